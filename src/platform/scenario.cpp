/*
 * Turns a text script into a list of steps and plays it, one presented frame at a time, into an
 * input sink. QmParseScenario reads the whole script first, so a bad line is reported before a
 * step has run. CScenarioRunner::OnFrame then keeps its place in m_uNext and runs steps until one
 * has to wait, a press is due its release, or the script ends. Waits and held presses live in
 * members between calls, so OnFrame must be called once per frame, in order, with the game's
 * clock.
 */
#include "platform/scenario.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// A click or key press goes up this many frames after it went down.
constexpr int kClickHoldFrames = 3;

struct KeyName {
    const char* name;
    UINT vk;
};
const KeyName kKeys[] = {{"RETURN", 0x0D}, {"ENTER", 0x0D}, {"ESCAPE", 0x1B}, {"SPACE", 0x20}, {"CONTROL", 0x11},
                         {"CTRL", 0x11},   {"SHIFT", 0x10}, {"MENU", 0x12},   {"ALT", 0x12},   {"PRIOR", 0x21},
                         {"PAGEUP", 0x21}, {"NEXT", 0x22},  {"PAGEDOWN", 0x22}, {"LEFT", 0x25}, {"UP", 0x26},
                         {"RIGHT", 0x27},  {"DOWN", 0x28},  {"DELETE", 0x2E}, {"BACK", 0x08},  {"TAB", 0x09}};

// Succeeds when the whole word is used up as a decimal number, so "12x" and an empty word fail and
// *out keeps its old value.
bool ToInt(const std::string& s, int* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    *out = int(v);
    return true;
}

int64_t RealMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Both fields stay 0 where the Linux status file cannot be opened; its figures are in kB.
ScenarioMemory QmScenarioMemory() {
    ScenarioMemory m;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) m.residentKb = std::strtol(line + 6, nullptr, 10);
        if (std::strncmp(line, "VmHWM:", 6) == 0) m.peakKb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(f);
    return m;
}

// Tries the table, then a single letter or digit, then a number from 1 to 255. The order matters
// for digits: "8" is the digit key 0x38, while "08" has two characters and gives code 8. Letters
// have their upper-case ASCII code, so "a" gives 0x41.
UINT QmScenarioKey(const std::string& name) {
    std::string up;
    for (char c : name) up += char(std::toupper(static_cast<unsigned char>(c)));
    for (const KeyName& k : kKeys)
        if (up == k.name) return k.vk;
    if (up.size() == 1 && (std::isalnum(static_cast<unsigned char>(up[0])))) return UINT(up[0]);
    int n = 0;
    if (ToInt(name, &n) && n > 0 && n < 256) return UINT(n);
    return 0;
}

bool QmParseScenario(const std::string& script, std::vector<ScenarioStep>* steps, std::string* error) {
    steps->clear();
    std::istringstream in(script);
    std::string line;
    int number = 0;
    // Clears the steps on failure, so the caller gets no half-read script. The error pointer may
    // be null.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        steps->clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // The comment is cut before the line is split and stored, so step.text, which goes to the
        // log, holds none of it. Lines left empty still count in number.
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        ScenarioStep step;
        step.line = number;
        step.text = line;
        const std::string& op = w[0];
        auto need = [&](size_t n) { return w.size() == n + 1; };
        // Fills a, b, c, d in that order from consecutive words. It indexes w directly, so need
        // must have checked the word count first.
        auto ints = [&](size_t from, size_t n) {
            int* dst[4] = {&step.a, &step.b, &step.c, &step.d};
            for (size_t i = 0; i < n; ++i)
                if (!ToInt(w[from + i], dst[i])) return false;
            return true;
        };
        if (op == "wait" && need(1)) {
            std::string v = w[1];
            // "50ms" becomes 50 with the ms kind; "50" stays a frame count. A bare "ms" is too
            // short to match and then fails in ToInt.
            bool ms = v.size() > 2 && v.compare(v.size() - 2, 2, "ms") == 0;
            if (ms) v.resize(v.size() - 2);
            step.kind = ms ? ScenarioStep::kWaitMs : ScenarioStep::kWaitFrames;
            if (!ToInt(v, &step.a) || step.a < 0) return fail("wait needs a count of frames or ms");
        } else if (op == "until" && (need(3) || need(4))) {
            step.kind = ScenarioStep::kUntil;
            char* end = nullptr;
            // "until 10 20 FF8000" gives a=10, b=20, c=0xFF8000 and d=3000 frames; a fifth word
            // replaces the 3000. Asking for six characters rules out short forms such as FFF.
            unsigned long rgb = std::strtoul(w[3].c_str(), &end, 16);
            if (!ints(1, 2) || w[3].size() != 6 || *end != '\0') return fail("until needs X Y RRGGBB [frames]");
            step.c = int(rgb);
            step.d = 3000;
            if (w.size() == 5 && (!ToInt(w[4], &step.d) || step.d <= 0)) return fail("until: bad frame limit");
        } else if ((op == "move" || op == "down" || op == "up" || op == "click" || op == "rclick") && need(2)) {
            step.kind = op == "move" ? ScenarioStep::kMove : op == "down" ? ScenarioStep::kDown
                        : op == "up" ? ScenarioStep::kUp : op == "click" ? ScenarioStep::kClick
                                     : ScenarioStep::kRightClick;
            if (!ints(1, 2)) return fail(op + " needs X Y");
        } else if ((op == "key" || op == "keydown" || op == "keyup") && need(1)) {
            step.kind = op == "key" ? ScenarioStep::kKey : op == "keydown" ? ScenarioStep::kKeyDown : ScenarioStep::kKeyUp;
            step.a = int(QmScenarioKey(w[1]));
            if (step.a == 0) return fail("unknown key " + w[1]);
        } else if (op == "wheel" && need(1)) {
            step.kind = ScenarioStep::kWheel;
            if (!ints(1, 1) || step.a == 0) return fail("wheel needs a non-zero step count");
        } else if (op == "menu" && need(1)) {
            step.kind = ScenarioStep::kMenu;
            if (!ints(1, 1) || step.a <= 0) return fail("menu needs a command id");
        } else if (op == "capture" && need(1)) {
            step.kind = ScenarioStep::kCapture;
            step.text = w[1];
        } else if (op == "mark" && need(1)) {
            step.kind = ScenarioStep::kMark;
            step.text = w[1];
        } else if (op == "end" && need(0)) {
            step.kind = ScenarioStep::kEnd;
        } else {
            // A known word with the wrong number of arguments lands here as well, because need is
            // part of each condition above.
            return fail("cannot read '" + line + "'");
        }
        steps->push_back(step);
    }
    return true;
}

