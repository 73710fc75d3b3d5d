// Between the DirectSound objects and the output they mix to (layer-internal).
#pragma once

#include <cstdint>

#include "platform/dsound_output.h"

// Whether a device can be made at all (the audio subsystem starts, or the
// output is manual).
bool DirectSoundOutputAvailable();
// Each device object holds the output; the last one to go closes it.
void DirectSoundOutputAcquire();
void DirectSoundOutputRelease();
// Whether tests pull the mixer by hand.
bool DirectSoundOutputIsManual();
// Opens the output at a rate (16-bit stereo); true when it runs.
bool DirectSoundOutputOpenAt(uint32_t rate);
