// Basic types, records and constants of the platform layer, shared by every
// layer module and by the engine. Sizes are the ones the engine's stored
// records and arithmetic rely on: DWORD and LONG are 32 bits on every build.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using BOOL = int32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = uint8_t;
using LONGLONG = int64_t;
using HRESULT = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using ATOM = uint16_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using DWORD_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque pointers to the layer's own objects.
struct HWND__;
struct HINSTANCE__;
struct HMENU__;
struct HICON__;
struct HCURSOR__;
struct HDC__;
struct HGDIOBJ__;
struct HANDLE__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE__*;
using HMENU = HMENU__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HGDIOBJ__*;
using HFONT = HGDIOBJ__*;
using HBRUSH = HGDIOBJ__*;
using HANDLE = HANDLE__*;

// All bits are set, so this differs from nullptr; code checking for failure must know which of the
// two a call returns.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// Right and bottom lie just outside the area, so width is right - left: 10 to 110 is 100 wide.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using LPRECT = RECT*;
using LPPOINT = POINT*;

inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline BYTE LOBYTE(uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
// Each half is widened to an unsigned DWORD before the shift, so a high word of 0x8000 or more
// does not overflow a signed int. MAKELPARAM(2, 1) is 0x00010002.
inline LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
inline WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// Signed coordinates and wheel deltas packed in message parameters.
inline int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lp))); }
inline int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lp))); }
// The cast through SHORT restores the sign: a high word of 0xFF88 gives -120, where a plain WORD
// would give 65416.
inline int GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<SHORT>(HIWORD(wp)); }

// Red sits in the lowest byte, so RGB(1, 2, 3) is 0x030201. This is the reverse of the ARGB8888
// order used for icon pixels.
inline DWORD RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<DWORD>(r) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16);
}
inline BYTE GetRValue(DWORD c) { return static_cast<BYTE>(c & 0xFF); }
inline BYTE GetGValue(DWORD c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline BYTE GetBValue(DWORD c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
using COLORREF = DWORD;

constexpr HRESULT S_OK = 0;
// A success code despite its name: SUCCEEDED(S_FALSE) is true, so comparing with S_OK is a
// stricter test.
constexpr HRESULT S_FALSE = 1;
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// Counted in characters and including the terminating zero, which leaves 259 for the path.
constexpr DWORD MAX_PATH = 260;
