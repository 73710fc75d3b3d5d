// Pictures loaded straight from the file's bytes into 32- and 24-bit
// surfaces, checked against a software picture converted by a blit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/error_log.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "graphics/dib_decode.h"
#include "graphics_fixture.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "support/bmp_writer.h"

namespace {

using gfx_test::Device;

// Colours that differ in every channel from pixel to pixel and row to row.
uint32_t Mixed(int x, int y) {
    // The products are unsigned, so they wrap without undefined behaviour. The shift folds high
    // bits into the low ones, and the top byte serves as alpha in the pictures made with an alpha
    // plane or with 32 bits.
    uint32_t v = static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u);
    return v ^ (v >> 13);
}

struct Picture {
    const char* name;
    std::vector<uint8_t> file;
};

std::vector<Picture> Pictures() {
    // Wide enough that rows cross the archive stream's pieces, odd widths
    // for the row padding, and a 1x1.
    std::vector<Picture> p = {
        {"plain.bmp", bmp::Make24(203, 97, Mixed)},
        {"plane.bmp", bmp::Make24(203, 97, Mixed, true)},
        {"deep.bmp", bmp::Make32(150, 81, Mixed)},
        {"dot.bmp", bmp::Make24(1, 1, Mixed, true)},
        {"gap.bmp", bmp::Make24(5, 3, Mixed, true)},
        {"large.bmp", bmp::Make24(400, 300, Mixed, true)},
    };
    // Pixels that start past a gap after the headers.
    std::vector<uint8_t>& g = p.back().file;
    // back() is large.bmp, so that entry has to stay last in the list. The ten filler bytes push
    // the pixels away from the headers, and the offset field below must grow by the same ten or
    // the filler would be read as pixels.
    g.insert(g.begin() + bmp::kHeaders, 10, 0xEE);
    bmp::Put32(g, bmp::kOffPixelOffset, bmp::kHeaders + 10);
    return p;
}

// Puts the same pictures into a temporary directory and into an archive there, so that one name
// can be loaded either way: with m_archive from data01.exm, with a null archive from the working
// directory.
class StraightLoad : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qm_straight_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        m_dir = tmpl;
        ASSERT_NE(nullptr, getcwd(m_old, sizeof m_old));
        ASSERT_EQ(0, chdir(m_dir.c_str()));
        std::vector<exm::File> files;
        for (const Picture& p : Pictures()) {
            ASSERT_TRUE(bmp::WriteFile(p.name, p.file));
            files.push_back({p.name, p.file});
        }
        files.push_back({"mono.bmp", bmp::Make8(4, 4)});
        std::vector<uint8_t> tall = bmp::Make24(4, 4, Mixed);
        bmp::Put32(tall, bmp::kOffHeight, 5);  // rows past the file's end
        files.push_back({"tall.bmp", tall});
        ASSERT_TRUE(exm::Write(m_dir + "/data01.exm", files, true));
        m_archive.SetKey(kArchiveDirectoryKey);
        ASSERT_EQ(1u, m_archive.Open((m_dir + "/data01.exm").c_str()));
        // as the game reads its pictures: every read decoded anew
        m_archive.GetCache()->SetCapacity(0);
    }
    void TearDown() override {
        // Leave the directory before deleting it, or getcwd in the next SetUp would fail in a
        // directory that no longer exists.
        ASSERT_EQ(0, chdir(m_old));
        ASSERT_EQ(0, std::system(("rm -rf '" + m_dir + "'").c_str()));
    }
    std::string m_dir;
    char m_old[4096];
    CArchive m_archive;
};

}  // namespace

