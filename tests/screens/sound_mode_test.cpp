/*
 * Runs a sound screen over a catalogue of ten titles and checks what it shows, plays and reports.
 * The fixture opens the screen on a host before a test acts. Tests click at a point or hand a
 * control's number straight to Click, then compare the screen's getters with the host's list of
 * played files. The end of a title is staged by setting the host's m_nBgmPlaying to 0 and running
 * a pass, in which the screen picks what follows.
 */
#include "screens/sound_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "extras_test_host.h"

namespace {

class SoundModeTest : public ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        m_pScreen = std::make_unique<CSoundMode>(m_pHost.get());
        m_vListed.push_back(m_pScreen.get());
        std::string bgm = "count=10\n";
        for (int i = 0; i < 10; ++i) bgm += "bgm" + std::to_string(i) + "=m" + std::to_string(i) + "\n";
        m_pHost->SetCatalogue("", bgm, "");
        m_pScreen->Open(&m_pHost->m_Screen, 0);
        m_pScreen->GetPauseLink()->SetWaiter(&m_Opener);
        ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    }
    // The base tear-down runs while the screen still exists, because m_vListed holds a raw pointer
    // to it that an earlier reset would leave dangling.
    void TearDown() override {
        ExtrasFixture::TearDown();
        m_pScreen.reset();
    }
    // Rows are 33 pixels apart and the first begins at y 13, so row 9 is clicked at 20 + 297 =
    // 317, 7 pixels below its top.
    static POINT RowAt(int k) { return {200, 20 + 33 * k}; }

    std::unique_ptr<CSoundMode> m_pScreen;
    PauseLink m_Opener;
};

TEST_F(SoundModeTest, RowsWithoutAnEntryAreNotShownAndPlayNothing) {
    for (int k = 0; k < 14; ++k) EXPECT_EQ(k < 10 ? 1 : 0, m_pScreen->IsRowShown(k)) << k;
    // A row without an entry is still hit; it is the click on it that has no effect.
    EXPECT_EQ(CSoundMode::kRow0 + 11, m_pScreen->HitTest(RowAt(11).x, RowAt(11).y));
    Click(*m_pScreen, RowAt(11));
    EXPECT_TRUE(m_pHost->m_vPlayed.empty());
    EXPECT_EQ(0, m_pScreen->GetPlaying());
    Click(*m_pScreen, RowAt(9));
    ASSERT_EQ(1u, m_pHost->m_vPlayed.size());
    EXPECT_EQ("m9.ogg", m_pHost->m_vPlayed[0]);
    EXPECT_EQ(9, m_pScreen->GetCurrentRow());
    // The geometry's edges: x is open at both ends, y closed above.
    EXPECT_EQ(0, m_pScreen->HitTest(10, 20));
    EXPECT_EQ(CSoundMode::kRow0, m_pScreen->HitTest(11, 13));
    EXPECT_EQ(CSoundMode::kRow0 + 1, m_pScreen->HitTest(11, 46));
    EXPECT_EQ(CSoundMode::kStop, m_pScreen->HitTest(501, 352));
    EXPECT_EQ(0, m_pScreen->HitTest(500, 352));
}

TEST_F(SoundModeTest, RepeatAndPlayAllExcludeEachOther) {
    m_pScreen->Click(CSoundMode::kRepeat);
    EXPECT_EQ(1, m_pScreen->GetRepeatOne());
    m_pScreen->Click(CSoundMode::kPlayAll);
    EXPECT_EQ(0, m_pScreen->GetRepeatOne());
    EXPECT_EQ(1, m_pScreen->GetPlayAll());
    m_pScreen->Click(CSoundMode::kRepeat);
    EXPECT_EQ(0, m_pScreen->GetPlayAll());
}

TEST_F(SoundModeTest, WhenATitleEndsTheNextPlaysOrTheListStops) {
    m_pScreen->Click(CSoundMode::kPlayAll);
    m_pScreen->Click(CSoundMode::kRow0 + 9);
    m_pHost->m_nBgmPlaying = 0;
    Runs(1);
    // Play all wraps past the rows without an entry.
    EXPECT_EQ(0, m_pScreen->GetCurrentRow());
    EXPECT_EQ("m0.ogg", m_pHost->m_vPlayed.back());
    // Repeat also switches play all off, so m0 plays again and the list grows to m9, m0, m0.
    m_pScreen->Click(CSoundMode::kRepeat);
    m_pHost->m_nBgmPlaying = 0;
    Runs(1);
    EXPECT_EQ("m0.ogg", m_pHost->m_vPlayed.back());
    EXPECT_EQ(3u, m_pHost->m_vPlayed.size());
    // The second click switches repeat off, which leaves neither mode on, so the list stops when
    // the title ends.
    m_pScreen->Click(CSoundMode::kRepeat);
    m_pHost->m_nBgmPlaying = 0;
    Runs(1);
    EXPECT_EQ(-1, m_pScreen->GetCurrentRow());
    EXPECT_EQ(0, m_pScreen->GetPlaying());
    // Stop with play all on stops the music; nothing plays until a row is clicked.
    m_pScreen->Click(CSoundMode::kPlayAll);
    m_pScreen->Click(CSoundMode::kRow0 + 2);
    m_pScreen->Click(CSoundMode::kStop);
    EXPECT_EQ(0, m_pHost->m_nBgmPlaying);
    const size_t played = m_pHost->m_vPlayed.size();
    Runs(3);
    EXPECT_EQ(played, m_pHost->m_vPlayed.size());
    EXPECT_EQ(1, m_pScreen->GetPlayAll());
}

TEST_F(SoundModeTest, ARightClickClosesAndTheTitleResumes) {
    m_pScreen->Click(CSoundMode::kRow0);
    EXPECT_EQ(0, m_pScreen->AskReturnToTitle()) << "no dialog can ask";
    Mouse(*m_pScreen, WM_RBUTTONUP, {0, 0});
    Runs(2);
    EXPECT_FALSE(m_Tasks.Exists(m_pScreen.get())) << "the screen has closed";
    EXPECT_EQ(1, m_Opener.IsResume());
    EXPECT_EQ(0, m_pHost->m_nBgmPlaying);
    EXPECT_EQ(-1, m_pScreen->GetCurrentRow());
    EXPECT_EQ(-1, m_pHost->m_nTitleState) << "the title resumes where it was";
}

}  // namespace
