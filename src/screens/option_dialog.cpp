/*
 * Lets the player edit a private copy of the settings in a modal dialog whose tab control hosts
 * one child page at a time. DoModal takes the copy and publishes the object in s_pOpen, through
 * which the static window procedures and the font callback find it. ShowPage destroys the present
 * page, builds the next and has FillPage load its controls from the copy. From then on the page
 * procedures write each control change back into the copy, so a page can be torn down without
 * losing edits. Apply alone hands the copy to the host; the other ways out leave the host's
 * settings as they were.
 */
#include "screens/option_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/font_draw.h"
#include "graphics/font_draw_compose.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/gdi_font.h"
#include "resources/resource_ids.h"
#include "script/save_data.h"

namespace {

// Tab labels, in page order.
const char* const kTabLabels[] = {"フォント設定", "メッセージ＆ウィンドウ設定", "サウンド設定"};

// The sample text of the font page.
const char kSample[] = "文字のサンプル";

// Control ids repeat between pages: 1037 is the outline box on the font page and the text speed
// slider on the message page. Each page therefore needs a table of its own.
struct Tip {
    int id;
    const char* text;
};

const Tip kFontTips[] = {
    {1033, "フォントのタイプ設定です。"},
    {1034, "文字のアンチエイリアス設定です。"},
    {1035, "文字の影付設定です。"},
    {1036, "文字の太字設定です。"},
    {1037, "文字の縁取り設定です。"},
    {1053, "設定フォントの表示領域です。"},
};
const Tip kMessageTips[] = {
    {1037, "テキスト表示速度の設定です。"},
    {1038, "オートモード待ち時間の設定です。"},
    {1042, "既読文章の色の設定です。"},
    {1062, "ウィンドウの枠の表示非表示を設定します。"},
    {1053, "ウィンドウの透過率を設定します。"},
    {1054, "ウィンドウの透過率を設定します。数値は0～255の間で設定してください。"},
};
const Tip kSoundTips[] = {
    {1045, "ＢＧＭのボリューム設定です。"},
    {1047, "効果音のボリューム設定です。"},
    {1049, "音声のボリューム設定です。"},
    {1046, "ＢＧＭのミュート設定です。"},
    {1048, "効果音のミュート設定です。"},
    {1050, "音声のミュート設定です。"},
    {1051, "サウンド全体のミュート設定です。"},
    {1052, "音声が再生中はＢＧＭの音量を下げる。"},
    {1054, "音声が再生中はＢＧＭの音量を下げるの音量設定です。"},
};

// A box of the control's size: a grey edge and the colour inside it.
std::vector<uint32_t> ColorBox(int w, int h, int r, int g, int b) {
    // The whole box starts in the edge grey, and the loop below overwrites the inside. Pixels are
    // 32 bits wide, with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xA0A0A0);
    // Each channel keeps its low eight bits, so 255, 128, 0 gives 0xFF8000, while an out-of-range
    // 300 would wrap to 44.
    const uint32_t c = (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) | (b & 0xFF);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) pixels[static_cast<size_t>(y) * w + x] = c;
    return pixels;
}

// The maximum goes in before the position, because a trackbar clamps a position to the range it
// has at that moment. The minimum is left as the control has it.
void SetTrack(HWND page, int id, int maximum, int pos) {
    SendDlgItemMessageA(page, id, TBM_SETRANGEMAX, TRUE, maximum);
    SendDlgItemMessageA(page, id, TBM_SETPOS, TRUE, pos);
}

int TrackPos(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0)); }

// BM_SETCHECK raises no BN_CLICKED, so filling a page does not run the page procedure's click
// branches.
void SetCheck(HWND page, int id, int32_t on) { SendDlgItemMessageA(page, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

int32_t Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0; }

// A trackbar's WM_HSCROLL carries the scroll code in wParam and the control's window in lParam, so
// the id must be asked of the window. WM_COMMAND has the id in the low word of wParam.
int ControlOf(WPARAM wParam, LPARAM lParam, UINT msg) {
    if (msg == WM_HSCROLL) return GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    return LOWORD(wParam);
}

}  // namespace

