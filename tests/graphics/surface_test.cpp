// Drawing surfaces: creation, loading, freeing, the dirty rectangle, and
// the device manager's registry, reloads and restores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "graphics/direct_draw_manager.h"
#include "engine/error_log.h"
#include "graphics_fixture.h"
#include "support/bmp_writer.h"
#include "support/display_globals.h"

namespace {

using gfx_test::Device;
using gfx_test::Raw;

// Demands exactly one entry, so a surface listed twice fails just as a missing one does.
bool Registered(CDirectDrawSurface* s) {
    const auto& r = CDirectDrawManager::GetSurfaces();
    return std::count(r.begin(), r.end(), s) == 1;
}

// Each test runs inside a fresh directory holding two small pictures, so the tests can load them
// by bare file name. The working directory belongs to the whole process, so it is saved first and
// put back afterwards.
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/qm_surface_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        m_dir = tmpl;
        ASSERT_NE(nullptr, getcwd(m_old, sizeof m_old));
        ASSERT_EQ(0, chdir(m_dir.c_str()));
        // A red picture with a left-to-right alpha ramp, and one without alpha.
        ASSERT_TRUE(bmp::WriteFile("chara.bmp", bmp::Make24(4, 3, [](int x, int) {
            // The alpha goes in the top byte: columns 0 to 3 get 0, 80, 160 and 240. The load test
            // looks for that 240 in the last column.
            return (static_cast<uint32_t>(x * 80) << 24) | 0xFF0000u;
        }, true)));
        ASSERT_TRUE(bmp::WriteFile("bg.bmp", bmp::Make24(5, 2, bmp::Solid(0x00336699))));
    }
    // Runs after the test's own surfaces have been destroyed. The process steps back to its old
    // directory before the temporary one is removed, and if that step fails the assertion returns
    // before the removal.
    void TearDown() override {
        ResetDisplayGlobals();
        ASSERT_EQ(0, chdir(m_old));
        ASSERT_EQ(0, std::system(("rm -rf '" + m_dir + "'").c_str()));
    }
    std::string m_dir;
    // getcwd returns null when the path does not fit here, which stops SetUp before it changes
    // directory.
    char m_old[4096];
};

TEST(Surface, SizeExcludesTheSpareRows) {
    Device dev(565);
    CDirectDrawSurface s;
    gfx_test::Make(s, dev, 565, 640, 480);
    EXPECT_EQ(640, s.GetWidth());
    EXPECT_EQ(480, s.GetHeight());
    // 640 pixels of two bytes need 1280 bytes; the driver may pad a row, so more is accepted.
    EXPECT_GE(s.GetPitch(), 1280);
    DDSURFACEDESC d{};
    // DirectDraw requires the caller to fill in the structure's size before asking for a
    // description.
    d.dwSize = sizeof d;
    s.GetDDSurface()->GetSurfaceDesc(&d);
    // The underlying surface has two rows more than the 480 that GetHeight reports.
    EXPECT_EQ(482u, d.dwHeight);
    EXPECT_EQ(640, s.GetAlphaMask()->GetWidth());
    // A surface that already exists refuses creation with 1 and keeps its size, which the next
    // line confirms.
    EXPECT_EQ(1, s.CreateEx(dev.Get(), 8, 8, DDSCAPS_SYSTEMMEMORY, 565)) << "a second create";
    EXPECT_EQ(640, s.GetWidth());
}

