#include "platform/pixel_rows.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QM_SHUFFLE 1
#endif

namespace {

#if QM_SHUFFLE
// Four pixels a step: sixteen bytes read (the last four belong to the next
// pixel), spread to four bytes each with the fourth cleared. Returns the
// pixels done, leaving at least two so that nothing past the row is read.
__attribute__((target("ssse3"))) int Bgr24RowShuffle(uint8_t* d, const uint8_t* s, int n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    int i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), _mm_shuffle_epi8(v, spread));
    }
    return i;
}
const bool g_bShuffle = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

void Bgr24RowToXrgb32(uint8_t* d, const uint8_t* s, int n) {
    if (n <= 0) return;
    int i = 0;
#if QM_SHUFFLE
    if (g_bShuffle) i = Bgr24RowShuffle(d, s, n);
#endif
    // Four bytes read per pixel and the fourth cleared, in a loop that
    // vectorises; the last pixel alone so that nothing past the row is read.
    for (; i + 1 < n; ++i) {
        uint32_t v;
        std::memcpy(&v, s + i * 3, 4);
        v &= 0x00FFFFFFu;
        std::memcpy(d + i * 4, &v, 4);
    }
    const int last = n - 1;
    d[last * 4] = s[last * 3];
    d[last * 4 + 1] = s[last * 3 + 1];
    d[last * 4 + 2] = s[last * 3 + 2];
    d[last * 4 + 3] = 0;
}