// Set for the duration of DoModal and null otherwise; the callbacks return early on null. It holds
// one object, so two option dialogs cannot be open at once.
COptionDialog* COptionDialog::s_pOpen = nullptr;

CToolTip::~CToolTip() { Reset(); }

BOOL CToolTip::Create(HWND parent, HINSTANCE instance) {
    m_hToolTip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, parent, nullptr, instance, nullptr);
    std::memset(&m_ToolInfo, 0, sizeof m_ToolInfo);
    // What is filled in here is shared by the tools of this parent; AddTool changes just the
    // control and the text before each send.
    m_ToolInfo.cbSize = 44;
    // TTF_SUBCLASS makes the tooltip watch the controls' mouse messages itself, so the page
    // procedures need not relay them.
    m_ToolInfo.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    m_ToolInfo.hwnd = parent;
    return m_hToolTip ? TRUE : FALSE;
}

BOOL CToolTip::AddTool(HWND dialog, int id, const char* text) {
    if (!m_hToolTip) return FALSE;
    // TTF_IDISHWND makes uId a window handle, so the control id has to be turned into its window
    // first.
    m_ToolInfo.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, id));
    m_ToolInfo.lpszText = const_cast<char*>(text);
    return static_cast<BOOL>(SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&m_ToolInfo)));
}

void CToolTip::Reset() { m_hToolTip = nullptr; }

COptionDialog::COptionDialog(COptionDialogHost* host) : m_pHost(host) {}

// Blocks until DialogProc ends the dialog. The result is 1 whether the player applied or
// cancelled, so a caller cannot tell the two apart by it.
int COptionDialog::DoModal(int page) {
    s_pOpen = this;
    std::memset(&m_Copy, 0, sizeof m_Copy);
    std::memcpy(&m_Copy, m_pHost->GetSettings(), sizeof m_Copy);
    m_nPage = page;
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_OPTIONS), m_pHost->GetMainWindow(), DialogProc, 0);
    // The handles belong to the dialog that has just ended. Left in place, they would be hidden
    // and destroyed by ShowPage at the next opening.
    for (HWND& h : m_ahPage) h = nullptr;
    Reset();
    s_pOpen = nullptr;
    return 1;
}

// The host's record is replaced before any refresh call, since those calls are meant to work from
// the new settings. EndDialog merely marks the dialog for closing, so the rest of this method
// still runs before DoModal returns.
void COptionDialog::Apply(HWND dialog) {
    SystemSettings* s = m_pHost->GetSettings();
    std::memset(s, 0, sizeof *s);
    std::memcpy(s, &m_Copy, sizeof *s);
    EndDialog(dialog, 1);
    m_pHost->RefreshMenuChecks();
    m_pHost->ApplyBacklogVoiceVolumes();
    m_pHost->RefreshSceneWindows();
    // A voice in progress is cut off just when the repeat setting differs from its value at
    // opening and the scene is waiting on a voice. Opened with 0 and applied with 1 while the wait
    // flag is 1, the voices stop and the flag is cleared; with the setting unchanged, they play
    // on.
    if (m_Copy.voiceRepeat != m_nVoiceRepeatAtOpen && m_pHost->GetVoiceWait() == 1) {
        m_pHost->StopPlayingVoices();
        m_pHost->ClearVoiceWait();
    }
}

INT_PTR COptionDialog::DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    COptionDialog* self = s_pOpen;
    if (!self) return FALSE;
    switch (msg) {
        case WM_INITDIALOG: {
            // Taken before any page exists, so the copy still holds the host's value here.
            self->m_nVoiceRepeatAtOpen = self->m_Copy.voiceRepeat;
            HWND tab = GetDlgItem(dialog, 1032);
            for (int i = 0; i < 3; ++i) {
                TCITEMA item = {};
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<char*>(SJ(kTabLabels[i]));
                SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            }
            ShowWindow(dialog, SW_SHOW);
            self->ShowPage(dialog, self->m_nPage);
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* n = reinterpret_cast<const NMHDR*>(lParam);
            // The tab control counts from 0 and pages count from 1: selecting the second tab gives
            // index 1 and shows page 2.
            if (n && n->idFrom == 1032 && n->code == TCN_SELCHANGE)
                self->ShowPage(dialog, static_cast<int>(SendMessageA(n->hwndFrom, TCM_GETCURSEL, 0, 0)) + 1);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case 1029: self->Apply(dialog); return TRUE;
                case 1030: EndDialog(dialog, 0); return TRUE;
                case 1031:
                    // The defaults go into the copy alone, so cancelling afterwards still keeps
                    // the old settings. The page is rebuilt because its controls are filled only
                    // when it is created.
                    CSaveData::SetDefaultSettings(&self->m_Copy, 1);
                    self->ShowPage(dialog, self->m_nPage);
                    return TRUE;
                default: return FALSE;
            }
        case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
    }
}

