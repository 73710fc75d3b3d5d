// The archive's LZSS decoder: a resumable core that decodes into a window of
// the output, and a stream that hands out the output in pieces through a
// small window, so that a large file is never held whole.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win_types.h"

// Where a decode stands: the flag bits left, the source read, the bytes
// made, and whether the source ran out (a decode stopped there goes no further).
struct LzssState {
    UINT flags = 0;
    UINT in = 0;
    UINT out = 0;
    bool sourceEnded = false;
};

// Decodes from `state` on until `stop` bytes (of `total`) are made or the
// source is used up; returns the bytes made so far. `window` holds output
// byte `windowStart` and on, with every byte a reference can reach (the 4096
// before the decode point, or all from the start) and 24 bytes of room past
// `stop`. A decode from 0 to `total` in one window is the whole file.
UINT LzssDecodeSpan(const BYTE* source, UINT sourceSize, LzssState* state, BYTE* window, UINT windowStart,
                    UINT stop, UINT total);

class CLzssStream {
public:
    static constexpr UINT kHistory = 4096;
    static constexpr UINT kPiece = 32 * 1024;

    CLzssStream(const BYTE* source, UINT sourceSize, UINT total, UINT piece = kPiece);

    // The next decoded bytes (a piece, and at most 17 more to finish its last
    // reference), valid until the next call;
    // 0 once `total` bytes are out or the source is used up.
    UINT Next(const BYTE** bytes);
    UINT Made() const { return m_State.out; }

private:
    const BYTE* m_pSource;
    UINT m_uSourceSize;
    UINT m_uTotal;
    UINT m_uPiece;
    LzssState m_State;
    UINT m_uWindowStart = 0;
    std::unique_ptr<BYTE[]> m_pWindow;
};
