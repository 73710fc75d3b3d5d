// The scene playing scripts in virtual time: the reveal, clicks, waits, skip
// and auto mode, hiding the windows, and the ways the reading ends.
#include "platform/codepage.h"
#include "scene_fixture.h"

namespace {

// "あいう" and "かき" in Shift-JIS.
const std::string kAiu = "\x82\xA0\x82\xA2\x82\xA4";
const std::string kKaki = "\x82\xA9\x82\xAB";

class SceneRun : public SceneFixture {};

TEST_F(SceneRun, RevealShowsOneGlyphPerIntervalThenTheWholePage) {
    Settings().textSpeed = 3;  // 60 ms a glyph
    StartText(kAiu + "\r\n<WAIT-KEY>\r\n" + kKaki + "\r\n<WAIT-KEY>\r\n#\r\n");
    Frame();  // reads the page
    ASSERT_EQ(m_Scene.m_nClickWait, 1);
    ASSERT_EQ(m_Scene.m_nRevealState, 8);
    ASSERT_EQ(m_Scene.Reveal().count, 3);
    std::vector<int> next;
    for (int i = 0; i < 6; ++i) {
        Frame(20);
        next.push_back(m_Scene.Reveal().next);
    }
    // One glyph at once, then one each time more than 60 ms have gone by.
    EXPECT_EQ(next, (std::vector<int>{1, 1, 1, 1, 2, 2}));
    Frames(10, 20);
    EXPECT_EQ(m_Scene.m_nRevealState, -1) << "the page is shown whole";
    EXPECT_EQ(m_Scene.m_nClickWait, 1) << "and waits for a click";
}

TEST_F(SceneRun, SpeedZeroDrawsThePageAtOnce) {
    Settings().textSpeed = 0;
    StartText(kAiu + "\r\n<WAIT-KEY>\r\n#\r\n");
    Frame();
    EXPECT_EQ(m_Scene.m_nRevealState, 0);
    Frame();
    EXPECT_EQ(m_Scene.m_nRevealState, -1);
}

TEST_F(SceneRun, FirstClickCompletesTheRevealSecondEndsThePage) {
    Settings().textSpeed = 3;
    StartText(kAiu + "\r\n<WAIT-KEY>\r\n" + kKaki + "\r\n<WAIT-KEY>\r\n#\r\n");
    m_Channels.stops.clear();
    Frame();
    Frame();
    ASSERT_EQ(m_Scene.Reveal().next, 1);
    Click();
    Frame();
    // The reveal is cut short and the page drawn whole in the same update.
    EXPECT_EQ(m_Scene.m_nRevealState, -1);
    EXPECT_EQ(m_Scene.Reveal().next, 1) << "no glyph was revealed step by step";
    EXPECT_EQ(m_Scene.m_nClickWait, 1) << "the wait stays";
    EXPECT_TRUE(m_Channels.stops.empty());
    Click();
    Frame();
    // The page ended: the voices were stopped, and the next update reads on.
    EXPECT_EQ(m_Channels.stops, (std::vector<int>{5, 6, 7, 8, 9, 10}));
    Frame();
    EXPECT_EQ(m_Scene.m_nClickWait, 1);
    // The next text joins the page and its reveal starts after the old text.
    EXPECT_EQ(State()->pages[0].glyphCount, 5);
    EXPECT_EQ(m_Scene.Reveal().count, 5);
    EXPECT_GE(m_Scene.Reveal().next, 3);
}

TEST_F(SceneRun, WaitTimeIsNotShortenedByAClickAndSkippedInSkipMode) {
    Settings().textSpeed = 0;
    StartText("<WAIT-TIME 500>\r\n" + kKaki + "\r\n<WAIT-KEY>\r\n#\r\n");
    Frame();
    ASSERT_EQ(m_Scene.GetWaitTimer().active, 1);
    Frame();
    Click();
    Frame();
    EXPECT_EQ(State()->pages[0].glyphCount, 0) << "a click does not end the wait";
    Frames(15);  // 495 ms after the start
    EXPECT_EQ(State()->pages[0].glyphCount, 2) << "the timer ran out and reading went on";

    m_Scene.m_nSkipMode = 1;
    StartText("<WAIT-TIME 500>\r\n" + kKaki + "\r\n<WAIT-KEY>\r\n#\r\n");
    m_Scene.m_nSkipMode = 1;
    Frame();
    EXPECT_EQ(m_Scene.GetWaitTimer().active, 0);

    // The system lock refuses skip's own click; skip still goes on past the wait.
    Settings().skipUnread = 1;
    StartText("<SYSTEM-LOCK ON>\r\n<WAIT-TIME 1500>\r\n<SYSTEM-LOCK OFF>\r\n" + kKaki + "\r\n<WAIT-KEY>\r\n#\r\n");
    m_Scene.m_nSkipMode = 1;
    Frames(4);
    EXPECT_EQ(State()->systemLock, 0) << "skip hung at the locked wait";
    EXPECT_EQ(State()->pages[0].glyphCount, 2);
}

TEST_F(SceneRun, NegativeWaitIsNoWait) {
    StartText("<WAIT-TIME nothing>\r\n" + kKaki + "\r\n<WAIT-KEY>\r\n#\r\n");
    Frame();
    EXPECT_EQ(m_Scene.GetWaitTimer().duration, 0u);
}

TEST_F(SceneRun, CtrlSkipsAndReleaseEndsSkip) {
    Settings().textSpeed = 3;
    Settings().skipUnread = 1;
    StartText("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\np3\r\n<WAIT-KEY>\r\np4\r\n<WAIT-KEY>\r\n#\r\n");
    Frame();
    KeyDown(VK_CONTROL);
    Frame();
    ASSERT_EQ(m_Scene.m_nSkipMode, 1);
    EXPECT_EQ(m_Host.frameRate, 0) << "no frame limit";
    KeyDown(VK_CONTROL);  // pressing again while it runs changes nothing
    Frames(8);
    EXPECT_EQ(m_Scene.m_nSkipMode, 1);
    EXPECT_GE(State()->lineIndex, 7) << "pages go by without clicks";
    KeyUp(VK_CONTROL);
    EXPECT_EQ(m_Scene.m_nSkipMode, 0);
    EXPECT_EQ(m_Host.frameRate, 30);
}

TEST_F(SceneRun, SkipStopsAtAnUnreadPageUnlessSetToSkipIt) {
    Settings().skipUnread = 0;
    StartText("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\n#\r\n");
    m_Scene.m_nSkipMode = 1;
    Frame();
    EXPECT_EQ(m_Scene.m_nSkipMode, 0) << "the page has not been read";
}

TEST_F(SceneRun, SkipRunsThroughReadPagesAndStopsAtTheFirstUnreadOne) {
    std::string six;
    for (int i = 1; i <= 6; ++i) six += "p" + std::to_string(i) + "\r\n<WAIT-KEY>\r\n";
    six += "#\r\n";
    m_Script.GetSaveData().BuildReadLog({"main.txt"}, {8});
    // A first reading of pages 1 to 4 marks them read (three stored lines a page).
    Settings().skipUnread = 1;
    StartText(six);
    m_Scene.m_nSkipMode = 1;
    for (int i = 0; i < 40 && State()->lineIndex < 12; ++i) Frame();
    ASSERT_EQ(State()->lineIndex, 12);
    m_Scene.End();
    Frame();  // the ended task leaves the list at the end of a pass
    // The second time skip goes through them and stops at page 5, unread.
    Settings().skipUnread = 0;
    StartText(six);
    KeyDown(VK_CONTROL);
    Frames(20);
    EXPECT_EQ(m_Scene.m_nSkipMode, 0);
    EXPECT_TRUE(m_Host.tasks.Exists(&m_Scene));
    EXPECT_EQ(State()->lineIndex, 15) << "the reading stopped at page 5";
}

TEST_F(SceneRun, AutoModeAdvancesAfterItsWait) {
    Settings().textSpeed = 0;
    Settings().autoWait1 = 1;  // (1 + 1) × 500 ms after the reveal
    StartText("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\n#\r\n");
    Frame();
    KeyUp(VK_SPACE);
    Frame();
    ASSERT_EQ(Settings().autoMode, 1);
    Frame();  // drawn whole: the auto timer starts
    ASSERT_EQ(m_Scene.GetAutoTimer().active, 1);
    const int line = State()->lineIndex;
    Frames(29);  // 957 ms
    EXPECT_EQ(State()->lineIndex, line);
    Frames(3);
    EXPECT_GT(State()->lineIndex, line) << "the page advanced by itself";
}

TEST_F(SceneRun, ClickDuringAutoOnlyEndsAuto) {
    Settings().textSpeed = 0;
    StartText("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\n#\r\n");
    Frames(2);
    Settings().autoMode = 1;
    const int line = State()->lineIndex;
    Click();
    EXPECT_EQ(Settings().autoMode, 0);
    Frames(2);
    EXPECT_EQ(State()->lineIndex, line) << "the page stays";
    Click();
    Frames(2);
    EXPECT_GT(State()->lineIndex, line);
}

TEST_F(SceneRun, RightClickHidesAndShowsTheWindows) {
    StartText("p1\r\n<WAIT-KEY>\r\n#\r\n");
    Frames(2);
    Send(WM_RBUTTONUP);
    Frame();  // hide request → action 18
    Frame();  // the fade out starts
    ASSERT_EQ(m_Host.fades, (std::vector<DWORD>{100}));
    EXPECT_EQ(m_Drawer.IsEnabled(), 0);
    EXPECT_EQ(m_Scene.GetState(), kSceneWindowFade);
    EndFade();
    Frame();
    EXPECT_EQ(m_Scene.GetState(), kSceneNormal);
    const int line = State()->lineIndex;
    Click();  // only brings the windows back
    Frame();
    EXPECT_EQ(m_Host.fades.size(), 2u);
    EXPECT_EQ(m_Drawer.IsEnabled(), 1);
    EXPECT_EQ(m_Scene.m_nClickWait, 1);
    EndFade();
    Frame();
    EXPECT_EQ(State()->lineIndex, line);
}

TEST_F(SceneRun, WindowCommandsFadeTheScreenOutsideSkipMode) {
    StartText("<WIN-FRAME ON>\r\np1\r\n<WAIT-KEY>\r\n#\r\n");
    Frame();
    EXPECT_EQ(m_Host.fades, (std::vector<DWORD>{100}));
    EXPECT_EQ(State()->windowFrameSwitch, 1);
    EXPECT_TRUE(m_Scene.GetPauseLink()->IsPaused());
    // A fade that does not start leaves nothing waiting.
    m_Host.fadeStarts = 0;
    StartText("<WIN-FRAME ON>\r\np1\r\n<WAIT-KEY>\r\n#\r\n");
    Frame();
    EXPECT_FALSE(m_Scene.GetPauseLink()->IsPaused());
    Frame();
    EXPECT_EQ(m_Scene.m_nClickWait, 1);
}

TEST_F(SceneRun, TheReadingEndsAtTheEndOfTheScript) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"end line", "p1\r\n#\r\n"},
        {"no end line", "p1\r\n<Mov a,1>\r\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        StartText(c.text);
        Frames(4);
        EXPECT_FALSE(m_Host.tasks.Exists(&m_Scene)) << c.name;
    }
}

