/*
 * Runs the extras screen as a task and a message receiver that share m_nState: 2 shows the grid or
 * the music list, 3 shows a picture, 7 waits to close. Mouse messages go from WndProc through
 * HitTest to Click, which changes mode, heroine or page, reloads the pictures with LoadPage and
 * fades from a copy of the screen (m_From) to the new view (m_To). During a fade or scroll
 * m_PauseLink is paused, and both WndProc and Update return early. Once resumed, Update redraws
 * the grid, moves a scrolling picture on or closes the screen.
 */
#include "screens/omake_mode.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "effects/fade_cross.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/codepage.h"
#include "platform/user32.h"
#include "screens/extras_common.h"
#include "screens/extras_host.h"
#include "screens/omake_data.h"

namespace {

const char* const kPictureStrips[] = {"gallery_chara_change_lobe.bmp", "gallery_chara_change_guti.bmp",
                                      "gallery_chara_change_feko.bmp", "gallery_chara_change_dani.bmp",
                                      "gallery_chara_change_etc.bmp"};
const char* const kReplayStrips[] = {"rply_chara_change_lobe.bmp", "rply_chara_change_guti.bmp",
                                     "rply_chara_change_feko.bmp", "rply_chara_change_dani.bmp",
                                     "rply_chara_change_etc.bmp"};
// Page counts differ, but the catalogue reserves three pages of 16 entries per heroine. Heroine 3
// has two pages, so entries 176 to 191 are passed over and heroine 4 starts at 192.
const int kPicturePages[] = {3, 3, 3, 2, 2};

// Slot s stands in column s % 4 and row s / 4 of these tables.
const int kSlotX[] = {21, 152, 283, 414};
const int kSlotY[] = {70, 170, 270, 371};
constexpr int kSlotW = 125, kSlotH = 94;
constexpr int kButtonW = 112, kButtonH = 55, kButtonY = 545;
constexpr int kRowW = 308, kRowH = 28;

// Source x of the mode and back buttons in the parts picture.
constexpr int kReplaySrcX = 0, kMusicSrcX = 112, kPictureSrcX = 224, kBackSrcX = 336;

const char kFull[] = "\x81\xa1";   // ■
const char kEmpty[] = "\x81\xa0";  // □

// Both edges count as inside, so neighbours that touch share a line. Page buttons 0 and 1 meet at
// x = 315, and HitTest gives that column to button 0, which it tries first.
bool In(const RECT& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

RECT Box(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

}  // namespace

COmakeMode::COmakeMode(CExtrasHost* pHost) : m_pHost(pHost) { SetHandler(0, &COmakeMode::Update); }

// The CTask part is destroyed after this class's own part, so it must not be left holding a
// handler that leads to Update.
COmakeMode::~COmakeMode() { SetHandler(0, &CTask::EmptyHandler); }

int COmakeMode::PicturePages(int nHeroine) {
    return nHeroine >= 0 && nHeroine < kHeroines ? kPicturePages[nHeroine] : 1;
}

// The cast picks the CTask base, the same pointer that Open gave to the task list. With two base
// classes the CMsgReceiver pointer can be a different address.
bool COmakeMode::IsListed() { return m_pHost->GetTasks()->Exists(static_cast<CTask*>(this)); }

void COmakeMode::FreeAll() {
    for (CDirectDrawSurface* s :
         {&m_From, &m_To, &m_Background, &m_Parts, &m_Closing, &m_Strip, &m_Summary, &m_Viewer, &m_MusicTitles})
        s->Free();
}

int COmakeMode::Open(CDirectDrawSurface* pScreen) {
    m_pHost->GetReceivers()->Add(static_cast<CMsgReceiver*>(this), 0);
    m_pHost->GetTasks()->AddTask(static_cast<CTask*>(this), kPriority);
    m_bKilled = 0;
    m_bRemoved = 0;
    // Close and CloseForReplay leave the link paused. Without this reset a reopened screen would
    // ignore its messages and never update.
    m_PauseLink.SetPause(0);
    m_PauseLink.SetResume(0);
    m_pHost->SetMenuEnables(1, 0, 0, 0);
    // A caller's picture means a fresh visit, which starts at the first heroine's pictures.
    // Without one the old heroine, page and mode are kept, so a replay returns to the place it was
    // started from.
    if (pScreen) {
        m_nHeroine = m_nPage = m_nImageIndex = m_nSelected = 0;
        m_nMode = kModePictures;
    } else if (!m_PauseLink.GetWaiter()) {
        // Opened by the end of a replay: nobody opened this screen, and the
        // title still waits on the replay screen that started it. The title
        // is woken to its menu when this screen closes.
        m_PauseLink.SetWaiter(m_pHost->GetTitleLink());
        m_bTitleWaits = true;
    }
    m_nScrollStep = m_nLastHit = m_nHeld = m_nReturnPending = 0;
    m_nState = 2;
    m_pHost->PlayBgm("19.ogg", 1, 0);
    FreeAll();
    CArchive* archive = m_pHost->GetPictureArchive();
    m_MusicTitles.Load(SJ("音楽モード.bmp"), archive);
    m_Parts.Load(SJ("おまけパーツ.BMP"), archive);
    // Must come after the mode is settled and before Draw, which needs the background, the summary
    // sheet and m_nPageCount from it.
    LoadPage(m_nHeroine, m_nPage);
    // A copy of the view to fade to on leaving, taken now because the screen is about to be drawn
    // over.
    m_Closing.Create(800, 600, 0x800);
    if (pScreen) m_Closing.Blt(0, 0, 800, 600, pScreen, 0, 0, 0);
    else m_pHost->DrawTitleFrame(&m_Closing);
    m_From.Create(800, 600, 0x800);
    m_To.Create(800, 600, 0x800);
    // m_From has to be taken while the screen still shows the old view; the fade then runs from it
    // to the new one in m_To.
    m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    Draw(&m_To);
    Fade(1000, 1);
    return 1;
}

int COmakeMode::LoadPage(int nHeroine, int nPage) {
    // Only the local value is corrected, to keep the table lookups below in range; m_nHeroine is
    // left alone.
    if (nHeroine < 0 || nHeroine >= kHeroines) nHeroine = 0;
    CArchive* archive = m_pHost->GetPictureArchive();
    m_Background.Free();
    m_Strip.Free();
    char summary[64] = "";
    if (m_nMode == kModePictures) {
        m_Background.Load("cg_mode_base.bmp", archive);
        m_Strip.Load(kPictureStrips[nHeroine], archive);
        // The tab picture is drawn into the background once here, so Draw needs a single copy for
        // both.
        if (m_Strip.HasPicture() && m_Background.HasPicture())
            m_Background.Blt(256, 56, m_Strip.GetWidth(), 488, &m_Strip, 0, 0, 2);
        // ItemRect and Draw take the number of page buttons from this, so a change of m_nMode or
        // m_nHeroine needs a new LoadPage.
        m_nPageCount = kPicturePages[nHeroine];
        // File numbers start at 1: heroine 1 on page 2 loads "cg_sum2-3.bmp". In the music mode
        // the name stays empty and no sheet is loaded.
        std::snprintf(summary, sizeof summary, "cg_sum%d-%d.bmp", nHeroine + 1, nPage + 1);
    } else if (m_nMode == kModeReplay) {
        m_Background.Load("rply_mode_base.bmp", archive);
        m_Strip.Load(kReplayStrips[nHeroine], archive);
        if (m_Strip.HasPicture() && m_Background.HasPicture())
            m_Background.Blt(312, 56, m_Strip.GetWidth(), 488, &m_Strip, 0, 0, 2);
        m_nPageCount = 1;
        std::snprintf(summary, sizeof summary, "scene_sum%d-%d.bmp", nHeroine + 1, nPage + 1);
    } else {
        m_Background.Load("music_mode_base.bmp", archive);
        m_nPageCount = 1;
    }
    m_Summary.Free();
    if (summary[0]) m_Summary.Load(summary, archive);
    return 1;
}

int COmakeMode::FrameMark(int nScene) {
    const COmakeData* data = m_pHost->GetCatalogue();
    const SceneRow* row = data ? data->GetScene(nScene) : nullptr;
    if (!row) return 0;
    // The marks are two bytes long, so only the first two bytes of the script field are compared.
    if (std::strncmp(row->script, kFull, 2) == 0) return 1;
    if (std::strncmp(row->script, kEmpty, 2) == 0) return 2;
    return 0;
}

int COmakeMode::GetEntryName(int nHeroine, int nPage, int nSlot, int nImage, char* pszName, size_t nSize,
                             int* pKind) {
    const COmakeData* data = m_pHost->GetCatalogue();
    if (pszName && nSize) pszName[0] = 0;
    if (pKind) *pKind = 0;
    // Music rows have no slot file: this reports success with an empty name.
    if (m_nMode == kModeMusic) return 1;
    if (!data || !pszName || nSize == 0) return 0;
    if (m_nMode == kModePictures) {
        // Heroine 1, page 2, slot 5 is entry (3 * 1 + 2) * 16 + 5 = 85. Replays have one page per
        // heroine, so the same slot there is row 16 * 1 + 5 = 21 and nPage is not used.
        const CgEntry* entry = data->GetPicture((3 * nHeroine + nPage) * kSlots + nSlot);
        if (!entry || nImage < 0 || nImage >= entry->imageCount || nImage >= COmakeData::kMaxImages) return 0;
        std::snprintf(pszName, nSize, "%s.bmp", entry->images[nImage].name);
        return 1;
    }
    const SceneRow* row = data->GetScene(kSlots * nHeroine + nSlot);
    if (!row) return 0;
    const int mark = FrameMark(kSlots * nHeroine + nSlot);
    // The mark only picks the locked picture: the script is the rest.
    std::snprintf(pszName, nSize, "%.31s.txt", row->script + (mark ? 2 : 0));
    if (pKind) *pKind = mark == 2 ? 2 : mark;
    return 1;
}

int COmakeMode::GetSlotState(int nHeroine, int nPage, int nSlot) {
    const COmakeData* data = m_pHost->GetCatalogue();
    if (!data) return kSlotEmpty;
    if (m_nMode == kModePictures) {
        const CgEntry* entry = data->GetPicture((3 * nHeroine + nPage) * kSlots + nSlot);
        // A row with no picture has nothing to show: an empty place.
        if (!entry || entry->imageCount <= 0 || !entry->images[0].name[0]) return kSlotEmpty;
        const char* first = entry->images[0].name;
        // Since entries are found by position, a blank place still needs a row; the name "x" fills
        // it.
        if (std::strcmp(first, "x") == 0) return kSlotEmpty;
        // The first picture alone decides for the slot. Later ones that have not been seen are
        // skipped one by one in OpenSlot.
        return extras::IsPictureSeen(m_pHost, first) ? kSlotUnlocked : kSlotLocked;
    }
    if (m_nMode == kModeReplay) {
        const SceneRow* row = data->GetScene(kSlots * nHeroine + nSlot);
        if (!row || !row->script[0] || std::strcmp(row->script, "x") == 0) return kSlotEmpty;
        char script[64];
        int kind = 0;
        // Called for the name without its mark, which is the form HasScript and StartReplay are
        // given.
        GetEntryName(nHeroine, nPage, nSlot, 0, script, sizeof script, &kind);
        // A scene whose script is not there cannot be played.
        if (m_pHost->GetValue(row->variable) != 1 || !m_pHost->HasScript(script)) return kSlotLocked;
        return kSlotUnlocked;
    }
    return kSlotUnlocked;
}

// HitTest and Draw both take their places from here, which keeps what is lit and what reacts to a
// click the same. The rectangle may be filled in even when the result is false, so callers must
// test the result where an item can be absent.
bool COmakeMode::ItemRect(int nCode, RECT* pRect) {
    RECT r{};
    bool ok = false;
    if (nCode >= kSlot0 && nCode < kSlot0 + kSlots && m_nMode != kModeMusic) {
        const int s = nCode - kSlot0;
        r = Box(kSlotX[s % 4], kSlotY[s / 4], kSlotW, kSlotH);
        ok = true;
    } else if (nCode >= kTab0 && nCode < kTab0 + kHeroines && m_nMode != kModeMusic) {
        r = Box(48 + 71 * (nCode - kTab0), 521, 64, 66);
        ok = true;
    } else if (nCode >= kPage0 && nCode < kPage0 + 3 && m_nMode == kModePictures) {
        const int i = nCode - kPage0;
        r = Box(259 + 56 * i, 470, 56, 35);
        ok = m_nPageCount > i;
    } else if (nCode == kReplayButton) {
        r = Box(575, kButtonY, kButtonW, kButtonH);
        ok = m_nMode != kModeReplay;
    } else if (nCode == kPictureButton) {
        // Each mode offers the other two in the places x = 462 and x = 575. Replay always takes
        // 575, so in the music mode the picture button moves to 462, where the music button stands
        // otherwise.
        r = Box(m_nMode == kModeMusic ? 462 : 575, kButtonY, kButtonW, kButtonH);
        ok = m_nMode != kModePictures;
    } else if (nCode == kMusicButton) {
        r = Box(462, kButtonY, kButtonW, kButtonH);
        ok = m_nMode != kModeMusic;
    } else if (nCode == kBack) {
        r = Box(688, kButtonY, kButtonW, kButtonH);
        ok = true;
    } else if (nCode >= kRow0 && nCode < kRow0 + kRows && m_nMode == kModeMusic) {
        const int k = nCode - kRow0;
        r = Box(72 + 348 * (k / 13), 85 + 34 * (k % 13), kRowW, kRowH);
        ok = true;
    }
    if (pRect) *pRect = r;
    return ok;
}

int COmakeMode::HitTest(int x, int y) {
    auto hit = [&](int code) {
        RECT r;
        return ItemRect(code, &r) && In(r, x, y);
    };
    // The first match wins, and 0 means nothing was hit, as the codes start at 1.
    if (m_nMode == kModeMusic) {
        for (int k = 0; k < kRows; ++k)
            if (hit(kRow0 + k)) return kRow0 + k;
    } else {
        for (int s = 0; s < kSlots; ++s)
            if (hit(kSlot0 + s)) return kSlot0 + s;
        for (int j = 0; j < kHeroines; ++j)
            if (hit(kTab0 + j)) return kTab0 + j;
        for (int i = 0; i < 3; ++i)
            if (hit(kPage0 + i)) return kPage0 + i;
    }
    for (int code : {kReplayButton, kPictureButton, kMusicButton, kBack})
        if (hit(code)) return code;
    return 0;
}

void COmakeMode::Part(CDirectDrawSurface* pDest, int x, int y, int sx, int sy, int w, int h, DWORD dwMode) {
    if (!m_Parts.HasPicture()) return;
    pDest->Blt(x, y, w, h, &m_Parts, sx, sy, dwMode);
}

void COmakeMode::Draw(CDirectDrawSurface* pSurface) {
    // The mouse is read at each call, so a view drawn into m_To for a fade already has the item
    // under the pointer lit.
    const POINT pt = m_pHost->GetMousePos();
    const int hit = HitTest(pt.x, pt.y);
    pSurface->Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
    RECT r;
    if (m_nMode == kModeMusic) {
        for (int k = 0; k < kRows; ++k) {
            const int code = kRow0 + k;
            ItemRect(code, &r);
            // Source column in the titles picture, or -1 to leave the row as the background shows
            // it. The selected row comes first, so pointing at it or pressing it does not change
            // its look.
            int c = -1;
            if (m_nSelected == k) c = 308;
            else if (hit == code && m_nHeld) c = 0;
            else if (hit == code) c = 616;
            if (c >= 0 && m_MusicTitles.HasPicture())
                pSurface->Blt(r.left, r.top, kRowW, kRowH, &m_MusicTitles, c, kRowH * k, 0);
        }
    } else {
        for (int s = 0; s < kSlots; ++s) {
            const int x = kSlotX[s % 4], y = kSlotY[s / 4];
            const int state = GetSlotState(m_nHeroine, m_nPage, s);
            if (state == kSlotUnlocked) {
                Part(pSurface, x, y, 392, 281, kSlotW, kSlotH, 2);
                if (m_Summary.HasPicture())
                    pSurface->Blt(x - 2, y - 2, kSlotW, kSlotH, &m_Summary, kSlotW * (s % 4), kSlotH * (s / 4), 0);
                if (hit == kSlot0 + s) Part(pSurface, x - 4, y - 4, 0, 281, 136, 98, 2);
            } else if (state == kSlotLocked) {
                static const int kLockedX[] = {392, 136, 264};
                // The mark picks the locked picture. In the picture mode it is 0, as entries there
                // carry no mark.
                const int mark = m_nMode == kModeReplay ? FrameMark(kSlots * m_nHeroine + s) : 0;
                Part(pSurface, x, y, kLockedX[mark], 281, kSlotW, kSlotH, 2);
            }
        }
        for (int j = 0; j < kHeroines; ++j) {
            // Tabs that are neither current nor under the pointer stay as the background has them.
            if (j != m_nHeroine && hit != kTab0 + j) continue;
            ItemRect(kTab0 + j, &r);
            Part(pSurface, r.left, r.top, 64 * j, 105, 64, 66, 2);
        }
        if (m_nMode == kModePictures) {
            for (int i = 0; i < 3 && i < m_nPageCount; ++i) {
                const int code = kPage0 + i;
                int sy = -1;
                // The pointer comes before the current page, so the current page's button also
                // reacts to hovering and pressing.
                if (hit == code) sy = m_nHeld ? 70 : 35;
                else if (i == m_nPage) sy = 0;
                if (sy < 0) continue;
                ItemRect(code, &r);
                Part(pSurface, r.left, r.top, 56 * i, sy, 56, 35, 2);
            }
        }
    }
    const struct {
        int code, srcX;
    } buttons[] = {{kReplayButton, kReplaySrcX}, {kPictureButton, kPictureSrcX}, {kMusicButton, kMusicSrcX},
                   {kBack, kBackSrcX}};
    for (const auto& b : buttons) {
        // ItemRect both rejects a button the mode lacks and fills r for the drawing below.
        if (hit != b.code || !ItemRect(b.code, &r)) continue;
        Part(pSurface, r.left, r.top, b.srcX, m_nHeld ? 171 : 226, kButtonW, kButtonH, 2);
    }
}

void COmakeMode::Fade(DWORD dwMs, int nSkippable) {
    CFadeCross* fade = m_pHost->GetFadeCross();
    // When the fade does not start, the link must stay unpaused, because nothing would wake it
    // again. The screen then goes on at once and the next Update acts on the new state.
    if (!fade || fade->Start(dwMs, m_pHost->GetScreen(), &m_From, &m_To, 1, nullptr) != 1) return;
    fade->GetPauseLink()->SetWaiter(&m_PauseLink);
    fade->SetSkippable(nSkippable);
    m_PauseLink.SetPause(1);
}

LRESULT COmakeMode::WndProc(HWND, UINT uMsg, WPARAM, LPARAM lParam) {
    // Input during a fade or scroll is dropped, not kept for later.
    if (m_PauseLink.IsPaused()) return 0;
    switch (uMsg) {
    case WM_LBUTTONDOWN:
        m_nHeld = 1;
        return 0;
    case WM_LBUTTONUP:
        m_nHeld = 0;
        // The action follows the point of release; the press only changes how the item is drawn.
        m_nLastHit = HitTest(extras::MouseX(lParam), extras::MouseY(lParam));
        return Click(m_nLastHit) == 1 ? 1 : 0;
    case WM_RBUTTONUP:
        // The right button goes one level up: from the grid it leaves the screen, from a picture
        // it returns to the grid.
        if (m_nState == 2) Click(kBack);
        else if (m_nState == 3) OpenSlot(m_nSelected, 1);
        return 1;
    default:
        return 0;
    }
}

int COmakeMode::Click(int nCode) {
    // While a picture is shown, a click anywhere asks for the next one, whatever code was hit.
    if (m_nState == 3) return OpenSlot(m_nSelected, 0);
    const COmakeData* data = m_pHost->GetCatalogue();
    if (nCode >= kRow0 && nCode < kRow0 + kRows) {
        // A row without a name still becomes the selected one, but the current tune plays on.
        m_nSelected = nCode - kRow0;
        const MusicRow* row = data ? data->GetMusic(m_nSelected) : nullptr;
        if (row && row->name[0]) {
            m_pHost->StopBgm();
            m_pHost->PlayBgm((std::string(row->name) + ".ogg").c_str(), 0, 0);
        }
    } else if (nCode >= kTab0 && nCode < kTab0 + kHeroines) {
        m_nHeroine = nCode - kTab0;
        // Back to the first page, since the new heroine may have fewer: page 2 exists for heroine
        // 0 but not for heroine 3.
        m_nPage = 0;
    } else if (nCode >= kPage0 && nCode < kPage0 + 3) {
        m_nPage = nCode - kPage0;
    } else if (nCode == kReplayButton || nCode == kPictureButton) {
        m_nMode = nCode == kReplayButton ? kModeReplay : kModePictures;
        m_nPage = 0;
        m_pHost->PlayBgm("19.ogg", 1, 0);
    } else if (nCode == kMusicButton) {
        m_nMode = kModeMusic;
        // Row 18 is shown as selected on entry, but no tune is started for it here.
        m_nSelected = 18;
        m_nPage = 0;
    } else if (nCode == kBack) {
        // Closing takes two steps: the state is set now, the fade below pauses Update, and the
        // first Update after it calls Close.
        m_nState = 7;
        m_nPage = 0;
    } else if (nCode >= kSlot0 && nCode < kSlot0 + kSlots) {
        m_nSelected = nCode - kSlot0;
        m_nImageIndex = 0;
        // Locked and empty slots end here without a fade. Unlocked ones leave too, because
        // OpenSlot makes its own fade.
        if (GetSlotState(m_nHeroine, m_nPage, m_nSelected) != kSlotUnlocked) return 0;
        return OpenSlot(m_nSelected, 0);
    }
    LoadPage(m_nHeroine, m_nPage);
    // The screen still holds the old view although LoadPage has replaced the pictures behind it,
    // so the fade starts from what the player sees.
    m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    if (nCode == kBack) m_To.Blt(0, 0, 800, 600, &m_Closing, 0, 0, 0);
    else Draw(&m_To);
    Fade(500, 1);
    return 1;
}

int COmakeMode::OpenSlot(int nSlot, int nBack) {
    if (m_nMode == kModeReplay) {
        if (nBack != 0) return 1;
        char script[64];
        int kind = 0;
        if (!GetEntryName(m_nHeroine, m_nPage, nSlot, 0, script, sizeof script, &kind)) return 1;
        // The script name is already in the local buffer, and this screen steps down before the
        // replay starts.
        CloseForReplay();
        m_pHost->StartReplay(script);
        return 1;
    }
    m_Viewer.Free();
    m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    const COmakeData* data = m_pHost->GetCatalogue();
    const CgEntry* entry = data ? data->GetPicture((3 * m_nHeroine + m_nPage) * kSlots + nSlot) : nullptr;
    const CgImage* image = nullptr;
    if (entry && nBack == 0) {
        // m_nImageIndex is the next picture to try, and unseen ones are passed over. With three
        // pictures and the second unseen, the calls show 0, then 2, then find none and return to
        // the grid. An empty name ends the entry early.
        for (; m_nImageIndex >= 0 && m_nImageIndex < entry->imageCount && m_nImageIndex < COmakeData::kMaxImages;
             ++m_nImageIndex) {
            const CgImage& candidate = entry->images[m_nImageIndex];
            if (!candidate.name[0]) break;
            if (extras::IsPictureSeen(m_pHost, candidate.name)) {
                image = &candidate;
                break;
            }
        }
    }
    if (!image) {
        Draw(&m_To);
        m_nState = 2;
        Fade(1000, 0);
        // Back at the start, so the next slot opens with its first picture and no scroll half
        // done.
        m_nImageIndex = 0;
        m_nScrollStep = 0;
        return 1;
    }
    m_Viewer.Load((std::string(image->name) + ".bmp").c_str(), m_pHost->GetPictureArchive());
    m_nState = 3;
    if (image->kind == 0) {
        m_To.Blt(0, 0, 800, 600, &m_Viewer, 0, 0, 0);
        Fade(500, 0);
        ++m_nImageIndex;
    } else if (image->kind == 1 && m_nScrollStep == 0) {
        m_To.Blt(0, 0, 800, 600, &m_Viewer, image->x, image->y, 0);
        Fade(500, 0);
        // A scrolling picture takes two calls. This one fades in the start view and leaves
        // m_nImageIndex alone, so that Update's call after the fade finds the same picture and
        // starts the scroll.
        m_nScrollStep = 1;
    } else if (image->kind == 1) {
        if (m_pHost->StartScroll(&m_Viewer, image->x, image->y, image->x2, image->y2, image->duration,
                                 &m_PauseLink) == 1) {
            // Paused only when the scroll has started; it was given this link to work with.
            m_PauseLink.SetPause(1);
        } else {
            // Without a scroll the end view fades in instead.
            m_To.Blt(0, 0, 800, 600, &m_Viewer, image->x2, image->y2, 0);
            // A negative duration would turn into a huge DWORD, so it is cut to 0.
            Fade(static_cast<DWORD>(image->duration > 0 ? image->duration : 0), 1);
        }
        ++m_nImageIndex;
    }
    return 1;
}

int COmakeMode::AskReturnToTitle() {
    // Asks only while this screen is running and no confirm box is open. The answer is not awaited
    // here: m_nReturnPending makes Update look for it once the box has gone.
    if (!IsListed() || m_pHost->IsConfirmListed()) return 0;
    if (m_pHost->OpenConfirm(SJ("タイトルに戻ります、宜しいですか？"), 1) != 1) return 0;
    m_nReturnPending = 1;
    return 1;
}

// Unlike Close, this neither wakes the waiter nor changes the title's state, so the opener keeps
// waiting through the replay. Heroine, page and mode are kept for the next Open.
void COmakeMode::CloseForReplay() {
    m_bKilled = 1;
    m_bRemoved = 1;
    m_PauseLink.SetPause(1);
    FreeAll();
    m_pHost->SetMenuEnables(0, 0, 1, 1);
}

void COmakeMode::Close() {
    m_bKilled = 1;
    m_bRemoved = 1;
    m_PauseLink.SetPause(1);
    if (m_bTitleWaits) {
        // The title's state must be set before WakeWaiter, so that it is already in place when the
        // title runs again.
        m_pHost->SetTitleState(4);
        m_bTitleWaits = false;
    }
    m_PauseLink.WakeWaiter();
    // Update gets here after the closing fade, which was given m_From and m_To; freeing them
    // sooner would take its pictures away.
    FreeAll();
    m_pHost->SetMenuEnables(0, 0, 1, 1);
    m_pHost->StopBgm();
}

void COmakeMode::Update() {
    // The resume has to be taken before the pause test, as that is where the end of a fade or
    // scroll is noticed.
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    if (m_nReturnPending == 1 && !m_pHost->IsConfirmListed()) {
        m_nReturnPending = 0;
        // Any other answer just clears the request, and the screen carries on below.
        if (m_pHost->GetConfirmAnswer() == 2) {
            m_pHost->EndSceneIfListed();
            m_nPage = 0;
            LoadPage(m_nHeroine, m_nPage);
            m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
            m_To.Blt(0, 0, 800, 600, &m_Closing, 0, 0, 0);
            Fade(500, 1);
            m_nState = 7;
            // Leaves before the switch, which would otherwise run Close for state 7 at once and
            // free the surfaces of the fade just started.
            return;
        }
    }
    switch (m_nState) {
    case 2:
        // The grid is redrawn at each update, which is how highlights follow the mouse.
        Draw(m_pHost->GetScreen());
        break;
    case 3:
        if (m_nScrollStep == 1) {
            OpenSlot(m_nSelected, 0);
            // Cleared after the call, because OpenSlot must still see step 1 to start the scroll;
            // with 0 it would fade in the start view again.
            m_nScrollStep = 0;
        }
        break;
    case 7:
        Close();
        // State 0 matches no case, so Close is not run a second time.
        m_nState = 0;
        break;
    default:
        break;
    }
}
