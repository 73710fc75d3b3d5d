// One message window's page of laid-out text, its text style and the backlog's
// copy of a page. Pages are stored byte for byte in save files, so every field,
// reserved ones included, keeps its width and offset.
#pragma once

#include <cstddef>
#include <cstdint>

struct MessageGlyph {
    int32_t reserved0;
    char character[3];  // one- or two-byte Shift-JIS character, NUL-terminated
    uint8_t pad7;
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t reserved27[2];
    uint8_t iconFlag;
    uint8_t iconRow;  // row in the emotion-icon table, 255 when not found
    uint8_t reserved31;
};
static_assert(sizeof(MessageGlyph) == 32);
static_assert(offsetof(MessageGlyph, width) == 8 && offsetof(MessageGlyph, red) == 24);
static_assert(offsetof(MessageGlyph, iconFlag) == 29 && offsetof(MessageGlyph, iconRow) == 30);

struct RubyEntry {
    int32_t firstGlyph;
    char text[32];  // not terminated when 32 bytes long
    int32_t baseLength;
};
static_assert(sizeof(RubyEntry) == 40 && offsetof(RubyEntry, baseLength) == 36);

struct MessagePage {
    static constexpr int kGlyphs = 192;
    static constexpr int kRubies = 16;
    static constexpr int kRubyGlyphs = 64;

    MessageGlyph glyphs[kGlyphs];
    char voiceNames[11][32];  // by sound channel; only the voices 5 to 10 are written
    char speakerName[32];
    int32_t glyphCount;
    RubyEntry rubies[kRubies];
    int32_t rubyCount;
    MessageGlyph rubyGlyphs[kRubyGlyphs];
    int32_t rubyGlyphCount;
    int32_t rightExtent;
    int32_t bottomExtent;
    int32_t speakerColour;  // 0 to 39, -1 none
    int32_t pushedMark;     // first glyph the backlog does not hold yet
};
static_assert(sizeof(MessagePage) == 9244);
static_assert(offsetof(MessagePage, voiceNames) == 6144 && offsetof(MessagePage, speakerName) == 6496);
static_assert(offsetof(MessagePage, glyphCount) == 6528 && offsetof(MessagePage, rubies) == 6532);
static_assert(offsetof(MessagePage, rubyCount) == 7172 && offsetof(MessagePage, rubyGlyphs) == 7176);
static_assert(offsetof(MessagePage, rubyGlyphCount) == 9224 && offsetof(MessagePage, speakerColour) == 9236);
static_assert(offsetof(MessagePage, pushedMark) == 9240);

struct WindowTextStyle {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t reserved3;
    int32_t originX;
    int32_t originY;
    int32_t glyphWidth;
    int32_t glyphHeight;
    char fontFace[32];
    uint8_t reserved52[4];
};
static_assert(sizeof(WindowTextStyle) == 56);
static_assert(offsetof(WindowTextStyle, glyphWidth) == 12 && offsetof(WindowTextStyle, fontFace) == 20);

struct HistoryEntry {
    MessagePage page;
    WindowTextStyle style;
    int32_t window;
};
static_assert(sizeof(HistoryEntry) == 9304);

// The backlog's ring of pages; it lives in the backlog screen, which hands it to
// the script object so that finished pages can be pushed.
struct HistoryRing {
    static constexpr int kEntries = 100;
    HistoryEntry entries[kEntries];
    int32_t writeIndex;
    int32_t count;  // at most 99
};

// "ＭＳ ゴシック", the face of a reset text style and of the default settings.
inline constexpr char kDefaultFontFace[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";