TEST(Surface, FreedSurfaceHandsOutNoPixels) {
    Device dev(8888);
    CDirectDrawSurface dst, src;
    gfx_test::Make(dst, dev, 8888, 8, 8);
    gfx_test::Make(src, dev, 8888, 8, 8);
    // Shows that the surface had pixels, so the null after Free comes from the freeing.
    ASSERT_NE(nullptr, src.Lock());
    src.Free();
    EXPECT_EQ(nullptr, src.Lock());
    EXPECT_EQ(nullptr, src.GetDDSurface());
    // The freed surface is tried as the source and then as the target; both give 3.
    EXPECT_EQ(3, dst.Blt(0, 0, 8, 8, &src, 0, 0, 0));
    EXPECT_EQ(3, src.Blt(0, 0, 8, 8, &dst, 0, 0, 0));
    EXPECT_EQ(3, src.FillRect(0, 0, 8, 8, 1, 2, 3));
    // Left unset on purpose for the check: the zero read below has to be written by BlendBlt.
    RECT out;
    dst.BlendBlt(&out, &dst, 0, 0, 8, 8, &src, 0, 0, 100);
    EXPECT_EQ(0, out.right);
    // The temporary mask holds one byte for each of the 8x8 pixels and lives until the call has
    // finished.
    EXPECT_EQ(1, dst.MaskBlend(&dst, &src, std::vector<uint8_t>(64).data()));
    EXPECT_EQ(1, src.FillAlpha(10, 0, 0, 0));
    EXPECT_EQ(8888u, src.GetPixelFormat()) << "the format stays";
}

TEST(Surface, FailedLockAtCreationLeavesNoPixels) {
    Device dev(8888);
    CDirectDrawSurface dst, src;
    gfx_test::Make(dst, dev, 8888, 8, 8);
    // Armed after dst is made and before src, so only the second surface meets the lock failure
    // during creation.
    DDTestFail(DDTestOp::Lock, DDERR_SURFACEBUSY);
    gfx_test::Make(src, dev, 8888, 8, 8);
    EXPECT_EQ(nullptr, src.Lock());
    // A surface that was created but has no pixels gives 1, whereas a freed one gives 3 in the
    // test above.
    EXPECT_EQ(1, dst.Blt(0, 0, 8, 8, &src, 0, 0, 0));
    EXPECT_EQ(1, src.FillRect(0, 0, 8, 8, 1, 2, 3));
    EXPECT_FALSE(dst.IsDirty());
}

TEST(Surface, DirtyRectangleUnionAndClean) {
    Device dev(8888);
    CDirectDrawSurface s;
    gfx_test::Make(s, dev, 8888, 100, 100);
    RECT r;
    struct Step {
        int32_t l, t, rr, b;
        RECT expect;
    };
    // The steps build on one another, with no clearing in between. The third joins (5, 15, 12, 40)
    // to (10, 10, 20, 20), taking the smaller left and top and the larger right and bottom. The
    // last is first cut to (0, 90, 10, 100) by the 100x100 picture, then joined, so its right edge
    // stays 20 and its bottom becomes 100.
    const Step steps[] = {
        {0, 0, 0, 0, {0, 0, 0, 0}},          // adding nothing keeps it clean
        {10, 10, 20, 20, {10, 10, 20, 20}},
        {5, 15, 12, 40, {5, 10, 20, 40}},
        {30, 30, 30, 35, {5, 10, 20, 40}},   // empty: nothing drawn
        {-50, 90, 10, 300, {0, 10, 20, 100}}, // only the picture can change
    };
    for (const Step& st : steps) {
        s.AddDirtyRect(st.l, st.t, st.rr, st.b);
        s.GetDirtyRect(&r);
        EXPECT_EQ(st.expect.left, r.left);
        EXPECT_EQ(st.expect.top, r.top);
        EXPECT_EQ(st.expect.right, r.right);
        EXPECT_EQ(st.expect.bottom, r.bottom);
    }
    s.ClearDirtyRect();
    EXPECT_FALSE(s.IsDirty());
}

TEST(Surface, PaintMakesOnlyTheScreenSurfaceDirty) {
    Device dev(8888);
    CDirectDrawSurface screen, other;
    gfx_test::Make(screen, dev, 8888, 30, 20);
    gfx_test::Make(other, dev, 8888, 30, 20);
    screen.SetScreenSurface(1);
    // 0x000F is the Windows paint message. Both surfaces receive it, but only the one flagged as
    // the screen marks its full 30x20 area.
    screen.WndProc(nullptr, 0x000F, 0, 0);
    other.WndProc(nullptr, 0x000F, 0, 0);
    RECT r;
    screen.GetDirtyRect(&r);
    EXPECT_EQ(30, r.right);
    EXPECT_EQ(20, r.bottom);
    EXPECT_FALSE(other.IsDirty());
}

