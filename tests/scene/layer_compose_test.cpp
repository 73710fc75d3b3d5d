// Composing the six scene layers: order by priority, what is left out, blit
// modes and rates, the negative, and layers without a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "graphics/direct_draw_manager.h"
#include "platform/ddraw_test.h"
#include "scene/game_main.h"
#include "scene/layer_order.h"
#include "scene_fixture.h"
#include "support/bmp_writer.h"
#include "support/temp_dir.h"

namespace {

struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};

class LayerCompose : public testing::Test {
protected:
    void SetUp() override {
        std::memset(&m_Table, 0, sizeof m_Table);
        for (LayerInfo& l : m_Table.layers) {
            l.slot = -1;
            l.priority = -1;
        }
        ASSERT_EQ(m_Dest.Create(40, 40, 2048), 0);
        // A white background, opaque.
        Colour(0, 40, 40, 255, 255, 255, 255, 100);
    }
    void TearDown() override { m_Scene.Images().Clear(); }

    LayerInfo& Colour(int layer, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int priority) {
        LayerInfo& l = m_Table.layers[layer];
        m_Scene.SetColorLayer(&l, w, h, r, g, b, a);
        l.priority = priority;
        return l;
    }
    Bgr At(int x, int y) {
        const uint8_t* p = m_Dest.Lock() + y * m_Dest.GetPitch() + x * 3;
        return Bgr{p[0], p[1], p[2]};
    }
    void Compose() {
        SortLayerOrder(&m_Table);
        m_Scene.ComposeLayers(&m_Dest, &m_Table);
    }

    SoftwareSurfaces m_Software;
    CGameMain m_Scene;
    SceneLayerTable m_Table;
    CDirectDrawSurface m_Dest;
};

const Bgr kWhite{255, 255, 255}, kRed{0, 0, 255}, kBlue{255, 0, 0}, kGreen{0, 255, 0};

TEST_F(LayerCompose, HigherPriorityLiesBeneathAndNotDrawnLayersAreLeftOut) {
    Colour(1, 10, 10, 255, 0, 0, 255, 1).x = 10;  // red, listed first: on top
    m_Table.layers[1].y = 10;
    LayerInfo& blue = Colour(2, 10, 10, 0, 0, 255, 255, 2);
    blue.x = blue.y = 15;
    LayerInfo& hidden = Colour(3, 10, 10, 0, 255, 0, 255, -1);
    hidden.x = hidden.y = 0;
    LayerInfo& invisible = Colour(4, 10, 10, 0, 255, 0, 255, 3);
    invisible.x = invisible.y = 30;
    invisible.visible = 0;
    Compose();
    EXPECT_EQ(At(17, 17), kRed) << "the overlap shows the layer of lower priority";
    EXPECT_EQ(At(22, 22), kBlue);
    EXPECT_EQ(At(2, 2), kWhite) << "priority -1 is not drawn";
    EXPECT_EQ(At(32, 32), kWhite) << "visible 0 is not drawn";
    EXPECT_EQ(m_Scene.m_nRecompose, 1);
}

TEST_F(LayerCompose, EqualPrioritiesDrawInAscendingLayerIndex) {
    Colour(1, 10, 10, 255, 0, 0, 255, 5);
    Colour(2, 10, 10, 0, 0, 255, 255, 5);
    Compose();
    EXPECT_EQ(At(5, 5), kBlue) << "layer 2 is drawn after layer 1";
}

TEST_F(LayerCompose, RatesPerBlitMode) {
    // Copy mode at 50 %: half size about the picture's bottom-right corner.
    LayerInfo& copy = Colour(1, 10, 10, 255, 0, 0, 255, 1);
    copy.blitMode = 0;
    copy.x = copy.y = 10;
    copy.rate = 50;
    // Alpha mode at 50 %: half size from the top-left corner.
    LayerInfo& blend = Colour(2, 10, 10, 0, 0, 255, 255, 2);
    blend.x = 25;
    blend.y = 10;
    blend.rate = 50;
    Compose();
    EXPECT_EQ(At(17, 17), kRed);
    EXPECT_EQ(At(12, 12), kWhite);
    EXPECT_EQ(At(26, 11), kBlue);
    EXPECT_EQ(At(32, 17), kWhite);
}

