/*
 * Exercises the window layer through its Win32-style calls: creation, sizing, injected input,
 * painting, closing and window properties. The fixture registers a class whose procedure logs what
 * it receives, then gives each test a shown window with an empty log. Injected or posted input
 * waits in the queue until Drain takes and dispatches it, so a test can examine both the messages
 * taken from the queue and those that reached the procedure. The procedure reaches the running
 * test through file-level pointers, which SetUp sets before creating the window and TearDown
 * clears after the last dispatch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input_inject.h"
#include "platform/user32.h"

namespace {

struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Points at the running fixture's log; null outside a test, which turns logging off.
std::vector<Seen>* g_seen = nullptr;
void* g_createParam = nullptr;
// A test's own answer to messages. Returning -12345 means "not handled" and passes the message on
// to DefWindowProcA, so that value cannot serve as a real result.
LRESULT (*g_override)(HWND, UINT, WPARAM, LPARAM) = nullptr;

// Logs before asking the override, so messages the override answers are in the log too. The logged
// lParam is the bare value: where it is a pointer, as with the creation messages, it must not be
// followed later.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE || msg == WM_CREATE)
        g_createParam = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
    if (g_seen) g_seen->push_back(Seen{msg, wParam, lParam});
    if (g_override) {
        LRESULT r = g_override(hwnd, msg, wParam, lParam);
        if (r != -12345) return r;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before CreateWindowExA, which calls the procedure before it returns.
        g_seen = &seen;
        g_override = nullptr;
        WNDCLASSA wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "QM_TEST_CLASS";
        ASSERT_NE(RegisterClassA(&wc), 0);
        hwnd = CreateWindowExA(0, "QM_TEST_CLASS", "test", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 400, 400,
                               nullptr, nullptr, nullptr, &param);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        // Dispatches what creating and showing the window queued, then empties the log, so that a
        // test's first entry in seen comes from its own actions.
        Drain();
        seen.clear();
    }
    void TearDown() override {
        // A test may already have destroyed the window, as the default close does.
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        Drain();
        g_seen = nullptr;
        g_override = nullptr;
    }
    // Dispatches everything queued; returns the messages taken.
    std::vector<MSG> Drain() {
        std::vector<MSG> taken;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // A WM_QUIT ends the loop; it has been removed from the queue by then but is not among
            // the returned messages.
            if (m.message == WM_QUIT) break;
            taken.push_back(m);
            DispatchMessageA(&m);
        }
        return taken;
    }
    // Both bounds are inclusive, so passing the same message twice selects just that one.
    std::vector<MSG> Only(const std::vector<MSG>& all, UINT lo, UINT hi) {
        std::vector<MSG> out;
        for (const MSG& m : all)
            if (m.message >= lo && m.message <= hi) out.push_back(m);
        return out;
    }
    // Grows the wanted client size by the caption and, if a menu is attached, its bar. The menu
    // must therefore be set before this call. The adjusted rectangle may start at negative
    // coordinates, hence the differences for width and height.
    void SetClient(int w, int h) {
        RECT r{0, 0, w, h};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr, 0);
        MoveWindow(hwnd, 100, 50, r.right - r.left, r.bottom - r.top, TRUE);
    }
    int param = 42;
    HWND hwnd = nullptr;
    std::vector<Seen> seen;
};

}  // namespace

TEST_F(WindowTest, CreationMessagesArriveSynchronouslyWithTheParameter) {
    g_createParam = nullptr;
    int other = 7;
    // The class was registered in upper case; finding it by this spelling shows that class names
    // ignore case.
    HWND second = CreateWindowExA(0, "qm_test_class", "second", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, &other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(g_createParam, &other);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, WM_NCCREATE);
    EXPECT_EQ(seen[1].msg, WM_CREATE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(second, GWL_STYLE)), WS_CAPTION);
    EXPECT_EQ(GetWindowLongA(second, DWL_DLGPROC), 0);
    DestroyWindow(second);
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(WindowTest, ClientAreaKeepsItsSizeWithAndWithoutAMenuBar) {
    for (bool withMenu : {false, true}) {
        SCOPED_TRACE(withMenu ? "menu" : "no menu");
        HMENU menu = nullptr;
        if (withMenu) {
            menu = CreateMenu();
            AppendMenuA(menu, MF_STRING, 1, "File");
        }
        SetMenu(hwnd, menu);
        SetClient(800, 600);
        RECT client, window;
        GetClientRect(hwnd, &client);
        GetWindowRect(hwnd, &window);
        EXPECT_EQ(client.right, 800);
        EXPECT_EQ(client.bottom, 600);
        int bar = withMenu ? GetSystemMetrics(SM_CYMENU) : 0;
        EXPECT_EQ(window.bottom - window.top, 600 + bar + GetSystemMetrics(SM_CYCAPTION));
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        EXPECT_EQ(origin.x, window.left);
        EXPECT_EQ(origin.y, window.top + GetSystemMetrics(SM_CYCAPTION) + bar);
        // The menu is detached before it is destroyed, so the window never holds a dead handle.
        SetMenu(hwnd, nullptr);
        if (menu) DestroyMenu(menu);
    }
}

// The three moves before the press merge into one at (12, 22). The press stands between them and
// the move to (30, 40), which stays separate, leaving three messages in order.
TEST_F(WindowTest, MouseMovesCoalesceIntoTheLatestPosition) {
    QmInjectMouseMove(hwnd, 10, 20);
    QmInjectMouseMove(hwnd, 11, 21);
    QmInjectMouseMove(hwnd, 12, 22);
    QmInjectMouseButton(hwnd, 1, true, 12, 22);
    QmInjectMouseMove(hwnd, 30, 40);
    auto input = Only(Drain(), WM_MOUSEFIRST, WM_MOUSELAST);
    ASSERT_EQ(input.size(), 3u);
    EXPECT_EQ(input[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(input[0].lParam, MAKELPARAM(12, 22));
    EXPECT_EQ(input[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(input[1].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(input[2].lParam, MAKELPARAM(30, 40));
    QmInjectMouseButton(hwnd, 1, false, 30, 40);
    Drain();
}

TEST_F(WindowTest, CapturedPointerOutsideReadsAsSixteenBitWords) {
    QmInjectMouseButton(hwnd, 1, true, 5, 5);
    Drain();
    SetCapture(hwnd);
    // Each coordinate is packed into 16 bits: -2 becomes 65536 - 2 = 65534 and -3 becomes 65533.
    // GET_X_LPARAM extends the sign and gives -2 back.
    QmInjectMouseMove(hwnd, -2, -3);
    auto moves = Only(Drain(), WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(LOWORD(moves[0].lParam), 65534);
    EXPECT_EQ(HIWORD(moves[0].lParam), 65533);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -2);
    ReleaseCapture();
    QmInjectMouseButton(hwnd, 1, false, 5, 5);
    QmInjectMouseMove(hwnd, -2, -3);  // not captured: outside goes nowhere
    EXPECT_TRUE(Only(Drain(), WM_MOUSEMOVE, WM_MOUSEMOVE).empty());
}

TEST_F(WindowTest, WheelKeysFocusAndCloseBecomeTheirMessages) {
    QmInjectMouseWheel(hwnd, 1);
    QmInjectMouseWheel(hwnd, -2);
    QmInjectKey(hwnd, VK_RETURN, true);
    QmInjectKey(hwnd, VK_RETURN, false);
    QmInjectKey(hwnd, VK_MENU, true);
    QmInjectKey(hwnd, VK_RETURN, true);
    QmInjectKey(hwnd, VK_RETURN, false);
    QmInjectKey(hwnd, VK_MENU, false);
    QmInjectKey(hwnd, 'E', true);
    QmInjectFocus(hwnd, false);
    QmInjectCloseRequest(hwnd);
    // Installing this after the injections is early enough, because the procedure sees them during
    // Drain. Answering WM_SYSCOMMAND here keeps the close from DefWindowProcA, which would destroy
    // the window.
    g_override = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_SYSCOMMAND ? 1 : -12345; };
    auto all = Drain();
    // One wheel notch is 120, so two notches back give -240 in the high word. Keys pressed while
    // Alt is down arrive as system keys, and so does Alt's own release; the E after it is an
    // ordinary key again.
    struct Expect {
        UINT msg;
        WPARAM wParam;
    } expect[] = {
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 120)},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240))},
        {WM_KEYDOWN, VK_RETURN},
        {WM_KEYUP, VK_RETURN},
        {WM_SYSKEYDOWN, VK_MENU},
        {WM_SYSKEYDOWN, VK_RETURN},
        {WM_SYSKEYUP, VK_RETURN},
        {WM_SYSKEYUP, VK_MENU},
        {WM_KEYDOWN, 'E'},
        {WM_ACTIVATE, WA_INACTIVE},
        {WM_ACTIVATEAPP, FALSE},
        {WM_SYSCOMMAND, SC_CLOSE},
    };
    std::vector<MSG> got;
    // Paint messages come from the window's invalid state rather than from the injected input, so
    // they are left out of the comparison.
    for (const MSG& m : all)
        if (m.message != WM_PAINT) got.push_back(m);
    ASSERT_EQ(got.size(), std::size(expect));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].message, expect[i].msg);
        EXPECT_EQ(got[i].wParam, expect[i].wParam);
    }
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[1].wParam), -240);
    // Bit 29 is the context code, set when Alt is held; entry 5 is Return pressed under Alt.
    EXPECT_TRUE(got[5].lParam & (1 << 29)) << "Alt is flagged in the key message";
    EXPECT_TRUE(IsWindow(hwnd)) << "the procedure answered the close itself";
}

TEST_F(WindowTest, DefaultCloseDestroysTheWindowAndQuitEndsGetMessage) {
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Drain();
    EXPECT_FALSE(IsWindow(hwnd));
    bool destroyed = false;
    // WM_DESTROY is sent straight to the procedure and not queued, so it is looked for in the log
    // instead of in Drain's result.
    for (const Seen& s : seen) destroyed |= s.msg == WM_DESTROY;
    EXPECT_TRUE(destroyed);
    PostQuitMessage(3);
    MSG m;
    // GetMessageA returns zero for WM_QUIT, with the exit code in wParam. The peek afterwards
    // shows that the quit is delivered once.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, PaintComesOnceAfterTheWindowIsInvalidated) {
    EXPECT_TRUE(Only(Drain(), WM_PAINT, WM_PAINT).empty());
    InvalidateRect(hwnd, nullptr, FALSE);
    MSG m;
    // Peeking without removal leaves the paint pending, so Drain still finds exactly one.
    // Dispatching it validates the window, which lets Drain's loop end.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    EXPECT_EQ(Only(Drain(), WM_PAINT, WM_PAINT).size(), 1u);
}

TEST_F(WindowTest, SendMessageIsReentrant) {
    // Static because the override is a plain function pointer: its lambda can capture nothing, but
    // may use static locals.
    static int depth = 0, deepest = 0;
    g_override = [](HWND h, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg != WM_USER) return -12345;
        ++depth;
        deepest = std::max(deepest, depth);
        // Each level sends the next lower number and adds one to the answer. Starting at 5, the
        // calls run 5, 4, 3, 2, 1, 0: six deep, and the innermost 0 comes back as 5.
        LRESULT r = wParam > 0 ? SendMessageA(h, WM_USER, wParam - 1, 0) + 1 : 0;
        --depth;
        return r;
    };
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 5, 0), 5);
    EXPECT_EQ(deepest, 6);
}

TEST_F(WindowTest, ClicksOnTheMenuBarNeverReachTheClientArea) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "File");
    SetMenu(hwnd, menu);
    SetClient(800, 600);
    // Injected positions are relative to the client area, so a negative y lies above it, on the
    // bar, and y = 0 is already inside.
    QmInjectMouseButton(hwnd, 1, true, 10, -5);  // on the bar
    QmInjectMouseButton(hwnd, 1, false, 10, -5);
    QmInjectMouseMove(hwnd, 10, 0);  // the first client row
    auto input = Only(Drain(), WM_MOUSEFIRST, WM_MOUSELAST);
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(input[0].lParam, MAKELPARAM(10, 0));
    SetMenu(hwnd, nullptr);
    DestroyMenu(menu);
}

TEST_F(WindowTest, PropertiesAndLongs) {
    int object = 0;
    EXPECT_TRUE(SetPropA(hwnd, "TWL_CLASS", reinterpret_cast<HANDLE>(&object)));
    EXPECT_EQ(GetPropA(hwnd, "TWL_CLASS"), reinterpret_cast<HANDLE>(&object));
    EXPECT_EQ(RemovePropA(hwnd, "TWL_CLASS"), reinterpret_cast<HANDLE>(&object));
    EXPECT_EQ(GetPropA(hwnd, "TWL_CLASS"), nullptr);
    SetWindowLongA(hwnd, DWL_DLGPROC, 1);
    EXPECT_EQ(GetWindowLongA(hwnd, DWL_DLGPROC), 1);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE), 0);
}
