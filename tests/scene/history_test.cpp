// The backlog screen: opening and closing around the scene's task and
// receiver, which pages are shown from the ring, scrolling by wheel, keys,
// buttons and track, and the replay of a page's voices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/direct_draw_manager.h"
#include "platform/user32.h"
#include "scene/history.h"
#include "scene/scene_volume.h"
#include "script/system_settings.h"

namespace {

// Holds the surface format code at 0 for as long as the object lives and then puts the earlier
// code back, since the manager is global and other tests use it too.
struct SoftwareSurfaces {
    SoftwareSurfaces() : saved(g_DirectDrawManager.GetFormatCode()) { g_DirectDrawManager.SetFormatCode(0); }
    ~SoftwareSurfaces() { g_DirectDrawManager.SetFormatCode(saved); }
    uint32_t saved;
};

// Gives the backlog real task and receiver lists and a real surface, and keeps all the rest in
// plain fields. Tests set the mouse and the settings there and read back what the backlog
// switched.
class TestHost : public CHistoryHost {
public:
    CTaskManager* Tasks() override { return &tasks; }
    CMsgReceiverList* Receivers() override { return &receivers; }
    CDirectDrawSurface* SecondarySurface() override { return &screen; }
    // An index outside the table gives an empty rectangle. Rows that no test fills are empty too.
    LayoutRect Row(int i) override { return i >= 0 && i < CLayoutTable::kHistoryRows ? rows[i] : LayoutRect{}; }
    SystemSettings* Settings() override { return &settings; }
    POINT MousePos() override { return mouse; }
    DWORD Now() override { return now; }
    void SetMenuEnables(int t, int s, int l, int o) override { menus = {t, s, l, o}; }
    void SetMesWinEnabled(int on) override { mesWin = on; }

