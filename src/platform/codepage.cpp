/*
 * Converts text between UTF-8 and code page 932 through iconv, and keeps converted literals for
 * reuse. Both public converters run a shared helper that opens a fresh iconv descriptor on each
 * call. SJ adds a mutex-guarded table keyed by the UTF-8 text, so equal literals share one stored
 * string.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

std::string Convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    // Four output bytes per input byte leave room for growth: a one-byte half-width katakana
    // becomes three bytes in UTF-8.
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            if (dstLeft < 4) break;
            // A byte that does not convert is kept as '?' and skipped.
            *dst++ = '?';
            --dstLeft;
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

std::string QmUtf8ToSjis(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }
std::string QmSjisToUtf8(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis); }

const char* SJ(const char* utf8) {
    static std::mutex s_mutex;
    // Held by a pointer and not deleted, so returned strings stay valid even during static
    // destruction.
    static auto* s_done = new std::map<std::string, std::unique_ptr<std::string>>;
    std::lock_guard<std::mutex> lock(s_mutex);
    auto& slot = (*s_done)[utf8];
    if (!slot) slot = std::make_unique<std::string>(QmUtf8ToSjis(utf8));
    return slot->c_str();
}
