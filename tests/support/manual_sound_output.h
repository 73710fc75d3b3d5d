// The hand-pulled sound output for one test: devices made while it lives mix
// only when the test pulls the mixer. Afterwards the program's own output (the
// SDL device) is back, which the shell's tests open.
#pragma once

#include "platform/dsound_output.h"

class ManualSoundOutput {
public:
    ManualSoundOutput() { DirectSoundUseManualOutput(true); }
    ~ManualSoundOutput() { DirectSoundUseManualOutput(false); }
    ManualSoundOutput(const ManualSoundOutput&) = delete;
    ManualSoundOutput& operator=(const ManualSoundOutput&) = delete;
};