TEST_F(InTempDir, LoadBringsPixelsAndAlphaIntoEachFormat) {
    for (uint32_t code : {555u, 565u, 888u, 8888u}) {
        Device dev(code);
        CDirectDrawSurface s, plain;
        ASSERT_EQ(0, s.LoadEx(dev.Get(), "chara.bmp", DDSCAPS_SYSTEMMEMORY, code, nullptr)) << code;
        EXPECT_EQ(4, s.GetWidth());
        EXPECT_EQ(3, s.GetHeight());
        EXPECT_EQ(1, s.HasAlpha());
        EXPECT_EQ(240, s.GetAlphaMask()->GetLine(2)[3]);
        // Full red fills the top five colour bits in either 16-bit layout, and those sit one bit
        // lower in 555 than in 565.
        uint32_t red = code == 565 ? 0xF800 : code == 555 ? 0x7C00 : 0xFF0000;
        EXPECT_EQ(red, Raw(s, 3, 2) & 0xFFFFFF) << code;
        EXPECT_EQ("chara.bmp", s.GetFileName());
        // A loaded surface refuses another file with 1. The width still being 4, not the 5 of
        // bg.bmp, shows that the first picture was kept.
        EXPECT_EQ(1, s.LoadEx(dev.Get(), "bg.bmp", DDSCAPS_SYSTEMMEMORY, code, nullptr)) << "already loaded";
        EXPECT_EQ(4, s.GetWidth());
        ASSERT_EQ(0, plain.LoadEx(dev.Get(), "bg.bmp", DDSCAPS_SYSTEMMEMORY, code, nullptr));
        EXPECT_EQ(0, plain.HasAlpha());
        // A picture without alpha still has an alpha plane to read, filled with 0 at this pixel.
        EXPECT_EQ(0, plain.GetAlphaMask()->GetLine(1)[4]);
    }
}

TEST_F(InTempDir, ManagerRegistersOnlyWhatLoaded) {
    ASSERT_EQ(0, g_DirectDrawManager.Init(nullptr, 0, 0));
    CDirectDrawSurface primary, missing, loaded;
    ASSERT_EQ(0, g_DirectDrawManager.CreatePrimarySurface(&primary));
    EXPECT_EQ(8888u, g_DirectDrawManager.GetFormatCode());
    // Both ways of loading a missing file, through the manager and on the surface itself, must
    // fail without leaving an entry in the registry.
    EXPECT_NE(0, g_DirectDrawManager.LoadSurface(&missing, "nothing.bmp", DDSCAPS_SYSTEMMEMORY, nullptr));
    EXPECT_FALSE(Registered(&missing));
    EXPECT_FALSE(missing.HasPicture());
    EXPECT_NE(0, missing.Load("nothing.bmp", nullptr));
    EXPECT_FALSE(Registered(&missing));
    ASSERT_EQ(0, g_DirectDrawManager.LoadSurface(&loaded, "bg.bmp", DDSCAPS_SYSTEMMEMORY, nullptr));
    EXPECT_TRUE(Registered(&loaded));
    // Loading has already registered the surface, so this second registration must add nothing.
    CDirectDrawManager::RegisterSurface(&loaded);
    EXPECT_TRUE(Registered(&loaded)) << "listed once";
    loaded.Free();
    EXPECT_FALSE(Registered(&loaded));
    EXPECT_EQ(1, g_DirectDrawManager.CreatePrimarySurface(&primary)) << "already made";
}

