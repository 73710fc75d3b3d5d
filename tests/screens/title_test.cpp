/*
 * Drives the title screen pass by pass against a fake host and checks its path from logo wait
 * through movie and fade to the menu, and from there to a game or back to the start. The fake
 * returns set answers and records the title's requests, which the tests read back. Time moves by
 * the milliseconds given to FrameAfter, so limits can be tested to the millisecond. The pictures
 * are generated so that a pixel's red value tells which layout row was drawn, and the tests
 * recognise a button's look by that number.
 */
#include "screens/title.h"

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "../effects/effect_fixture.h"
#include "effects/fade_cross.h"
#include "platform/winmm.h"
#include "scene/time_wait.h"
#include "screens/title_host.h"
#include "support/bmp_writer.h"
#include "support/temp_dir.h"

namespace {

// The title's rows as the demo game lays them out: buttons 200x40 at x 560
// (x, y, source x, source y, width, height).
const LayoutRect kTitleRows[CLayoutTable::kTitleRows] = {
    {0, 0, 0, 0, 0, 0},
    {560, 300, 0, 0, 200, 40},     {560, 300, 200, 0, 200, 40},   {560, 300, 0, 40, 200, 40},
    {0, 0, 0, 0, 0, 0},
    {560, 346, 200, 40, 200, 40},  {560, 346, 0, 80, 200, 40},    {560, 346, 200, 80, 200, 40},
    {560, 346, 0, 120, 200, 40},
    {560, 392, 200, 120, 200, 40}, {560, 392, 0, 160, 200, 40},   {560, 392, 200, 160, 200, 40},
    {0, 0, 0, 0, 0, 0},
    {560, 438, 0, 200, 200, 40},   {560, 438, 200, 200, 200, 40}, {560, 438, 0, 240, 200, 40},
    {560, 438, 200, 240, 200, 40},
    {560, 484, 0, 280, 200, 40},   {560, 484, 200, 280, 200, 40}, {560, 484, 0, 320, 200, 40},
    {560, 484, 200, 320, 200, 40},
    {560, 530, 0, 360, 200, 40},   {560, 530, 200, 360, 200, 40}, {560, 530, 0, 400, 200, 40},
    {0, 0, 0, 0, 0, 0},
};

// Requests to open a movie, the save and load screen or the extras return 0, meaning nothing
// opened, so the title goes on by itself and no other screen has to run.
class FakeTitleHost : public CTitleHost {
public:
    FakeTitleHost(CTaskManager* pTasks, CMsgReceiverList* pReceivers) : m_pTasks(pTasks), m_pReceivers(pReceivers) {
        for (CDirectDrawSurface* p : {&m_Screen, &m_Work1, &m_Work2}) {
            p->CreateEx(nullptr, 800, 600, 2048, 0);
            // Blue 90 differs from the title picture's blue 40, so a pixel shows whether the title
            // has drawn yet.
            p->FillRect(0, 0, 800, 600, 0, 0, 90);
        }
    }
    CTaskManager* GetTasks() override { return m_pTasks; }
    CMsgReceiverList* GetReceivers() override { return m_pReceivers; }
    CDirectDrawSurface* GetScreen() override { return &m_Screen; }
    CDirectDrawSurface* GetWorkSurface(int n) override { return n == 1 ? &m_Work1 : &m_Work2; }
    CFadeCross* GetFadeCross() override { return &m_Fade; }
    CTimeWait* GetTimeWait() override { return &m_Wait; }
    // With no archive, the pictures have to come from the loose files that the fixture writes.
    CArchive* GetPictureArchive() override { return nullptr; }
    LayoutRect GetTitleRow(int i) override { return kTitleRows[i]; }
    POINT GetMousePos() override { return m_ptMouse; }
    const char* GetGameDirectory() override { return "/game/"; }
    int32_t GetClearFlag() override { return m_nClear; }
    int ExistsAnySave() override { return m_nSave; }
    // The four flags become the digits of one number: all on gives "1111", but all off gives "0",
    // since leading zeros are lost.
    void SetMenuEnables(int a, int b, int c, int d) override { m_strMenus = std::to_string(a * 1000 + b * 100 + c * 10 + d); }
    void EnableLoadMenu(int) override {}
    void EnableOptionMenu(int) override {}
    void PlaySe04c() override { m_vSounds.push_back("se04c"); }
    void PlaySe13a() override { m_vSounds.push_back("se13a"); }
    void StopSystemSe() override {}
    void RequestQuit() override { m_nQuit = 1; }
    void SetReplayFlag(int) override {}
    void StartGame(const char* pszScript, bool bLoaded) override { m_strGame = bLoaded ? "loaded" : pszScript; }
    int PlayMovie(const char* pszPath, PauseLink*) override {
        m_vMovies.push_back(pszPath);
        return 0;
    }
    // A null path withdraws the earlier preparation and is recorded as a text of its own, so the
    // order of both kinds of call can be compared.
    void PrepareMovie(const char* pszPath) override { m_vPrepared.push_back(pszPath ? pszPath : "(given up)"); }
    void WakeFrameAt(DWORD dwTime) override { m_vWakes.push_back(dwTime); }
    int OpenSaveLoad(int nMode, PauseLink*) override {
        m_nSaveLoadMode = nMode;
        return 0;
    }
    int GetSaveLoadResult() override { return 0; }
    int OpenExtras(int nState, PauseLink*) override {
        m_nExtras = nState;
        return 0;
    }
    void DoOptionDialog() override {}
    bool IsConfigPanelListed() override { return false; }
    bool IsSaveLoadListed() override { return false; }

