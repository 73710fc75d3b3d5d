/*
 * Runs the full-screen save, load and settings screen as a modal task. WndProc merely records what
 * the mouse does: the hovered item, the press, the click, the scroll position. Update then turns a
 * click into an action through OnClick and advances m_nState through OnState: 1 opened, 2 showing
 * the list, 3 asking about a save or load, 4 awaiting the delete answer, 5 awaiting the save or
 * load answer, 6 and 7 closing. Fades pause the screen through m_PauseLink, and answers are read
 * on a later Update. Slot details are kept between frames, so code that changes a slot's file has
 * to forget that slot afterwards.
 */
#include "screens/save_load.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "effects/fade_cross.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/codepage.h"
#include "platform/kernel32.h"
#include "platform/user32.h"
#include "screens/confirm_dialog.h"
#include "screens/save_load_host.h"
#include "screens/modal_screen.h"
#include "script/message_page.h"
#include "script/save_data.h"

namespace {

// Indexed by m_nMode, so the order must agree with the mode constants.
const char* const kWindowNames[] = {"sav_window.bmp", "load_window.bmp", "cfg_window.bmp"};

// "破損" (Shift-JIS): the mark of a slot whose file is there but is no good save.
constexpr char kDamagedMark[] = "\x94\x6a\x91\xb9";

// Rows of the list that are placed at a visible row's base.
constexpr int kFrameRow = 20;

// Ties an item code to its rows in the layout table. When rowRelative is set, the rectangles are
// offsets from the base of a visible list row, and Draw adds that base for the help text. Draw and
// DrawSlot name their button rows as literals, so a renumbered row has to be changed there as
// well.
struct ItemRows {
    int item;
    int normal, hover, pressed;
    int help;
    bool rowRelative;
};

// Help rows of the items that have one (the close button's depends on the mode).
const ItemRows kItems[] = {
    {CSaveLoad::kLoadTab, 2, 3, 4, 5, false},        {CSaveLoad::kSaveTab, 6, 7, 8, 9, false},
    {CSaveLoad::kConfigTab, 72, 73, 74, 75, false},  {CSaveLoad::kSaveButton, 10, 11, 12, 14, true},
    {CSaveLoad::kLoadButton, 15, 16, 17, 19, true},  {CSaveLoad::kDeleteButton, 23, 24, 25, 27, true},
    {CSaveLoad::kProtectButton, 28, 29, 30, 32, true}, {CSaveLoad::kTop, 37, 38, 39, 41, false},
    {CSaveLoad::kUp, 42, 43, 44, 46, false},         {CSaveLoad::kThumb, 47, 48, 49, 51, false},
    {CSaveLoad::kDown, 52, 53, 54, 56, false},       {CSaveLoad::kBottom, 57, 58, 59, 61, false},
    {CSaveLoad::kClose, 62, 63, 64, 0, false},       {CSaveLoad::kReturnToTitle, 67, 68, 69, 71, false},
};

// Gives null for codes without an entry, such as 0 for no item; callers must test for that.
const ItemRows* FindItem(int item) {
    for (const ItemRows& r : kItems)
        if (r.item == item) return &r;
    return nullptr;
}

// The execute-next flag: a confirmed save or load runs on the frame after
// the one that confirmed it (a load after its fade to black).
int32_t g_nExecuteNext = 0;

}  // namespace

CSaveLoad::CSaveLoad(CSaveLoadHost* host) : m_pHost(host) { SetHandler(0, &CSaveLoad::Update); }

CSaveLoad::~CSaveLoad() { SetHandler(0, &CTask::EmptyHandler); }

// A non-zero value offers the tab. The save tab also tells AskReturnToTitle whether there is a
// running game to lose.
void CSaveLoad::SetTabs(int save, int load, int config) {
    m_nSaveTab = save;
    m_nLoadTab = load;
    m_nConfigTab = config;
}