// Switches pages by destroying the old window and creating a new one. A page below 1 leaves the
// present page standing; one above 3 removes it and builds nothing.
void COptionDialog::ShowPage(HWND dialog, int page) {
    if (page < 1) return;
    for (HWND& h : m_ahPage) {
        if (h) {
            ShowWindow(h, SW_HIDE);
            DestroyWindow(h);
        }
        h = nullptr;
    }
    // The tooltip of the old page is dropped here, and FillPage creates one for the new page.
    Reset();
    HWND tab = GetDlgItem(dialog, 1032);
    HWND created = nullptr;
    switch (page) {
        case 1:
            // EnumFontProc uses this count as the list index of the next name, so it must restart
            // with the new, empty list box.
            m_nFontCount = 0;
            created = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_OPTIONS_FONT), tab, FontPageProc, 0);
            if (created) {
                m_ahPage[0] = created;
                HDC dc = GetDC(created);
                // A null family name enumerates one font of each family. The call is synchronous,
                // so the list is complete, with the current face selected, when it returns.
                EnumFontFamiliesA(dc, nullptr, EnumFontProc, reinterpret_cast<LPARAM>(created));
                ReleaseDC(created, dc);
            }
            break;
        case 2: created = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_OPTIONS_MESSAGE), tab, MessagePageProc, 0); break;
        case 3: created = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_OPTIONS_SOUND), tab, SoundPageProc, 0); break;
        default: break;
    }
    // When creation fails, m_nPage keeps the last page that was really shown.
    if (!created) return;
    m_ahPage[page - 1] = created;
    FillPage(created, page);
    m_nPage = page;
    ShowWindow(created, SW_SHOW);
    // Sent directly instead of waiting for the queue, so the font page draws its sample at once.
    // The other two page procedures leave the message to the default handling.
    SendMessageA(created, WM_PAINT, 0, 0);
    // TCM_SETCURSEL raises no TCN_SELCHANGE, so this does not lead back into ShowPage. It matters
    // when the page was chosen by DoModal and not by a click on the tab.
    SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(page - 1), 0);
}

void COptionDialog::FillPage(HWND p, int page) {
    const SystemSettings& c = m_Copy;
    const Tip* tips = nullptr;
    size_t count = 0;
    switch (page) {
        case 1:
            SetCheck(p, 1034, c.antiAlias);
            SetCheck(p, 1035, c.shadow);
            SetCheck(p, 1036, c.bold);
            SetCheck(p, 1037, c.outline);
            tips = kFontTips;
            count = std::size(kFontTips);
            break;
        case 2:
            SetTrack(p, 1037, 10, c.textSpeed);
            SetTrack(p, 1038, 10, c.autoWait1);
            SetCheck(p, 1042, c.readColourSwitch);
            SetCheck(p, 1062, c.hideWindowFrame);
            SetTrack(p, 1053, 255, c.windowAlpha);
            // Setting the text raises EN_CHANGE, and MessagePageProc answers by storing the number
            // in the copy again. The slider is set first, so that handler finds it in place
            // already.
            SetDlgItemInt(p, 1054, static_cast<UINT>(c.windowAlpha), FALSE);
            tips = kMessageTips;
            count = std::size(kMessageTips);
            break;
        case 3:
            // The sliders run opposite to the volume: a volume of 70 is shown at position 30, and
            // SoundPageProc turns it back with 100 - 30 = 70. Both sides must keep the same
            // formula.
            SetTrack(p, 1045, 100, 100 - c.bgmVolume);
            SetTrack(p, 1047, 100, 100 - c.seVolume);
            // The voice slider shows the first voice channel's volume and sets all six.
            SetTrack(p, 1049, 100, 100 - c.voiceVolumes[0]);
            SetTrack(p, 1054, 100, 100 - c.bgmUnderVoiceVolume);
            SetCheck(p, 1046, c.bgmMute);
            SetCheck(p, 1048, c.seMute);
            SetCheck(p, 1050, c.voiceMute);
            SetCheck(p, 1051, c.muteAll);
            SetCheck(p, 1052, c.musicDucking);
            SetCheck(p, 1053, c.voiceRepeat);
            tips = kSoundTips;
            count = std::size(kSoundTips);
            break;
        default: break;
    }
    // The tooltip is made for this page's window and must exist before AddTool, which returns
    // FALSE without one.
    Create(p, nullptr);
    for (size_t i = 0; i < count; ++i) AddTool(p, tips[i].id, SJ(tips[i].text));
}

