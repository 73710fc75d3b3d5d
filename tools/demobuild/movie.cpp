// The opening movie: night turns to morning over the moor while the quill
// emblem rises; MPEG-1 video with MPEG audio, as the movie players expect.
// Once a second a white square flashes in the top right corner and a beep
// starts on the same instant, so that picture and sound can be lined up.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "demobuild.h"
#include "scene_art.h"
#include "text.h"
#include "ui_style.h"

namespace demo {

// Renders the movie frame by frame into a raw RGB file, has the beep track written beside it, then
// lets ffmpeg join the two into one MPEG file. The mark times are worked out once, before any
// drawing: the frame loop flashes on the frame numbers behind them and this function receives the
// same moments in seconds. Raw video and sound must both be finished before the encoder runs, and
// a failure of either the sound step or ffmpeg makes the build step fail.
bool WriteMovieSound(const std::string& path, double seconds, const std::vector<double>& marks);

bool BuildMovie(BuildContext& ctx, const std::string& path) {
    const int w = 400, h = 300, fps = 25, frames = 100;
    // The marks: frames 10, 35, 60 and 85, two frames of flash each.
    const int markFirst = 10, markEvery = 25, markFrames = 2;
    std::vector<double> marks;
    // Dividing by fps turns frames 10, 35, 60 and 85 into 0.4, 1.4, 2.4 and 3.4 seconds.
    for (int f = markFirst; f < frames; f += markEvery) marks.push_back(double(f) / fps);
    Canvas night(800, 600), day(800, 600);
    PaintMoor(night, "night");
    PaintMoor(day, "dusk");
    const std::string raw = ctx.workDir + "/movie.rgb", wav = ctx.workDir + "/movie.wav";
    {
        // The stream lives in its own block so that its destructor flushes and closes the file
        // before ffmpeg reads it.
        std::ofstream out(raw, std::ios::binary | std::ios::trunc);
        std::vector<uint8_t> row(size_t(w) * 3);
        for (int f = 0; f < frames; ++f) {
            float t = float(f) / (frames - 1);
            // The sky holds still until t = 0.15, then blends fully over by t = 0.75; frame 45, at
            // t = 0.4545, has a mix of about 0.51.
            float mix = std::clamp((t - 0.15f) / 0.6f, 0.0f, 1.0f);
            Canvas frame(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Rgb a = night.Get(x * 2, y * 2), b = day.Get(x * 2, y * 2);
                    frame.Set(x, y, Mix(a, b, mix), 1.0f);
                }
            float rise = std::clamp((t - 0.45f) / 0.4f, 0.0f, 1.0f);
            if (rise > 0) {
                float y0 = 150 - 40 * rise;
                frame.RoundRect(110, y0 - 40, 180, 80, 16, Hex(0x101828), 0.6f * rise);
                frame.RoundFrame(110, y0 - 40, 180, 80, 16, 1.5f, ink::kGold, rise);
                frame.Line(140, y0 + 25, 190, y0 - 25, 3, ink::kPaper, rise);
                DrawText(frame, "霧の郵便局", 200, y0 - 22, 20, ink::kPaper, rise, Align::kLeft, true);
                DrawText(frame, "Quillmoor", 202, y0 + 4, 12, ink::kGold, rise);
            }
            // The first test matters: for frames 0 to 9 the difference is negative, C++ keeps that
            // sign in the remainder, and the flash would be on from the start.
            if (f >= markFirst && (f - markFirst) % markEvery < markFrames)
                frame.RoundRect(350, 10, 40, 40, 0, Hex(0xFFFFFF), 1.0f);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    Rgb c = frame.Get(x, y);
                    row[x * 3] = uint8_t(std::lround(c.r));
                    row[x * 3 + 1] = uint8_t(std::lround(c.g));
                    row[x * 3 + 2] = uint8_t(std::lround(c.b));
                }
                out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
            }
        }
    }
    if (!WriteMovieSound(wav, double(frames) / fps, marks)) return false;
    char size[32], rate[16];
    std::snprintf(size, sizeof size, "%dx%d", w, h);
    std::snprintf(rate, sizeof rate, "%d", fps);
    // Raw video has no header, so size, rate and pixel format must stand before its -i. The single
    // thread, the dropped metadata and the bitexact flags keep the output reproducible.
    int rc = RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                         "-pix_fmt", "rgb24", "-s", size, "-r", rate, "-i", raw, "-i", wav, "-vf",
                         "scale=800:600:flags=bicubic", "-pix_fmt", "yuv420p", "-c:v", "mpeg1video", "-b:v", "1500k",
                         "-c:a", "mp2", "-b:a", "128k", "-ar", "44100", "-threads", "1", "-map_metadata", "-1",
                         "-fflags", "+bitexact", "-flags", "+bitexact", "-f", "mpeg", path});
    std::remove(raw.c_str());
    if (rc != 0) {
        std::fprintf(stderr, "demobuild: ffmpeg could not make the movie\n");
        return false;
    }
    return true;
}

}  // namespace demo
