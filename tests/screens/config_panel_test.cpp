// The in-game settings panel driven with the mouse messages a player's
// clicks make: its sliders and option buttons change only its own values;
// leaving with apply (button or right click) writes them, the title button
// asks and returns without applying, the quit button asks and applies first.
#include "screens/config_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../effects/effect_fixture.h"
#include "platform/codepage.h"
#include "screens/config_panel_host.h"
#include "script/save_data.h"

namespace {

// Records what the panel asks of its host in counters and lists that the tests read afterwards.
// The work surfaces, the fade and the picture archive are null, so the panel runs here without
// pictures. OpenConfirm is not overridden, which leaves the base class's answer for the test that
// has no dialog.
class FakePanelHost : public CConfigPanelHost {
public:
    FakePanelHost(CTaskManager* tasks, CMsgReceiverList* receivers) : m_pTasks(tasks), m_pReceivers(receivers) {}
    CTaskManager* GetTasks() override { return m_pTasks; }
    CMsgReceiverList* GetReceivers() override { return m_pReceivers; }
    CDirectDrawSurface* GetScreen() override { return &screen; }
    CDirectDrawSurface* GetWorkSurface(int) override { return nullptr; }
    CFadeCross* GetFadeCross() override { return nullptr; }
    CArchive* GetPictureArchive() override { return nullptr; }
    POINT GetMousePos() override { return mouse; }
    int ExistsAnySave() override { return 0; }
    void SetMenuEnables(int t, int s, int l, int o) override { menus = {t, s, l, o}; }
    void PlaySe04c() override {}
    void PlaySe13a() override {}

    SystemSettings* GetSettings() override { return &settings; }
    bool IsSceneRunning() override { return sceneRunning; }
    void EndScene() override { ++sceneEnded; }
    void ReopenTitle() override { ++titleReopened; }
    // Keeps the volume as it is at the moment of quitting, so a test can tell whether the settings
    // were written before the call.
    void QuitNow() override { quitWithBgm = settings.bgmVolume; ++quit; }
    // Updates fullScreen as well as the record, so IsFullScreen reports the new mode from then on.
    void SetScreenMode(int full) override { screenModes.push_back(full); fullScreen = full; }
    int IsFullScreen() override { return fullScreen; }
    void ApplyChannelMutes() override { ++mutesApplied; }
    void ApplyBacklogVoiceVolumes() override { ++backlog; }
    void RefreshSceneWindows() override { ++refreshed; }
    void SetBgmLevel(int level) override { bgmLevels.push_back(level); }
    void PlaySample(const char* name, int level) override { samples.emplace_back(name, level); }

