// The one table of the kinds that DRAW and EVENT name. Each row names the
// application's effect entry and the starter that maps the command's
// arguments onto that effect's Start; a row whose effect class is not built
// yet has no starter, and the command then changes the picture at once.
#pragma once

#include "platform/win_types.h"

class CArchive;
class CDirectDrawSurface;
class CEffect;

enum class EffectCommand { Draw, Event };

// What a starter is given. Arguments are those after the kind: arg 0 is a1.
struct EffectStartArgs {
    static constexpr int kMaxArgs = 19;
    const char* pszArgs[kMaxArgs] = {};   // text of each argument ("" when not given)
    int32_t nValues[kMaxArgs] = {};       // each argument's value as the script reads numbers
    DWORD dwDivisor = 1;                  // 2 at half-length effects, else 1
    CDirectDrawSurface* pScreen = nullptr;  // the display's secondary surface
    CDirectDrawSurface* pOld = nullptr;     // DRAW: the picture shown so far
    CDirectDrawSurface* pNew = nullptr;     // DRAW: the new composition
    CDirectDrawSurface* pEvent = nullptr;   // EVENT: the current picture
    CDirectDrawSurface* pScroll = nullptr;  // SCROLL-NORMAL(2): the whole background at full size
    CDirectDrawSurface* pOverlay = nullptr; // SCROLL-NORMAL2: the picture laid over the moving one
    CArchive* pPictures = nullptr;          // where mask pictures are read from

    const char* Arg(int i) const { return (i >= 0 && i < kMaxArgs && pszArgs[i]) ? pszArgs[i] : ""; }
    int32_t Value(int i) const { return (i >= 0 && i < kMaxArgs) ? nValues[i] : -1; }
    // A duration or count argument: a negative value is 0, then divided by d.
    DWORD Scaled(int i) const;
    // A value held to [lo, hi] (amplitudes, alphas, kinds that index tables).
    int32_t Clamped(int i, int32_t lo, int32_t hi) const;
    // Whole-word comparison without regard to case.
    bool ArgIs(int i, const char* pszWord) const;
};

// Starts pEffect from the arguments. Returns 1 when the effect runs and will
// wake its waiter, 0 when it did not start (the caller must not wait).
using EffectStarter = int (*)(CEffect* pEffect, const EffectStartArgs& args);

struct TransitionKind {
    const char* pszName;
    EffectCommand eCommand;
    int nEntry;              // the effect's entry in the application's object table
    EffectStarter pfnStart;  // null while the class is not built
};

// The row of a kind, compared without regard to case; null for an unknown kind.
TransitionKind* FindTransitionKind(EffectCommand eCommand, const char* pszName);
// Every row, for listing.
const TransitionKind* GetTransitionKinds(int* pnCount);

// Object-table entries the dispatcher starts directly.
constexpr int kEntryFadeCrossScreens = 8;
constexpr int kEntryFadeCross = 9;
constexpr int kEntryFadeSimple = 10;
constexpr int kEntryScrollNormal = 12;
constexpr int kEntryScrollNormal2 = 13;
constexpr int kEntryBatchAnim = 26;

class PauseLink;

// Starts a kind's effect for pWaiter. When the kind's class is not built yet,
// or its Start did not take (equal scales, a scroll of no length, a failed
// allocation...), nothing waits and 0 is returned: the caller shows the new
// picture at once and clears the transition flag. Otherwise the effect wakes
// pWaiter when it ends, is made skippable, pWaiter is paused, and 1 returned.
int StartTransitionKind(const TransitionKind& kind, CEffect* pEffect, const EffectStartArgs& args,
                        PauseLink* pWaiter);
