/*
 * Wipes from one picture to another through a plane of weights, computed once for each 4 by 4
 * block. Start waits for the shared tables, allocates the static plane if there is none yet and
 * begins the transition. On each frame Update gets a time t from TimeOf, fills the plane through
 * BlockWeight, blends both pictures and ends once t reaches 1023.
 */
#include "effects/wipe_circle.h"

#include <cstdlib>
#include <cstring>

#include "effects/effect_host.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/effect_table.h"

uint8_t* CWipeCircle::s_pBuffer = nullptr;

namespace {
constexpr int W = kEffectScreenWidth;
constexpr int H = kEffectScreenHeight;
constexpr size_t kBufferBytes = static_cast<size_t>(W) * H * 4 + 8;

uint8_t* AlignedPlane(uint8_t* p) {
    // Moves forward by 1 to 8 bytes, a full 8 when already aligned, which is why the buffer has 8
    // spare bytes. Only the unaligned s_pBuffer may be passed to free.
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) & ~uintptr_t{7}) + 8);
}
}  // namespace

CWipeCircle::CWipeCircle() { SetHandler(0, &CWipeCircle::Update); }

CWipeCircle::~CWipeCircle() {
    SetHandler(0, &CTask::EmptyHandler);
    std::free(s_pBuffer);
    s_pBuffer = nullptr;
}

int CWipeCircle::Start(DWORD dwDuration, DWORD dwMode, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld,
                       CDirectDrawSurface* pNew, DWORD dwWait) {
    if (!pDest || !pOld || !pNew) return 0;
    // The maps are built for the screen at start-up; without them there is no pattern.
    g_EffectTable.WaitBuilt();
    if (!g_EffectTable.m_pRingMap || !g_EffectTable.m_pAngleMap || !g_EffectTable.m_pRamp ||
        g_EffectTable.m_nWidth != W || g_EffectTable.m_nHeight != H)
        return 0;
    // Taken after the wait for the tables, so that wait does not use up the duration.
    m_dwStartTime = EffectNow();
    if (!s_pBuffer) {
        s_pBuffer = static_cast<uint8_t*>(std::calloc(kBufferBytes, 1));
        if (!s_pBuffer) return 0;
    }
    m_pDest = pDest;
    m_pWeights = AlignedPlane(s_pBuffer);
    m_dwWait = dwWait;
    m_pOld = pOld;
    m_pNew = pNew;
    m_dwMode = dwMode == 1 ? 1 : 0;
    m_dwDuration = dwDuration ? dwDuration : 1;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

int32_t CWipeCircle::TimeOf(DWORD dwMode, DWORD dwElapsed, DWORD dwDuration) {
    // Wide and signed: mode 1 starts half a duration below 0.
    int64_t t = static_cast<int64_t>(static_cast<uint64_t>(dwElapsed) * 1024 / (dwDuration ? dwDuration : 1));
    // With a duration of 1000, mode 1 starts at -512, passes 0 at 500 and reaches 1023 at 1500, so
    // it runs half as long again as mode 0.
    if (dwMode == 1) t -= 512;
    return static_cast<int32_t>(t > 1023 ? 1023 : t);
}

uint8_t CWipeCircle::BlockWeight(DWORD dwMode, int x, int y, int32_t t) {
    const size_t i = static_cast<size_t>(y) * W + x;
    int32_t d;
    if (dwMode == 0) {
        d = g_EffectTable.m_pRingMap[i] + t;
        if (d >= 1024) d = 1023;
    } else {
        d = g_EffectTable.m_pAngleMap[i] + t;
        // The lower bound matters here because t is negative early in mode 1; a map value of 100
        // at t = -512 gives 0.
        d = d < 0 ? 0 : (d > 1023 ? 1023 : d);
    }
    return g_EffectTable.m_pRamp[static_cast<size_t>(d) * 1024];
}

void CWipeCircle::Update() {
    if (!BeginFrame()) return;
    const int32_t t = TimeOf(m_dwMode, EffectNow() - m_dwStartTime, m_dwDuration);
    for (int y = 0; y < H; y += 4) {
        uint8_t* row = m_pWeights + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; x += 4) {
            // The multiplication repeats the weight in all four bytes, 0x80 becoming 0x80808080,
            // so one copy fills four pixels of a row. W and H must be multiples of 4 for the
            // blocks to fit.
            uint32_t word = BlockWeight(m_dwMode, x, y, t) * 0x01010101u;
            for (int r = 0; r < 4; ++r) std::memcpy(row + static_cast<size_t>(r) * W + x, &word, 4);
        }
    }
    m_pDest->MaskBlend(m_pOld, m_pNew, m_pWeights);
    // Tested after the blend so the final state is drawn before the end; equality is enough
    // because TimeOf caps t at 1023.
    if (t == 1023) End();
}