TEST_F(SceneRun, AMissingScriptEndsTheSceneInsteadOfHanging) {
    m_Scene.StartScript("missing.txt");
    m_Scene.Start();
    Frames(3);
    EXPECT_FALSE(m_Host.tasks.Exists(&m_Scene));
}

TEST_F(SceneRun, ALoopOfJumpsGivesTheFrameBack) {
    StartText("[top]\r\n<Jump top>\r\n");
    Frame();  // returns: the frame's line budget ran out
    EXPECT_TRUE(m_Host.tasks.Exists(&m_Scene));
    Frame();
    EXPECT_TRUE(m_Host.tasks.Exists(&m_Scene));
}

TEST_F(SceneRun, TitleReturnGoesBackWithoutAQuestion) {
    StartText("<TITLE-RETURN MENU>\r\n#\r\n");
    Frame();
    EXPECT_EQ(m_Host.answer, 2);
    EXPECT_EQ(Settings().titleReturn, 1);
    EndFade();  // the 100 ms screen update that window commands bring
    Frame();
    EXPECT_EQ(m_Host.titleReopens, 1);
    EXPECT_FALSE(m_Host.tasks.Exists(&m_Scene));
}

TEST_F(SceneRun, AReturnWithNothingToReturnToGoesBackToTheTitle) {
    StartText("p1\r\n<Return>\r\n#\r\n");
    m_Host.answer = 0;
    Frame();
    EXPECT_EQ(m_Host.answer, 2) << "answered yes without a question";
    EndFade();
    Frame();
    EXPECT_EQ(m_Host.titleOpens, 1);
    EXPECT_FALSE(m_Host.tasks.Exists(&m_Scene));
}

