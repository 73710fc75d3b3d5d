// The parser's share of the sound commands and the channel volumes.
#include <cstdio>
#include <cstring>

#include "script/fixed_field.h"
#include "script/no_case.h"
#include "script/script.h"
#include "sound/sound_channel_calls.h"

namespace {

// The position in this list is the channel number. The volume groups 0 to 1, 2 to 4 and 5 to 10
// and the voice test in RunSoundPlay rely on this order.
constexpr const char* kChannelNames[CSoundChannelCalls::kChannels] = {
    "bgm01", "bgm02", "se01", "se02", "se03", "voice01", "voice02", "voice03", "voice04", "voice05", "voice06"};

// The level is a reduction, so 0 gives 0. The scale jumps above 90: level 90 gives -2700, level 91
// gives -9100 and level 100 gives -10000.
int32_t VolumeToAttenuation(int level) { return level > 90 ? level * -100 : level * -30; }

int FadeMode(const char* word)
{
    if (EqualsNoCase(word, "FADE")) return 1;
    if (EqualsNoCase(word, "FADES")) return 2;
    return 0;
}

}  // namespace

int CScript::ChannelNumber(const char* name)
{
    for (int i = 0; i < CSoundChannelCalls::kChannels; ++i)
        if (EqualsNoCase(name, kChannelNames[i])) return i;
    return -1;
}

// A channel outside the three groups leaves field at 0, so only the master setting counts for it.
int32_t CScript::GetChannelVolume(int channel) const
{
    const SystemSettings& s = m_SaveData.GetSettings();
    int field = 0;
    if (channel == 0 || channel == 1) field = s.bgmVolume;
    else if (channel >= 2 && channel <= 4) field = s.seVolume;
    else if (channel >= 5 && channel <= 10) field = s.voiceVolumes[channel - 5];
    double p = 100.0 - s.masterVolume;
    double c = 100.0 - field;
    // The settings are reductions too, and what remains of each is multiplied. Master 50 and field
    // 20 leave 50 and 80 percent, together 40, so the level is 60 and the result -1800.
    return VolumeToAttenuation(static_cast<int>(100.0 - c * p / 100.0));
}

int CScript::ApplyChannelVolume(int channel)
{
    if (channel < 0 || channel >= CSoundChannelCalls::kChannels) return 1;
    int32_t v = GetChannelVolume(channel);
    m_pSound->SetBufferVolume(channel, v);
    m_pSound->SetChannelVolume(channel, v);
    return 1;
}

void CScript::StopAllChannels()
{
    for (int i = 0; i < CSoundChannelCalls::kChannels; ++i) m_pSound->StopAndRelease(i);
}

int CScript::RunSoundLoad(ScriptState* state)
{
    int ch = ChannelNumber(Arg(0));
    if (ch < 0) return kScriptError;
    m_pSound->Stop(ch);
    // The name goes into the state as well as to the sound object; a later SOUND-PLAY with "BUF"
    // leaves this recorded name in place.
    CopyField(state->sounds[ch].fileName, Arg(1));
    m_pSound->Load(ch, 2, Arg(1));
    return kScriptDone;
}

int CScript::RunSoundPlay(ScriptState* state)
{
    int loop = EqualsNoCase(Arg(2), "loop") ? 1 : 0;
    int mode = FadeMode(Arg(4));
    // The duration argument is evaluated only when a fade word is present.
    uint32_t duration = mode ? static_cast<uint32_t>(GetValue(Arg(5))) : 0;
    int ch = ChannelNumber(Arg(0));
    if (ch < 0) return kScriptError;
    if (ch >= 5) {
        // The page remembers its voices so that the backlog can replay them.
        MessagePage& page = state->pages[CurrentWindow(state)];
        // The voice is noted before the skip test, so a voice passed over while skipping is still
        // on the page for the backlog. The return below then leaves the channel and its sound
        // record alone.
        CopyField(page.voiceNames[ch], Arg(1));
        if (m_pSkipMode && *m_pSkipMode) return kScriptError;
    }
    ApplyChannelVolume(ch);
    SoundRecord& rec = state->sounds[ch];
    rec.loop = loop;
    if (loop == 1) rec.playing = 1;
    if (EqualsNoCase(Arg(1), "BUF")) {
        m_pSound->PlayLoaded(ch, loop);
        return kScriptSound;
    }
    CopyField(rec.fileName, Arg(1));
    ApplyChannelVolume(ch);
    if (mode == 0) {
        if (m_pSound->IsBufferPlaying(ch)) m_pSound->Stop(ch);
        m_pSound->Play(ch, 2, Arg(1), loop);
    } else {
        if (m_pSound->IsBufferPlaying(ch)) m_pSound->StopKeepTask(ch);
        m_pSound->FadeIn(ch, 2, Arg(1), loop, 0, duration);
    }
    return kScriptSound;
}

int CScript::RunSoundStop(ScriptState* state)
{
    int mode = FadeMode(Arg(1));
    uint32_t duration = mode ? static_cast<uint32_t>(GetValue(Arg(2))) : 0;
    int ch = ChannelNumber(Arg(0));
    if (ch < 0) return kScriptError;
    // Cleared at once even for a fade-out, so the state already counts the sound as stopped while
    // it is still fading.
    state->sounds[ch].playing = 0;
    ApplyChannelVolume(ch);
    if (mode == 0) m_pSound->Stop(ch);
    else m_pSound->FadeOut(ch, 1, duration);
    return kScriptSound;
}
