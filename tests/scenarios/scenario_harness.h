// Plays the real game binary on a copy of the demo game directory, driven by a
// scenario script (see src/platform/scenario.h), and collects what it left:
// exit status, output, the runner's log, captured frames and written files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct CapturedFrame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    bool Valid() const { return width > 0 && height > 0; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Whether the pixel is within tolerance of the colour in every channel.
    bool Near(int x, int y, uint32_t rgb, int tolerance) const;
    // Pixels of the rectangle whose every channel is at least `level`.
    int CountBright(int x, int y, int w, int h, int level) const;
};

struct ScenarioOptions {
    // Records the mixed sound output (SDL's disk driver, which follows the
    // game's virtual clock) into audio.raw in the game directory.
    bool recordAudio = false;
    // A folder whose files start the game's "system" folder (the system data
    // and read log a previous run left), instead of an empty one.
    std::filesystem::path systemFrom;
};

// The recorded output: 44100 Hz, two channels, 16-bit samples interleaved.
struct RecordedAudio {
    static constexpr int kRate = 44100;
    std::vector<int16_t> samples;
    double Seconds() const { return double(samples.size()) / 2 / kRate; }
    // In virtual time the output mixes only the sound the game's clock has
    // gone on by and pads the rest with silence, so the recording is the
    // sound in order with every silent frame left out.
    struct Sound {
        size_t stereo = 0;      // frames whose two channels differ (panned music)
        size_t centred = 0;     // frames with equal, non-zero channels (mono sounds)
        size_t firstStereo = 0; // order, among the non-silent frames, of the first of each
        size_t firstCentred = 0;
    };
    Sound Analyse() const;
    static double Ms(size_t frames) { return frames * 1000.0 / kRate; }
};

struct ScenarioResult {
    // The game ran the scenario (presented frames, or failed); a game that
    // closes cleanly before its first frame did not.
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    std::string output;  // the game's stdout and stderr
    std::string log;     // the runner's log
    std::filesystem::path gameDir;

    CapturedFrame Frame(const std::string& captureName) const;
    bool HasFile(const std::string& relative) const { return std::filesystem::exists(gameDir / relative); }
    bool LogHas(const std::string& text) const { return log.find(text) != std::string::npos; }
    // What the disk driver recorded (empty without ScenarioOptions::recordAudio).
    RecordedAudio Audio() const;
    // The run for a failure message: how it ended, where its files are, the
    // game's output and the runner's log.
    std::string Report() const;
};

// Stops the test when the game did not play the scenario at all (it closed
// cleanly before its first frame), with what the run left to tell why.
#define ASSERT_PLAYED(result) \
    ASSERT_TRUE((result).started) << "the game showed no frame and ran no step" << (result).Report()

// Runs the game in a fresh copy of the game directory (archives and movie are
// linked, the writable folders empty) until it exits or the time is up.
ScenarioResult PlayScenario(const std::string& name, const std::string& steps, int timeoutSeconds = 120,
                            const ScenarioOptions& options = {});
