/*
 * Builds each rotation or translation as its own matrix and multiplies it onto the right of the
 * current one, so operations take effect in the order they are called. Angles become a table index
 * through Step, and the cosine reads the same sine a quarter turn further on. While the effect
 * table has no float sine, entries are computed on the spot.
 */
#include "graphics/matrix4.h"

#include <cmath>

#include "graphics/effect_table.h"
#include "graphics/saturated_int.h"
#include "graphics/vector3.h"

namespace {

constexpr double kStepsPerRadian = 651.898782528094;  // 4096 / 6.283184

// Entry i of the float sine, from the built table or computed the same way.
float FloatSine(int i) {
    if (g_EffectTable.m_pFloatSine) return g_EffectTable.m_pFloatSine[i];
    return static_cast<float>(std::sin(i * 0.00153398046875));
}

// The mask also wraps negative steps: -1 becomes 4095. Half pi gives step 1024.
int Step(float radians) { return SaturatedInt(radians * kStepsPerRadian) & 4095; }

CMatrix4 RotationX(float a) {
    const float s = TableSine(a), c = TableCosine(a);
    return CMatrix4({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
}

CMatrix4 RotationY(float a) {
    const float s = TableSine(a), c = TableCosine(a);
    return CMatrix4({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
}

CMatrix4 RotationZ(float a) {
    const float s = TableSine(a), c = TableCosine(a);
    return CMatrix4({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

}  // namespace

float TableSine(float radians) { return FloatSine(Step(radians)); }
// The index is not wrapped again, so it reaches 4095 + 1024 = 5119 and the table must extend that
// far.
float TableCosine(float radians) { return FloatSine(Step(radians) + 1024); }

CMatrix4::CMatrix4(const float (&values)[16]) {
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = values[i];
}

void CMatrix4::Identity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

CMatrix4 operator*(const CMatrix4& a, const CMatrix4& b) {
    CMatrix4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            out.m[i][j] = sum;
        }
    return out;
}

CMatrix4& CMatrix4::operator*=(const CMatrix4& b) {
    *this = *this * b;
    return *this;
}

void CMatrix4::Translate(float x, float y, float z) { *this *= CMatrix4({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}); }
void CMatrix4::Translate(const CVector3& v) { Translate(v.x, v.y, v.z); }

void CMatrix4::Rotate(float x, float y, float z) { *this *= RotationZ(z) * RotationX(x) * RotationY(y); }
void CMatrix4::Rotate(const CVector3& v) { Rotate(v.x, v.y, v.z); }

// The opposite order of Rotate, so calling it with the negated angles undoes Rotate up to
// rounding.
void CMatrix4::RotateReverse(float x, float y, float z) { *this *= RotationY(y) * RotationX(x) * RotationZ(z); }
void CMatrix4::RotateReverse(const CVector3& v) { RotateReverse(v.x, v.y, v.z); }
