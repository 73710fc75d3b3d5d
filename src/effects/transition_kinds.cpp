#include "effects/transition_kinds.h"

#include "effects/batch_anim.h"
#include "effects/blur_normal.h"
#include "effects/blur_rotation.h"
#include "effects/earthquake.h"
#include "effects/fade_alpha.h"
#include "effects/fade_cross.h"
#include "effects/fade_noise.h"
#include "effects/fade_raster.h"
#include "effects/fade_water.h"
#include "effects/fade_whirl.h"
#include "effects/mask_cross.h"
#include "effects/mask_move.h"
#include "effects/rotate.h"
#include "effects/scroll_normal.h"
#include "effects/wipe_circle.h"
#include "effects/wipe_line.h"
#include "effects/zoom_normal.h"
#include "engine/error_log.h"
#include "engine/pause_link.h"

namespace {

bool SameWordNoCase(const char* a, const char* b) {
    for (int i = 0; i < 260; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
    return true;
}

// FADE-CROSS a1 t: the whole screen from the old picture to the new one.
int StartFadeCrossKind(CEffect* pEffect, const EffectStartArgs& args) {
    auto* pFade = static_cast<CFadeCross*>(pEffect);
    return pFade->Start(args.Scaled(0), args.pScreen, args.pOld, args.pNew, 1, nullptr);
}

// ZOOM-NORMAL / ZOOM-ROTATION a1 from, a2 to, a3 t: the new picture zoomed.
int StartZoomNormalKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CZoomNormal*>(pEffect)->Start(args.Scaled(2), static_cast<float>(args.Value(0)),
                                                     static_cast<float>(args.Value(1)), args.pScreen, args.pNew, 1);
}
int StartZoomRotationKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CZoomRotation*>(pEffect)->Start(args.Scaled(2), static_cast<float>(args.Value(0)),
                                                       static_cast<float>(args.Value(1)), args.pScreen, args.pNew,
                                                       1);
}
// FADE-WHIRL a1 t.
int StartFadeWhirlKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CFadeWhirl*>(pEffect)->Start(args.Scaled(0), args.pScreen, args.pOld, args.pNew, 1);
}
// FADE-WATER a1 t: one cross-fade under swelling rings (mode 3).
int StartFadeWaterKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CFadeWater*>(pEffect)->Start(args.Scaled(0), args.pScreen, args.pOld, args.pNew, 3, 1);
}
// SCROLL-NORMAL a1 x0, a2 y0, a3 x1, a4 y1, a5 t over the prepared scroll picture.
int StartScrollNormalKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CScrollNormal*>(pEffect)->Start(args.Scaled(4), args.Value(0), args.Value(1), args.Value(2),
                                                       args.Value(3), args.pScreen, args.pScroll, 1);
}
// SCROLL-NORMAL2 as SCROLL-NORMAL, a7 ox, a8 oy placing the overlay.
int StartScrollNormal2Kind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CScrollNormal2*>(pEffect)->Start(args.Scaled(4), args.Value(0), args.Value(1),
                                                        args.Value(2), args.Value(3), args.pScreen, args.pScroll, 1,
                                                        args.Value(6), args.Value(7), args.pOverlay);
}
// BATCH-ANIM a1 name, a2 repeat count.
int StartBatchAnimKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CBatchAnim*>(pEffect)->Start(args.pScreen, args.Arg(0), args.Scaled(1));
}
// RIPPLE a1 amplitude, a2 t on the event picture.
int StartRippleKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CFadeWater*>(pEffect)->StartRipple(args.Scaled(1), args.Clamped(0, 0, 255), args.pScreen,
                                                          args.pEvent, 1);
}
// ROTATE a1 "WatchR" (clockwise) or other, a2 t.
int StartRotateKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CRotate*>(pEffect)->Start(args.Scaled(1), args.ArgIs(0, "WatchR") ? 1 : 0, args.pScreen,
                                                 args.pEvent, 1);
}
// EARTHQUAKE a1 "X", "Y" or other, a2 cycle count.
int StartEarthquakeKind(CEffect* pEffect, const EffectStartArgs& args) {
    const DWORD dwMode = args.ArgIs(0, "X") ? 0 : (args.ArgIs(0, "Y") ? 1 : 2);
    return static_cast<CEarthquake*>(pEffect)->Start(dwMode, static_cast<int32_t>(args.Scaled(1)), args.pScreen,
                                                     args.pEvent, 1);
}
// WAIP-LINE / FADE-BLIND a1 "x" (columns, moving right) or other (rows, moving down), a2 t.
int StartWipeLineKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CWipeLine*>(pEffect)->Start(args.Scaled(1), args.ArgIs(0, "x") ? 0 : 1, 1, args.pScreen,
                                                   args.pOld, args.pNew, 1);
}
int StartFadeBlindKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CWipeLine*>(pEffect)->Start(args.Scaled(1), args.ArgIs(0, "x") ? 0 : 1, 0, args.pScreen,
                                                   args.pOld, args.pNew, 1);
}

