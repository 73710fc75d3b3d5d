// Message pages: appending text glyph by glyph, laying the page out (breaks by
// count and width, closing punctuation kept off a line's start, rubies), the
// number text and the push of a finished page into the backlog.
#include <cstdio>
#include <cstring>

#include "script/script.h"
#include "script/script_texts.h"
#include "script/sjis.h"

namespace {

// Characters that may not begin a line; the empty string stands for "no next glyph".
constexpr const char* kKinsoku[] = {"\x81\x41", "\x81\x42", "\x81\x76", "\x81\x49", "\x81\x48", "\x81\x6a", "\x81\x6c",
                                    "\x81\x6e", "\x81\x70", "\x81\x72", "\x81\x74", "\x81\x78", "\x81\x7a"};

// LayoutPage asks this about the glyph after the current one, to decide whether a line may end
// here. The comparison is bounded by the size of the character field, so it needs no terminator
// there.
bool IsKinsoku(const MessageGlyph& g)
{
    for (const char* k : kKinsoku)
        if (std::strncmp(g.character, k, sizeof(g.character)) == 0) return true;
    return false;
}

bool IsIcon(const MessageGlyph& g) { return g.iconFlag == 1 && std::strcmp(g.character, script_text::kIconGlyph) == 0; }

bool IsNewline(const MessageGlyph& g) { return g.character[0] == '\n' && g.character[1] == 0; }

// Rounds down for negative values too, where plain division rounds toward zero: 5 gives 2, and -5
// gives -3 instead of -2.
int32_t FloorHalf(int64_t v) { return static_cast<int32_t>(v >= 0 ? v / 2 : -((-v + 1) / 2)); }

}  // namespace

int CScript::ClearPage(MessagePage* page)
{
    std::memset(page, 0, sizeof(*page));
    // Zero would be a valid speaker index and would colour the text with the first speaker's
    // colour; -1 makes AppendText use the window style.
    page->speakerColour = -1;
    return 1;
}

// Writes glyphs from index first on and ends the page after the last one written, so a first below
// glyphCount replaces the tail. The whole page is then laid out again, and the number of glyphs
// added is returned. Text beyond 511 bytes is cut by the local buffer.
int CScript::AppendText(MessagePage* page, int first, const WindowTextStyle* style, const char* text, const RECT& rect)
{
    char buf[kLineBuffer];
    std::snprintf(buf, sizeof(buf), "%s", text);
    size_t len = std::strlen(buf);
    if (first < 0) first = 0;
    int index = first;
    size_t pos = 0;
    const SystemSettings& settings = m_SaveData.GetSettings();
    // A page holds 192 glyphs; text beyond them is dropped.
    while (pos < len && index < MessagePage::kGlyphs) {
        MessageGlyph& g = page->glyphs[index];
        std::memset(&g, 0, sizeof(g));
        int bytes;
        // A name in braces becomes a single glyph, so "a{b}c" makes three. Without a closing brace
        // the rest of the text is taken as the name. An unknown name is stored as row 255.
        if (buf[pos] == '{') {
            const char* close = std::strchr(buf + pos + 1, '}');
            size_t end = close ? static_cast<size_t>(close - buf) : len;
            char name[kLineBuffer] = {};
            std::memcpy(name, buf + pos + 1, end - pos - 1);
            int row = m_EmotionIcons.Find(name);
            g.iconFlag = 1;
            g.iconRow = static_cast<uint8_t>(row < 0 ? 255 : row);
            std::memcpy(g.character, script_text::kIconGlyph, 2);
            bytes = 2;
            pos = close ? end + 1 : len;
        } else {
            bytes = (IsSjisLead(buf[pos]) && pos + 1 < len) ? 2 : 1;
            std::memcpy(g.character, buf + pos, static_cast<size_t>(bytes));
            pos += static_cast<size_t>(bytes);
        }
        // glyphWidth is the width of a double-byte character; a single-byte one takes half, so 18
        // gives 18 and 9.
        g.width = IsNewline(g) ? 0 : FloorHalf(int64_t{style->glyphWidth} * bytes);
        g.height = style->glyphHeight;
        int sc = page->speakerColour;
        if (sc >= 0 && sc < 40) {
            // The colour is packed with red in the lowest byte: 0x00FF8040 gives red 64, green 128
            // and blue 255.
            int32_t c = settings.speakerColours[sc];
            g.red = static_cast<uint8_t>(c & 0xFF);
            g.green = static_cast<uint8_t>((c >> 8) & 0xFF);
            g.blue = static_cast<uint8_t>((c >> 16) & 0xFF);
        } else {
            g.red = style->red;
            g.green = style->green;
            g.blue = style->blue;
        }
        ++index;
    }
    page->glyphCount = index;
    LayoutPage(page, style, rect);
    return index - first;
}

