#include "effects/transition_kinds.h"

#include "effects/fade_cross.h"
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

// Effect classes plug in by filling their row's starter.
TransitionKind g_TransitionKinds[] = {
    {"FADE-CROSS", EffectCommand::Draw, kEntryFadeCross, StartFadeCrossKind},
    {"WAIP-LINE", EffectCommand::Draw, 6, nullptr},
    {"WAIP-CIRCLE", EffectCommand::Draw, 7, nullptr},
    {"FADE-BLIND", EffectCommand::Draw, 6, nullptr},
    {"ZOOM-NORMAL", EffectCommand::Draw, 16, nullptr},
    {"ZOOM-ROTATION", EffectCommand::Draw, 17, nullptr},
    {"FADE-RASTER", EffectCommand::Draw, 18, nullptr},
    {"FADE-WHIRL", EffectCommand::Draw, 15, nullptr},
    {"FADE-ALPHA", EffectCommand::Draw, 5, nullptr},
    {"FADE-WATER", EffectCommand::Draw, 14, nullptr},
    {"FADE-NOISE", EffectCommand::Draw, 11, nullptr},
    {"SCROLL-NORMAL", EffectCommand::Draw, kEntryScrollNormal, nullptr},
    {"SCROLL-NORMAL2", EffectCommand::Draw, kEntryScrollNormal2, nullptr},
    {"MASK_CROSS", EffectCommand::Draw, 19, nullptr},
    {"MASK_MOVE", EffectCommand::Draw, 20, nullptr},
    {"BATCH-ANIM", EffectCommand::Draw, kEntryBatchAnim, nullptr},
    {"RIPPLE", EffectCommand::Event, 14, nullptr},
    {"ROTATE", EffectCommand::Event, 24, nullptr},
    {"EARTHQUAKE", EffectCommand::Event, 25, nullptr},
    {"BLUR-ROTATION", EffectCommand::Event, 21, nullptr},
    {"BLUR-NORMAL", EffectCommand::Event, 22, nullptr},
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
