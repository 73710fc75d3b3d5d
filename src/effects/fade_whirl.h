// Twists the old picture into a whirl that tightens with the distance from
// the centre and with time, while the new picture fades in over it
// (FADE-WHIRL).
#pragma once

#include <vector>

#include "effects/effect.h"
#include "graphics/direct_draw_surface.h"

class CFadeWhirl : public CEffect {
public:
    CFadeWhirl();
    ~CFadeWhirl() override;

    // Returns 1 when started, 0 when a picture is missing or the work
    // surface cannot be had.
    int Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld, CDirectDrawSurface* pNew,
              DWORD dwWait);
    void Update();
    void End() override;

    // The old picture whirled at time step t (0 = unchanged) into pOut;
    // both screen size and of one format.
    void DrawWhirl(CDirectDrawSurface* pOut, CDirectDrawSurface* pSource, DWORD t);
    // The time step after so many ms of the duration (1024 at its end).
    static DWORD TimeStep(DWORD dwElapsed, DWORD dwDuration) {
        return static_cast<DWORD>(static_cast<uint64_t>(dwElapsed) * 1024 / (dwDuration ? dwDuration : 1));
    }
    int Sine(int n) const { return m_anSine[n & 1023]; }
    int Cosine(int n) const { return m_anCosine[n & 1023]; }
    int Distance(int x, int y) {
        BuildTables();
        return m_Distance[static_cast<size_t>(y) * m_nWidth + x];
    }

private:
    // The distance tables (a few MB) are made on the first whirl, not with
    // the object: every object of the game is made at start-up.
    void BuildTables();

    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pOld = nullptr;
    CDirectDrawSurface* m_pNew = nullptr;
    CDirectDrawSurface m_Work;
    DWORD m_dwStartTime = 0;
    DWORD m_dwDuration = 1;
    int m_nWidth = 0, m_nHeight = 0;
    std::vector<int32_t> m_Distance;
    std::vector<int32_t> m_BlockDistance;
    int32_t m_nMaxDistance = 0;
    int m_anSine[1024] = {};
    int m_anCosine[1024] = {};
};
