/*
 * Parses scenario scripts and plays them against made-up frames, checking on which frame each
 * input, capture or mark happens. A script becomes a list of steps, the runner takes one picture
 * and one clock value per frame, and its actions go to a sink that writes them down with the frame
 * number. Both the frame count and the game time come from the tests, so waits end on exact
 * frames. The PNG tests at the end cover the files that captures are written to.
 */
#include "platform/scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <memory>
#include <unistd.h>

namespace {

// Turns each call into a line such as "4 up1 5,6": the frame, the action with its button, the
// position. The frame is read through a pointer when the event arrives, so it must be set before
// the runner sees its first frame.
struct Recorder : CScenarioSink {
    std::vector<std::string> events;
    uint64_t* frame = nullptr;
    void Add(const std::string& e) { events.push_back(std::to_string(*frame) + " " + e); }
    void MouseMove(int x, int y) override { Add("move " + std::to_string(x) + "," + std::to_string(y)); }
    void MouseButton(int b, bool down, int x, int y) override {
        Add(std::string(down ? "down" : "up") + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Wheel(int steps) override { Add("wheel " + std::to_string(steps)); }
    void Key(UINT vk, bool down) override { Add(std::string(down ? "keydown " : "keyup ") + std::to_string(vk)); }
    void Command(UINT id) override { Add("command " + std::to_string(id)); }
    void Close() override { Add("close"); }
};

// Plays a script over frames of one colour that a test may change per frame,
// 33 ms of game time apart.
struct ScriptRun {
    std::vector<uint32_t> picture = std::vector<uint32_t>(16 * 8, 0x102030);
    Recorder sink;
    uint64_t frame = 0;
    std::unique_ptr<CScenarioRunner> runner;
    explicit ScriptRun(const std::string& script, const std::string& out = "") {
        std::vector<ScenarioStep> steps;
        std::string error;
        EXPECT_TRUE(QmParseScenario(script, &steps, &error)) << error;
        // Points into this object, as does the sink given to the runner, so a ScriptRun must stay
        // where it was built.
        sink.frame = &frame;
        runner = std::make_unique<CScenarioRunner>(steps, &sink, out, "");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the call, so the first frame is number 1 and its clock reads 1033.
            ++frame;
            runner->OnFrame(picture.data(), 16, 8, DWORD(1000 + 33 * frame));
        }
    }
};

TEST(ScenarioScript, ReadsEveryStepAndRefusesMalformedLines) {
    std::vector<ScenarioStep> steps;
    std::string error;
    ASSERT_TRUE(QmParseScenario("# title wait\nwait 60\nwait 2500ms\nuntil 10 20 ff8000 90\nclick 400 300\n"
                                "rclick 1 2\nkey return\nkeydown ctrl\nkeyup 17\nwheel -3\nmenu 40088\n"
                                "capture page.png   # first page\nend\n",
                                &steps, &error))
        << error;
    ASSERT_EQ(steps.size(), 12u);
    EXPECT_EQ(steps[0].kind, ScenarioStep::kWaitFrames);
    EXPECT_EQ(steps[0].a, 60);
    EXPECT_EQ(steps[1].kind, ScenarioStep::kWaitMs);
    EXPECT_EQ(steps[1].a, 2500);
    // The colour is read as hexadecimal and the limit after it as a decimal count of frames.
    EXPECT_EQ(steps[2].c, 0xFF8000);
    EXPECT_EQ(steps[2].d, 90);
    EXPECT_EQ(steps[4].kind, ScenarioStep::kRightClick);
    // Keys may be given by name or by number: return is 0x0D, and ctrl and 17 are the same key.
    EXPECT_EQ(steps[5].a, 0x0D);
    EXPECT_EQ(steps[6].a, 0x11);
    EXPECT_EQ(steps[7].a, 17);
    EXPECT_EQ(steps[8].a, -3);
    EXPECT_EQ(steps[10].text, "page.png");
    EXPECT_EQ(steps[11].line, 13);

    const std::pair<const char*, const char*> bad[] = {
        {"wait", "line 1"},           {"wait 5s", "line 1"},       {"click 10", "line 1"},
        {"\n\nkey F13X", "line 3"},   {"until 1 2 fff", "line 1"}, {"wheel 0", "line 1"},
        {"menu -4", "line 1"},        {"end now", "line 1"},       {"jump 3", "line 1"},
        {"mark", "line 1"},           {"mark a b", "line 1"},
    };
    for (auto& [script, where] : bad) {
        EXPECT_FALSE(QmParseScenario(script, &steps, &error)) << script;
        // rfind from position 0 matches only at the start, so the message has to begin with the
        // line number.
        EXPECT_EQ(error.rfind(where, 0), 0u) << script << " -> " << error;
        // steps still held the twelve from the good script before the first bad one, so a refusal
        // must empty the list and not leave the old steps to be played.
        EXPECT_TRUE(steps.empty());
    }
}

TEST(ScenarioRunner, HoldsClicksAndKeysForThreeFramesAsAHandDoes) {
    // a release queued right behind its press is dropped by the scene
    ScriptRun run("click 5 6\nkey a\nrclick 1 2\nend\n");
    // The click moves and presses on frame 1 and releases on frame 4; the key starts one frame
    // later, on 5, and is released on 8. The right click, button 3, runs from 9 to 12, which
    // leaves the end for frame 13.
    run.Frames(12);
    const std::vector<std::string> want = {"1 move 5,6", "1 down1 5,6", "4 up1 5,6",  "5 keydown 65",
                                           "8 keyup 65", "9 move 1,2",  "9 down3 1,2", "12 up3 1,2"};
    EXPECT_EQ(run.sink.events, want);
    run.Frames(1);
    EXPECT_EQ(run.sink.events.back(), "13 close");
}

// A wait starts counting on the frame that reaches it, and when it is met the next step runs in
// that same frame.
TEST(ScenarioRunner, WaitsByFramesByGameTimeAndForAPixel) {
    ScriptRun run("wait 3\nmenu 1\nwait 100ms\nmenu 2\nuntil 4 2 ff0000\nmenu 3\nuntil 0 0 00ff00 5\nmenu 4\nend\n");
    run.Frames(3);
    EXPECT_TRUE(run.sink.events.empty());
    run.Frames(1);  // the fourth frame is three frames after the first
    ASSERT_EQ(run.sink.events.size(), 1u);
    EXPECT_EQ(run.sink.events[0], "4 command 1");
    // The wait begins on frame 4. Three frames later only 99 ms have passed, so it is met on frame
    // 8, after 132 ms.
    run.Frames(3);  // 100 ms at 33 ms a frame: due on the fourth frame after
    EXPECT_EQ(run.sink.events.size(), 1u);
    run.Frames(1);
    EXPECT_EQ(run.sink.events.back(), "8 command 2");
    run.Frames(10);
    EXPECT_EQ(run.sink.events.size(), 2u);
    // Row 2, column 4 of the 16-pixel-wide picture: the point the script waits for.
    run.picture[2 * 16 + 4] = 0xFF0000;
    run.Frames(1);
    EXPECT_EQ(run.sink.events.back(), "19 command 3");
    // a pixel that never comes: the wait gives up after its limit, and the script goes on
    run.Frames(4);
    EXPECT_EQ(run.sink.events.back(), "19 command 3");
    // This wait began on frame 19 with a limit of 5, so it gives up on frame 24. The command and
    // the end then follow in that frame, as neither takes time.
    run.Frames(1);
    ASSERT_EQ(run.sink.events.size(), 5u);
    EXPECT_EQ(run.sink.events[3], "24 command 4");
    EXPECT_EQ(run.sink.events[4], "24 close");
    EXPECT_TRUE(run.runner->IsFinished());
}

TEST(ScenarioRunner, EndsOnceAndIgnoresTheFramesAfter) {
    ScriptRun ended("end\nmenu 5\n");
    ended.Frames(4);
    EXPECT_EQ(ended.sink.events, std::vector<std::string>{"1 close"});
    // The end came on frame 1, so frames 2 to 4 are counted, and the menu step behind it never
    // runs.
    EXPECT_EQ(ended.runner->GetFramesSinceEnd(), 3u);
    ScriptRun open("menu 6\n");  // no end step: the run ends when the steps run out
    open.Frames(2);
    EXPECT_EQ(open.sink.events, (std::vector<std::string>{"1 command 6", "1 close"}));
    EXPECT_TRUE(open.runner->IsFinished());
}

TEST(ScenarioRunner, CapturesTheFrameJustPresented) {
    auto dir = std::filesystem::temp_directory_path() / ("qm_scenario_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ScriptRun run("wait 1\ncapture shot.png\nend\n", dir.string());
    // The wait begins here and is met on the next frame. Changing a pixel in between shows that
    // the capture takes the picture handed in with its own frame and not the one before.
    run.Frames(1);
    run.picture[3] = 0xABCDEF;
    run.Frames(1);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(QmReadPng((dir / "shot.png").string(), &px, &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(px[3], 0xABCDEFu);
    EXPECT_EQ(px[4], 0x102030u);
    std::filesystem::remove_all(dir);
}

// The number after `key=` in the log line that holds `mark`, or -1.
long long MarkValue(const std::string& log, const std::string& mark, const std::string& key) {
    // The space after the name keeps a mark from matching a longer one that starts the same way.
    const size_t line = log.find("mark " + mark + " ");
    if (line == std::string::npos) return -1;
    const size_t eol = log.find('\n', line);
    const size_t at = log.find(" " + key + "=", line);
    // A key found only on a later line belongs to another mark and counts as missing.
    if (at == std::string::npos || at > eol) return -1;
    return std::stoll(log.substr(at + key.size() + 2));
}

TEST(ScenarioRunner, MarksCountTheUnpacedFramesBetweenThemAndTheResidentSize) {
    auto dir = std::filesystem::temp_directory_path() / ("qm_scenario_mark_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string logPath = (dir / "steps.log").string();
    std::vector<ScenarioStep> steps;
    std::string error;
    ASSERT_TRUE(QmParseScenario("wait 2\nmark paced\nwait 5\nmark quick\nwait 3\nmark mixed\nend\n", &steps, &error))
        << error;
    Recorder sink;
    uint64_t frame = 0;
    sink.frame = &frame;
    {
        // The runner lives in its own block so that it is gone, and its log complete, before the
        // file is read.
        CScenarioRunner runner(steps, &sink, dir.string(), logPath);
        std::vector<uint32_t> picture(16 * 8, 0);
        DWORD now = 5000;
        // the clock's step to each frame: paced frames first, then skip's
        // one-millisecond frames, then both, the last one just paced
        const DWORD moves[] = {33, 33, 33, 1, 1, 2, 1, 1, 33, kScenarioUnpacedMs - 1, kScenarioUnpacedMs};
        // The marks fall on frames 3, 8 and 11. Frames 4 to 8 step by 1 or 2 ms, so "quick" counts
        // five; of frames 9 to 11 only the tenth is below kScenarioUnpacedMs, so "mixed" counts
        // one. A step of exactly that many milliseconds is paced.
        for (DWORD move : moves) {
            now += move;
            ++frame;
            runner.OnFrame(picture.data(), 16, 8, now);
        }
        EXPECT_TRUE(runner.IsFinished());
    }
    std::FILE* f = std::fopen(logPath.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string log;
    for (int c; (c = std::fgetc(f)) != EOF;) log += char(c);
    std::fclose(f);
    EXPECT_EQ(MarkValue(log, "paced", "unpaced_frames"), 0) << log;
    EXPECT_EQ(MarkValue(log, "paced", "unpaced_us"), 0) << log;
    EXPECT_EQ(MarkValue(log, "quick", "unpaced_frames"), 5) << log;
    EXPECT_EQ(MarkValue(log, "mixed", "unpaced_frames"), 1) << log;
    // Real time differs from run to run, so these figures are only checked for their sign and for
    // not falling between marks.
    EXPECT_GE(MarkValue(log, "quick", "unpaced_us"), 0) << log;
    EXPECT_LE(MarkValue(log, "paced", "real_us"), MarkValue(log, "mixed", "real_us")) << log;
    // this process's own size: resident now, and a peak at least as high
    const long long rss = MarkValue(log, "mixed", "rss_kb"), peak = MarkValue(log, "mixed", "peak_kb");
    EXPECT_GT(rss, 0) << log;
    EXPECT_GE(peak, rss) << log;
    EXPECT_EQ(log.find(": mark quick\n"), std::string::npos) << "a mark is logged once, with its figures";
    std::filesystem::remove_all(dir);
}

TEST(ScenarioPng, RoundTripsOddWidthsAndFramesLargerThanOneBlock) {
    auto path = (std::filesystem::temp_directory_path() / ("qm_png_" + std::to_string(::getpid()) + ".png")).string();
    // Rows of 3 and 9 bytes test widths that fill no round size. 800x600 has 1,440,000 bytes of
    // colour, far more than the 65,535 that one stored deflate block can hold.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{1, 1}, std::pair{800, 600}}) {
        std::vector<uint32_t> in(size_t(w) * h);
        // The multiplier scatters the values so that swapped rows, columns or channels would show.
        // The top byte is masked off, since only the colour is compared.
        for (size_t i = 0; i < in.size(); ++i) in[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
        ASSERT_TRUE(QmWritePng(path, in.data(), w, h));
        std::vector<uint32_t> out;
        int rw = 0, rh = 0;
        ASSERT_TRUE(QmReadPng(path, &out, &rw, &rh)) << w << "x" << h;
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
        EXPECT_EQ(out, in) << w << "x" << h;
    }
    std::remove(path.c_str());
    // The file has just been removed, so the read must fail without writing through the null
    // outputs.
    EXPECT_FALSE(QmReadPng(path, nullptr, nullptr, nullptr));
}

}  // namespace
