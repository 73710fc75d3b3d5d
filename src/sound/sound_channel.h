// A named place where one sound plays at a time: read from a resource
// archive, played, paused and stopped through its buffer, and faded in and
// out by a task of the main task manager while a fade runs.
#pragma once

#include "engine/archive.h"
#include "engine/msg_receiver.h"
#include "engine/msg_receiver_list.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "engine/task_manager.h"
#include "sound/sound_buffer.h"
#include "sound/sound_manager.h"

class CSoundChannel : public CTask, public CMsgReceiver {
public:
    static constexpr UINT kFadePriority = 0x80000000;
    // Fades treat this attenuation as silence: they start or end there.
    static constexpr LONG kFadeFloor = -5000;

    CSoundChannel();
    ~CSoundChannel() override;

    // Where every channel lists its fade task and receiver, and the device
    // handle through which it creates its buffers; set once at start-up.
    static void SetHost(CTaskManager* tasks, CMsgReceiverList* receivers, CSoundManager* device);

    void SetArchive(CArchive* archive) { m_pArchive = archive; }
    void SetSubArchive(CArchive* archive) { m_pSubArchive = archive; }

    // 0; -2 the device made no buffer; -3 the buffer would not play.
    int Play(DWORD kind, const char* fileName, BOOL loop);
    int LoadAndPlay(DWORD kind, const char* fileName, BOOL loop);
    int Load(DWORD kind, const char* fileName);
    // 0, or -1 when the prepared buffer does not play.
    int PlayLoaded(BOOL loop);
    void Stop();
    void StopKeepTask();
    void StopBuffer();
    void StopAndRelease();
    void SetVolume(LONG volume);
    LONG GetVolume() const { return m_lChannelVolume; }
    int FadeIn(DWORD kind, const char* fileName, BOOL loop, BOOL wait, DWORD ms);
    int FadeOut(BOOL wait, DWORD ms);
    void Activate();
    void Kill();
    void EndFade();
    void RestoreVolume();
    void ComputeFadeStep();
    void Update();
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    bool IsFading() const;
    const char* GetFileName() const { return m_szFileName; }
    CSoundBuffer& GetBuffer() { return m_Buffer; }

    PauseLink m_PauseLink;

private:
    // The file's bytes from the archive or the fallback; false when neither
    // holds it (or none is bound).
    bool ReadFile(const char* fileName, std::vector<BYTE>* data);
    bool Listed() const;
    void StoreName(const char* fileName);

    CSoundBuffer m_Buffer;
    char m_szFileName[260] = {};
    DWORD m_dwKind = 0;
    DWORD m_bLoop = 0;
    CArchive* m_pArchive = nullptr;
    CArchive* m_pSubArchive = nullptr;
    DWORD m_dwFadeKind = 0;
    DWORD m_bWakeWaiter = 0;
    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerStep = 1;
    DWORD m_dwStepSize = 1;
    LONG m_lTarget = 0;
    LONG m_lRange = 0;
    LONG m_lChannelVolume = 0;
};
