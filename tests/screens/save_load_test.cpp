/*
 * Drives the save, load and config screen through a fake host and a real task list, in frames of
 * 40 on the test clock. A test writes slot files into a temporary directory, opens the screen in a
 * mode, sends it mouse messages at points taken from a made-up layout, and runs frames until it is
 * back in state 2, the list. Results are then read from the screen's getters, from the slot files
 * on disk and from what the host recorded. Questions go through a real confirm dialog, which has
 * to be answered before the click that raised it takes effect. Slots are counted from 0 to 99,
 * three are visible at a time, and a row index in the tests is relative to the first visible slot.
 */
#include "screens/save_load.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "../effects/effect_fixture.h"
#include "confirm_fixture.h"
#include "effects/fade_cross.h"
#include "engine/format_keys.h"
#include "platform/codepage.h"
#include "platform/kernel32.h"
#include "platform/winmm.h"
#include "screens/save_load_host.h"
#include "script/message_page.h"
#include "script/save_data.h"
#include "support/temp_dir.h"

namespace {

// A layout where every item has a rectangle of its own (x, y, source x,
// source y, width, height); the row parts are placed at the row's base.
LayoutRect Row(int i) {
    switch (i) {
    case 2: case 3: case 4: return {10, 10, 0, 0, 100, 30};     // load tab
    case 6: case 7: case 8: return {120, 10, 0, 0, 100, 30};    // save tab
    case 72: case 73: case 74: return {230, 10, 0, 0, 100, 30}; // config tab
    case 62: case 63: case 64: return {700, 10, 0, 0, 80, 30};  // close
    case 67: case 68: case 69: return {600, 10, 0, 0, 80, 30};  // return to title
    // Bases of the three visible rows, 140 apart and 120 high, so they never overlap. The row
    // parts below are offsets from these, not screen positions.
    case 20: return {50, 100, 0, 0, 500, 120};
    case 21: return {50, 240, 0, 0, 500, 120};
    case 22: return {50, 380, 0, 0, 500, 120};
    case 10: case 11: case 12: case 13:
    // Save and load buttons share one rectangle, so a point from At(10, n) equals one from At(15,
    // n) and the screen's mode decides which of the two is hit.
    case 15: case 16: case 17: case 18: return {400, 10, 0, 0, 80, 30};  // save / load
    case 23: case 24: case 25: case 26: return {400, 50, 0, 0, 80, 30};  // delete
    case 28: case 29: case 30: case 31: return {400, 90, 0, 0, 80, 25};  // protect
    case 33: case 34: return {10, 10, 0, 0, 128, 96};
    case 35: return {150, 10, 0, 0, 40, 18};
    case 36: return {150, 40, 0, 0, 160, 18};
    case 37: return {600, 60, 0, 0, 40, 20};  // top
    case 57: return {650, 60, 0, 0, 40, 20};  // bottom
    case 42: return {600, 80, 0, 0, 40, 20};  // up
    case 52: return {650, 80, 0, 0, 40, 20};  // down
    // The thumb is 10 high and starts at y 100 on a track that ends at 600, which leaves 600 - 100
    // - 10 = 490 pixels of travel. The drag test depends on that number.
    case 47: case 48: case 49: return {700, 100, 0, 0, 40, 10};  // thumb, track to y 600
    default: return {0, 0, 0, 0, 0, 0};
    }
}

// Rows of "def_config.csv": the six sliders 40 pixels apart, their knobs 10
// pixels wide, and the two button pairs.
LayoutRect ConfigRow(int i) {
    if (i >= 6 && i <= 29) {
        // Four consecutive rows belong to one slider: 6 to 9 give slider 0 at y 100, and row 23
        // gives (23 - 6) / 4 = 4, so y 260.
        const int slider = (i - 6) / 4;
        return {100, 100 + 40 * slider, 0, 0, 10, 20};
    }
    switch (i) {
    case 30: case 31: case 32: return {400, 400, 0, 0, 60, 30};  // skip off
    case 35: case 36: case 37: return {480, 400, 0, 0, 60, 30};  // skip on
    case 40: case 41: case 42: return {400, 450, 0, 0, 60, 30};  // window
    case 45: case 46: case 47: return {480, 450, 0, 0, 60, 30};  // full screen
    default: return {0, 0, 0, 0, 0, 0};
    }
}

// Centre of a row, at a visible row's base for the row parts.
POINT At(int row, int visibleRow = -1) {
    // Example: At(10, 1) takes the save button (400, 10), adds the second row's base (50, 240) and
    // half the 80 by 30 size, which gives (490, 265). Without a visible row the rectangle is taken
    // as a screen position.
    LayoutRect r = Row(row);
    if (visibleRow >= 0) {
        r.x += Row(20 + visibleRow).x;
        r.y += Row(20 + visibleRow).y;
    }
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Stands between the screen and the game: it counts or records what the screen asks for, and keeps
// the slots as real files so that reading, protecting and deleting run through the real save code.
// The public fields let a test set conditions and read the results.
class FakeSaveLoadHost : public CSaveLoadHost {
public:
    FakeSaveLoadHost(CTaskManager* tasks, CMsgReceiverList* receivers, const std::string& dir)
        : m_pTasks(tasks), m_pReceivers(receivers), m_strDir(dir) {
        // The surfaces must be created before they are filled. Their start colour has no red, so
        // the restored scene can be told apart from it later.
        for (CDirectDrawSurface* p : {&m_Screen, &m_Work1, &m_Work2, &m_Scene}) {
            p->CreateEx(nullptr, 800, 600, 2048, 0);
            p->FillRect(0, 0, 800, 600, 0, 0, 90);
        }
        // The scene gets a colour of its own (30, 120, 60); the load test looks for its red and
        // blue on the screen to see that the restored scene was drawn.
        m_Scene.FillRect(0, 0, 800, 600, 30, 120, 60);
        m_pConfirmHost = std::make_unique<confirm_test::FakeConfirmHost>(tasks, receivers, &m_Screen, dir);
        m_pBox = std::make_unique<CConfirmDialog>(m_pConfirmHost.get());
    }
    // With m_nNoBox set the screen gets a null dialog, the case in which no question can be asked.
    CConfirmDialog* GetConfirmDialog() override { return m_nNoBox ? nullptr : m_pBox.get(); }
    LayoutRect GetConfigRow(int i) override { return ConfigRow(i); }
    SystemSettings* GetSettings() override { return &m_Settings; }
    void ApplyVolumes() override { ++m_nVolumesApplied; }
    void SetScreenMode(int full) override { m_vScreenModes.push_back(full); }
    CTaskManager* GetTasks() override { return m_pTasks; }
    CMsgReceiverList* GetReceivers() override { return m_pReceivers; }
    CDirectDrawSurface* GetScreen() override { return &m_Screen; }
    CDirectDrawSurface* GetWorkSurface(int n) override { return n == 1 ? &m_Work1 : &m_Work2; }
    CFadeCross* GetFadeCross() override { return &m_Fade; }
    CArchive* GetPictureArchive() override { return nullptr; }
    LayoutRect GetRow(int i) override { return Row(i); }
    POINT GetMousePos() override { return m_ptMouse; }
    DWORD Now() override { return timeGetTime(); }
    int IsReplay() override { return m_nReplay; }
    // Looks at the files on disk, so a test changes the answer by writing or deleting a slot, not
    // by setting a flag.
    int ExistsAnySave() override {
        for (int n = 0; n < 100; ++n)
            if (CSaveLoad::SlotFileOp(CSaveLoad::kSlotOp_Exists, GetSlotPath(n))) return 1;
        return 0;
    }
    // Packs the four flags into decimal digits: (1, 0, 0, 0) is kept as 1000 and four ones as
    // 1111. The start value -1 means the call never came.
    void SetMenuEnables(int a, int b, int c, int d) override { m_nMenus = a * 1000 + b * 100 + c * 10 + d; }
    void PlaySe04c() override { m_vSounds.push_back("se04c"); }
    void PlaySe13a() override { m_vSounds.push_back("se13a"); }
    void PlaySe13b() override { m_vSounds.push_back("se13b"); }
    void Log(const char* message) override { m_vLog.push_back(message); }
    int IsSceneListed() override { return 1; }
    CDirectDrawSurface* GetSystemButtons() override { return &m_Screen; }
    CDirectDrawSurface* GetSceneComposed() override { return &m_Scene; }
    // The pointer leads into m_strPath, which the next call overwrites. Use it at once or copy it
    // into a string when it has to outlive another call.
    const char* GetSlotPath(int slot) override {
        m_strPath = m_strDir + "/save" + std::to_string(slot) + ".sav";
        return m_strPath.c_str();
    }
    int GetLastSlot() override { return m_nLastSlot; }
    void SetLastSlot(int slot) override { m_nLastSlot = slot; }
    int WriteGame(int slot) override {
        // The slot is recorded before the outcome is decided, so m_vWritten lists attempts,
        // including those that m_nWriteFails turns into failures.
        m_vWritten.push_back(slot);
        return m_nWriteFails ? 0 : WriteSlotFile(slot, 2026, 0);
    }
    // Reads the file with the real reader, so a damaged slot fails here just as its contents
    // demand. The attempt is recorded first, which lets a test tell a failed load from one that
    // was never tried.
    int LoadGame(int slot) override {
        m_vLoaded.push_back(slot);
        ScriptState state;
        SaveHeader header;
        CSaveData store;
        return store.ReadSaveFile(GetSlotPath(slot), &state, &header, 0);
    }
    // Keeps the text alone, in drawing order. Tests clear the list and run one frame to get
    // exactly the texts of that frame.
    void DrawText(CDirectDrawSurface*, const char* text, int, int) override { m_vTexts.push_back(text); }
    void ShowSaveError() override { ++m_nErrors; }
    void ShowLoadError() override { ++m_nLoadErrors; }
    void ReturnToTitle() override { ++m_nReturned; }

    // Writes an otherwise freshly allocated save. Month, day, hour and minute are fixed single
    // digits, so a slot's date reads like "2023/04/09 07:05" and also shows the zero padding;
    // tests tell slots apart by the year. Returns 0 when the store can't be allocated, otherwise
    // the writer's result.
    int WriteSlotFile(int slot, uint32_t year, int protect) {
        CSaveData store;
        if (!store.Alloc()) return 0;
        SaveHeader* h = store.GetHeader();
        h->year = year;
        h->month = 4;
        h->day = 9;
        h->hour = 7;
        h->minute = 5;
        h->protect = protect;
        return store.WriteSaveFile(GetSlotPath(slot), store.GetState(), h);
    }

    CTaskManager* m_pTasks;
    CMsgReceiverList* m_pReceivers;
    std::string m_strDir, m_strPath;
    CDirectDrawSurface m_Screen, m_Work1, m_Work2, m_Scene;
    CFadeCross m_Fade;
    POINT m_ptMouse = {0, 0};
    int m_nReplay = 0, m_nMenus = -1, m_nLastSlot = 0, m_nWriteFails = 0, m_nErrors = 0, m_nReturned = 0, m_nLoadErrors = 0;
    std::vector<std::string> m_vSounds, m_vLog, m_vTexts;
    std::vector<int> m_vWritten, m_vLoaded;
    // Declared before the dialog that was built with a pointer to it, so that on destruction,
    // which runs in reverse order, the dialog goes first.
    std::unique_ptr<confirm_test::FakeConfirmHost> m_pConfirmHost;
    std::unique_ptr<CConfirmDialog> m_pBox;
    int m_nNoBox = 0, m_nVolumesApplied = 0;
    SystemSettings m_Settings{};
    std::vector<int> m_vScreenModes;
};

// A task in the band the screen pauses, standing in for the game scene.
class BandTask : public CTask {};

// Owns the host and the screen and supplies the steps the tests are built from: opening, pointer
// input, running frames and answering a question.
class SaveLoadTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        m_pHost = std::make_unique<FakeSaveLoadHost>(&m_Tasks, &m_Receivers, m_Dir.Path());
        m_pScreen = std::make_unique<CSaveLoad>(m_pHost.get());
        // The scene task is linked so that tests can see whether an open screen pauses it and
        // whether closing lets it run again.
        m_Tasks.AddTask(&m_Scene, 0x80000000u);
    }
    void TearDown() override {
        // Tasks come off the list before the objects behind them are destroyed, or the list would
        // be left with dangling pointers. Three of them are reached through m_pHost, so this has
        // to happen before its reset; the screen goes before the host it was built with.
        m_Tasks.Unlink(m_pScreen.get());
        m_Tasks.Unlink(&m_pHost->m_Fade);
        m_Tasks.Unlink(m_pHost->m_pBox.get());
        m_Tasks.Unlink(&m_pHost->m_pConfirmHost->m_Fade);
        m_Tasks.Unlink(&m_Scene);
        m_pScreen.reset();
        m_pHost.reset();
        EffectFixture::TearDown();
    }
    // Opens in a mode and runs until the list is shown.
    void Open(int mode) {
        m_pScreen->Open(&m_pHost->m_Screen, mode);
        // m_Opener takes the part of whoever opened the screen and waits for it to close; tests
        // that check the wake-up pause it before calling Open.
        m_pScreen->GetPauseLink()->SetWaiter(&m_Opener);
        // A failed ASSERT leaves this helper and not the calling test, which then carries on with
        // a screen that isn't ready.
        ASSERT_TRUE(RunUntilState(2));
    }
    // Checks before running a frame, so it returns at once when the screen is already there. Being
    // in the state isn't enough inside the loop: the screen must not be paused either, as it may
    // be while a fade or a question is in front.
    bool RunUntilState(int state, int n = 200) {
        for (int i = 0; i < n; ++i) {
            if (m_pScreen->GetState() == state && !m_pScreen->GetPauseLink()->IsPaused()) return true;
            FrameAfter(40);
        }
        return m_pScreen->GetState() == state;
    }
    // Lets a click act and the screen come back to its list.
    bool Settle() {
        // One frame has to pass first. Right after a click the screen may still be in state 2, and
        // RunUntilState would then report success before the click had any effect.
        Runs(1);
        return RunUntilState(2);
    }
    void Runs(int n) {
        for (int i = 0; i < n; ++i) FrameAfter(40);
    }
    LRESULT Mouse(UINT msg, POINT pt, WPARAM wParam = 0) {
        // The position is given twice, in the host and in the message, because the screen uses
        // both: a drag follows the host's pointer in later frames without any new message.
        m_pHost->m_ptMouse = pt;
        return m_pScreen->WndProc(nullptr, msg, wParam, MAKELPARAM(pt.x, pt.y));
    }
    void Click(POINT pt) {
        // The move comes first so that the button is hovered before it is pressed, as with a real
        // pointer; press and release then fall on the same point.
        Mouse(WM_MOUSEMOVE, pt);
        Mouse(WM_LBUTTONDOWN, pt);
        Mouse(WM_LBUTTONUP, pt);
    }
    // Waits for the question to show, then releases the pointer on its yes
    // (2) or no (1) button; false when no question came.
    bool AnswerQuestion(int answer) {
        CConfirmDialog* box = m_pHost->m_pBox.get();
        // Waits up to 40 frames for a dialog that is running, fully shown and no longer paused;
        // input sent earlier could be lost during its opening.
        for (int i = 0; i < 40 && (!box->IsRunning() || box->GetState() != CConfirmDialog::kShown ||
                                   box->GetPauseLink()->IsPaused());
             ++i)
            FrameAfter(40);
        if (!box->IsRunning()) return false;
        // The text is copied before the answer is given, so a test can check which question was
        // asked after the dialog has closed.
        m_strQuestion = box->GetText();
        // Only the width and height of this row are used; the position comes from the scan below.
        const LayoutRect r = confirm_test::EtcRow(answer == 2 ? 2 : 5);
        // The box's origin is found from its hit test: scan for the button.
        for (int y = 0; y < 600; y += 2)
            for (int x = 0; x < 800; x += 2)
                if (box->HitTest(x, y) == answer) {
                    // The scan meets the button at its top left corner, give or take the step of
                    // 2. Moving a quarter of the size inwards puts the pointer well inside the
                    // button.
                    const LPARAM at = MAKELPARAM(x + r.width / 4, y + r.height / 4);
                    box->WndProc(nullptr, WM_MOUSEMOVE, 0, at);
                    box->WndProc(nullptr, WM_LBUTTONDOWN, 0, at);
                    box->WndProc(nullptr, WM_LBUTTONUP, 0, at);
                    // The dialog is run to its end so that the screen can pick up the answer in
                    // the frames that follow.
                    for (int i = 0; i < 40 && box->IsRunning(); ++i) FrameAfter(40);
                    return true;
                }
        return false;
    }
    bool Exists(int slot) {
        return CSaveLoad::SlotFileOp(CSaveLoad::kSlotOp_Exists, m_pHost->GetSlotPath(slot)) == 1;
    }
    bool Protected(int slot) {
        return CSaveLoad::SlotFileOp(CSaveLoad::kSlotOp_IsProtected, m_pHost->GetSlotPath(slot)) == 1;
    }

