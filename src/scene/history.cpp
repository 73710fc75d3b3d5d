// The backlog screen (see history.h).
#include "scene/history.h"

#include <cstdio>
#include <cstring>

#include "engine/mouse.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/user32.h"
#include "platform/winmm.h"
#include "scene/scene_volume.h"
#include "script/system_settings.h"

namespace {

constexpr int kRing = HistoryRing::kEntries;
// Three views are stacked down the screen, their tops at 61, 231 and 401. Each shows 150 pixels of
// height, so a step of 170 leaves a gap of 20 between neighbours.
constexpr int kViewTop = 61;
constexpr int kViewStep = 170;
constexpr int kIconDrop = 30;
constexpr int kThumbRow = 22;
constexpr UINT kSystemMemory = 0x800;

// Ring counts and indexes may come from a saved game: keep them inside the ring.
int SafeCount(int n) { return n < 0 ? 0 : (n > kRing - 1 ? kRing - 1 : n); }
// The second modulo is for negative input, since % keeps the sign of its left operand: -1 gives
// -1, then kRing - 1, then kRing - 1 again.
int Wrap(int i) { return ((i % kRing) + kRing) % kRing; }

// A 32-byte name field that may fill its field: copied bounded, always terminated.
void CopyName(char (&dest)[32], const char* src) {
    // Copies all 32 bytes whatever the length of the name, so src must have 32 readable bytes. A
    // name that fills the field loses its last byte to the terminator.
    std::memcpy(dest, src, sizeof(dest));
    dest[sizeof(dest) - 1] = 0;
}

}  // namespace

POINT CHistoryHost::MousePos() { return CMouse::GetPos(); }
DWORD CHistoryHost::Now() { return timeGetTime(); }

CHistory::CHistory(CHistoryHost* host) : m_pHost(host) {
    // One default host is shared by the instances built with a null host. It keeps m_pHost
    // non-null, which the other methods rely on when they use it unchecked.
    static CHistoryHost s_NoHost;
    if (!m_pHost) m_pHost = &s_NoHost;
    SetName("CHistory::EventProc");
    SetReceiverName("CHistory::EventProc");
    SetHandler(0, &CHistory::Update);
    SetHandler(1, &CHistory::Draw);
}

CHistory::~CHistory() { FreeSurfaces(); }

LayoutRect CHistory::Row(int i) const { return m_pHost->Row(i); }

// The comparisons are strict, so the edge pixels do not count: a row at x 100 with width 20
// accepts 101 to 119. dx and dy shift the box, and extraHeight stretches it downwards, which turns
// the thumb's row into the whole track.
bool CHistory::Inside(const LayoutRect& r, int x, int y, int dx, int dy, int extraHeight) {
    const int rx = r.x + dx, ry = r.y + dy;
    return x > rx && y > ry && x < rx + r.width && y < ry + r.height + extraHeight;
}

// The newest entry sits just before writeIndex and the oldest is count slots back. With writeIndex
// 2 and count 5, fromOldest 0 gives -3, which wraps to kRing - 3, and fromOldest 4 gives slot 1.
int CHistory::RingSlot(int fromOldest) const {
    return Wrap(m_Ring.writeIndex - SafeCount(m_Ring.count) + fromOldest);
}

// Maps m_nTop, 0 to m_nEntryCount - 1, onto 0 to kTrackLength. With 5 entries and m_nTop 2 the
// thumb is halfway down. A single entry would divide by zero, so it stays at the top.
int CHistory::ThumbOffset() const {
    return m_nEntryCount > 1 ? m_nTop * kTrackLength / (m_nEntryCount - 1) : 0;
}

// The lower bound is applied last, so that a count of 0 ends at 0 and not at -1.
void CHistory::ClampTop() {
    if (m_nTop > m_nEntryCount - 1) m_nTop = m_nEntryCount - 1;
    if (m_nTop < 0) m_nTop = 0;
}

int CHistory::IsRunning() {
    CTaskManager* tasks = m_pHost->Tasks();
    return tasks && tasks->Exists(this) && !m_bKilled ? 1 : 0;
}

// --- opening and closing -----------------------------------------------------------------

