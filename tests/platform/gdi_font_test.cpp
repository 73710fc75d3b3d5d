// The font layer: face names to installed Japanese fonts, the height mapping,
// the shared font objects, binary ink placed from the top-left, extents, the
// DC's text state and the face list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_font.h"
#include "platform/gdi_font_internal.h"
#include "platform/gdi_object.h"

namespace {

// Checks what a font description turns into: the file it resolves to, the size of its cell, and
// the ink it leaves in known pixels. Font and Make build descriptions and handles, and FakeDc
// supplies a device context over memory that the test can scan. The usual path is to select a
// font, set the background mode and colour, draw with TextOutA, then measure with InkBox, CountInk
// or At. Japanese text is written as Shift-JIS bytes, so the lengths passed to the drawing calls
// count bytes, not characters. Equal descriptions share one font object.
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";          // ＭＳ ゴシック
const char kPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ Ｐゴシック
const char kNihongo[] = "\x93\xFA\x96\x7B\x8C\xEA";                                      // 日本語
const char kNichi[] = "\x93\xFA";                                                        // 日

LOGFONTA Font(const char* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTA lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfClipPrecision = 0x90;
    // Copies at most one byte less than the field holds. The structure was zeroed, so a longer
    // name is cut but still terminated.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Returns the shared handle for this description, so two calls with the same arguments give the
// same font.
HFONT Make(const char* face, LONG height, LONG weight = FW_NORMAL) {
    const LOGFONTA lf = Font(face, height, weight);
    return CreateFontIndirectA(&lf);
}

// A device context over pixels of the test's own, in any format.
struct FakeDc {
    std::vector<uint8_t> pixels;
    // Keeps the size, pitch and format that At and the ink scans need, for the same pixels the
    // context draws on.
    QmTextTarget target;
    HDC hdc = nullptr;
    FakeDc(int w, int h, uint32_t format, uint8_t fill = 0) {
        // Anything other than 8888, 565 and 555 counts as 24-bit. At, InkBox and CountInk repeat
        // this choice, as does the format mapping below, so a new format has to be added to all of
        // them.
        const int bpp = format == 8888 ? 4 : (format == 565 || format == 555) ? 2 : 3;
        target.width = w;
        target.height = h;
        // Rounds a row up to a multiple of four bytes: 5 pixels of 3 bytes are 15, which becomes
        // 16.
        target.pitch = (w * bpp + 3) & ~3;
        target.format = format;
        pixels.assign(static_cast<size_t>(target.pitch) * h, fill);
        // Taken after the assignment, which allocates the storage. The vector must not be resized
        // later, because the context keeps drawing at this address.
        target.bits = pixels.data();
        GdiTarget t;
        t.row0 = pixels.data();
        t.pitch = target.pitch;
        t.width = w;
        t.height = h;
        t.format = format == 8888  ? GdiPixelFormat::Xrgb32
                   : format == 565 ? GdiPixelFormat::Rgb565
                   : format == 555 ? GdiPixelFormat::Rgb555
                                   : GdiPixelFormat::Bgr24;
        hdc = GdiCreateTargetDC(t);
    }
    // Runs before the members are destroyed, so the context goes while its pixels still exist.
    ~FakeDc() { DeleteDC(hdc); }
    HDC dc() { return hdc; }
    // Does no range check; the caller keeps x and y inside the surface.
    const uint8_t* At(int x, int y) const {
        const int bpp = target.format == 8888 ? 4 : (target.format == 565 || target.format == 555) ? 2 : 3;
        return pixels.data() + static_cast<size_t>(y) * target.pitch + x * bpp;
    }
    // Bounding box of pixels that differ from the fill byte; false when none.
    bool InkBox(RECT* box, uint8_t fill = 0) const {
        bool any = false;
        const int bpp = target.format == 8888 ? 4 : (target.format == 565 || target.format == 555) ? 2 : 3;
        *box = {target.width, target.height, -1, -1};
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                const uint8_t* p = At(x, y);
                bool ink = false;
                // One differing byte is enough, so a pixel coloured in a single channel still
                // counts.
                for (int i = 0; i < bpp; ++i) ink |= p[i] != fill;
                if (!ink) continue;
                any = true;
                box->left = std::min<LONG>(box->left, x);
                box->top = std::min<LONG>(box->top, y);
                box->right = std::max<LONG>(box->right, x + 1);
                box->bottom = std::max<LONG>(box->bottom, y + 1);
            }
        }
        return any;
    }
    // Counts pixels, not bytes, and takes 0 as the background, so it suits only surfaces created
    // with the default fill.
    int CountInk() const {
        int n = 0;
        const int bpp = target.format == 8888 ? 4 : (target.format == 565 || target.format == 555) ? 2 : 3;
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                const uint8_t* p = At(x, y);
                bool ink = false;
                for (int i = 0; i < bpp; ++i) ink |= p[i] != 0;
                n += ink;
            }
        return n;
    }
};

