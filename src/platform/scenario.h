// The scenario runner: plays the real game from a small input script, in
// virtual time, headless. The script is named by the environment variable
// QM_SCENARIO; the program's command line stays as it is.
//
// Script lines (one step each; "#" starts a comment; coordinates are client
// coordinates of the 800x600 picture):
//   wait N            N presented frames
//   wait Nms          N milliseconds of the game's clock
//   until X Y RRGGBB [N]   frames until the pixel has that colour (at most N, default 3000)
//   move X Y          pointer to (X, Y)
//   down X Y | up X Y         left button
//   click X Y         left button down, then up on the next frame
//   rclick X Y        the same with the right button
//   key NAME          key down, then up on the next frame (NAME: a letter, a digit,
//   keydown NAME | keyup NAME   RETURN, ESCAPE, SPACE, CONTROL, UP, DOWN, PRIOR, NEXT,
//                               DELETE, MENU, or a virtual-key number)
//   wheel N           N wheel steps (positive: away from the user)
//   menu ID           the menu command ID (WM_COMMAND)
//   capture FILE      the frame just presented, as a PNG (relative to QM_SCENARIO_OUT,
//                     or to the script's folder)
//   mark NAME         logs the process's real time, its resident size (now and at
//                     its peak) and the unpaced frames since the last mark: the
//                     frames that moved the game's clock by less than
//                     kScenarioUnpacedMs, as skip mode runs, and their real time
//   end               asks the game to close; the run ends
// Every executed step is logged with its frame and time (QM_SCENARIO_LOG, or
// the script's name + ".log"). With QM_SCENARIO_AUDIO set, the sound output
// appends exactly the frames it mixed to that file (44100 Hz, stereo, 16-bit).
// With QM_SCENARIO_REAL_TIME=1 the clock stays real (the log's times are then
// the steady clock's milliseconds) and the first present's time goes to stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

struct ScenarioStep {
    enum Kind {
        kWaitFrames,
        kWaitMs,
        kUntil,
        kMove,
        kDown,
        kUp,
        kClick,
        kRightClick,
        kKeyDown,
        kKeyUp,
        kKey,
        kWheel,
        kMenu,
        kCapture,
        kMark,
        kEnd,
    };
    Kind kind = kWaitFrames;
    int a = 0, b = 0, c = 0, d = 0;
    std::string text;  // capture file or mark name; the step as written, for the log
    int line = 0;
};

// Parses a script; on failure returns false with "line N: ..." in error.
bool QmParseScenario(const std::string& script, std::vector<ScenarioStep>* steps, std::string* error);

// Where the runner's actions go: the window system's input queue and menu.
class CScenarioSink {
public:
    virtual ~CScenarioSink() = default;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseButton(int button, bool down, int x, int y) = 0;  // 1 left, 3 right
    virtual void Wheel(int steps) = 0;
    virtual void Key(UINT vk, bool down) = 0;
    virtual void Command(UINT id) = 0;
    virtual void Close() = 0;
};

// A frame that moves the game's clock by less than this did not wait for a
// frame's turn (skip mode's frames move it by a millisecond).
constexpr DWORD kScenarioUnpacedMs = 10;

// The process's resident size and its peak in kB (0 when unknown).
struct ScenarioMemory {
    long residentKb = 0, peakKb = 0;
};
ScenarioMemory QmScenarioMemory();

class CScenarioRunner {
public:
    CScenarioRunner(std::vector<ScenarioStep> steps, CScenarioSink* sink, std::string outDir, std::string logPath);
    ~CScenarioRunner();

    // Called after every presented frame with its pixels (0x00RRGGBB rows,
    // top-down) and the game's clock in ms.
    void OnFrame(const uint32_t* pixels, int width, int height, DWORD now);

    bool IsFinished() const { return m_bFinished; }
    uint64_t GetFrame() const { return m_uFrame; }
    // Frames that ran after the end step; a game that keeps running this long
    // is stopped by the hook.
    uint64_t GetFramesSinceEnd() const { return m_bFinished ? m_uFrame - m_uEndFrame : 0; }

private:
    void Log(const std::string& text);
    void LogMark(const std::string& at, const std::string& name);

    std::vector<ScenarioStep> m_Steps;
    CScenarioSink* m_pSink;
    std::string m_strOutDir;
    void* m_pLog = nullptr;  // FILE*
    size_t m_uNext = 0;
    uint64_t m_uFrame = 0;
    uint64_t m_uEndFrame = 0;
    uint64_t m_uWaitUntilFrame = 0;
    DWORD m_dwWaitUntilTime = 0;
    bool m_bWaiting = false;
    bool m_bFinished = false;
    // a click's release, due on the next frame
    int m_nPendingRelease = 0;  // 0 none, 1 left button, 3 right button, -1 key
    int m_nReleaseX = 0, m_nReleaseY = 0;
    int m_nHoldFrames = 0;      // frames left before the release goes out
    UINT m_uReleaseKey = 0;
    // the unpaced frames since the last mark, and the real time they took
    int64_t m_nLastFrameUs = -1;
    DWORD m_dwLastFrameTime = 0;
    uint64_t m_uUnpacedFrames = 0;
    int64_t m_nUnpacedUs = 0;
};

// A 24-bit PNG of 0x00RRGGBB pixels (stored deflate blocks: no compression
// library needed, and a reader needs none either).
bool QmWritePng(const std::string& path, const uint32_t* pixels, int width, int height);
// Reads a PNG written by QmWritePng; false for anything else.
bool QmReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height);

// Virtual-key number of a key name as the script writes it; 0 when unknown.
UINT QmScenarioKey(const std::string& name);

// The hook the program calls once at start-up, before its main loop: when
// QM_SCENARIO names a script, switches the clock to virtual time and plays
// the script on every presented frame. Returns true when a scenario runs.
bool QmScenarioStartFromEnvironment();
