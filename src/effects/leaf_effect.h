// The falling leaves: built on the snow (its particle list, camera, wind and
// interval), with leaf sprites of one of three kinds instead of the flake.
// Leaves move on every frame.
#pragma once

#include "effects/snow_effect.h"

class CLeafEffect : public CSnowEffect {
public:
    static constexpr int kKinds = 3;
    static constexpr int kSheets = 9;

    CLeafEffect();
    ~CLeafEffect() override;

    // 1 when the leaves fall after the call. A count below 1 starts nothing;
    // a kind outside 0-2, a sprite sheet of the kind that cannot be read, a
    // missing screen or an unusable weather mask start nothing and are logged.
    int Start(int nCount, CDirectDrawSurface* pBackground, int nKind, CAlphaMask* pMask, float fDepth);
    void Stop();
    void SetCount(int nCount);
    void Update();  // phase 0
    void SetUpdateEnabled(UINT uOn) { m_uLeafUpdateEnabled = uOn; }

    // The sheet file of a sprite index (kind × 3 + variant), null beyond 8.
    static const char* SheetName(int nIndex);

    UINT m_uLeafUpdateEnabled = 1;
    CDirectDrawSurface m_Sheets[kSheets];
    CDirectDrawSurface* m_pLeafBackground = nullptr;
    CAlphaMask* m_pLeafMask = nullptr;
    UINT m_uKind = 0;

private:
    void AddLeaves(int n);
    void FreeSheets();
};
