/*
 * Runs a CCGMode screen against a test host and checks its paged list, hit areas, picture viewer
 * and way back to the title. A test first gives the host its catalogue text and the pictures with
 * their seen marks, then opens the screen and clicks on layout rows. The screen's state number
 * tells where it is: 2 is the list and 3 the viewer, and the tests run frames until the wanted
 * state is reached before they go on. Results are read from the screen itself and from what the
 * host recorded.
 */
#include "screens/cg_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "extras_test_host.h"
#include "screens/extras_common.h"

namespace {

// n picture entries "e<i>" of one picture "p<i>" each.
std::string Entries(int n, const std::string& extra = "") {
    std::string s = "count=" + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) s += "cg" + std::to_string(i) + "=e" + std::to_string(i) + ",p" + std::to_string(i) + "\n";
    return s + extra;
}

class CGModeTest : public ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        m_pScreen = std::make_unique<CCGMode>(m_pHost.get());
        m_vListed.push_back(m_pScreen.get());
    }
    void TearDown() override {
        // The base clean-up runs while the screen is still alive, because m_vListed holds a raw
        // pointer to it from SetUp.
        ExtrasFixture::TearDown();
        m_pScreen.reset();
    }
    void Open() {
        m_pScreen->Open(&m_pHost->m_Screen, 0);
        m_pScreen->GetPauseLink()->SetWaiter(&m_Opener);
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    }
    POINT Row(int i) { return Centre(m_pHost->GetOmakeRow(i)); }
    POINT Back() { return Centre(m_pHost->GetSaveLoadRow(62)); }

    std::unique_ptr<CCGMode> m_pScreen;
    PauseLink m_Opener;
};

