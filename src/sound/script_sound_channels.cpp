/*
 * Routes each script call to one of the channels in m_aChannels, picked by index. An index outside
 * 0 to 10 is dropped: the call changes nothing and returns 0 or null. The calls with "Buffer" in
 * their name reach past the channel to its buffer and leave the channel's own volume and fade
 * state alone.
 */
#include "sound/script_sound_channels.h"

void CScriptSoundChannels::SetArchives(CArchive* archive, CArchive* fallback) {
    for (int i = 0; i < kChannels; ++i) m_aChannels[i].SetArchive(archive);
    // Only indices 2 to 4 get the fallback; the others keep a null one and search the main archive
    // alone.
    for (int i = 2; i <= 4; ++i) m_aChannels[i].SetSubArchive(fallback);
}

CSoundBuffer* CScriptSoundChannels::GetChannelBuffer(int channel) {
    // The pointer leads into this object's own array, so it must not outlive the object.
    return Valid(channel) ? &m_aChannels[channel].GetBuffer() : nullptr;
}

void CScriptSoundChannels::SetBufferMute(int channel, int mute) {
    if (Valid(channel)) m_aChannels[channel].GetBuffer().SetMute(mute);
}

int CScriptSoundChannels::IsBufferLoop(int channel) {
    return Valid(channel) ? m_aChannels[channel].GetBuffer().IsLoop() : 0;
}

int CScriptSoundChannels::Stop(int channel) {
    if (!Valid(channel)) return 0;
    m_aChannels[channel].Stop();
    return 0;
}

int CScriptSoundChannels::StopKeepTask(int channel) {
    if (!Valid(channel)) return 0;
    m_aChannels[channel].StopKeepTask();
    return 0;
}

int CScriptSoundChannels::StopAndRelease(int channel) {
    if (!Valid(channel)) return 0;
    m_aChannels[channel].StopAndRelease();
    return 0;
}

int CScriptSoundChannels::Load(int channel, uint32_t kind, const char* fileName) {
    return Valid(channel) ? m_aChannels[channel].Load(kind, fileName) : 0;
}

int CScriptSoundChannels::PlayLoaded(int channel, int loop) {
    return Valid(channel) ? m_aChannels[channel].PlayLoaded(loop) : 0;
}

int CScriptSoundChannels::Play(int channel, uint32_t kind, const char* fileName, int loop) {
    return Valid(channel) ? m_aChannels[channel].Play(kind, fileName, loop) : 0;
}

int CScriptSoundChannels::FadeIn(int channel, uint32_t kind, const char* fileName, int loop, int wait, uint32_t ms) {
    return Valid(channel) ? m_aChannels[channel].FadeIn(kind, fileName, loop, wait, ms) : 0;
}

int CScriptSoundChannels::FadeOut(int channel, int wait, uint32_t ms) {
    return Valid(channel) ? m_aChannels[channel].FadeOut(wait, ms) : 0;
}

void CScriptSoundChannels::SetChannelVolume(int channel, int32_t volume) {
    // The channel only stores this value; a fade or a volume restore later hands it to the buffer.
    if (Valid(channel)) m_aChannels[channel].SetVolume(volume);
}

int CScriptSoundChannels::SetBufferVolume(int channel, int32_t volume) {
    // Takes effect at once, but a later fade starts again from the channel volume.
    return Valid(channel) ? m_aChannels[channel].GetBuffer().SetVolume(volume) : 0;
}

int CScriptSoundChannels::IsBufferPlaying(int channel) {
    return Valid(channel) ? m_aChannels[channel].GetBuffer().IsPlaying() : 0;
}