void COptionDialog::RepaintPage(HWND, int n) {
    if (n >= 1 && n <= 3 && m_ahPage[n - 1]) SendMessageA(m_ahPage[n - 1], WM_PAINT, 0, 0);
}

// An empty or non-numeric field reads as 0, which then goes through the same bounds. With bounds 0
// and 255, clearing the field therefore yields 0 without rewriting the text. Writing a bound back
// raises another EN_CHANGE, but the nested call reads a value within the bounds and writes
// nothing, so it ends there.
int COptionDialog::ClampDlgInt(HWND dialog, int id, int minimum, int maximum) {
    BOOL ok = FALSE;
    int value = static_cast<int>(GetDlgItemInt(dialog, id, &ok, TRUE));
    // The bound is both shown and used: a typed 300 stores 255.
    if (value < minimum) {
        value = minimum;
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
    } else if (value > maximum) {
        value = maximum;
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
    }
    return value;
}

void COptionDialog::FillColorBox(HWND window, int r, int g, int b) {
    RECT rc{};
    if (!QmDialogWindowRect(window, &rc)) return;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // A box this small has no inside left between its edges.
    if (w <= 2 || h <= 2) return;
    const std::vector<uint32_t> pixels = ColorBox(w, h, r, g, b);
    QmDialogSetControlPicture(window, pixels.data(), w, h);
}

// Steps through the name by whole Shift-JIS characters, so that a two-byte character is never
// split. With a size of 32, sixteen two-byte characters do not fit in the 31 usable bytes; fifteen
// are copied and the last two bytes are zero. A null name clears the field.
void COptionDialog::CopyFaceName(char* field, size_t size, const char* name) {
    if (!field || size == 0) return;
    size_t at = 0;
    const size_t length = name ? std::strlen(name) : 0;
    while (at < length) {
        const auto lead = static_cast<uint8_t>(name[at]);
        // A lead byte with nothing after it counts as a single byte, which keeps the step within
        // the name.
        const bool dbcs = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && at + 1 < length;
        const size_t n = dbcs ? 2 : 1;
        if (at + n > size - 1) break;
        at += n;
    }
    if (at) std::memcpy(field, name, at);
    // At most size - 1 bytes were copied, so at least one zero follows the name, and nothing of a
    // longer earlier name remains.
    std::memset(field + at, 0, size - at);
}

// Lists TrueType faces with the Shift-JIS character set and skips names beginning with '@', which
// Windows uses for the vertical-writing variants. It returns 1 on every path, since 0 would end
// the enumeration.
int COptionDialog::EnumFontProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM lParam) {
    COptionDialog* self = s_pOpen;
    if (!self || !font || !metrics) return 1;
    if (!(fontType & TRUETYPE_FONTTYPE) || metrics->tmCharSet != SHIFTJIS_CHARSET || font->lfFaceName[0] == '@')
        return 1;
    HWND page = reinterpret_cast<HWND>(lParam);
    HWND list = GetDlgItem(page, 1033);
    // LB_INSERTSTRING does not sort, so the index given here stays that name's index for the
    // selection below.
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(self->m_nFontCount), reinterpret_cast<LPARAM>(font->lfFaceName));
    if (std::strncmp(font->lfFaceName, self->m_Copy.fontFace, sizeof self->m_Copy.fontFace) == 0)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(self->m_nFontCount), 0);
    ++self->m_nFontCount;
    return 1;
}

