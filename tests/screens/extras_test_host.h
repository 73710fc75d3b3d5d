// A small world for the extras screens: an extras host over test objects (a
// catalogue parsed from text, a picture directory with seen flags, script
// values, a layout in which every row has a place of its own) on the effect
// fixture's task and receiver lists.
#pragma once

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../effects/effect_fixture.h"
#include "effects/fade_cross.h"
#include "engine/ini_file.h"
#include "platform/winmm.h"
#include "screens/extras_host.h"
#include "screens/omake_data.h"

// Stands in for the program behind the extras screens: what they ask is answered from public
// fields that a test fills, and much of what they do is kept in counters and lists that a test
// reads afterwards. The task and receiver lists are held as plain pointers and must outlive the
// host.
class FakeExtrasHost : public CExtrasHost {
public:
    FakeExtrasHost(CTaskManager* tasks, CMsgReceiverList* receivers) : m_pTasks(tasks), m_pReceivers(receivers) {
        for (CDirectDrawSurface* p : {&m_Screen, &m_Work1, &m_Work2, &m_Buttons}) {
            p->CreateEx(nullptr, 800, 600, 2048, 0);
            p->FillRect(0, 0, 800, 600, 0, 0, 90);
        }
    }
    // The catalogue from the text of its three files.
    // Lines are given with LF and read with CR LF, as the files have them.
    void SetCatalogue(const std::string& cg, const std::string& bgm, const std::string& mem) {
        CIniFile a, b, c;
        // The converted texts are named locals, so they stay valid until the three Read calls are
        // done.
        const std::string x = Crlf(cg), y = Crlf(bgm), z = Crlf(mem);
        a.Parse(x.data(), x.size());
        b.Parse(y.data(), y.size());
        c.Parse(z.data(), z.size());
        m_Data.ReadPictures(a);
        m_Data.ReadMusic(b);
        m_Data.ReadScenes(c);
    }
    // Puts a CR before each LF, so "a\nb" becomes "a\r\nb". Text that already has CR LF would end
    // up with two CRs.
    static std::string Crlf(const std::string& text) {
        std::string out;
        for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        return out;
    }
    // A picture in the archive at a directory position, seen or not.
    void AddPicture(const std::string& base, int position, bool seen) {
        // The key is the whole file name, and FindPicture matches it exactly. The seen mark
        // belongs to the position, so two pictures given the same position share it.
        m_Pictures[base + ".bmp"] = position;
        if (seen) m_Seen.insert(position);
    }

    CTaskManager* GetTasks() override { return m_pTasks; }
    CMsgReceiverList* GetReceivers() override { return m_pReceivers; }
    CDirectDrawSurface* GetScreen() override { return &m_Screen; }
    CDirectDrawSurface* GetWorkSurface(int n) override { return n == 1 ? &m_Work1 : &m_Work2; }
    CFadeCross* GetFadeCross() override { return &m_Fade; }
    CArchive* GetPictureArchive() override { return nullptr; }
    POINT GetMousePos() override { return m_ptMouse; }
    int ExistsAnySave() override { return 0; }
    // Packs the four switches into one decimal number that a test can compare: 1, 0, 0, 1 gives
    // 1001 and 0, 0, 1, 1 gives 11. The initial -1 means that no call has come.
    void SetMenuEnables(int a, int b, int c, int d) override { m_nMenus = a * 1000 + b * 100 + c * 10 + d; }
    void PlaySe04c() override { m_vSounds.push_back("se04c"); }
    void PlaySe13a() override { m_vSounds.push_back("se13a"); }