    CTaskManager* m_pTasks;
    CMsgReceiverList* m_pReceivers;
    CDirectDrawSurface m_Screen, m_Work1, m_Work2;
    CFadeCross m_Fade;
    CTimeWait m_Wait;
    POINT m_ptMouse = {0, 0};
    int32_t m_nClear = -1;
    int m_nSave = 0;
    int m_nQuit = 0;
    int m_nSaveLoadMode = 0;
    int m_nExtras = 0;
    std::string m_strMenus, m_strGame;
    std::vector<std::string> m_vSounds, m_vMovies, m_vPrepared;
    std::vector<DWORD> m_vWakes;
};

class TitleTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        m_pHost = std::make_unique<FakeTitleHost>(&m_Tasks, &m_Receivers);
        m_pTitle = std::make_unique<CTitle>(m_pHost.get());
        // This is a static call, so what it resets does not belong to one title object; resetting
        // it here keeps a test independent of those run before it.
        CTitle::ResetBlink();
        WritePictures();
        ASSERT_NE(nullptr, getcwd(m_szOldDir, sizeof(m_szOldDir)));
        // The pictures were written under plain names into this directory, so it must be the
        // current one before a title opens. The old directory is kept for the tear-down.
        ASSERT_EQ(0, chdir(m_Dir.Path().c_str()));
    }
    void TearDown() override {
        // The task list refers to these objects by address, so they are unlinked before they are
        // destroyed. The fade and the wait are members of the host, and the title keeps a pointer
        // to the host, so the title goes first.
        m_Tasks.Unlink(m_pTitle.get());
        m_Tasks.Unlink(&m_pHost->m_Fade);
        m_Tasks.Unlink(&m_pHost->m_Wait);
        m_pTitle.reset();
        m_pHost.reset();
        EXPECT_EQ(0, chdir(m_szOldDir));
        EffectFixture::TearDown();
    }
    // The pictures as loose files: a dark blue title picture and a parts
    // sheet whose every row has its own red (row n is red 10 n).
    void WritePictures() {
        // The blue part is hexadecimal 28, which is the 40 that the tests look for; the picture
        // has no red, so a place without a button reads as row 0.
        m_Dir.WriteFile("title_back.bmp", bmp::Make24(800, 600, bmp::Solid(0xFF000028)));
        const LayoutRect* pRows = kTitleRows;
        m_Dir.WriteFile("title_btns.bmp", bmp::Make24(400, 440, [pRows](int x, int y) -> uint32_t {
            // Rows 4, 12 and 24 have no width and match no pixel. The highest row in use, 23,
            // gives red 230; a row number above 25 would no longer fit in the colour byte.
            for (int n = 1; n < CLayoutTable::kTitleRows; ++n) {
                const LayoutRect& r = pRows[n];
                if (x >= r.srcX && x < r.srcX + r.width && y >= r.srcY && y < r.srcY + r.height)
                    return 0xFF000000u | (static_cast<uint32_t>(10 * n) << 16);
            }
            return 0xFF000000u;
        }));
    }
    void Open() { m_pTitle->Open(); }
    // Runs passes of 33 ms until the title reaches a state, at most n passes.
    bool RunUntilState(int nState, int n = 400) {
        for (int i = 0; i < n; ++i) {
            if (m_pTitle->GetState() == nState && !m_pTitle->GetPauseLink()->IsPaused()) return true;
            FrameAfter(33);
        }
        return m_pTitle->GetState() == nState;
    }
    void MoveTo(int x, int y) {
        m_pHost->m_ptMouse = {x, y};
        Send(WM_MOUSEMOVE);
    }
    // The row drawn at a button's place on the screen.
    int RowOnScreen(int y) { return Red(&m_pHost->m_Screen, 600, y + 10) / 10; }
    // An unforced draw happens on every second call, so a single pass might leave the old picture
    // on the screen.
    void DrawTwice() {
        FrameAfter(33);
        FrameAfter(33);
    }

    TempDir m_Dir;
    char m_szOldDir[4096] = {};
    std::unique_ptr<FakeTitleHost> m_pHost;
    std::unique_ptr<CTitle> m_pTitle;
};