int CHistory::Open(CTask* caller, CMsgReceiver* receiver) {
    m_pHost->SetMenuEnables(0, 0, 0, 1);
    const int count = SafeCount(m_Ring.count);
    if (count < 1) return 0;
    m_Ring.count = count;
    m_Ring.writeIndex = Wrap(m_Ring.writeIndex);

    // Close leaves both flags set. Without this reset IsRunning would report a reopened screen as
    // closed.
    m_bKilled = 0;
    m_bRemoved = 0;
    if (CMsgReceiverList* receivers = m_pHost->Receivers()) receivers->Add(this, 0);
    if (CTaskManager* tasks = m_pHost->Tasks()) tasks->AddTask(this, kPriority);
    m_pHost->SetMesWinEnabled(0);
    // Both callers are remembered so that Close can put them back. They are suspended here, unless
    // the caller is this object, which would otherwise stop itself.
    m_pCallerTask = caller;
    m_pCallerReceiver = receiver;
    if (caller && caller != static_cast<CTask*>(this)) caller->m_bKilled = 1;
    if (receiver && receiver != static_cast<CMsgReceiver*>(this)) receiver->SetRemoved(1);

    // Drops pictures and voices left from an earlier opening before new ones are loaded.
    FreeSurfaces();
    m_nCloseRequest = 0;
    // Makes the first Draw call BuildPage; until then the views set up below are blank.
    m_nRedraw = 1;
    m_nClick = 0;
    m_nPressed = 0;
    m_nHoverEntry = -1;

    m_nEntryCount = count;
    // Opens on the newest entries: with 10 the top is 7, showing 7, 8 and 9. Up to three entries
    // fit at once and start at 0. Scrolling may go on to count - 1, where the newest entry stands
    // alone.
    m_nTop = count < 4 ? 0 : count - 3;

    m_Window.Load("his_window.bmp", m_pHost->PictureArchive());
    m_Buttons.Load("HIS_BTNS.BMP", m_pHost->PictureArchive());
    m_Background.Create(800, 600, kSystemMemory);
    // The screen is kept as it was before the backlog draws on it; Update copies it back when
    // closing.
    if (CDirectDrawSurface* screen = m_pHost->SecondarySurface()) m_Background.Blt(0, 0, 800, 600, screen, 0, 0, 0);

    for (int k = 0; k < 3; ++k) {
        m_aEntry[k].Create(800, 200, kSystemMemory);
        m_aView[k] = HistoryView{};
        m_aText[k].Init(&m_aEntry[k], 800, 200);
    }
    m_nVisible = 0;

    m_pHost->SetWeatherDrawing(0);
    m_nVoicePlaying = 0;
    m_nThumbDrag = 0;
    m_nReady = 0;
    // Starts the 250 ms that Draw waits before it sets m_nReady.
    m_dwOpenTime = m_pHost->Now();
    return 1;
}

// Undoes what Open suspended: this object is marked removed and killed, then the caller's flags
// are cleared and it is added to the lists again. The saved screen is not restored here, and
// FreeSurfaces drops it, so anyone who needs it must copy it back first.
int CHistory::Close() {
    m_pHost->SetMenuEnables(1, 1, 1, 1);
    SetRemoved(1);
    m_bKilled = 1;
    m_pHost->SetMesWinEnabled(1);
    FreeSurfaces();
    if (m_pCallerTask && m_pCallerTask != static_cast<CTask*>(this)) {
        m_pCallerTask->m_bKilled = 0;
        if (CTaskManager* tasks = m_pHost->Tasks()) tasks->AddTask(m_pCallerTask, kPriority);
    }
    if (m_pCallerReceiver && m_pCallerReceiver != static_cast<CMsgReceiver*>(this)) {
        m_pCallerReceiver->SetRemoved(0);
        if (CMsgReceiverList* receivers = m_pHost->Receivers()) receivers->Add(m_pCallerReceiver, 0);
    }
    m_pHost->SetWeatherDrawing(1);
    return 1;
}

// Also stops and releases the voices, so a replay, even a looping one, does not outlast the
// screen.
void CHistory::FreeSurfaces() {
    m_Background.Free();
    m_Window.Free();
    for (CDirectDrawSurface& s : m_aEntry) s.Free();
    m_Buttons.Free();
    for (int c = 0; c < kVoices; ++c) m_aVoice[c].StopAndRelease();
}

// --- voices -----------------------------------------------------------------------------------

