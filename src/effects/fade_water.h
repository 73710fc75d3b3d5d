// Water rings spreading from the screen centre: FADE-WATER cross-fades the
// old picture into the new one while the rings swell and settle; RIPPLE
// ripples one picture at a fixed strength for a given time.
#pragma once

#include <vector>

#include "effects/effect.h"
#include "graphics/direct_draw_surface.h"

class CFadeWater : public CEffect {
public:
    CFadeWater();
    ~CFadeWater() override;

    // nMode 0-3; the scene uses 3 (one cross-fade over the whole duration).
    // Returns 1 when started, 0 when a picture is missing or the work
    // surface cannot be had.
    int Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld, CDirectDrawSurface* pNew,
              BYTE nMode, DWORD dwWait);
    // Ripples pSource onto pDest for dwDuration ms; the strength is held to 0-255.
    int StartRipple(DWORD dwDuration, int32_t nStrength, CDirectDrawSurface* pDest, CDirectDrawSurface* pSource,
                    DWORD dwWait);
    void Update();
    void End() override;

    // One rippled frame of pSource into pDest at strength a and wave position
    // p (elapsed ms × −0.1); both pictures are screen size and of one format.
    void DrawRipple(CDirectDrawSurface* pDest, CDirectDrawSurface* pSource, int a, int p);
    // The wave position after so many ms.
    static int WavePosition(DWORD dwElapsed) { return static_cast<int>(static_cast<double>(dwElapsed) * -0.1); }
    // The tables, for tests and models: wave S[i], distance D at (x, y), shift T[s][a].
    int Wave(int i) const { return m_anWave[i & 1023]; }
    int Distance(int x, int y) {
        BuildTables();
        return m_Distance[static_cast<size_t>(y) * m_nWidth + x];
    }
    int Shift(int s, int a) {
        BuildTables();
        return m_Shift[static_cast<size_t>(s) * 256 + a];
    }

    DWORD GetMsPerLevel() const { return m_dwMsPerLevel; }
    DWORD GetLevelsPerTick() const { return m_dwLevelsPerTick; }

private:
    // The distance and shift tables (about 2 MB) are made on the first
    // ripple, not with the object: every object of the game is made at start-up.
    void BuildTables();
    void UpdateFade(DWORD dwElapsed);
    void UpdatePhases(DWORD dwElapsed);

    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerLevel = 1;
    DWORD m_dwLevelsPerTick = 1;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pSource = nullptr;
    CDirectDrawSurface* m_pOldCopy = nullptr;
    CDirectDrawSurface* m_pNew = nullptr;
    CDirectDrawSurface m_Work;
    int m_anWave[1024] = {};
    int m_nWidth = 0, m_nHeight = 0;
    std::vector<int32_t> m_Distance;
    std::vector<int32_t> m_Shift;
    BYTE m_nMode = 0;
    BYTE m_nPhase = 0;
    int32_t m_nStrength = 0;
};
