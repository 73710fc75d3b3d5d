// The whole demo story read through as a player reads it, once for every
// choice: each page's text must stand in the window it was written for (the
// bottom window, the upper window, the letter window, the novel frame), the
// choices must be free of the last speaker's plate, every region of the map
// must be clickable, and the music must play from the first page to the last.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "scenario_harness.h"

namespace {

struct Region {
    const char* name;
    int x, y, w, h;
};
// Text areas, left of the system buttons, of the windows the story uses.
const Region kBottom{"bottom window", 23, 416, 497, 150};
const Region kTop{"upper window", 23, 36, 497, 150};
const Region kLetter{"letter window", 23, 436, 497, 130};
const Region kNovel{"novel frame", 128, 252, 520, 200};

// One stop of the reading: a page to capture and the click that ends it, or
// the map, clicked on one of its regions.
struct Stop {
    const Region* text = nullptr;  // where the page's text must be; null for the map
    int clickX = 400, clickY = 300;
    bool speaker = false;  // the page shows a name plate
    bool choices = false;  // a text choice: no plate may stay over it
};

Stop Page(const Region& r, bool speaker = false) { return Stop{&r, 400, 300, speaker, false}; }
Stop Choice(int y) { return Stop{&kBottom, 100, y, false, true}; }
Stop Map(int x, int y) { return Stop{nullptr, x, y, false, false}; }

// Choice lines of the first chapter, and the map's three regions.
constexpr int kStraight = 431, kDetour = 459;
const Stop kHill = Map(215, 265), kForest = Map(535, 215), kBeach = Map(555, 435);

std::vector<Stop> Story(int textChoice, const Stop& mapRegion) {
    std::vector<Stop> s;
    // chapter 1
    for (bool speaker : {false, true, false, true, true, false, false, true}) s.push_back(Page(kBottom, speaker));
    s.push_back(Choice(textChoice));
    if (textChoice == kStraight) {
        s.push_back(Page(kBottom, true));
        s.push_back(Page(kBottom));
    } else {
        s.push_back(Page(kBottom));
        s.push_back(Page(kBottom, true));
        s.push_back(Page(kBottom, true));
        s.push_back(Page(kBottom));
    }
    // chapter 2 (the detour brings the third person into the post office)
    s.push_back(Page(kBottom));
    s.push_back(Page(kBottom, true));
    if (textChoice == kDetour) s.push_back(Page(kBottom, true));
    for (int i = 0; i < 3; ++i) s.push_back(Page(kBottom, i == 0));
    s.push_back(Page(kBottom));
    s.push_back(Page(kBottom));
    s.push_back(Page(kBottom, true));
    // chapter 3
    for (int i = 0; i < 4; ++i) s.push_back(Page(kBottom));
    s.push_back(mapRegion);
    for (int i = 0; i < 3; ++i) s.push_back(Page(kBottom));
    s.push_back(Page(kTop));
    s.push_back(Page(kBottom));
    s.push_back(Page(kBottom));
    s.push_back(Page(kLetter));
    s.push_back(Page(kNovel, true));
    s.push_back(Page(kBottom));
    return s;
}

// Every page waits long enough for the longest transition before it (the
// date card of chapter 3, the three-second scroll of the detour).
std::string Steps(const std::vector<Stop>& story) {
    std::ostringstream o;
    o << "wait 5\nclick 400 300\nwait 45\nclick 660 320\n";
    for (size_t i = 0; i < story.size(); ++i) {
        const Stop& s = story[i];
        o << "wait 240\ncapture p" << i << ".png\n";
        o << "move " << s.clickX << " " << s.clickY << "\nwait 3\n";
        o << "down " << s.clickX << " " << s.clickY << "\nwait 3\nup " << s.clickX << " " << s.clickY << "\n";
    }
    o << "wait 30\nend\n";
    return o.str();
}

// The name plate above the bottom window is a dark bar; the pictures behind
// it there (the hill, the post office) are light.
bool PlateShown(const CapturedFrame& f) {
    const uint32_t c = f.At(150, 380);
    return ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
}

// The story up to and with the click that ends stop `last`, then a frame
// captured every `every` frames, `count` times (f0.png, f1.png, ...).
std::string StepsThenFrames(const std::vector<Stop>& story, size_t last, int every, int count) {
    std::string steps = Steps(std::vector<Stop>(story.begin(), story.begin() + long(last) + 1));
    steps.resize(steps.rfind("wait 30\nend\n"));
    for (int i = 0; i < count; ++i) steps += "wait " + std::to_string(every) + "\ncapture f" + std::to_string(i) + ".png\n";
    return steps + "end\n";
}

int Ink(const CapturedFrame& f, const Region& r) { return f.CountBright(r.x, r.y, r.w, r.h, 245); }

// The game clock at a step of the runner's log: a capture, or the end.
long StepTime(const ScenarioResult& r, const std::string& step) {
    std::istringstream log(r.log);
    std::string line;
    while (std::getline(log, line)) {
        long frame = 0, t = 0;
        const size_t at = line.find(": ");
        if (at == std::string::npos || std::sscanf(line.c_str(), "frame %ld t=%ld", &frame, &t) != 2) continue;
        const std::string what = line.substr(at + 2);
        if (what == step || (what.rfind("captured ", 0) == 0 && what.size() > step.size() &&
                             what.compare(what.size() - step.size() - 1, std::string::npos, "/" + step) == 0))
            return t;
    }
    return -1;
}

void ReadThrough(const std::string& name, int textChoice, const Stop& mapRegion, bool listen) {
    const std::vector<Stop> story = Story(textChoice, mapRegion);
    ScenarioOptions options;
    options.recordAudio = listen;
    ScenarioResult r = PlayScenario(name, Steps(story), 300, options);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    ASSERT_TRUE(r.Frame("p0.png").Valid() && r.Frame("p0.png").Near(10, 10, 0xB9CEDD, 12))
        << "the game did not reach its first page" << r.Report();
    for (size_t i = 0; i < story.size(); ++i) {
        const Stop& s = story[i];
        const std::string capture = "p" + std::to_string(i) + ".png";
        CapturedFrame f = r.Frame(capture);
        ASSERT_TRUE(f.Valid()) << capture << " missing: the story stopped early" << r.Report();
        // Composition starts from black: black at the edge is a picture
        // that does not reach it.
        EXPECT_NE(f.At(795, 300), 0u) << capture << ": the scene leaves a black band at the right";
        if (!s.text) {
            // The map is the whole screen: no window over its lower region.
            EXPECT_LT(Ink(f, kBottom), 10) << capture << ": a window's text over the map";
            continue;
        }
        EXPECT_GT(Ink(f, *s.text), 30) << capture << ": no text in the " << s.text->name;
        if (s.text == &kTop || s.text == &kNovel) {
            EXPECT_LT(Ink(f, kBottom), 10) << capture << ": text in the bottom window, not the " << s.text->name;
        }
        if (s.choices) {
            EXPECT_FALSE(PlateShown(f)) << capture << ": the last speaker's plate over the choices";
        }
        if (s.speaker && s.text == &kBottom) {
            EXPECT_TRUE(PlateShown(f)) << capture << ": no name plate";
        }
    }
    EXPECT_EQ(r.exitCode, 0) << r.output;
    if (!listen) return;
    // The recording holds only the sound the clock went by, so the music's
    // frames add up to the time it played. It starts a little before the
    // first page and must last to the end, less at most a fade where one
    // chapter's music gives way to the next. (A stopped music falls short by
    // far more; gaps of a few seconds hide in the lead before the first page.)
    const long first = StepTime(r, "p0.png"), last = StepTime(r, "end");
    ASSERT_GT(first, 0) << r.log;
    ASSERT_GT(last, first) << r.log;
    const double music = RecordedAudio::Ms(r.Audio().Analyse().stereo);
    const double changes = 2 * 1500;
    EXPECT_GT(music, double(last - first) - changes) << "music for " << music << " ms of " << (last - first);
}

TEST(WholeStoryScenario, StraightToThePostOfficeAndOverTheHill) {
    ReadThrough("story_hill", kStraight, kHill, true);
}

TEST(WholeStoryScenario, TheDetourAndThroughTheForest) { ReadThrough("story_forest", kDetour, kForest, false); }

TEST(WholeStoryScenario, StraightToThePostOfficeAndAlongTheBeach) {
    ReadThrough("story_beach", kStraight, kBeach, false);
}

}  // namespace