// Composes the picture in memory and hands it over once, so background and glyphs appear together.
// Without a font drawer the plain colour box is still shown.
void COptionDialog::DrawSample(HWND page) {
    HWND frame = GetDlgItem(page, 1053);
    RECT rc{};
    if (!QmDialogWindowRect(frame, &rc)) return;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 2 || h <= 2) return;
    const SystemSettings& c = m_Copy;
    // The window colour first (as FillColorBox fills it), then the sample over it.
    std::vector<uint32_t> pixels = ColorBox(w, h, c.windowColour[0], c.windowColour[1], c.windowColour[2]);
    CFontDraw* font = m_pHost->GetFontDraw();
    if (font) {
        FontDrawTarget t;
        t.bits = reinterpret_cast<uint8_t*>(pixels.data());
        t.width = w;
        t.height = h;
        // The pitch is in bytes, four to a pixel: a box 200 wide has rows of 800 bytes.
        t.pitch = w * 4;
        t.code = 8888;
        // One byte longer than the settings field, so the name is terminated even if the field is
        // full.
        char face[sizeof c.fontFace + 1] = {};
        std::memcpy(face, c.fontFace, sizeof c.fontFace);
        font->SetSize(24, 24);
        font->SetFaceName(face);
        font->SetWeight(10 * c.bold);
        const char* sample = SJ(kSample);
        int x = 20;
        // Takes two bytes per character, so the sample must consist of double-byte characters
        // alone; a single-byte one would shift the pairing of the rest. The pen moves 24, the size
        // set above: 20, 44, 68 and so on.
        for (size_t i = 0; sample[i] && sample[i + 1]; i += 2, x += 24) {
            const char ch[3] = {sample[i], sample[i + 1], 0};
            // The shadow is drawn first, in black and two pixels right and down, so that the white
            // glyph covers it. It ignores the outline setting.
            if (c.shadow) {
                font->SetLook(c.antiAlias ? 2 : 0);
                font->SetColor(0, 0, 0);
                font->SetPos(x + 2, 62);
                font->DrawText(t, ch);
            }
            // With smoothing the look is 4 outlined and 2 plain; without it, 3 outlined and 0
            // plain.
            font->SetLook(c.antiAlias ? (c.outline ? 4 : 2) : (c.outline ? 3 : 0));
            font->SetColor(255, 255, 255);
            font->SetPos(x, 60);
            font->DrawText(t, ch);
        }
    }
    QmDialogSetControlPicture(frame, pixels.data(), w, h);
}

INT_PTR COptionDialog::FontPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    COptionDialog* self = s_pOpen;
    if (!self) return FALSE;
    SystemSettings& c = self->m_Copy;
    switch (msg) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case 1034: c.antiAlias = Checked(page, 1034); break;
                case 1035: c.shadow = Checked(page, 1035); break;
                case 1036: c.bold = Checked(page, 1036); break;
                case 1037: c.outline = Checked(page, 1037); break;
                case 1033: {
                    if (HIWORD(wParam) != LBN_SELCHANGE) return FALSE;
                    HWND list = GetDlgItem(page, 1033);
                    // With nothing selected this is LB_ERR, and the test below then leaves the
                    // stored face as it is.
                    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
                    const LRESULT len = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
                    if (sel == LB_ERR || len == LB_ERR) return TRUE;
                    // The whole name first, then as much of it as the field holds.
                    std::string name(static_cast<size_t>(len) + 1, '\0');
                    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name.data()));
                    CopyFaceName(c.fontFace, sizeof c.fontFace, name.c_str());
                    break;
                }
                default: return FALSE;
            }
            // Each change that reaches this point repaints the sample at once from the updated
            // copy.
            SendMessageA(page, WM_PAINT, 0, 0);
            return TRUE;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            self->DrawSample(page);
            // The handler does not call BeginPaint, so the update region has to be cleared here;
            // otherwise Windows would keep sending WM_PAINT.
            ValidateRect(page, nullptr);
            return TRUE;
        default: return FALSE;
    }
}