TEST_F(SceneRun, TheReturnToTitleQuestionDecidesAndNoKeepsThePage) {
    m_Host.rows[29] = {548, 484, 0, 0, 64, 26};
    StartText("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\n#\r\n");
    Frames(2);
    const int line = State()->lineIndex;
    // By the window's button or T: left of the button; by the menu: the corner.
    m_Host.answer = 0;
    EXPECT_EQ(1, m_Scene.AskReturnToTitle(0));
    m_Host.answer = 1;
    Frames(2);
    EXPECT_TRUE(m_Host.tasks.Exists(&m_Scene)) << "no keeps the scene";
    EXPECT_EQ(State()->lineIndex, line);
    EXPECT_EQ(1, m_Scene.AskReturnToTitle(1));
    m_Host.answer = 2;
    Frame();
    EXPECT_EQ(m_Host.titleReopens, 1);
    EXPECT_FALSE(m_Host.tasks.Exists(&m_Scene));
    ASSERT_EQ(2u, m_Host.questions.size());
    EXPECT_EQ(548 - 2, m_Host.questions[0].x) << "the box's own width is 0 without its table";
    EXPECT_EQ(484, m_Host.questions[0].y);
    EXPECT_EQ(0, m_Host.questions[1].x);
    EXPECT_EQ(0, m_Host.questions[1].y);
    EXPECT_EQ(m_Host.questionText, SJ("タイトルに戻ります、宜しいですか？"));
}

