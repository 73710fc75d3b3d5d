/*
 * Drives the COmakeMode screen through mouse messages and task runs against a fake host, then
 * checks its state, its hit tests and what the host recorded. SetUp gives the host a small
 * catalogue whose entries each stand for one slot state, with matching pictures, scripts and
 * variables. Most tests first open the screen with OpenAtReplayEnd, then use Press, which finds an
 * item's rectangle and clicks its centre. Items exist only in some modes, so a test must switch to
 * the right mode before it presses one.
 */
#include "screens/omake_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "extras_test_host.h"

namespace {

POINT At(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class OmakeModeTest : public ExtrasFixture {
protected:
    // The base part comes first because the screen is constructed over m_pHost. The catalogue has
    // gaps on purpose, and the tests rely on its exact indices.
    void SetUp() override {
        ExtrasFixture::SetUp();
        m_pScreen = std::make_unique<COmakeMode>(m_pHost.get());
        m_vListed.push_back(m_pScreen.get());
        // Heroine 0 page 0: slots 0 seen, 1 unseen, 2 "x", 3 missing; heroine 1 page 2: slot 5.
        std::string cg = "count=100\ncg0=a,seen\ncg1=a,unseen\ncg2=a,x\ncg3=a,missing\ncg85=a,seen,wide\n"
                         "wide=1,0,0,800,0,2000\n";
        // mem1 and mem2 start with a two-byte mark that is not part of the script name; it comes
        // back as kind 1 or 2. LOCKED is never given a value and gone has no script, so mem2 and
        // mem4 stay locked for different reasons.
        const std::string mem = "count=20\nmem0=r0,V\nmem1=\x81\xa1r1,V\nmem2=\x81\xa0r2,LOCKED\nmem3=x,V\n"
                                "mem4=gone,V\nmem17=r17,V\n";
        m_pHost->SetCatalogue(cg, "count=3\nbgm0=bgm01\nbgm1=bgm02\nbgm2=19\n", mem);
        m_pHost->AddPicture("seen", 1, true);
        m_pHost->AddPicture("unseen", 2, false);
        m_pHost->AddPicture("wide", 3, true);
        // x.txt is there on purpose: mem3 has a script and a set variable, so only its name "x"
        // can make the slot empty.
        for (const char* s : {"r0.txt", "r1.txt", "r2.txt", "r17.txt", "x.txt"}) m_pHost->m_Scripts.insert(s);
        m_pHost->m_Values["V"] = 1;
    }
    // The screen is destroyed last, since the base fixture still holds its plain pointer in
    // m_vListed while it tears down.
    void TearDown() override {
        ExtrasFixture::TearDown();
        m_pScreen.reset();
    }
    // The end of a replay: no screen picture and nobody waiting.
    void OpenAtReplayEnd() {
        m_pScreen->Open(nullptr);
        ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    }
    // The item must exist in the present mode; otherwise the check fails and prints the code.
    POINT Item(int code) {
        RECT r;
        EXPECT_TRUE(m_pScreen->ItemRect(code, &r)) << code;
        return At(r);
    }
    // Presses and releases at the same point, then runs the tasks forty times so that the change
    // the click starts is over before the caller looks at the result.
    void Press(int code) {
        const POINT p = Item(code);
        Mouse(*m_pScreen, WM_LBUTTONDOWN, p);
        Mouse(*m_pScreen, WM_LBUTTONUP, p);
        Runs(40);
    }

    std::unique_ptr<COmakeMode> m_pScreen;
};

TEST_F(OmakeModeTest, ClosingAfterAReplayGivesTheTitleItsMenuBack) {
    OpenAtReplayEnd();
    EXPECT_EQ(1, m_pHost->m_nTitleFrames) << "the title's picture is the closing picture";
    EXPECT_EQ("19.ogg loop", m_pHost->m_vPlayed.back());
    Press(COmakeMode::kBack);
    EXPECT_FALSE(m_Tasks.Exists(m_pScreen.get())) << "the screen has closed";
    EXPECT_EQ(4, m_pHost->m_nTitleState);
    EXPECT_EQ(1, m_pHost->m_TitleLink.IsResume()) << "the title is woken, not left waiting";
    EXPECT_EQ(11, m_pHost->m_nMenus);

    // Opened by a screen that waits for it, it wakes that one and leaves the title alone.
    m_pHost->m_TitleLink.SetResume(0);
    m_pHost->m_nTitleState = -1;
    PauseLink opener;
    m_pScreen->Open(&m_pHost->m_Screen);
    m_pScreen->GetPauseLink()->SetWaiter(&opener);
    ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    // Releasing the right button closes the screen as the back button does.
    Mouse(*m_pScreen, WM_RBUTTONUP, {0, 0});
    Runs(40);
    EXPECT_EQ(1, opener.IsResume());
    EXPECT_EQ(-1, m_pHost->m_nTitleState);
    EXPECT_EQ(0, m_pHost->m_TitleLink.IsResume());
}

TEST_F(OmakeModeTest, HitTestsFollowTheModeAndTheHeroinesPages) {
    OpenAtReplayEnd();
    auto hit = [&](int x, int y) { return m_pScreen->HitTest(x, y); };
    // Slot corners, edges included; the gap between columns hits nothing.
    EXPECT_EQ(COmakeMode::kSlot0, hit(21, 70));
    EXPECT_EQ(COmakeMode::kSlot0, hit(146, 164));
    EXPECT_EQ(0, hit(148, 100));
    // The columns are 131 apart, so the last one starts at 21 + 3 x 131 = 414. Adding 125 and 94
    // reaches the far corner of slot 15, as 21 + 125 = 146 and 70 + 94 = 164 did for slot 0.
    EXPECT_EQ(COmakeMode::kSlot0 + 15, hit(414 + 125, 371 + 94));
    // Tabs are 71 apart and page buttons 56, so the 112 in the next check is two page steps.
    EXPECT_EQ(COmakeMode::kTab0 + 4, hit(48 + 71 * 4 + 64, 587));
    EXPECT_EQ(COmakeMode::kPage0 + 2, hit(259 + 112 + 10, 480));
    EXPECT_EQ(COmakeMode::kReplayButton, hit(600, 560));
    EXPECT_EQ(COmakeMode::kMusicButton, hit(470, 560));
    EXPECT_EQ(COmakeMode::kBack, hit(799, 599));
    // Heroine 3 has two pages: no third page button.
    Press(COmakeMode::kTab0 + 3);
    EXPECT_EQ(3, m_pScreen->GetHeroine());
    EXPECT_EQ(2, m_pScreen->GetPageCount());
    EXPECT_EQ(0, hit(259 + 112 + 10, 480));
    // The replay mode has no page buttons, its picture button where the replay button was.
    Press(COmakeMode::kReplayButton);
    EXPECT_EQ(COmakeMode::kModeReplay, m_pScreen->GetMode());
    EXPECT_EQ(0, hit(259 + 10, 480));
    EXPECT_EQ(COmakeMode::kPictureButton, hit(600, 560));
    // The music mode: rows in two columns, no slots or tabs.
    Press(COmakeMode::kMusicButton);
    EXPECT_EQ(COmakeMode::kModeMusic, m_pScreen->GetMode());
    // The selected row may lie past the catalogue, which has only three tracks here.
    EXPECT_EQ(18, m_pScreen->GetSelected());
    EXPECT_EQ(COmakeMode::kRow0, hit(72, 85));
    // The left column holds rows 0 to 12, so the right one starts at 13. Row 24 is eleven rows of
    // 34 further down, and the 28 added to it is still inside the row.
    EXPECT_EQ(COmakeMode::kRow0 + 13, hit(420, 85));
    EXPECT_EQ(COmakeMode::kRow0 + 24, hit(420 + 308, 85 + 34 * 11 + 28));
    EXPECT_EQ(0, hit(48 + 10, 530));
    EXPECT_EQ(COmakeMode::kPictureButton, hit(470, 560));
    EXPECT_EQ(COmakeMode::kReplayButton, hit(600, 560));
}

TEST_F(OmakeModeTest, SlotStatesFollowTheCatalogueTheFlagsAndTheArchives) {
    OpenAtReplayEnd();
    // In order: a seen picture, one not yet seen, the name "x", a picture the archives do not
    // have, and an entry with no line. Not seen and not found both count as locked; only "x" and
    // the absent entry are empty.
    const int pictures[] = {COmakeMode::kSlotUnlocked, COmakeMode::kSlotLocked, COmakeMode::kSlotEmpty,
                            COmakeMode::kSlotLocked, COmakeMode::kSlotEmpty};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(pictures[s], m_pScreen->GetSlotState(0, 0, s)) << "slot " << s;
    // Heroine 1, page 2, slot 5 is entry (3 + 2) x 16 + 5.
    EXPECT_EQ(COmakeMode::kSlotUnlocked, m_pScreen->GetSlotState(1, 2, 5));
    EXPECT_EQ(COmakeMode::kSlotEmpty, m_pScreen->GetSlotState(4, 1, 15));
    Press(COmakeMode::kReplayButton);
    // Slots 0 and 1 have a script and a set variable, with or without a mark. Slot 2 lacks the
    // variable and slot 4 the script, so both are locked; slot 3 is "x" and slot 5 has no line.
    const int replays[] = {COmakeMode::kSlotUnlocked, COmakeMode::kSlotUnlocked, COmakeMode::kSlotLocked,
                           COmakeMode::kSlotEmpty, COmakeMode::kSlotLocked, COmakeMode::kSlotEmpty};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(replays[s], m_pScreen->GetSlotState(0, 0, s)) << "slot " << s;
    // Replays have one page of 16 slots for each heroine, so heroine 1, slot 1 is entry 16 + 1 =
    // 17.
    EXPECT_EQ(COmakeMode::kSlotUnlocked, m_pScreen->GetSlotState(1, 0, 1));
    char name[64];
    int kind = -1;
    ASSERT_EQ(1, m_pScreen->GetEntryName(0, 0, 1, 0, name, sizeof name, &kind));
    EXPECT_STREQ("r1.txt", name);
    EXPECT_EQ(1, kind);
    ASSERT_EQ(1, m_pScreen->GetEntryName(0, 0, 2, 0, name, sizeof name, &kind));
    EXPECT_STREQ("r2.txt", name);
    EXPECT_EQ(2, kind);
}

TEST_F(OmakeModeTest, AReplaySlotPlaysItsScriptWithoutTheMark) {
    OpenAtReplayEnd();
    Press(COmakeMode::kReplayButton);
    Press(COmakeMode::kSlot0 + 1);
    ASSERT_EQ(1u, m_pHost->m_vReplays.size());
    EXPECT_EQ("r1.txt", m_pHost->m_vReplays[0]);
    EXPECT_FALSE(m_Tasks.Exists(m_pScreen.get())) << "the screen has closed";
    // Starting a replay closes the screen without waking the title, unlike the back button.
    EXPECT_EQ(0, m_pHost->m_TitleLink.IsResume());
    EXPECT_EQ(0, m_pHost->m_nBgmStops) << "the music goes on into the replay";
    // A locked slot does nothing.
    m_pHost->m_vReplays.clear();
    OpenAtReplayEnd();
    EXPECT_EQ(COmakeMode::kModeReplay, m_pScreen->GetMode()) << "the last visit's mode";
    // Click is called directly to see its result: 0 means that the click was not taken.
    EXPECT_EQ(0, m_pScreen->Click(COmakeMode::kSlot0 + 2));
    EXPECT_TRUE(m_pHost->m_vReplays.empty());
}

TEST_F(OmakeModeTest, TheViewerFadesInAScrollingPictureThenScrollsItByItself) {
    OpenAtReplayEnd();
    Press(COmakeMode::kTab0 + 1);
    Press(COmakeMode::kPage0 + 2);
    ASSERT_EQ(2, m_pScreen->GetPage());
    Press(COmakeMode::kSlot0 + 5);
    // The first picture, then the wide one faded in at its start and scrolled.
    EXPECT_EQ(3, m_pScreen->GetState());
    // The index is already one past the picture on show, so 1 means that the first is up and the
    // wide one is next.
    EXPECT_EQ(1, m_pScreen->GetImageIndex());
    // Code 0 is no item; in the viewer such a click moves on to the next picture.
    m_pScreen->Click(0);
    Runs(40);
    ASSERT_EQ(1u, m_pHost->m_vScrolls.size());
    // These are the five fields after the kind in the line wide=1,0,0,800,0,2000, the last being
    // the duration.
    EXPECT_EQ((std::vector<int>{0, 0, 800, 0, 2000}), m_pHost->m_vScrolls[0]);
    EXPECT_EQ(2, m_pScreen->GetImageIndex());
    // After the last the grid comes back.
    m_pScreen->Click(0);
    Runs(60);
    EXPECT_EQ(2, m_pScreen->GetState());
    EXPECT_EQ(0, m_pScreen->GetImageIndex());
}

TEST_F(OmakeModeTest, MusicRowsPlayOnceAndRowsPastTheCatalogueNothing) {
    OpenAtReplayEnd();
    Press(COmakeMode::kMusicButton);
    Press(COmakeMode::kRow0 + 1);
    // There is no "loop" after the name, unlike the music started when the screen opens.
    EXPECT_EQ("bgm02.ogg", m_pHost->m_vPlayed.back());
    const size_t played = m_pHost->m_vPlayed.size();
    // The catalogue ends at row 2. Row 7 can still be selected, but nothing new is played.
    Press(COmakeMode::kRow0 + 7);
    EXPECT_EQ(7, m_pScreen->GetSelected());
    EXPECT_EQ(played, m_pHost->m_vPlayed.size());
}

TEST_F(OmakeModeTest, TheReturnToTitleQuestionNeedsADialog) {
    OpenAtReplayEnd();
    // No dialog can open here: the request is not taken.
    EXPECT_EQ(0, m_pScreen->AskReturnToTitle());
    Runs(3);
    EXPECT_EQ(2, m_pScreen->GetState());
}

}  // namespace
