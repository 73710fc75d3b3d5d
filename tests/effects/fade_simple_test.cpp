/*
 * Runs the simple fade in virtual time over a flat picture and reads pixels back to check its
 * course to white. StartFade starts the fade and then pauses the waiter, whose resume flag tells
 * the tests that the fade has ended. The clock is stepped by hand because levels are checked to
 * the millisecond.
 */
#include "effects/fade_simple.h"

#include "effect_fixture.h"

namespace {

class FadeSimpleTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        m_pDest = Flat(0, 0, 0);
        m_pPicture = Flat(100, 150, 200);
    }
    void StartFade(DWORD dwDuration) {
        m_Fade.Start(dwDuration, m_pDest.get(), m_pPicture.get(), 1);
        m_Fade.GetPauseLink()->SetWaiter(&m_Waiter);
        m_Waiter.SetPause(1);
    }
    bool Running() { return m_Tasks.Exists(&m_Fade); }

    CFadeSimple m_Fade;
    PauseLink m_Waiter;
    std::unique_ptr<CDirectDrawSurface> m_pDest, m_pPicture;
};

TEST_F(FadeSimpleTest, BrightensThePictureToWhiteAndEnds) {
    // At this duration a level lasts 1 ms, so level 255 falls at 100 + 154 + 1 = 255 ms.
    StartFade(500);
    Frame();
    EXPECT_EQ(100, Red(m_pDest.get(), 10, 10));
    m_pDest->ClearDirtyRect();
    FrameAfter(100);  // level 100, each channel saturating
    BYTE rgb[3];
    Pixel(m_pDest.get(), 10, 10, rgb);
    EXPECT_EQ(200, rgb[0]);
    EXPECT_EQ(250, rgb[1]);
    EXPECT_EQ(255, rgb[2]);
    EXPECT_TRUE(m_pDest->IsDirty());  // the brightness blitter marks nothing itself
    FrameAfter(154);
    EXPECT_TRUE(Running());
    FrameAfter(1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(1, m_Waiter.IsResume());
    EXPECT_EQ(255, Red(m_pDest.get(), 10, 10));
    EXPECT_EQ(0, TransitionFlag());
}

TEST_F(FadeSimpleTest, ASkipShowsFullBrightnessAndEndsOnTheNextUpdate) {
    const UINT kSkips[] = {WM_KEYUP, WM_LBUTTONUP, WM_RBUTTONUP};
    for (UINT uMsg : kSkips) {
        SCOPED_TRACE(uMsg);
        m_pDest->FillRect(0, 0, 800, 600, 0, 0, 0);
        StartFade(1000);
        Frame();
        FrameAfter(30);
        // 13 is Enter, which matters for the key release; the button messages simply carry it
        // along.
        Send(uMsg, 13);
        EXPECT_EQ(255, Red(m_pDest.get(), 10, 10));  // drawn at once
        FrameAfter(1);
        EXPECT_FALSE(Running());
        EXPECT_EQ(1, m_Waiter.IsResume());
        m_Waiter.SetResume(0);
        Send(WM_NULL);
    }
}

}  // namespace
