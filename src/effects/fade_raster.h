// FADE-RASTER: every pixel row is shifted sideways by a sine wave whose
// height rises over the old picture, holds while the pictures cross-fade,
// and falls over the new one; a third of the duration each.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/effect.h"
#include "graphics/direct_draw_surface.h"

class CFadeRaster : public CEffect {
public:
    enum Phase : uint8_t { kRising = 0, kFalling = 1, kCrossing = 2 };

    CFadeRaster();
    ~CFadeRaster() override;

    // Every work mode plays the rise, cross-fade and fall (the scene gives 2).
    // Returns 1 when it runs; 0 without starting when a picture is missing or
    // the work surface cannot be had.
    int Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld, CDirectDrawSurface* pNew,
              uint8_t nWorkMode, DWORD dwWait);
    void Update();
    // Frees the work surface, copies the new picture whole onto the
    // destination, then the common end step.
    void End() override;

    // The sideways shift of a row at wave height nAmplitude (0-255), wave index j (0-255).
    int Offset(int nAmplitude, int j) const { return m_Offsets[(nAmplitude & 255) * 256 + (j & 255)]; }
    // Row y of pDest = row y of pSource moved circularly right by o pixels.
    static void ShiftRow(uint8_t* pDest, const uint8_t* pSource, int nWidth, int nBytesPerPixel, int o);

    DWORD GetThird() const { return m_dwThird; }
    DWORD GetMsPerLevel() const { return m_dwMsPerLevel; }
    DWORD GetLevelsPerTick() const { return m_dwLevelsPerTick; }
    uint8_t GetPhase() const { return m_nPhase; }

private:
    DWORD m_dwThird = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerLevel = 1;
    DWORD m_dwLevelsPerTick = 1;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pSource = nullptr;
    CDirectDrawSurface* m_pOldCopy = nullptr;
    CDirectDrawSurface* m_pNew = nullptr;
    CDirectDrawSurface m_Work;
    std::vector<int16_t> m_Offsets;
    int32_t m_nAmplitude = 0;
    uint8_t m_nMode = 0;
    uint8_t m_nPhase = kRising;
};