// Resets everything an earlier opening may have left before the first Draw, because Draw reads the
// hover, press, mode and scroll fields. The screen argument is the picture that closing fades back
// to, and it may be null. The screen stays paused until the opening fade is over.
int CSaveLoad::Open(CDirectDrawSurface* screen, int mode) {
    m_pHost->SetMenuEnables(1, 0, 0, 0);
    OpenModalScreen(this, this, &m_PauseLink, kPriority, m_pHost->GetTasks(), m_pHost->GetReceivers());
    m_pHost->GetSystemButtons();

    m_nMode = std::clamp(mode, 0, 2);
    m_nHoverItem = m_nChosenSlot = m_nHoverRow = m_nResult = 0;
    m_nClick = m_nThumbDrag = m_nSliderDrag = m_nHelpShown = 0;
    m_nPressed = 0;
    m_nReturnPending = 0;
    m_nAnswer = 0;
    ForgetSlots();
    m_dwRestTime = m_pHost->Now();
    // The list opens at the slot used last, limited so that three rows can still be shown.
    m_nFirstVisible = std::clamp(m_pHost->GetLastSlot(), 0, kLastFirstVisible);
    m_nState = 1;
    // The flag lives outside the object, so one left over from an earlier opening would otherwise
    // run a save or load too soon.
    g_nExecuteNext = 0;

    for (CDirectDrawSurface* s : {&m_SavedScreen, &m_Window, &m_Third, &m_ListParts, &m_ConfigParts}) s->Free();
    LoadWindowImage();
    m_ListParts.Load("SAL_BTNS.BMP", m_pHost->GetPictureArchive());
    m_ConfigParts.Load("CFG_BTNS.BMP", m_pHost->GetPictureArchive());
    m_SavedScreen.Create(800, 600, 0x800);
    if (screen) m_SavedScreen.Blt(0, 0, 800, 600, screen, 0, 0, 0);

    CDirectDrawSurface* work1 = m_pHost->GetWorkSurface(1);
    CDirectDrawSurface* work2 = m_pHost->GetWorkSurface(2);
    work1->Free();
    work1->Create(800, 600, 0x800);
    work2->Free();
    work2->Create(800, 600, 0x800);
    // The fade needs two still pictures: work surface 2 holds what is on the screen now and work
    // surface 1 the finished new one. The other fades here use the same arrangement, except the
    // one after a load, which swaps them.
    work2->Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    Draw(work1);
    Fade(500, work2, work1, 0);
    return 1;
}

void CSaveLoad::LoadWindowImage() {
    m_Window.Free();
    m_Window.Load(kWindowNames[std::clamp(m_nMode, 0, 2)], m_pHost->GetPictureArchive());
}

void CSaveLoad::Fade(DWORD ms, CDirectDrawSurface* from, CDirectDrawSurface* to, int skippable) {
    CFadeCross* fade = m_pHost->GetFadeCross();
    // When the fade cannot start, the method returns without pausing, and the caller's next state
    // simply follows without a transition.
    if (!fade || fade->Start(ms, m_pHost->GetScreen(), from, to, 1, nullptr) != 1) return;
    // The fade gets this screen's link as its waiter before the pause is set, so that the end of
    // the fade can resume the screen.
    fade->GetPauseLink()->SetWaiter(&m_PauseLink);
    fade->SetSkippable(skippable);
    m_PauseLink.SetPause(1);
}

// The edges themselves do not count: a row at x 100 with width 50 is hit from 101 to 149.
bool CSaveLoad::Inside(int row, int x, int y, int dx, int dy) {
    LayoutRect r = m_pHost->GetRow(row);
    const int left = r.x + dx, top = r.y + dy;
    return x > left && x < left + r.width && y > top && y < top + r.height;
}

