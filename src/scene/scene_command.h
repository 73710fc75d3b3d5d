// The command the dispatcher works on: the name and the first 20 arguments
// copied from the script object, and the seam through which the rows of
// transitions, screen effects, weather, sound and movies join the dispatcher.
#pragma once

#include <cstdint>

class CGameMain;
struct ScriptState;

struct SceneCommand {
    static constexpr int kArgs = 20;
    static constexpr int kSize = 260;
    char name[kSize];
    char args[kArgs][kSize];

    // Whole words compared without regard to case.
    bool Is(const char* word) const;
    bool ArgIs(int index, const char* word) const;
    const char* Arg(int index) const { return index >= 0 && index < kArgs ? args[index] : ""; }
};

bool SameWord(const char* a, const char* b);

// The date card's month, day and weekday from a date written MMDD; all 0 for
// a value of 0 or below.
void ComputeDateCard(int32_t v, int* month, int* day, int* weekday);

// DRAW, EVENT, the weather commands, SOUND-PLAY, SOUND-STOP and MOVIE-PLAY.
// Execute returns true when it handled the command and stores the
// dispatcher's result; false lets the command go on down the list (an EVENT
// of an unknown kind ends there with 1).
class CSceneEffectRows {
public:
    virtual ~CSceneEffectRows() = default;
    virtual bool Execute(CGameMain& scene, ScriptState* state, const SceneCommand& command,
                         int* result) = 0;
};

void SetSceneEffectRows(CSceneEffectRows* rows);
CSceneEffectRows* GetSceneEffectRows();
