// Float to int conversion that is defined for every input: values beyond the
// int range give its ends, NaN gives 0. A plain cast is undefined there.
#pragma once

#include <climits>
#include <cmath>

inline int SaturatedInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}