namespace {

TEST(WholeStoryScenario, TheThirdChaptersDateCardFadesBackToTheNightNotToThePostOffice) {
    const std::vector<Stop> story = Story(kStraight, kHill);
    size_t map = 0;
    while (story[map].text) ++map;
    const size_t lastOfChapter2 = map - 5;
    ScenarioResult r = PlayScenario("story_date_card", StepsThenFrames(story, lastOfChapter2, 4, 60));
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    // At (620, 120) the post office's shelf is warm (far more red than
    // blue); the night, the white card and any fade between them are not.
    auto warm = [](uint32_t c) { return int((c >> 16) & 0xFF) > int(c & 0xFF) + 30; };
    const CapturedFrame room = r.Frame("p" + std::to_string(lastOfChapter2) + ".png");
    ASSERT_TRUE(room.Valid()) << r.Report();
    ASSERT_TRUE(warm(room.At(620, 120))) << "the second chapter's last page is not the post office";
    int card = -1, roomAfterCard = 0;
    for (int i = 0; i < 60; ++i) {
        CapturedFrame f = r.Frame("f" + std::to_string(i) + ".png");
        ASSERT_TRUE(f.Valid()) << i << r.Report();
        if (card < 0 && f.Near(620, 120, 0xFFFFFF, 8)) card = i;
        if (card >= 0 && warm(f.At(620, 120))) ++roomAfterCard;
    }
    ASSERT_GE(card, 0) << "the white date card was not seen";
    EXPECT_EQ(roomAfterCard, 0) << "the post office came back after the card";
}

}  // namespace