TEST_F(TitleTest, OpensWithTheLogoWaitThenTheMovieThenFadesInTheMenu) {
    Open();
    EXPECT_EQ("0", m_pHost->m_strMenus);
    Frame();  // 1 -> 2
    Frame();  // the two-second wait starts
    EXPECT_EQ(3, m_pTitle->GetState());
    EXPECT_EQ(1, m_pTitle->GetPauseLink()->IsPaused());
    // Together with the next step of 1 ms this makes exactly 2000, so the wait must still hold at
    // 1999.
    FrameAfter(1999);
    EXPECT_EQ(1, m_pTitle->GetPauseLink()->IsPaused());
    EXPECT_TRUE(m_pHost->m_vMovies.empty());
    FrameAfter(1);
    Frame();
    ASSERT_EQ(1u, m_pHost->m_vMovies.size());
    EXPECT_EQ("/game/Movie\\op.mpg", m_pHost->m_vMovies[0]);
    Frame();  // state 4: the fade in starts
    EXPECT_EQ(5, m_pTitle->GetState());
    EXPECT_EQ(1, m_pHost->m_Fade.IsRunning());
    EXPECT_EQ(0, m_pHost->m_Fade.IsSkippable());
    ASSERT_TRUE(RunUntilState(7));
    EXPECT_EQ("1111", m_pHost->m_strMenus);
    // The faded-in picture is the title with its buttons.
    EXPECT_EQ(40, Blue(&m_pHost->m_Screen, 10, 10));
    EXPECT_EQ(1, RowOnScreen(300));
}

TEST_F(TitleTest, AClickDuringTheLogoWaitSkipsTheWaitAndTheMovie) {
    Open();
    Frame();
    Frame();
    FrameAfter(500);
    // The click comes 500 ms into the wait, which then ends at the next pass instead of at 2000
    // ms.
    Send(WM_LBUTTONUP);
    FrameAfter(1);  // the wait ends
    Frame();        // the title goes on at once to the menu's fade
    Frame();
    EXPECT_TRUE(m_pHost->m_vMovies.empty());
    EXPECT_EQ(5, m_pTitle->GetState());
    EXPECT_EQ(1, m_pHost->m_Fade.IsRunning());
}

TEST_F(TitleTest, EachWaitAsksForAFrameAtItsEndAndTheMovieIsOpenedDuringTheLogoWait) {
    Open();
    Frame();
    Frame();  // the two-second wait starts
    ASSERT_EQ(1u, m_pHost->m_vWakes.size());
    // The wake time is absolute on the timeGetTime clock, not a delay.
    EXPECT_EQ(timeGetTime() + 2000, m_pHost->m_vWakes[0]);
    EXPECT_EQ(std::vector<std::string>{"/game/Movie\\op.mpg"}, m_pHost->m_vPrepared);
    FrameAfter(2000);  // the wait ends
    Frame();           // the title, woken, wants that frame no more (the movie does not play here)
    ASSERT_EQ(2u, m_pHost->m_vWakes.size());
    // A time of 0 cancels the frame asked for earlier.
    EXPECT_EQ(0u, m_pHost->m_vWakes[1]);
    Frame();  // the fade in starts: its last level is due 255 ms on
    ASSERT_EQ(3u, m_pHost->m_vWakes.size());
    EXPECT_EQ(timeGetTime() + 255, m_pHost->m_vWakes[2]);
    EXPECT_EQ(m_pHost->m_Fade.GetEndTime(), m_pHost->m_vWakes[2]);
    ASSERT_TRUE(RunUntilState(7));
    EXPECT_EQ(0u, m_pHost->m_vWakes.back());

    // A click cuts the next logo wait short: the movie opened for it is given up.
    m_pTitle->Open();
    Frame();
    Frame();
    FrameAfter(500);
    Send(WM_LBUTTONUP);
    FrameAfter(1);
    Frame();
    EXPECT_EQ((std::vector<std::string>{"/game/Movie\\op.mpg", "/game/Movie\\op.mpg", "(given up)"}),
              m_pHost->m_vPrepared);
    EXPECT_EQ(0u, m_pHost->m_vWakes.back());
}