    // Rows: the item rows of both tables at places of their own.
    LayoutRect GetOmakeRow(int i) override {
        if (i >= 1 && i <= 8) return {440, 16, 0, 0, 120, 34};                      // the tabs
        // The integer division puts five rows in one place: rows 9 to 13 at x 200, 14 to 18 at
        // 256, 19 to 23 at 312 and 24 to 28 at 368.
        if (i >= 9 && i <= 28) return {200 + 56 * ((i - 9) / 5), 540, 0, 0, 48, 30};  // page buttons
        // Three groups of six rows share the slot grid. Slot k has a surrounding area at row 29 +
        // k, its main area at 35 + k and a strip 130 pixels below the slot's top at 41 + k.
        if (i >= 29 && i <= 34) return Slot(i - 29, 200, 190, -20, -16);
        if (i >= 35 && i <= 40) return Slot(i - 35, 160, 120, 0, 0);
        if (i >= 41 && i <= 46) return Slot(i - 41, 160, 28, 0, 130);
        return {};
    }
    LayoutRect GetSaveLoadRow(int i) override {
        // These three rows share one rectangle, so a click there cannot tell them apart by place.
        if (i >= 62 && i <= 64) return {700, 16, 0, 0, 80, 34};
        if (i == 33) return {0, 0, 0, 0, 128, 96};
        return {};
    }
    static LayoutRect Slot(int k, int w, int h, int dx, int dy) {
        return {80 + 240 * (k % 3) + dx, 106 + 220 * (k / 3) + dy, 0, 0, w, h};
    }
    const COmakeData* GetCatalogue() override { return &m_Data; }
    // Gives -1 for an unknown file, because 0 can be a real position.
    int FindPicture(const char* file) override {
        auto it = m_Pictures.find(file);
        return it == m_Pictures.end() ? -1 : it->second;
    }
    int HasScript(const char* file) override { return m_Scripts.count(file) ? 1 : 0; }
    int GetSeenFlag(int position) override {
        // The question is noted whatever the answer, so a test can see which positions a screen
        // looked up and in what order.
        m_vFlagsAsked.push_back(position);
        return m_Seen.count(position) ? 1 : 0;
    }
    // A named value wins; other tokens are read as numbers. "1" gives 1, and a name missing from
    // the map, such as "V3", gives 0 because atoi finds no digits at its start.
    int32_t GetValue(const char* token) override {
        auto it = m_Values.find(token);
        if (it != m_Values.end()) return it->second;
        return std::atoi(token);
    }
    DWORD Now() override { return timeGetTime(); }
    void PlaySe13b() override { m_vSounds.push_back("se13b"); }
    int PlayBgm(const char* name, int loop, int restart) override {
        // Asking for the piece that already plays, without restart, leaves no entry in m_vPlayed.
        // Other calls are recorded, with " loop" added to the name when loop is set.
        if (m_nBgmPlaying && m_strBgm == name && !restart) return 0;
        m_vPlayed.push_back(std::string(name) + (loop ? " loop" : ""));
        m_strBgm = name;
        m_nBgmPlaying = 1;
        return 0;
    }
    void StopBgm() override {
        // Counts the call even if nothing plays. Clearing the name and the playing mark means that
        // the same piece is recorded again when it is next asked for.
        ++m_nBgmStops;
        m_nBgmPlaying = 0;
        m_strBgm.clear();
    }
    bool IsBgmBufferPlaying() override { return m_nBgmPlaying != 0; }
    void StopVoice() override { ++m_nVoiceStops; }
    CDirectDrawSurface* GetSystemButtons() override { return &m_Buttons; }
    void EndSceneIfListed() override { ++m_nSceneEnds; }
    void StartReplay(const char* script) override { m_vReplays.push_back(script); }
    // Records the numbers and moves nothing. The pause link is left alone, so a caller that waits
    // on it is not woken from here.
    int StartScroll(CDirectDrawSurface*, int x, int y, int x2, int y2, int ms, PauseLink*) override {
        m_vScrolls.push_back({x, y, x2, y2, ms});
        return 0;
    }
    void SetTitleState(int state) override { m_nTitleState = state; }
    void DrawTitleFrame(CDirectDrawSurface* s) override {
        ++m_nTitleFrames;
        // A colour unlike the one the surfaces start with, so a drawn title frame can be
        // recognised.
        s->FillRect(0, 0, 800, 600, 200, 180, 20);
    }
    PauseLink* GetTitleLink() override { return &m_TitleLink; }

    CTaskManager* m_pTasks;
    CMsgReceiverList* m_pReceivers;
    CDirectDrawSurface m_Screen, m_Work1, m_Work2, m_Buttons;
    CFadeCross m_Fade;
    COmakeData m_Data;
    POINT m_ptMouse = {0, 0};
    std::map<std::string, int> m_Pictures;
    std::set<int> m_Seen;
    std::set<std::string> m_Scripts;
    std::map<std::string, int32_t> m_Values;
    std::vector<std::string> m_vSounds, m_vPlayed, m_vReplays;
    std::vector<std::vector<int>> m_vScrolls;
    std::vector<int> m_vFlagsAsked;
    std::string m_strBgm;
    int m_nMenus = -1, m_nBgmPlaying = 0, m_nBgmStops = 0, m_nVoiceStops = 0, m_nSceneEnds = 0;
    int m_nTitleState = -1, m_nTitleFrames = 0;
    PauseLink m_TitleLink;
};

// The fixture: the host, a frame loop, and the mouse as the main window
// gives it to one screen.
class ExtrasFixture : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        m_pHost = std::make_unique<FakeExtrasHost>(&m_Tasks, &m_Receivers);
    }
    void TearDown() override {
        // The lists hold plain pointers, so the screens and the host's own fade are taken out
        // while they still exist. A derived fixture must keep its listed screens alive until this
        // has run.
        for (CTask* t : m_vListed) m_Tasks.Unlink(t);
        m_Tasks.Unlink(&m_pHost->m_Fade);
        m_pHost.reset();
        EffectFixture::TearDown();
    }
    void Runs(int n) {
        for (int i = 0; i < n; ++i) FrameAfter(40);
    }
    template <class Screen>
    bool RunUntil(Screen& s, int state, int n = 200) {
        for (int i = 0; i < n; ++i) {
            if (s.GetState() == state && !s.GetPauseLink()->IsPaused()) return true;
            FrameAfter(40);
        }
        return s.GetState() == state && !s.GetPauseLink()->IsPaused();
    }
    template <class Screen>
    LRESULT Mouse(Screen& s, UINT msg, POINT pt) {
        // Set before the message goes out, so a handler that asks the host for the mouse position
        // gets the point the message carries.
        m_pHost->m_ptMouse = pt;
        return s.WndProc(nullptr, msg, 0, MAKELPARAM(pt.x, pt.y));
    }
    template <class Screen>
    void Click(Screen& s, POINT pt) {
        Mouse(s, WM_MOUSEMOVE, pt);
        Mouse(s, WM_LBUTTONDOWN, pt);
        Mouse(s, WM_LBUTTONUP, pt);
    }
    // Halves are rounded down: {440, 16, 0, 0, 120, 34} gives (500, 33).
    static POINT Centre(const LayoutRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

    std::unique_ptr<FakeExtrasHost> m_pHost;
    // Screens to unlink in TearDown. They are not owned here.
    std::vector<CTask*> m_vListed;
};
