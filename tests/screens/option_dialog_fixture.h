// The options dialog over a host of the test's own, drawn in a window of
// the test's own, with the program's dialog templates.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dialog.h"
#include "platform/resource_table.h"
#include "platform/screen.h"
#include "platform/user32.h"
#include "resources/resources.h"
#include "screens/option_dialog.h"
#include "script/save_data.h"
#include "support/dialog_driver.h"

// Stands in for the program: it owns the settings the dialog copies and writes back, and counts
// each call the dialog makes to have a change followed. A test reads the counters after DoModal
// returns.
class FakeOptionHost : public COptionDialogHost {
public:
    SystemSettings settings = {};
    HWND window = nullptr;
    CFontDraw* font = nullptr;
    int menuRefreshes = 0, backlogVolumes = 0, sceneRefreshes = 0, voicesStopped = 0;
    // Nonzero while the scene waits for a voice; the dialog sets it back to 0 through
    // ClearVoiceWait.
    int voiceWait = 0;

    SystemSettings* GetSettings() override { return &settings; }
    HWND GetMainWindow() override { return window; }
    CFontDraw* GetFontDraw() override { return font; }
    void RefreshMenuChecks() override { ++menuRefreshes; }
    void ApplyBacklogVoiceVolumes() override { ++backlogVolumes; }
    void RefreshSceneWindows() override { ++sceneRefreshes; }
    int GetVoiceWait() override { return voiceWait; }
    void ClearVoiceWait() override { voiceWait = 0; }
    void StopPlayingVoices() override { ++voicesStopped; }
};

inline LRESULT OptionTestOwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Gives each test a fresh screen, the game's dialog templates, an owner window and default
// settings. TearDown puts back the resource table that was in use before, so other tests in the
// same program are not affected.
class OptionDialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenReset();
        saved = QmGetResourceTable();
        QmSetResourceTable(&GetGameResources());
        WNDCLASSA wc{};
        wc.lpfnWndProc = OptionTestOwnerProc;
        wc.lpszClassName = "QmOptionTestOwner";
        RegisterClassA(&wc);
        host.window = CreateWindowExA(0, "QmOptionTestOwner", "owner", WS_CAPTION, 0, 0, 800, 620, nullptr,
                                      nullptr, nullptr, nullptr);
        ASSERT_NE(host.window, nullptr);
        ShowWindow(host.window, SW_SHOW);
        CSaveData::SetDefaultSettings(&host.settings, 0);
    }
    void TearDown() override {
        DestroyWindow(host.window);
        // Empties the message queue after the window is gone, so that no leftover message reaches
        // the next test.
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
        QmSetResourceTable(saved);
        ScreenReset();
    }
    // Valid only while the page is open, since GetPage gives null for a page that has been left.
    // Call it inside a script step.
    HWND Item(int page, int id) { return GetDlgItem(dialog.GetPage(page), id); }
    void Key(UINT vk) { DialogKey(host.window, vk); }

    const QmResourceTable* saved = nullptr;
    FakeOptionHost host;
    // Declared after host, so it is destroyed first and its host pointer stays good for its whole
    // life.
    COptionDialog dialog{&host};
};