    TempDir m_Dir;
    std::string m_strQuestion;
    std::unique_ptr<FakeSaveLoadHost> m_pHost;
    std::unique_ptr<CSaveLoad> m_pScreen;
    BandTask m_Scene;
    PauseLink m_Opener;
};

TEST_F(SaveLoadTest, OpeningStartsAtTheLastSavedSlotClampedToTheLastPage) {
    const struct {
        // With 100 slots and three rows the last possible first slot is 100 - 3 = 97. So 97 stays
        // as it is, 99 is pulled back to 97, and -5 is raised to 0.
        int last, first;
    } cases[] = {{-5, 0}, {0, 0}, {50, 50}, {97, 97}, {99, 97}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        m_pHost->m_nLastSlot = c.last;
        Open(CSaveLoad::kModeSave);
        EXPECT_EQ(c.first, m_pScreen->GetFirstVisible());
        Mouse(WM_RBUTTONUP, {0, 0});
        // The close may end in state 7 or with the screen already off the task list; either
        // counts. The same screen object is opened again for the next case, so it must have
        // finished closing.
        ASSERT_TRUE(RunUntilState(7) || !m_Tasks.Exists(m_pScreen.get()));
        Runs(3);
    }
}

TEST_F(SaveLoadTest, OpenPausesTheGameBandAndARightClickClosesAndWakesTheOpener) {
    // The opener has to be paused beforehand, otherwise the later IsResume check would prove
    // nothing about the wake-up.
    m_Opener.SetPause(1);
    Open(CSaveLoad::kModeLoad);
    // The game's band stops while the screen itself keeps running; if it paused itself too, it
    // could never handle the click that closes it.
    EXPECT_EQ(1u, m_Scene.m_bPaused);
    EXPECT_EQ(0u, m_pScreen->CTask::m_bPaused);
    EXPECT_EQ(1000, m_pHost->m_nMenus);
    EXPECT_EQ(1, Mouse(WM_RBUTTONUP, {0, 0}));
    Runs(30);
    EXPECT_FALSE(m_Tasks.Exists(m_pScreen.get()));
    EXPECT_EQ(0u, m_Scene.m_bPaused);
    EXPECT_EQ(1, m_Opener.IsResume());
    EXPECT_EQ(1111, m_pHost->m_nMenus);
    // Result 0 means closed without a load; a successful load gives 1.
    EXPECT_EQ(0, m_pScreen->GetResult());
}

