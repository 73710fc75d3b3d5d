/*
 * Reads a sound from an archive into the channel's own buffer, plays it, and moves its volume over
 * time for fades. FadeIn and FadeOut record target, start time and duration, then Activate puts
 * the channel on the task list; Update works out the volume from the elapsed time until EndFade
 * marks the task for removal. SetHost has to come first: without a device no buffer is made, and
 * without a task manager no fade runs. Being listed also decides whether RestoreVolume and
 * SetVolume act on a fade.
 */
#include "sound/sound_channel.h"

#include <cstring>
#include <vector>

#include "engine/time_source.h"

namespace {
CTaskManager* g_pTasks = nullptr;
CMsgReceiverList* g_pReceivers = nullptr;
CSoundManager* g_pDevice = nullptr;
}  // namespace

void CSoundChannel::SetHost(CTaskManager* tasks, CMsgReceiverList* receivers, CSoundManager* device) {
    g_pTasks = tasks;
    g_pReceivers = receivers;
    g_pDevice = device;
}

CSoundChannel::CSoundChannel() { SetHandler(0, &CSoundChannel::Update); }

CSoundChannel::~CSoundChannel() = default;

LRESULT CSoundChannel::WndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// A killed task still counts as listed until the manager unlinks it. RestoreVolume relies on this
// to undo a half-done fade right after Kill.
bool CSoundChannel::Listed() const { return g_pTasks && g_pTasks->Exists(this); }

bool CSoundChannel::IsFading() const { return Listed() && !m_bKilled; }

void CSoundChannel::StoreName(const char* fileName) {
    std::strncpy(m_szFileName, fileName ? fileName : "", sizeof m_szFileName - 1);
    m_szFileName[sizeof m_szFileName - 1] = 0;
}

// Tries the main archive, then the fallback, and moves on when the size or the read fails. Without
// a main archive the fallback is not tried either.
bool CSoundChannel::ReadFile(const char* fileName, std::vector<BYTE>* data) {
    if (!m_pArchive || !fileName) return false;
    for (CArchive* a : {m_pArchive, m_pSubArchive}) {
        if (!a) continue;
        DWORD size = 0;
        if (!a->GetSize(fileName, &size)) continue;
        data->assign(size, 0);
        if (a->Read(fileName, data->data())) return true;
    }
    return false;
}

int CSoundChannel::LoadAndPlay(DWORD kind, const char* fileName, BOOL loop) {
    m_dwKind = kind;
    StoreName(fileName);
    m_bLoop = loop ? 1 : 0;
    std::vector<BYTE> data;
    if (!ReadFile(fileName, &data)) return 0;
    if (!g_pDevice || g_pDevice->CreateSoundBuffer(&m_Buffer, data.data(), static_cast<DWORD>(data.size()), kind) != 0)
        return -2;
    // The sound's own loop flag: effects and voices play once, music loops.
    if (m_Buffer.Play(m_bLoop) != 0) return -3;
    return 0;
}

// The fade is killed first so that Update no longer changes the volume of the new sound.
int CSoundChannel::Play(DWORD kind, const char* fileName, BOOL loop) {
    Kill();
    int r = LoadAndPlay(kind, fileName, loop);
    if (r != -2) RestoreVolume();
    return r;
}

int CSoundChannel::Load(DWORD kind, const char* fileName) {
    Kill();
    m_dwKind = kind;
    StoreName(fileName);
    std::vector<BYTE> data;
    if (ReadFile(fileName, &data) && g_pDevice)
        g_pDevice->CreateSoundBuffer(&m_Buffer, data.data(), static_cast<DWORD>(data.size()), kind);
    RestoreVolume();
    return 0;
}

int CSoundChannel::PlayLoaded(BOOL loop) {
    Kill();
    m_bLoop = loop ? 1 : 0;
    // Gives -1 both when there is no buffer and when the sound is playing already.
    int r = m_Buffer.Play(m_bLoop) != 0 ? -1 : 0;
    RestoreVolume();
    return r;
}

// Pauses instead of rewinding, so a later PlayLoaded goes on from the same position. The clearing
// of the name marks the channel as empty.
void CSoundChannel::StopBuffer() {
    if (!m_Buffer.m_lpDSB) return;
    m_szFileName[0] = 0;
    m_Buffer.Pause();
}

void CSoundChannel::Stop() {
    Kill();
    StopBuffer();
    RestoreVolume();
}

void CSoundChannel::StopKeepTask() {
    StopBuffer();
    RestoreVolume();
}

// The task is not killed here; with the buffer gone, Update returns before it touches the volume.
void CSoundChannel::StopAndRelease() {
    StopBuffer();
    m_Buffer.Release();
}

void CSoundChannel::SetVolume(LONG volume) {
    m_lChannelVolume = volume;
    // A running fade takes the new value as its target, and Update follows it on its next run.
    if (Listed()) m_lTarget = volume;
}