TEST_F(TitleTest, ReopenSkipsTheLogoWaitAndPlaysTheMovieUnlessThePlayerCutTheLastWaitShort) {
    // The last wait ran out: the movie plays again.
    Open();
    ASSERT_TRUE(RunUntilState(7));
    ASSERT_EQ(1u, m_pHost->m_vMovies.size());
    // Reopen goes straight to state 3 without a pause, so the very next pass requests the movie.
    m_pTitle->Reopen();
    EXPECT_EQ(3, m_pTitle->GetState());
    Frame();
    EXPECT_EQ(2u, m_pHost->m_vMovies.size());

    // The last wait was cut short: no movie this time.
    ASSERT_TRUE(RunUntilState(7));
    m_pTitle->Open();
    Frame();
    Frame();
    // Key 13 is Enter, which cuts the wait short just as a click does.
    Send(WM_KEYUP, 13);
    FrameAfter(1);
    ASSERT_TRUE(RunUntilState(7));
    EXPECT_EQ(2u, m_pHost->m_vMovies.size());
    // Reopen has no wait of its own and goes by how the last one ended. That one was cut short, so
    // the count of movies stays at 2.
    m_pTitle->Reopen();
    Frame();
    EXPECT_EQ(2u, m_pHost->m_vMovies.size());
}

class TitleMenuTest : public TitleTest {
public:
    // The table of cases acts through these.
    using TitleTest::MoveTo;
    using TitleTest::m_pTitle;
    using TitleTest::Send;

protected:
    void OpenMenu(int nSave, int32_t nClear) {
        // Both values are set before the title opens, so the menu is built with them. The sounds
        // are cleared at the end so that a test counts only its own.
        m_pHost->m_nSave = nSave;
        m_pHost->m_nClear = nClear;
        Open();
        ASSERT_TRUE(RunUntilState(7));
        m_pHost->m_vSounds.clear();
    }
};

TEST_F(TitleMenuTest, HoverShowsTheHoverRowAndSoundsOnceForEachNewButton) {
    OpenMenu(0, -1);
    MoveTo(600, 310);
    EXPECT_EQ(CTitle::kNewGame, m_pTitle->GetChosen());
    MoveTo(610, 312);  // the same button: no sound
    DrawTwice();
    // A button's rows follow each other as normal, hover and pressed: 1 and 2 here, and 21 to 23
    // for the button at y 530.
    EXPECT_EQ(2, RowOnScreen(300));
    EXPECT_EQ(9, RowOnScreen(392));
    MoveTo(600, 400);
    EXPECT_EQ(CTitle::kConfig, m_pTitle->GetChosen());
    MoveTo(10, 10);
    EXPECT_EQ(-1, m_pTitle->GetChosen());
    // Two sounds for four moves: one for entering each of the two buttons, none for moving within
    // a button or leaving it.
    EXPECT_EQ((std::vector<std::string>{"se04c", "se04c"}), m_pHost->m_vSounds);
    DrawTwice();
    EXPECT_EQ(1, RowOnScreen(300));
    EXPECT_EQ(9, RowOnScreen(392));

    // Held over a button: its pressed row and the press sound.
    MoveTo(600, 540);
    Send(WM_LBUTTONDOWN);
    DrawTwice();
    EXPECT_EQ(23, RowOnScreen(530));
    EXPECT_EQ("se13a", m_pHost->m_vSounds.back());
}