// WAIP-CIRCLE a1 "Inside" (from the centre) or other (along the angles), a2 t.
int StartWipeCircleKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CWipeCircle*>(pEffect)->Start(args.Scaled(1), args.ArgIs(0, "Inside") ? 0 : 1, args.pScreen,
                                                     args.pOld, args.pNew, 1);
}

// FADE-RASTER a1 t.
int StartFadeRasterKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CFadeRaster*>(pEffect)->Start(args.Scaled(0), args.pScreen, args.pOld, args.pNew, 2, 1);
}

// FADE-ALPHA a1 mask, a2 from, a3 to, a4 "ON" (spin) or other, a5 t.
int StartFadeAlphaKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CFadeAlpha*>(pEffect)->Start(
        args.Scaled(4), args.Arg(0), static_cast<float>(args.Value(1)), static_cast<float>(args.Value(2)),
        args.pScreen, args.pOld, args.pNew, args.ArgIs(3, "ON") ? 1 : 0, 1, args.pPictures);
}

// FADE-NOISE a1 t, over the whole screen.
int StartFadeNoiseKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CFadeNoise*>(pEffect)->Start(args.Scaled(0), args.pScreen, args.pOld, args.pNew, 1, nullptr);
}

// MASK_CROSS a1 t, a2 mask.
int StartMaskCrossKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CMaskCross*>(pEffect)->Start(args.Scaled(0), args.Arg(1), args.pScreen, args.pOld, args.pNew,
                                                    1, args.pPictures);
}

// MASK_MOVE a1 t, a2 mask, a3 "right", "top", "bottom" or other (from the left).
int StartMaskMoveKind(CEffect* pEffect, const EffectStartArgs& args) {
    DWORD dwDirection = CMaskMove::kFromLeft;
    if (args.ArgIs(2, "right"))
        dwDirection = CMaskMove::kFromRight;
    else if (args.ArgIs(2, "top"))
        dwDirection = CMaskMove::kFromTop;
    else if (args.ArgIs(2, "bottom"))
        dwDirection = CMaskMove::kFromBottom;
    return static_cast<CMaskMove*>(pEffect)->Start(args.Scaled(0), args.Arg(1), args.pScreen, args.pOld, args.pNew,
                                                   dwDirection, 1, args.pPictures);
}

// EVENT BLUR-ROTATION a1 "ON" (turn) or other, a2 from, a3 to, a4 alpha, a5 t.
int StartBlurRotationKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CBlurRotation*>(pEffect)->Start(
        args.Scaled(4), static_cast<float>(args.Value(1)), static_cast<float>(args.Value(2)), args.pScreen,
        args.pEvent, static_cast<DWORD>(args.Clamped(3, 0, 255)), args.ArgIs(0, "ON") ? 1 : 0, 1);
}

// EVENT BLUR-NORMAL a1 "x" (along the horizontal axis) or other, a2 alpha, a3 t in tens of ms.
int StartBlurNormalKind(CEffect* pEffect, const EffectStartArgs& args) {
    return static_cast<CBlurNormal*>(pEffect)->Start(args.Scaled(2), args.pScreen, args.pEvent,
                                                     args.ArgIs(0, "x") ? 0 : 1,
                                                     static_cast<DWORD>(args.Clamped(1, 0, 255)), 1);
}

