/*
 * Transforms a point by a matrix, adding its fourth row as the translation; the fourth column is
 * not read.
 */
#include "graphics/vector3.h"

#include "graphics/matrix4.h"

CVector3 operator*(const CVector3& v, const CMatrix4& m) {
    return CVector3(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
                    v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
                    v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]);
}
