/*
 * Opens a CConfirmDialog over a flat blue screen and checks its buttons, sounds, fades, pausing
 * and placement. The fake host supplies the task and receiver lists, the screen and the button
 * rows, and records sounds and log entries. Most tests open the box at a fixed origin and run
 * frames until it is shown and its fade is over, then pass mouse messages straight to its WndProc.
 * The answer is 2 for yes, 1 for no and 0 while the pointer is on neither. After a release on a
 * button the box fades out, leaves the task list and resumes its waiter.
 */
#include "screens/confirm_dialog.h"

#include <memory>
#include <string>
#include <vector>

#include "../effects/effect_fixture.h"
#include "confirm_fixture.h"

namespace {

using confirm_test::EtcRow;
using confirm_test::FakeConfirmHost;

// A task and a receiver of the band the box pauses, standing in for the
// screens and the scene below it.
class BandTask : public CTask {};
class BandReceiver : public CMsgReceiver {
public:
    // The same value that SetUp passes for m_Below, so that the task and the receiver belong to
    // one band.
    BandReceiver() { m_uGroup = 0x80000000u; }
    LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

constexpr int kX = 200, kY = 150;

POINT Centre(int row) {
    // Rows are laid out relative to the box, so the origin is added to get screen coordinates. The
    // result holds only for a box opened at kX, kY.
    const LayoutRect r = EtcRow(row);
    return {kX + r.x + r.width / 2, kY + r.y + r.height / 2};
}

// Drops the top byte, because At returns only red, green and blue.
uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

class ConfirmDialogTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        m_pScreen = Flat(0, 0, 90);
        m_pHost = std::make_unique<FakeConfirmHost>(&m_Tasks, &m_Receivers, m_pScreen.get(), m_Dir.Path());
        m_pBox = std::make_unique<CConfirmDialog>(m_pHost.get());
        m_Tasks.AddTask(&m_Below, 0x80000000u);
        m_Receivers.Add(&m_BelowReceiver, 0);
    }
    void TearDown() override {
        // The lists hold plain pointers to these objects, so everything is unlinked or marked as
        // removed, and the receivers purged, before anything is freed. The box goes before the
        // host it points to, and the screen that both were using goes last.
        m_Tasks.Unlink(m_pBox.get());
        m_Tasks.Unlink(&m_pHost->m_Fade);
        m_Tasks.Unlink(&m_Below);
        m_BelowReceiver.SetRemoved(1);
        m_pBox->SetRemoved(1);
        m_pHost->m_Fade.SetRemoved(1);
        m_Receivers.Purge();
        m_pBox.reset();
        m_pHost.reset();
        m_pScreen.reset();
        EffectFixture::TearDown();
    }
    int OpenAndShow() {
        const int opened = m_pBox->Open(m_pScreen.get(), 1, "question", kX, kY);
        m_pBox->GetPauseLink()->SetWaiter(&m_Waiter);
        // Being shown is not enough, because the pause link stays paused while the fade runs. The
        // limit of 40 frames of 40 ms, 1600 ms in all, keeps a box that never appears from hanging
        // the test.
        for (int i = 0; i < 40 && (m_pBox->GetState() != CConfirmDialog::kShown || m_pBox->GetPauseLink()->IsPaused());
             ++i)
            FrameAfter(40);
        return opened;
    }
    LRESULT Mouse(UINT msg, POINT pt) { return m_pBox->WndProc(nullptr, msg, 0, MAKELPARAM(pt.x, pt.y)); }
    uint32_t At(POINT pt) {
        BYTE rgb[3];
        Pixel(m_pScreen.get(), pt.x, pt.y, rgb);
        return (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
    }
    // Frames until the box has left the task list.
    bool RunUntilClosed(int n = 60) {
        // The check comes before the frame, so no time passes for a box that has already closed.
        for (int i = 0; i < n; ++i) {
            if (!m_Tasks.Exists(m_pBox.get())) return true;
            FrameAfter(40);
        }
        return !m_Tasks.Exists(m_pBox.get());
    }

    TempDir m_Dir;
    std::unique_ptr<CDirectDrawSurface> m_pScreen;
    std::unique_ptr<FakeConfirmHost> m_pHost;
    std::unique_ptr<CConfirmDialog> m_pBox;
    BandTask m_Below;
    BandReceiver m_BelowReceiver;
    PauseLink m_Waiter;
};

TEST_F(ConfirmDialogTest, HitTestIsStrictlyInsideEachButton) {
    ASSERT_EQ(1, OpenAndShow());
    // Row 2 is the yes button and row 5 the no button. A border pixel belongs to neither, so the
    // hits run from x + 1 to x + width - 1, and likewise in y.
    const LayoutRect yes = EtcRow(2), no = EtcRow(5);
    const struct {
        int x, y, code;
    } cases[] = {
        {kX + yes.x + 1, kY + yes.y + 1, 2},
        {kX + yes.x, kY + yes.y + 5, 0},                            // left border
        {kX + yes.x + yes.width, kY + yes.y + 5, 0},                // right border
        {kX + yes.x + 5, kY + yes.y + yes.height, 0},               // bottom border
        {kX + yes.x + yes.width - 1, kY + yes.y + yes.height - 1, 2},
        {kX + no.x + 1, kY + no.y + 1, 1},
        {kX + no.x + 5, kY + no.y, 0},                              // top border
        {kX + 5, kY + 5, 0},                                        // the frame
        {yes.x + 5, yes.y + 5, 0},                                  // the row without the origin
    };
    for (const auto& c : cases) EXPECT_EQ(c.code, m_pBox->HitTest(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(ConfirmDialogTest, TheAnswerFollowsThePointerUntilTheRelease) {
    ASSERT_EQ(1, OpenAndShow());
    EXPECT_EQ(0, m_pBox->GetAnswer());
    Mouse(WM_MOUSEMOVE, Centre(2));
    EXPECT_EQ(2, m_pBox->GetAnswer());
    Mouse(WM_LBUTTONDOWN, Centre(2));
    FrameAfter(40);
    EXPECT_EQ(Rgb(confirm_test::kYes[2]), At(Centre(2))) << "held look";
    Mouse(WM_MOUSEMOVE, Centre(5));
    EXPECT_EQ(1, m_pBox->GetAnswer());
    Mouse(WM_MOUSEMOVE, {kX + 5, kY + 5});
    EXPECT_EQ(0, m_pBox->GetAnswer());
    EXPECT_EQ(0, Mouse(WM_LBUTTONUP, {kX + 5, kY + 5})) << "a release on neither button keeps the box";
    EXPECT_EQ(CConfirmDialog::kShown, m_pBox->GetState());
    // The press is on yes but the release is on no, and no wins: the answer depends on where the
    // pointer ends, not on where the press began.
    Mouse(WM_LBUTTONDOWN, Centre(2));
    Mouse(WM_MOUSEMOVE, Centre(2));
    Mouse(WM_MOUSEMOVE, Centre(5));
    EXPECT_EQ(1, Mouse(WM_LBUTTONUP, Centre(5))) << "the closing release is consumed";
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(1, m_pBox->GetAnswer());
    EXPECT_EQ(1, m_Waiter.IsResume());
    EXPECT_EQ(std::string("question"), m_pBox->GetText());
}

TEST_F(ConfirmDialogTest, HoverAndPressSoundsFollowTheButtonUnderThePointer) {
    ASSERT_EQ(1, OpenAndShow());
    Mouse(WM_LBUTTONDOWN, {kX + 5, kY + 5});  // over no button: no sound
    Mouse(WM_LBUTTONUP, {kX + 5, kY + 5});
    Mouse(WM_MOUSEMOVE, Centre(2));
    Mouse(WM_MOUSEMOVE, Centre(2));  // the same button again: no sound
    FrameAfter(40);
    EXPECT_EQ(Rgb(confirm_test::kYes[1]), At(Centre(2))) << "hover look";
    EXPECT_EQ(Rgb(confirm_test::kNo[0]), At(Centre(5)));
    Mouse(WM_LBUTTONDOWN, Centre(2));
    Mouse(WM_MOUSEMOVE, Centre(5));
    Mouse(WM_LBUTTONDOWN, Centre(5));
    // In order these are moving onto yes, pressing yes, moving onto no and pressing no. Both
    // buttons share the hover sound but have their own press sound.
    EXPECT_EQ(std::vector<std::string>({"se04c", "se13a", "se04c", "se13b"}), m_pHost->m_vSounds);
}

TEST_F(ConfirmDialogTest, TheFadeInCanBeSkippedAndTheFadeOutCannot) {
    ASSERT_EQ(1, m_pBox->Open(m_pScreen.get(), 1, "q", kX, kY));
    FrameAfter(40);
    ASSERT_TRUE(m_pBox->GetPauseLink()->IsPaused()) << "fading in";
    Send(WM_LBUTTONUP);  // the click shows the box at once
    FrameAfter(1);
    FrameAfter(1);
    FrameAfter(1);
    EXPECT_EQ(CConfirmDialog::kShown, m_pBox->GetState());
    EXPECT_FALSE(m_pBox->GetPauseLink()->IsPaused());
    EXPECT_EQ(Rgb(confirm_test::kYes[0]), At(Centre(2)));

    Mouse(WM_MOUSEMOVE, Centre(2));
    Mouse(WM_LBUTTONUP, Centre(2));
    FrameAfter(40);
    ASSERT_TRUE(m_pBox->GetPauseLink()->IsPaused()) << "fading out";
    Send(WM_LBUTTONUP);
    Send(WM_KEYUP, VK_RETURN);
    // Only about 120 ms have passed since the release, so a box that is still listed shows that
    // neither the click nor Enter cut the fade short.
    FrameAfter(40);
    FrameAfter(40);
    EXPECT_TRUE(m_Tasks.Exists(m_pBox.get())) << "the fade back runs its 500 ms";
    ASSERT_TRUE(RunUntilClosed(20));
    EXPECT_EQ(2, m_pBox->GetAnswer());
    // SetUp filled the screen with blue 90, which is 0x5A.
    EXPECT_EQ(0x00005A, At(Centre(2))) << "the picture under the box is back";
}

TEST_F(ConfirmDialogTest, ItPausesTheBandBelowAndResumesItOnClosing) {
    ASSERT_EQ(1, OpenAndShow());
    EXPECT_EQ(1u, m_Below.m_bPaused);
    EXPECT_EQ(1u, m_BelowReceiver.m_bPaused);
    // The box is both a task and a receiver, and each base has its own m_bPaused, so the base must
    // be named. Neither may be paused, or the box would stop along with the band it pauses.
    EXPECT_EQ(0u, m_pBox->CTask::m_bPaused);
    EXPECT_EQ(0u, m_pBox->CMsgReceiver::m_bPaused);
    EXPECT_EQ(1, m_pBox->IsRunning());
    Mouse(WM_MOUSEMOVE, Centre(2));
    EXPECT_EQ(0, m_pBox->Open(m_pScreen.get(), 1, "second", 0, 0)) << "a second question is refused";
    EXPECT_EQ(2, m_pBox->GetAnswer()) << "and leaves the open one's answer";
    EXPECT_EQ(std::string("question"), m_pBox->GetText());
    Mouse(WM_LBUTTONUP, Centre(2));
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(0u, m_Below.m_bPaused);
    EXPECT_EQ(0u, m_BelowReceiver.m_bPaused);
    EXPECT_EQ(0, m_pBox->IsRunning());
}

TEST_F(ConfirmDialogTest, ARefusedQuestionIsAnsweredNoAndPausesNothing) {
    const struct {
        const char* why;
        int transition, missingRow;
        bool parts;
    } cases[] = {{"transition", 1, 0, true}, {"no picture", 0, 0, false}, {"no row", 0, 6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        FakeConfirmHost host(&m_Tasks, &m_Receivers, m_pScreen.get(), dir.Path(), c.parts);
        host.m_nTransition = c.transition;
        host.m_nMissingRow = c.missingRow;
        CConfirmDialog box(&host);
        // Starts from yes, so the no below can only come from the refused Open.
        box.SetAnswer(2);
        EXPECT_EQ(0, box.Open(m_pScreen.get(), 1, "q", kX, kY));
        EXPECT_EQ(1, box.GetAnswer());
        EXPECT_FALSE(m_Tasks.Exists(&box));
        EXPECT_EQ(0u, m_Below.m_bPaused);
        // A refusal during a transition logs nothing, while a missing picture or row leaves one
        // entry.
        EXPECT_EQ(c.transition ? 0u : 1u, host.m_vLog.size());
    }
}

TEST_F(ConfirmDialogTest, TheBoxOpensWhereAskedAndStaysWholeOnTheScreen) {
    // The box measures 120 by 80 on an 800 by 600 screen. A corner asked for at x = 750 is pulled
    // back to 680 and one at y = 590 to 520, while negative positions move to 0.
    const struct {
        int x, y;      // asked for; -1: centred
        int ox, oy;    // where its top-left corner lands
    } cases[] = {{-1, -1, CConfirmDialog::kCentreX, CConfirmDialog::kCentreY},
                 {0, 0, 0, 0},
                 {750, 100, 800 - 120, 100},
                 {100, 590, 100, 600 - 80},
                 {-30, -5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const int opened = c.x == -1 ? m_pBox->OpenCentered(m_pScreen.get(), 0, "q")
                                   : m_pBox->Open(m_pScreen.get(), 0, "q", c.x, c.y);
        ASSERT_EQ(1, opened);
        // The corner is read through the hit test: the first pixel inside yes and the last column
        // inside no must both lie where the expected origin puts them.
        EXPECT_EQ(2, m_pBox->HitTest(c.ox + EtcRow(2).x + 1, c.oy + EtcRow(2).y + 1));
        EXPECT_EQ(1, m_pBox->HitTest(c.ox + EtcRow(5).x + EtcRow(5).width - 1, c.oy + EtcRow(5).y + 1));
        // The box has to be gone before the next case, since an open one refuses another question.
        m_pBox->Close();
        Frame();
    }
    EXPECT_EQ(120, m_pBox->GetFrameWidth());
}

}  // namespace