INT_PTR COptionDialog::MessagePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    COptionDialog* self = s_pOpen;
    if (!self) return FALSE;
    SystemSettings& c = self->m_Copy;
    switch (msg) {
        case WM_HSCROLL:
            switch (ControlOf(wParam, lParam, msg)) {
                case 1037: c.textSpeed = TrackPos(page, 1037); break;
                case 1038:
                    c.autoWait1 = TrackPos(page, 1038);
                    // One slider drives both waits, which keeps them equal after a move.
                    c.autoWait2 = c.autoWait1;
                    break;
                case 1053:
                    c.windowAlpha = TrackPos(page, 1053);
                    // This raises EN_CHANGE, whose branch below finds the slider already at the
                    // value and leaves it alone.
                    SetDlgItemInt(page, 1054, static_cast<UINT>(c.windowAlpha), FALSE);
                    break;
                default: return FALSE;
            }
            self->RepaintPage(page, 2);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case 1054: {
                    if (HIWORD(wParam) != EN_CHANGE) return FALSE;
                    const int value = ClampDlgInt(page, 1054, 0, 255);
                    c.windowAlpha = value;
                    // Moves the slider just for numbers that were typed; when the change came from
                    // the slider itself, the positions already agree.
                    if (TrackPos(page, 1053) != value) SendDlgItemMessageA(page, 1053, TBM_SETPOS, TRUE, value);
                    return TRUE;
                }
                case 1042: c.readColourSwitch = Checked(page, 1042); return TRUE;
                case 1062: c.hideWindowFrame = Checked(page, 1062); return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}

INT_PTR COptionDialog::SoundPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    COptionDialog* self = s_pOpen;
    if (!self) return FALSE;
    SystemSettings& c = self->m_Copy;
    switch (msg) {
        case WM_HSCROLL:
            switch (ControlOf(wParam, lParam, msg)) {
                case 1045: c.bgmVolume = 100 - TrackPos(page, 1045); return TRUE;
                case 1047: c.seVolume = 100 - TrackPos(page, 1047); return TRUE;
                case 1049:
                    for (int32_t& v : c.voiceVolumes) v = 100 - TrackPos(page, 1049);
                    return TRUE;
                case 1054: c.bgmUnderVoiceVolume = 100 - TrackPos(page, 1054); return TRUE;
                default: return FALSE;
            }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // Picks the setting that belongs to a single mute box; the pointer stays null for the
            // other controls, which the switch below handles.
            int32_t* mute = id == 1046 ? &c.bgmMute : id == 1048 ? &c.seMute : id == 1050 ? &c.voiceMute : nullptr;
            if (mute) {
                *mute = Checked(page, id);
                // Clearing one mute also clears the master box, since not everything is muted any
                // more. Setting all three one by one does not set the master.
                if (!*mute) {
                    SetCheck(page, 1051, 0);
                    c.muteAll = 0;
                }
                return TRUE;
            }
            switch (id) {
                case 1051:
                    c.muteAll = Checked(page, 1051);
                    for (int m : {1046, 1048, 1050}) SetCheck(page, m, c.muteAll);
                    c.bgmMute = c.seMute = c.voiceMute = c.muteAll;
                    // SetCheck raises no click, so the single boxes' handlers are run by hand.
                    // Each reads back the state just set; when it is off, they clear the master
                    // box, which is off already.
                    for (int m : {1046, 1048, 1050}) SendMessageA(page, WM_COMMAND, MAKEWPARAM(m, BN_CLICKED), 0);
                    return TRUE;
                case 1052: c.musicDucking = Checked(page, 1052); return TRUE;
                case 1053: c.voiceRepeat = Checked(page, 1053); return TRUE;
                default: return FALSE;
            }
        }
        default: return FALSE;
    }
}
