// The scene's message procedure and actions: the volume knob, the keys that
// ask for screens, and the "stop first" rule.
#include "scene_fixture.h"

namespace {

// Checks how mouse and key messages sent to the scene's WndProc turn into flags, settings and
// opened screens. SaveLoadHost stands in for the fixture's own host and records the mode of each
// save or load screen asked for, so the scene runs on its clock and task list. Some flags change
// as the message arrives, while requests such as S or Space show their effect in the next pass, so
// those tests call Step before they look. The inherited Frame drives the other host and would not
// move this scene.
class SaveLoadHost : public TestHost {
public:
    int OpenSaveLoad(int mode, PauseLink*) override {
        modes.push_back(mode);
        return 1;
    }
    std::vector<int> modes;
};

class SceneInput : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        m_Host.script = nullptr;
        m_SaveLoad.script = &m_Script;
        m_SaveLoad.secondary.Create(800, 600, 2048);
        for (int i = 0; i < CLayoutTable::kHelpRows; ++i) m_SaveLoad.rows[i] = m_Host.rows[i];
        m_Scene.SetHost(&m_SaveLoad);
        StartOn("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\n#\r\n");
    }
    // Does the work of StartText, then runs two passes on m_SaveLoad, so each test begins with the
    // first page already read.
    void StartOn(const std::string& text) {
        m_Scene.StartScript("main.txt");
        ASSERT_EQ(m_Script.LoadFromText(State(), "main.txt", text.data(), text.size(), 1), 1);
        m_Scene.m_nEndRequest = 0;
        m_Scene.Start();
        for (int i = 0; i < 2; ++i) {
            m_SaveLoad.now += 33;
            m_SaveLoad.tasks.Run(0);
            m_SaveLoad.tasks.Run(1);
        }
    }
    void Step() {
        m_SaveLoad.now += 33;
        m_SaveLoad.tasks.Run(0);
        m_SaveLoad.tasks.Run(1);
    }
    static LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

    SaveLoadHost m_SaveLoad;
};

TEST_F(SceneInput, DraggingTheKnobSetsTheMasterVolumeWithinTheTrack) {
    // The knob is row 44 (x 440 to 448) moved down by the master volume;
    // the window frame is at y 430.
    Settings().masterVolume = 0;
    Send(WM_MOUSEMOVE, 0, At(444, 4));
    EXPECT_EQ(m_Scene.m_nHoveredButton, kButtonKnob);
    Send(WM_LBUTTONDOWN, 0, At(444, 4));
    ASSERT_EQ(m_Scene.m_nButtonDrag, 1);
    // The master volume is the mouse's y less the frame's 430 and 40 more, held to 0 to 83: 500
    // gives 30, 2000 gives 83 and 0 gives 0.
    struct Case { int y, master; } cases[] = {{2000, 83}, {430 + 40 + 30, 30}, {0, 0}};
    for (const auto& c : cases) {
        Send(WM_MOUSEMOVE, 0, At(444, c.y));
        EXPECT_EQ(Settings().masterVolume, c.master) << c.y;
    }
    Send(WM_LBUTTONUP, 0, At(444, 0));
    EXPECT_EQ(m_Scene.m_nButtonDrag, 0);
    EXPECT_EQ(m_Scene.m_nClick, 0) << "the end of a drag is no click";
    EXPECT_EQ(m_Channels.volume_[0], m_Scene.GetChannelVolume(0)) << "the volumes follow the knob";
    Settings().muteAll = 1;
    // With the master at 0 the knob covers this point, so only the mute can make the result
    // kButtonNone.
    EXPECT_EQ(m_Scene.HitTestButtons(444, 4), kButtonNone) << "muted: the knob cannot be taken";
}

TEST_F(SceneInput, TheSKeyOpensTheSaveScreenExceptDuringAReplay) {
    KeyUp('S');
    Step();
    EXPECT_EQ(m_SaveLoad.modes, (std::vector<int>{0}));
    EXPECT_TRUE(m_Scene.GetPauseLink()->IsPaused()) << "the scene waits for the screen";
    // The host ignores the pause link, so the test resumes the scene itself. Left paused, the
    // scene would drop the second S for that reason and the replay rule would go untested.
    m_Scene.GetPauseLink()->SetResume(1);
    Step();
    m_SaveLoad.replay = 1;
    KeyUp('S');
    Step();
    EXPECT_EQ(m_SaveLoad.modes.size(), 1u);
    // The save and load buttons are not even hit during a replay.
    EXPECT_EQ(m_Scene.HitTestButtons(44, 4), kButtonNone);
    m_SaveLoad.replay = 0;
    EXPECT_EQ(m_Scene.HitTestButtons(44, 4), kButtonSave);
}

TEST_F(SceneInput, TheFirstKeyWhileSkipOrAutoRunsOnlyEndsIt) {
    struct Case {
        const char* what;
        UINT msg;
        WPARAM key;
    } cases[] = {
        {"Enter", WM_KEYUP, VK_RETURN},
        {"Escape", WM_KEYUP, VK_ESCAPE},
        {"Page Up", WM_KEYUP, VK_PRIOR},
        {"Delete", WM_KEYUP, VK_DELETE},
        {"right click", WM_RBUTTONUP, 0},
    };
    for (const auto& c : cases) {
        m_Scene.m_nSkipMode = 1;
        Send(c.msg, c.key);
        EXPECT_EQ(m_Scene.m_nSkipMode, 0) << c.what;
        // The sum covers every request these inputs can raise: 0 means the press was used up by
        // ending skip, 1 that a single request followed.
        EXPECT_EQ(m_Scene.m_nClick + m_Scene.m_nHideRequest + m_Scene.m_nBacklogRequest + m_Scene.m_nActionPending, 0)
            << c.what << ": nothing else happens";
        Send(c.msg, c.key);
        EXPECT_EQ(m_Scene.m_nClick + m_Scene.m_nHideRequest + m_Scene.m_nBacklogRequest + m_Scene.m_nActionPending, 1)
            << c.what << ": the second press acts";
        // No pass runs inside the loop to consume the requests, so they are cleared by hand;
        // otherwise the next case would not start from 0.
        m_Scene.m_nClick = m_Scene.m_nHideRequest = m_Scene.m_nBacklogRequest = 0;
        m_Scene.RequestAction(0);
    }
}

// Unlike the keys above, Space does both jobs in one press: skip ends at once and auto mode turns
// on in the next pass.
TEST_F(SceneInput, SpaceTogglesAutoAndEndsSkip) {
    m_Scene.m_nSkipMode = 1;
    KeyUp(VK_SPACE);
    EXPECT_EQ(m_Scene.m_nSkipMode, 0);
    Step();
    EXPECT_EQ(Settings().autoMode, 1);
    KeyUp(VK_SPACE);
    Step();
    EXPECT_EQ(Settings().autoMode, 0);
}

}  // namespace
