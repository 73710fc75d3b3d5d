// Code page 932 conversions over iconv. "CP932" rather than "SHIFT_JIS": the
// latter maps 0x5C to the yen sign and rejects the NEC and IBM rows.
#include <iconv.h>

#include <cstring>
#include <vector>

#include "platform/gdi_font_internal.h"

namespace {

// Converts between CP932 and Unicode, one character at a time for glyph lookup and whole strings
// for face names. Single characters go through one shared converter whose table is filled as
// characters are first met; this marker means "not tried yet", which leaves 0 free to record a
// failed conversion. QmCp932ToUtf8 builds on that lookup, while QmUtf8ToCp932 opens its own iconv
// descriptor for each call.
constexpr uint32_t kUnset = 0xFFFFFFFFu;

struct Converter {
    iconv_t toUtf32 = reinterpret_cast<iconv_t>(-1);
    std::vector<uint32_t> table;  // byte pair (or single byte) -> code point, filled lazily

    Converter() : table(65536, kUnset) { toUtf32 = iconv_open("UTF-32LE", "CP932"); }

    uint32_t Convert(const char* ch, int length) {
        if (toUtf32 == reinterpret_cast<iconv_t>(-1)) return 0;
        char in[2] = {ch[0], length > 1 ? ch[1] : '\0'};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = static_cast<size_t>(length);
        size_t outLeft = sizeof out;
        // Returns the descriptor to its initial state, so a failed earlier character cannot affect
        // this one.
        iconv(toUtf32, nullptr, nullptr, nullptr, nullptr);
        // One code point fills 4 of the 8 output bytes; any other amount counts as a failure.
        if (iconv(toUtf32, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            outLeft != 4) {
            return 0;
        }
        uint32_t cp;
        std::memcpy(&cp, out, 4);
        return cp;
    }
};

Converter& Conv() {
    static Converter converter;
    return converter;
}

// U+3042 takes the three-byte branch and becomes E3 81 82.
void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

uint32_t QmCp932ToCodePoint(const char* ch, int length) {
    if (length <= 0) return 0;
    const uint8_t b0 = static_cast<uint8_t>(ch[0]);
    if (length == 1 && b0 < 0x80) return b0;
    // The lead byte goes high: 82 A0 looks up entry 0x82A0, which holds U+3042. A lone byte uses
    // an entry below 0x100.
    const unsigned key = length >= 2 ? (b0 << 8) | static_cast<uint8_t>(ch[1]) : b0;
    Converter& c = Conv();
    if (c.table[key] == kUnset) c.table[key] = c.Convert(ch, length >= 2 ? 2 : 1);
    return c.table[key];
}

std::string QmCp932ToUtf8(const char* text, int length) {
    std::string out;
    int i = 0;
    while (i < length && text[i] != '\0') {
        const int n = QmSjisCharLength(text + i, length - i);
        const uint32_t cp = QmCp932ToCodePoint(text + i, n);
        // Characters that fail to convert are dropped without a substitute.
        if (cp != 0) AppendUtf8(&out, cp);
        i += n;
    }
    return out;
}

bool QmUtf8ToCp932(const std::string& utf8, std::string* out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string result(utf8.size() * 2 + 4, '\0');
    char* inPtr = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = result.data();
    size_t outLeft = result.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return false;
    // Cuts the buffer to the bytes written: a 6-byte input gets 16 bytes, and if 12 are left over
    // the result is 4 long. On failure *out keeps its old value.
    result.resize(result.size() - outLeft);
    *out = result;
    return true;
}