// The expected bytes come by the longer route: CDIB reads the file, and BitBlt converts it into a
// surface of the same size and format. LoadEx must give the same bytes in one step, for both
// formats, from the archive and from the loose file.
TEST_F(StraightLoad, GivesThePixelsAndPlaneOfAConvertedSoftwarePicture) {
    for (uint32_t code : {8888u, 888u})
        for (bool fromArchive : {true, false})
            for (const Picture& p : Pictures()) {
                SCOPED_TRACE(std::string(p.name) + " " + std::to_string(code) + (fromArchive ? " archive" : " loose"));
                CArchive* archive = fromArchive ? &m_archive : nullptr;
                Device dev(code);
                CDIB soft;
                ASSERT_EQ(0, soft.Read(p.name, archive));
                const int w = soft.GetWidth(), h = soft.GetHeight();
                CDirectDrawSurface want;
                gfx_test::Make(want, dev, code, w, h);
                HDC dc = nullptr;
                ASSERT_EQ(0, want.GetDC(&dc));
                BitBlt(dc, 0, 0, w, h, soft.GetDC(), 0, 0, SRCCOPY);
                want.ReleaseDC(dc);

                CDirectDrawSurface got;
                ASSERT_EQ(0, got.LoadEx(dev.Get(), p.name, DDSCAPS_SYSTEMMEMORY, code, archive));
                ASSERT_EQ(w, got.GetWidth());
                ASSERT_EQ(h, got.GetHeight());
                ASSERT_EQ(want.GetPitch(), got.GetPitch());
                // every byte, the row padding and the two spare rows too
                const size_t bytes = static_cast<size_t>(got.GetPitch()) * (h + 2);
                EXPECT_EQ(0, std::memcmp(want.Lock(), got.Lock(), bytes));
                EXPECT_EQ(soft.HasAlpha(), got.HasAlpha());
                // The mask has one byte per pixel and no row padding, so w * h bytes cover it. It
                // is compared for pictures without alpha as well, since they have a mask too.
                EXPECT_EQ(0, std::memcmp(soft.GetAlphaMask()->GetData(), got.GetAlphaMask()->GetData(),
                                         static_cast<size_t>(w) * h));
                EXPECT_EQ(p.name, got.GetFileName());
            }
}

// Freed memory is often handed out again for a request of the same size. The second picture fills
// its block with 0xA5 and is freed at the end of its scope, so a loader that left padding or spare
// rows unwritten could show 0xA5 in the third one.
TEST_F(StraightLoad, APictureInTheBlockOfOneFreedBeforeItIsWholeAndClean) {
    for (uint32_t code : {8888u, 888u}) {
        SCOPED_TRACE(code);
        Device dev(code);
        CDirectDrawSurface want;
        ASSERT_EQ(0, want.LoadEx(dev.Get(), "large.bmp", DDSCAPS_SYSTEMMEMORY, code, &m_archive));
        const size_t bytes = static_cast<size_t>(want.GetPitch()) * (want.GetHeight() + 2);
        std::vector<uint8_t> pixels(want.Lock(), want.Lock() + bytes);
        {
            // a picture of the same size, scribbled over to the last spare row, then freed
            CDirectDrawSurface old;
            ASSERT_EQ(0, old.LoadEx(dev.Get(), "large.bmp", DDSCAPS_SYSTEMMEMORY, code, nullptr));
            std::memset(old.Lock(), 0xA5, bytes);
        }
        CDirectDrawSurface again;
        ASSERT_EQ(0, again.LoadEx(dev.Get(), "large.bmp", DDSCAPS_SYSTEMMEMORY, code, &m_archive));
        EXPECT_EQ(0, std::memcmp(pixels.data(), again.Lock(), bytes));
    }
}

