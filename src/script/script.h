// The script object: loads a script, reads one stored line at a time for the
// scene and parses it. The parser carries out whatever only changes state
// (variables, conditions, jumps and calls, choices, page text and styles, the
// read-text bookkeeping, the sound channels) and returns a result code on
// which the scene's reading loop and command dispatcher act.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "script/csv_readers.h"
#include "script/emotion_icon_table.h"
#include "script/message_page.h"
#include "script/save_data.h"
#include "script/script_tokens.h"

class CArchive;
class CSoundChannelCalls;

// Result codes of CScript::ReadLine and CScript::ParseCommand.
enum ScriptResult : int {
    kScriptNothing = 0,       // unknown command, condition not met
    kScriptDone = 1,          // text appended, or finished by the parser / at once by the dispatcher
    kScriptWaitKey = 2,
    kScriptWaitTime = 3,
    kScriptWindowImage = 6,   // WinImage, WinType
    kScriptSound = 9,         // SOUND-PLAY, SOUND-STOP
    kScriptRenderSet = 10,
    kScriptLayer = 11,        // picture-layer commands
    kScriptDraw = 12,         // DRAW, EVENT, FILTER-SCREEN, FILTER-REVERS, Date
    kScriptRenderUpdate = 13,
    kScriptWindowLayout = 14, // window layout, TITLE-RETURN, Return with an empty stack
    kScriptJumped = 16,
    kScriptSelRun = 17,
    kScriptSelMaskRun = 18,
    kScriptSpeakerParsed = 20,
    kScriptEnd = 21,
    kScriptError = 22,
    kScriptSpeaker = 23,
};

class CScript {
public:
    static constexpr int kMaxArgs = 40;
    static constexpr int kArgSize = 260;
    static constexpr int kLineBuffer = 512;
    static constexpr int kBatchRows = 365;
    static constexpr int kNamePlateRows = 100;

    CScript();
    ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Links to the rest of the program.
    void SetBaseDir(const char* dir);
    const char* GetBaseDir() const { return m_szBaseDir; }
    // The script archive; null means the archives are not open yet (tables then
    // stay empty and their loaders succeed).
    void SetArchive(CArchive* archive);
    void SetSoundChannels(CSoundChannelCalls* calls);
    void SetBacklog(HistoryRing* ring) { m_pBacklog = ring; }
    HistoryRing* GetBacklog() { return m_pBacklog; }
    // The scene's end request (set by the end line) and its skip mode.
    void SetSceneFlags(int32_t* endRequest, const int32_t* skipMode)
    {
        m_pEndRequest = endRequest;
        m_pSkipMode = skipMode;
    }

    // Scripts.
    int Load(ScriptState* state, const char* name, int force);
    // Loads from text in memory instead of the archive (tools and tests).
    int LoadFromText(ScriptState* state, const char* name, const char* text, size_t size, int force);
    int ReadLine(ScriptState* state);
    int ParseCommand(ScriptState* state, const char* line, int length);
    int32_t GetValue(const char* token) const;
    int JumpToLabel(ScriptState* state, const char* label);
    void GetCommandName(char* out) const;
    void GetArg(char* out, int index) const;
    const char* CommandName() const { return m_szCommand; }
    const char* Arg(int index) const { return (index >= 0 && index < kMaxArgs) ? m_szArgs[index] : ""; }
    int ArgCount() const { return m_nArgs; }
    const CScriptTokens& GetTokens() const { return m_Tokens; }

    // Sound channels.
    static int ChannelNumber(const char* name);
    int32_t GetChannelVolume(int channel) const;
    int ApplyChannelVolume(int channel);
    void StopAllChannels();
    CSoundChannelCalls& Channels() { return *m_pSound; }

    // Game state.
    static void ResetState(ScriptState* state, HistoryRing* backlog, CVariable& vars);
    void ResetCurrentState();
    CSaveData& GetSaveData() { return m_SaveData; }

    // Message pages.
    static int ClearPage(MessagePage* page);
    int AppendText(MessagePage* page, int first, const WindowTextStyle* style, const char* text, const RECT& rect);
    static int LayoutPage(MessagePage* page, const WindowTextStyle* style, const RECT& rect);
    static const char* FormatNumber(uint32_t value, int full, int comma);
    int PushBacklog(ScriptState* state);

    // Tables.
    int LoadVariableCsv(const char* file);
    int LoadEmotionIconCsv(const char* file);
    int LoadBatchAnimCsv(const char* file);
    int LoadNamePlateCsv(const char* file);
    int FindBatchAnim(const char* name, char* value, int valueSize) const;
    int FindNamePlate(const char* name, int32_t* srcX, int32_t* srcY) const;
    CEmotionIconTable& GetEmotionIcons() { return m_EmotionIcons; }
    // The same readers over bytes in memory.
    int ParseVariableData(const char* data, size_t size);
    void ParseEmotionIconData(const char* data, size_t size);
    void ParseBatchAnimData(const char* data, size_t size);
    void ParseNamePlateData(const char* data, size_t size);

    // The page rectangle every caller gives.
    static constexpr RECT kPageRect = {0, 0, 800, 170};

private:
    void ClearCommand();
    int CurrentWindow(const ScriptState* state) const;
    int UseText(ScriptState* state, const char* name, std::vector<char>& text, int force);
    bool ArgIs(int index, const char* word) const;
    int ParseSpeaker(ScriptState* state, const char* line, int length);
    int RunCommand(ScriptState* state);
    int RunArithmetic(int op);
    int RunIf(ScriptState* state);
    int RunJump(ScriptState* state, bool call);
    int RunReturn(ScriptState* state);
    int RunSelAdd(ScriptState* state, bool call);
    int RunSelMaskAdd(ScriptState* state);
    int RunWinClear(ScriptState* state);
    int RunWinRubi(ScriptState* state);
    int RunWaitKey(ScriptState* state);
    int RunSoundLoad(ScriptState* state);
    int RunSoundPlay(ScriptState* state);
    int RunSoundStop(ScriptState* state);
    bool ConditionHolds(const char* condition) const;
    void AppendToCurrent(ScriptState* state, const char* text);
    static void PlaceRuby(MessagePage* page, const RubyEntry& ruby, const MessageGlyph& base, int gap, int& counter);

    BatchAnimRow m_BatchRows[kBatchRows] = {};
    int32_t m_nBatchRows = 0;
    CScriptTokens m_Tokens;
    NamePlateRow m_NamePlates[kNamePlateRows] = {};
    int32_t m_nNamePlates = 0;
    char m_szBaseDir[260] = {};
    CSaveData m_SaveData;
    CEmotionIconTable m_EmotionIcons;
    char m_szCommand[kArgSize] = {};
    char m_szArgs[kMaxArgs][kArgSize] = {};
    int32_t m_nArgs = 0;

    CArchive* m_pArchive = nullptr;
    CSoundChannelCalls* m_pSound;
    HistoryRing* m_pBacklog = nullptr;
    int32_t* m_pEndRequest = nullptr;
    const int32_t* m_pSkipMode = nullptr;
};
