// The weather's vector and matrix kit against values worked out by hand.
#include "graphics/matrix4.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "graphics/saturated_int.h"
#include "graphics/vector3.h"

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr float kTol = 1e-5f;

void ExpectNear(const CVector3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
    EXPECT_NEAR(v.z, z, kTol);
}

TEST(Matrix4, TableTrigonometryQuantisesAndWrapsNegativeAngles) {
    EXPECT_FLOAT_EQ(1.0f, TableSine(kHalfPi));      // step 1024
    EXPECT_NEAR(0.0f, TableCosine(kHalfPi), kTol);  // entry 2048
    EXPECT_FLOAT_EQ(-1.0f, TableSine(-kHalfPi));    // step -1024 masked to 3072
    EXPECT_FLOAT_EQ(1.0f, TableCosine(0.0f));
    // Angles truncate to a step: 1/651.9 rad and a little less fall on steps 1 and 0.
    EXPECT_FLOAT_EQ(static_cast<float>(std::sin(0.00153398046875)), TableSine(1.0f / 651.8f));
    EXPECT_FLOAT_EQ(0.0f, TableSine(1.0f / 652.0f));
    // An angle far beyond the int range is a defined step, not undefined behaviour.
    EXPECT_FLOAT_EQ(0.0f, TableSine(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(std::isfinite(TableSine(1e30f)));
}

TEST(Matrix4, SaturatedIntHoldsEveryFloatInRange) {
    EXPECT_EQ(INT_MAX, SaturatedInt(1e20));
    EXPECT_EQ(INT_MIN, SaturatedInt(-1e20));
    EXPECT_EQ(INT_MAX, SaturatedInt(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(0, SaturatedInt(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(-3, SaturatedInt(-3.9));
    EXPECT_EQ(133, SaturatedInt(133.7));
}

TEST(Matrix4, ProductAppliesTheLeftFactorFirst) {
    const CMatrix4 a({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const CMatrix4 b({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const CMatrix4 ab = a * b, ba = b * a;
    EXPECT_FLOAT_EQ(7, ab.m[0][0]);
    EXPECT_FLOAT_EQ(2, ab.m[0][1]);
    EXPECT_FLOAT_EQ(3, ab.m[1][0]);
    EXPECT_FLOAT_EQ(1, ab.m[1][1]);
    EXPECT_FLOAT_EQ(1, ba.m[0][0]);
    EXPECT_FLOAT_EQ(2, ba.m[0][1]);
    EXPECT_FLOAT_EQ(3, ba.m[1][0]);
    EXPECT_FLOAT_EQ(7, ba.m[1][1]);
    CMatrix4 c = a;
    c *= b;
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(ab.m[i / 4][i % 4], c.m[i / 4][i % 4]);
}

TEST(Matrix4, TranslationAndTheRotationOrders) {
    CMatrix4 t;
    t.Translate(1, 2, 3);
    ExpectNear(CVector3() * t, 1, 2, 3);
    // Translate multiplies on the right: a second move adds to the first.
    t.Translate(CVector3(-1, 0, 1));
    ExpectNear(CVector3() * t, 0, 2, 4);

    CMatrix4 z;
    z.Rotate(0, 0, kHalfPi);
    ExpectNear(CVector3(1, 0, 0) * z, 0, 1, 0);
    // Rz, then Rx: x goes to y, then y to z.
    CMatrix4 zx;
    zx.Rotate(kHalfPi, 0, kHalfPi);
    ExpectNear(CVector3(1, 0, 0) * zx, 0, 0, 1);
    // The reverse order turns about x first (x stays), then about z.
    CMatrix4 xz;
    xz.RotateReverse(CVector3(kHalfPi, 0, kHalfPi));
    ExpectNear(CVector3(1, 0, 0) * xz, 0, 1, 0);
    CMatrix4 y;
    y.Rotate(CVector3(0, kHalfPi, 0));
    ExpectNear(CVector3(1, 0, 0) * y, 0, 0, -1);
}

TEST(Matrix4, VectorOperations) {
    CVector3 v(1.5f, -2, 3);
    CVector3 n = -v;
    ExpectNear(n, -1.5f, 2, -3);
    CVector3 w;
    w = v;
    ExpectNear(w, 1.5f, -2, 3);
    w.Zero();
    ExpectNear(w, 0, 0, 0);
    // The fourth column is not used and w is never divided out.
    CMatrix4 m({2, 0, 0, 5, 0, 2, 0, 5, 0, 0, 2, 5, 1, 1, 1, 9});
    ExpectNear(CVector3(1, 2, 3) * m, 3, 5, 7);
}

// The camera at (0, 0, -2) turned 90 degrees about y: the view matrix is the
// translation by (0, 0, 2) times Ry(-90°), whose rows are (0,0,1), (0,1,0),
// (-1,0,0); its last row becomes (-2, 0, 0). The world point (3, 0.5, 0)
// lies 3 ahead and 2 to the left, and projects with k = 400/3 to (133, 233).
TEST(Matrix4, ViewMatrixOfATurnedCameraAndAProjectedPoint) {
    CMatrix4 view;
    view.Translate(-CVector3(0, 0, -2));
    view.RotateReverse(-CVector3(0, kHalfPi, 0));
    const float expected[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, -2, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], view.m[i / 4][i % 4], kTol) << i;
    const CVector3 p = CVector3(3, 0.5f, 0) * view;
    ExpectNear(p, -2, 0.5f, 3);
    const float k = 400.0f / p.z;
    EXPECT_EQ(133, SaturatedInt(p.x * k + 400));
    EXPECT_EQ(233, SaturatedInt(300 - p.y * k));
}

}  // namespace
