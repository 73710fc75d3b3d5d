// When only the system buttons' look changes, the scene redraws only their
// part of the game screen: the frame it makes so is the frame a whole
// recomposition makes, pixel for pixel, with the click-wait mark blinking.
#include <cstring>
#include <vector>

#include "effects/screen_format.h"
#include "scene/layer_order.h"
#include "scene_fixture.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr RECT kMark{700, 560, 724, 576};  // help rows 1-3 below

class SceneRecompose : public SceneFixture {
public:
    // The table of cases below acts through these.
    using SceneFixture::Frame;
    using SceneFixture::Frames;
    using SceneFixture::Send;
    void Move(int x, int y) { Send(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))); }

protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Nine buttons, 24 × 16, over the window; rows of one button share its
        // place. Row r of the sheet is coloured (r * 5, 255 - r * 5, 90) and
        // half transparent, so a button blends over what lies below it.
        for (int r = 4; r <= 48; ++r) m_Host.rows[r] = LayoutRect{40 + ((r - 4) / 5) * 50, 450, r * 24, 0, 24, 16};
        for (int r = 1; r <= 3; ++r) m_Host.rows[r] = LayoutRect{700, 560, r * 24, 0, 24, 16};
        m_Host.rows[49] = LayoutRect{490, 450, 49 * 24, 0, 24, 16};
        m_Host.rows[50] = LayoutRect{490, 450, 50 * 24, 0, 24, 16};
        m_Drawer.SetScene(&m_Scene);  // the drawer draws the mark every frame
        StartText("p\r\n<WAIT-KEY>\r\n#\r\n");
        CDirectDrawSurface* sheet = m_Scene.GetButtonSurface(0);
        sheet->Free();
        ASSERT_EQ(sheet->Create(52 * 24, 16, 2048), 0);
        for (int r = 0; r < 52; ++r)
            sheet->FillRect(r * 24, 0, 24, 16, static_cast<BYTE>(r * 5), static_cast<BYTE>(255 - r * 5), 90);
        sheet->GetAlphaMask()->Fill(128);
        Settings().buttonsShown = 1;
        State()->windowFrameSwitch = 1;
        State()->waitIcon = 1;
        // A half-transparent window frame over a scene of stripes.
        LayerInfo& frame = State()->windowLayers[kWindowLayerFrame];
        m_Scene.SetColorLayer(&frame, 800, 170, 20, 40, 120, 160);
        frame.x = 0;
        frame.y = 430;
        frame.shown = frame.visible = 1;
        SortLayerOrderOf(State()->windowLayers, State()->windowOrder, kWindowLayerCount);
        CDirectDrawSurface& scene = m_Scene.ComposedScene();
        for (int y = 0; y < kH; y += 10)
            scene.FillRect(0, y, kW, 10, static_cast<BYTE>(y / 3), static_cast<BYTE>(200 - y / 4), 60);
        // Read to the page's click-wait and show it whole.
        Frames(10);
        ASSERT_EQ(m_Scene.m_nClickWait, 1);
        ASSERT_EQ(m_Scene.m_nRevealState, -1);
        Move(400, 100);
        m_Scene.m_nRecompose = 1;
        Frames(2);
    }
    static std::vector<uint8_t> Pixels(CDirectDrawSurface& s) {
        std::vector<uint8_t> out;
        const uint8_t* p = s.Lock();
        const size_t row = static_cast<size_t>(s.GetWidth()) * SurfaceBytesPerPixel(s.GetPixelFormat());
        for (int y = 0; y < s.GetHeight(); ++y) out.insert(out.end(), p + y * s.GetPitch(), p + y * s.GetPitch() + row);
        s.Unlock();
        return out;
    }
    // Bytes that differ between two pictures.
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
};

