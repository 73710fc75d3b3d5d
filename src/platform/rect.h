// Rectangles as the display and the scene track what changed: right and
// bottom exclusive, and one with no area adds nothing to a union.
#pragma once

#include <algorithm>

#include "platform/win_types.h"

inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The smallest rectangle holding both.
inline RECT UnionRect(const RECT& a, const RECT& b) {
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
