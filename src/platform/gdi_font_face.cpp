// Font objects over FreeType and fontconfig: face-name resolution through an
// alias table, the GDI height mapping, binary (1-bit) glyphs with synthetic
// bold, and the shared cache of one object per face file, height and weight.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/gdi_font_internal.h"
#include "platform/menu_bar_window.h"

namespace {

// The Japanese face names games ask for, and the installed families that
// stand in for them. A face that resolves to nothing Japanese falls back to
// whatever fontconfig offers for :lang=ja.
struct Alias {
    const char* name;    // UTF-8
    const char* family;  // fontconfig family
};
constexpr Alias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},       {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"ＭＳ ＵＩ ゴシック", "IPAPGothic"}, {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},     {"MS UI Gothic", "IPAPGothic"},
    {"MS Mincho", "IPAMincho"},       {"MS PMincho", "IPAPMincho"},
};

constexpr int kDefaultHeight = 16;
// Reaching this count empties the font's whole glyph cache, which then refills as characters are
// drawn.
constexpr size_t kMaxGlyphsPerFont = 8192;

// One opened face, shared by every FontObject of that file and index whatever its height or
// weight. The current size belongs to the face, so each font has to activate its own FT_Size
// before loading glyphs.
struct FaceFile {
    std::string path;
    int index = 0;
    FT_Face face = nullptr;
};

struct Glyph {
    int left = 0;     // from the pen to the first column
    int top = 0;      // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    int advance = 0;  // pixels
    std::vector<uint8_t> ink;  // width * rows, 0 or 1
};

// A font handle is the address of one of these objects. The file is borrowed from Library::files,
// not owned.
struct FontObject {
    FaceFile* file = nullptr;
    FT_Size size = nullptr;
    QmFontMetrics metrics;
    FT_Pos boldStrength = 0;  // 26.6, horizontal
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// The maps hold their objects through unique_ptr, so the raw pointers in resolved and the handles
// given to callers stay valid while the maps grow.
struct Library {
    FT_Library ft = nullptr;
    std::map<std::string, std::unique_ptr<FaceFile>> files;       // path#index -> face
    // A null value is kept too, so a name that could not be resolved is not searched for again.
    std::map<std::string, FaceFile*> resolved;                    // face name -> file
    std::map<std::string, std::unique_ptr<FontObject>> fonts;     // file, height, weight -> font
    // Lets a handle be checked without reading the memory it points to, since callers may pass
    // objects that are not fonts.
    std::unordered_set<const void*> live;
    HFONT stock = nullptr;
};

// fontconfig's set-up (reading its configuration and caches) and opening the
// game's two faces take several milliseconds: a warm-up thread does them
// while the program starts, and whatever needs the fonts first waits for
// what is left of it (the warm-up itself goes on at once).
struct WarmUp {
    std::thread thread;
    std::mutex mutex;
    ~WarmUp() {
        // Destroying a std::thread that is still joinable ends the program, so the thread is
        // joined first.
        if (thread.joinable()) thread.join();
    }
};

WarmUp& Warm() {
    static WarmUp warm;
    return warm;
}

// Set only on the warm-up thread. Its own calls reach WaitWarmUp through Lib and MatchFile, and
// without this flag the thread would try to join itself.
thread_local bool t_warmingUp = false;

void WaitWarmUp() {
    if (t_warmingUp) return;
    WarmUp& w = Warm();
    // The lock lets one caller do the join; others wait here and then find the thread no longer
    // joinable.
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.thread.joinable()) w.thread.join();
}

Library& Lib() {
    // Waiting comes first so that the caller stays out of the maps while the warm-up thread fills
    // them.
    WaitWarmUp();
    // Never destroyed: a program that ends at once may end while the
    // warm-up still uses it (the warm-up is joined at exit).
    static Library& lib = *new Library;
    if (!lib.ft) FT_Init_FreeType(&lib.ft);
    return lib;
}

// A pattern can list several family names for one font, so each is compared, ignoring ASCII case.
bool FamilyMatches(FcPattern* match, const char* family) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(value), family) == 0) return true;
    }
    return false;
}