// Returns the item under the point, or 0, but also changes state: it can scroll the list, start a
// thumb drag, set m_nHoverRow and hide the help. Update relies on these effects and discards the
// result.
int CSaveLoad::HitTest(int x, int y) {
    if (m_nThumbDrag) {
        // While the thumb is held, the pointer may leave it sideways and still scroll. The
        // distance below the thumb's top position is cut to the track and scaled: 0 shows the
        // first slots and kTrackLength gives kLastFirstVisible, with fractions rounded down.
        const int offset = std::clamp(y - m_pHost->GetRow(47).y, 0, kTrackLength);
        m_nFirstVisible = offset * kLastFirstVisible / kTrackLength;
        return kThumb;
    }
    const int replay = m_pHost->IsReplay();
    if (m_nMode == kModeSave) {
        if (Inside(2, x, y) && m_nLoadTab && !replay) return kLoadTab;
        if (Inside(72, x, y) && m_nConfigTab) return kConfigTab;
    } else if (m_nMode == kModeLoad) {
        if (Inside(6, x, y) && m_nSaveTab && !replay && m_pHost->ExistsAnySave()) return kSaveTab;
        if (Inside(72, x, y) && m_nConfigTab) return kConfigTab;
    } else if (!replay) {
        if (Inside(2, x, y) && m_nLoadTab && m_pHost->ExistsAnySave()) return kLoadTab;
        if (Inside(6, x, y) && m_nSaveTab && m_pHost->ExistsAnySave()) return kSaveTab;
    }
    if (Inside(62, x, y)) return kClose;
    // The settings page has no list, so the row buttons and the scroll bar below must not be
    // tested there.
    if (m_nMode == kModeConfig) {
        if (const int code = HitTestConfig(x, y)) return code;
        m_nHelpShown = 0;
        return 0;
    }
    if (Inside(67, x, y)) return kReturnToTitle;
    for (int r = 0; r < 3; ++r) {
        const int slot = m_nFirstVisible + r;
        const LayoutRect base = m_pHost->GetRow(kFrameRow + r);
        const bool exists = SlotExists(slot);
        const bool prot = exists && SlotProtected(slot);
        int code = 0;
        // An empty slot can only be saved to. A protected one keeps the protect button and, in
        // load mode, the load button. Deleting needs a slot that exists and is not protected. The
        // button rectangles are relative to the list row, hence the added base.
        if (m_nMode == kModeLoad && exists && Inside(15, x, y, base.x, base.y)) code = kLoadButton;
        else if (m_nMode == kModeSave && !prot && Inside(10, x, y, base.x, base.y)) code = kSaveButton;
        else if (exists && !prot && Inside(23, x, y, base.x, base.y)) code = kDeleteButton;
        else if (exists && Inside(28, x, y, base.x, base.y)) code = kProtectButton;
        if (code) {
            // Written on a hit alone, so it keeps the last row whose button was under the pointer.
            // OnClick and the question boxes work out slot and position from it.
            m_nHoverRow = r;
            return code;
        }
    }
    if (Inside(37, x, y)) return kTop;
    if (Inside(57, x, y)) return kBottom;
    // The thumb is tested before the track because it lies inside it.
    if (Inside(47, x, y, 0, ThumbOffset())) {
        if (m_nPressed) m_nThumbDrag = 1;
        return kThumb;
    }
    const LayoutRect thumb = m_pHost->GetRow(47);
    // The track reaches from the thumb's top position to its lowest one plus the thumb's own
    // height.
    if (x > thumb.x && x < thumb.x + thumb.width && y > thumb.y && y < thumb.y + thumb.height + kTrackLength) {
        if (m_nPressed) {
            m_nThumbDrag = 1;
            // Update ignores the return value, so the hover item is set here for the thumb to be
            // drawn as pressed. The next HitTest then moves the list to the pointer.
            m_nHoverItem = kThumb;
            return kThumb;
        }
        return kTrack;
    }
    if (Inside(42, x, y)) return kUp;
    if (Inside(52, x, y)) return kDown;
    m_nHelpShown = 0;
    return 0;
}