void CHistory::PlayVoice(int c, const char* name, BOOL loop, LONG volume) {
    m_aVoice[c].SetArchive(m_pHost->SoundArchive());
    // An empty name starts nothing and does not stop what the slot is already playing; callers
    // that need silence must stop the slot first.
    if (name[0]) m_aVoice[c].Play(2, name, loop);
    m_aVoice[c].GetBuffer().SetVolume(volume);
}

void CHistory::StopVoice(int c) { m_aVoice[c].Stop(); }

// Samples share slot 0 with the voices, so VoicePlaying(0), StopVoice(0) and a replay act on them
// too.
void CHistory::PlaySample(const char* name, LONG volume) {
    m_aVoice[0].SetArchive(m_pHost->SoundArchive());
    m_aVoice[0].Play(1, name, FALSE);
    m_aVoice[0].GetBuffer().SetVolume(volume);
}

int CHistory::VoicePlaying(int c) { return m_aVoice[c].GetBuffer().IsPlaying() ? 1 : 0; }

void CHistory::SetVoiceVolume(int c, LONG volume) { m_aVoice[c].GetBuffer().SetVolume(volume); }

// Missing settings or a slot out of range give 0, which means no attenuation; otherwise the slot's
// level is combined with the master level and converted.
LONG CHistory::VoiceAttenuation(int slot) {
    const SystemSettings* s = m_pHost->Settings();
    if (!s || slot < 0 || slot >= kVoices) return 0;
    return LevelToAttenuation(ChannelLevel(s->voiceVolumes[slot], s->masterVolume));
}

void CHistory::StopVoices() {
    for (int c = 0; c < kVoices; ++c)
        if (VoicePlaying(c)) StopVoice(c);
}

// Does nothing while the backlog is closed. Muting stops the voices instead of turning them down,
// so unmuting does not resume them; the next Update that gets as far as its voice check then finds
// none playing and clears m_nVoicePlaying.
void CHistory::ApplyVoiceVolume() {
    if (!IsRunning()) return;
    m_nRedraw = 1;
    const SystemSettings* s = m_pHost->Settings();
    for (int c = 0; c < kVoices; ++c) {
        if (s && s->voiceMute) StopVoice(c);
        else SetVoiceVolume(c, VoiceAttenuation(c));
    }
}

// Each slot's voice plays at its own voice channel's volume.
void CHistory::ReplayVoices() {
    const SystemSettings* s = m_pHost->Settings();
    const BOOL loop = s && s->voiceRepeat == 1;
    for (int c = 0; c < kVoices; ++c) {
        // Stopped even when the new name is empty, because PlayVoice would then leave the voice of
        // a previously chosen entry running.
        StopVoice(c);
        PlayVoice(c, m_aszHoverVoice[c], loop, VoiceAttenuation(c));
    }
    // Lets Update watch for the end of the replay and ask for a redraw.
    m_nVoicePlaying = 1;
    m_nRedraw = 1;
}

// --- pages --------------------------------------------------------------------------------------

void CHistory::BuildPage() {
    int start = RingSlot(m_nTop);
    // Near the end fewer than three entries remain: with 10 entries and m_nTop 8, n is 2 and the
    // third view stays cleared.
    int n = m_nEntryCount - m_nTop;
    if (n > 3) n = 3;
    m_nVisible = 0;
    int y = kViewTop;
    for (int k = 0; k < 3; ++k) {
        m_aView[k] = HistoryView{};
        // start is incremented after each view and may step past the last slot, so it is wrapped
        // before it is used as an index.
        start = Wrap(start);
        if (k >= n) continue;
        const HistoryEntry& e = m_Ring.entries[start];
        HistoryView& v = m_aView[k];
        for (int c = 0; c < kVoices; ++c) {
            // Voice slot c takes the page's name at index 5 + c. lastVoiceSlot ends as the highest
            // slot that has a name.
            CopyName(v.voiceNames[c], e.page.voiceNames[5 + c]);
            if (v.voiceNames[c][0]) v.lastVoiceSlot = c;
        }
        // If the picture could not be created, only the text is skipped; the view is still placed,
        // so its voice icon goes on working.
        if (m_aEntry[k].HasPicture()) {
            m_aEntry[k].FillRect(0, 0, 800, 200, 0, 0, 0);
            CTextLayer::Render(&m_aEntry[k], &e.page, 130, 20, 0);
            char speaker[32];
            CopyName(speaker, e.page.speakerName);
            if (speaker[0]) {
                // The two marks take 2 bytes each and the name at most 31, so with the terminator
                // 36 of the 48 bytes are used.
                char label[48];
                std::snprintf(label, sizeof(label), "\x81\x79%s\x81\x7A", speaker);
                CTextLayer::DrawString18(&m_aEntry[k], label, 130, 0, 255, 255, 255, 0);
            }
        }
        // Ties the view to its entry: HitTest stores this index as the hovered one and Draw
        // compares against it.
        v.ringIndex = start;
        v.x = 0;
        v.y = y;
        v.width = 800;
        v.height = 150;
        v.shown = 1;
        ++m_nVisible;
        y += kViewStep;
        ++start;
    }
}

