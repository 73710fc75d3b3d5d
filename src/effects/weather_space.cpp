/*
 * Holds the arithmetic behind the drifting particles: random placement, motion, wrapping and
 * projection. Within a step, WeatherDrift changes velocity and position, WeatherWrap keeps x and z
 * between the sides, and ProjectWeatherPoint turns the result into screen coordinates and a scale.
 * The functions keep no state of their own, but random draws advance the shared generator.
 */
#include "effects/weather_space.h"

#include <cmath>

#include "graphics/saturated_int.h"
#include "script/crt_rand.h"

float WeatherUnitRandom() { return static_cast<float>(CrtRand() - 16383) * 6.103888e-05f; }

CVector3 WeatherFreshPosition(float fRangeX, float fRangeY, float fRangeZ) {
    CVector3 p;
    p.x = fRangeX * 0.5f * WeatherUnitRandom();
    // A range of 200 gives a y from about 100 to 300, well above the floor at -100.
    p.y = fRangeY * 0.5f * WeatherUnitRandom() + fRangeY;
    p.z = fRangeZ * 0.5f * WeatherUnitRandom();
    return p;
}

int WeatherProjection::Scale() const { return SaturatedInt(k); }

namespace {
// Refuses infinity and NaN, which a depth of 0 can produce, and also large finite values: a depth
// of 0.01 makes k 40000, past the limit.
bool Sane(float v) { return std::isfinite(v) && std::fabs(v) <= static_cast<float>(kWeatherScreenLimit); }
}  // namespace

WeatherProjection ProjectWeatherPoint(const CVector3& offset, const CMatrix4& m, int cx, int cy) {
    const CVector3 p = offset * m;
    WeatherProjection out;
    out.k = 400.0f / p.z;
    const float fx = p.x * out.k + static_cast<float>(cx);
    const float fy = static_cast<float>(cy) - p.y * out.k;
    // Near the camera plane k grows without bound: such a point is refused
    // rather than converted, so no coordinate ever leaves the int range.
    out.bInRange = Sane(out.k) && Sane(fx) && Sane(fy);
    out.x = SaturatedInt(fx);
    out.y = SaturatedInt(fy);
    return out;
}

CMatrix4 WeatherParticleMatrix(const CVector3& position, const CMatrix4& view) {
    CMatrix4 m;
    m.Translate(position);
    m *= view;
    return m;
}

void WeatherDrift(CVector3* pPosition, CVector3* pVelocity, const CVector3& wind, float fFall) {
    CVector3& v = *pVelocity;
    v.y -= fFall;
    // The wind's y is only a switch for the stir; it is not added to the velocity.
    if (wind.y != 0.0f) {
        v.x += WeatherUnitRandom() * 0.002f;
        v.y += WeatherUnitRandom() * 0.002f;
        v.z += WeatherUnitRandom() * 0.002f;
    }
    v.x += wind.x;
    v.z += wind.z;
    v.x *= 0.97f;
    // Damping bounds the fall: without stir, v = 0.97 * (v - fFall) settles near -32.3 * fFall per
    // step.
    v.y *= 0.97f;
    v.z *= 0.97f;
    pPosition->x += v.x;
    pPosition->y += v.y;
    pPosition->z += v.z;
}

void WeatherWrap(CVector3* pPosition, float fLimitX, float fLimitZ) {
    CVector3& p = *pPosition;
    // The particle lands exactly on the opposite side, whatever its overshoot. The strict
    // comparisons keep the later tests from sending it back.
    if (p.x < -fLimitX) p.x = fLimitX;
    if (p.z < -fLimitZ) p.z = fLimitZ;
    if (p.x > fLimitX) p.x = -fLimitX;
    if (p.z > fLimitZ) p.z = -fLimitZ;
}

CVector3 WeatherDirection(int nDegreesX, int nDegreesY, int nDegreesZ) {
    auto radians = [](int d) { return static_cast<float>(static_cast<double>(d) * 0.017453292519943295); };
    return CVector3(radians(nDegreesX), radians(nDegreesY), radians(nDegreesZ));
}

void WeatherViewMatrix(CMatrix4* pView, const CVector3& position, const CVector3& direction) {
    pView->Identity();
    pView->Translate(-position);
    pView->RotateReverse(-direction);
}