LRESULT CSaveLoad::WndProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Input is dropped while a fade or another pause is running, so a click cannot start a second
    // action in the middle of one.
    if (m_PauseLink.IsPaused() || msg < WM_MOUSEMOVE || msg > WM_MOUSEWHEEL) return 0;
    switch (msg) {
    case WM_MOUSEMOVE: {
        // The coordinates are signed 16-bit values; without the cast, a point just left of the
        // window would read as 65535 and not -1.
        const int code = HitTest(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
        // The sound plays on entering another item, not on each move within it. The bare track
        // stays silent.
        if (code != 0 && code != m_nHoverItem && code != kTrack) m_pHost->PlaySe04c();
        m_nHoverItem = code;
        // Restarts the rest time after which Draw brings up the help text.
        m_dwRestTime = m_pHost->Now();
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (m_nHoverItem != 0) {
            m_nPressed = 1;
            if (m_nHoverItem == kClose) m_pHost->PlaySe13b();
            else m_pHost->PlaySe13a();
        }
        return 0;
    case WM_LBUTTONUP:
        // The click is only noted here. Update acts on it, so that saving, fading and asking
        // happen in the task's own step.
        m_nClick = 1;
        m_nPressed = m_nThumbDrag = m_nSliderDrag = 0;
        return 0;
    case WM_RBUTTONUP:
        BeginClose();
        return 1;
    case WM_MOUSEWHEEL: {
        const int16_t delta = static_cast<int16_t>(HIWORD(wParam));
        // Turning the wheel towards the user gives a negative delta and moves the list down one
        // slot, whatever the size of the delta.
        if (delta < 0) Scroll(1);
        else if (delta > 0) Scroll(-1);
        return 0;
    }
    default:
        return 0;
    }
}

// The clamp lets callers pass far too large a step: OnClick uses -999 and 999 to reach the two
// ends.
int CSaveLoad::Scroll(int delta) {
    m_nFirstVisible = std::clamp(m_nFirstVisible + delta, 0, kLastFirstVisible);
    return 1;
}

// Returns 1 once the request is pending and 0 when this screen is not running or another question
// is open. The answer is not awaited here; Update reads it when m_nReturnPending is set.
int CSaveLoad::AskReturnToTitle(int place) {
    if (!m_pHost->GetTasks()->Exists(static_cast<CTask*>(this)) || m_bKilled) return 0;
    // A question already open keeps its own answer: this one is not asked.
    CConfirmDialog* box = m_pHost->GetConfirmDialog();
    if (box && box->IsRunning()) return 0;
    if (m_nSaveTab) {
        int x = 0, y = 0;
        if (place == 0) {
            const LayoutRect button = m_pHost->GetRow(67);
            // The box goes to the left of the button with a gap of two pixels: a button at 600 and
            // a frame 200 wide give 398. For other places the box is opened at 0, 0.
            x = button.x - (box ? box->GetFrameWidth() : 0) - 2;
            y = button.y;
        }
        Confirm(SJ("タイトルに戻ります、宜しいですか？"), x, y);
    } else {
        // Opened from the title there is no game to lose.
        PresetAnswer(2);
    }
    m_nReturnPending = 1;
    return 1;
}

void CSaveLoad::Confirm(const char* question, int x, int y) {
    CConfirmDialog* box = m_pHost->GetConfirmDialog();
    // Answer 1 is a no. It stands when there is no box, so nothing is deleted, overwritten or left
    // without consent.
    m_nAnswer = 1;
    if (!box) {
        m_pHost->Log("CSaveLoad: no confirmation dialog; the question is answered no");
        return;
    }
    box->Open(m_pHost->GetScreen(), 1, question, x, y);
}

int CSaveLoad::Answer() {
    CConfirmDialog* box = m_pHost->GetConfirmDialog();
    // The box's answer takes precedence; the stored one counts when there is no box.
    return box ? box->GetAnswer() : m_nAnswer;
}

// Stores the answer in both places that Answer may read, so a step can skip the question and still
// go through the same states.
void CSaveLoad::PresetAnswer(int answer) {
    m_nAnswer = answer;
    if (CConfirmDialog* box = m_pHost->GetConfirmDialog()) box->SetAnswer(answer);
}

int CSaveLoad::PartRow(int item, int normal, int hover, int pressed) {
    if (m_nHoverItem != item) return normal;
    return m_nPressed ? pressed : hover;
}

void CSaveLoad::DrawPart(CDirectDrawSurface* dest, CDirectDrawSurface* parts, int row, int dx, int dy) {
    const LayoutRect r = m_pHost->GetRow(row);
    if (!parts) return;
    dest->Blt(r.x + dx, r.y + dy, r.width, r.height, parts, r.srcX, r.srcY, 2);
}

// Gives 0 when the hovered item has no help, and Draw then draws none.
int CSaveLoad::HelpRow() {
    if (m_nHoverItem == kClose) {
        if (m_pHost->IsReplay()) return 66;
        return m_nMode == kModeSave ? 76 : 77;
    }
    const ItemRows* item = FindItem(m_nHoverItem);
    return item ? item->help : 0;
}

void CSaveLoad::Draw(CDirectDrawSurface* surface) {
    surface->Blt(0, 0, 800, 600, &m_Window, 0, 0, 0);
    const int replay = m_pHost->IsReplay();
    // Relies on the three pictures of a tab lying in consecutive rows: 2 normal, 3 hovered and 4
    // pressed for the load tab.
    auto tab = [&](int item, int normal) { DrawPart(surface, &m_ListParts, PartRow(item, normal, normal + 1, normal + 2)); };
    if (m_nMode == kModeSave) {
        if (m_nLoadTab && !replay) tab(kLoadTab, 2);
        if (m_nConfigTab) tab(kConfigTab, 72);
    } else if (m_nMode == kModeLoad) {
        if (m_nSaveTab && !replay) tab(kSaveTab, 6);
        if (m_nConfigTab) tab(kConfigTab, 72);
    } else if (!replay && m_pHost->ExistsAnySave()) {
        if (m_nLoadTab) tab(kLoadTab, 2);
        if (m_nSaveTab) tab(kSaveTab, 6);
    }
    CDirectDrawSurface* sys = m_pHost->GetSystemButtons();
    DrawPart(surface, sys, PartRow(kClose, 62, 63, 64));
    if (m_nMode == kModeConfig) {
        DrawConfig(surface);
    } else {
        DrawPart(surface, &m_ListParts, PartRow(kReturnToTitle, 67, 68, 69));
        for (int r = 0; r < 3; ++r) {
            DrawPart(surface, &m_ListParts, kFrameRow + r);
            const LayoutRect base = m_pHost->GetRow(kFrameRow + r);
            DrawSlot(surface, m_nFirstVisible + r, base.x, base.y);
        }
        // At either end of the list, the two buttons leading that way get a fixed picture in place
        // of the hover and pressed ones.
        const bool atTop = m_nFirstVisible < 1, atEnd = m_nFirstVisible >= kLastFirstVisible;
        DrawPart(surface, &m_ListParts, atTop ? 40 : PartRow(kTop, 37, 38, 39));
        DrawPart(surface, &m_ListParts, atEnd ? 60 : PartRow(kBottom, 57, 58, 59));
        DrawPart(surface, &m_ListParts, atTop ? 45 : PartRow(kUp, 42, 43, 44));
        DrawPart(surface, &m_ListParts, atEnd ? 55 : PartRow(kDown, 52, 53, 54));
        // The thumb's layout row gives its top position; the offset moves it to match the scroll
        // position, and HitTest uses the same offset.
        DrawPart(surface, sys, PartRow(kThumb, 47, 48, 49), 0, ThumbOffset());
    }
    int configDx = 0;
    const int configHelp = m_nMode == kModeConfig && m_nHelpShown == 1 ? ConfigHelpRow(&configDx) : 0;
    if (configHelp) {
        const LayoutRect r = m_pHost->GetConfigRow(configHelp);
        surface->Blt(r.x + configDx, r.y, r.width, r.height, &m_ConfigParts, r.srcX, r.srcY, 2);
    } else if (m_nHelpShown == 1) {
        const int help = HelpRow();
        const ItemRows* item = FindItem(m_nHoverItem);
        if (help > 0) {
            int dx = 0, dy = 0;
            // Buttons inside the list have their help next to the row they belong to, so the row's
            // base is added as in DrawSlot.
            if (item && item->rowRelative) {
                const LayoutRect base = m_pHost->GetRow(kFrameRow + m_nHoverRow);
                dx = base.x;
                dy = base.y;
            }
            if (m_nHoverItem == kThumb) dy = ThumbOffset();
            DrawPart(surface, &m_ListParts, help, dx, dy);
        }
    } else if (m_pHost->Now() - m_dwRestTime > 250) {
        // After more than 250 ms without mouse movement the help is switched on. It appears with
        // the next Draw, as this one has already passed the branches that draw it.
        m_nHelpShown = 1;
    }
}

void CSaveLoad::DrawSlot(CDirectDrawSurface* surface, int slot, int x, int y) {
    const bool hovered = slot == m_nFirstVisible + m_nHoverRow;
    // Three rows share the same button codes, so just the row recorded by HitTest may show the
    // hover or pressed picture.
    auto pick = [&](int item, int normal) {
        return hovered ? PartRow(item, normal, normal + 1, normal + 2) : normal;
    };
    int save = pick(kSaveButton, 10), load = pick(kLoadButton, 15), del = pick(kDeleteButton, 23),
        prot = pick(kProtectButton, 28);
    char text[32];
    // Slots count from 0 and are shown from 1: slot 0 reads "01".
    std::snprintf(text, sizeof text, "%02d", slot + 1);
    const LayoutRect number = m_pHost->GetRow(35);
    SlotInfo& info = Slot(slot);
    const int condition = info.condition;
    // The header is read through the pointer for each slot, empty ones included, so Slot must
    // supply one in every case.
    const SaveHeader& header = *info.header;
    auto drawDate = [&] {
        const LayoutRect date = m_pHost->GetRow(36);
        // The remainders hold each number to its printed width, whatever the file contained: a
        // year of 12024 prints as 2024. The text is then 16 characters and fits the buffer.
        std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u", header.year % 10000u, header.month % 100u,
                      header.day % 100u, header.hour % 100u, header.minute % 100u);
        m_pHost->DrawText(surface, text, x + date.x, y + date.y);
    };
    if (condition == CSaveData::kSaveGood) {
        if (header.protect) {
            // The pictures show the protection: the protect button uses its pressed row and so
            // looks held down, while save and delete get fixed pictures that ignore the pointer.
            save = 13;
            del = 26;
            prot = 30;
        }
        CDirectDrawSurface& thumb = info.thumb;
        m_pHost->DrawText(surface, text, x + number.x, y + number.y);
        drawDate();
        const LayoutRect box = m_pHost->GetRow(34);
        surface->StretchBlt(x + box.x, y + box.y, box.width, box.height, &thumb, 0, 0, 128, 96);
    } else {
        prot = 31;
        // A damaged file keeps its load button, so that loading it says it failed.
        if (condition != CSaveData::kSaveDamaged) load = 18;
        del = 26;
        DrawPart(surface, &m_ListParts, 33, x, y);
        m_pHost->DrawText(surface, text, x + number.x, y + number.y);
        if (condition == CSaveData::kSaveDamaged) {
            // A damaged file may still have a readable header; the date is drawn only in that
            // case.
            if (info.headerRead) drawDate();
            const LayoutRect box = m_pHost->GetRow(34);
            m_pHost->DrawText(surface, kDamagedMark, x + box.x + 4, y + box.y + 4);
        }
    }
    // Load and save share one place in the row, and the mode decides which is drawn.
    DrawPart(surface, &m_ListParts, m_nMode == kModeLoad ? load : save, x, y);
    DrawPart(surface, &m_ListParts, del, x, y);
    DrawPart(surface, &m_ListParts, prot, x, y);
}