class GdiFont : public ::testing::Test {};

TEST_F(GdiFont, JapaneseFaceNamesResolveToInstalledJapaneseFonts) {
    struct Case {
        const char* face;
        const char* fileStem;  // part of the file name fontconfig reports, or "" for any Japanese font
    } cases[] = {
        {kGothic, "ipag"},       // fixed-pitch gothic
        {kPGothic, "ipagp"},     // proportional gothic
        {"MS Gothic", "ipag"},
        {"IPAPGothic", "ipagp"},
        {"DejaVu Sans", ""},     // exists but has no Japanese glyphs: falls back
        {"No Such Face", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        HFONT font = Make(c.face, 20);
        ASSERT_NE(font, nullptr) << c.face;
        const std::string file = QmFontResolvedFile(font);
        // An empty stem skips the file name check. The checks below it still apply to such a face.
        if (*c.fileStem) {
            const std::string name = file.substr(file.find_last_of('/') + 1);
            // A search from position 0 tests for a prefix. The dot after the stem keeps "ipag"
            // from matching a file whose name starts with "ipagp".
            const bool gothic = name.rfind(std::string(c.fileStem) + ".", 0) == 0 ||
                                (std::string(c.fileStem) == "ipag" && name.find("japanese-gothic") != std::string::npos);
            EXPECT_TRUE(gothic) << c.face << " -> " << file;
        }
        // Holds for every row, including the one that asks for DejaVu by name.
        EXPECT_EQ(file.find("DejaVu"), std::string::npos) << c.face << " -> " << file;
        // Every face must draw Japanese: 日 leaves ink.
        FakeDc dc(40, 40, 888);
        SelectObject(dc.dc(), font);
        SetBkMode(dc.dc(), TRANSPARENT);
        SetTextColor(dc.dc(), RGB(255, 255, 255));
        // The length is 2 because this one character takes two bytes.
        ASSERT_TRUE(TextOutA(dc.dc(), 0, 0, kNichi, 2));
        EXPECT_GT(dc.CountInk(), 20) << c.face;
    }
}

TEST_F(GdiFont, HeightMapsAsGdiDoes) {
    // Runs from a single pixel up to very large cells, so rounding in the scaling cannot lose or
    // add a row.
    for (LONG h : {1, 8, 12, 20, 24, 40, 231}) {
        QmFontMetrics m;
        ASSERT_TRUE(QmFontGetMetrics(Make(kGothic, h), &m));
        EXPECT_EQ(m.height, h);  // a positive height is the whole cell
        // Ascent and descent share out the cell exactly, with no row left over between them.
        EXPECT_EQ(m.ascent + m.descent, h);
        EXPECT_GT(m.ascent, m.descent);
    }
    // A negative height is the em square: the cell is taller than it.
    QmFontMetrics m;
    ASSERT_TRUE(QmFontGetMetrics(Make(kGothic, -20), &m));
    // The cell may exceed the 20 pixel em by up to 6 rows, since the exact amount depends on the
    // font.
    EXPECT_GE(m.height, 20);
    EXPECT_LE(m.height, 26);
}

TEST_F(GdiFont, OneFontObjectPerFaceSizeAndWeight) {
    const LOGFONTA a = Font(kGothic, 20);
    // Another name for the same file. The same handle comes back, so sharing follows the resolved
    // font and not the name asked for.
    LOGFONTA sameFile = Font("MS Gothic", 20);
    LOGFONTA regular0 = Font(kGothic, 20, 0);  // FW_DONTCARE is regular
    LOGFONTA bold = Font(kGothic, 20, 1000);
    LOGFONTA taller = Font(kGothic, 21);
    HFONT first = CreateFontIndirectA(&a);
    EXPECT_EQ(CreateFontIndirectA(&a), first);
    EXPECT_EQ(CreateFontIndirectA(&sameFile), first);
    EXPECT_EQ(CreateFontIndirectA(&regular0), first);
    EXPECT_NE(CreateFontIndirectA(&bold), first);
    EXPECT_NE(CreateFontIndirectA(&taller), first);
    // Deleting drops a reference only: the shared handle keeps working.
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(QmGdiIsFont(first));
    // Any address may be asked about: one that is not a font gives false.
    EXPECT_FALSE(QmGdiIsFont(reinterpret_cast<HGDIOBJ>(&taller)));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST_F(GdiFont, UnterminatedFaceNameIsBounded) {
    LOGFONTA lf = Font("", 20);
    // Fills the whole array, so whatever reads the name has to stop at the size of the field. The
    // name matches no font, and the fallback still gives a handle.
    std::memset(lf.lfFaceName, 'A', sizeof lf.lfFaceName);  // no terminator at all
    HFONT font = CreateFontIndirectA(&lf);
    EXPECT_NE(font, nullptr);
}

TEST_F(GdiFont, TextIsBinaryInkInTheTextColourFromTheTopLeft) {
    HFONT font = Make(kGothic, 20);
    QmFontMetrics m;
    ASSERT_TRUE(QmFontGetMetrics(font, &m));
    FakeDc dc(200, 80, 888);
    SelectObject(dc.dc(), font);
    SetBkMode(dc.dc(), TRANSPARENT);
    SetTextColor(dc.dc(), RGB(1, 1, 1));
    // Six bytes, three characters, drawn away from the corner so that ink left of or above the
    // given point would show.
    ASSERT_TRUE(TextOutA(dc.dc(), 30, 17, kNihongo, 6));
    RECT box;
    ASSERT_TRUE(dc.InkBox(&box));
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint32A(dc.dc(), kNihongo, 6, &extent));
    EXPECT_EQ(extent.cy, 20);
    EXPECT_GE(box.left, 30);
    EXPECT_GE(box.top, 17);
    // The ink has to stay within the measured extent, counted from the drawing position.
    EXPECT_LE(box.right, 30 + extent.cx);
    EXPECT_LE(box.bottom, 17 + 20);
    // With an extent of 60 the ink must span more than 40 pixels, which two characters of 20
    // cannot do. This shows that the third one was drawn.
    EXPECT_GT(box.right - box.left, extent.cx * 2 / 3);  // three characters of ink
    for (size_t i = 0; i < dc.pixels.size(); ++i) {
        ASSERT_TRUE(dc.pixels[i] == 0 || dc.pixels[i] == 1) << "grey ink at byte " << i;
    }
}

TEST_F(GdiFont, ColourIsPackedInTheTargetsFormat) {
    // The 16-bit values are stored low byte first. For 565 the colour gives 31, 63 and 1, which
    // pack to 0xFFE1 and lie in memory as E1 FF. For 555 green drops to 31, giving 0x7FE1.
    struct Case {
        uint32_t format;
        std::vector<uint8_t> bytes;  // expected bytes of an ink pixel for RGB(0xF8, 0xFC, 0x08)
    } cases[] = {
        {888, {0x08, 0xFC, 0xF8}},
        {8888, {0x08, 0xFC, 0xF8, 0x00}},
        {565, {0xE1, 0xFF}},  // 11111 111111 00001
        {555, {0xE1, 0x7F}},  // 0 11111 11111 00001
    };
    HFONT font = Make(kGothic, 24);
    for (const Case& c : cases) {
        FakeDc dc(40, 40, c.format);
        SelectObject(dc.dc(), font);
        SetBkMode(dc.dc(), TRANSPARENT);
        SetTextColor(dc.dc(), RGB(0xF8, 0xFC, 0x08));
        TextOutA(dc.dc(), 2, 2, kNichi, 2);
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint8_t* p = dc.At(x, y);
                bool zero = true;
                // A pixel with all bytes 0 is background. Ink cannot be mistaken for it, because
                // each packed form of the colour has non-zero bytes.
                for (size_t i = 0; i < c.bytes.size(); ++i) zero &= p[i] == 0;
                if (zero) continue;
                ++inked;
                for (size_t i = 0; i < c.bytes.size(); ++i) ASSERT_EQ(p[i], c.bytes[i]) << c.format;
            }
        // Without this count the test would pass when nothing was drawn at all.
        EXPECT_GT(inked, 20) << c.format;
    }
}

