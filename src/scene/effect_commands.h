// The scene dispatcher's rows for DRAW (a transition from the picture shown so
// far to the current layer table), EVENT (a screen effect on the current
// picture), the weather commands, the scene's share of SOUND-PLAY and
// SOUND-STOP, and MOVIE-PLAY.
#pragma once

#include <string>

#include "effects/weather_calls.h"
#include "scene/scene_command.h"

class CEffect;
class CGameMain;
struct EffectStartArgs;
struct ScriptState;

class CEffectCommands : public CSceneEffectRows {
public:
    static constexpr int kFirstEffectEntry = 5;
    static constexpr int kLastEffectEntry = 26;

    CEffectCommands();

    bool Execute(CGameMain& scene, ScriptState* state, const SceneCommand& command, int* result) override;

    // The application's effect objects by their entry (5 to 26).
    void SetEffect(int nEntry, CEffect* pEffect);
    CEffect* GetEffect(int nEntry);
    // The weather effects; null gives the ones that do nothing.
    void SetWeather(CWeatherCalls* pWeather) { m_pWeather = pWeather ? pWeather : &m_NoWeather; }
    // Where "Movie\" lies: the game directory with its trailing separator.
    void SetGameDirectory(const char* pszDir) { m_strGameDirectory = pszDir ? pszDir : ""; }

    // Channel number of a script channel name ("bgm01" 0 ... "voice06" 10), -1 unknown.
    static int ChannelNumber(const char* pszName);

private:
    int Draw(CGameMain& scene, ScriptState* state, const SceneCommand& c);
    bool Event(CGameMain& scene, ScriptState* state, const SceneCommand& c, int* result);
    bool Weather(CGameMain& scene, ScriptState* state, const SceneCommand& c);
    int Sound(CGameMain& scene, const SceneCommand& c);
    int Movie(CGameMain& scene, const SceneCommand& c);
    // The picture changes at once (DIRECT): the scroll kinds show their end view.
    int DrawAtOnce(CGameMain& scene, ScriptState* state, const SceneCommand& c, int nResult);
    void FillArgs(CGameMain& scene, const SceneCommand& c, EffectStartArgs* pArgs);
    void ScrollPrepare(CGameMain& scene, ScriptState* state, const SceneCommand& c, bool bOverlay);

    CEffect* m_apEffects[kLastEffectEntry + 1] = {};
    CWeatherCalls m_NoWeather;
    CWeatherCalls* m_pWeather;
    std::string m_strGameDirectory;
};

// The rows the running game's dispatcher uses.
CEffectCommands& AppEffectCommands();