TEST_F(SaveLoadTest, ScrollingByWheelAndButtonsStaysInsideTheList) {
    Open(CSaveLoad::kModeSave);
    struct Step {
        const char* what;
        int before, after;
    };
    // The steps form one chain, each starting where the last one ended, so their order matters.
    // Moves past either end are included: wheel up at 0 stays at 0 and down at 97 stays at 97.
    const Step steps[] = {{"wheel down", 0, 1}, {"wheel up", 1, 0},   {"wheel up", 0, 0}, {"bottom", 0, 97},
                          {"down", 97, 97},     {"up", 97, 96},       {"top", 96, 0},     {"down", 0, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.before, m_pScreen->GetFirstVisible());
        const std::string w = s.what;
        // The wheel distance sits in the high word of wParam. Going through uint16_t turns -120
        // into 65416, which keeps the sign bits from spilling above that word in a 64-bit WPARAM.
        if (w == "wheel down") Mouse(WM_MOUSEWHEEL, {300, 300}, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16);
        else if (w == "wheel up") Mouse(WM_MOUSEWHEEL, {300, 300}, static_cast<WPARAM>(120) << 16);
        else Click(At(w == "bottom" ? 57 : w == "top" ? 37 : w == "up" ? 42 : 52));
        Runs(1);
        EXPECT_EQ(s.after, m_pScreen->GetFirstVisible());
    }
}