// The menu keeps its picture and writes to the screen only what differs:
// after every change the screen is the title drawn whole.
TEST_F(TitleMenuTest, TheKeptMenuIsTheMenuDrawnWholeAfterEveryChange) {
    OpenMenu(1, 1);
    CDirectDrawSurface whole;
    ASSERT_EQ(0, whole.CreateEx(nullptr, 800, 600, 2048, 0));
    // Returns the number of screen lines that differ, so 0 means equal. Each line is compared over
    // its 800 pixels of 3 bytes, while the steps between lines use each surface's own pitch, which
    // may be larger.
    auto same = [&]() {
        // The background goes first, since it covers the whole surface and would wipe out the
        // buttons.
        whole.Blt(0, 0, 800, 600, m_pTitle->GetBackground(), 0, 0, 0);
        m_pTitle->DrawButtons(&whole);
        const uint8_t* a = whole.Lock();
        const uint8_t* b = m_pHost->m_Screen.Lock();
        int differing = 0;
        for (int y = 0; y < 600; ++y)
            differing += std::memcmp(a + y * whole.GetPitch(), b + y * m_pHost->m_Screen.GetPitch(), 800 * 3) != 0;
        return differing;
    };
    struct Case {
        const char* what;
        void (*change)(TitleMenuTest*, CDirectDrawSurface* screen);
    } cases[] = {
        {"nothing", [](TitleMenuTest*, CDirectDrawSurface*) {}},
        {"hover onto new game", [](TitleMenuTest* t, CDirectDrawSurface*) { t->MoveTo(600, 310); }},
        {"hover onto the last button", [](TitleMenuTest* t, CDirectDrawSurface*) { t->MoveTo(600, 540); }},
        {"held", [](TitleMenuTest* t, CDirectDrawSurface*) { t->Send(WM_LBUTTONDOWN); }},
        {"hover off", [](TitleMenuTest* t, CDirectDrawSurface*) { t->MoveTo(10, 10); }},
        {"another screen drew over a band",
         [](TitleMenuTest*, CDirectDrawSurface* screen) { screen->FillRect(0, 200, 800, 30, 255, 0, 0); }},
        {"and over everything", [](TitleMenuTest*, CDirectDrawSurface* screen) { screen->FillRect(0, 0, 800, 600, 9, 9, 9); }},
        {"a new title picture", [](TitleMenuTest* t, CDirectDrawSurface*) { t->m_pTitle->LoadBackground(0); }},
    };
    // The cases build on each other in one open menu, so their order matters: "held" presses the
    // button that the case before it moved onto.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(this, &m_pHost->m_Screen);
        DrawTwice();
        EXPECT_EQ(0, same());
    }
}

struct AvailabilityCase {
    int nSave;
    int32_t nClear;
    int nContinueRow, nGalleryRow, nReplayRow;
    int nHitContinue, nHitGallery, nHitReplay;
};

TEST_F(TitleMenuTest, ContinueNeedsASaveAndTheExtrasNeedTheClearedFlag) {
    // The cleared flag must be exactly 1; missing, 0 and 2 all lock the extras. A locked button is
    // drawn with its own row, such as 8 in place of 5 for continue, and hits as -1.
    const AvailabilityCase kCases[] = {
        {0, -1, 8, 16, 20, -1, -1, -1},  // no save, flag missing
        {1, 0, 5, 16, 20, 1, -1, -1},
        {0, 2, 8, 16, 20, -1, -1, -1},
        {1, 1, 5, 13, 17, 1, 6, 8},
    };
    for (const AvailabilityCase& c : kCases) {
        SCOPED_TRACE(c.nSave * 10 + c.nClear);
        OpenMenu(c.nSave, c.nClear);
        // The pointer still lies over a button from the previous case, and there it could bring up
        // a hover row.
        m_pHost->m_ptMouse = {0, 0};
        DrawTwice();
        EXPECT_EQ(c.nContinueRow, RowOnScreen(346));
        EXPECT_EQ(c.nGalleryRow, RowOnScreen(438));
        EXPECT_EQ(c.nReplayRow, RowOnScreen(484));
        m_pHost->m_ptMouse = {560, 346};  // the corner is inside
        EXPECT_EQ(c.nHitContinue, m_pTitle->HitTest());
        // This is the far corner, 560 + 200 and 438 + 40, so the right and bottom edges count as
        // inside too.
        m_pHost->m_ptMouse = {760, 478};
        EXPECT_EQ(c.nHitGallery, m_pTitle->HitTest());
        m_pHost->m_ptMouse = {660, 500};
        EXPECT_EQ(c.nHitReplay, m_pTitle->HitTest());
    }
}