// Centres the ruby over its base text in 9 by 9 cells, counting two bytes per ruby character.
// counter runs on across all rubies of the page.
void CScript::PlaceRuby(MessagePage* page, const RubyEntry& ruby, const MessageGlyph& base, int gap, int& counter)
{
    size_t textLen = strnlen(ruby.text, sizeof(ruby.text));
    int n = static_cast<int>(textLen / 2);
    int W = (ruby.baseLength / 2) * base.width;
    int e = 0, s = 0;
    // A ruby narrower than its base is spread out. Two base glyphs of 18 and three ruby characters
    // give W = 36, e = 9 and s = 4, so the cells start at 0, 13 and 26 from the base. A wider ruby
    // keeps s = 0 and overhangs on both sides. The test n > 1 also guards the division.
    if (W > 9 * n && n > 1) {
        e = W - 9 * n;
        if (e > 9) e -= 9;
        s = e / (n - 1);
    }
    size_t p = 0;
    for (int j = 0; p < textLen; ++j) {
        int bytes = (IsSjisLead(ruby.text[p]) && p + 1 < textLen) ? 2 : 1;
        // A page holds 64 ruby glyphs; the rest are not placed.
        if (counter < MessagePage::kRubyGlyphs) {
            MessageGlyph& g = page->rubyGlyphs[counter++];
            std::memset(&g, 0, sizeof(g));
            std::memcpy(g.character, ruby.text + p, static_cast<size_t>(bytes));
            g.width = 9;
            g.height = 9;
            g.x = (s + 9) * j - (9 * n + e) / 2 + W / 2 + base.x;
            // base.y is still the provisional line top here. The line later moves down by gap +
            // 12, which leaves the ruby 10 above its base glyph.
            g.y = base.y + gap + 2;
        }
        p += static_cast<size_t>(bytes);
    }
}

// Rebuilds all positions, ruby glyphs and extents from the stored glyphs, so it can be run again
// after any change. Glyphs get a provisional y first; when a line ends, the whole line is moved to
// its final height.
int CScript::LayoutPage(MessagePage* page, const WindowTextStyle* style, const RECT& rect)
{
    std::memset(page->rubyGlyphs, 0, sizeof(page->rubyGlyphs));
    page->rubyGlyphCount = 0;
    page->rightExtent = 0;
    page->bottomExtent = 0;
    int count = page->glyphCount;
    if (count > MessagePage::kGlyphs) count = MessagePage::kGlyphs;
    int rubies = page->rubyCount;
    if (rubies > MessagePage::kRubies) rubies = MessagePage::kRubies;
    int penX = style->originX;
    int lineTop = style->originY;
    int gap = 0, onLine = 0, autoBreaks = 0, lineStart = 0, rubyCursor = 0, rubyCounter = 0;
    for (int i = 0; i < count; ++i) {
        MessageGlyph& g = page->glyphs[i];
        g.x = penX;
        g.y = lineTop;
        penX += g.width;
        bool brk = false;
        if (IsNewline(g)) {
            // A newline right after an automatic break breaks nothing.
            if (autoBreaks > 0) {
                --autoBreaks;
                // Cancels the ++onLine further down, so a swallowed newline does not count as a
                // glyph of the line.
                --onLine;
            } else brk = true;
        } else {
            // onLine counts the glyphs before this one, so a line normally ends at its 22nd glyph.
            // It runs on if the next glyph may not start a line, is an icon or does not exist, but
            // the 24th glyph ends it in any case.
            if (onLine >= 21) {
                bool keep = i + 1 >= count || IsKinsoku(page->glyphs[i + 1]) || IsIcon(page->glyphs[i + 1]);
                if (!keep) {
                    ++autoBreaks;
                    brk = true;
                }
            }
            if (onLine >= 23) {
                ++autoBreaks;
                brk = true;
            }
        }
        // A single cursor walks the rubies, so they must be stored in rising order of firstGlyph.
        // An entry whose glyph has been passed would hold back all later ones.
        if (rubyCursor >= 0 && rubyCursor < rubies && page->rubies[rubyCursor].firstGlyph == i) {
            if (page->rubies[rubyCursor].text[0] != 0) PlaceRuby(page, page->rubies[rubyCursor], g, gap, rubyCounter);
            ++rubyCursor;
        }
        page->rubyGlyphCount = rubyCounter;
        bool end = false;
        // penX already lies behind this glyph, so the test asks whether another of the same width
        // would still fit. The last glyph also ends its line, or that line would never get its
        // final height.
        if (penX + g.width > rect.right || i == count - 1) {
            if (!brk) ++autoBreaks;
            end = true;
        } else if (brk) end = true;
        else ++onLine;
        if (end) {
            penX = style->originX;
            gap += 12;
            // Each line adds 12 for the ruby space above it. Nine lines are placed, the ninth at
            // gap 108; the tenth reaches 120 and ends the layout.
            if (gap >= 120) break;
            int tallest = 0;
            for (int k = lineStart; k <= i; ++k) {
                page->glyphs[k].y = lineTop + gap;
                if (page->glyphs[k].height > tallest) tallest = page->glyphs[k].height;
            }
            lineTop += tallest;
            lineStart = i + 1;
            onLine = 0;
        }
        if (g.x + g.width > page->rightExtent) page->rightExtent = g.x + g.width;
        if (g.y + g.height > page->bottomExtent) page->bottomExtent = g.y + g.height;
    }
    return 0;
}