TEST_F(SaveLoadTest, DraggingTheThumbMapsTheTrackOntoTheList) {
    Open(CSaveLoad::kModeSave);
    const POINT thumb = At(47);
    Mouse(WM_MOUSEMOVE, thumb);
    Mouse(WM_LBUTTONDOWN, thumb);
    // The expected slot is offset * 97 / 490, rounded down and held within 0 to 97. Offset 5 gives
    // 485 / 490 = 0, 6 gives 582 / 490 = 1, and 245 gives 48.5, so 48. Slot 97 is reached at
    // exactly 490.
    const struct {
        int offset, first;
    } cases[] = {{0, 0}, {5, 0}, {6, 1}, {245, 48}, {489, 96}, {490, 97}, {700, 97}, {-50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The offset counts from the top of the track, although the thumb was grabbed at its
        // centre. Only the host's pointer moves; the frame that follows picks it up.
        m_pHost->m_ptMouse = {thumb.x, Row(47).y + c.offset};
        Runs(1);
        EXPECT_EQ(c.first, m_pScreen->GetFirstVisible());
    }
    Mouse(WM_LBUTTONUP, m_pHost->m_ptMouse);
    // If the drag were still on, 100 pixels would scroll to 100 * 97 / 490 = 19, so staying at 0
    // shows that the release ended it.
    m_pHost->m_ptMouse = {thumb.x, Row(47).y + 100};
    Runs(1);
    EXPECT_EQ(0, m_pScreen->GetFirstVisible()) << "the drag ends with the button";
}

TEST_F(SaveLoadTest, SavingWritesAnEmptySlotAtOnceAndAsksBeforeOverwriting) {
    // Slot 1 is in use and slot 0 stays empty, which sets up both ways a save can go.
    ASSERT_EQ(1, m_pHost->WriteSlotFile(1, 2020, 0));
    Open(CSaveLoad::kModeSave);
    Click(At(10, 0));
    // Nobody answers a question here, so coming back to the list shows that none was asked.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(std::vector<int>({0}), m_pHost->m_vWritten);
    EXPECT_EQ(0, m_pHost->m_nLastSlot);
    EXPECT_TRUE(m_pHost->m_vLog.empty());
    EXPECT_TRUE(m_Tasks.Exists(m_pScreen.get())) << "the list stays after a save";

    // A used slot asks; no keeps the old file byte for byte, yes writes it.
    const std::string before = m_Dir.ReadFile("save1.sav");
    Click(At(10, 1));
    ASSERT_TRUE(AnswerQuestion(1));
    EXPECT_EQ(SJ("上書きしますか？"), m_strQuestion);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(std::vector<int>({0}), m_pHost->m_vWritten);
    EXPECT_EQ(before, m_Dir.ReadFile("save1.sav"));
    Click(At(10, 1));
    ASSERT_TRUE(AnswerQuestion(2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(std::vector<int>({0, 1}), m_pHost->m_vWritten);
}

TEST_F(SaveLoadTest, AFailedSaveReportsAndKeepsTheList) {
    m_pHost->m_nWriteFails = 1;
    Open(CSaveLoad::kModeSave);
    Click(At(10, 2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(1, m_pHost->m_nErrors);
    // The last slot moves from 0 to 2 even though the write failed: it follows the slot that was
    // chosen, not the outcome.
    EXPECT_EQ(2, m_pHost->m_nLastSlot);
}

TEST_F(SaveLoadTest, ProtectTogglesTheFileAndGuardsItFromSavingAndDeleting) {
    ASSERT_EQ(1, m_pHost->WriteSlotFile(0, 2021, 0));
    Open(CSaveLoad::kModeSave);
    Click(At(28, 0));
    Runs(1);
    EXPECT_TRUE(Protected(0));
    // Save and delete are not hit on a protected slot.
    for (int row : {10, 23}) {
        SCOPED_TRACE(row);
        // A button that may not be used isn't merely inactive, it isn't hit at all: the hover item
        // is 0 as if the pointer were over nothing.
        Mouse(WM_MOUSEMOVE, At(row, 0));
        EXPECT_EQ(0, m_pScreen->GetHoverItem());
    }
    Click(At(23, 0));
    Runs(2);
    EXPECT_TRUE(Exists(0));
    EXPECT_TRUE(m_pHost->m_vWritten.empty());

    Click(At(28, 0));
    Runs(1);
    EXPECT_FALSE(Protected(0));
    SaveHeader h;
    // Read from disk after two rewrites, protect and unprotect, so a header rebuilt from nothing
    // would show up as a wrong year.
    ASSERT_EQ(1, CSaveData::ReadHeader(m_pHost->GetSlotPath(0), &h));
    EXPECT_EQ(2021u, h.year) << "the rewrite keeps the header";

    Click(At(23, 0));
    ASSERT_TRUE(AnswerQuestion(1));
    EXPECT_EQ(SJ("削除しますか？"), m_strQuestion);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Exists(0)) << "no keeps the slot";
    Click(At(23, 0));
    ASSERT_TRUE(AnswerQuestion(2));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Exists(0));
    // An empty slot has no protect, delete or load button.
    for (int row : {28, 23}) {
        Mouse(WM_MOUSEMOVE, At(row, 0));
        EXPECT_EQ(0, m_pScreen->GetHoverItem());
    }
}

TEST_F(SaveLoadTest, SlotFileOpsOnMissingAndDamagedFiles) {
    const std::string path = m_pHost->GetSlotPath(5);
    const struct {
        int op, missing;
    } cases[] = {{1, 1}, {2, 1}, {5, 0}, {6, 0}};
    // Operations 1 and 2 report 1 when there is no file to work on, while 5 and 6 report 0;
    // callers can't treat the return value the same way for every operation.
    for (const auto& c : cases) EXPECT_EQ(c.missing, CSaveLoad::SlotFileOp(c.op, path.c_str())) << c.op;
    m_Dir.WriteFile("save5.sav", std::string(100, 'x'));
    EXPECT_EQ(0, CSaveLoad::SlotFileOp(CSaveLoad::kSlotOp_IsProtected, path.c_str()));
    CSaveLoad::SlotFileOp(CSaveLoad::kSlotOp_Protect, path.c_str());
    CSaveLoad::SlotFileOp(CSaveLoad::kSlotOp_Delete, path.c_str());
    EXPECT_EQ(std::string(100, 'x'), m_Dir.ReadFile("save5.sav")) << "a damaged file is left alone";
}

TEST_F(SaveLoadTest, LoadingASlotFadesRestoresAndClosesWithResultOne) {
    ASSERT_EQ(1, m_pHost->WriteSlotFile(4, 2022, 0));
    // Opens on slots 3, 4 and 5, so visible row 1 is slot 4, the used one, and row 0 is an empty
    // slot.
    m_pHost->m_nLastSlot = 3;
    m_Opener.SetPause(1);
    Open(CSaveLoad::kModeLoad);
    Mouse(WM_MOUSEMOVE, At(15, 0));
    EXPECT_EQ(0, m_pScreen->GetHoverItem()) << "an empty slot has no load button";
    Click(At(15, 1));
    ASSERT_TRUE(AnswerQuestion(2));
    EXPECT_EQ(SJ("ロードしますか？"), m_strQuestion);
    // Enough frames for the fade, the load and the close; there is no list to wait for, because a
    // successful load ends the screen.
    Runs(40);
    EXPECT_EQ(std::vector<int>({4}), m_pHost->m_vLoaded);
    EXPECT_EQ(1, m_pScreen->GetResult());
    EXPECT_FALSE(m_Tasks.Exists(m_pScreen.get()));
    EXPECT_EQ(1, m_Opener.IsResume());
    EXPECT_EQ(30, Red(&m_pHost->m_Screen, 10, 10)) << "the screen ends on the restored scene";
    EXPECT_EQ(60, Blue(&m_pHost->m_Screen, 10, 10));
}

TEST_F(SaveLoadTest, ALoadThatFailsReturnsToTheList) {
    ASSERT_EQ(1, m_pHost->WriteSlotFile(0, 2022, 0));
    m_pHost->m_nReplay = 1;  // during a replay a confirmed load does nothing
    Open(CSaveLoad::kModeLoad);
    Click(At(15, 0));
    ASSERT_TRUE(AnswerQuestion(2));
    Runs(30);
    // Confirming isn't enough: during a replay the host is never asked to load, and the screen
    // goes back to state 2 with its task still linked.
    EXPECT_TRUE(m_pHost->m_vLoaded.empty());
    EXPECT_EQ(2, m_pScreen->GetState());
    EXPECT_TRUE(m_Tasks.Exists(m_pScreen.get()));
}

TEST_F(SaveLoadTest, SlotsShowNumberDateOrTheEmptyPicture) {
    ASSERT_EQ(1, m_pHost->WriteSlotFile(98, 2023, 0));
    m_pHost->m_nLastSlot = 97;
    Open(CSaveLoad::kModeLoad);
    m_pHost->m_vTexts.clear();
    Runs(1);
    // Numbers are shown one higher than the slot index, so slots 97 to 99 read 98 to 100. Slot 98
    // adds its date; the empty slots beside it draw no text besides the number.
    EXPECT_EQ(std::vector<std::string>({"98", "99", "2023/04/09 07:05", "100"}), m_pHost->m_vTexts);
}

// Files that are there but no good save (a byte short or long, a state that
// fails the check) show as damaged: the number, the date when the header is
// there, the mark; loading one says it failed, and saving over one asks
// first, as over any used slot.
TEST_F(SaveLoadTest, DamagedSlotsShowTheirMarkRefuseToLoadAndAskBeforeBeingSavedOver) {
    for (int slot : {0, 1, 2}) ASSERT_EQ(1, m_pHost->WriteSlotFile(slot, 2024 + slot, 0));
    std::string good = m_Dir.ReadFile("save0.sav");
    m_Dir.WriteFile("save0.sav", good.substr(0, good.size() - 1));
    // Built from slot 0's bytes, header included, so this slot shows 2024 in the list and not the
    // 2025 it was first written with.
    m_Dir.WriteFile("save1.sav", good + std::string(1, '\0'));
    std::string bad = m_Dir.ReadFile("save2.sav");
    // The header stays readable while the block behind it is scrambled. The block is unscrambled,
    // one field is changed, and it is scrambled again with the same key, so the size and the
    // header remain right and only the state check can fail.
    std::vector<uint8_t> block(bad.begin() + sizeof(SaveHeader), bad.end());
    CSaveData::Scramble(1, kSaveFileKey, block.data(), block.size());
    const int32_t window = 1000;  // no such window
    std::memcpy(block.data() + offsetof(ScriptState, currentWindow), &window, 4);
    CSaveData::Scramble(0, kSaveFileKey, block.data(), block.size());
    std::copy(block.begin(), block.end(), bad.begin() + sizeof(SaveHeader));
    m_Dir.WriteFile("save2.sav", bad);
    m_Dir.WriteFile("save3.sav", std::string(10, 'x'));  // too short for a header
    m_pHost->m_nLastSlot = 0;
    Open(CSaveLoad::kModeLoad);
    m_pHost->m_vTexts.clear();
    Runs(1);
    const std::string mark = "\x94\x6a\x91\xb9";
    // Three different kinds of damage, yet the header is intact in all three, so they keep number
    // and date and add the mark.
    EXPECT_EQ(std::vector<std::string>({"01", "2024/04/09 07:05", mark, "02", "2024/04/09 07:05", mark, "03",
                                        "2026/04/09 07:05", mark}),
              m_pHost->m_vTexts);
    m_pScreen->Scroll(3);
    m_pHost->m_vTexts.clear();
    Runs(1);
    ASSERT_GE(m_pHost->m_vTexts.size(), 2u);
    // Ten bytes can't hold a header, so there is no date between the number and the mark. Only the
    // first two texts are compared, as the rows below belong to other slots.
    EXPECT_EQ(std::vector<std::string>({"04", mark}),
              std::vector<std::string>(m_pHost->m_vTexts.begin(), m_pHost->m_vTexts.begin() + 2));
    m_pScreen->Scroll(-3);

    Mouse(WM_MOUSEMOVE, At(15, 1));
    EXPECT_EQ(CSaveLoad::kLoadButton, m_pScreen->GetHoverItem()) << "a damaged slot keeps its load button";
    Click(At(15, 1));
    ASSERT_TRUE(AnswerQuestion(2));
    EXPECT_EQ(SJ("ロードしますか？"), m_strQuestion);
    Runs(30);
    // The load was really tried and failed in the reader, unlike a refused load, which leaves this
    // list empty. The error is reported once and the screen stays open.
    EXPECT_EQ(std::vector<int>({1}), m_pHost->m_vLoaded);
    EXPECT_EQ(1, m_pHost->m_nLoadErrors);
    EXPECT_EQ(0, m_pScreen->GetResult());
    EXPECT_EQ(2, m_pScreen->GetState());
    EXPECT_TRUE(m_Tasks.Exists(m_pScreen.get()));
    // The screen has to be closed completely before the same object can be opened again in save
    // mode.
    m_pScreen->BeginClose();
    Runs(30);

    Open(CSaveLoad::kModeSave);
    const std::string before = m_Dir.ReadFile("save2.sav");
    Click(At(10, 2));
    ASSERT_TRUE(AnswerQuestion(1)) << "saving over a damaged slot asks first";
    EXPECT_EQ(SJ("上書きしますか？"), m_strQuestion);
    EXPECT_EQ(before, m_Dir.ReadFile("save2.sav")) << "no keeps the damaged file as it is";
}

TEST_F(SaveLoadTest, TabsSwitchModeOnlyWhereTheyMayBeHit) {
    Open(CSaveLoad::kModeSave);
    Mouse(WM_MOUSEMOVE, At(6));
    EXPECT_EQ(0, m_pScreen->GetHoverItem()) << "the own tab is not hit";
    Click(At(2));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CSaveLoad::kModeLoad, m_pScreen->GetMode());
    Mouse(WM_MOUSEMOVE, At(6));
    // From the load page the save tab can be hit only when some slot file exists; the directory is
    // still empty here. The write below is what makes the same tab work.
    EXPECT_EQ(0, m_pScreen->GetHoverItem()) << "no save to go back from";
    ASSERT_EQ(1, m_pHost->WriteSlotFile(0, 2022, 0));
    Click(At(6));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CSaveLoad::kModeSave, m_pScreen->GetMode());
    // The first flag stands for the save tab and the second for the load tab, so this switches off
    // the load tab alone.
    m_pScreen->SetTabs(1, 0, 1);
    Mouse(WM_MOUSEMOVE, At(2));
    EXPECT_EQ(0, m_pScreen->GetHoverItem()) << "a disabled tab";
}

TEST_F(SaveLoadTest, SoundsAndHelpFollowThePointer) {
    Open(CSaveLoad::kModeSave);
    Mouse(WM_MOUSEMOVE, At(37));
    Mouse(WM_MOUSEMOVE, At(37));
    Mouse(WM_LBUTTONDOWN, At(37));
    Mouse(WM_LBUTTONUP, At(37));
    Mouse(WM_MOUSEMOVE, {At(47).x, 400});  // the track sounds nothing
    Mouse(WM_MOUSEMOVE, At(62));
    Mouse(WM_LBUTTONDOWN, At(62));
    // Entering a button sounds once, and the second move over the same one is silent. Pressing the
    // close button has a sound of its own, se13b in place of se13a; releases and the track add
    // nothing.
    EXPECT_EQ(std::vector<std::string>({"se04c", "se13a", "se04c", "se13b"}), m_pHost->m_vSounds);
    Mouse(WM_MOUSEMOVE, {300, 595});  // leaving the close button before the release keeps the screen
    Mouse(WM_LBUTTONUP, {300, 595});

    Mouse(WM_MOUSEMOVE, At(42));
    Runs(1);
    EXPECT_EQ(0, m_pScreen->GetHelpShown());
    // Moves the clock without running frames. The help needs the pointer to rest for a while, so
    // it is still hidden after the first frame and appears in the one after this jump.
    QmAdvanceTime(300);
    Runs(1);
    EXPECT_EQ(1, m_pScreen->GetHelpShown());
    Mouse(WM_MOUSEMOVE, {300, 595});
    // No frame runs in between: the move itself takes the help away.
    EXPECT_EQ(0, m_pScreen->GetHelpShown());
}

TEST(SaveLoadPageText, LineFeedsBecomeCrLfAndTheTextIsCutInsideTheField) {
    auto page = std::make_unique<MessagePage>();
    std::memset(page.get(), 0, sizeof *page);
    auto header = std::make_unique<SaveHeader>();
    // A line feed becomes two bytes, so 2 glyphs give 4. Two-byte characters stop at 129 * 2 =
    // 258, since one more would need 260 and the limit is 259. A negative count is treated as an
    // empty page.
    const struct {
        int glyphs;
        const char* each;
        size_t length;
    } cases[] = {{3, "a", 3}, {2, "\n", 4}, {192, "\x82\xA0", 258}, {192, "a", 192}, {-4, "a", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glyphs);
        page->glyphCount = c.glyphs;
        // All glyphs are filled whatever the case, so the length shows that glyphCount sets the
        // end and not the first empty glyph. Three bytes hold a two-byte character and its
        // terminator.
        for (int i = 0; i < MessagePage::kGlyphs; ++i) std::strncpy(page->glyphs[i].character, c.each, 3);
        // Filling the field with 'z' beforehand means that a missing terminator would show as a
        // longer text.
        std::memset(header->pageText, 'z', sizeof header->pageText);
        CSaveLoad::FillPageText(header.get(), *page);
        EXPECT_EQ(c.length, strnlen(header->pageText, sizeof header->pageText));
        if (c.glyphs == 2) {
            EXPECT_STREQ("\r\n\r\n", header->pageText);
        }
    }
    // One single-byte glyph, then two-byte ones: the field fills to 259 bytes.
    page->glyphCount = 192;
    // The odd byte in front shifts the pairs: 1 + 129 * 2 = 259, which reaches the limit exactly
    // without splitting a character.
    for (int i = 0; i < MessagePage::kGlyphs; ++i) std::strncpy(page->glyphs[i].character, i ? "\x82\xA0" : "a", 3);
    CSaveLoad::FillPageText(header.get(), *page);
    EXPECT_EQ(259u, strnlen(header->pageText, sizeof header->pageText)) << "cut at 259 bytes";
    // A line feed that no longer fits whole is left out, not cut in half.
    for (int i = 0; i < MessagePage::kGlyphs; ++i) std::strncpy(page->glyphs[i].character, i % 2 ? "b" : "\n", 3);
    CSaveLoad::FillPageText(header.get(), *page);
    // A line feed and a 'b' take 3 bytes together, so 86 pairs make 258. The next line feed would
    // need bytes 259 and 260, so the text ends on the 'b' before it.
    EXPECT_EQ(258u, strnlen(header->pageText, sizeof header->pageText));
    EXPECT_EQ('b', header->pageText[257]);
}

}  // namespace

