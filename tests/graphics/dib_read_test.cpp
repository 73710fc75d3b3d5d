/*
 * Makes small bitmaps whose channels are formulas of x and y, reads them with CDIB and works out
 * the same values again to check pixels, alpha plane, pitch and spare rows. Pictures in memory go
 * into CreateFromBmp; the fixture tests write files into a temporary working directory and call
 * Read with their bare names. Damaged input has to be refused with the CDIB still empty, and a
 * CDIB that holds a picture refuses to read another until Release.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "support/bmp_writer.h"

namespace {

// Red follows x, green y and blue their sum: pixel (1, 2) gives 41, 62 and 6. Channels spill into
// their neighbours from x = 7 or y = 9 on, so pictures checked with this must stay smaller. The
// top byte would show up as alpha 128 if a plain picture wrongly picked it up.
uint32_t Colour(int x, int y) { return 0x80000000u | (static_cast<uint32_t>(x * 40 + 1) << 16) | ((y * 30 + 2) << 8) | (x + y + 3); }
uint32_t WithAlpha(int x, int y) { return (Colour(x, y) & 0xFFFFFF) | (static_cast<uint32_t>(x * 16 + y) << 24); }

void ExpectPicture(const CDIB& d, int w, int h, bool alpha, const char* what) {
    ASSERT_EQ(w, d.m_nWidth) << what;
    ASSERT_EQ(h, d.m_nHeight) << what;
    // Rows are rounded up to 4 bytes: widths 1 to 4 give 4, 8, 12 and 12.
    EXPECT_EQ((3 * w + 3) / 4 * 4, d.m_nPitch) << what;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 lies at the start of m_pBits, and a pixel is stored blue, green, red.
            const uint8_t* p = d.m_pBits + y * d.m_nPitch + x * 3;
            uint32_t c = Colour(x, y);
            EXPECT_EQ(c & 0xFF, p[0]) << what << " " << x << "," << y;
            EXPECT_EQ((c >> 8) & 0xFF, p[1]) << what;
            EXPECT_EQ((c >> 16) & 0xFF, p[2]) << what;
            uint8_t a = const_cast<CDIB&>(d).GetAlphaMask()->GetLine(y)[x];
            EXPECT_EQ(alpha ? (WithAlpha(x, y) >> 24) : 0u, a) << what;
        }
    // The spare rows below the picture are zero.
    for (int i = 0; i < 2 * d.m_nPitch; ++i) ASSERT_EQ(0, d.m_pBits[h * d.m_nPitch + i]) << what;
}

TEST(ImageReader, TwentyFourBitWidthsOneToFour) {
    for (int w = 1; w <= 4; ++w) {
        for (bool alpha : {false, true}) {
            std::vector<uint8_t> file = bmp::Make24(w, 3, alpha ? bmp::PixelFn(WithAlpha) : bmp::PixelFn(Colour), alpha);
            CDIB d;
            ASSERT_EQ(0, d.CreateFromBmp(file.data(), 0, static_cast<uint32_t>(file.size()))) << w;
            std::string what = "width " + std::to_string(w) + (alpha ? " with alpha" : "");
            ExpectPicture(d, w, 3, alpha, what.c_str());
            EXPECT_EQ(alpha ? 1 : 0, d.HasAlpha()) << what;
        }
    }
}

// Reading changes the caller's bytes: the header says 24 bits afterwards, so the same buffer
// cannot be read a second time as a 32-bit picture.
TEST(ImageReader, ThirtyTwoBitCarriesAlphaAndPatchesTheBuffer) {
    std::vector<uint8_t> file = bmp::Make32(3, 2, WithAlpha);
    CDIB d;
    ASSERT_EQ(0, d.CreateFromBmp(file.data(), 0, static_cast<uint32_t>(file.size())));
    ExpectPicture(d, 3, 2, true, "32-bit");
    EXPECT_EQ(1, d.HasAlpha());
    EXPECT_EQ(24, bmp::Get16(file, bmp::kOffBitCount));
    EXPECT_EQ(2u, bmp::Get32(file, bmp::kOffHeight)) << "the height is put back";
}

TEST(ImageReader, RefusesOtherDepthsAndDamagedFiles) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int32_t result;
    };
    std::vector<Case> cases;
    cases.push_back({"8-bit", bmp::Make8(4, 4), 3});
    std::vector<uint8_t> good = bmp::Make24(4, 4, Colour, true);
    cases.push_back({"headers cut", std::vector<uint8_t>(good.begin(), good.begin() + 40), 1});
    cases.push_back({"rows cut", std::vector<uint8_t>(good.begin(), good.begin() + 54 + 12 * 3), 1});
    cases.push_back({"alpha plane cut", std::vector<uint8_t>(good.begin(), good.end() - 1), 1});
    std::vector<uint8_t> f = good;
    // 0x40000000 pixels * 3 bytes * 4 rows is 3 * 2^32, which is 0 in 32-bit arithmetic and would
    // pass a size check done that way.
    bmp::Put32(f, bmp::kOffWidth, 0x40000000);
    cases.push_back({"absurd width", f, 1});
    f = good;
    // Read as signed this is -4, which in a BMP marks rows stored from the top down; the reader
    // refuses it.
    bmp::Put32(f, bmp::kOffHeight, 0xFFFFFFFC);
    cases.push_back({"negative height", f, 1});
    f = good;
    bmp::Put32(f, bmp::kOffHeight, 0x7FFFFFFF);
    cases.push_back({"height past the file", f, 1});
    f = good;
    // Added to the 48 pixel bytes in 32 bits this wraps round to 32, well inside the file.
    bmp::Put32(f, bmp::kOffPixelOffset, 0xFFFFFFF0);
    cases.push_back({"pixel offset past the file", f, 1});
    f = good;
    bmp::Put32(f, bmp::kOffPixelOffset, 2);
    cases.push_back({"pixel offset inside the headers", f, 1});
    f = bmp::Make32(2, 2, WithAlpha);
    f.resize(f.size() - 1);
    cases.push_back({"32-bit rows cut", f, 1});
    for (Case& c : cases) {
        CDIB d;
        EXPECT_EQ(c.result, d.CreateFromBmp(c.file.data(), 0, static_cast<uint32_t>(c.file.size()))) << c.what;
        EXPECT_EQ(nullptr, d.m_pBits) << c.what;
        EXPECT_EQ(0u, d.m_bCreated) << c.what;
    }
    CDIB d;
    EXPECT_EQ(1, d.CreateFromBmp(nullptr, 0, 0));
}

TEST(ImageReader, SecondPictureIsRefusedAndTheFirstKept) {
    std::vector<uint8_t> a = bmp::Make24(2, 2, Colour);
    std::vector<uint8_t> b = bmp::Make24(5, 5, bmp::Solid(0));
    CDIB d;
    ASSERT_EQ(0, d.CreateFromBmp(a.data(), 0, static_cast<uint32_t>(a.size())));
    EXPECT_EQ(1, d.CreateFromBmp(b.data(), 0, static_cast<uint32_t>(b.size())));
    ExpectPicture(d, 2, 2, false, "kept");
}

class LooseFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qm_dib_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        m_dir = tmpl;
        ASSERT_NE(nullptr, getcwd(m_old, sizeof m_old));
        ASSERT_EQ(0, chdir(m_dir.c_str()));
    }
    void TearDown() override {
        ASSERT_EQ(0, chdir(m_old));
        std::string cmd = "rm -rf '" + m_dir + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }
    std::string m_dir;
    char m_old[4096];
};

TEST_F(LooseFiles, NameIsKeptOnlyWithItsPicture) {
    ASSERT_TRUE(bmp::WriteFile("bg.bmp", bmp::Make24(3, 2, Colour)));
    ASSERT_TRUE(bmp::WriteFile("other.bmp", bmp::Make24(1, 1, bmp::Solid(0))));
    CDIB d;
    EXPECT_STREQ("none", d.GetName());
    EXPECT_EQ(1, d.Read("missing.bmp", nullptr));
    EXPECT_STREQ("none", d.GetName());
    ASSERT_EQ(0, d.Read("bg.bmp", nullptr));
    EXPECT_STREQ("bg.bmp", d.GetName());
    ExpectPicture(d, 3, 2, false, "loose");
    // The file exists, so the refusal comes from the picture already held.
    EXPECT_EQ(1, d.Read("other.bmp", nullptr));
    EXPECT_STREQ("bg.bmp", d.GetName()) << "a refused read keeps the old name with the old picture";
    EXPECT_EQ(3, d.m_nWidth);
    d.Release();
    // Release leaves an empty name, not the "none" of a new CDIB.
    EXPECT_STREQ("", d.GetName());
    EXPECT_EQ(0, d.Read("other.bmp", nullptr));
}

TEST_F(LooseFiles, LongNamesAreBounded) {
    std::string name(300, 'a');
    CDIB d;
    EXPECT_EQ(1, d.Read(name.c_str(), nullptr));
    EXPECT_STREQ("none", d.GetName());
    std::string ok(200, 'b');
    ok += ".bmp";
    ASSERT_TRUE(bmp::WriteFile(ok, bmp::Make24(1, 1, Colour)));
    ASSERT_EQ(0, d.Read(ok.c_str(), nullptr));
    EXPECT_EQ(ok, d.GetName());
}

TEST(Dib, CreateMakesABlackPictureWithSpareRows) {
    CDIB d;
    ASSERT_EQ(0, d.Create(3, 2, 1, 24));
    EXPECT_EQ(12, d.m_nPitch);
    // This answers 0 although nothing is made, whereas CreateFromBmp and Read give 1 when a
    // picture is already held.
    EXPECT_EQ(0, d.Create(10, 10, 1, 24)) << "a second create changes nothing";
    EXPECT_EQ(3, d.m_nWidth);
    // Two picture rows and two spare rows of 12 bytes.
    for (int i = 0; i < 12 * 4; ++i) EXPECT_EQ(0, d.m_pBits[i]);
    EXPECT_EQ(3, d.GetAlphaMask()->GetWidth());
    EXPECT_STREQ("none", d.GetName());
    EXPECT_NE(nullptr, d.GetDC());
    CDIB bad;
    EXPECT_EQ(1, bad.Create(0, 5, 1, 24));
}

}  // namespace