    CTaskManager* m_pTasks;
    CMsgReceiverList* m_pReceivers;
    CDirectDrawSurface screen;
    POINT mouse{0, 0};
    SystemSettings settings = {};
    std::vector<int> menus, screenModes, bgmLevels;
    std::vector<std::pair<std::string, int>> samples;
    bool sceneRunning = true;
    int sceneEnded = 0, titleReopened = 0, quit = 0, quitWithBgm = -1, fullScreen = 0;
    int mutesApplied = 0, backlog = 0, refreshed = 0;
};

// A confirmation dialog that opens and answers as the test says.
class AnsweringHost : public FakePanelHost {
public:
    using FakePanelHost::FakePanelHost;
    int OpenConfirm(const char* text, int centred) override {
        questions.emplace_back(text);
        centredFlags.push_back(centred);
        // The answer is in place before the call returns, so the panel needs no real dialog to
        // run. 2 is yes and 1 is no.
        m_nConfirmAnswer = answer;
        return 1;
    }
    int answer = 2;
    std::vector<std::string> questions;
    std::vector<int> centredFlags;
};

class ConfigPanelTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        CSaveData::SetDefaultSettings(&host.settings, 0);
        // These differ from each other and from the values the tests set, so that an unwanted
        // write shows up.
        host.settings.bgmVolume = 30;
        host.settings.textSpeed = 1;
        host.settings.autoWait1 = host.settings.autoWait2 = 4;
        host.screen.CreateEx(nullptr, 800, 600, 2048, 0);
    }
    void TearDown() override {
        // The panel may still be in the task list when a test stops early. It has to come out
        // before the base clean-up and before the panel member is destroyed.
        m_Tasks.Unlink(&panel);
        EffectFixture::TearDown();
    }
    void Start() {
        ASSERT_EQ(panel.Start(&waiter), 1);
        waiter.SetPause(1);
    }
    LRESULT Mouse(UINT msg, int x, int y) {
        // The host's pointer position and the message's coordinates are kept equal, so the panel
        // gets the same point whichever it reads.
        host.mouse = POINT{x, y};
        return panel.WndProc(nullptr, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                             MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    void Click(int x, int y) {
        Mouse(WM_LBUTTONDOWN, x, y);
        Mouse(WM_LBUTTONUP, x, y);
    }
    // A killed panel counts as ended even while it is still listed.
    bool Ended() { return !m_Tasks.Exists(static_cast<CTask*>(&panel)) || panel.m_bKilled; }

    // The host must stay declared before the panel: members are built in this order and destroyed
    // in reverse, so the panel's pointer to it holds for the panel's whole life.
    AnsweringHost host{&m_Tasks, &m_Receivers};
    CConfigPanel panel{&host};
    PauseLink waiter;
};

TEST_F(ConfigPanelTest, LeavingWithTheRightButtonAppliesWithoutAQuestion) {
    Start();
    // Volumes are stored the other way round from the slider: 30 shows as 100 - 30 = 70. The
    // auto-wait is stored in tens, so 4 shows as 40.
    EXPECT_EQ(panel.GetSlider(1), 70);
    EXPECT_EQ(panel.GetSlider(9), 40);
    Mouse(WM_LBUTTONDOWN, 336, 130);  // the auto-wait slider at 95
    Mouse(WM_LBUTTONUP, 336, 130);
    Click(200, 480);  // effects: full
    Click(200, 380);  // skip unread: on
    Click(200, 280);  // text speed option 0
    EXPECT_EQ(host.settings.autoWait1, 4);  // nothing written yet
    Mouse(WM_RBUTTONUP, 400, 300);
    Frame();
    Frame();
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(Ended());
    // The slider stood at 95, which is stored as 9 and not rounded up to 10. One slider writes
    // both auto-wait fields.
    EXPECT_EQ(host.settings.autoWait1, 9);
    EXPECT_EQ(host.settings.autoWait2, 9);
    EXPECT_EQ(host.settings.effects, 1);
    EXPECT_EQ(host.settings.skipUnread, 1);
    EXPECT_EQ(host.settings.textSpeed, 0);
    EXPECT_EQ(host.settings.bgmVolume, 30);
    EXPECT_EQ(host.mutesApplied, 1);
    EXPECT_EQ(host.backlog, 1);
    EXPECT_EQ(host.refreshed, 1);
    EXPECT_EQ(host.menus, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(waiter.IsResume(), 1);
}

TEST_F(ConfigPanelTest, ReturningToTheTitleAsksAndAppliesNothing) {
    Start();
    Mouse(WM_LBUTTONDOWN, 600, 100);  // BGM slider to 32
    Mouse(WM_LBUTTONUP, 600, 100);
    Click(500, 505);  // the title button
    EXPECT_EQ(panel.GetState(), CConfigPanel::kLeaving);
    // By the end of this frame the question has been asked; by the end of the next the panel has
    // acted on the answer and ended.
    Frame();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], SJ("タイトルに戻ります、宜しいですか？"));
    EXPECT_EQ(host.centredFlags[0], 1);
    Frame();
    EXPECT_TRUE(Ended());
    EXPECT_EQ(host.sceneEnded, 1);
    EXPECT_EQ(host.titleReopened, 1);
    // An applied slider of 32 would have stored 100 - 32 = 68, so 30 shows that nothing was
    // written.
    EXPECT_EQ(host.settings.bgmVolume, 30);
    EXPECT_EQ(host.mutesApplied, 0);
}