namespace {

TEST_F(SaveLoadTest, ReturnToTitleAsksInGameAndNotFromTheTitle) {
    Open(CSaveLoad::kModeSave);
    Click(At(67));
    ASSERT_TRUE(AnswerQuestion(1));
    EXPECT_EQ(SJ("タイトルに戻ります、宜しいですか？"), m_strQuestion);
    Runs(2);
    EXPECT_EQ(0, m_pHost->m_nReturned) << "no stays on the screen";
    EXPECT_TRUE(m_Tasks.Exists(m_pScreen.get()));
    Click(At(67));
    ASSERT_TRUE(AnswerQuestion(2));
    Runs(2);
    EXPECT_EQ(1, m_pHost->m_nReturned);
    EXPECT_FALSE(m_Tasks.Exists(m_pScreen.get()));

    // Opened from the title (no save tab) there is no game to lose: no question.
    m_pScreen->SetTabs(0, 1, 1);
    Open(CSaveLoad::kModeLoad);
    // The request is accepted and carried out without a question: the dialog never runs, and the
    // host's count goes from 1 to 2.
    EXPECT_EQ(1, m_pScreen->AskReturnToTitle(1));
    Runs(2);
    EXPECT_FALSE(m_pHost->m_pBox->IsRunning());
    EXPECT_EQ(2, m_pHost->m_nReturned);
}

TEST_F(SaveLoadTest, ASecondQuestionIsRefusedWhileOneIsOpen) {
    ASSERT_EQ(1, m_pHost->WriteSlotFile(0, 2021, 0));
    Open(CSaveLoad::kModeSave);
    Click(At(23, 0));  // delete: the question opens
    Runs(1);
    ASSERT_TRUE(m_pHost->m_pBox->IsRunning());
    // T while it is open: refused, so the delete's yes cannot return to the title.
    EXPECT_EQ(0, m_pScreen->AskReturnToTitle(0));
    EXPECT_EQ(0, m_pScreen->IsReturnPending());
    ASSERT_TRUE(AnswerQuestion(2));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Exists(0));
    EXPECT_EQ(0, m_pHost->m_nReturned);
    EXPECT_TRUE(m_Tasks.Exists(m_pScreen.get()));
}