TEST_F(CGModeTest, PagesHoldSixEntriesAndThereIsAlwaysOne) {
    // The count rounds up in sixes but never drops below one: 7 entries need 2 pages, 13 need 3,
    // and none still gives 1.
    const struct {
        int entries, pages;
    } cases[] = {{0, 1}, {1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        EXPECT_EQ(c.pages, extras::PageCount(c.entries, 6));
        m_pHost->SetCatalogue(Entries(c.entries), "", "");
        Open();
        EXPECT_EQ(c.pages, m_pScreen->GetPageCount());
        m_pScreen->Close();
        Runs(2);
    }
}

TEST_F(CGModeTest, AnEntryIsUnlockedOnlyByItsFirstPictureSeenInsideTheFlags) {
    // The first field is the entry's name and the rest are its pictures. In cg1 the first picture
    // is unseen, so the seen one after it doesn't help. In cg6 the empty field is passed over and
    // "seen" counts as the first.
    m_pHost->SetCatalogue("count=8\ncg0=a,seen\ncg1=a,unseen,seen\ncg2=a,missing\ncg3=a,far\ncg4=a,edge\n"
                          "cg5=a\ncg6=a,,seen\ncg7=a,last\n",
                          "", "");
    m_pHost->AddPicture("seen", 3, true);
    m_pHost->AddPicture("unseen", 4, false);
    m_pHost->AddPicture("far", 5000, true);
    m_pHost->AddPicture("edge", 1024, true);
    m_pHost->AddPicture("last", 1023, true);
    // 1 is unlocked, -1 is locked and 0 means there is nothing to unlock: cg5 has no picture, and
    // 8 and -1 lie outside the list. Position 1023 is the last one inside the flags, so "last"
    // unlocks while "edge" at 1024 stays locked.
    const int expected[] = {1, -1, -1, -1, -1, 0, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(expected[i], m_pScreen->IsUnlocked(i)) << "entry " << i;
    EXPECT_EQ(0, m_pScreen->IsUnlocked(8));
    EXPECT_EQ(0, m_pScreen->IsUnlocked(-1));
    // Positions past the flags are never looked up.
    for (int p : m_pHost->m_vFlagsAsked) EXPECT_LT(p, 1024);
}

TEST_F(CGModeTest, PageButtonsAreHitOnlyWhereTheyLeadAndLockedSlotsNever) {
    m_pHost->SetCatalogue(Entries(13), "", "");
    // Row 35 is the first slot of a page and row 36 the second. On page one p0 opens the first
    // slot and the unseen p1 locks the second; p12 is alone on page three, so its first slot is
    // open there.
    m_pHost->AddPicture("p0", 0, true);
    m_pHost->AddPicture("p1", 1, false);
    m_pHost->AddPicture("p12", 12, true);
    Open();
    auto hit = [&](POINT p) { return m_pScreen->HitTest(p.x, p.y); };
    EXPECT_EQ(CCGMode::kTab, hit(Row(1)));
    EXPECT_EQ(CCGMode::kNothing, hit(Row(9)));
    EXPECT_EQ(CCGMode::kNothing, hit(Row(14)));
    EXPECT_EQ(CCGMode::kNext, hit(Row(19)));
    EXPECT_EQ(CCGMode::kLast, hit(Row(24)));
    EXPECT_EQ(CCGMode::kSlot0, hit(Row(35)));
    EXPECT_EQ(CCGMode::kNothing, hit(Row(36)));
    EXPECT_EQ(CCGMode::kBack, hit(Back()));
    // Edges are inside.
    const LayoutRect slot = m_pHost->GetOmakeRow(35);
    EXPECT_EQ(CCGMode::kSlot0, m_pScreen->HitTest(slot.x + slot.width, slot.y + slot.height));
    EXPECT_EQ(CCGMode::kNothing, m_pScreen->HitTest(slot.x + slot.width + 1, slot.y));

    Click(*m_pScreen, Row(24));
    ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    EXPECT_EQ(3, m_pScreen->GetPage());
    EXPECT_EQ(CCGMode::kFirst, hit(Row(9)));
    EXPECT_EQ(CCGMode::kPrev, hit(Row(14)));
    EXPECT_EQ(CCGMode::kNothing, hit(Row(19)));
    EXPECT_EQ(CCGMode::kNothing, hit(Row(24)));
    EXPECT_EQ(CCGMode::kSlot0, hit(Row(35)));
    Click(*m_pScreen, Row(14));
    ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    EXPECT_EQ(2, m_pScreen->GetPage());
}

TEST_F(CGModeTest, TheViewerStepsThroughTheSeenPicturesAndBackToTheList) {
    m_pHost->SetCatalogue("count=1\ncg0=e,a,b,c\n", "", "");
    m_pHost->AddPicture("a", 0, true);
    m_pHost->AddPicture("b", 1, false);
    m_pHost->AddPicture("c", 2, true);
    Open();
    Click(*m_pScreen, Row(35));
    EXPECT_EQ(3, m_pScreen->GetState());
    // The index stands one past the picture on show: 1 for "a" at position 0, and later 3 for "c"
    // at position 2.
    EXPECT_EQ(1, m_pScreen->GetImageIndex());
    ASSERT_TRUE(RunUntil(*m_pScreen, 3));
    // The unseen picture is passed over.
    Mouse(*m_pScreen, WM_LBUTTONUP, {0, 0});
    EXPECT_EQ(3, m_pScreen->GetImageIndex());
    ASSERT_TRUE(RunUntil(*m_pScreen, 3));
    // A right click goes back to the previous seen picture, another to the list.
    Mouse(*m_pScreen, WM_RBUTTONUP, {0, 0});
    EXPECT_EQ(3, m_pScreen->GetState());
    EXPECT_EQ(1, m_pScreen->GetImageIndex());
    ASSERT_TRUE(RunUntil(*m_pScreen, 3));
    Mouse(*m_pScreen, WM_RBUTTONUP, {0, 0});
    EXPECT_EQ(2, m_pScreen->GetState());
    ASSERT_TRUE(RunUntil(*m_pScreen, 2));
    // After the last picture a left click ends the viewer too.
    Click(*m_pScreen, Row(35));
    ASSERT_TRUE(RunUntil(*m_pScreen, 3));
    Mouse(*m_pScreen, WM_LBUTTONUP, {0, 0});
    ASSERT_TRUE(RunUntil(*m_pScreen, 3));
    Mouse(*m_pScreen, WM_LBUTTONUP, {0, 0});
    EXPECT_EQ(2, m_pScreen->GetState());
}

TEST_F(CGModeTest, AScrollingPictureFadesInAtItsStartAndScrollsOnTheNextClick) {
    m_pHost->SetCatalogue("count=1\ncg0=e,wide\nwide=1,0,0,800,0,3000\n", "", "");
    m_pHost->AddPicture("wide", 0, true);
    Open();
    Click(*m_pScreen, Row(35));
    // A scroll step of 1 means the scroll is still to come. The index stays at 0 until the click
    // starts it, so that click isn't taken as a step to the next picture.
    EXPECT_EQ(1, m_pScreen->GetScrollStep());
    EXPECT_EQ(0, m_pScreen->GetImageIndex());
    EXPECT_TRUE(m_pHost->m_vScrolls.empty());
    ASSERT_TRUE(RunUntil(*m_pScreen, 3));
    Mouse(*m_pScreen, WM_LBUTTONUP, {0, 0});
    ASSERT_EQ(1u, m_pHost->m_vScrolls.size());
    // These are the catalogue line's numbers after its leading 1.
    EXPECT_EQ((std::vector<int>{0, 0, 800, 0, 3000}), m_pHost->m_vScrolls[0]);
    EXPECT_EQ(0, m_pScreen->GetScrollStep());
    EXPECT_EQ(1, m_pScreen->GetImageIndex());
}

TEST_F(CGModeTest, LeavingSetsTheTitlesStateAndWakesIt) {
    m_pHost->SetCatalogue(Entries(2), "", "");
    const struct {
        POINT at;
        int titleState;
    } cases[] = {{Row(1), 17}, {Back(), 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titleState);
        // Both passes share this waiter, so a resume left from the first would satisfy the second
        // pass's check.
        m_Opener.SetResume(0);
        Open();
        EXPECT_EQ("bgm03.ogg loop", m_pHost->m_vPlayed.back());
        Click(*m_pScreen, c.at);
        Runs(3);
        EXPECT_EQ(c.titleState, m_pHost->m_nTitleState);
        EXPECT_EQ(1, m_Opener.IsResume());
        EXPECT_FALSE(m_Tasks.Exists(m_pScreen.get())) << "the screen has closed";
    }
}

TEST_F(CGModeTest, ReturnToTitleAsksNothingAndLeavesForTheMenu) {
    m_pHost->SetCatalogue(Entries(2), "", "");
    EXPECT_EQ(0, m_pScreen->ReturnToTitle(0)) << "not open";
    Open();
    EXPECT_EQ(1, m_pScreen->ReturnToTitle(0));
    EXPECT_EQ(2, m_pHost->GetConfirmAnswer());
    Runs(3);
    // The way out matches the back button's: title state 4 and the opener resumed, here with the
    // scene ended once as well.
    EXPECT_EQ(1, m_pHost->m_nSceneEnds);
    EXPECT_EQ(4, m_pHost->m_nTitleState);
    EXPECT_EQ(1, m_Opener.IsResume());
}

}  // namespace