TEST_F(LayerCompose, ScrollMovesEveryLayer) {
    LayerInfo& red = Colour(1, 10, 10, 255, 0, 0, 255, 1);
    red.x = red.y = 20;
    m_Table.scrollX = 10;
    m_Table.scrollY = 5;
    Compose();
    EXPECT_EQ(At(12, 17), kRed);
    EXPECT_EQ(At(25, 25), kWhite);
}

TEST_F(LayerCompose, PlainColourBlendsThroughItsAlpha) {
    Colour(1, 10, 10, 0, 0, 0, 128, 1);
    Compose();
    const Bgr half = At(5, 5);
    EXPECT_NEAR(half.r, 127, 1);
    EXPECT_EQ(m_Table.layers[1].blitMode, 2);
}

TEST_F(LayerCompose, NegativeInvertsTheComposedPicture) {
    Colour(1, 10, 10, 255, 0, 0, 255, 1);
    m_Table.negativeOn = 1;
    Compose();
    EXPECT_EQ(At(5, 5), (Bgr{255, 255, 0}));
    EXPECT_EQ(At(20, 20), (Bgr{0, 0, 0}));
}

TEST_F(LayerCompose, LayersWithoutASlotAreSkipped) {
    for (int slot : {-1, 100, 5000}) {
        m_Table.layers[1].slot = slot;
        m_Table.layers[1].priority = 1;
        m_Table.layers[1].visible = 1;
        m_Table.layers[1].rate = 50;
        Compose();
        EXPECT_EQ(At(5, 5), kWhite) << slot;
        m_Scene.ComposeLayersMasked(&m_Dest, &m_Table);
        EXPECT_EQ(At(5, 5), kWhite) << slot;
    }
    // The order array of a loaded table may hold anything.
    for (int i = 0; i < kSceneLayerCount; ++i) m_Table.order[i] = 77;
    m_Scene.ComposeLayers(&m_Dest, &m_Table);
    EXPECT_EQ(At(5, 5), (Bgr{0, 0, 0}));
}

TEST_F(LayerCompose, FreeingALayerReleasesItsSlot) {
    LayerInfo& l = Colour(1, 10, 10, 255, 0, 0, 255, 1);
    const int slot = l.slot;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(m_Scene.FreeLayer(&l), 1);
    EXPECT_EQ(l.slot, -1);
    EXPECT_EQ(l.colourR, 255);
    EXPECT_EQ(m_Scene.Images().GetEntry(slot)->references, 0);
    EXPECT_EQ(m_Scene.FreeLayer(&l), 0) << "no slot: nothing to free";
}

// The scene filter is screened over the composition. Its picture is read once
// per change of name (or of archive), and every change is seen.
class PictureHost : public CSceneHost {
public:
    CArchive* PictureArchive() override { return archive; }
    CArchive* archive = nullptr;
};