TEST_F(GdiFont, OpaqueModeFillsTheCellWithTheBackground) {
    HFONT font = Make(kGothic, 16);
    FakeDc dc(64, 32, 888);
    SelectObject(dc.dc(), font);
    EXPECT_EQ(GetBkMode(dc.dc()), OPAQUE);  // the default, as on a fresh DC
    TextOutA(dc.dc(), 4, 4, "A", 1);
    RECT box;
    // The surface starts at 0 and the glyph is black, so what the box measures is the white
    // background. It shows the filled cell, 16 rows from the drawing position.
    ASSERT_TRUE(dc.InkBox(&box));
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.bottom, 4 + 16);
    EXPECT_EQ(dc.At(4, 4)[0], 0xFF);  // white background, black ink
}

TEST_F(GdiFont, ExtentsOfFixedPitchGothic) {
    // Measuring draws nothing, so the surface may be smaller than the text.
    FakeDc dc(8, 8, 888);
    SelectObject(dc.dc(), Make(kGothic, 20));
    SIZE one, three, half, empty;
    ASSERT_TRUE(GetTextExtentPoint32A(dc.dc(), kNichi, 2, &one));
    ASSERT_TRUE(GetTextExtentPoint32A(dc.dc(), kNihongo, 6, &three));
    ASSERT_TRUE(GetTextExtentPoint32A(dc.dc(), "A", 1, &half));
    ASSERT_TRUE(GetTextExtentPoint32A(dc.dc(), "", 0, &empty));
    // With a fixed pitch the width of three characters is exactly three times that of one.
    EXPECT_EQ(three.cx, 3 * one.cx);
    EXPECT_NEAR(half.cx * 2, one.cx, 1);  // hinting rounds each advance
    EXPECT_EQ(empty.cx, 0);
    // Empty text has no width but keeps the height of the font.
    EXPECT_EQ(empty.cy, 20);
    // A lead byte at the end is one byte, not the start of a pair reaching past the text.
    SIZE cut;
    // 0x93 would normally start a two-byte character, but the length says the text ends here. The
    // byte after it must not be read as its second half.
    ASSERT_TRUE(GetTextExtentPoint32A(dc.dc(), "\x93", 1, &cut));
    EXPECT_LE(cut.cx, one.cx);
    EXPECT_TRUE(TextOutA(dc.dc(), 0, 0, "\x93", 1));
}