TEST_F(SaveLoadTest, WithoutAUsableDialogEveryQuestionIsAnsweredNo) {
    ASSERT_EQ(1, m_pHost->WriteSlotFile(0, 2021, 0));
    const std::string before = m_Dir.ReadFile("save0.sav");
    for (int noBox : {1, 0}) {
        SCOPED_TRACE(noBox);
        m_pHost->m_nNoBox = noBox;
        // The first pass has no dialog at all. In the second there is one, but its layout lacks
        // row 3, so it can't open. Both must come out as a no.
        m_pHost->m_pConfirmHost->m_nMissingRow = noBox ? 0 : 3;
        Open(CSaveLoad::kModeSave);
        Click(At(23, 0));
        // Returning to the list without an answer shows that the screen didn't wait for a dialog
        // that will never come.
        ASSERT_TRUE(Settle());
        Click(At(10, 0));
        ASSERT_TRUE(Settle());
        Click(At(67));
        Runs(3);
        EXPECT_EQ(before, m_Dir.ReadFile("save0.sav")) << "nothing deleted or overwritten";
        EXPECT_TRUE(m_pHost->m_vWritten.empty());
        EXPECT_EQ(0, m_pHost->m_nReturned);
        Mouse(WM_RBUTTONUP, {0, 0});
        ASSERT_TRUE(RunUntilState(7) || !m_Tasks.Exists(m_pScreen.get()));
        Runs(3);
    }
    // Either log will do, since the refusal is noted by the screen in one pass and may be noted by
    // the dialog's own host in the other.
    EXPECT_FALSE(m_pHost->m_vLog.empty() && m_pHost->m_pConfirmHost->m_vLog.empty()) << "the refusals are logged";
}