// A missing file and one with too few rows give 1 without a log entry; an 8-bit picture gives 3
// and logs its name. None of them may leave pixels behind.
TEST_F(StraightLoad, RefusedAndDamagedFilesLeaveNoPicture) {
    struct Case {
        const char* name;
        int32_t result;
        bool logged;
    } cases[] = {
        {"none.bmp", 1, false},
        {"mono.bmp", 3, true},
        {"tall.bmp", 1, false},
    };
    for (uint32_t code : {8888u, 888u})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(code));
            Device dev(code);
            // Sets a marker as the last message, so that a case that logs nothing is known by the
            // "-" still being there.
            g_ErrorLog.Printf("-");
            CDirectDrawSurface s;
            EXPECT_EQ(c.result, s.LoadEx(dev.Get(), c.name, DDSCAPS_SYSTEMMEMORY, code, &m_archive));
            EXPECT_EQ(nullptr, s.Lock());
            EXPECT_EQ(c.logged ? std::string(SJ("CDIB::Readで無効なフォーマットのファイル ")) + c.name : "-",
                      g_ErrorLog.GetLastMessage());
            // and the surface still takes a picture
            ASSERT_EQ(0, s.LoadEx(dev.Get(), "plane.bmp", DDSCAPS_SYSTEMMEMORY, code, &m_archive));
            EXPECT_EQ(203, s.GetWidth());
        }
}

// Feeds the bytes of a picture straight to CDibRows. The callback gets the layout found in the
// headers and answers with the buffer the rows go to. Take accepts pieces cut at any byte, and
// Finish tells whether the picture is complete, 0 for yes.
TEST(PictureRows, PiecesOfAnySizeGiveTheSameRows) {
    for (const Picture& p : Pictures()) {
        SCOPED_TRACE(p.name);
        auto load = [&](uint32_t pieceSize, std::vector<uint8_t>* pixels, CAlphaMask* plane) {
            CDibRows rows(static_cast<uint32_t>(p.file.size()), [&](const DibLayout& l, DibTarget* t) {
                // The 0xCC fill makes a pixel byte missed in the pieced run differ from the run in
                // one piece.
                pixels->assign(static_cast<size_t>(l.width) * 4 * l.height, 0xCC);
                plane->Create(l.width, l.height);
                *t = DibTarget{pixels->data(), l.width * 4, 8888, plane};
                return true;
            });
            for (size_t at = 0; at < p.file.size(); at += pieceSize)
                EXPECT_TRUE(rows.Take(p.file.data() + at,
                                      static_cast<uint32_t>(std::min<size_t>(pieceSize, p.file.size() - at))));
            EXPECT_EQ(0, rows.Finish());
        };
        std::vector<uint8_t> whole, pieces;
        CAlphaMask wholePlane;
        load(static_cast<uint32_t>(p.file.size()), &whole, &wholePlane);
        // A row of the 203-pixel pictures takes 609 bytes padded to 612, so pieces of 611 cut each
        // next row one byte earlier. Pieces of 1 split every multi-byte header field and every
        // pixel.
        for (uint32_t size : {1u, 2u, 7u, 611u}) {
            CAlphaMask plane;
            load(size, &pieces, &plane);
            EXPECT_EQ(whole, pieces) << size;
            EXPECT_EQ(0, std::memcmp(wholePlane.GetData(), plane.GetData(),
                                     static_cast<size_t>(plane.GetWidth()) * plane.GetHeight()))
                << size;
        }
    }
    // Cut short, refused, or shorter than its headers: no picture.
    std::vector<uint8_t> file = bmp::Make24(4, 4, Mixed);
    CDibRows cut(static_cast<uint32_t>(file.size()), [](const DibLayout&, DibTarget*) { return true; });
    cut.Take(file.data(), static_cast<uint32_t>(file.size() - 1));
    EXPECT_EQ(1, cut.Finish());
    CDibRows refused(static_cast<uint32_t>(file.size()), [](const DibLayout&, DibTarget*) { return false; });
    // A false from the callback ends the load: Take passes it on and Finish gives 1.
    EXPECT_FALSE(refused.Take(file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(1, refused.Finish());
    CDibRows tiny(20, [](const DibLayout&, DibTarget*) { return true; });
    tiny.Take(file.data(), 20);
    EXPECT_EQ(1, tiny.Finish());
}
