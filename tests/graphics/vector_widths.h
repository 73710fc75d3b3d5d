// Runs a test body with the 16-byte loops and, where the processor has them,
// again with the 32-byte ones, putting the choice back after.
#pragma once

#include <gtest/gtest.h>

#include "graphics/blend_rows.h"

template <class Body>
void ForEachVectorWidth(Body body) {
    const bool saved = blend_rows::g_bWideVectors;
    for (bool wide : {false, true}) {
        if (wide && !saved) continue;
        blend_rows::g_bWideVectors = wide;
        SCOPED_TRACE(wide ? "32-byte vectors" : "16-byte vectors");
        body();
    }
    blend_rows::g_bWideVectors = saved;
}