// --- input --------------------------------------------------------------------------------------

int CHistory::HitTest(int x, int y) {
    // The buttons towards older entries count only while there is something older, and those below
    // only while there is something newer, so a button at its limit gives no hit.
    if (m_nTop > 0) {
        if (Inside(Row(12), x, y)) return kOldest;
        if (Inside(Row(17), x, y)) return kBack;
    }
    if (m_nTop < m_nEntryCount - 1) {
        if (Inside(Row(32), x, y)) return kNewest;
        if (Inside(Row(27), x, y)) return kForward;
    }
    if (Inside(Row(1), x, y)) return kClose;
    // The thumb lies on the track and must be tested first, or the track would claim it.
    if (Inside(Row(kThumbRow), x, y, 0, ThumbOffset())) return kThumb;
    if (Inside(Row(kThumbRow), x, y, 0, 0, kTrackLength)) return kTrack;
    const LayoutRect icon = Row(37);
    for (const HistoryView& v : m_aView) {
        if (!v.shown || !Inside(icon, x, y, v.x, v.y + kIconDrop)) continue;
        bool voiced = false;
        for (const auto& name : v.voiceNames) voiced = voiced || name[0];
        if (!voiced) continue;
        // A hit on an icon also records the entry and its voice names. ReplayVoices plays from
        // this record, so HitTest must have run at the icon before it.
        m_nHoverEntry = v.ringIndex;
        std::memcpy(m_aszHoverVoice, v.voiceNames, sizeof(m_aszHoverVoice));
        m_nHoverSlot = v.lastVoiceSlot;
        return kVoice;
    }
    m_nReady = 0;
    m_nHoverEntry = -1;
    return kNone;
}

// Messages only move m_nTop or set flags; closing, replaying and dragging are carried out later by
// Update, and the redraw by Draw.
LRESULT CHistory::WndProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    const int last = m_nEntryCount - 1;
    switch (msg) {
        case WM_LBUTTONDOWN:
            m_nRedraw = 1;
            m_nPressed = 1;
            break;
        case WM_LBUTTONUP:
            m_nRedraw = 1;
            m_nClick = 1;
            m_nPressed = 0;
            m_nThumbDrag = 0;
            break;
        case WM_RBUTTONUP:
            m_nCloseRequest = 1;
            break;
        case WM_MOUSEWHEEL: {
            const short delta = GET_WHEEL_DELTA_WPARAM(wParam);
            if (delta < 0 && m_nTop < last) {
                // With two or three entries all are already in view, so wheeling down closes the
                // backlog instead of scrolling. At the newest entry the wheel does nothing,
                // whereas Down and Page Down close.
                if (m_nEntryCount >= 4) ++m_nTop;
                else m_nCloseRequest = 1;
                m_nRedraw = 1;
            } else if (delta > 0 && m_nTop >= 1) {
                --m_nTop;
                m_nRedraw = 1;
            }
            break;
        }
        // Keys act on release, so holding one down moves a single step.
        case WM_KEYUP:
            switch (wParam) {
                case VK_PRIOR:
                    if (m_nTop > 0) {
                        m_nTop -= 3;
                        if (m_nTop < 0) m_nTop = 0;
                        m_nRedraw = 1;
                    }
                    break;
                case VK_NEXT:
                    if (m_nTop >= last) {
                        m_nRedraw = 1;
                        m_nCloseRequest = 1;
                    } else {
                        // Moves a whole page, but no further than the newest entry: with 10
                        // entries, 8 becomes 11 and is cut to 9.
                        if (m_nEntryCount > 3) m_nTop += 3;
                        if (m_nTop >= m_nEntryCount) m_nTop = last;
                        m_nRedraw = 1;
                    }
                    break;
                case VK_UP:
                case 'B':
                    if (m_nTop >= 1) {
                        --m_nTop;
                        m_nRedraw = 1;
                    }
                    break;
                case VK_DOWN:
                case 'F':
                    if (m_nTop >= last) {
                        m_nRedraw = 1;
                        m_nCloseRequest = 1;
                    } else {
                        if (m_nEntryCount >= 4) ++m_nTop;
                        m_nRedraw = 1;
                    }
                    break;
            }
            break;
    }
    return 0;
}

