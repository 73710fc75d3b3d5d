// The save and load screen: the 100 save slots, three rows at a time, each
// with its thumbnail, number, date and buttons to save or load, delete and
// protect; tabs between saving, loading and the config page; a scroll bar,
// four scroll buttons and the wheel. Modal: it pauses the game band while
// open and wakes its opener when it closes.
#pragma once

#include <memory>

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"

class CSaveLoadHost;
struct MessagePage;
struct SaveHeader;

class CSaveLoad : public CTask, public CMsgReceiver {
public:
    enum { kModeSave = 0, kModeLoad = 1, kModeConfig = 2 };
    // Item codes of HitTest.
    enum {
        kLoadTab = 4, kSaveTab = 5, kConfigTab = 6, kSaveButton = 7, kLoadButton = 8, kDeleteButton = 9,
        kThumb = 10, kTrack = 11, kTop = 13, kUp = 14, kBottom = 15, kDown = 16, kProtectButton = 17,
        kReturnToTitle = 18, kClose = 29
    };
    enum { kSlotOp_Delete = 1, kSlotOp_Protect = 2, kSlotOp_IsProtected = 5, kSlotOp_Exists = 6 };
    static constexpr DWORD kPriority = 0x70000000u;
    static constexpr int kSlotCount = 100;
    static constexpr int kLastFirstVisible = 97;
    static constexpr int kTrackLength = 490;
    // Item codes of the config page: the six knobs, the two button pairs,
    // the six tracks.
    enum {
        kTextSpeedKnob = 19, kAutoWaitKnob = 20, kEffectKnob = 21, kBgmKnob = 22, kVoiceKnob = 23, kSeKnob = 24,
        kSkipOff = 25, kSkipOn = 26, kWindowButton = 27, kFullScreenButton = 28, kTextSpeedTrack = 30,
        kSeTrack = 35
    };
    static constexpr int kSliderLength = 200;

    explicit CSaveLoad(CSaveLoadHost* host);
    ~CSaveLoad() override;

    void SetTabs(int save, int load, int config);
    int Open(CDirectDrawSurface* screen, int mode);
    void LoadWindowImage();
    int HitTest(int x, int y);
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int Scroll(int delta);
    int AskReturnToTitle(int place);
    // The config page's hit test (codes 19 to 35, or 0) and drawing.
    int HitTestConfig(int x, int y);
    void DrawConfig(CDirectDrawSurface* surface);
    void Draw(CDirectDrawSurface* surface);
    void DrawSlot(CDirectDrawSurface* surface, int slot, int x, int y);
    void BeginClose();
    void Close();
    int Execute(int slot);
    int SaveSlot(int slot);
    int LoadSlot(int slot);
    int WriteSlot(int slot);
    // Acts on slot n's file: 1 delete unless protected, 2 flip the protect
    // flag, 5 the protect flag, 6 whether it exists.
    static int SlotFileOp(int op, const char* path);
    void Update();
    // The header's page text from a message page: a line feed as CR LF, cut
    // so that it always ends with a NUL inside the field.
    static void FillPageText(SaveHeader* header, const MessagePage& page);

    PauseLink* GetPauseLink() { return &m_PauseLink; }
    int32_t GetState() const { return m_nState; }
    int32_t GetMode() const { return m_nMode; }
    int32_t GetResult() const { return m_nResult; }
    int32_t GetFirstVisible() const { return m_nFirstVisible; }
    int32_t GetHoverItem() const { return m_nHoverItem; }
    int32_t GetHoverRow() const { return m_nHoverRow; }
    int32_t GetHelpShown() const { return m_nHelpShown; }
    int32_t GetChosenSlot() const { return m_nChosenSlot; }
    int32_t GetSliderDrag() const { return m_nSliderDrag; }
    int32_t IsReturnPending() const { return m_nReturnPending; }
    CDirectDrawSurface* GetSavedScreen() { return &m_SavedScreen; }

private:
    bool Inside(int row, int x, int y, int dx = 0, int dy = 0);
    void DrawPart(CDirectDrawSurface* dest, CDirectDrawSurface* parts, int row, int dx = 0, int dy = 0);
    int PartRow(int item, int normal, int hover, int pressed);
    int HelpRow();
    void Fade(DWORD ms, CDirectDrawSurface* from, CDirectDrawSurface* to, int skippable);
    // What the screen knows of a slot's file: read once per opening, read
    // again after the screen itself saved, deleted or protected it.
    struct SlotInfo {
        int8_t known = 0;
        int8_t exists = 0;
        int8_t readable = 0;
        int8_t condition = 0;   // CSaveData::kSaveMissing, kSaveGood or kSaveDamaged
        int8_t headerRead = 0;  // a damaged file's header was there whole
        SaveHeader* header = nullptr;
        CDirectDrawSurface thumb;
        ~SlotInfo();
    };
    SlotInfo& Slot(int slot);
    void ForgetSlot(int slot);
    void ForgetSlots();
    // Whether the slot's file still holds what the list showed.
    bool SlotUnchanged(int slot);
    bool SlotExists(int slot);
    bool SlotProtected(int slot);
    // Config page pieces (save_load_config.cpp).
    int KnobOffset(int knob);
    void SetSlider(int knob, int d);
    int ConfigHelpRow(int* dx);
    int ThumbOffset() const { return m_nFirstVisible * kTrackLength / kLastFirstVisible; }
    // Opens the confirmation with the question at (x, y); refused, it is
    // answered no. Answer is the last question's answer.
    void Confirm(const char* question, int x, int y);
    int Answer();
    void AskAtRowButton(const char* question, int row);
    void PresetAnswer(int answer);
    bool OnClick();
    void OnState();
    void FadeToBlack();

    CSaveLoadHost* m_pHost;
    PauseLink m_PauseLink;
    int32_t m_nSaveTab = 1;
    int32_t m_nLoadTab = 1;
    int32_t m_nConfigTab = 1;
    CDirectDrawSurface m_SavedScreen;
    CDirectDrawSurface m_Window;
    CDirectDrawSurface m_Third;
    CDirectDrawSurface m_ListParts;
    CDirectDrawSurface m_ConfigParts;
    int32_t m_nState = 0;
    int32_t m_nMode = 0;
    int32_t m_nHoverItem = 0;
    int32_t m_nFirstVisible = 0;
    int32_t m_nChosenSlot = 0;
    int32_t m_nHoverRow = 0;
    int32_t m_nResult = 0;
    int32_t m_nPressed = 0;
    int32_t m_nClick = 0;
    int32_t m_nThumbDrag = 0;
    int32_t m_nSliderDrag = 0;
    int32_t m_nReturnPending = 0;
    DWORD m_dwRestTime = 0;
    int32_t m_nHelpShown = 0;
    // The answer of the last question when no dialog is there to keep it.
    int32_t m_nAnswer = 0;
    std::unique_ptr<SlotInfo[]> m_pSlots;
};