TEST_F(TitleMenuTest, AMinuteWithoutAMouseMoveFadesToWhiteAndStartsOver) {
    OpenMenu(0, -1);
    MoveTo(10, 10);
    // Exactly 60000 ms after the move the menu still stands; the limit has to be exceeded, which
    // the next millisecond does.
    FrameAfter(60000);
    EXPECT_EQ(7, m_pTitle->GetState());
    FrameAfter(1);
    EXPECT_EQ(1, m_pTitle->GetState());
    EXPECT_EQ(1, m_pHost->m_Fade.IsRunning());
    EXPECT_EQ(0, m_pHost->m_Fade.IsSkippable());
    // The fade takes 255 ms, after which the screen is fully white.
    FrameAfter(255);
    EXPECT_EQ(255, Red(&m_pHost->m_Screen, 10, 10));
    Frame();
    Frame();
    EXPECT_EQ(3, m_pTitle->GetState());  // the logo wait again
    EXPECT_EQ(1, m_pTitle->GetPauseLink()->IsPaused());
}

TEST_F(TitleMenuTest, NewGameFadesToBlackAndStartsMainTxt) {
    OpenMenu(0, -1);
    MoveTo(600, 310);
    Send(WM_LBUTTONDOWN);
    Send(WM_LBUTTONUP);
    // The release itself only sets state 8; the next pass acts on it and starts the fade in state
    // 10. The game starts once the fade has ended, so it never appears over a half-faded menu.
    EXPECT_EQ(8, m_pTitle->GetState());
    Frame();
    EXPECT_EQ(10, m_pTitle->GetState());
    EXPECT_EQ("0", m_pHost->m_strMenus);
    EXPECT_TRUE(m_pHost->m_strGame.empty());
    FrameAfter(255);
    EXPECT_EQ(0, Red(&m_pHost->m_Screen, 10, 10));
    EXPECT_EQ(0, Blue(&m_pHost->m_Screen, 10, 10));
    Frame();
    EXPECT_EQ("main.txt", m_pHost->m_strGame);
    EXPECT_EQ("1111", m_pHost->m_strMenus);
    // State 4 is where the menu's fade in begins, but the title is paused there, so passes and
    // clicks leave it unchanged until Reopen lifts the pause.
    EXPECT_EQ(4, m_pTitle->GetState());
    // The title waits for the game to open it again; messages are ignored.
    for (int i = 0; i < 5; ++i) FrameAfter(1000);
    EXPECT_EQ(4, m_pTitle->GetState());
    Send(WM_LBUTTONUP);
    EXPECT_EQ(4, m_pTitle->GetState());
    m_pTitle->Reopen();
    EXPECT_EQ(0, m_pTitle->GetPauseLink()->IsPaused());
}

TEST_F(TitleMenuTest, ReleaseActsOnTheButtonUnderThePointer) {
    struct Case {
        int x, y;
        int nState;  // three passes later
    };
    const Case kCases[] = {
        {10, 10, 7},    // no button: straight back to the menu
        {600, 540, 7},  // exit: the quit request
        {600, 400, 7},  // config: the screen is not there, back to the menu
    };
    OpenMenu(0, -1);
    for (const Case& c : kCases) {
        MoveTo(c.x, c.y);
        // No press comes before it: the release alone acts, and it leads to state 8 even where
        // there is no button.
        Send(WM_LBUTTONUP);
        EXPECT_EQ(8, m_pTitle->GetState());
        Frame();
        Frame();
        Frame();
        EXPECT_EQ(c.nState, m_pTitle->GetState());
    }
    // The fake only notes the quit request, so the title runs on and the next case can follow.
    // Config asks for the save and load screen in mode 2, gets 0 back and returns to the menu.
    EXPECT_EQ(1, m_pHost->m_nQuit);
    EXPECT_EQ(2, m_pHost->m_nSaveLoadMode);
}

TEST_F(TitleTest, DrawFrameDrawsEverySecondCallUnlessForced) {
    Open();
    CDirectDrawSurface* pScreen = &m_pHost->m_Screen;
    // The call returns 1 even though it draws nothing, so the result does not tell whether the
    // screen changed.
    EXPECT_EQ(1, m_pTitle->DrawFrame(pScreen, 0));
    EXPECT_EQ(90, Blue(pScreen, 10, 10));  // the first call draws nothing
    m_pTitle->DrawFrame(pScreen, 0);
    EXPECT_EQ(40, Blue(pScreen, 10, 10));
    // Painting the screen blue 90 again makes it visible that the third call leaves it alone.
    pScreen->FillRect(0, 0, 800, 600, 0, 0, 90);
    m_pTitle->DrawFrame(pScreen, 0);
    EXPECT_EQ(90, Blue(pScreen, 10, 10));
    m_pTitle->DrawFrame(pScreen, 1);
    EXPECT_EQ(40, Blue(pScreen, 10, 10));
    // Before the menu, no buttons.
    EXPECT_EQ(0, RowOnScreen(300));
}

}  // namespace
