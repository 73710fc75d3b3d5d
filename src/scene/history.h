// The backlog screen: the last pages of text three at a time over its window
// picture, scrolled with the wheel, keys, buttons and a scroll bar, with the
// voices of a page replayed from its icon. It keeps the ring of pages the
// script object pushes into.
#pragma once

#include <cstdint>

#include "engine/msg_receiver.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"
#include "scene/text_layer.h"
#include "script/layout_table.h"
#include "script/message_page.h"
#include "sound/sound_channel.h"

class CArchive;
class CMsgReceiverList;
class CTaskManager;
struct SystemSettings;

// What the backlog needs of the running game; every default does nothing.
class CHistoryHost {
public:
    virtual ~CHistoryHost() = default;
    virtual CTaskManager* Tasks() { return nullptr; }
    virtual CMsgReceiverList* Receivers() { return nullptr; }
    virtual CArchive* PictureArchive() { return nullptr; }
    virtual CArchive* SoundArchive() { return nullptr; }
    virtual CDirectDrawSurface* SecondarySurface() { return nullptr; }
    // The scene's button picture ("sys_btns.bmp").
    virtual CDirectDrawSurface* ButtonSurface() { return nullptr; }
    // Row i of "def_hist.csv".
    virtual LayoutRect Row(int i) { return LayoutRect{}; }
    virtual SystemSettings* Settings() { return nullptr; }
    virtual POINT MousePos();
    virtual DWORD Now();
    virtual void SetMenuEnables(int title, int save, int load, int options) {}
    virtual void SetMesWinEnabled(int on) {}
    virtual void SetWeatherDrawing(int on) {}
    virtual void PlaySe04c() {}
    // Runs the scene's pending action; 1 when there was one.
    virtual int DoSceneAction() { return 0; }
};

struct HistoryView {
    int32_t ringIndex;
    int32_t x, y, width, height;
    int32_t shown;
    char voiceNames[6][32];
    int32_t lastVoiceSlot;
};

class CHistory : public CTask, public CMsgReceiver {
public:
    // Control codes.
    enum {
        kNone = 0, kOldest = 2, kBack = 3, kNewest = 5, kForward = 6, kThumb = 7, kTrack = 8,
        kVoice = 11, kClose = 12
    };
    static constexpr UINT kPriority = 0x80000000u;
    static constexpr int kVoices = 6;
    static constexpr int kTrackLength = 480;

    explicit CHistory(CHistoryHost* host);
    ~CHistory() override;

    int Open(CTask* caller, CMsgReceiver* receiver);
    int Close();
    void Update();
    void Draw();
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int HitTest(int x, int y);
    void BuildPage();
    int DrawControls(CDirectDrawSurface* dest);
    void FreeSurfaces();
    void ApplyVoiceVolume();
    void StopVoices();
    // A sample played once on the first voice channel (the settings panel's),
    // at an attenuation in hundredths of a decibel.
    void PlaySample(const char* name, LONG volume);

    HistoryRing* GetRing() { return &m_Ring; }
    int IsRunning();
    int32_t GetTop() const { return m_nTop; }
    int32_t GetEntryCount() const { return m_nEntryCount; }
    int32_t GetCloseRequest() const { return m_nCloseRequest; }
    int32_t GetVisibleCount() const { return m_nVisible; }
    const HistoryView& GetView(int k) const { return m_aView[k]; }
    int32_t GetHoveredVoiceEntry() const { return m_nHoverEntry; }
    // Thumb offset on the track for the current top.
    int ThumbOffset() const;

protected:
    // One voice channel's replay; tests watch these.
    virtual void PlayVoice(int c, const char* name, BOOL loop, LONG volume);
    virtual void StopVoice(int c);
    virtual int VoicePlaying(int c);
    virtual void SetVoiceVolume(int c, LONG volume);

private:
    LayoutRect Row(int i) const;
    static bool Inside(const LayoutRect& r, int x, int y, int dx = 0, int dy = 0, int extraHeight = 0);
    int RingSlot(int fromOldest) const;
    void ClampTop();
    LONG VoiceAttenuation(int slot);
    void ReplayVoices();
    void DrawRow(CDirectDrawSurface* dest, CDirectDrawSurface* src, int row, int dx = 0, int dy = 0);

    CHistoryHost* m_pHost;
    CDirectDrawSurface m_Background;
    CDirectDrawSurface m_Window;
    CDirectDrawSurface m_aEntry[3];
    CDirectDrawSurface m_Buttons;
    HistoryView m_aView[3] = {};
    int32_t m_nVisible = 0;
    CTextLayer m_aText[3];
    CSoundChannel m_aVoice[kVoices];
    int32_t m_nCloseRequest = 0;
    int32_t m_nRedraw = 0;
    int32_t m_nClick = 0;
    int32_t m_nPressed = 0;
    int32_t m_nThumbDrag = 0;
    CTask* m_pCallerTask = nullptr;
    CMsgReceiver* m_pCallerReceiver = nullptr;
    int32_t m_nTop = 0;
    int32_t m_nEntryCount = 0;
    int32_t m_nLastHit = 0;
    int32_t m_nHoverEntry = -1;
    char m_aszHoverVoice[kVoices][32] = {};
    int32_t m_nHoverSlot = 0;
    int32_t m_nVoicePlaying = 0;
    DWORD m_dwOpenTime = 0;
    int32_t m_nReady = 0;
    HistoryRing m_Ring = {};
};
