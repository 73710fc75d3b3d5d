// Fails any test that leaves the program's globals other than it found them.
// Each test program runs all its tests in one process and in any order, so a
// leak is caught in the test that made it, not in a later one that trips on
// a window, archive or host that has gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "effects/effect_host.h"
#include "engine/twl_app.h"
#include "graphics/blend_rows.h"
#include "graphics/dib.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/display_mode.h"
#include "graphics/mmx.h"
#include "platform/clock.h"
#include "platform/dsound_output.h"
#include "platform/menu_bar_window.h"
#include "platform/mixer.h"
#include "platform/resource_table.h"
#include "platform/screen.h"
#include "scene/scene_command.h"
#include "scene/text_layer.h"
#include "script/crt_rand.h"
#include "sound/sound_manager.h"

namespace {

// A snapshot of the watched globals. Pointers are only compared, never followed, so one to an
// object already gone does no harm here. A further global needs a field, a line in Now and a check
// in Changed; without the check a leak goes unreported.
struct Globals {
    bool virtualTime = false;
    CArchive* archive = nullptr;
    uint32_t formatCode = 0;
    IDirectDraw* device = nullptr;
    HWND window = nullptr;
    size_t surfaces = 0;
    CTWLApp* app = nullptr;
    const QmResourceTable* resources = nullptr;
    CEffectHost* effectHost = nullptr;
    CSceneEffectRows* effectRows = nullptr;
    TextDrawContext text;
    bool menuBar = false;
    bool fullScreen = false;
    bool menuShown = false;
    int desktopW = 0, desktopH = 0;
    uint32_t menuHidden = 0;
    uint32_t mmx = 0;
    bool wideVectors = false;
    uint32_t mixRate = 0;
    size_t voices = 0;
    BOOL soundReady = FALSE;
    LPDIRECTSOUND sound = nullptr;
    DWORD streams = 0;
    uint32_t rand = 0;
    std::string cwd;

    static Globals Now() {
        Globals g;
        g.virtualTime = QmIsVirtualTime();
        g.archive = g_DirectDrawManager.GetArchive();
        g.formatCode = g_DirectDrawManager.GetFormatCode();
        g.device = g_DirectDrawManager.GetDirectDraw();
        g.window = g_DirectDrawManager.m_hWnd;
        g.surfaces = CDirectDrawManager::GetSurfaces().size();
        g.app = g_pApp;
        g.resources = QmGetResourceTable();
        // Setting the host hands back the previous one, so it is read by swapping in null and is
        // put back at once. Taking the snapshot thus leaves the host as it was.
        g.effectHost = SetEffectHost(nullptr);
        SetEffectHost(g.effectHost);
        g.effectRows = GetSceneEffectRows();
        g.text = CTextLayer::Context();
        g.menuBar = QmMenuBarInstalled();
        g.fullScreen = ScreenIsFullScreen();
        g.menuShown = ScreenIsMenuBarShown();
        ScreenGetDesktopSize(&g.desktopW, &g.desktopH);
        g.menuHidden = g_bMenuHidden;
        g.mmx = g_bMMX;
        g.wideVectors = blend_rows::g_bWideVectors;
        g.mixRate = DirectSoundMixer()->OutRate();
        g.voices = DirectSoundMixer()->VoiceCount();
        g.soundReady = CSoundManager::IsReady();
        g.sound = CSoundManager::GetDirectSound();
        g.streams = CSoundManager::GetStreamCount();
        // A test that draws random numbers must put the state back, or it counts as a leak.
        g.rand = CrtRandGetState();
        char buf[4096];
        // If the directory cannot be read the name is empty, and two failed reads compare as
        // equal.
        g.cwd = getcwd(buf, sizeof buf) ? buf : "";
        return g;
    }

    // The names of what differs from `before`.
    std::string Changed(const Globals& b) const {
        std::string out;
        // Adds the name of each differing item, with a comma before all but the first, as in
        // "virtual time, menu bar". An empty result means that nothing changed.
        auto check = [&](bool same, const char* name) {
            if (!same) out += std::string(out.empty() ? "" : ", ") + name;
        };
        check(virtualTime == b.virtualTime, "virtual time");
        check(archive == b.archive, "display manager's archive");
        check(formatCode == b.formatCode, "display manager's pixel format");
        check(device == b.device, "display manager's device");
        check(window == b.window, "display manager's window");
        check(surfaces == b.surfaces, "registered surfaces");
        check(app == b.app, "g_pApp");
        check(resources == b.resources, "resource table");
        check(effectHost == b.effectHost, "effect host");
        check(effectRows == b.effectRows, "scene effect rows");
        // The context is compared member by member, and a change in any of them is reported under
        // one name.
        check(text.font == b.text.font && text.script == b.text.script && text.pictures == b.text.pictures &&
                  text.host == b.text.host && text.replay == b.text.replay,
              "text drawing context");
        check(menuBar == b.menuBar, "menu bar");
        check(fullScreen == b.fullScreen, "full screen");
        check(menuShown == b.menuShown, "full-screen menu bar shown");
        check(desktopW == b.desktopW && desktopH == b.desktopH, "desktop size");
        check(menuHidden == b.menuHidden, "g_bMenuHidden");
        check(mmx == b.mmx, "g_bMMX");
        check(wideVectors == b.wideVectors, "wide blend vectors");
        check(mixRate == b.mixRate, "mixer rate");
        check(voices == b.voices, "mixer voices");
        // Readiness and the device pointer share one name, so a device replaced by another is
        // reported even if both are ready.
        check(soundReady == b.soundReady && sound == b.sound, "sound device");
        check(streams == b.streams, "streaming sound buffers");
        check(rand == b.rand, "random-number state");
        check(cwd == b.cwd, "current directory");
        return out;
    }
};

// Takes a snapshot before each test and compares it with a second one after it. GoogleTest reports
// the start before the fixture is made and the end after it is destroyed, so whatever TearDown and
// the destructors put back is not counted as a leak.
class GlobalStateGuard : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        // Done before the first snapshot; otherwise the first test to make a picture would seem to
        // have changed g_bMMX.
        CDIB probe;  // the first picture runs the processor test that sets g_bMMX
    }
    void OnTestStart(const ::testing::TestInfo&) override { m_Before = Globals::Now(); }
    // Runs before the result printer's end of the test, so the failure is the test's.
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::string changed = Globals::Now().Changed(m_Before);
        if (!changed.empty()) ADD_FAILURE() << "the test left global state behind: " << changed;
    }
    // Overwritten at the start of each test, so a leak is charged once and does not fail the tests
    // that follow.
    Globals m_Before;
};

// The initializer runs before main, so linking this file into a test program is enough to install
// the guard, and the variable exists only to make that happen. The listener list takes ownership
// of the object. Being appended last, it hears the end of a test first, because GoogleTest calls
// listeners in reverse order for end events.
const bool g_Installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateGuard);
    return true;
}();

}  // namespace