void CHistory::Update() {
    if (m_nCloseRequest) {
        // Must come before Close, which frees m_Background. The return then keeps the rest of the
        // update from running on a closed screen.
        if (CDirectDrawSurface* screen = m_pHost->SecondarySurface())
            if (m_Background.HasPicture()) screen->Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
        Close();
        return;
    }
    // When the host reports an action the rest of this update is skipped; a pending click or press
    // stays set for a later one.
    if (m_pHost->DoSceneAction()) return;
    if (m_nVoicePlaying) {
        bool any = false;
        for (int c = 0; c < kVoices; ++c) any = any || VoicePlaying(c);
        if (!any) {
            m_nVoicePlaying = 0;
            m_nRedraw = 1;
        }
    }
    const POINT mouse = m_pHost->MousePos();
    const int mx = static_cast<int>(mouse.x), my = static_cast<int>(mouse.y);
    int h = HitTest(mx, my);
    // The sound plays only when the mouse arrives at a new control, not while it rests there, nor
    // on the track or with the button held.
    if (h != m_nLastHit) {
        m_nRedraw = 1;
        if (h != kNone && h != kTrack && !m_nPressed) m_pHost->PlaySe04c();
    }
    m_nLastHit = h;

    if (m_nClick) {
        h = HitTest(mx, my);
        m_nLastHit = h;
        const SystemSettings* s = m_pHost->Settings();
        if (h == kVoice && !(s && s->voiceMute)) ReplayVoices();
        // The close button acts on release through m_nClick, so it still works after DrawControls
        // has ended the press. The closing itself happens in the next Update.
        if (h == kClose) {
            m_nCloseRequest = 1;
            m_nRedraw = 1;
        }
        m_nClick = 0;
    }

    if (m_nPressed) {
        h = HitTest(mx, my);
        // Once the thumb is caught the drag holds even if the mouse slides off it, until the
        // button is released.
        if (m_nLastHit == kThumb) m_nThumbDrag = 1;
        if (m_nLastHit == kTrack || m_nThumbDrag) {
            int d = my - Row(kThumbRow).y;
            if (d < 0) d = 0;
            if (d > kTrackLength) d = kTrackLength;
            // With 10 entries, halfway down gives 5. The very bottom gives 10, one past the last
            // entry, which ClampTop below brings back to 9.
            m_nTop = m_nEntryCount * d / kTrackLength;
            h = kThumb;
        }
        // The scroll buttons act on the press, not on the click. DrawControls clears m_nPressed
        // when it draws one pressed, which keeps a held button from scrolling on every frame.
        switch (h) {
            case kOldest: m_nTop = 0; break;
            case kBack: --m_nTop; break;
            case kNewest:
                if (m_nEntryCount > 3) m_nTop = m_nEntryCount - 1;
                break;
            case kForward:
                if (m_nEntryCount > 3) ++m_nTop;
                break;
        }
        ClampTop();
        m_nRedraw = 1;
    }
}

// --- drawing ------------------------------------------------------------------------------------

void CHistory::DrawRow(CDirectDrawSurface* dest, CDirectDrawSurface* src, int row, int dx, int dy) {
    const LayoutRect r = Row(row);
    // A missing target or picture is skipped here, so callers can pass the host's surfaces without
    // checking them.
    if (dest && src && src->HasPicture()) dest->Blt(r.x + dx, r.y + dy, r.width, r.height, src, r.srcX, r.srcY, 2);
}