// Starts the way out: a fade from the present screen to the picture taken at opening. State 6 is
// set first, so when the fade ends Update passes through 6 and 7 to Close.
void CSaveLoad::BeginClose() {
    m_nState = 6;
    CDirectDrawSurface* work1 = m_pHost->GetWorkSurface(1);
    CDirectDrawSurface* work2 = m_pHost->GetWorkSurface(2);
    work2->Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    work1->Blt(0, 0, 800, 600, &m_SavedScreen, 0, 0, 0);
    Fade(500, work2, work1, 1);
    if (m_pHost->IsSceneListed()) m_pHost->SetMenuEnables(1, 1, 1, 1);
    else m_pHost->SetMenuEnables(0, 0, 1, 1);
}

// Releases the pictures needed only while open and leaves the modal arrangement that Open entered.
// The two button sheets stay loaded until the next Open frees them.
void CSaveLoad::Close() {
    m_SavedScreen.Free();
    m_Window.Free();
    m_Third.Free();
    m_nState = 7;
    CloseModalScreen(this, this, &m_PauseLink, m_pHost->GetTasks(), m_pHost->GetReceivers());
}

// Carries out the confirmed save or load. A result of 0 tells OnState to return to the list, as
// during a replay or after a failed load.
int CSaveLoad::Execute(int slot) {
    if (m_pHost->IsReplay()) return 0;
    if (m_nMode == kModeSave) {
        m_nState = 2;
        SaveSlot(slot);
        m_pHost->SetMenuEnables(1, 1, 1, 1);
        return 1;
    }
    if (m_nMode == kModeLoad) {
        if (!LoadSlot(slot)) return 0;
        m_nResult = 1;
        CDirectDrawSurface* work1 = m_pHost->GetWorkSurface(1);
        CDirectDrawSurface* work2 = m_pHost->GetWorkSurface(2);
        // The screen is black by now, so this fades from black into the loaded scene. LoadSlot has
        // already set state 6, and the screen closes once the fade is over.
        work1->Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
        if (CDirectDrawSurface* scene = m_pHost->GetSceneComposed()) work2->Blt(0, 0, 800, 600, scene, 0, 0, 0);
        Fade(500, work1, work2, 1);
        m_pHost->SetMenuEnables(1, 1, 1, 1);
        return 1;
    }
    return 1;
}

