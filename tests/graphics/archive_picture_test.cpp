// Pictures read from a resource archive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/archive.h"
#include "engine/error_log.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "graphics_fixture.h"
#include "platform/codepage.h"
#include "support/bmp_writer.h"

namespace {

// Each test gets its own archive: SetUp writes three small pictures of 24, 32 and 8 bits into a
// fresh temporary directory and opens the file, and TearDown deletes the directory.
class PictureArchive : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qm_exm_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        m_dir = tmpl;
        m_path = m_dir + "/data01.exm";
        // BG01 holds x * 40 in red and y in blue, so a byte read back tells its column or row. The
        // top byte of the 32-bit colour, 0x80, becomes the alpha checked below.
        std::vector<exm::File> files = {
            {"BG01.bmp", bmp::Make24(6, 4, [](int x, int y) { return static_cast<uint32_t>(x * 40) << 16 | y; })},
            {"chara.bmp", bmp::Make32(3, 3, bmp::Solid(0x80102030))},
            {"mono.bmp", bmp::Make8(4, 4)},
        };
        ASSERT_TRUE(exm::Write(m_path, files, true));
        m_archive.SetKey(kArchiveDirectoryKey);
        ASSERT_EQ(1u, m_archive.Open(m_path.c_str()));
    }
    void TearDown() override { ASSERT_EQ(0, std::system(("rm -rf '" + m_dir + "'").c_str())); }
    std::string m_dir, m_path;
    CArchive m_archive;
};

TEST_F(PictureArchive, ReadsNamesCaseInsensitively) {
    CDIB d;
    ASSERT_EQ(0, d.Read("bg01.BMP", &m_archive));
    EXPECT_EQ(6, d.m_nWidth);
    // Row 2, pixel 5, third byte: the order is blue, green, red, so this is red, 5 * 40 = 200.
    EXPECT_EQ(200, d.m_pBits[2 * d.m_nPitch + 5 * 3 + 2]);
    EXPECT_STREQ("bg01.BMP", d.GetName());
    CDIB c;
    ASSERT_EQ(0, c.Read("chara.bmp", &m_archive));
    EXPECT_EQ(1, c.HasAlpha());
    EXPECT_EQ(0x80, c.GetAlphaMask()->GetLine(2)[2]);
}

TEST_F(PictureArchive, MissingAndRefusedPictures) {
    CDIB d;
    EXPECT_EQ(1, d.Read("none.bmp", &m_archive));
    // A file that is not found still sets the name, without its extension, while the refused 8-bit
    // picture below leaves that name as it was.
    EXPECT_STREQ("none", d.GetName());
    EXPECT_EQ(3, d.Read("mono.bmp", &m_archive));
    EXPECT_EQ(std::string(SJ("CDIB::Readで無効なフォーマットのファイル ")) + "mono.bmp", g_ErrorLog.GetLastMessage());
    EXPECT_EQ(nullptr, d.m_pBits);
    EXPECT_STREQ("none", d.GetName());
    CAlphaMask m;
    EXPECT_EQ(1, m.Read("none.bmp", &m_archive));
    ASSERT_EQ(0, m.Read("BG01.bmp", &m_archive));
    EXPECT_EQ(3, m.GetLine(3)[0]) << "the blue channel";
    EXPECT_EQ(1, m.Read("BG01.bmp", &m_archive)) << "a plane that holds data is kept";
}

TEST_F(PictureArchive, SurfaceLoadsFromTheArchiveInEachFormat) {
    for (uint32_t code : {0u, 565u, 8888u}) {
        gfx_test::Device dev(code);
        CDirectDrawSurface s;
        ASSERT_EQ(0, s.LoadEx(dev.Get(), "BG01.bmp", DDSCAPS_SYSTEMMEMORY, code, &m_archive)) << code;
        EXPECT_EQ(6, s.GetWidth());
        EXPECT_EQ(4, s.GetHeight());
        EXPECT_EQ("BG01.bmp", s.GetFileName());
        CDirectDrawSurface bad;
        // The 8-bit picture is turned down in each format, and the surface must stay without a
        // picture.
        EXPECT_NE(0, bad.LoadEx(dev.Get(), "mono.bmp", DDSCAPS_SYSTEMMEMORY, code, &m_archive));
        EXPECT_FALSE(bad.HasPicture());
    }
}

}  // namespace