void CHistory::Draw() {
    CDirectDrawSurface* screen = m_pHost->SecondarySurface();
    // The subtraction is unsigned, so the wait also comes out right when the millisecond clock
    // wraps round to 0.
    if (!m_nReady && m_pHost->Now() - m_dwOpenTime > 250) {
        m_nReady = 1;
        m_nRedraw = 1;
    }
    // Text is rendered into the entry pictures only on a redraw; other frames just copy those
    // pictures. Anything that changes m_nTop must therefore set m_nRedraw as well.
    if (m_nRedraw) {
        BuildPage();
        m_nRedraw = 0;
        if (screen && m_Window.HasPicture()) screen->Blt(0, 0, 800, 600, &m_Window, 0, 0, 0);
    }
    if (!screen) return;
    for (int k = 0; k < 3; ++k) {
        const HistoryView& v = m_aView[k];
        if (!v.shown) continue;
        bool voiced = false;
        for (const auto& name : v.voiceNames) voiced = voiced || name[0];
        const bool hovered = v.ringIndex == m_nHoverEntry;
        // Row 40 is for an entry without voices; a voiced one uses 37 at rest, 38 when hovered and
        // 39 when hovered with the button down.
        const int icon = !voiced ? 40 : (hovered ? (m_nPressed ? 39 : 38) : 37);
        if (m_aEntry[k].HasPicture()) screen->Blt(v.x, v.y, v.width, v.height, &m_aEntry[k], 0, 0, 2);
        DrawRow(screen, &m_Buttons, icon, v.x, v.y + kIconDrop);
        if (hovered && m_nReady) DrawRow(screen, &m_Buttons, 41, v.x, v.y + kIconDrop);
    }
    DrawControls(screen);
}

int CHistory::DrawControls(CDirectDrawSurface* dest) {
    if (m_nTop >= m_nEntryCount) return 0;
    CDirectDrawSurface* sheet = m_pHost->ButtonSurface();
    const int h = m_nLastHit;
    const bool few = m_nEntryCount < 4;
    const bool atOldest = m_nTop < 1, atNewest = m_nTop >= m_nEntryCount - 1;
    // Rows: normal, hover, pressed, disabled (-1 none); drawing a pressed row
    // ends the press, so each scroll button acts once per press.
    struct Control {
        int code, row, disabledRow;
        CDirectDrawSurface* picture;
        bool disabled;
    };
    const Control controls[] = {
        {kClose, 1, -1, sheet, false},
        {kOldest, 12, 15, &m_Buttons, few || atOldest},
        {kBack, 17, 20, &m_Buttons, few || atOldest},
        {kNewest, 32, 35, &m_Buttons, few || atNewest},
        {kForward, 27, 30, &m_Buttons, few || atNewest},
    };
    // A normal row is followed by hover and pressed: kForward uses 27, 28 and 29, with 30 when
    // disabled. Disabled is tested first, so such a button never looks pressed and leaves
    // m_nPressed alone.
    for (const Control& c : controls) {
        int row = c.row;
        if (c.disabled && c.disabledRow >= 0) row = c.disabledRow;
        else if (h == c.code) {
            row = c.row + 1;
            if (m_nPressed) {
                row = c.row + 2;
                m_nPressed = 0;
            }
        }
        DrawRow(dest, c.picture, row);
    }
    const int trackTop = few ? 9 : 6;
    DrawRow(dest, sheet, trackTop);
    // The middle row is repeated one pixel lower each time to fill the track between its two ends.
    for (int i = 0; i < kTrackLength; ++i) DrawRow(dest, sheet, trackTop + 1, 0, i);
    DrawRow(dest, sheet, trackTop + 2);
    if (m_nEntryCount > 3) {
        // Unlike the buttons above, the thumb leaves m_nPressed set, so Update goes on following
        // the mouse during a drag.
        const int row = h == kThumb ? (m_nPressed ? 24 : 23) : 22;
        DrawRow(dest, sheet, row, 0, ThumbOffset());
    }
    // The hovered control gets an additional row once m_nReady is set; the thumb's moves along
    // with it. Voice icons get theirs in Draw.
    if (m_nReady) {
        switch (h) {
            case kClose: DrawRow(dest, &m_Buttons, 5); break;
            case kOldest: DrawRow(dest, &m_Buttons, 16); break;
            case kBack: DrawRow(dest, &m_Buttons, 21); break;
            case kThumb: DrawRow(dest, &m_Buttons, 26, 0, ThumbOffset()); break;
            case kForward: DrawRow(dest, &m_Buttons, 31); break;
            case kNewest: DrawRow(dest, &m_Buttons, 36); break;
        }
    }
    return 1;
}