bool SupportsJapanese(FcPattern* match) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) != FcResultMatch) return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// The file of a family, only when fontconfig has that very family (it would
// otherwise hand back some default face).
bool MatchFile(FcPattern* pattern, const char* wantFamily, std::string* path, int* index) {
    WaitWarmUp();
    // FcFontMatch expects a pattern that has been through both substitution steps.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool ok = false;
    if (match) {
        FcChar8* file = nullptr;
        int idx = 0;
        // A family without Japanese glyphs would draw the game's text as boxes.
        if ((!wantFamily || FamilyMatches(match, wantFamily)) && SupportsJapanese(match) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // idx stays 0 when the pattern has no index.
            FcPatternGetInteger(match, FC_INDEX, 0, &idx);
            *path = reinterpret_cast<const char*>(file);
            *index = idx;
            ok = true;
        }
        // The file string belongs to match, so it has been copied into *path before this call.
        FcPatternDestroy(match);
    }
    // The pattern is consumed whether or not a match was found; callers must not destroy it again.
    FcPatternDestroy(pattern);
    return ok;
}

bool MatchFamily(const char* family, std::string* path, int* index) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    return MatchFile(p, family, path, index);
}

bool MatchJapanese(std::string* path, int* index) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    return p && MatchFile(p, nullptr, path, index);
}

// The comparison is exact, byte for byte, so a different letter case finds no alias.
const char* AliasFamily(const std::string& utf8Name) {
    for (const Alias& a : kAliases) {
        if (utf8Name == a.name) return a.family;
    }
    return nullptr;
}

FaceFile* OpenFile(const std::string& path, int index) {
    Library& lib = Lib();
    // The index is part of the key because a font collection holds several faces: a.ttc#0 and
    // a.ttc#1 are opened separately.
    const std::string key = path + "#" + std::to_string(index);
    auto it = lib.files.find(key);
    if (it != lib.files.end()) return it->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(lib.ft, path.c_str(), index, &face) != 0) return nullptr;
    auto file = std::make_unique<FaceFile>();
    file->path = path;
    file->index = index;
    file->face = face;
    FaceFile* raw = file.get();
    lib.files.emplace(key, std::move(file));
    return raw;
}

FaceFile* ResolveUtf8(const std::string& utf8);

FaceFile* ResolveFace(const char* faceName) {
    Library& lib = Lib();
    // A name filling all 32 bytes still ends in a zero here, thanks to the extra byte. The
    // conversion is needed because the alias table and fontconfig both use UTF-8.
    char bounded[LF_FACESIZE + 1] = {};
    std::strncpy(bounded, faceName, LF_FACESIZE);
    return ResolveUtf8(QmCp932ToUtf8(bounded, LF_FACESIZE));
}

// Tries the alias family, then the requested name itself, then any Japanese font. "MS Gothic"
// first looks for IPAGothic, then for an installed "MS Gothic", and only then takes what :lang=ja
// offers.
FaceFile* ResolveUtf8(const std::string& utf8) {
    Library& lib = Lib();
    auto it = lib.resolved.find(utf8);
    if (it != lib.resolved.end()) return it->second;
    std::string path;
    int index = 0;
    const char* family = AliasFamily(utf8);
    bool found = false;
    if (family) found = MatchFamily(family, &path, &index);
    if (!found && !utf8.empty()) found = MatchFamily(utf8.c_str(), &path, &index);
    if (!found) found = MatchJapanese(&path, &index);
    FaceFile* file = found ? OpenFile(path, index) : nullptr;
    lib.resolved.emplace(utf8, file);
    return file;
}