void CSoundChannel::Activate() {
    if (!g_pTasks) return;
    if (Listed()) {
        // Killed earlier in this frame but still linked: a new fade revives
        // the task instead of being dropped with it at the end of the phase.
        if (m_bKilled) {
            m_bKilled = 0;
            if (g_pReceivers) g_pReceivers->Add(this, 0);
            m_PauseLink.SetPause(0);
        }
        return;
    }
    if (g_pReceivers) g_pReceivers->Add(this, 0);
    g_pTasks->AddTask(this, kFadePriority);
    m_PauseLink.SetPause(0);
}

// Only marks the task; the manager unlinks it later. Unlike EndFade, it does not wake a waiting
// caller.
void CSoundChannel::Kill() {
    if (!Listed()) return;
    m_bKilled = 1;
    SetRemoved(1);
    m_PauseLink.SetPause(1);
}

void CSoundChannel::EndFade() {
    if (m_bWakeWaiter) m_PauseLink.WakeWaiter();
    m_bKilled = 1;
    SetRemoved(1);
    m_PauseLink.SetPause(1);
}

void CSoundChannel::RestoreVolume() {
    if (Listed()) m_Buffer.SetVolume(m_lTarget);
}

// Splits the range into whole steps. From -5000 to 0 in 1000 ms, 1000 / 5000 is 0 and becomes 1 ms
// per step, with a step of 5. In 20000 ms it is 4 ms per step, with a step of 1. The duration must
// not be 0, and both fades turn 0 into 1.
void CSoundChannel::ComputeFadeStep() {
    m_lRange = m_lTarget - kFadeFloor;
    if (m_lRange <= 0) {
        // A target at or below the floor: the fade ends on its first step.
        m_dwMsPerStep = 1;
        m_dwStepSize = 1;
        return;
    }
    DWORD range = static_cast<DWORD>(m_lRange);
    m_dwMsPerStep = m_dwDuration / range;
    if (m_dwMsPerStep == 0) m_dwMsPerStep = 1;
    m_dwStepSize = range / m_dwDuration;
    if (m_dwStepSize == 0) m_dwStepSize = 1;
}

void CSoundChannel::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    if (!m_Buffer.m_lpDSB) return;
    DWORD elapsed = CTimeSource::GetTime() - m_dwStartTime;
    // Worked out again on each run because SetVolume may have moved the target.
    ComputeFadeStep();
    DWORD steps = elapsed / m_dwMsPerStep;
    if (steps == 0) return;
    // Continuing the 1000 ms case, 300 ms give 300 steps of 5, so 1500: a fade-in stands at -3500
    // and a fade-out at -1500. The 64-bit product cannot overflow on a long delay.
    int64_t amount = static_cast<int64_t>(m_dwStepSize) * steps;
    if (m_dwFadeKind == 0) {
        LONG volume = amount < m_lRange ? static_cast<LONG>(amount + kFadeFloor) : m_lTarget;
        m_Buffer.SetVolume(volume);
        if (volume >= m_lTarget) EndFade();
    } else {
        int64_t v = static_cast<int64_t>(m_lTarget) - amount;
        LONG volume = v < kFadeFloor ? kFadeFloor : static_cast<LONG>(v);
        m_Buffer.SetVolume(volume);
        if (volume <= kFadeFloor) {
            // Silence the buffer before its volume goes back up, or the sound would be heard again
            // at the target level.
            StopBuffer();
            // The next sound starts at the channel volume.
            m_Buffer.SetVolume(m_lTarget);
            EndFade();
        }
    }
}

int CSoundChannel::FadeIn(DWORD kind, const char* fileName, BOOL loop, BOOL wait, DWORD ms) {
    RestoreVolume();
    m_lTarget = m_lChannelVolume;
    // A target of -5000 or less leaves no range to fade through, so an unmuted buffer just plays.
    if (m_lTarget < -4999 && !m_Buffer.IsMute()) return fileName ? Play(kind, fileName, loop) : PlayLoaded(loop);
    // Lowered before playback starts, so the first samples are not heard at full volume.
    m_Buffer.SetVolume(kFadeFloor);
    int r;
    if (fileName) {
        r = LoadAndPlay(kind, fileName, loop);
    } else {
        m_bLoop = loop ? 1 : 0;
        r = m_Buffer.Play(m_bLoop);
    }
    if (r != 0) {
        // No fade will raise the volume again after a failure, so it is put back here.
        m_Buffer.SetVolume(m_lTarget);
        Kill();
        return r;
    }
    m_bWakeWaiter = wait ? 1 : 0;
    m_dwFadeKind = 0;
    Activate();
    m_dwStartTime = CTimeSource::GetTime();
    m_dwDuration = ms ? ms : 1;
    ComputeFadeStep();
    m_Buffer.SetVolume(kFadeFloor);
    return 0;
}

int CSoundChannel::FadeOut(BOOL wait, DWORD ms) {
    RestoreVolume();
    m_lTarget = m_lChannelVolume;
    if (m_lTarget < -4999 && !m_Buffer.IsMute()) {
        // The same limit as in FadeIn: the sound is already at the silent level and stops at once.
        Stop();
        return 0;
    }
    m_bWakeWaiter = wait ? 1 : 0;
    m_dwFadeKind = 1;
    Activate();
    m_dwStartTime = CTimeSource::GetTime();
    m_dwDuration = ms ? ms : 1;
    ComputeFadeStep();
    return 0;
}
