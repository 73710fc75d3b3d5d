/*
 * Runs the whole game application against small archives written into a temporary folder and
 * checks what the player would meet: the window, message boxes, saved files, sounds and dialogs.
 * The fixture prepares the folder and makes it the current one; a timer then puts a watcher task
 * into the running game, whose callbacks act and read state from inside the main loop. Init and
 * WinMain return when the game has ended, so something in the run has to close it. Results are
 * kept in local variables or in g_Boxes and compared after the run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/title_host_app.h"
#include "scene/game_main.h"
#include "scene/text_layer.h"
#include "screens/title.h"
#include "engine/error_log.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "platform/codepage.h"
#include "platform/input_inject.h"
#include "platform/kernel32.h"
#include "platform/message_box_record.h"
#include "platform/winmm.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "script/script.h"
#include "script/system_settings.h"
#include "screens/config_panel.h"
#include "screens/option_dialog.h"
#include "sound/script_sound_channels.h"
#include "support/bmp_writer.h"
#include "support/dialog_driver.h"
#include "support/display_globals.h"
#include "support/scoped_env.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/virtual_time.h"

namespace {

// Counts frames from inside the task list; after a few it asks the window
// manager to close the window, as a player's click on the close box does.
struct Watcher : CTask {
    int phase0 = 0, phase1 = 0;
    // The update that brings phase1 to this number asks for the close. A test that ends the game
    // by its own means sets it far out of reach, at 1000.
    int closeAfter = 5;
    // In the game band by default; above it, it counts frames on while a
    // modal screen pauses the band.
    UINT priority = 0x80000000;
    HWND hwnd = nullptr;
    RECT client{};
    bool hadMenu = false, visible = false;
    // Runs inside the main loop on the first frame, and on every frame.
    std::function<void(CGameApp&)> onFirstFrame;
    std::function<void(CGameApp&, int frame)> onFrame;
    Watcher() {
        SetHandler(0, &Watcher::Draw);
        SetHandler(1, &Watcher::Update);
    }
    void Draw() { ++phase0; }
    void Update() {
        // phase1 is still 0 on the first update, and onFrame gets the count before it is raised,
        // so frame 1 is the second update. Both callbacks run before the close request, so they
        // still act in the frame that asks for it.
        if (phase1 == 0 && onFirstFrame) onFirstFrame(*GetGameApp());
        if (onFrame) onFrame(*GetGameApp(), phase1);
        // Compared for equality after the increment, so the request is made once although another
        // frame follows it: with closeAfter 5 it goes out in the fifth update and the sixth still
        // runs.
        if (++phase1 == closeAfter) QmInjectCloseRequest(hwnd);
    }
    // Runs on the timer thread while the main loop sleeps in virtual time.
    static void Join(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        auto* w = reinterpret_cast<Watcher*>(user);
        w->hwnd = g_pApp->GetWindow()->GetHandle();
        GetClientRect(w->hwnd, &w->client);
        w->hadMenu = GetMenu(w->hwnd) != nullptr;
        w->visible = IsWindowVisible(w->hwnd);
        // Joined last, since from here on the main loop may call Draw and Update, and Update needs
        // hwnd for the close request.
        g_pApp->GetTaskManager()->AddTask(w, w->priority);
    }
};

// Every message box of a run, in order (caption, text; Shift-JIS).
std::vector<std::pair<std::string, std::string>> g_Boxes;
void CollectBox(const char* caption, const char* text) {
    g_Boxes.emplace_back(caption ? caption : "", text ? text : "");
    g_ErrorLog.Printf("%s : %s", caption, text);
}

// The smallest game the start-up accepts: every table of the script archive,
// a script with two pages, and two sounds.
std::map<std::string, std::string> GameTables() {
    // Keyed by file name, so a test can replace or erase one table before it writes the archive.
    return {
        {"Variable.csv", "name,initial,minimum,maximum\r\nG_PLAYS,0,0,9999\r\nscore,5,0,10\r\n"},
        {"emotion_icon.csv", "number,key,picture\r\n0,heart,icon_heart.bmp\r\n"},
        {"batch_anim.csv", "ev_lantern.bmp,mask_glow.bmp\r\n"},
        {"nama_data.csv", "name,0,0\r\n"},
        {"help_data.csv", "label,x,y,sx,sy,w,h\r\nrow,1,2,3,4,5,6\r\n"},
        {"def_hist.csv", "label,x,y,sx,sy,w,h\r\nrow,1,2,3,4,5,6\r\n"},
        {"def_saveload.csv", "label,x,y,sx,sy,w,h\r\nrow,1,2,3,4,5,6\r\n"},
        {"def_etc.csv", "label,x,y,sx,sy,w,h\r\nrow,1,2,3,4,5,6\r\n"},
        {"def_config.csv", "label,x,y,sx,sy,w,h\r\nrow,1,2,3,4,5,6\r\n"},
        {"def_omake.csv", "label,x,y,sx,sy,w,h\r\nrow,1,2,3,4,5,6\r\n"},
        {"def_title.csv", "label,x,y,sx,sy,w,h\r\nrow,560,300,0,0,200,40\r\n"},
        {"main.txt", "one\r\n<WAIT-KEY>\r\ntwo\r\n<WAIT-KEY>\r\n#\r\n"},
        {"omake_cg.csv", "count=1\r\ncg0=a,ev_lantern\r\n"},
        {"omake_bgm.csv", "count=1\r\nbgm0=bgm01\r\n"},
        {"omake_mem.csv", "count=1\r\nmem0=main,G_PLAYS\r\n"},
    };
}

std::vector<exm::File> Files(const std::map<std::string, std::string>& tables) {
    std::vector<exm::File> files;
    for (const auto& [name, text] : tables) files.push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
    return files;
}

bool NameInUse(const char* name) {
    HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
    // The probe's own handle is closed at once, or it would itself keep the name in use and spoil
    // the next check.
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
        g_Boxes.clear();
        QmSetMessageBoxLogger(&CollectBox);
        WriteGame(GameTables());
        // The application finds its archives through the current folder, so this comes after the
        // archives are written and before a test makes an application object.
        ASSERT_EQ(chdir(game.Path().c_str()), 0);
    }
    void TearDown() override {
        unsetenv("QM_LOCK_DIR");
        ResetDisplayGlobals();
        // Leaves the game folder before the fixture's members, the temporary folders among them,
        // are destroyed.
        ASSERT_EQ(chdir(saved.c_str()), 0);
    }
    // A game whose picture archive has the confirmation box's picture and
    // whose layout places it: the frame, then the yes and the no button
    // (40 x 30 at 10, 40 and 70, 40 of the box's corner, centred at 346, 252).
    void WriteGameWithConfirmBox() {
        auto tables = GameTables();
        // The three rows of a button differ only in their source x of 0, 40 and 80. With yes at
        // source y 80 and no at 110, each 40 by 30, the parts reach the edges of the 120 by 140
        // picture written below: 3 * 40 = 120 across and 110 + 30 = 140 down.
        tables["def_etc.csv"] =
            "label,x,y,sx,sy,w,h\r\nrow,0,0,0,0,0,0\r\nframe,0,0,0,0,120,80\r\n"
            "yes,10,40,0,80,40,30\r\nyes,10,40,40,80,40,30\r\nyes,10,40,80,80,40,30\r\n"
            "no,70,40,0,110,40,30\r\nno,70,40,40,110,40,30\r\nno,70,40,80,110,40,30\r\n";
        WriteGame(tables);
        // Written after WriteGame, which puts an empty data01.exm in the same place.
        ASSERT_TRUE(exm::Write(game / "data01.exm",
                               {{"COM_ETC.BMP", bmp::Make24(120, 140, bmp::Solid(0xFF808080), true)}}, true));
    }
    // Replaces all three archives, so a test may call it again over the game SetUp wrote. The
    // picture archive is written without entries, and so is the sound archive unless sounds are
    // given.
    void WriteGame(const std::map<std::string, std::string>& tables, std::vector<exm::File> sounds = {}) {
        ASSERT_TRUE(exm::Write(game / "data03.exm", Files(tables), true));
        ASSERT_TRUE(exm::Write(game / "data01.exm", {}, true));
        ASSERT_TRUE(exm::Write(game / "data02.exm", sounds, true));
    }
    // One shot after 50 ms, with the address of the fixture's own watcher. It has to be armed
    // before the main loop is entered, because the call that enters it does not return until the
    // game is over.
    void ArmWatcher() { timeSetEvent(50, 1, &Watcher::Join, reinterpret_cast<DWORD_PTR>(&watcher), TIME_ONESHOT); }
    // The entry point's steps, on an application object the test can read.
    void RunApp(CGameApp& app) {
        ASSERT_TRUE(app.CheckSingleInstance());
        app.InitPaths();
        CTWLApp::SetInstanceInfo(nullptr, nullptr, nullptr, 1, IDI_GAME, IDS_WINDOW_TITLE, IDS_WINDOW_CLASS);
        ArmWatcher();
        // Runs the main loop and returns after the quit, so the checks that follow a RunApp call
        // see the application after its exit.
        app.Init(800, 600, 0x800, 0);
    }
    std::string saved;
    // SDL's dummy driver always opens, so the sound checks do not depend on
    // the machine having a sound card or server (ctest sets it; a run by hand
    // may not).
    ScopedEnv dummyDriver{"SDL_AUDIODRIVER", "dummy"};
    TempDir game, locks;
    VirtualTimeScope vt;
    // Its address goes to the timer and from there into the task list, so tests that run more than
    // once assign a fresh Watcher to this member instead of making another.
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
    EXPECT_EQ(game.ReadFile("system/setting.ini"), QmUtf8ToSjis("ムービーの読み飛ばし=OFF\r\n"));
}

TEST_F(GameAppTest, MovieSkipOptionComesFromTheSettingsFile) {
    // ON counts as a beginning, so ONWARD turns the skip on too, and the blank in O N does not
    // matter; lower-case on does not match and leaves it off.
    struct Case {
        const char* value;
        UINT skip;
    } cases[] = {{"ON", 1}, {"ONWARD", 1}, {"O N", 1}, {"on", 0}, {"OFF", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        game.WriteFile("system/setting.ini", QmUtf8ToSjis(std::string("ムービーの読み飛ばし=") + c.value + "\r\n"));
        CGameApp app;
        // Starts the counters at zero again; a phase1 left over from the run before would keep
        // onFirstFrame from being called and be past closeAfter already, so no close would be
        // asked for.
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
    // ERROR_SUCCESS instead of ERROR_ALREADY_EXISTS shows that the test itself created the name,
    // so nothing left from another run stands in for the first copy.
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
        // Each case starts from whole archives, since the one before removed or overwrote one of
        // them.
        WriteGame(GameTables());
        if (c.bytes.empty()) unlink((game / c.file).c_str());
        else game.WriteFile(c.file, c.bytes);
        QmResetMessageBoxes();
        char commandLine[] = "";
        EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
        QmMessageBoxRecord box = QmLastMessageBox();
        // An empty text marks the case in which two boxes appear, of which the record holds the
        // last.
        if (!c.text.empty()) {
            EXPECT_EQ(box.text, QmUtf8ToSjis(c.text));
        } else {
            // The reader's own box comes first, then the game's.
            EXPECT_EQ(box.count, 2);
            EXPECT_EQ(box.text, QmUtf8ToSjis("ＢＧＭのアーカイブがありません"));
        }
        if (c.caption == "<path>") {
            // The caption holds a path inside the temporary folder, which the table of cases
            // cannot know, so the file name alone is looked for.
            EXPECT_NE(box.caption.find("data03.exm"), std::string::npos);
        } else {
            EXPECT_EQ(box.caption, c.caption);
        }
        // Without the folder there can be neither a settings file nor system data, so one check
        // covers both.
        EXPECT_EQ(GetFileAttributesA((game / "system").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";
        EXPECT_EQ(watcher.phase1, 0);
        EXPECT_FALSE(NameInUse("lumlum_t_app"));
    }
}

TEST_F(GameAppTest, ALongWorkingDirectoryWorks) {
    std::string deep = game.Path();
    // Each step adds 26 characters until the path has 400 or more, well beyond the 260 of
    // MAX_PATH; the folders are made one level at a time because CreateDirectoryA does not create
    // missing parents.
    while (deep.size() < 400) {
        deep += "/a_rather_long_folder_name";
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    }
    ASSERT_TRUE(exm::Write(deep + "/data03.exm", Files(GameTables()), true));
    for (const char* name : {"data01.exm", "data02.exm"}) ASSERT_TRUE(exm::Write(deep + "/" + name, {}, true));
    ASSERT_EQ(chdir(deep.c_str()), 0);
    CGameApp app;
    RunApp(app);
    EXPECT_EQ(app.GetGameDirectory(), deep + "\\");
    EXPECT_EQ(watcher.phase1, watcher.closeAfter + 1);
    EXPECT_NE(GetFileAttributesA((deep + "\\system\\setting.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(GameAppTest, MissingOptionalTablesWarnEachInTurnAndTheGameRuns) {
    std::map<std::string, std::string> tables = GameTables();
    // In the order in which the start-up reads them, since the boxes are compared as one sequence.
    const char* optional[] = {"help_data.csv", "def_hist.csv",  "def_saveload.csv", "def_etc.csv",  "def_config.csv",
                              "def_omake.csv", "def_title.csv", "nama_data.csv"};
    for (const char* name : optional) tables.erase(name);
    WriteGame(tables);
    CGameApp app;
    RunApp(app);
    // The reader's own box, then the application's.
    std::vector<std::pair<std::string, std::string>> expected;
    for (const char* name : optional) {
        // A missing layout table is reported under its own name, nama_data.csv under ERROR. So
        // help_data.csv gives a box captioned "help_data.csv" and then an ERROR box naming the
        // file; eight tables make 16 boxes.
        bool layout = std::string(name).find("_anim") == std::string::npos && std::string(name) != "nama_data.csv";
        if (layout) expected.emplace_back(name, QmUtf8ToSjis("csvデータがありません"));
        else expected.emplace_back("ERROR", QmUtf8ToSjis("スクリプトがありません"));
        expected.emplace_back("ERROR", QmUtf8ToSjis(std::string(name) + "の読み込みに失敗しました"));
    }
    EXPECT_EQ(g_Boxes, expected);
    EXPECT_EQ(watcher.phase1, watcher.closeAfter + 1) << "start-up went on into the main loop";
    EXPECT_NE(GetFileAttributesA((game / "system/system.dat").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(GameAppTest, ARequiredTableThatFailsEndsTheGameWithItsMessageAndWritesNothing) {
    // The reader refuses 2000 rows or more, so this table lies exactly on the limit.
    std::string tooMany = "name,initial,minimum,maximum\r\n";
    for (int i = 0; i < 2000; ++i) tooMany += "v" + std::to_string(i) + ",0,0,1\r\n";
    struct Case {
        const char* what;
        const char* table;
        const char* bytes;  // null: the table is left out
        const char* text;
    } cases[] = {
        {"no variables", "Variable.csv", nullptr, "変数データの読み込みに失敗しました"},
        {"2000 variables", "Variable.csv", tooMany.c_str(), "変数データの読み込みに失敗しました"},
        {"no emotion icons", "emotion_icon.csv", nullptr, "emotion_icon.csvの読み込みに失敗しました"},
        {"no picture catalogue", "omake_cg.csv", nullptr, "omake_cg.csvのサイズ取得が出来ませんでした。"},
        {"no scene catalogue", "omake_mem.csv", nullptr, "omake_mem.csvのサイズ取得が出来ませんでした。"},
        {"a catalogue count no table holds", "omake_bgm.csv", "count=4000000000\r\n",
         "omake_bgm.csvの領域確保が出来ませんでした。"},
        // The comma rows only warn; the animation definitions end the start-up.
        {"no batch animations", "batch_anim.csv", nullptr, "batch_anim.csvのサイズ取得が出来ませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> tables = GameTables();
        if (c.bytes) tables[c.table] = c.bytes;
        else tables.erase(c.table);
        WriteGame(tables);
        g_Boxes.clear();
        char commandLine[] = "";
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(g_Boxes.empty());
        EXPECT_EQ(g_Boxes.back(), std::make_pair(std::string("ERROR"), QmUtf8ToSjis(c.text)));
        // The box only says the table failed; the row limit is said on stderr.
        if (std::string(c.what) == "2000 variables") {
            EXPECT_NE(err.find("2000 rows or more"), std::string::npos) << err;
        }
        EXPECT_EQ(GetFileAttributesA((game / "system").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";
        EXPECT_FALSE(NameInUse("lumlum_t_app"));
    }
}

TEST_F(GameAppTest, SystemDataAndReadLogAreWrittenOnExitAndReadAtTheNextStart) {
    {
        // Destroyed at the end of this block, before the second application is built, so the two
        // meet only through the files on disk.
        CGameApp app;
        watcher.onFirstFrame = [](CGameApp& a) {
            CSaveData& store = a.GetScript()->GetSaveData();
            ASSERT_NE(store.GetState(), nullptr) << "the save buffers are there while the game runs";
            store.GetVariables().Set("G_PLAYS", 7);
            store.GetSettings().textSpeed = 2;
            int file = store.FindReadFile("main.txt");
            EXPECT_TRUE(store.SetReadFlag(file, 1, 1));
        };
        RunApp(app);
        EXPECT_EQ(app.GetScript()->GetSaveData().GetState(), nullptr) << "the save buffers are freed on exit";
    }
    EXPECT_EQ(game.ReadFile("system/system.dat").size(), sizeof(SystemSettings));
    EXPECT_FALSE(game.ReadFile("system/meslog.dat").empty());
    EXPECT_TRUE(g_Boxes.empty());

    CGameApp second;
    watcher = Watcher{};
    // None of these is an expected value, so the checks fail if the callback does not run.
    int flag = -1, plays = -1, speed = -1;
    watcher.onFirstFrame = [&](CGameApp& a) {
        CSaveData& store = a.GetScript()->GetSaveData();
        plays = store.GetVariables().Get("G_PLAYS");
        speed = store.GetSettings().textSpeed;
        store.GetReadFlag(store.FindReadFile("main.txt"), 1, &flag);
    };
    RunApp(second);
    EXPECT_EQ(plays, 7);
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(flag, 1) << "the page read in the first run stays read";
}

// A new game whose script cannot be read shows the reader's message and goes
// back to the title instead of leaving a scene with nothing to read.
TEST_F(GameAppTest, ANewGameWhoseScriptCannotBeReadGoesBackToTheTitle) {
    int titleResumed = -1, sceneRunning = -1;
    size_t boxes = 0;
    watcher.onFirstFrame = [&](CGameApp& a) {
        CTitle* title = a.GetTitle();
        ASSERT_NE(title, nullptr);
        title->GetPauseLink()->SetPause(1);  // as the title does when it hands over
        // Drops what the start-up may have shown, so the count below is that of StartGame alone.
        g_Boxes.clear();
        GetAppTitleHost()->StartGame("absent.txt", false);
        // Read within the same frame, right after StartGame returns, so what later frames or the
        // exit do cannot blur the result.
        boxes = g_Boxes.size();
        titleResumed = title->GetPauseLink()->IsResume();
        sceneRunning = a.GetGameMain()->IsRunning();
    };
    CGameApp app;
    RunApp(app);
    EXPECT_EQ(boxes, 1u) << "the reader's message";
    EXPECT_EQ(titleResumed, 1) << "the title goes on to its menu";
    EXPECT_EQ(sceneRunning, 0);
    CTextLayer::SetContext(TextDrawContext{});  // the start bound the drawing to this run's objects
}

TEST_F(GameAppTest, TemporariesLeftByACrashDuringASaveAreRemovedAtStart) {
    ASSERT_EQ(mkdir((game / "data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((game / "system").c_str(), 0755), 0);
    game.WriteFile("data/save2.sav", std::string(10, 'o'));
    game.WriteFile("data/save2.sav.tmp", std::string(10, 'x'));
    game.WriteFile("system/meslog.dat.tmp", std::string(10, 'x'));
    game.WriteFile("data/mine.tmp", std::string(10, 'x'));  // not the game's: kept
    bool tmpGone = false;
    watcher.onFirstFrame = [&](CGameApp&) {
        // Looked at in the first frame, since after the run a removal at exit would look the same.
        tmpGone = access((game / "data/save2.sav.tmp").c_str(), F_OK) != 0 &&
                  access((game / "system/meslog.dat.tmp").c_str(), F_OK) != 0;
    };
    CGameApp app;
    RunApp(app);
    EXPECT_TRUE(tmpGone) << "removed before the first frame";
    EXPECT_EQ(game.ReadFile("data/save2.sav"), std::string(10, 'o'));
    EXPECT_EQ(game.ReadFile("data/mine.tmp"), std::string(10, 'x'));
}

namespace {

// The check marks of "ｳｨﾝﾄﾞｳ" and "ﾌﾙｽｸﾘｰﾝ" as a two-letter word (W or w, F or f).
std::string ScreenMarks(HWND hwnd) {
    // Positions count from 0: the second menu of the bar, then the submenu of its first entry.
    HMENU sub = GetSubMenu(GetSubMenu(GetMenu(hwnd), 1), 0);
    std::string marks;
    for (UINT id : {IDM_WINDOW, IDM_FULL_SCREEN}) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        GetMenuItemInfoA(sub, id, FALSE, &info);
        bool on = (info.fState & MFS_CHECKED) != 0;
        // A capital letter means checked: wF is full screen marked and window not.
        marks += id == IDM_WINDOW ? (on ? 'W' : 'w') : (on ? 'F' : 'f');
    }
    return marks;
}

}  // namespace

TEST_F(GameAppTest, WindowAndFullScreenFollowTheKeysTheMenuAndTheFocus) {
    // Steps: A Alt+Enter, W menu "ｳｨﾝﾄﾞｳ", F menu "ﾌﾙｽｸﾘｰﾝ", L another program activated.
    // After each: the display's state, the setting and the marks ("1 1 wF").
    struct Case {
        // The key toggles while the menu items set, so AA returns to the window and FF stays in
        // full screen. In ALAA the loss of focus leaves full screen but keeps the setting at 1;
        // the next key press turns that setting to 0, and the one after it goes to full screen
        // again.
        const char* steps;
        std::vector<std::string> after;
    } cases[] = {
        {"AA", {"1 1 wF", "0 0 Wf"}},
        {"FF", {"1 1 wF", "1 1 wF"}},
        {"FW", {"1 1 wF", "0 0 Wf"}},
        {"WW", {"0 0 Wf", "0 0 Wf"}},
        {"ALAA", {"1 1 wF", "0 1 Wf", "0 0 Wf", "1 1 wF"}},
        {"L", {"0 0 Wf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // The exit saves the full-screen setting, so without this a case ending in full screen
        // would make the next one start there.
        unlink((game / "system/system.dat").c_str());
        CGameApp app;
        watcher = Watcher{};
        std::vector<std::string> seen;
        watcher.onFirstFrame = [&](CGameApp& a) {
            HWND hwnd = a.GetWindow()->GetHandle();
            for (const char* s = c.steps; *s; ++s) {
                if (*s == 'A') SendMessageA(hwnd, WM_SYSKEYDOWN, VK_RETURN, 0);
                if (*s == 'W') SendMessageA(hwnd, WM_COMMAND, IDM_WINDOW, 0);
                if (*s == 'F') SendMessageA(hwnd, WM_COMMAND, IDM_FULL_SCREEN, 0);
                if (*s == 'L') SendMessageA(hwnd, WM_ACTIVATEAPP, 0, 0);
                seen.push_back(std::to_string(a.IsFullScreen()) + " " + std::to_string(a.GetSettings()->fullScreen) +
                               " " + ScreenMarks(hwnd));
            }
        };
        RunApp(app);
        EXPECT_EQ(seen, c.after);
    }
}

TEST_F(GameAppTest, ASavedFullScreenSettingStartsInFullScreenWithItsMark) {
    {
        CGameApp app;
        // One key press goes to full screen and is saved as the setting on exit, which the second
        // run then reads.
        watcher.onFirstFrame = [](CGameApp& a) { SendMessageA(a.GetWindow()->GetHandle(), WM_SYSKEYDOWN, VK_RETURN, 0); };
        RunApp(app);
        EXPECT_EQ(app.IsFullScreen(), 0u) << "the exit leaves full screen";
    }
    CGameApp second;
    watcher = Watcher{};
    std::string marks;
    UINT full = 0;
    watcher.onFirstFrame = [&](CGameApp& a) {
        full = a.IsFullScreen();
        marks = ScreenMarks(a.GetWindow()->GetHandle());
    };
    RunApp(second);
    EXPECT_EQ(full, 1u);
    EXPECT_EQ(marks, "wF");
}

TEST_F(GameAppTest, TheQuitKeyAndMenuItemEndTheGameAtTheEndOfTheFrame) {
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wParam;
    } cases[] = {{"E key", WM_KEYUP, 'E'}, {"menu", WM_COMMAND, IDM_QUIT}, {"close box", WM_SYSCOMMAND, SC_CLOSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameApp app;
        watcher = Watcher{};
        watcher.closeAfter = 1000;
        // Posted, not sent, so it waits in the queue as a real key or click would: the first
        // update posts it, the loop handles it, and the second update is the last.
        watcher.onFirstFrame = [&](CGameApp& a) { PostMessageA(a.GetWindow()->GetHandle(), c.msg, c.wParam, 0); };
        RunApp(app);
        EXPECT_EQ(watcher.phase1, 2) << "the message is handled before the second frame, which then quits";
        EXPECT_EQ(QmLastMessageBox().count, 0) << "nothing is asked";
    }
}

TEST_F(GameAppTest, TheQuitKeyAsksAndTheMainLoopWaitsForTheAnswer) {
    WriteGameWithConfirmBox();
    CGameApp app;
    watcher = Watcher{};
    watcher.closeAfter = 1000;
    // Keeps the frames counting while the box holds the game band; the answer at frame 40 would
    // otherwise not come.
    watcher.priority = 0xA0000000;
    std::vector<int> running;
    // The middles of the two buttons: no lies at 70, 40 of the box and is 40 by 30, which gives 70
    // + 20 = 90 and 40 + 15 = 55; yes at 10, 40 gives 30 and 55.
    const LPARAM no = MAKELPARAM(346 + 90, 252 + 55), yes = MAKELPARAM(346 + 30, 252 + 55);
    watcher.onFrame = [&](CGameApp& a, int frame) {
        HWND hwnd = a.GetWindow()->GetHandle();
        // A click skips the title's wait and so its opening movie, which this game lacks.
        if (frame == 1) {
            PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
        if (frame == 3) PostMessageA(hwnd, WM_KEYUP, 'E', 0);
        if (frame == 40) {
            running.push_back(a.IsConfirmDialogRunning() ? 1 : 0);
            PostMessageA(hwnd, WM_KEYUP, 'E', 0);  // asked again while open: nothing more
            PostMessageA(hwnd, WM_MOUSEMOVE, 0, no);
            PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, no);
            PostMessageA(hwnd, WM_LBUTTONUP, 0, no);
        }
        // The answer no has been taken by now: the box is gone and the quit request with it, so
        // the same key can ask again.
        if (frame == 90) {
            running.push_back(a.IsConfirmDialogRunning() ? 1 : 0);
            running.push_back(a.IsQuitRequested() ? 1 : 0);
            PostMessageA(hwnd, WM_KEYUP, 'E', 0);
        }
        if (frame == 130) {
            PostMessageA(hwnd, WM_MOUSEMOVE, 0, yes);
            PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, yes);
            PostMessageA(hwnd, WM_LBUTTONUP, 0, yes);
        }
        // Lies above the limit of 200 checked below, so a run ended here fails instead of passing
        // as a yes.
        if (frame == 250) a.QuitNow();  // the test ends even when the box never closed
    };
    RunApp(app);
    EXPECT_EQ(std::vector<int>({1, 0, 0}), running) << "asked; no closed the box and dropped the quit";
    EXPECT_GT(watcher.phase1, 130) << "the game went on after no";
    EXPECT_LT(watcher.phase1, 200) << "yes quit the game";
    EXPECT_EQ(QmLastMessageBox().count, 0);
}

TEST_F(GameAppTest, InterfaceSoundsAndMusicPlayFromTheSoundArchiveWithTheSavedMutes) {
    qmtest::Bytes wave = qmtest::MakePcmWave(1, 22050, 16, qmtest::Sine(22050, 1, 22050, 440, 8000));
    WriteGame(GameTables(), {{"se13a.ogg", wave}, {"bgm01.ogg", wave}});
    // A first run leaves system data with the effects muted.
    {
        CGameApp app;
        // Saved when this run ends, so the second application finds the mute in its system data.
        watcher.onFirstFrame = [](CGameApp& a) { a.GetSettings()->seMute = 1; };
        RunApp(app);
    }
    CGameApp app;
    watcher = Watcher{};
    struct {
        // bgmMuted starts as true because false is expected of it, so a callback that did not run
        // cannot pass.
        bool ready = false, sePlays = false, bgmPlays = false, again = false, seMuted = false, bgmMuted = true;
        std::string seName;
    } seen;
    watcher.onFirstFrame = [&](CGameApp& a) {
        CScriptSoundChannels* ch = a.GetSoundChannels();
        seen.ready = CSoundManager::IsReady();
        // Channel 4 carries the interface sounds and channel 2 is a script effect channel; the one
        // setting mutes both and leaves the music on channel 0 alone.
        seen.seMuted = ch->GetChannelBuffer(4)->IsMute() && ch->GetChannelBuffer(2)->IsMute();
        seen.bgmMuted = ch->GetChannelBuffer(0)->IsMute();
        a.PlaySe13a();
        seen.sePlays = ch->IsBufferPlaying(4);
        seen.seName = a.GetSystemSounds()->GetSystemSeName();
        a.PlayBgm("BGM01.OGG", TRUE, FALSE);
        // Asks for the same music without a restart. The name stays as first given, and
        // IsBgmPlaying compares letter case, so the check with BGM01.OGG below would fail if this
        // call had started the music anew under bgm01.ogg.
        a.PlayBgm("bgm01.ogg", TRUE, FALSE);
        seen.bgmPlays = a.IsBgmPlaying("BGM01.OGG") && ch->IsBufferLoop(0);
        a.StopBgm();
        seen.again = a.IsBgmPlaying("BGM01.OGG");
    };
    RunApp(app);
    ASSERT_TRUE(seen.ready) << "the dummy driver's device did not open";
    EXPECT_TRUE(seen.seMuted);
    EXPECT_FALSE(seen.bgmMuted);
    EXPECT_TRUE(seen.sePlays);
    EXPECT_EQ(seen.seName, "se13a.ogg");
    EXPECT_TRUE(seen.bgmPlays) << "the same music in another letter case goes on";
    EXPECT_FALSE(seen.again);
}

TEST_F(GameAppTest, TheOptionCommandsOpenTheDialogAtTheirPageAndOnlyApplyWritesTheSettings) {
    CGameApp app;
    watcher = Watcher{};
    std::vector<int> pages;
    int afterCancel = -1, afterApply = -1;
    watcher.onFirstFrame = [&](CGameApp& a) {
        HWND hwnd = a.GetWindow()->GetHandle();
        COptionDialog* dialog = a.GetOptionDialog();
        // The message and the window command both open page 2, font opens page 1 and sound page 3.
        for (UINT id : {IDM_OPTIONS_MESSAGE, IDM_OPTIONS_WINDOW, IDM_OPTIONS_FONT, IDM_OPTIONS_SOUND}) {
            DialogScript script;
            // The steps are queued before the command is sent, because the dialog is modal and
            // SendMessageA comes back when it has closed.
            script.Then([&](HWND d) {
                pages.push_back(dialog->GetCurrentPage());
                // The voice volume is moved wherever its control exists, so that closing without
                // applying has a change to throw away.
                if (HWND voice = GetDlgItem(dialog->GetPage(3), 1049)) DialogClickTrack(voice, 0.5);
            });
            script.Then([&](HWND d) { DialogClick(GetDlgItem(d, 1030)); });
            SendMessageA(hwnd, WM_COMMAND, id, 0);
        }
        // Read after the four rounds closed with 1030 and before the one closed with 1029, which
        // stores the middle of the slider as 50.
        afterCancel = a.GetSettings()->voiceVolumes[5];
        DialogScript script;
        script.Then([&](HWND) { DialogClickTrack(GetDlgItem(dialog->GetPage(3), 1049), 0.5); })
            .Then([&](HWND d) { DialogClick(GetDlgItem(d, 1029)); });
        SendMessageA(hwnd, WM_COMMAND, IDM_OPTIONS_SOUND, 0);
        afterApply = a.GetSettings()->voiceVolumes[5];
    };
    RunApp(app);
    EXPECT_EQ(pages, (std::vector<int>{2, 2, 1, 3}));
    EXPECT_EQ(afterCancel, 0);
    EXPECT_EQ(afterApply, 50);
}

// The settings panel asks the one confirmation dialog before going back to
// the title: T with the panel open lists the box; no keeps the panel.
TEST_F(GameAppTest, TheSettingsPanelAsksThroughTheConfirmationDialog) {
    WriteGameWithConfirmBox();
    CGameApp app;
    watcher = Watcher{};
    watcher.closeAfter = 1000;
    watcher.priority = 0xA0000000;
    // The panel is started with this link as its opener; it is declared outside the callback so
    // that it lasts as long as the run.
    PauseLink opener;
    int asked = -1, panelAfterNo = -1, boxAfterNo = -1;
    const LPARAM no = MAKELPARAM(346 + 90, 252 + 55);
    watcher.onFrame = [&](CGameApp& a, int frame) {
        HWND hwnd = a.GetWindow()->GetHandle();
        if (frame == 1) {  // past the title's wait and its movie
            PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
        if (frame == 40) a.GetConfigPanel()->Start(&opener);
        if (frame == 45) PostMessageA(hwnd, WM_KEYUP, 'T', 0);
        if (frame == 80) {
            asked = a.IsConfirmDialogRunning() ? 1 : 0;
            PostMessageA(hwnd, WM_MOUSEMOVE, 0, no);
            PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, no);
            PostMessageA(hwnd, WM_LBUTTONUP, 0, no);
        }
        if (frame == 130) {
            boxAfterNo = a.IsConfirmDialogRunning() ? 1 : 0;
            // A panel that had closed would have left the task list, so being listed stands for
            // being open.
            panelAfterNo = a.GetTaskManager()->Exists(static_cast<CTask*>(a.GetConfigPanel())) ? 1 : 0;
            a.QuitNow();
        }
    };
    RunApp(app);
    EXPECT_EQ(asked, 1) << "T asks through the box";
    EXPECT_EQ(boxAfterNo, 0);
    EXPECT_EQ(panelAfterNo, 1) << "no keeps the panel";
}