// Heights as GDI maps them: a positive height is the whole cell (the
// Windows ascent plus descent), a negative one the em square.
void SetupMetrics(FontObject* font, LONG lfHeight) {
    FT_Face face = font->file->face;
    long up = 0;
    long down = 0;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF; the ascender and descender from the
    // face are used then.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        up = os2->usWinAscent;
        down = os2->usWinDescent;
    } else {
        up = face->ascender;
        // FreeType gives the descender as a negative number below the baseline, while down is a
        // positive distance.
        down = -face->descender;
    }
    if (up + down <= 0) {
        // With no usable heights the em square is split 88 to 12: 2048 units give 1802 up and 246
        // down.
        up = face->units_per_EM * 880 / 1000;
        down = face->units_per_EM - up;
    }
    const long em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    double emPixels;
    QmFontMetrics& m = font->metrics;
    if (lfHeight == 0) lfHeight = kDefaultHeight;
    // With up 900, down 300 and em 1000, height 16 gives an em of 13.33 pixels, ascent 12 and
    // descent 4. Height -16 gives an em of 16 pixels, ascent 14, descent 5 and a cell of 19.
    if (lfHeight > 0) {
        m.height = lfHeight;
        emPixels = static_cast<double>(lfHeight) * em / (up + down);
        m.ascent = static_cast<int>((static_cast<long>(lfHeight) * up + (up + down) / 2) / (up + down));
        // Taken as the remainder, not rounded separately, so the two parts add up to the requested
        // height exactly.
        m.descent = m.height - m.ascent;
    } else {
        emPixels = -static_cast<double>(lfHeight);
        m.ascent = static_cast<int>((emPixels * up) / em + 0.5);
        m.descent = static_cast<int>((emPixels * down) / em + 0.5);
        m.height = m.ascent + m.descent;
    }
    FT_New_Size(face, &font->size);
    // FT_Set_Char_Size changes the face's active size, so the new one has to be made active first
    // or another font's size would be altered.
    FT_Activate_Size(font->size);
    // At 72 dpi a point is a pixel, so the em in pixels times 64 is the 26.6 value; a width of 0
    // means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(emPixels * 64.0 + 0.5), 72, 72);
    // Bold adds a 24th of the em but at least one pixel (64): a 16-pixel em gets 64, a 48-pixel em
    // gets 128. The bold flag has to be set before this function runs.
    if (m.bold) font->boldStrength = std::max<FT_Pos>(64, static_cast<FT_Pos>(emPixels * 64.0 / 24.0));
}

// Returns the cached glyph or renders it on first use. The pointer is good only until the next
// call for the same font, which may clear the cache, so callers finish with one glyph before
// asking for another.
const Glyph* GetGlyph(FontObject* font, uint32_t cp) {
    auto it = font->glyphs.find(cp);
    if (it != font->glyphs.end()) return &it->second;
    if (font->glyphs.size() >= kMaxGlyphsPerFont) font->glyphs.clear();
    Glyph g;
    FT_Face face = font->file->face;
    FT_Activate_Size(font->size);
    // A character the face lacks gives index 0, the face's missing-glyph shape. If loading fails,
    // the empty glyph is cached with advance 0.
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && font->boldStrength > 0) {
            // Only the horizontal strength is used, so strokes get wider while the glyph keeps its
            // height.
            FT_Outline_EmboldenXY(&slot->outline, font->boldStrength, 0);
        }
        // Emboldening the outline leaves slot->advance alone, so the extra width is added here.
        // Adding 32 rounds to the nearest pixel: 8.5 pixels (544) becomes 9, or 10 with a bold
        // strength of 64.
        g.advance = static_cast<int>((slot->advance.x + font->boldStrength + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bm.width);
            g.rows = static_cast<int>(bm.rows);
            g.ink.assign(static_cast<size_t>(g.width) * g.rows, 0);
            for (int y = 0; y < g.rows; ++y) {
                const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                for (int x = 0; x < g.width; ++x) {
                    bool on;
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                        // Eight pixels share a byte, leftmost in the highest bit: x = 10 reads bit
                        // 5 of byte 1.
                        on = (row[x >> 3] >> (7 - (x & 7))) & 1;
                    } else {
                        on = row[x] >= 128;
                    }
                    g.ink[static_cast<size_t>(y) * g.width + x] = on ? 1 : 0;
                }
            }
        }
    }
    return &font->glyphs.emplace(cp, std::move(g)).first->second;
}