CScenarioRunner::CScenarioRunner(std::vector<ScenarioStep> steps, CScenarioSink* sink, std::string outDir,
                                 std::string logPath)
    : m_Steps(std::move(steps)), m_pSink(sink), m_strOutDir(std::move(outDir)) {
    // If the file cannot be opened, m_pLog stays null and Log does nothing; the scenario still
    // runs.
    if (!logPath.empty()) m_pLog = std::fopen(logPath.c_str(), "w");
}

CScenarioRunner::~CScenarioRunner() {
    if (m_pLog) std::fclose(static_cast<FILE*>(m_pLog));
}

void CScenarioRunner::Log(const std::string& text) {
    if (!m_pLog) return;
    std::fprintf(static_cast<FILE*>(m_pLog), "%s\n", text.c_str());
    // Flushed line by line, because the frame hook may end the process with std::_Exit, which
    // skips the destructor and its fclose.
    std::fflush(static_cast<FILE*>(m_pLog));
}

void CScenarioRunner::LogMark(const std::string& at, const std::string& name) {
    const ScenarioMemory mem = QmScenarioMemory();
    char buf[256];
    std::snprintf(buf, sizeof buf, "mark %s real_us=%lld rss_kb=%ld peak_kb=%ld unpaced_frames=%llu unpaced_us=%lld",
                  name.c_str(), (long long)RealMicroseconds(), mem.residentKb, mem.peakKb,
                  (unsigned long long)m_uUnpacedFrames, (long long)m_nUnpacedUs);
    Log(at + buf);
    m_uUnpacedFrames = 0;
    m_nUnpacedUs = 0;
}

