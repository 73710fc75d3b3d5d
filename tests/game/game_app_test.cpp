/*
 * Runs the whole application in a temporary game folder with empty archives and checks its window,
 * settings file, mutex names and message boxes. A one-shot timer puts a Watcher into the running
 * task list, where it counts frames and then requests the close that ends the main loop; the test
 * reads its fields once the application has returned. The timer has to be armed before the
 * application starts, because that call does not come back until the loop ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/format_keys.h"
#include "exm_writer.h"
#include "game/game_app.h"
#include "platform/codepage.h"
#include "platform/input_inject.h"
#include "platform/kernel32.h"
#include "platform/message_box_record.h"
#include "platform/winmm.h"
#include "resources/resources.h"
#include "support/temp_dir.h"
#include "support/virtual_time.h"

namespace {

// Counts frames from inside the task list; after a few it asks the window
// manager to close the window, as a player's click on the close box does.
struct Watcher : CTask {
    int phase0 = 0, phase1 = 0;
    int closeAfter = 5;
    HWND hwnd = nullptr;
    RECT client{};
    bool hadMenu = false, visible = false;
    Watcher() {
        SetHandler(0, &Watcher::Draw);
        SetHandler(1, &Watcher::Update);
    }
    void Draw() { ++phase0; }
    void Update() {
        // Testing for equality makes this fire once: with closeAfter at 5 the request goes out in
        // the fifth update, and later ones only count.
        if (++phase1 == closeAfter) QmInjectCloseRequest(hwnd);
    }
    // Runs on the timer thread while the main loop sleeps in virtual time.
    static void Join(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        auto* w = reinterpret_cast<Watcher*>(user);
        w->hwnd = g_pApp->GetWindow()->GetHandle();
        GetClientRect(w->hwnd, &w->client);
        w->hadMenu = GetMenu(w->hwnd) != nullptr;
        w->visible = IsWindowVisible(w->hwnd);
        // Added last, since Update passes hwnd to the close request and needs it filled in by the
        // time the task runs.
        g_pApp->GetTaskManager()->AddTask(w, 0x80000000);
    }
};

// Opening, unlike creating, leaves no mutex behind when the name is free. The handle is closed at
// once, and its value then serves only as the yes or no.
bool NameInUse(const char* name) {
    HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
    if (h) CloseHandle(h);
    return h != nullptr;
}

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved = cwd;
        setenv("QM_LOCK_DIR", locks.Path().c_str(), 1);
        QmSetResourceTable(&GetGameResources());
        QmResetMessageBoxes();
        for (const char* name : {"data01.exm", "data02.exm", "data03.exm"})
            ASSERT_TRUE(exm::Write(game / name, {}, true));
        // The application takes its game folder from the working directory, so this has to happen
        // before any start; TearDown goes back to the saved one.
        ASSERT_EQ(chdir(game.Path().c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(saved.c_str()), 0);
        unsetenv("QM_LOCK_DIR");
    }
    void ArmWatcher() { timeSetEvent(50, 1, &Watcher::Join, reinterpret_cast<DWORD_PTR>(&watcher), TIME_ONESHOT); }
    // The entry point's steps, on an application object the test can read.
    void RunApp(CGameApp& app) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(app.CheckSingleInstance());
        app.InitPaths();
        CTWLApp::SetInstanceInfo(nullptr, nullptr, nullptr, 1, IDI_GAME, IDS_WINDOW_TITLE, IDS_WINDOW_CLASS);
        ArmWatcher();
        // The main loop runs inside this call, which returns after the watcher's close request has
        // been handled.
        app.Init(800, 600, 0x800, 0);
    }
    std::string saved;
    TempDir game, locks;
    VirtualTimeScope vt;
    Watcher watcher;
};

}  // namespace

TEST_F(GameAppTest, OpensItsWindowRunsTheTaskListAndQuitsCleanlyOnClose) {
    ArmWatcher();
    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
    EXPECT_EQ(watcher.client.right, 800);
    EXPECT_EQ(watcher.client.bottom, 600);
    EXPECT_TRUE(watcher.hadMenu);
    EXPECT_TRUE(watcher.visible);
    EXPECT_EQ(watcher.phase1, watcher.closeAfter + 1) << "the close is acted on at the end of the next frame";
    // The watcher joins from the timer thread while the display's frame wait
    // (the end of phase 0) sleeps, so its first frame may lack a phase 0.
    EXPECT_LE(watcher.phase1 - watcher.phase0, 1);
    EXPECT_GE(watcher.phase1 - watcher.phase0, 0);
    EXPECT_FALSE(IsWindow(watcher.hwnd));
    EXPECT_EQ(QmLastMessageBox().count, 0);
    EXPECT_FALSE(NameInUse("lumlum_t_app")) << "the mutex is released on exit";
    // SetUp writes no settings file, so this one comes from the application: the default value, in
    // Shift-JIS with a CRLF line end.
    EXPECT_EQ(game.ReadFile("system/setting.ini"), QmUtf8ToSjis("ムービーの読み飛ばし=OFF\r\n"));
}

TEST_F(GameAppTest, MovieSkipOptionComesFromTheSettingsFile) {
    // An uppercase ON at the start of the value is enough. ONWARD counts, and so does O N, whose
    // blank is ignored, while lowercase on does not.
    struct Case {
        const char* value;
        UINT skip;
    } cases[] = {{"ON", 1}, {"ONWARD", 1}, {"O N", 1}, {"on", 0}, {"OFF", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        game.WriteFile("system/setting.ini", QmUtf8ToSjis(std::string("ムービーの読み飛ばし=") + c.value + "\r\n"));
        CGameApp app;
        // Starts the counts from zero again. With phase1 left at 6 by the previous round it would
        // never equal closeAfter, and nothing would close the window.
        watcher = Watcher{};
        RunApp(app);
        EXPECT_EQ(app.GetMovieSkip(), c.skip);
        EXPECT_EQ(game.ReadFile("system/setting.ini"),
                  QmUtf8ToSjis(std::string("ムービーの読み飛ばし=") + c.value + "\r\n"))
            << "an existing file is only read";
    }
}

TEST_F(GameAppTest, ASecondCopyEndsSilently) {
    HANDLE first = CreateMutexA(nullptr, FALSE, "lumlum_t_app");
    // CreateMutexA also succeeds on a name that exists and tells so only through the last error,
    // so this proves that the test itself made the mutex.
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
    EXPECT_EQ(QmLastMessageBox().count, 0);
    EXPECT_EQ(watcher.phase1, 0) << "no main loop ran";
    CloseHandle(first);
}

TEST_F(GameAppTest, TheLauncherRunningIsSaidInABox) {
    HANDLE launcher = CreateMutexA(nullptr, FALSE, "lumlum_menu");
    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
    QmMessageBoxRecord box = QmLastMessageBox();
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(box.caption, "Quillmoor");
    EXPECT_EQ(box.text, QmUtf8ToSjis("起動メニューが起動されています、起動メニューを終了して再度起動して下さい。"));
    EXPECT_EQ(box.type, MB_ICONHAND);
    CloseHandle(launcher);
}

TEST_F(GameAppTest, MissingOrDamagedArchivesEndTheGameWithTheirMessageAndWriteNothing) {
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;  // empty: the file is removed
        std::string text;
        std::string caption;
    } cases[] = {
        {"script archive missing", "data03.exm", "", "data03.exmファイルがありません", "<path>"},
        {"picture archive damaged", "data01.exm", "\x05\x00\x00", "画像のアーカイブがありません", "ERROR"},
        {"sound archive missing", "data02.exm", "", "", "ERROR"},
        {"script archive cut short", "data03.exm", std::string("\x02\x00\x00\x00\x00\x00\x00\x00", 8),
         "スクリプトのアーカイブがありません", "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores what the previous round removed or damaged, so that just one archive is bad at
        // a time.
        for (const char* name : {"data01.exm", "data02.exm", "data03.exm"}) ASSERT_TRUE(exm::Write(game / name, {}, true));
        if (c.bytes.empty()) unlink((game / c.file).c_str());
        else game.WriteFile(c.file, c.bytes);
        QmResetMessageBoxes();
        char commandLine[] = "";
        EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
        QmMessageBoxRecord box = QmLastMessageBox();
        if (!c.text.empty()) {
            EXPECT_EQ(box.text, QmUtf8ToSjis(c.text));
        } else {
            // The reader's own box comes first, then the game's.
            EXPECT_EQ(box.count, 2);
            EXPECT_EQ(box.text, QmUtf8ToSjis("ＢＧＭのアーカイブがありません"));
        }
        // The marker in the table is not an expected caption; for that case the file name only has
        // to occur somewhere in the real one.
        if (c.caption == "<path>") {
            EXPECT_NE(box.caption.find("data03.exm"), std::string::npos);
        } else {
            EXPECT_EQ(box.caption, c.caption);
        }
        EXPECT_EQ(GetFileAttributesA((game / "system").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";
        EXPECT_EQ(watcher.phase1, 0);
        // The name must be free again after a failed start too, or the next round would end
        // silently as a second copy.
        EXPECT_FALSE(NameInUse("lumlum_t_app"));
    }
}

TEST_F(GameAppTest, ALongWorkingDirectoryWorks) {
    std::string deep = game.Path();
    // Each level adds 26 characters until the path has at least 400, well past the 260 of
    // MAX_PATH. The levels are made one by one because CreateDirectoryA does not create missing
    // parents.
    while (deep.size() < 400) {
        deep += "/a_rather_long_folder_name";
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    }
    for (const char* name : {"data01.exm", "data02.exm", "data03.exm"}) ASSERT_TRUE(exm::Write(deep + "/" + name, {}, true));
    ASSERT_EQ(chdir(deep.c_str()), 0);
    CGameApp app;
    RunApp(app);
    EXPECT_EQ(app.GetGameDirectory(), deep + "\\");
    EXPECT_EQ(watcher.phase1, watcher.closeAfter + 1);
    EXPECT_NE(GetFileAttributesA((deep + "\\system\\setting.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}