// WriteSlot forgets the slot before the redraw, so Draw shows the new date and thumbnail and not
// the kept ones.
int CSaveLoad::SaveSlot(int slot) {
    WriteSlot(slot);
    m_pHost->SetLastSlot(slot);
    LoadWindowImage();
    Draw(m_pHost->GetScreen());
    return 1;
}

int CSaveLoad::WriteSlot(int slot) {
    const int written = m_pHost->WriteGame(slot);
    // Forgotten even when the write failed, since the file may have changed all the same. The
    // failure is reported to the player, but the result stays 1.
    ForgetSlot(slot);
    if (!written) m_pHost->ShowSaveError();
    return 1;
}

int CSaveLoad::LoadSlot(int slot) {
    // A file changed on disk since the list was read is not what the player chose.
    if (!SlotUnchanged(slot)) {
        m_pHost->Log("CSaveLoad: the slot changed on disk; not loaded");
        ForgetSlot(slot);
        m_pHost->ShowLoadError();
        return 0;
    }
    if (!m_pHost->LoadGame(slot)) {
        m_pHost->ShowLoadError();
        return 0;
    }
    // Closing begins after a successful load alone; the failure paths above keep the state, and
    // Execute's 0 brings the list back.
    m_nState = 6;
    return 1;
}

// One step of the screen. While paused it does nothing, which is what holds back the reading of
// answers and the next state until a fade has ended. A pending return to the title comes before
// clicks and states.
void CSaveLoad::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;

    if (m_nReturnPending == 1) {
        m_nReturnPending = 0;
        if (Answer() == 2) {
            m_pHost->ReturnToTitle();
            Close();
        } else {
            m_nState = 2;
        }
        return;
    }
    POINT pt = m_pHost->GetMousePos();
    // With the button held, the test is repeated on each step, so a thumb drag follows the pointer
    // even without a new move message.
    if (m_nPressed) HitTest(pt.x, pt.y);
    if (m_nClick == 1) {
        m_nClick = 0;
        // Refreshes m_nHoverRow for the point of the click. The item itself remains the one
        // recorded by the last mouse move.
        HitTest(pt.x, pt.y);
        // True means a fade or a question has begun, and the state must not run in this step.
        // Otherwise it runs at once, so a click on save brings up its question without a frame
        // between.
        if (OnClick()) return;
    }
    OnState();
}