// The device manager is the program's one: each test leaves it as it was
// before any Init, whatever the test left in it.
class Manager : public ::testing::Test {
protected:
    void TearDown() override {
        ResetDisplayGlobals();
    }
};

TEST_F(Manager, DesktopFormatsGiveTheirCodes) {
    struct Case {
        DWORD bits, r, g, b;
        uint32_t code;
    };
    // The two 16-bit rows differ only in their masks, so depth alone cannot decide the code. The
    // fifth row swaps red and blue at 32 bits and so gets 0, as does the 8-bit row without masks.
    const Case cases[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 8888}, {24, 0xFF0000, 0xFF00, 0xFF, 888},
        {16, 0xF800, 0x07E0, 0x1F, 565},    {16, 0x7C00, 0x03E0, 0x1F, 555},
        {32, 0xFF, 0xFF00, 0xFF0000, 0},    {8, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Set before Init and the primary surface, since the code is expected to follow the
        // desktop format of this round.
        DDTestSetDesktopFormat(c.bits, c.r, c.g, c.b);
        ASSERT_EQ(0, g_DirectDrawManager.Init(nullptr, 0, 0));
        CDirectDrawSurface primary, work;
        ASSERT_EQ(0, g_DirectDrawManager.CreatePrimarySurface(&primary));
        EXPECT_EQ(c.code, g_DirectDrawManager.GetFormatCode()) << c.bits << " " << c.r;
        EXPECT_EQ(c.code, primary.GetPixelFormat());
        // No format is passed here, so the new surface has to take the manager's.
        ASSERT_EQ(0, work.Create(16, 8, DDSCAPS_SYSTEMMEMORY));
        EXPECT_EQ(c.code, work.GetPixelFormat());
        EXPECT_EQ(16, work.GetWidth());
        primary.Free();
        work.Free();
    }
}

TEST_F(Manager, GdiOnlyAndFailedDevice) {
    // The last argument selects GDI-only mode: Init answers 1 and no DirectDraw object exists, yet
    // ordinary surfaces can still be created, with format 0 and readable bits.
    EXPECT_EQ(1, g_DirectDrawManager.Init(nullptr, 0, 1));
    EXPECT_EQ(nullptr, g_DirectDrawManager.GetDirectDraw());
    CDirectDrawSurface s, primary;
    EXPECT_EQ(1, g_DirectDrawManager.CreatePrimarySurface(&primary));
    ASSERT_EQ(0, s.Create(10, 10, DDSCAPS_SYSTEMMEMORY));
    EXPECT_EQ(0u, s.GetPixelFormat());
    EXPECT_NE(nullptr, s.GetBits());
    // The same 32-bit masks give 8888 in the table test above, so the 0 here comes from the mode
    // and not from the layout.
    DDPIXELFORMAT f{};
    f.dwRGBBitCount = 32;
    f.dwRBitMask = 0xFF0000;
    f.dwGBitMask = 0xFF00;
    f.dwBBitMask = 0xFF;
    EXPECT_EQ(0u, g_DirectDrawManager.PixelFormatToCode(&f)) << "always 0 in GDI-only mode";
    s.Free();

    DDTestFail(DDTestOp::Create, DDERR_NODIRECTDRAWHW);
    // The driver's error is returned unchanged, logged by name, and leaves no DirectDraw object
    // behind.
    EXPECT_EQ(DDERR_NODIRECTDRAWHW, g_DirectDrawManager.Init(nullptr, 0, 0));
    EXPECT_EQ("DDERR_NODIRECTDRAWHW", g_ErrorLog.GetLastMessage());
    EXPECT_EQ(nullptr, g_DirectDrawManager.GetDirectDraw());
}