// Effect classes plug in by filling their row's starter.
TransitionKind g_TransitionKinds[] = {
    {"FADE-CROSS", EffectCommand::Draw, kEntryFadeCross, StartFadeCrossKind},
    {"WAIP-LINE", EffectCommand::Draw, 6, StartWipeLineKind},
    {"WAIP-CIRCLE", EffectCommand::Draw, 7, StartWipeCircleKind},
    {"FADE-BLIND", EffectCommand::Draw, 6, StartFadeBlindKind},
    {"ZOOM-NORMAL", EffectCommand::Draw, 16, StartZoomNormalKind},
    {"ZOOM-ROTATION", EffectCommand::Draw, 17, StartZoomRotationKind},
    {"FADE-RASTER", EffectCommand::Draw, 18, StartFadeRasterKind},
    {"FADE-WHIRL", EffectCommand::Draw, 15, StartFadeWhirlKind},
    {"FADE-ALPHA", EffectCommand::Draw, 5, StartFadeAlphaKind},
    {"FADE-WATER", EffectCommand::Draw, 14, StartFadeWaterKind},
    {"FADE-NOISE", EffectCommand::Draw, 11, StartFadeNoiseKind},
    {"SCROLL-NORMAL", EffectCommand::Draw, kEntryScrollNormal, StartScrollNormalKind},
    {"SCROLL-NORMAL2", EffectCommand::Draw, kEntryScrollNormal2, StartScrollNormal2Kind},
    {"MASK_CROSS", EffectCommand::Draw, 19, StartMaskCrossKind},
    {"MASK_MOVE", EffectCommand::Draw, 20, StartMaskMoveKind},
    {"BATCH-ANIM", EffectCommand::Draw, kEntryBatchAnim, StartBatchAnimKind},
    {"RIPPLE", EffectCommand::Event, 14, StartRippleKind},
    {"ROTATE", EffectCommand::Event, 24, StartRotateKind},
    {"EARTHQUAKE", EffectCommand::Event, 25, StartEarthquakeKind},
    {"BLUR-ROTATION", EffectCommand::Event, 21, StartBlurRotationKind},
    {"BLUR-NORMAL", EffectCommand::Event, 22, StartBlurNormalKind},
};

}  // namespace

DWORD EffectStartArgs::Scaled(int i) const {
    int32_t v = Value(i);
    if (v < 0) v = 0;
    return static_cast<DWORD>(v) / (dwDivisor ? dwDivisor : 1);
}

int32_t EffectStartArgs::Clamped(int i, int32_t lo, int32_t hi) const {
    int32_t v = Value(i);
    return v < lo ? lo : (v > hi ? hi : v);
}

bool EffectStartArgs::ArgIs(int i, const char* pszWord) const { return SameWordNoCase(Arg(i), pszWord); }

TransitionKind* FindTransitionKind(EffectCommand eCommand, const char* pszName) {
    if (!pszName) return nullptr;
    for (TransitionKind& kind : g_TransitionKinds) {
        if (kind.eCommand == eCommand && SameWordNoCase(kind.pszName, pszName)) return &kind;
    }
    return nullptr;
}

const TransitionKind* GetTransitionKinds(int* pnCount) {
    *pnCount = static_cast<int>(sizeof(g_TransitionKinds) / sizeof(g_TransitionKinds[0]));
    return g_TransitionKinds;
}

int StartTransitionKind(const TransitionKind& kind, CEffect* pEffect, const EffectStartArgs& args,
                        PauseLink* pWaiter) {
    if (!kind.pfnStart || !pEffect) {
        g_ErrorLog.Printf("%s: no effect for this kind yet; shown at once\n", kind.pszName);
        return 0;
    }
    if (kind.pfnStart(pEffect, args) != 1) {
        g_ErrorLog.Printf("%s: the effect did not start; shown at once\n", kind.pszName);
        return 0;
    }
    pEffect->GetPauseLink()->SetWaiter(pWaiter);
    pEffect->SetSkippable(1);
    pWaiter->SetPause(1);
    return 1;
}