bool CSaveLoad::OnClick() {
    const LayoutRect base = m_pHost->GetRow(kFrameRow + m_nHoverRow);
    const int slot = m_nFirstVisible + m_nHoverRow;
    switch (m_nHoverItem) {
    case kLoadTab:
    case kSaveTab:
    case kConfigTab: {
        m_nMode = m_nHoverItem == kLoadTab ? kModeLoad : (m_nHoverItem == kSaveTab ? kModeSave : kModeConfig);
        LoadWindowImage();
        CDirectDrawSurface* work1 = m_pHost->GetWorkSurface(1);
        CDirectDrawSurface* work2 = m_pHost->GetWorkSurface(2);
        work2->Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
        // Drawn after the mode and window picture have changed, so the fade leads from the old
        // page to the new one.
        Draw(work1);
        Fade(200, work2, work1, 1);
        return true;
    }
    case kSaveButton:
        m_nChosenSlot = slot;
        m_nState = 3;
        break;
    case kLoadButton:
        if (SlotExists(slot)) {
            m_nChosenSlot = slot;
            m_nState = 3;
        }
        break;
    case kDeleteButton:
        if (!SlotProtected(slot)) {
            m_nChosenSlot = slot;
            m_nState = 4;
            const LayoutRect del = m_pHost->GetRow(23);
            Confirm(SJ("削除しますか？"), base.x + del.x + del.width + 2, base.y + del.y);
            // Without this early return, state 4 would run in the same step, take the unanswered
            // question for a no and go back to the list.
            return true;
        }
        break;
    case kTop: Scroll(-999); break;
    case kUp: Scroll(-1); break;
    case kBottom: Scroll(999); break;
    case kDown: Scroll(1); break;
    case kProtectButton:
        SlotFileOp(kSlotOp_Protect, m_pHost->GetSlotPath(slot));
        // The protection is stored in the file, so the slot must be read again for the new picture
        // and button rules to apply.
        ForgetSlot(slot);
        break;
    case kReturnToTitle: AskReturnToTitle(0); break;
    case kClose: BeginClose(); return true;
    default: break;
    }
    return false;
}