    CTaskManager tasks;
    CMsgReceiverList receivers;
    CDirectDrawSurface screen;
    LayoutRect rows[CLayoutTable::kHistoryRows] = {};
    SystemSettings settings = {};
    POINT mouse = {0, 0};
    DWORD now = 1000;
    std::vector<int> menus;
    int mesWin = 1;
};

struct VoiceCall {
    int channel;
    // A copy of the name, so the record stays valid after the call. It is read up to its
    // terminating zero, so a name passed without one would show up in the test.
    std::string name;
    BOOL loop;
    LONG volume;
};

// Records the replay instead of sounding it.
class TestHistory : public CHistory {
public:
    using CHistory::CHistory;
    std::vector<VoiceCall> plays;
    int stops = 0;

protected:
    void PlayVoice(int c, const char* name, BOOL loop, LONG volume) override {
        plays.push_back({c, name, loop, volume});
    }
    void StopVoice(int) override { ++stops; }
    // No voice ever counts as sounding, so a replay never meets one that is still playing.
    int VoicePlaying(int) override { return 0; }
    void SetVoiceVolume(int, LONG) override {}
};

// Open takes the scene once as a task and once as a receiver. This object is both, so the tests
// can watch the two flags that take it out.
class SceneStandIn : public CTask, public CMsgReceiver {
public:
    LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

// Controls laid out apart from each other; the track runs from y 60 to 560.
constexpr LayoutRect kClose{740, 0, 0, 0, 40, 40};
constexpr LayoutRect kOldest{600, 0, 0, 0, 20, 20};
constexpr LayoutRect kBack{630, 0, 0, 0, 20, 20};
constexpr LayoutRect kForward{660, 0, 0, 0, 20, 20};
constexpr LayoutRect kNewest{690, 0, 0, 0, 20, 20};
// The thumb is 20 high on a track of 500, which leaves 480 for its travel. The dragging test works
// out its pages from that number.
constexpr LayoutRect kThumb{770, 60, 0, 0, 20, 20};
constexpr LayoutRect kIcon{20, 0, 0, 0, 30, 30};

// dy moves the point down for a control that is drawn once per page, such as the voice icon.
POINT CentreOf(const LayoutRect& r, int dy = 0) { return POINT{r.x + r.width / 2, r.y + dy + r.height / 2}; }

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_Host.screen.Create(800, 600, 2048), 0);
        m_Host.rows[1] = kClose;
        m_Host.rows[12] = kOldest;
        m_Host.rows[17] = kBack;
        m_Host.rows[27] = kForward;
        m_Host.rows[32] = kNewest;
        m_Host.rows[22] = kThumb;
        m_Host.rows[37] = kIcon;
        // The scene is put in both lists first, so that Open has something to take out and Close
        // something to bring back.
        m_Host.tasks.AddTask(&m_Scene, CHistory::kPriority);
        m_Host.receivers.Add(&m_Scene, 0);
    }

    // n pages pushed in order, page i numbered i in its speaker name.
    void Fill(int n, int firstSlot = 0) {
        HistoryRing& ring = *m_History.GetRing();
        for (int i = 0; i < n; ++i) {
            HistoryEntry& e = ring.entries[(firstSlot + i) % HistoryRing::kEntries];
            std::memset(&e, 0, sizeof(e));
            // The page number is kept in the speakerColour field, and PageAt reads it from there.
            e.page.speakerColour = i;
        }
        // The write index is the slot after the last page, wrapped at the end of the ring. The
        // count stops at 99 however many pages are pushed.
        ring.writeIndex = (firstSlot + n) % HistoryRing::kEntries;
        ring.count = n > 99 ? 99 : n;
    }
    // Goes from a place on the screen to its ring slot and then to the number Fill wrote, so a
    // test can name the page shown without knowing its slot.
    int PageAt(int view) { return m_History.GetRing()->entries[m_History.GetView(view).ringIndex].page.speakerColour; }

    void Key(WPARAM key) { m_History.WndProc(nullptr, WM_KEYUP, key, 0); }
    void Wheel(short delta) {
        m_History.WndProc(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, 0);
    }
    void Frame() {
        m_History.Update();
        m_History.Draw();
    }
    // The button message carries no position. The backlog gets the pointer from the host's
    // MousePos, so one frame runs with the new position before the button goes down.
    void Press(POINT at) {
        m_Host.mouse = at;
        Frame();
        m_History.WndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    }
    void Release() { m_History.WndProc(nullptr, WM_LBUTTONUP, 0, 0); }

    // Declared before the host, so it is built first and destroyed last, and the host's surface
    // lives entirely under format code 0.
    SoftwareSurfaces m_Software;
    TestHost m_Host;
    SceneStandIn m_Scene;
    TestHistory m_History{&m_Host};
};

