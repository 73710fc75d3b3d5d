/*
 * Creates a transition's work surface. Whatever pWork held is freed first, so a failed call loses
 * that too.
 */
#include "effects/work_surface.h"

#include "effects/effect_host.h"
#include "graphics/direct_draw_surface.h"

bool CreateWorkSurface(CDirectDrawSurface* pWork, const CDirectDrawSurface* pLike) {
    pWork->Free();
    if (pWork->Create(kEffectScreenWidth, kEffectScreenHeight, 2048) != 0) return false;
    if (pWork->GetPixelFormat() != pLike->GetPixelFormat()) {
        pWork->Free();
        return false;
    }
    return true;
}
