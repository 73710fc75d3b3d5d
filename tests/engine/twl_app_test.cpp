/*
 * Brings up the real application shell and checks it from inside its own Run, because the window
 * exists only between Init's start and its end. Each case puts its checks into a body, InitApp
 * prepares the resources and calls Init, and Init calls Run, which calls the body. Cases then look
 * at what is left after the window is gone. Window, message pump, receiver list, sound and mouse
 * are thus tested together, with messages sent or injected as input.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/effect_table.h"
#include "engine/mouse.h"
#include "engine/twl_app.h"
#include "platform/input_inject.h"
#include "platform/kernel32.h"
#include "resources/resources.h"
#include "support/display_globals.h"
#include "support/scoped_env.h"

namespace {

class Recorder : public CMsgReceiver {
public:
    explicit Recorder(std::vector<UINT>* log) : m_log(log) {}
    // Answers 0, so recording a message does not consume it and receivers further on still hear
    // it.
    LRESULT WndProc(HWND, UINT msg, WPARAM, LPARAM) override {
        m_log->push_back(msg);
        return 0;
    }

private:
    std::vector<UINT>* m_log;
};

// A shell whose Run is the test's body.
class TestApp : public CTWLApp {
public:
    std::function<void(TestApp&)> body;
    UINT Run() override {
        if (body) body(*this);
        return 0;
    }
    HWND Handle() { return GetWindow()->GetHandle(); }
    // Peeks without removing and stops at WM_QUIT, which therefore stays in the queue for the case
    // to find.
    void PumpAll() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE) && m.message != WM_QUIT) PumpMessage();
    }
};

// Runs the shell (its Run is the test's body), then puts back what the run
// leaves in the program's globals.
void InitApp(TestApp& app) {
    // The table and the instance data come before Init, as the window title and class name are
    // given as resource ids. Init returns after the body has run, and the display globals are
    // reset for the next case.
    QmSetResourceTable(&GetGameResources());
    CTWLApp::SetInstanceInfo(nullptr, nullptr, nullptr, 1, IDI_GAME, IDS_WINDOW_TITLE, IDS_WINDOW_CLASS);
    app.Init(800, 600, 0x800, 0);
    ResetDisplayGlobals();
}

}  // namespace

TEST(TWLApp, InitOpensTheWindowWithItsReceiversInOrder) {
    TestApp app;
    bool ran = false;
    app.body = [&](TestApp& a) {
        ran = true;
        HWND hwnd = a.Handle();
        // ASSERT leaves just this lambda, not the test; ran, set above it, shows that the body was
        // entered.
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(g_pApp, &a);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_EQ(std::string(GetWindowTitle()), "Quillmoor");
        EXPECT_EQ(std::string(GetWindowClassName()), "GANE_LUMLUM_CLASS");
        EXPECT_EQ(FindWindowA("GANE_LUMLUM_CLASS", nullptr), hwnd);
        RECT client;
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, 800);
        EXPECT_EQ(client.bottom, 600);
        CMsgReceiverList* list = a.GetWindow()->GetReceivers();
        ASSERT_GE(list->GetCount(), 3);
        EXPECT_EQ(list->GetAt(0), a.GetWindow());
        EXPECT_EQ(list->GetAt(1), &a);
        // The last three places are counted from the end, so receivers added between the
        // application and the picture do not disturb the checks.
        EXPECT_EQ(list->GetAt(list->GetCount() - 1), &g_Mouse);
        EXPECT_EQ(list->GetAt(list->GetCount() - 2), a.GetSoundManager()) << "the sound device just before the mouse";
        EXPECT_EQ(list->GetAt(list->GetCount() - 3), a.GetDraw()->GetSecondarySurface()) << "and after the picture";
        EXPECT_TRUE(CSoundManager::IsReady());
        int w = 0, h = 0;
        a.GetScreenSize(&w, &h);
        // Width and height are packed into one number, 8000600 for 800 by 600, so a single
        // comparison covers both.
        EXPECT_EQ(w * 10000 + h, 800 * 10000 + 600);
        EXPECT_EQ(g_EffectTable.m_nWidth * 10000 + g_EffectTable.m_nHeight, 800 * 10000 + 600)
            << "the effect tables are built for the screen before anything draws";
        // A menu set later keeps the client area.
        HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MENU_GAME));
        EXPECT_EQ(a.GetWindow()->SetMenu(menu), nullptr);
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right * 10000 + client.bottom, 800 * 10000 + 600);
        // SetMenu hands back the previous menu: null the first time, this one now. It is off the
        // window before DestroyMenu frees it.
        EXPECT_EQ(a.GetWindow()->SetMenu(nullptr), menu);
        DestroyMenu(menu);
    };
    InitApp(app);
    EXPECT_TRUE(ran);
    EXPECT_EQ(app.Handle(), nullptr) << "Init destroys the window when Run returns";
    std::string start = GetStartDirectory();
    ASSERT_FALSE(start.empty());
    // The two checks together demand exactly one backslash at the end of the path.
    EXPECT_EQ(start.back(), '\\');
    EXPECT_NE(start[start.size() - 2], '\\');
}

TEST(TWLApp, WithoutASoundDeviceTheGameRunsInSilence) {
    TestApp app;
    // The start values are the opposite of what is expected, so a body that never ran could not
    // pass.
    bool ran = false, ready = true, listed = false;
    app.body = [&](TestApp& a) {
        ran = true;
        ready = CSoundManager::IsReady();
        CMsgReceiverList* list = a.GetWindow()->GetReceivers();
        for (int i = 0; i < list->GetCount(); ++i) listed = listed || list->GetAt(i) == a.GetSoundManager();
    };
    {
        // SDL reads this variable when audio starts, so it has to be in place before Init; the
        // inner block limits it to this one run.
        ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
        InitApp(app);
    }
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ready);
    EXPECT_TRUE(listed) << "still a receiver, so a later activation finds it";
}

TEST(TWLApp, PumpMessageNeverBlocksAndEndsOnQuit) {
    TestApp app;
    app.body = [](TestApp& a) {
        // Empties the queue of what opening the window left there, so that the next call really
        // finds nothing waiting.
        a.PumpAll();
        EXPECT_EQ(CTWLApp::PumpMessage(), 1u) << "nothing waiting";
        PostQuitMessage(0);
        EXPECT_EQ(CTWLApp::PumpMessage(), 0u);
    };
    InitApp(app);
}

TEST(TWLWindow, IgnoredMessageAndDestroyHideMessagesFromTheReceivers) {
    TestApp app;
    std::vector<UINT> log;
    Recorder recorder(&log);
    app.body = [&](TestApp& a) {
        // Messages left from start-up are handled before the recorder joins, which keeps them out
        // of the log.
        a.PumpAll();
        a.GetWindow()->GetReceivers()->Add(&recorder, 0);
        SendMessageA(a.Handle(), WM_USER + 1, 0, 0);
        // From here the window holds back this one message. The second WM_USER + 1 stays out of
        // the log, and setting 0 lets WM_USER + 2 through.
        a.GetWindow()->SetIgnoredMessage(WM_USER + 1);
        SendMessageA(a.Handle(), WM_USER + 1, 0, 0);
        a.GetWindow()->SetIgnoredMessage(0);
        SendMessageA(a.Handle(), WM_USER + 2, 0, 0);
        // Destroys the window while the recorder is still listed, which is what would expose a
        // WM_DESTROY reaching the receivers.
        a.GetWindow()->Destroy();
    };
    InitApp(app);
    EXPECT_EQ(log, (std::vector<UINT>{WM_USER + 1, WM_USER + 2})) << "no WM_DESTROY either";
}

TEST(Mouse, KeepsTheLastPositionAndCapturesWhileAButtonIsHeld) {
    TestApp app;
    app.body = [](TestApp& a) {
        HWND hwnd = a.Handle();
        a.PumpAll();
        QmInjectMouseMove(hwnd, 123, 456);
        a.PumpAll();
        EXPECT_EQ(CMouse::GetPos().x, 123);
        EXPECT_EQ(CMouse::GetPos().y, 456);
        QmInjectMouseButton(hwnd, 1, true, 123, 456);
        a.PumpAll();
        EXPECT_EQ(GetCapture(), hwnd);
        // Dragged two pixels out to the left: the 16-bit word, zero-extended.
        QmInjectMouseMove(hwnd, -2, 10);
        a.PumpAll();
        // As a 16-bit word -2 is 0xFFFE, which reads as 65534 when widened without its sign.
        EXPECT_EQ(CMouse::GetPos().x, 65534);
        EXPECT_EQ(CMouse::GetPos().y, 10);
        QmInjectMouseButton(hwnd, 1, false, -2, 10);
        a.PumpAll();
        EXPECT_EQ(GetCapture(), nullptr);
        // While a movie ignores mouse moves, the position stays.
        a.GetWindow()->SetIgnoredMessage(WM_MOUSEMOVE);
        // Were this move delivered, x would become 5; it is still 65534 from the drag.
        QmInjectMouseMove(hwnd, 5, 5);
        a.PumpAll();
        EXPECT_EQ(CMouse::GetPos().x, 65534);
        a.GetWindow()->SetIgnoredMessage(0);
    };
    InitApp(app);
}