TEST_F(SaveLoadTest, ProtectRewritesOnlyTheProtectFieldOfTheSave) {
    // A save with flags of its own in its variables block.
    {
        CSaveData store;
        ASSERT_TRUE(store.Alloc());
        // Variables and a scene name that a fresh save wouldn't have: if the toggle rebuilt the
        // file instead of patching it, these bytes would change.
        CVariable& vars = store.GetVariables();
        vars.SetCount(2);
        vars.Define(0, "flag", 42, 0, 99);
        vars.Define(1, "other", 7, 0, 99);
        SaveHeader* h = store.GetHeader();
        h->year = 2020;
        std::strcpy(store.GetState()->sceneName, "own scene");
        ASSERT_EQ(1, store.WriteSaveFile(m_pHost->GetSlotPath(3), store.GetState(), h));
    }
    const std::string before = m_Dir.ReadFile("save3.sav");
    Open(CSaveLoad::kModeSave);
    m_pScreen->Scroll(3);
    Click(At(28, 0));
    Runs(1);
    const std::string after = m_Dir.ReadFile("save3.sav");
    // Equal sizes are needed before the loop, which indexes both strings by the length of the
    // first.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        if (i < offsetof(SaveHeader, protect) || i >= offsetof(SaveHeader, protect) + 4) {
            // The four bytes of the protect field are left out and the rest must match, including
            // the scrambled block and the date.
            ASSERT_EQ(before[i], after[i]) << "byte " << i << " changed";
        }
    EXPECT_TRUE(Protected(3));
    Click(At(28, 0));
    Runs(1);
    // Protect goes from 0 to 1 and back to 0, so now the field itself has to match as well.
    EXPECT_EQ(before, m_Dir.ReadFile("save3.sav")) << "twice toggled: the file as it was";
}

TEST_F(SaveLoadTest, TheListIsReadOnceAndASlotChangedOnDiskIsNotLoaded) {
    ASSERT_EQ(1, m_pHost->WriteSlotFile(0, 2022, 0));
    ASSERT_EQ(1, m_pHost->WriteSlotFile(1, 2023, 0));
    Open(CSaveLoad::kModeLoad);
    Runs(1);
    // Another program changes both files: the open list keeps what it read.
    ASSERT_EQ(1, m_pHost->WriteSlotFile(0, 2030, 0));
    std::remove(m_pHost->GetSlotPath(1));
    m_pHost->m_vTexts.clear();
    Runs(1);
    // The texts come from what was read at opening: the changed year isn't shown, and slot 1 still
    // has its date although its file is gone.
    EXPECT_EQ(std::vector<std::string>({"01", "2022/04/09 07:05", "02", "2023/04/09 07:05", "03"}), m_pHost->m_vTexts);
    // Loading the changed slot is refused: the player chose the 2022 save.
    Click(At(15, 0));
    ASSERT_TRUE(AnswerQuestion(2));
    Runs(30);
    // The refusal comes before the host is asked, since a LoadGame call would have been recorded
    // even if it failed.
    EXPECT_TRUE(m_pHost->m_vLoaded.empty());
    EXPECT_TRUE(m_Tasks.Exists(m_pScreen.get()));
    EXPECT_EQ(0, m_pScreen->GetResult());
    // It was read again: the list now shows the file as it is.
    m_pHost->m_vTexts.clear();
    Runs(1);
    ASSERT_FALSE(m_pHost->m_vTexts.empty());
    // Index 0 is the number of the first row, so index 1 is its date.
    EXPECT_EQ("2030/04/09 07:05", m_pHost->m_vTexts[1]);
}

}  // namespace