void CScenarioRunner::OnFrame(const uint32_t* pixels, int width, int height, DWORD now) {
    ++m_uFrame;
    const int64_t realUs = RealMicroseconds();
    // Stands before the finished check, so frames after the end count too. The first frame has no
    // predecessor, which -1 marks. With clock values 1000, 1001 and 1017 the second frame is
    // unpaced (1 ms) and the third is not (16 ms).
    if (m_nLastFrameUs >= 0 && now - m_dwLastFrameTime < kScenarioUnpacedMs) {
        ++m_uUnpacedFrames;
        m_nUnpacedUs += realUs - m_nLastFrameUs;
    }
    m_nLastFrameUs = realUs;
    m_dwLastFrameTime = now;
    if (m_bFinished) return;
    const std::string at = "frame " + std::to_string(m_uFrame) + " t=" + std::to_string(now) + ": ";
    // the second half of a click or key press, held a few frames as a hand
    // holds it (the scene drops a release already queued behind its press)
    if (m_nPendingRelease != 0) {
        // A click at frame 10 sets 3 hold frames: frames 11 and 12 count down to 2 and 1, frame 13
        // sends the release, and the next step runs at frame 14.
        if (--m_nHoldFrames > 0) return;
        if (m_nPendingRelease > 0)
            m_pSink->MouseButton(m_nPendingRelease, false, m_nReleaseX, m_nReleaseY);
        else
            m_pSink->Key(m_uReleaseKey, false);
        m_nPendingRelease = 0;
        return;
    }
    while (m_uNext < m_Steps.size()) {
        const ScenarioStep& s = m_Steps[m_uNext];
        switch (s.kind) {
        case ScenarioStep::kWaitFrames:
            // The target is set once, on the step's first frame; m_bWaiting tells later calls it
            // is in place. "wait 5" first met at frame 10 sets 15, and at frame 15 the following
            // steps run in that same frame. "wait 0" passes at once.
            if (!m_bWaiting) {
                m_bWaiting = true;
                m_uWaitUntilFrame = m_uFrame + uint64_t(s.a);
            }
            if (m_uFrame < m_uWaitUntilFrame) return;
            m_bWaiting = false;
            break;
        case ScenarioStep::kWaitMs:
            if (!m_bWaiting) {
                m_bWaiting = true;
                m_dwWaitUntilTime = now + DWORD(s.a);
            }
            // The signed difference orders the two times correctly across a wrap of the 32-bit
            // clock.
            if (int32_t(now - m_dwWaitUntilTime) < 0) return;
            m_bWaiting = false;
            break;
        case ScenarioStep::kUntil: {
            if (!m_bWaiting) {
                m_bWaiting = true;
                m_uWaitUntilFrame = m_uFrame + uint64_t(s.d);
            }
            // Null pixels or a point outside the picture give 0xFFFFFFFF, which no 24-bit colour
            // equals, so such a step runs to its frame limit, is logged as timed out, and the
            // script goes on.
            bool inside = pixels && s.a >= 0 && s.b >= 0 && s.a < width && s.b < height;
            uint32_t px = inside ? pixels[size_t(s.b) * width + s.a] & 0xFFFFFF : 0xFFFFFFFFu;
            if (px != uint32_t(s.c)) {
                if (m_uFrame < m_uWaitUntilFrame) return;
                char buf[96];
                std::snprintf(buf, sizeof buf, "until timed out: pixel %d,%d is %06X", s.a, s.b, px);
                Log(at + buf);
            }
            m_bWaiting = false;
            break;
        }
        case ScenarioStep::kMove:
            m_pSink->MouseMove(s.a, s.b);
            break;
        case ScenarioStep::kDown:
        case ScenarioStep::kUp:
            m_pSink->MouseMove(s.a, s.b);
            m_pSink->MouseButton(1, s.kind == ScenarioStep::kDown, s.a, s.b);
            break;
        case ScenarioStep::kClick:
        case ScenarioStep::kRightClick:
            m_pSink->MouseMove(s.a, s.b);
            // The value doubles as the sink's button number, 1 left or 3 right, and as the flag
            // that stops this frame's loop; a key uses -1.
            m_nPendingRelease = s.kind == ScenarioStep::kClick ? 1 : 3;
            m_nReleaseX = s.a;
            m_nReleaseY = s.b;
            m_nHoldFrames = kClickHoldFrames;
            m_pSink->MouseButton(m_nPendingRelease, true, s.a, s.b);
            break;
        case ScenarioStep::kKeyDown:
        case ScenarioStep::kKeyUp:
            m_pSink->Key(UINT(s.a), s.kind == ScenarioStep::kKeyDown);
            break;
        case ScenarioStep::kKey:
            m_pSink->Key(UINT(s.a), true);
            m_nPendingRelease = -1;
            m_nHoldFrames = kClickHoldFrames;
            m_uReleaseKey = UINT(s.a);
            break;
        case ScenarioStep::kWheel:
            m_pSink->Wheel(s.a);
            break;
        case ScenarioStep::kMenu:
            m_pSink->Command(UINT(s.a));
            break;
        case ScenarioStep::kCapture: {
            std::string path = s.text;
            if (!path.empty() && path[0] != '/' && !m_strOutDir.empty()) path = m_strOutDir + "/" + path;
            bool ok = pixels && QmWritePng(path, pixels, width, height);
            Log(at + (ok ? "captured " : "could not capture ") + path);
            break;
        }
        case ScenarioStep::kMark:
            LogMark(at, s.text);
            break;
        case ScenarioStep::kEnd:
            m_bFinished = true;
            m_uEndFrame = m_uFrame;
            Log(at + "end");
            m_pSink->Close();
            ++m_uNext;
            return;
        }
        // These two have logged their own line, and their text holds just the file or mark name.
        if (s.kind != ScenarioStep::kCapture && s.kind != ScenarioStep::kMark) Log(at + s.text);
        ++m_uNext;
        // input waits for the next frame when a release is due
        if (m_nPendingRelease != 0) return;
    }
    // a script without an end step ends when its steps run out
    m_bFinished = true;
    m_uEndFrame = m_uFrame;
    Log(at + "end of script");
    m_pSink->Close();
}
