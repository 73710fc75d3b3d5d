// A 4x4 transform in row-vector form: a point is (x, y, z, 1) × M, the
// translation sits in the last row and A × B applies A first. Rotations take
// their sines from the effect tables' float sine, 4096 steps a turn.
#pragma once

class CVector3;

class CMatrix4 {
public:
    CMatrix4() { Identity(); }
    explicit CMatrix4(const float (&values)[16]);
    CMatrix4(const CMatrix4&) = default;
    CMatrix4& operator=(const CMatrix4&) = default;
    virtual ~CMatrix4() = default;

    void Identity();
    CMatrix4& operator*=(const CMatrix4& b);
    // this = this × T, T the translation by (x, y, z).
    void Translate(float x, float y, float z);
    void Translate(const CVector3& v);
    // this = this × Rz × Rx × Ry (angles in radians).
    void Rotate(float x, float y, float z);
    void Rotate(const CVector3& v);
    // this = this × Ry × Rx × Rz.
    void RotateReverse(float x, float y, float z);
    void RotateReverse(const CVector3& v);

    float m[4][4];
};

CMatrix4 operator*(const CMatrix4& a, const CMatrix4& b);

// Sine and cosine of an angle in radians through the float sine table: the
// angle becomes a step (truncated, 4096 a turn) taken modulo 4096.
float TableSine(float radians);
float TableCosine(float radians);
