/*
 * Compares command words without regard to case and holds the one pointer through which the
 * dispatcher reaches the effect rows.
 */
#include "scene/scene_command.h"

#include <cctype>

// A null matches nothing, not even another null. Words that agree for kSize characters count as
// equal even without a terminator.
bool SameWord(const char* a, const char* b) {
    if (!a || !b) return false;
    for (int i = 0; i < SceneCommand::kSize; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
    return true;
}

bool SceneCommand::Is(const char* word) const { return SameWord(name, word); }

bool SceneCommand::ArgIs(int index, const char* word) const { return SameWord(Arg(index), word); }

namespace {
CSceneEffectRows* g_pEffectRows = nullptr;
}

void SetSceneEffectRows(CSceneEffectRows* rows) { g_pEffectRows = rows; }
CSceneEffectRows* GetSceneEffectRows() { return g_pEffectRows; }
