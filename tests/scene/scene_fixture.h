// A running game scene for tests: a script object with its state and
// settings, sound channels that record what they are asked, a host with a
// clock the test moves, its own task and receiver lists, a secondary surface,
// and a cross-fade that only records that it was started.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/direct_draw_manager.h"
#include "platform/user32.h"
#include "scene/game_main.h"
#include "scene/layer_order.h"
#include "scene/mes_win_draw.h"
#include "scene/text_layer.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "script/script_state.h"
#include "sound/sound_channel_calls.h"

// Surfaces made during a test are software pictures (format 0), whatever
// display an earlier test in the same program left behind.
struct SoftwareSurfaces {
    SoftwareSurfaces() : saved(g_DirectDrawManager.GetFormatCode()) { g_DirectDrawManager.SetFormatCode(0); }
    ~SoftwareSurfaces() { g_DirectDrawManager.SetFormatCode(saved); }
    uint32_t saved;
};

class RecordingChannels : public CSoundChannelCalls {
public:
    int Stop(int channel) override {
        stops.push_back(channel);
        playing[channel] = 0;
        return 0;
    }
    int StopAndRelease(int channel) override { return Stop(channel); }
    int Play(int channel, uint32_t kind, const char* fileName, int loop) override {
        plays.push_back(channel);
        return 0;
    }
    int Load(int channel, uint32_t kind, const char* fileName) override {
        loads.push_back(channel);
        return 0;
    }
    int SetBufferVolume(int channel, int32_t volume) override {
        volume_[channel] = volume;
        return 0;
    }
    void SetBufferMute(int channel, int mute) override { mute_[channel] = mute; }
    int IsBufferLoop(int channel) override { return looping[channel]; }
    int IsBufferPlaying(int channel) override { return playing[channel]; }

    std::vector<int> stops, plays, loads;
    int playing[kChannels] = {};
    int looping[kChannels] = {};
    int32_t volume_[kChannels] = {};
    int mute_[kChannels] = {};
};

class TestHost : public CSceneHost {
public:
    CTaskManager* Tasks() override { return &tasks; }
    CMsgReceiverList* Receivers() override { return &receivers; }
    CDirectDrawSurface* SecondarySurface() override { return &secondary; }
    CScript* Script() override { return script; }
    LayoutRect GetHelpRow(int i) override { return i >= 0 && i < CLayoutTable::kHelpRows ? rows[i] : rows[0]; }
    DWORD Now() override { return now; }
    void SetFrameRate(int fps) override { frameRate = fps; }
    int StartSceneFade(DWORD ms, CDirectDrawSurface*, CDirectDrawSurface*, CDirectDrawSurface*,
                       PauseLink* waiter) override {
        fades.push_back(ms);
        fadeWaiter = waiter;
        return fadeStarts;
    }
    int IsReplay() override { return replay; }
    int BacklogCount() override { return backlog; }
    void OpenBacklog(CTask*, CMsgReceiver*) override { ++backlogOpens; }
    int OpenConfirm(const char* text, int x, int y) override {
        questions.push_back({x, y});
        questionText = text ? text : "";
        return confirmOpens;
    }
    int IsConfirmRunning() override { return confirmRunning; }
    int ConfirmAnswer() override { return answer; }
    void PresetConfirmAnswer(int a) override { answer = a; }
    void TitleOpen() override { ++titleOpens; }
    void TitleReopen() override { ++titleReopens; }
    void StopWeather() override { ++weatherStops; }
    void RestartWeather(int kind, const WeatherRecord& record, CDirectDrawSurface* mask) override {
        const bool usable = mask && !mask->GetAlphaMask()->IsEmpty();
        weatherRestarts.push_back(std::to_string(kind) + (record.on ? " on" : " off") +
                                  (usable ? " with a mask" : " without a mask"));
    }

    std::vector<POINT> questions;
    std::string questionText;
    int confirmOpens = 1;
    int confirmRunning = 0;
    CTaskManager tasks;
    CMsgReceiverList receivers;
    CDirectDrawSurface secondary;
    LayoutRect rows[CLayoutTable::kHelpRows] = {};
    CScript* script = nullptr;
    DWORD now = 100000;
    int frameRate = 30;
    std::vector<DWORD> fades;
    PauseLink* fadeWaiter = nullptr;
    int fadeStarts = 1;
    int replay = 0;
    int backlog = 0;
    int backlogOpens = 0;
    int answer = 0;
    int titleOpens = 0;
    int titleReopens = 0;
    int weatherStops = 0;
    std::vector<std::string> weatherRestarts;
};

class SceneFixture : public testing::Test {
protected:
    void SetUp() override {
        m_Script.GetSaveData().Alloc();
        m_Script.SetSoundChannels(&m_Channels);
        CSaveData::SetDefaultSettings(&Settings(), 0);
        m_Script.SetSceneFlags(&m_Scene.m_nEndRequest, &m_Scene.m_nSkipMode);
        m_Host.script = &m_Script;
        m_Host.secondary.Create(800, 600, 2048);
        // The message window at (0, 430), 800 × 170; every other row an
        // 8 × 8 button of its own along the top edge.
        m_Host.rows[0] = LayoutRect{0, 430, 0, 0, 800, 170};
        for (int i = 1; i < CLayoutTable::kHelpRows; ++i) m_Host.rows[i] = LayoutRect{i * 10, 0, 0, 0, 8, 8};
        m_Scene.SetHost(&m_Host);
        m_Scene.SetMesWinDraw(&m_Drawer);
    }
    void TearDown() override {
        m_Scene.Reset();
        m_Scene.SetHost(nullptr);
        // Starting a script binds the text drawing to this fixture's objects.
        CTextLayer::SetContext(TextDrawContext{});
    }

    SystemSettings& Settings() { return m_Script.GetSaveData().GetSettings(); }
    ScriptState* State() { return m_Script.GetSaveData().GetState(); }

    // Starts a game on a script given as text (Shift-JIS bytes, CR LF lines).
    void StartText(const std::string& text) {
        m_Scene.StartScript("main.txt");
        ASSERT_EQ(m_Script.LoadFromText(State(), "main.txt", text.data(), text.size(), 1), 1);
        m_Scene.m_nEndRequest = 0;
        m_Scene.Start();
    }

    // One frame: the update of phase 1 at the current time, then the draws.
    void Frame(DWORD advance = 33) {
        m_Host.now += advance;
        m_Host.tasks.Run(0);
        m_Host.tasks.Run(1);
    }
    void Frames(int n, DWORD advance = 33) {
        for (int i = 0; i < n; ++i) Frame(advance);
    }
    void Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { m_Scene.WndProc(nullptr, msg, wp, lp); }
    void Click(int x = 400, int y = 300) {
        Send(WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        Send(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    void KeyUp(UINT vk) { Send(WM_KEYUP, vk); }
    void KeyDown(UINT vk) { Send(WM_KEYDOWN, vk); }
    // Ends a cross-fade the scene waits for, as the fade's end step does.
    void EndFade() {
        ASSERT_NE(m_Host.fadeWaiter, nullptr);
        m_Host.fadeWaiter->SetResume(1);
        m_Host.fadeWaiter = nullptr;
    }

    SoftwareSurfaces m_Software;
    RecordingChannels m_Channels;
    TestHost m_Host;
    CScript m_Script;
    CMesWinDraw m_Drawer;
    CGameMain m_Scene;
};