TEST_F(LayerCompose, TheFilterFollowsEveryChangeOfItsName) {
    TempDir dir;
    // Screen blend of white-free greys over the white background stays white;
    // over a black layer it shows the filter's own colour.
    ASSERT_TRUE(exm::Write(dir / "data01.exm",
                           {{"f1.bmp", bmp::Make24(40, 40, bmp::Solid(0xFF402010))},
                            {"f2.bmp", bmp::Make24(40, 40, bmp::Solid(0xFF103050))}},
                           true));
    CArchive first, second;
    for (CArchive* a : {&first, &second}) {
        a->SetKey(kArchiveDirectoryKey);
        ASSERT_EQ(a->Open((dir / "data01.exm").c_str()), 1u);
    }
    PictureHost host;
    host.archive = &first;
    m_Scene.SetHost(&host);
    Colour(1, 40, 40, 0, 0, 0, 255, 1);  // black over the whole picture
    const struct {
        const char* name;
        Bgr want;
    } steps[] = {
        {"f1.bmp", Bgr{0x10, 0x20, 0x40}}, {"f1.bmp", Bgr{0x10, 0x20, 0x40}}, {"f2.bmp", Bgr{0x50, 0x30, 0x10}},
        {"none.bmp", Bgr{0, 0, 0}},        {"f1.bmp", Bgr{0x10, 0x20, 0x40}},
    };
    // The screen blend's tables may round a step down.
    auto near = [](Bgr a, Bgr b) { return std::abs(a.b - b.b) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.r - b.r) <= 1; };
    for (const auto& step : steps) {
        std::memset(m_Table.filterName, 0, sizeof m_Table.filterName);
        std::memcpy(m_Table.filterName, step.name, std::strlen(step.name));
        m_Table.filterOn = 1;
        Compose();
        EXPECT_TRUE(near(At(20, 20), step.want)) << step.name;
    }
    // Another archive with the same name is read again.
    host.archive = &second;
    Compose();
    EXPECT_TRUE(near(At(20, 20), Bgr{0x10, 0x20, 0x40}));
    m_Table.filterOn = 0;
    Compose();
    EXPECT_EQ(At(20, 20), (Bgr{0, 0, 0})) << "filter off";
    m_Scene.SetHost(nullptr);
}

// With surfaces in the screen's format, a first layer that covers the whole
// screen with an opaque copy at full size stands for the black fill under it;
// wherever it leaves a pixel uncovered, that pixel is black as before.
TEST(LayerComposeOnSurfaces, TheFillIsLeftOutOnlyUnderAWholeOpaqueFirstLayer) {
    DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
    g_DirectDrawManager.Init(nullptr, 0, 0);
    g_DirectDrawManager.SetFormatCode(8888);
    struct Case {
        const char* what;
        int w, h, x, y, rate, mode;
        bool whole;  // the layer's colour everywhere
    };
    const Case cases[] = {
        {"an exact fit", 40, 40, 0, 0, 100, 0, true},
        {"larger, moved up and left", 60, 50, -10, -5, 100, 0, true},
        {"one column short", 39, 40, 0, 0, 100, 0, false},
        {"moved one row down", 40, 40, 0, 1, 100, 0, false},
        {"moved one column right", 41, 40, 1, 0, 100, 0, false},
        {"at half size", 80, 80, 0, 0, 50, 0, false},
        {"blended", 40, 40, 0, 0, 100, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameMain scene;
        SceneLayerTable table;
        std::memset(&table, 0, sizeof table);
        for (LayerInfo& l : table.layers) {
            l.slot = -1;
            l.priority = -1;
        }
        CDirectDrawSurface dest;
        ASSERT_EQ(dest.Create(40, 40, 2048), 0);
        ASSERT_EQ(dest.GetPixelFormat(), 8888u);
        dest.FillRect(0, 0, 40, 40, 200, 0, 200);  // what the last frame left
        LayerInfo& bg = table.layers[0];
        scene.SetColorLayer(&bg, c.w, c.h, 30, 20, 10, 255);
        bg.priority = 100;
        bg.x = c.x;
        bg.y = c.y;
        bg.rate = c.rate;
        bg.blitMode = c.mode;
        SortLayerOrder(&table);
        scene.ComposeLayers(&dest, &table);
        int left = 0, black = 0, layer = 0;
        const uint8_t* bits = dest.Lock();
        ASSERT_NE(bits, nullptr);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint8_t* p = bits + y * dest.GetPitch() + x * 4;
                left += p[0] == 200 && p[1] == 0 && p[2] == 200;
                black += p[0] == 0 && p[1] == 0 && p[2] == 0;
                layer += p[0] == 10 && p[1] == 20 && p[2] == 30;
            }
        dest.Unlock();
        EXPECT_EQ(left, 0) << "the last frame shows through";
        if (c.whole) EXPECT_EQ(layer, 1600);
        if (c.rate == 100 && c.mode == 0 && !c.whole) EXPECT_GT(black, 0);
        scene.Images().Clear();
        dest.Free();
    }
    g_DirectDrawManager.Reset();
    DDTestReset();
}

}  // namespace