TEST_F(InTempDir, ReloadRefillsEverySurfaceInPlace) {
    ASSERT_EQ(0, g_DirectDrawManager.Init(nullptr, 0, 0));
    CDirectDrawSurface primary, picture, work;
    ASSERT_EQ(0, g_DirectDrawManager.CreatePrimarySurface(&primary));
    ASSERT_EQ(0, picture.Load("bg.bmp", nullptr));
    ASSERT_EQ(0, work.Create(7, 3, DDSCAPS_SYSTEMMEMORY));
    // Painting the work surface white and the loaded picture black makes the reload visible: one
    // must come back blank, the other with its file's colour.
    work.FillRect(0, 0, 7, 3, 255, 255, 255);
    picture.FillRect(0, 0, 5, 2, 0, 0, 0);
    g_DirectDrawManager.Reload();
    EXPECT_TRUE(Registered(&primary));
    EXPECT_TRUE(Registered(&picture));
    EXPECT_TRUE(Registered(&work));
    EXPECT_NE(nullptr, primary.GetDDSurface());
    EXPECT_EQ(0x336699u, Raw(picture, 4, 1) & 0xFFFFFF) << "read again from its file";
    EXPECT_EQ(7, work.GetWidth());
    EXPECT_EQ(3, work.GetHeight());
    EXPECT_EQ(DDSCAPS_SYSTEMMEMORY, work.GetMemoryCaps());
    EXPECT_EQ(0u, Raw(work, 6, 2)) << "blank at its old size";
    EXPECT_TRUE(work.IsDirty()) << "its owner must redraw it";
    primary.Free();
    picture.Free();
    work.Free();
}

TEST_F(InTempDir, RestoreLostRecreatesOnlyWhatCannotBeRestored) {
    ASSERT_EQ(0, g_DirectDrawManager.Init(nullptr, 0, 0));
    CDirectDrawSurface primary, picture, work;
    ASSERT_EQ(0, g_DirectDrawManager.CreatePrimarySurface(&primary));
    ASSERT_EQ(0, picture.Load("bg.bmp", nullptr));
    ASSERT_EQ(0, work.Create(7, 3, DDSCAPS_SYSTEMMEMORY));
    work.FillRect(0, 0, 7, 3, 255, 255, 255);
    // Kept so that the address after the restore can be compared with the one from before the
    // loss.
    uint8_t* pixels = work.Lock();
    DDTestLoseAllSurfaces();
    g_DirectDrawManager.RestoreLost();
    EXPECT_EQ(pixels, work.Lock()) << "a restored surface keeps its memory";
    EXPECT_EQ(0xFFFFFFu, Raw(work, 0, 0) & 0xFFFFFF);
    EXPECT_EQ("check surface lost", g_ErrorLog.GetLastMessage());
    // With the primary moved to the end, the picture is restored first; its
    // restore fails, so it is read again from its file.
    picture.FillRect(0, 0, 5, 2, 0, 0, 0);
    CDirectDrawManager::UnregisterSurface(&primary);
    // Registering again appends the primary, which moves it behind the other surfaces in the
    // restore order.
    CDirectDrawManager::RegisterSurface(&primary);
    DDTestFail(DDTestOp::Restore, DDERR_GENERIC, 1);
    // The surfaces are not lost again before this call, so it is the failing restore that sends
    // the picture back to its file.
    g_DirectDrawManager.RestoreLost();
    EXPECT_TRUE(Registered(&picture));
    EXPECT_EQ(0x336699u, Raw(picture, 4, 1) & 0xFFFFFF);
    EXPECT_TRUE(Registered(&work));
    EXPECT_TRUE(Registered(&primary));
    primary.Free();
    picture.Free();
    work.Free();
}

TEST_F(Manager, NothingToReloadWithoutAFormat) {
    EXPECT_EQ(1, g_DirectDrawManager.Init(nullptr, 0, 1));
    // RestoreLost logs a message when it has work, as the test above shows. The marker still being
    // last proves that neither call logged anything.
    g_ErrorLog.Printf("marker");
    g_DirectDrawManager.Reload();
    g_DirectDrawManager.RestoreLost();
    EXPECT_EQ("marker", g_ErrorLog.GetLastMessage());
}

}  // namespace
