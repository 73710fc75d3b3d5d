/*
 * Keeps one do-nothing channel object, built on first use.
 */
#include "sound/sound_channel_calls.h"

CSoundChannelCalls& NullSoundChannels()
{
    static CSoundChannelCalls s_Null;
    return s_Null;
}