TEST_F(SceneRecompose, AButtonsOnlyChangeDrawsItsPartAndMatchesAWholeRecomposition) {
    struct Case {
        const char* what;
        void (*before)(SceneRecompose*);  // drawn whole first
        void (*change)(SceneRecompose*);
        int frames;  // until the frame that draws the change
    } cases[] = {
        {"hover onto save", [](SceneRecompose*) {}, [](SceneRecompose* t) { t->Move(50, 455); }, 1},
        {"hover from save to load", [](SceneRecompose* t) { t->Move(50, 455); },
         [](SceneRecompose* t) { t->Move(100, 455); }, 1},
        {"hover off a button", [](SceneRecompose* t) { t->Move(50, 455); },
         [](SceneRecompose* t) { t->Move(400, 100); }, 1},
        {"hover onto the knob", [](SceneRecompose*) {}, [](SceneRecompose* t) { t->Move(445, 455); }, 1},
        // The press is seen by the update, after the frame's drawing.
        {"a button pressed", [](SceneRecompose* t) { t->Move(50, 455); },
         [](SceneRecompose* t) { t->Send(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 455)); }, 2},
        {"from a resting button onto auto, which hides the mark",
         [](SceneRecompose* t) {
             t->Move(50, 455);
             t->Frames(10, 60);
         },
         [](SceneRecompose* t) { t->Move(250, 455); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Move(400, 100);
        m_Scene.m_nButtonPressed = 0;
        m_Scene.m_nMouseStill = 0;
        c.before(this);
        m_Scene.m_nRecompose = 1;
        Frames(2);
        const std::vector<uint8_t> old = Pixels(m_Host.secondary);
        // A pixel far from the buttons that only a whole recomposition would
        // paint over, on the screen and in the game screen.
        m_Host.secondary.FillRect(10, 10, 1, 1, 1, 2, 3);
        m_Scene.GameScreen().FillRect(10, 10, 1, 1, 1, 2, 3);
        c.change(this);
        Frames(c.frames);
        EXPECT_GT(Differing(Pixels(m_Host.secondary), old), 3) << "the change did not show";
        for (CDirectDrawSurface* s : {&m_Host.secondary, &m_Scene.GameScreen()}) {
            const uint8_t* p = s->Lock() + 10 * s->GetPitch() + 10 * 3;
            EXPECT_TRUE(p[0] == 3 && p[1] == 2 && p[2] == 1) << "a whole recomposition";
            s->Unlock();
        }
        const uint8_t* was = &old[(10 * kW + 10) * 3];
        m_Host.secondary.FillRect(10, 10, 1, 1, was[2], was[1], was[0]);
        m_Scene.GameScreen().FillRect(10, 10, 1, 1, was[2], was[1], was[0]);
        const std::vector<uint8_t> part = Pixels(m_Host.secondary), partScene = Pixels(m_Scene.GameScreen());
        // The whole recomposition a blink later (36 frames, the clock
        // standing): the mark is drawn once over a fresh game screen at the
        // same step of its blink.
        Frames(35, 0);
        m_Scene.m_nRecompose = 1;
        Frame(0);
        EXPECT_EQ(Differing(Pixels(m_Scene.GameScreen()), partScene), 0);
        EXPECT_EQ(Differing(Pixels(m_Host.secondary), part), 0);
        m_Host.now += 1000;  // the next case's moves are not the resting mouse's
    }
}

TEST_F(SceneRecompose, AnIdleClickWaitRedrawsNothingButTheBlinkingMark) {
    // The mouse rests and a button held down stays held: frame after frame
    // only the mark is drawn. Pixels painted on a button and far from it stay.
    m_Scene.m_nButtonPressed = 1;
    Frames(3, 300);
    const std::vector<uint8_t> start = Pixels(m_Host.secondary);
    const POINT marks[] = {{10, 10}, {50, 455}, {400, 500}};
    for (const POINT& m : marks) m_Host.secondary.FillRect(m.x, m.y, 1, 1, 1, 2, 3);
    int changes = 0;
    std::vector<uint8_t> last = Pixels(m_Host.secondary);
    for (int i = 0; i < 40; ++i) {
        Frame();
        const std::vector<uint8_t> now = Pixels(m_Host.secondary);
        changes += Differing(now, last) > 0;
        last = now;
        for (const POINT& m : marks) {
            const uint8_t* p = &now[(m.y * kW + m.x) * 3];
            EXPECT_TRUE(p[0] == 3 && p[1] == 2 && p[2] == 1) << "redrawn at frame " << i << " near " << m.x;
        }
    }
    EXPECT_GT(changes, 2) << "the mark does not blink";
    // Everything but the painted pixels and the mark is as it was.
    std::vector<uint8_t> outside = last;
    for (int y = kMark.top; y < kMark.bottom; ++y)
        for (int x = kMark.left; x < kMark.right; ++x)
            for (int b = 0; b < 3; ++b) outside[(y * kW + x) * 3 + b] = start[(y * kW + x) * 3 + b];
    EXPECT_EQ(Differing(outside, start), 9);
}

// A whole recomposition copies only the windows' rows before it draws them
// and takes the others on the way to the screen: the game screen and the
// screen end as a fresh copy of the scene with the windows drawn over it,
// whatever both held before, and only the rows that changed are marked.
// The scene in a display format (0: software pictures, which go the whole way).
class SceneRecomposeIn : public SceneRecompose, public testing::WithParamInterface<uint32_t> {
    ScreenFormat m_Format{GetParam()};
};

TEST_P(SceneRecomposeIn, AWholeRecompositionIsTheSceneWithTheWindowsOverIt) {
    struct Case {
        const char* what;
        int frameY;        // where the window frame lies
        bool buttons;      // the system buttons shown
        RECT staleScreen;  // painted on the screen before; empty: nothing
    } cases[] = {
        {"the window at the bottom, buttons over it", 430, true, {0, 100, 800, 101}},
        {"no buttons, the screen stale at the top", 430, false, {0, 0, 5, 3}},
        {"the window running past the bottom", 520, true, {790, 599, 800, 600}},
        {"the window at the top, the screen as it was", 0, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().buttonsShown = c.buttons ? 1 : 0;
        State()->windowLayers[kWindowLayerFrame].y = c.frameY;
        m_Scene.m_nRecompose = 1;
        m_Scene.Draw();
        CDirectDrawSurface want;
        ASSERT_EQ(want.Create(kW, kH, 2048), 0);
        want.Blt(0, 0, kW, kH, &m_Scene.ComposedScene(), 0, 0, 0);
        m_Scene.DrawWindows(&want, State());
        const std::vector<uint8_t> wanted = Pixels(want);
        ASSERT_EQ(Differing(Pixels(m_Host.secondary), wanted), 0) << "drawn as a whole first";
        // Stale rows everywhere in the game screen, a few on the screen.
        for (int y = 0; y < kH; y += 7) m_Scene.GameScreen().FillRect(0, y, kW, 2, 255, 0, 255);
        if (c.staleScreen.right > c.staleScreen.left)
            m_Host.secondary.FillRect(c.staleScreen.left, c.staleScreen.top, c.staleScreen.right - c.staleScreen.left,
                                      c.staleScreen.bottom - c.staleScreen.top, 1, 2, 3);
        m_Host.secondary.ClearDirtyRect();
        m_Scene.m_nRecompose = 1;
        m_Scene.Draw();
        RECT dirty{};
        m_Host.secondary.GetDirtyRect(&dirty);
        EXPECT_EQ(Differing(Pixels(m_Scene.GameScreen()), wanted), 0);
        EXPECT_EQ(Differing(Pixels(m_Host.secondary), wanted), 0);
        if (GetParam() != 0) {  // software pictures keep no dirty rectangle
            EXPECT_EQ(dirty.top, c.staleScreen.top);
            EXPECT_EQ(dirty.bottom, c.staleScreen.bottom);
        }
        want.Free();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SceneRecomposeIn, testing::Values(0u, 8888u, 888u, 565u));

}  // namespace