// Opens the box two pixels right of the button in the chosen row: a row base of 40, a button at
// 300 and a width of 60 give x 402.
void CSaveLoad::AskAtRowButton(const char* question, int row) {
    const LayoutRect base = m_pHost->GetRow(kFrameRow + m_nHoverRow);
    const LayoutRect button = m_pHost->GetRow(row);
    Confirm(question, base.x + button.x + button.width + 2, base.y + button.y);
}

void CSaveLoad::FadeToBlack() {
    CDirectDrawSurface* work1 = m_pHost->GetWorkSurface(1);
    CDirectDrawSurface* work2 = m_pHost->GetWorkSurface(2);
    work2->Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    work1->FillRect(0, 0, 800, 600, 0, 0, 0);
    Fade(200, work2, work1, 1);
}

void CSaveLoad::OnState() {
    switch (m_nState) {
    // The opening fade pauses Update, so this state is reached after it; the list becomes active
    // on the step that follows.
    case 1:
        m_nState = 2;
        break;
    case 2:
        Draw(m_pHost->GetScreen());
        break;
    case 3:
        if (m_nMode == kModeLoad) {
            if (SlotExists(m_nChosenSlot)) {
                AskAtRowButton(SJ("ロードしますか？"), 15);
                m_nState = 5;
            } else {
                m_nState = 2;
            }
        } else if (m_nMode == kModeSave) {
            // The slot is looked up again before writing, so a protected one leads back to the
            // list without a question.
            if (SlotProtected(m_nChosenSlot)) {
                m_nState = 2;
            } else {
                // An empty slot is written without asking.
                if (SlotExists(m_nChosenSlot)) AskAtRowButton(SJ("上書きしますか？"), 10);
                else PresetAnswer(2);
                m_nState = 5;
            }
        }
        break;
    case 4:
        // Reached on a step after the question was opened. Any answer but 2 leaves the file alone,
        // and both ways lead back to the list.
        if (Answer() == 2) {
            SlotFileOp(kSlotOp_Delete, m_pHost->GetSlotPath(m_nChosenSlot));
            ForgetSlot(m_nChosenSlot);
        }
        m_nState = 2;
        break;
    case 5:
        if (Answer() != 2) {
            m_nState = 2;
        } else if (g_nExecuteNext) {
            g_nExecuteNext = 0;
            // A successful load leaves the state at 6, set by LoadSlot, so the screen goes on to
            // close; a save returns to the list.
            if (Execute(m_nChosenSlot) == 0) m_nState = 2;
            else if (m_nMode == kModeSave) m_nState = 2;
        } else {
            if (m_nMode == kModeLoad) FadeToBlack();
            g_nExecuteNext = 1;
        }
        break;
    case 6:
        m_nState = 7;
        break;
    case 7:
        Close();
        break;
    default:
        break;
    }
}

// Appends the page's glyphs to the header's page text, a line feed as CR LF,
// always leaving room for the closing NUL.
void CSaveLoad::FillPageText(SaveHeader* header, const MessagePage& page) {
    // Clearing the whole field supplies the closing NUL and removes any text from an earlier page.
    std::memset(header->pageText, 0, sizeof header->pageText);
    size_t used = 0;
    // A negative glyph count becomes 0, and one beyond the page's array is cut to kGlyphs, so the
    // loop stays within the array.
    const int count = page.glyphCount < 0 ? 0 : (page.glyphCount > MessagePage::kGlyphs ? MessagePage::kGlyphs
                                                                                          : page.glyphCount);
    for (int i = 0; i < count; ++i) {
        const char* ch = page.glyphs[i].character;
        const char* text = ch[0] == '\n' ? "\r\n" : ch;
        // The length is bounded by the glyph's own field, which therefore need not end in a NUL.
        const size_t len = strnlen(text, sizeof page.glyphs[i].character);
        // A glyph goes in whole or not at all, so a two-byte character or a CR LF is not split. In
        // a field of 10 bytes with 8 used, two more would pass the 9 usable ones, and the text
        // ends there.
        if (used + len > sizeof header->pageText - 1) break;
        std::memcpy(header->pageText + used, text, len);
        used += len;
    }
}