TEST_F(ConfigPanelTest, QuittingAsksAndAppliesFirstAndANoKeepsThePanel) {
    Start();
    // A no brings the panel back from leaving to shown, and the same button can then ask again.
    host.answer = 1;
    Click(500, 530);
    Frame();
    Frame();
    EXPECT_EQ(host.questions.back(), SJ("ゲームを終了します、宜しいですか？"));
    EXPECT_FALSE(Ended());
    EXPECT_EQ(panel.GetState(), CConfigPanel::kShown);
    host.answer = 2;
    Mouse(WM_LBUTTONDOWN, 560, 100);  // BGM slider to 0: volume 100
    Mouse(WM_LBUTTONUP, 560, 100);
    Click(500, 530);
    Frame();
    Frame();
    EXPECT_TRUE(Ended());
    EXPECT_EQ(host.quit, 1);
    // The volume seen inside QuitNow is the new 100 and not the starting 30, so the settings were
    // written before the quit.
    EXPECT_EQ(host.quitWithBgm, 100);
}

TEST_F(ConfigPanelTest, ReleasingOnAnotherLeaveButtonSetsTheRequestButKeepsThePanel) {
    Start();
    Mouse(WM_LBUTTONDOWN, 500, 480);                    // apply pressed
    // The release is consumed and its button becomes the end request, but the press began on
    // another button. The state therefore stays at shown, and the next frame asks nothing.
    EXPECT_EQ(Mouse(WM_LBUTTONUP, 500, 530), 1);        // released on quit
    EXPECT_EQ(panel.GetEndRequest(), CConfigPanel::kEndQuit);
    EXPECT_EQ(panel.GetState(), CConfigPanel::kShown);
    Frame();
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(ConfigPanelTest, SlidersFollowThePointerAndPlayTheirSampleWhenLetGo) {
    Start();
    Mouse(WM_LBUTTONDOWN, 600, 100);
    // While the button is held, the slider follows the pointer past its own ends and is limited
    // there: 700 gives 100 and 500 gives 0.
    Mouse(WM_MOUSEMOVE, 700, 100);
    EXPECT_EQ(panel.GetSlider(1), 100);
    Mouse(WM_MOUSEMOVE, 500, 100);
    EXPECT_EQ(panel.GetSlider(1), 0);
    Mouse(WM_MOUSEMOVE, 621, 100);
    EXPECT_EQ(panel.GetSlider(1), 50);
    Mouse(WM_LBUTTONUP, 621, 100);
    // The press and the three moves each pass a level on, so the music changes during the drag.
    // That is why this slider plays no sample when let go.
    ASSERT_GE(host.bgmLevels.size(), 4u);
    EXPECT_EQ(host.bgmLevels.back(), 50);
    EXPECT_TRUE(host.samples.empty());
    Mouse(WM_LBUTTONDOWN, 591, 125);  // sound effects at 25
    Mouse(WM_LBUTTONUP, 591, 125);
    Mouse(WM_LBUTTONDOWN, 681, 180);  // voice 2 at 100
    Mouse(WM_LBUTTONUP, 681, 180);
    ASSERT_EQ(host.samples.size(), 2u);
    // The sample's level runs against the slider, as the stored volumes do: 25 plays at 100 - 25 =
    // 75, and 100 plays at 0.
    EXPECT_EQ(host.samples[0], std::make_pair(std::string("sesample.ogg"), 75));
    EXPECT_EQ(host.samples[1], std::make_pair(std::string("guti3623.ogg"), 0));
    // The screen-mode buttons switch at once.
    Click(500, 380);
    EXPECT_EQ(host.screenModes, std::vector<int>{1});
    // This setting changes at the click, without the apply that the other options wait for.
    EXPECT_EQ(host.settings.fullScreen, 1);
}

TEST_F(ConfigPanelTest, HitTestKeepsEachBoundAsItsControlsDo) {
    // The slider values fit a span of 120 pixels that starts at x = 561: 600 is 39 pixels in, and
    // 39 * 100 / 120 is cut down to 32. The area that can be hit is a little wider, from 557 to
    // 685, and its outer pixels give 0 or 100. Both x bounds are inside, while 556 and 686 miss.
    struct Case {
        int x, y, control, value;
    } cases[] = {
        {556, 100, 0, 0},   {557, 100, 1, 0},  {685, 100, 1, 100}, {686, 100, 0, 0},  {600, 91, 1, 32},
        {600, 111, 0, 0},   {557, 147, 3, 0},  {557, 146, 0, 0},   {557, 166, 3, 0},  {600, 300, 8, 32},
        {218, 120, 9, 0},   {347, 130, 0, 0},  {336, 130, 9, 95},  {139, 218, 10, 0}, {138, 218, 0, 0},
        {300, 295, 12, 0},  {200, 368, 0, 0},  {200, 371, 14, 0}, {500, 371, 18, 0},  {500, 421, 19, 0}, {500, 494, 0, 0},  {500, 497, 21, 0},
        {500, 470, 20, 0},  {646, 547, 22, 0}, {647, 547, 0, 0},   {200, 523, 0, 0},  {200, 524, 17, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, which proves that HitTest writes the value on a miss
        // too, as 0. The panel is never started here, so hit testing doesn't depend on its
        // running.
        int value = -1;
        EXPECT_EQ(panel.HitTest(c.x, c.y, &value), c.control) << c.x << "," << c.y;
        EXPECT_EQ(value, c.value) << c.x << "," << c.y;
    }
}

TEST_F(ConfigPanelTest, TheKeyTsQuestionAnsweredYesReturnsToTheTitle) {
    EXPECT_EQ(panel.AskReturnToTitle(1), 0);  // not running
    Start();
    host.answer = 2;
    // 1 means the question was opened. One frame is enough from here, where a click on the title
    // button is given two.
    EXPECT_EQ(panel.AskReturnToTitle(1), 1);
    Frame();
    EXPECT_TRUE(Ended());
    EXPECT_EQ(host.titleReopened, 1);
}

TEST(ConfigPanelSeam, WithoutAConfirmationDialogTheTitleButtonIsAnsweredNo) {
    CTaskManager tasks;
    CMsgReceiverList receivers;
    // The plain host is used on purpose: it has no OpenConfirm of its own, so AskReturnToTitle
    // returns 0 even though the panel is running.
    FakePanelHost host(&tasks, &receivers);
    CSaveData::SetDefaultSettings(&host.settings, 0);
    CConfigPanel panel(&host);
    PauseLink waiter;
    ASSERT_EQ(panel.Start(&waiter), 1);
    EXPECT_EQ(panel.AskReturnToTitle(1), 0);
    panel.WndProc(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(500, 505));
    panel.WndProc(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(500, 505));
    // There is no fixture to run frames here, so the task list is locked, run and unlocked by
    // hand.
    for (int i = 0; i < 2; ++i) {
        tasks.Lock();
        tasks.Run(0);
        tasks.Unlock();
    }
    EXPECT_EQ(panel.GetState(), CConfigPanel::kShown);
    EXPECT_EQ(host.titleReopened, 0);
    // The apply path does not need the dialog: its answer is preset.
    panel.WndProc(nullptr, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(panel.GetState(), CConfigPanel::kLeaving);
    for (int i = 0; i < 2; ++i) {
        tasks.Lock();
        tasks.Run(0);
        tasks.Unlock();
    }
    EXPECT_FALSE(tasks.Exists(static_cast<CTask*>(&panel)));
    EXPECT_EQ(waiter.IsResume(), 1);
    // Takes the panel out of the list before both go out of scope, even if an expectation above
    // has failed.
    tasks.Unlink(&panel);
}

}  // namespace