TEST_F(SceneRun, InputIsDroppedWhileTheSceneWaits) {
    StartText("p1\r\n<WAIT-KEY>\r\n#\r\n");
    Frames(2);
    m_Scene.GetPauseLink()->SetPause(1);
    Click();
    KeyUp(VK_SPACE);
    EXPECT_EQ(m_Scene.m_nClick, 0);
    EXPECT_EQ(m_Scene.m_nActionPending, 0);
}

TEST_F(SceneRun, SystemLockIgnoresClicks) {
    StartText("<SYSTEM-LOCK ON>\r\np1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\n#\r\n");
    Frames(2);
    ASSERT_EQ(State()->systemLock, 1);
    const int line = State()->lineIndex;
    m_Scene.m_nClick = 1;  // a click that reached the update all the same
    Frames(2);
    EXPECT_EQ(State()->lineIndex, line);
}

TEST_F(SceneRun, WheelTowardTheUserDoesNothing) {
    StartText("p1\r\n<WAIT-KEY>\r\n#\r\n");
    Frames(2);
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
    Frame();
    EXPECT_EQ(m_Host.backlogOpens, 0);
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    Frame();
    EXPECT_EQ(m_Host.backlogOpens, 1);
}

TEST_F(SceneRun, AWindowWithoutATextPictureIsNeitherBoundNorDrawn) {
    StartText("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\n#\r\n");
    // A freed text picture (slot -1), as a save from a full slot table leaves it.
    m_Scene.FreeLayer(&State()->windowLayers[kWindowLayerText]);
    ASSERT_EQ(State()->windowLayers[kWindowLayerText].slot, -1);
    Frame();
    EXPECT_EQ(m_Scene.m_nClickWait, 0) << "the page does not wait without its picture";
    Frames(4);
    EXPECT_FALSE(m_Host.tasks.Exists(&m_Scene)) << "the reading went on to the end";
}

TEST_F(SceneRun, ASpeakerLineShowsItsPlateAndGoesOnByItself) {
    const std::string plates = "Bob,0,32\r\n";
    m_Script.ParseNamePlateData(plates.data(), plates.size());
    StartText("\x81\x79" "Bob\x81\x7a\r\nHello\r\n<WAIT-KEY>\r\n\x81\x79" "Zed\x81\x7a\r\n#\r\n");
    Frame();
    EXPECT_EQ(m_Scene.m_nSpeakerStop, 1);
    EXPECT_EQ(State()->windowLayers[kWindowLayerNamePlate].shown, 1);
    EXPECT_EQ(m_Scene.GetWaitTimer().active, 1) << "the 1 ms wait after a speaker line";
    EXPECT_EQ(m_Scene.GetWaitTimer().duration, 1u);
    Frame();
    EXPECT_EQ(State()->pages[0].glyphCount, 5) << "the reading went on by itself";
    EXPECT_EQ(m_Scene.m_nSpeakerStop, 0);
    EXPECT_EQ(m_Scene.m_nClickWait, 1);
}

}  // namespace
