#include "engine/lzss_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "the short-period copy stores little-endian words");

// The multiplier that repeats a period of p bytes over eight, and the whole
// number of periods, at most eight bytes, between its stores.
constexpr uint64_t Repeat(UINT p) {
    uint64_t m = 0;
    for (UINT shift = 0; shift < 64; shift += 8 * p) m |= uint64_t(1) << shift;
    return m;
}
constexpr uint64_t kRepeat[8] = {0, Repeat(1), Repeat(2), Repeat(3), Repeat(4), Repeat(5), Repeat(6), Repeat(7)};
constexpr BYTE kRepeatStep[8] = {0, 8, 8, 6, 8, 5, 6, 7};

// A reference's length (3 to 18) modulo a short period (1 to 7).
struct TurnTable {
    BYTE v[8][19] = {};
    constexpr TurnTable() {
        for (UINT p = 1; p < 8; ++p)
            for (UINT n = 0; n < 19; ++n) v[p][n] = static_cast<BYTE>(n % p);
    }
    constexpr const BYTE* operator[](UINT p) const { return v[p]; }
};
constexpr TurnTable kTurn;

}  // namespace

// The 4096-byte ring is never kept: output byte j sat at ring slot
// (0xFEE + j) & 0xFFF, so a reference to a slot is a copy from `distance`
// bytes back in the output (4096 for the slot being written), and a slot not
// yet written holds the ring's initial zero.
UINT LzssDecodeSpan(const BYTE* source, UINT sourceSize, LzssState* state, BYTE* window, UINT windowStart,
                    UINT stop, UINT total) {
    if (state->sourceEnded) return state->out;
    UINT flags = state->flags;
    UINT in = state->in, out = state->out;
    if (stop > total) stop = total;
    bool ended = true;
    // window[j - windowStart] is output byte j
    BYTE* const base = window - windowStart;
    // the last short-period reference: its eight bytes, period, length, end
    uint64_t runEight = 0;
    UINT runDistance = 0, runLength = 0, runEnd = ~0u;
    for (;;) {
        if (out >= stop) {
            ended = false;
            break;
        }
        flags >>= 1;
        if (!(flags & 0x100)) {
            if (in >= sourceSize) break;
            if (source[in] == 0xFF && sourceSize - in >= 9 && total - out >= 8) {
                // eight literals in a row
                std::memcpy(base + out, source + in + 1, 8);
                in += 9;
                out += 8;
                flags = 0;
                continue;
            }
            flags = source[in++] | 0xFF00;
        }
        if (flags & 1) {
            if (in >= sourceSize) break;
            base[out++] = source[in++];
            continue;
        }
        if (in + 2 > sourceSize) break;
        const UINT b0 = source[in], b1 = source[in + 1];
        in += 2;
        const UINT position = b0 | ((b1 & 0xF0) << 4);
        UINT length = (b1 & 0x0F) + 3;
        UINT distance = (0xFEE + out - position) & 0xFFF;
        if (distance == 0) distance = 0x1000;
        BYTE* d = base + out;
        if (distance <= out && total - out >= 24) {
            if (distance >= 18) {
                // apart by at least the longest reference: one fixed-size copy
                // (bytes past the length are rewritten by what follows)
                std::memcpy(d, d - distance, 18);
            } else if (distance >= 8) {
                // eight bytes at a time never read what the same step writes
                // (up to 24 bytes are written; the same rewriting holds)
                for (UINT k = 0; k < length; k += 8) std::memcpy(d + k, d + k - distance, 8);
            } else {
                // A short period (a repeated pixel): its bytes spread over
                // eight in one multiply, stored three times a whole number
                // of periods apart (18 bytes or more in all).
                // A run of them (a row of one colour) takes its period from
                // the eight bytes the last one stored, turned by the last
                // one's length, rather than reading back bytes just stored.
                uint64_t period;
                UINT turn = 8;
                if (out == runEnd && distance == runDistance) turn = kTurn[distance][runLength];
                if (turn + distance <= 8)
                    period = runEight >> (8 * turn);
                else
                    std::memcpy(&period, d - distance, 8);
                period &= ~uint64_t(0) >> (64 - 8 * distance);
                const uint64_t eight = period * kRepeat[distance];
                runEight = eight;
                runDistance = distance;
                runLength = length;
                runEnd = out + length;
                const UINT step = kRepeatStep[distance];
                std::memcpy(d, &eight, 8);
                std::memcpy(d + step, &eight, 8);
                std::memcpy(d + 2 * step, &eight, 8);
            }
        } else {
            if (length > total - out) length = total - out;
            for (UINT k = 0; k < length; ++k) d[k] = out + k >= distance ? base[out + k - distance] : 0;
        }
        out += length;
    }
    // Every other way out of the loop is a source used up: nothing more can come.
    state->sourceEnded = ended;
    state->flags = flags;
    state->in = in;
    state->out = out;
    return out;
}

CLzssStream::CLzssStream(const BYTE* source, UINT sourceSize, UINT total, UINT piece)
    : m_pSource(source),
      m_uSourceSize(sourceSize),
      m_uTotal(total),
      m_uPiece(piece ? piece : 1),
      // history, a piece, the longest reference past the piece's end, and
      // the room the decoder's wide stores need past that
      m_pWindow(std::make_unique_for_overwrite<BYTE[]>(kHistory + m_uPiece + 18 + 24)) {}

UINT CLzssStream::Next(const BYTE** bytes) {
    const UINT from = m_State.out;
    if (from >= m_uTotal) return 0;
    // Only the last 4096 bytes made can be referred to: they move to the front.
    const UINT keep = std::min(from - m_uWindowStart, kHistory);
    if (from - m_uWindowStart > keep) {
        std::memmove(m_pWindow.get(), m_pWindow.get() + (from - keep - m_uWindowStart), keep);
        m_uWindowStart = from - keep;
    }
    const UINT stop = from + std::min(m_uPiece, m_uTotal - from);
    const UINT made = LzssDecodeSpan(m_pSource, m_uSourceSize, &m_State, m_pWindow.get(), m_uWindowStart, stop,
                                     m_uTotal) - from;
    *bytes = m_pWindow.get() + (from - m_uWindowStart);
    return made;
}
