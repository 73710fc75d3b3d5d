// Where the layer's DirectSound mixes to. In the program the primary buffer's
// format opens the SDL audio device, whose callback pulls the mixer. Tests
// choose the manual output before creating a device and pull the mixer by
// hand: the samples they pull are the only clock the cursors follow.
#pragma once

#include <cstdint>

class CMixer;

void DirectSoundUseManualOutput(bool manual);
// The mixer every device mixes into (one output for the whole program).
CMixer* DirectSoundMixer();
// Whether an SDL audio device is open now.
bool DirectSoundOutputOpen();
// In virtual time with a recording: mixes now what the clock has gone on by.
void DirectSoundOutputCatchUp();
