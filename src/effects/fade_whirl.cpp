#include "effects/fade_whirl.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "effects/effect_host.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One source position per 2 × 2 block: the block's offset from the centre
// turned by an angle that grows with its distance and with t.
template <int bpp>
void WhirlRows(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch, int w, int h, const int32_t* pDist,
               const int* pSine, const int* pCosine, DWORD t) {
    const int hw = w / 2, hh = h / 2;
    const int nWrapX = w - 2, nWrapY = h - 2;
    for (int by = 0; by < h; by += 2) {
        const int y = by - hh;
        const int32_t* d = pDist + static_cast<size_t>(by) * w;
        BYTE* o = pDst + static_cast<ptrdiff_t>(by) * nDstPitch;
        for (int bx = 0; bx < w; bx += 2) {
            const int x = bx - hw;
            const int n = static_cast<int>((static_cast<uint64_t>(static_cast<uint32_t>(d[bx])) * t / 256) & 1023);
            const int s = pSine[n], c = pCosine[n];
            int sx = x * c / 1024 + y * s / 1024 + hw;
            int sy = y * c / 1024 - x * s / 1024 + hh;
            if (sx < 1)
                sx += nWrapX;
            else if (sx >= nWrapX)
                sx -= nWrapX;
            if (sy < 1)
                sy += nWrapY;
            else if (sy >= nWrapY)
                sy -= nWrapY;
            // One wrap is always enough at the screen's size; hold it for others.
            if (sx < 0) sx = 0;
            if (sx > nWrapX) sx = nWrapX;
            if (sy < 0) sy = 0;
            if (sy > nWrapY) sy = nWrapY;
            const BYTE* i = pSrc + static_cast<ptrdiff_t>(sy) * nSrcPitch + sx * bpp;
            std::memcpy(o + bx * bpp, i, 2 * bpp);
            std::memcpy(o + nDstPitch + bx * bpp, i + nSrcPitch, 2 * bpp);
        }
    }
}

}  // namespace

CFadeWhirl::CFadeWhirl() {
    SetHandler(0, &CFadeWhirl::Update);
    for (int i = 0; i < 1024; ++i) {
        m_anSine[i] = static_cast<int>(std::sin(i * 2.0 * kPi / 1024.0) * 1024.0);
        m_anCosine[i] = static_cast<int>(std::cos(i * 2.0 * kPi / 1024.0) * 1024.0);
    }
    m_nWidth = kEffectScreenWidth;
    m_nHeight = kEffectScreenHeight;
    m_Distance.resize(static_cast<size_t>(m_nWidth) * m_nHeight);
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x) {
            const double dx = x - m_nWidth / 2, dy = y - m_nHeight / 2;
            m_Distance[static_cast<size_t>(y) * m_nWidth + x] = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
        }
}

CFadeWhirl::~CFadeWhirl() {
    SetHandler(0, &CTask::EmptyHandler);
    m_Work.Free();
}

int CFadeWhirl::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld,
                      CDirectDrawSurface* pNew, DWORD dwWait) {
    if (!pDest || !pOld || !pNew) return 0;
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pNew = pNew;
    m_pDest = pDest;
    m_pOld = pOld;
    m_dwDuration = dwDuration ? dwDuration : 1;
    m_Work.Free();
    if (m_Work.Create(kEffectScreenWidth, kEffectScreenHeight, 2048) != 0) return 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CFadeWhirl::DrawWhirl(CDirectDrawSurface* pOut, CDirectDrawSurface* pSource, DWORD t) {
    if (pOut->GetPixelFormat() != pSource->GetPixelFormat()) return;
    if (pOut->GetWidth() != m_nWidth || pOut->GetHeight() != m_nHeight) return;
    if (pSource->GetWidth() < m_nWidth || pSource->GetHeight() < m_nHeight) return;
    const int bpp = SurfaceBytesPerPixel(pOut->GetPixelFormat());
    BYTE* pD = pOut->Lock();
    BYTE* pS = pSource->Lock();
    if (pD && pS) {
        auto run = [&](auto tag) {
            WhirlRows<decltype(tag)::value>(pD, pOut->GetPitch(), pS, pSource->GetPitch(), m_nWidth, m_nHeight,
                                            m_Distance.data(), m_anSine, m_anCosine, t);
        };
        if (bpp == 2) run(std::integral_constant<int, 2>{});
        if (bpp == 3) run(std::integral_constant<int, 3>{});
        if (bpp == 4) run(std::integral_constant<int, 4>{});
    }
    if (pS) pSource->Unlock();
    if (pD) pOut->Unlock();
}

void CFadeWhirl::Update() {
    if (!BeginFrame()) return;
    const DWORD t = TimeStep(EffectNow() - m_dwStartTime, m_dwDuration);
    const DWORD dwAlpha = t / 4 >= 255 ? 255 : t / 4;
    DrawWhirl(&m_Work, m_pOld, t);
    RECT rc;
    m_pDest->BlendBlt(&rc, &m_Work, 0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pNew, 0, 0, dwAlpha);
    if (dwAlpha == 255) End();
}

void CFadeWhirl::End() {
    m_Work.Free();
    FinishCommon();
}
