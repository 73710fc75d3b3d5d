/*
 * Drives the scene replay screen on a fake host and checks which scenes can be chosen, what
 * choosing one does, which page is kept between visits and what the title is told on leaving. The
 * fixture fills a catalogue of 14 scenes whose scripts and values differ in a few places. A test
 * opens the screen, waits until it is in state 2, clicks the centres of layout rows and then reads
 * what the host recorded. Screen and host live for one test, so a test that needs a second visit
 * closes and reopens the same screen.
 */
#include "screens/memory_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "extras_test_host.h"

namespace {

class MemoryModeTest : public ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        m_pScreen = std::make_unique<CMemoryMode>(m_pHost.get());
        m_vListed.push_back(m_pScreen.get());
        std::string mem = "count=14\n";
        for (int i = 0; i < 14; ++i) mem += "mem" + std::to_string(i) + "=s" + std::to_string(i) + ",V" + std::to_string(i) + "\n";
        // Row 2 has a number for its variable, row 3 no variable that exists,
        // row 4 a script the archive does not have.
        mem += "mem2=s2,1\n";
        m_pHost->SetCatalogue("", "", mem);
        for (int i = 0; i < 14; ++i) {
            if (i != 4) m_pHost->m_Scripts.insert("s" + std::to_string(i) + ".txt");
            // With no entry for V3 the host reads the name as a number and gets 0, which keeps
            // that scene locked.
            if (i != 3) m_pHost->m_Values["V" + std::to_string(i)] = 1;
        }
        m_pHost->m_Values["V1"] = 0;
    }
    void TearDown() override {
        // The base unlinks the screen from the task list, so the screen must still exist here and
        // is deleted afterwards.
        ExtrasFixture::TearDown();
        m_pScreen.reset();
    }
    void OpenAt(int reset) {
        m_pScreen->OpenAt(&m_pHost->m_Screen, 0, reset);
        // The title's link is made the waiter, so a test can tell from it whether closing the
        // screen woke the title.
        m_pScreen->GetPauseLink()->SetWaiter(&m_pHost->m_TitleLink);
        ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    }
    POINT Row(int i) { return Centre(m_pHost->GetOmakeRow(i)); }

    std::unique_ptr<CMemoryMode> m_pScreen;
};

TEST_F(MemoryModeTest, AScenePlaysOnlyWhenItsValueIsOneAndItsScriptIsThere) {
    OpenAt(1);
    // Slot 1 has the value 0, slot 3 has no value and slot 4 has no script.
    const int expected[] = {1, 0, 1, 0, 0, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(expected[k], m_pScreen->GetUnlock(k)) << "slot " << k;
    // Slot k is at row 35 + k, so row 37 is the open slot 2 and row 36 the locked slot 1.
    EXPECT_EQ(CMemoryMode::kSlot0 + 2, m_pScreen->HitTest(Row(37).x, Row(37).y));
    EXPECT_EQ(CMemoryMode::kNothing, m_pScreen->HitTest(Row(36).x, Row(36).y));
    EXPECT_EQ(0, m_pScreen->Click(CMemoryMode::kSlot0 + 1));
    EXPECT_EQ(2, m_pScreen->GetState());
}

TEST_F(MemoryModeTest, AChosenSceneFadesToBlackAndPlaysWhileTheTitleWaits) {
    OpenAt(1);
    Click(*m_pScreen, Row(40));  // slot 5
    EXPECT_EQ(5, m_pScreen->GetState());
    EXPECT_GE(m_pHost->m_nBgmStops, 1);
    for (int i = 0; i < 100 && m_pHost->m_vReplays.empty(); ++i) FrameAfter(40);
    ASSERT_EQ(1u, m_pHost->m_vReplays.size());
    EXPECT_EQ("s5.txt", m_pHost->m_vReplays[0]);
    EXPECT_EQ(0, m_pHost->m_TitleLink.IsResume()) << "the title goes on waiting";
    // The four menu switches were last set to 1, 0, 0, 1.
    EXPECT_EQ(1001, m_pHost->m_nMenus);
    EXPECT_FALSE(m_Tasks.Exists(m_pScreen.get())) << "the screen has closed";
}

TEST_F(MemoryModeTest, OpeningAfterAReplayKeepsThePageOfTheLastVisit) {
    OpenAt(1);
    // Fourteen scenes at six to a page fill two pages and leave two scenes for a third.
    ASSERT_EQ(3, m_pScreen->GetPageCount());
    Click(*m_pScreen, Row(19));
    ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    Click(*m_pScreen, Row(19));
    ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    EXPECT_EQ(3, m_pScreen->GetPage());
    m_pScreen->Close(0);
    Runs(2);
    OpenAt(0);
    EXPECT_EQ(3, m_pScreen->GetPage());
    m_pScreen->Close(0);
    Runs(2);
    OpenAt(1);
    EXPECT_EQ(1, m_pScreen->GetPage());
}

TEST_F(MemoryModeTest, TheTabAndBackHandTheTitleItsNextState) {
    const struct {
        POINT at;
        int titleState;
    } cases[] = {{Row(5), 15}, {Centre(m_pHost->GetSaveLoadRow(62)), 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titleState);
        // The link outlives the loop pass. Without this the second case could pass on the wake-up
        // of the first.
        m_pHost->m_TitleLink.SetResume(0);
        OpenAt(1);
        Click(*m_pScreen, c.at);
        Runs(3);
        EXPECT_EQ(c.titleState, m_pHost->m_nTitleState);
        EXPECT_EQ(1, m_pHost->m_TitleLink.IsResume());
        // The switches here are 0, 0, 1, 1.
        EXPECT_EQ(11, m_pHost->m_nMenus);
    }
}

}  // namespace
