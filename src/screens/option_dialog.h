// The options dialog: a modal dialog with three pages (font; message and
// window; sound) that edits a copy of the settings and writes it back only
// when the player applies it. CToolTip is the small tooltip wrapper the
// dialog's pages use.
#pragma once

#include "platform/dialog.h"
#include "platform/gdi_font.h"
#include "script/system_settings.h"
#include "screens/option_dialog_host.h"

class CToolTip {
public:
    CToolTip() = default;
    virtual ~CToolTip();
    CToolTip(const CToolTip&) = delete;
    CToolTip& operator=(const CToolTip&) = delete;

    // Creates the tooltip window of parent and prepares the tool record.
    BOOL Create(HWND parent, HINSTANCE instance);
    // Adds the control id of dialog with its text.
    BOOL AddTool(HWND dialog, int id, const char* text);
    // Forgets the window without destroying it.
    void Reset();
    HWND GetHandle() const { return m_hToolTip; }

protected:
    HWND m_hToolTip = nullptr;
    TOOLINFOA m_ToolInfo = {};
};

class COptionDialog : public CToolTip {
public:
    explicit COptionDialog(COptionDialogHost* host);

    // Opens the dialog at page 1 to 3; returns 1.
    int DoModal(int page);

    static INT_PTR DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR FontPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR MessagePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR SoundPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
    static int EnumFontProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM lParam);
    void ShowPage(HWND dialog, int page);
    void RepaintPage(HWND dialog, int n);
    // Reads the control's integer, writes the bound back when the value lies
    // beyond it, and returns the value within the bounds.
    static int ClampDlgInt(HWND dialog, int id, int minimum, int maximum);
    // Fills the window's client area, one pixel in from each side.
    static void FillColorBox(HWND window, int r, int g, int b);

    const SystemSettings& GetCopy() const { return m_Copy; }
    HWND GetPage(int n) const { return n >= 1 && n <= 3 ? m_ahPage[n - 1] : nullptr; }
    int GetCurrentPage() const { return m_nPage; }

    // Copies a face name into a settings field of size bytes: cut at a
    // character boundary, always terminated.
    static void CopyFaceName(char* field, size_t size, const char* name);

private:
    void FillPage(HWND page, int n);
    void DrawSample(HWND page);
    void Apply(HWND dialog);

    COptionDialogHost* m_pHost;
    HWND m_hUnused = nullptr;
    HWND m_ahPage[3] = {nullptr, nullptr, nullptr};
    int m_nPage = 1;
    int m_nFontCount = 0;
    SystemSettings m_Copy = {};
    int32_t m_nVoiceRepeatAtOpen = 0;

    static COptionDialog* s_pOpen;
};