TEST_F(HistoryTest, EmptyRingDoesNotOpenAndLeavesTheSceneRunning) {
    EXPECT_EQ(m_History.Open(&m_Scene, &m_Scene), 0);
    // The menus are switched over even when nothing opens, while the scene's task and receiver
    // stay as they were.
    EXPECT_EQ(m_Host.menus, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_FALSE(m_Host.tasks.Exists(&m_History));
    EXPECT_EQ(m_Scene.m_bKilled, 0u);
    EXPECT_EQ(m_Scene.IsRemoved(), 0u);
}

TEST_F(HistoryTest, OpeningTakesTheSceneOutAndClosingPutsItBack) {
    Fill(5);
    ASSERT_EQ(m_History.Open(&m_Scene, &m_Scene), 1);
    EXPECT_TRUE(m_History.IsRunning());
    EXPECT_EQ(m_History.m_uPriority, CHistory::kPriority);
    EXPECT_EQ(m_Scene.m_bKilled, 1u);
    EXPECT_EQ(m_Scene.IsRemoved(), 1u);
    EXPECT_EQ(m_Host.mesWin, 0);

    // A right click only asks for closing; the next frame carries it out and gives the scene, the
    // menus and the message window back.
    m_History.WndProc(nullptr, WM_RBUTTONUP, 0, 0);
    Frame();
    EXPECT_FALSE(m_History.IsRunning());
    EXPECT_EQ(m_Scene.m_bKilled, 0u);
    EXPECT_EQ(m_Scene.IsRemoved(), 0u);
    // RemoveKilled has not run since the opening, so the scene never left the list and closing
    // only had to clear its flags.
    EXPECT_TRUE(m_Host.tasks.Exists(&m_Scene));
    EXPECT_EQ(m_Host.menus, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(m_Host.mesWin, 1);

    // Once the list has dropped both, the backlog opens again.
    m_Host.tasks.RemoveKilled();
    m_Host.receivers.Purge();
    ASSERT_EQ(m_History.Open(&m_Scene, &m_Scene), 1);
    EXPECT_TRUE(m_History.IsRunning());
    // The backlog opens with the last three pages in view: 5 - 3 = 2.
    EXPECT_EQ(m_History.GetTop(), 2);
}

// Each row: pages in the ring, the inputs in order, the top after them and
// whether the backlog asked to close.
struct NavCase {
    const char* name;
    int pages;
    int openTop;
    std::vector<int> inputs;  // key codes; +1 / -1 wheel away / toward the user
    int top;
    int closes;
};

TEST_F(HistoryTest, WheelAndKeysScrollAndCloseAtTheNewestPage) {
    // Page keys move by 3 and stop at both ends. From 7, Page Up gives 4, 1 and 0; Page Down then
    // gives 3, 6 and 9. Page Down from 7 goes to 9, as 10 is past the last page, and only a
    // further press there closes. The wheel stops at 9 without closing.
    const NavCase cases[] = {
        {"two pages: wheel toward the user closes at once", 2, 0, {-1}, 0, 1},
        {"two pages: Down does not move, nor close from the oldest", 2, 0, {VK_DOWN}, 0, 0},
        {"two pages: Page Down does not move, nor close from the oldest", 2, 0, {VK_NEXT}, 0, 0},
        {"ten pages: Page Down goes to the newest, then closes", 10, 7, {VK_NEXT}, 9, 0},
        {"ten pages: Page Down from the newest closes", 10, 7, {VK_NEXT, VK_NEXT}, 9, 1},
        {"ten pages: Page Up three times", 10, 7, {VK_PRIOR, VK_PRIOR, VK_PRIOR}, 0, 0},
        {"ten pages: Page Up stops at the oldest", 10, 7, {VK_PRIOR, VK_PRIOR, VK_PRIOR, VK_PRIOR}, 0, 0},
        {"ten pages: Page Down from the oldest stops before the end", 10, 7,
         {VK_PRIOR, VK_PRIOR, VK_PRIOR, VK_NEXT, VK_NEXT, VK_NEXT}, 9, 0},
        {"ten pages: B and F step back and forward", 10, 7, {'B', 'B', VK_UP, 'F'}, 5, 0},
        {"ten pages: F walks to the newest, then closes", 10, 7, {'F', VK_DOWN, 'F'}, 9, 1},
        {"ten pages: wheel away steps back, toward steps forward", 10, 7, {1, 1, -1}, 6, 0},
        {"ten pages: wheel toward the user stops at the newest", 10, 7, {-1, -1, -1, -1}, 9, 0},
        {"one page: wheel away does nothing", 1, 0, {1}, 0, 0},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backlog for each case, so neither the top nor a close request carries over. Its
        // entries are not filled, because scrolling needs only the count and the write index.
        TestHistory history(&m_Host);
        HistoryRing& ring = *history.GetRing();
        ring.count = c.pages;
        ring.writeIndex = c.pages;
        ASSERT_EQ(history.Open(nullptr, nullptr), 1);
        EXPECT_EQ(history.GetTop(), c.openTop);
        for (int in : c.inputs) {
            // The wheel distance is a signed value in the upper half of wParam. Going through
            // uint16_t keeps a negative one inside its 16 bits: -120 becomes 0xFF88 and is sent as
            // 0xFF880000.
            if (in == 1 || in == -1)
                history.WndProc(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(in * 120)) << 16, 0);
            else
                history.WndProc(nullptr, WM_KEYUP, static_cast<WPARAM>(in), 0);
        }
        EXPECT_EQ(history.GetTop(), c.top);
        EXPECT_EQ(history.GetCloseRequest(), c.closes);
        history.Close();
    }
}

TEST_F(HistoryTest, ShowsUpToThreePagesFromTheTopAcrossTheRingsWrap) {
    // 99 pages written after the ring wrapped: the oldest sits just after the write index.
    Fill(99, 50);
    ASSERT_EQ(m_History.Open(nullptr, nullptr), 1);
    EXPECT_EQ(m_History.GetTop(), 96);
    Frame();
    ASSERT_EQ(m_History.GetVisibleCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(PageAt(k), 96 + k);
        // The pages stand 170 apart, at y 61, 231 and 401.
        EXPECT_EQ(m_History.GetView(k).y, 61 + 170 * k);
    }
    Key(VK_PRIOR);
    // Together with the one before, that makes 41 presses, while 32 are enough to go from 96 to 0
    // in steps of 3. The rest show that the top stays at the oldest page, which Fill put in slot
    // 50.
    for (int i = 0; i < 40; ++i) Key(VK_PRIOR);
    Frame();
    EXPECT_EQ(PageAt(0), 0);
    EXPECT_EQ(m_History.GetView(0).ringIndex, 50);
    EXPECT_EQ(m_History.GetView(2).ringIndex, 52);
}

TEST_F(HistoryTest, RingCountsAndIndexesFromASavedGameStayInsideTheRing) {
    struct Damaged {
        int writeIndex, count, entries;
    };
    // A count of 250 is cut to 99 and one of -3 becomes 0, which leaves nothing to open. The
    // indexes -7 and 130 lie outside the ring and have to be brought back before a page is read.
    for (Damaged d : {Damaged{-7, 250, 99}, Damaged{130, 5, 5}, Damaged{99, -3, 0}}) {
        SCOPED_TRACE(d.writeIndex);
        TestHistory history(&m_Host);
        history.GetRing()->writeIndex = d.writeIndex;
        history.GetRing()->count = d.count;
        ASSERT_EQ(history.Open(nullptr, nullptr), d.entries ? 1 : 0);
        if (!d.entries) continue;
        EXPECT_EQ(history.GetEntryCount(), d.entries);
        history.Update();
        history.Draw();
        // Which page a damaged ring shows first is left open; the test asks only that each slot
        // shown exists.
        for (int k = 0; k < history.GetVisibleCount(); ++k) {
            EXPECT_GE(history.GetView(k).ringIndex, 0);
            EXPECT_LT(history.GetView(k).ringIndex, HistoryRing::kEntries);
        }
        history.Close();
    }
}

TEST_F(HistoryTest, ScrollButtonsActOncePerPress) {
    Fill(10);
    ASSERT_EQ(m_History.Open(nullptr, nullptr), 1);
    // The button stays down during the two frames that follow, yet the top moves once, from 7 to
    // 6. A further step needs a release and a new press.
    Press(CentreOf(kBack));
    Frame();
    Frame();
    EXPECT_EQ(m_History.GetTop(), 6);

    Release();
    Press(CentreOf(kNewest));
    Frame();
    EXPECT_EQ(m_History.GetTop(), 9);
    // The top moved to the last page in the frame before; after one more frame only that page is
    // in view.
    Frame();
    EXPECT_EQ(m_History.GetVisibleCount(), 1);

    Release();
    Press(CentreOf(kOldest));
    Frame();
    EXPECT_EQ(m_History.GetTop(), 0);
}

TEST_F(HistoryTest, DraggingOnTheTrackFollowsThePointerWhileHeld) {
    Fill(40);
    ASSERT_EQ(m_History.Open(nullptr, nullptr), 1);
    // The pointer is 300 below the top of the track, and 40 pages over 480 of travel give page 25.
    // Moved to 120 below the top, it gives page 10.
    Press(POINT{kThumb.x + 5, kThumb.y + 300});  // on the track, below the thumb
    Frame();
    EXPECT_EQ(m_History.GetTop(), 40 * 300 / 480);
    m_Host.mouse.y = kThumb.y + 120;
    Frame();
    EXPECT_EQ(m_History.GetTop(), 10);
    m_Host.mouse.y = kThumb.y + 900;  // off the track: the track alone does not follow
    Frame();
    EXPECT_EQ(m_History.GetTop(), 10);
    // Caught by the thumb, the drag follows the pointer past the track's end.
    m_Host.mouse.y = kThumb.y + m_History.ThumbOffset() + kThumb.height / 2;
    // With the pointer in the middle of the thumb while the button is still down, this frame lets
    // the thumb take over the drag.
    Frame();
    // By the same rule 900 would give page 75, so the top is held to the last page, 39.
    m_Host.mouse.y = kThumb.y + 900;
    Frame();
    EXPECT_EQ(m_History.GetTop(), 39);
    Release();
    // Were the drag still on, this position would give page 5. After the release the pointer no
    // longer moves the top.
    m_Host.mouse.y = kThumb.y + 60;
    Frame();
    EXPECT_EQ(m_History.GetTop(), 39);
}

TEST_F(HistoryTest, ClickOnAVoiceIconReplaysThatPagesVoicesAtTheirVolumes) {
    Fill(2);
    HistoryRing& ring = *m_History.GetRing();
    // Names 7 and 9 of the page are expected on channels 2 and 4, five lower. The second fills all
    // 32 bytes without a terminating zero, so 31 characters of it must arrive.
    std::strcpy(ring.entries[1].page.voiceNames[7], "v_002.ogg");
    // A name filling its whole field must not run into the next one.
    std::memset(ring.entries[1].page.voiceNames[9], 'x', 32);
    m_Host.settings.voiceVolumes[2] = 40;
    m_Host.settings.voiceVolumes[4] = 10;
    m_Host.settings.voiceRepeat = 1;
    ASSERT_EQ(m_History.Open(nullptr, nullptr), 1);
    Frame();

    // The first page has no voices: its icon does nothing.
    Press(CentreOf(kIcon, 61 + 30));
    Release();
    Frame();
    EXPECT_TRUE(m_History.plays.empty());

    // The second page stands 170 below the first, and so does its icon. Hovering over it has to
    // pick ring entry 1 before the release starts the replay.
    Press(CentreOf(kIcon, 61 + 170 + 30));
    EXPECT_EQ(m_History.GetHoveredVoiceEntry(), 1);
    Release();
    Frame();
    // All six channels get a call, with an empty name where the page has no voice.
    ASSERT_EQ(m_History.plays.size(), 6u);
    for (const VoiceCall& call : m_History.plays) {
        SCOPED_TRACE(call.channel);
        const std::string want = call.channel == 2 ? "v_002.ogg" : (call.channel == 4 ? std::string(31, 'x') : "");
        EXPECT_EQ(call.name, want);
        EXPECT_EQ(call.loop, 1);
        // The expected volume is built from the channel's own setting and the master volume, so
        // each voice must use the level of its own channel.
        const int kind = m_Host.settings.voiceVolumes[call.channel];
        EXPECT_EQ(call.volume, LevelToAttenuation(ChannelLevel(kind, m_Host.settings.masterVolume)));
    }

    m_History.plays.clear();
    // With voices muted, the same click on the same icon must not start any replay.
    m_Host.settings.voiceMute = 1;
    Press(CentreOf(kIcon, 61 + 170 + 30));
    Release();
    Frame();
    EXPECT_TRUE(m_History.plays.empty());
}

TEST_F(HistoryTest, CloseButtonClosesOnRelease) {
    Fill(3);
    ASSERT_EQ(m_History.Open(&m_Scene, &m_Scene), 1);
    Press(CentreOf(kClose));
    // Holding the button on the close button does nothing yet, even after a frame. The release
    // asks for closing, which must be done within the two frames after it, with the scene running
    // again.
    Frame();
    EXPECT_TRUE(m_History.IsRunning());
    Release();
    Frame();
    Frame();
    EXPECT_FALSE(m_History.IsRunning());
    EXPECT_EQ(m_Scene.m_bKilled, 0u);
}

}  // namespace
