// A point or direction of the weather's small 3-D world.
#pragma once

class CMatrix4;

class CVector3 {
public:
    CVector3() = default;
    CVector3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
    CVector3(const CVector3&) = default;
    virtual ~CVector3() = default;

    CVector3& operator=(const CVector3& v) {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
    CVector3 operator-() const { return CVector3(-x, -y, -z); }
    void Zero() { x = y = z = 0.0f; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// The point (x, y, z, 1) times m, row-vector style; w is not divided out.
CVector3 operator*(const CVector3& v, const CMatrix4& m);