TEST_F(GdiFont, SyntheticBoldAddsInk) {
    FakeDc regular(60, 40, 888), bold(60, 40, 888);
    SelectObject(regular.dc(), Make(kGothic, 32, 400));
    SelectObject(bold.dc(), Make(kGothic, 32, 1000));
    // Both surfaces get the same mode, colour and text, so only the weight can account for the
    // difference.
    for (FakeDc* d : {&regular, &bold}) {
        SetBkMode(d->dc(), TRANSPARENT);
        SetTextColor(d->dc(), RGB(255, 255, 255));
        TextOutA(d->dc(), 0, 0, kNichi, 2);
    }
    // Asks for over a tenth more ink: if regular has 200 pixels, bold needs at least 221.
    EXPECT_GT(bold.CountInk(), regular.CountInk() * 11 / 10);
}

TEST_F(GdiFont, TextStateSettersReturnThePreviousValue) {
    FakeDc dc(4, 4, 888);
    // A fresh context starts with black text, so the first call returns 0.
    EXPECT_EQ(SetTextColor(dc.dc(), RGB(1, 2, 3)), 0u);
    EXPECT_EQ(SetTextColor(dc.dc(), RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(dc.dc()), RGB(4, 5, 6));
    EXPECT_EQ(SetBkMode(dc.dc(), TRANSPARENT), OPAQUE);
    // The refused call returns 0, and the mode set before it stays, as the next line checks.
    EXPECT_EQ(SetBkMode(dc.dc(), 7), 0);  // not a mode: refused
    EXPECT_EQ(GetBkMode(dc.dc()), TRANSPARENT);
    HFONT a = Make(kGothic, 18);
    HFONT b = Make(kGothic, 19);
    // Before any selection the context holds the stock font. After that each call hands back the
    // font it replaces.
    EXPECT_EQ(SelectObject(dc.dc(), a), QmFontStock());
    EXPECT_EQ(SelectObject(dc.dc(), b), a);
    EXPECT_EQ(QmGdiSelectFont(dc.dc(), reinterpret_cast<HGDIOBJ>(&dc)), nullptr);  // not a font: refused by the seam
    QmGdiForgetDcText(dc.dc());  // a deleted DC's state goes with it
    // With the stored state gone, a query answers with the default black again, although the
    // context itself is deleted only by the destructor of FakeDc.
    EXPECT_EQ(GetTextColor(dc.dc()), 0u);
}

// The last argument carries the vector to fill. An entry with the wrong type, charset or height is
// stored as "<bad>", so the test can look for it after the enumeration. A non-zero result asks for
// the next face, and the limit of 100 ends a list that would not stop.
int CollectFace(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM lp) {
    auto* faces = reinterpret_cast<std::vector<std::string>*>(lp);
    if (type != TRUETYPE_FONTTYPE || lf->lfCharSet != SHIFTJIS_CHARSET || tm->tmHeight <= 0) {
        faces->push_back("<bad>");
    } else {
        faces->push_back(lf->lfFaceName);
    }
    return faces->size() < 100;
}

// Returning 0 ends the enumeration after one call. The enumeration returns the callback's last
// result, which is why the caller expects 0.
int StopAtFirst(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lp) {
    ++*reinterpret_cast<int*>(lp);
    return 0;
}

TEST_F(GdiFont, FaceListOffersTheJapaneseFaces) {
    std::vector<std::string> faces;
    EnumFontFamiliesA(nullptr, nullptr, CollectFace, reinterpret_cast<LPARAM>(&faces));
    ASSERT_FALSE(faces.empty());
    // The order counts here: the fixed-pitch gothic must come first. The others only have to be
    // present.
    EXPECT_EQ(faces.front(), kGothic);
    EXPECT_NE(std::find(faces.begin(), faces.end(), std::string(kPGothic)), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), std::string("IPAGothic")), faces.end());
    EXPECT_EQ(std::find(faces.begin(), faces.end(), std::string("<bad>")), faces.end());
    // This face is installed for other scripts but has no Japanese glyphs, so it must not be
    // offered.
    EXPECT_EQ(std::find(faces.begin(), faces.end(), std::string("DejaVu Sans")), faces.end());
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, StopAtFirst, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