namespace {

// The config page: a press on a slider's track (row x 100, 200 pixels long)
// at one x, a drag to another, and the values they write.
class SaveLoadConfigTest : public SaveLoadTest {
protected:
    // The two auto waits start at different values, 3 and 5, so finding them equal later shows
    // that the slider wrote both.
    void SetUp() override {
        SaveLoadTest::SetUp();
        SystemSettings& s = m_pHost->m_Settings;
        s.textSpeed = 1;
        s.autoWait1 = 3;
        s.autoWait2 = 5;
        s.effects = 1;
        s.bgmVolume = s.seVolume = 0;
        for (int32_t& v : s.voiceVolumes) v = 20;
        Open(CSaveLoad::kModeConfig);
    }
    // Presses on slider s's track at the first x, drags to each x in turn (the value
    // read after each), then releases.
    std::vector<int> Drag(int slider, std::initializer_list<int> xs, const int32_t* field) {
        // The knobs are 20 high from y 100 and 40 apart, so this is the middle of the slider:
        // slider 3 gives 230.
        const int y = 110 + 40 * slider;
        std::vector<int> values;
        bool first = true;
        for (int x : xs) {
            if (first) {
                Mouse(WM_MOUSEMOVE, {x, y});
                Mouse(WM_LBUTTONDOWN, {x, y});
                first = false;
            } else {
                // Changes only the host's pointer and sends no move message; the frames that
                // follow must pick up the new x, even 300 pixels below the slider.
                m_pHost->m_ptMouse = {x, y + 300};  // the drag follows x wherever y is
            }
            Runs(2);
            // Read while the button is still down, so it also shows that values are written during
            // the drag and not just on release.
            values.push_back(*field);
        }
        Mouse(WM_LBUTTONUP, m_pHost->m_ptMouse);
        Runs(1);
        return values;
    }
};

TEST_F(SaveLoadConfigTest, EachSliderMapsThePointerOntoItsValues) {
    SystemSettings& s = m_pHost->m_Settings;
    // Values run against the pointer, with the highest at the left. Text speed at x 149 is 49
    // pixels in, short of half a step, so it stays 2, while 150 gives 1. Music at x 150 is 50
    // pixels, 25 percent, stored as 100 - 25 = 75; at 199 the 99 pixels round up to 50 percent.
    // Positions beyond either end are held at the end.
    const struct {
        const char* name;
        int slider;
        const int32_t* field;
        std::initializer_list<int> xs;
        std::vector<int> values;
    } cases[] = {
        // Three positions 100 pixels apart, snapping at half a step; 2 at the left.
        {"text speed", 0, &s.textSpeed, {150, 40, 149, 249, 250, 700}, {1, 2, 2, 1, 0, 0}},
        {"effects", 2, &s.effects, {250, 149, 150}, {0, 2, 1}},
        // Seven positions, a half step of 16 pixels.
        {"auto wait", 1, &s.autoWait1, {150, 84, 101, 118, 200, 250, 284}, {5, 6, 6, 5, 3, 2, 0}},
        // Percent at two pixels each, stored as 100 - percent.
        {"music", 3, &s.bgmVolume, {150, 99, 101, 199, 299, 500, 10}, {75, 100, 99, 50, 0, 0, 100}},
        {"sound effects", 5, &s.seVolume, {199}, {50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.values, Drag(c.slider, c.xs, c.field));
    }
    EXPECT_EQ(s.autoWait1, s.autoWait2) << "both auto waits take the value";
    // The start values were 0 and no sound is played in the test, so the count of calls is what
    // tells that the host was asked to apply them.
    EXPECT_GT(m_pHost->m_nVolumesApplied, 0) << "volumes are heard at once";
}

TEST_F(SaveLoadConfigTest, TheVoiceSliderSetsAllSixVoicesAndTheKnobFollows) {
    SystemSettings& s = m_pHost->m_Settings;
    // One voice is set apart from the others, so the check below fails if the slider writes just
    // the first or shifts them all by the same amount.
    s.voiceVolumes[3] = 70;
    const int applied = m_pHost->m_nVolumesApplied;
    // At x 239 the pointer is 139 pixels in, which rounds to 70 percent and is stored as 100 - 70
    // = 30.
    EXPECT_EQ(std::vector<int>({30}), Drag(4, {239}, &s.voiceVolumes[0]));
    for (int32_t v : s.voiceVolumes) EXPECT_EQ(30, v);
    EXPECT_GT(m_pHost->m_nVolumesApplied, applied);
    // The knob now sits at 140 pixels: a move onto it hovers the knob, not the track.
    Mouse(WM_MOUSEMOVE, {100 + 140 + 5, 110 + 40 * 4});
    EXPECT_EQ(CSaveLoad::kVoiceKnob, m_pScreen->GetHoverItem());
    Mouse(WM_MOUSEMOVE, {100 + 60, 110 + 40 * 4});
    // The track items are numbered in slider order, so adding 4 to the first gives the voice
    // slider's track.
    EXPECT_EQ(CSaveLoad::kTextSpeedTrack + 4, m_pScreen->GetHoverItem());
    // Hovering knob or track without a press starts no drag.
    EXPECT_EQ(0, m_pScreen->GetSliderDrag());
}

TEST_F(SaveLoadConfigTest, TheButtonPairsWriteTheirFieldAndTheScreenSwitchesOncePerPress) {
    SystemSettings& s = m_pHost->m_Settings;
    // The cases build on each other: the list of switches grows from one to the next and is never
    // cleared. Pressing the button of the mode already in use adds nothing, so "full screen again"
    // still expects {1}.
    const struct {
        const char* name;
        POINT at;
        const int32_t* field;
        int value;
        std::vector<int> switches;
    } cases[] = {
        {"skip on", {510, 415}, &s.skipUnread, 1, {}},
        {"skip off", {430, 415}, &s.skipUnread, 0, {}},
        {"window while windowed", {430, 465}, &s.fullScreen, 0, {}},
        {"full screen", {510, 465}, &s.fullScreen, 1, {1}},
        {"full screen again", {510, 465}, &s.fullScreen, 1, {1}},
        {"window", {430, 465}, &s.fullScreen, 0, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mouse(WM_MOUSEMOVE, c.at);
        Mouse(WM_LBUTTONDOWN, c.at);
        // A press handled anew in every frame would add several entries to the list of screen
        // modes; holding the button makes that visible.
        Runs(5);  // held over several frames
        Mouse(WM_LBUTTONUP, c.at);
        Runs(1);
        EXPECT_EQ(c.value, *c.field);
        EXPECT_EQ(c.switches, m_pHost->m_vScreenModes);
    }
}

}  // namespace