// The set lookup comes before the cast, so null or a handle of another kind of object gives null.
FontObject* FromHandle(HGDIOBJ h) {
    Library& lib = Lib();
    if (!h || !lib.live.count(h)) return nullptr;
    return reinterpret_cast<FontObject*>(h);
}

}  // namespace

// Writes one pixel with no bounds check; callers clip first. The format picks the layout, and a
// value other than 8888, 565 or 555 is written as three bytes in blue, green, red order.
void QmTextStorePixel(const QmTextTarget& t, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* row = t.bits + static_cast<ptrdiff_t>(y) * t.pitch;
    switch (t.format) {
        case 8888: {
            uint8_t* p = row + x * 4;
            // The fourth byte of the pixel keeps its old value.
            p[0] = b;
            p[1] = g;
            p[2] = r;
            break;
        }
        case 565: {
            // Red 255, green 128, blue 0 packs to 0xFC00; the 555 case below gives 0x7E00 for the
            // same colour.
            const uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            std::memcpy(row + x * 2, &v, 2);
            break;
        }
        case 555: {
            const uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            std::memcpy(row + x * 2, &v, 2);
            break;
        }
        default: {
            uint8_t* p = row + x * 3;
            p[0] = b;
            p[1] = g;
            p[2] = r;
            break;
        }
    }
}

void QmFontWarmUp() {
    WarmUp& w = Warm();
    std::lock_guard<std::mutex> lock(w.mutex);
    // A thread that has finished but not been joined still counts as joinable, so a repeated call
    // before the first wait starts nothing.
    if (w.thread.joinable()) return;
    w.thread = std::thread([] {
        // Has to come before the ResolveUtf8 calls, which would otherwise wait for this same
        // thread.
        t_warmingUp = true;
        FcInit();
        // the menu bar's face and the default one
        ResolveUtf8("ＭＳ Ｐゴシック");
        ResolveUtf8("ＭＳ ゴシック");
    });
}

// Equal face file, height and weight class give the same handle. Weight counts only as below 600
// or not, and the remaining LOGFONTA fields play no part, so requests differing only in lfItalic
// share one font.
HFONT QmFontAcquire(const LOGFONTA& lf) {
    Library& lib = Lib();
    FaceFile* file = ResolveFace(lf.lfFaceName);
    if (!file) return nullptr;
    const bool bold = lf.lfWeight >= FW_SEMIBOLD;
    const std::string key = file->path + "#" + std::to_string(file->index) + "#" +
                            std::to_string(lf.lfHeight) + (bold ? "b" : "r");
    auto it = lib.fonts.find(key);
    FontObject* font;
    if (it != lib.fonts.end()) {
        font = it->second.get();
    } else {
        auto obj = std::make_unique<FontObject>();
        obj->file = file;
        // SetupMetrics reads this flag to work out the bold strength.
        obj->metrics.bold = bold;
        SetupMetrics(obj.get(), lf.lfHeight);
        font = obj.get();
        lib.fonts.emplace(key, std::move(obj));
        lib.live.insert(font);
    }
    return reinterpret_cast<HFONT>(font);
}

bool QmFontIsLive(HGDIOBJ object) { return FromHandle(object) != nullptr; }

// Font objects stay in the cache for the whole run: the set of faces, sizes
// and weights a game uses is small, and a handle never dangles.
void QmFontRelease(HGDIOBJ) {}

HFONT QmFontStock() {
    Library& lib = Lib();
    if (!lib.stock) {
        QmMenuBarLinkHooks();
        LOGFONTA lf = {};
        lf.lfHeight = kDefaultHeight;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::string name;
        // The face name field holds CP932, so the UTF-8 literal is converted. If that fails the
        // name stays blank and resolution goes on to any Japanese font.
        if (QmUtf8ToCp932("ＭＳ ゴシック", &name)) {
            std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        }
        lib.stock = QmFontAcquire(lf);
    }
    return lib.stock;
}

