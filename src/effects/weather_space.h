// The world the weather particles live in: a box of the effect's ranges
// (x and z centred, y from the floor at -range/2 upward), fresh positions
// above it from the program's generator, and the projection of a particle
// through the effect's view matrix with a focal factor of 400 about the
// centre of the target.
#pragma once

#include "graphics/matrix4.h"
#include "graphics/vector3.h"
#include "platform/win_types.h"

constexpr UINT kWeatherPriority = 0x90000000u;
constexpr UINT kParticlePriority = 0x80000000u;
// A projected coordinate or scale beyond this is off any screen: the
// particle is not drawn (and the blitters never see such numbers).
constexpr int kWeatherScreenLimit = 32767;

// (rand() - 16383) / 16383: -1 to 1.
float WeatherUnitRandom();
// x, y, z drawn in that order; between one half and one and a half ranges above the centre.
CVector3 WeatherFreshPosition(float fRangeX, float fRangeY, float fRangeZ);

// A camera direction given in whole degrees, as radians.
CVector3 WeatherDirection(int nDegreesX, int nDegreesY, int nDegreesZ);
// The view matrix of a camera at the position turned by the direction.
void WeatherViewMatrix(CMatrix4* pView, const CVector3& position, const CVector3& direction);

struct WeatherProjection {
    float k = 0.0f;  // 400 / z in camera space; below 0 behind the camera
    int x = 0;
    int y = 0;
    bool bInRange = false;
    // In front of the camera and on a sane part of the plane.
    bool Drawable() const { return k >= 0.0f && bInRange; }
    // The scale a flake or leaf is drawn at (k, truncated).
    int Scale() const;
};

// offset × M, with M = translation by the position × the view matrix.
WeatherProjection ProjectWeatherPoint(const CVector3& offset, const CMatrix4& m, int cx, int cy);
CMatrix4 WeatherParticleMatrix(const CVector3& position, const CMatrix4& view);

// Steps of a drifting particle's move (flakes and leaves): gravity by fFall,
// a random stir while the wind has a y component, the wind on x and z, a
// damping of 0.97, then the position moves by the velocity.
void WeatherDrift(CVector3* pPosition, CVector3* pVelocity, const CVector3& wind, float fFall);
// Wraps x and z around the box's sides (tested x low, z low, x high, z high).
void WeatherWrap(CVector3* pPosition, float fLimitX, float fLimitZ);

// Marks killed, from the first particle on, as many of the particles that
// are not visible as the surplus asks; answers the surplus still left.
// Killed particles leave the list at its next run.
template <class TParticle, class TList>
int RemoveSurplusParticles(TList& list, int nSurplus) {
    for (auto* t = list.GetHead()->m_pNext; nSurplus > 0 && t && t != list.GetTail(); t = t->m_pNext) {
        if (t->m_uPriority != kParticlePriority || t->m_bKilled) continue;
        if (static_cast<TParticle*>(t)->IsVisible() == 0) {
            t->m_bKilled = 1;
            --nSurplus;
        }
    }
    return nSurplus;
}