// Returns a static buffer that the next call overwrites, so the result must be used or copied
// first.
const char* CScript::FormatNumber(uint32_t value, int full, int comma)
{
    static char s_szNumber[64];
    char digits[16];
    int n = std::snprintf(digits, sizeof(digits), "%u", value);
    char plain[32];
    int p = 0;
    for (int i = 0; i < n; ++i) {
        plain[p++] = digits[i];
        int left = n - 1 - i;
        // left is the number of digits still to come; in 12345 it is 3 after the 2, which gives
        // 12,345.
        if (comma == 1 && left > 0 && left % 3 == 0) plain[p++] = ',';
    }
    plain[p] = 0;
    if (full != 1) {
        std::snprintf(s_szNumber, sizeof(s_szNumber), "%s", plain);
        return s_szNumber;
    }
    // Full-width forms: digits 0x824F to 0x8258, the comma 0x8143.
    int o = 0;
    for (int i = 0; i < p; ++i) {
        if (plain[i] == ',') {
            s_szNumber[o++] = '\x81';
            s_szNumber[o++] = '\x43';
        } else {
            s_szNumber[o++] = '\x82';
            s_szNumber[o++] = static_cast<char>(0x4F + (plain[i] - '0'));
        }
    }
    s_szNumber[o] = 0;
    return s_szNumber;
}

// Stores the glyphs from pushedMark on as a new entry: with 50 glyphs and a mark of 30, the last
// 20. A mark out of range leaves the entry without glyphs. Without a ring it does nothing and
// still succeeds.
int CScript::PushBacklog(ScriptState* state)
{
    if (!m_pBacklog) return 1;
    HistoryRing& ring = *m_pBacklog;
    if (ring.writeIndex < 0 || ring.writeIndex >= HistoryRing::kEntries) ring.writeIndex = 0;
    int w = CurrentWindow(state);
    const MessagePage& page = state->pages[w];
    HistoryEntry& e = ring.entries[ring.writeIndex];
    e.window = w;
    std::memset(&e.style, 0, sizeof(e.style));
    e.style = state->styles[w];
    ClearPage(&e.page);
    int count = page.glyphCount < MessagePage::kGlyphs ? page.glyphCount : MessagePage::kGlyphs;
    int mark = page.pushedMark;
    if (mark < 0 || mark > count) mark = count;
    e.page.glyphCount = count - mark;
    e.page.speakerColour = page.speakerColour;
    e.page.rightExtent = page.rightExtent;
    e.page.bottomExtent = page.bottomExtent;
    std::memcpy(e.page.speakerName, page.speakerName, sizeof(page.speakerName));
    for (int ch = 5; ch <= 10; ++ch) std::memcpy(e.page.voiceNames[ch], page.voiceNames[ch], sizeof(page.voiceNames[ch]));
    std::memcpy(e.page.glyphs, page.glyphs + mark, sizeof(MessageGlyph) * static_cast<size_t>(count - mark));
    // The copied glyphs still have their old positions and must be laid out anew from the top.
    // Rubies are not copied, so the entry has none.
    LayoutPage(&e.page, &e.style, kPageRect);
    ring.writeIndex = (ring.writeIndex + 1) % HistoryRing::kEntries;
    if (ring.count < 99) ++ring.count;
    return 1;
}