bool QmFontGetMetrics(HFONT h, QmFontMetrics* out) {
    FontObject* font = FromHandle(h);
    if (!font) return false;
    *out = font->metrics;
    return true;
}

std::string QmFontResolvedFile(HFONT h) {
    FontObject* font = FromHandle(h);
    return font ? font->file->path : std::string();
}

// Adds up the same glyph advances as QmFontDrawText, so the measured width equals the drawn one.
// Measuring also renders and caches the glyphs. An unknown font or null text gives 0.
int QmFontMeasure(HFONT h, const char* text, int length) {
    FontObject* font = FromHandle(h);
    if (!font || !text) return 0;
    int advance = 0;
    for (int i = 0; i < length;) {
        const int n = QmSjisCharLength(text + i, length - i);
        advance += GetGlyph(font, QmCp932ToCodePoint(text + i, n))->advance;
        i += n;
    }
    return advance;
}

int QmFontDrawText(HFONT h, const char* text, int length, const QmTextTarget& target, int x,
                   int y, COLORREF color, const RECT* clip) {
    FontObject* font = FromHandle(h);
    if (!font || !text || !target.bits) return 0;
    // The drawable area starts as the whole target, and a clip rectangle can only shrink it.
    int left = 0, top = 0, right = target.width, bottom = target.height;
    if (clip) {
        left = std::max<int>(left, clip->left);
        top = std::max<int>(top, clip->top);
        right = std::min<int>(right, clip->right);
        bottom = std::min<int>(bottom, clip->bottom);
    }
    const uint8_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int baseline = y + font->metrics.ascent;
    int pen = x;
    for (int i = 0; i < length;) {
        const int n = QmSjisCharLength(text + i, length - i);
        const Glyph* glyph = GetGlyph(font, QmCp932ToCodePoint(text + i, n));
        const int gx = pen + glyph->left;
        // y is the top of the cell and glyph->top counts upward from the baseline: y = 10, ascent
        // 14 and top 12 put the first row at 12.
        const int gy = baseline - glyph->top;
        for (int row = 0; row < glyph->rows; ++row) {
            const int py = gy + row;
            if (py < top || py >= bottom) continue;
            const uint8_t* ink = glyph->ink.data() + static_cast<size_t>(row) * glyph->width;
            for (int col = 0; col < glyph->width; ++col) {
                const int px = gx + col;
                // Only inked pixels are stored, so whatever lies behind the text shows through the
                // gaps.
                if (ink[col] && px >= left && px < right) QmTextStorePixel(target, px, py, r, g, b);
            }
        }
        pen += glyph->advance;
        i += n;
    }
    // The full advance, including parts that were clipped away.
    return pen - x;
}

void QmFontListFaces(std::vector<std::string>* names) {
    WaitWarmUp();
    names->clear();
    auto add = [names](const std::string& utf8) {
        std::string sjis;
        // Names that CP932 cannot hold, or that need more than the 31 bytes lfFaceName has beside
        // its terminator, are left out.
        if (!QmUtf8ToCp932(utf8, &sjis) || sjis.empty() || sjis.size() >= LF_FACESIZE) return;
        if (std::find(names->begin(), names->end(), sjis) == names->end()) names->push_back(sjis);
    };
    std::string path;
    int index;
    for (const Alias& a : kAliases) {
        if (MatchFamily(a.family, &path, &index)) add(a.name);
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja:scalable=true"));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = pattern && os ? FcFontList(nullptr, pattern, os) : nullptr;
    if (set) {
        std::vector<std::string> families;
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
                families.emplace_back(reinterpret_cast<const char*>(family));
            }
        }
        // Sorting gives the listing a fixed order that does not depend on how fontconfig returns
        // the fonts.
        std::sort(families.begin(), families.end());
        for (const std::string& f : families) add(f);
        FcFontSetDestroy(set);
    }
    if (os) FcObjectSetDestroy(os);
    if (pattern) FcPatternDestroy(pattern);
}
