// The sound tests' setting: virtual time, the hand-pulled output and a ready
// device. Pulling the mixer is what moves the play cursors.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/dsound_output.h"
#include "platform/mixer.h"
#include "sound/sound_manager.h"
#include "support/manual_sound_output.h"
#include "support/virtual_time.h"

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_Device.Init(nullptr), 0); }
    // Interleaved stereo output of the next frames at 44100 Hz.
    static std::vector<int16_t> Pull(uint32_t frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        DirectSoundMixer()->Mix(out.data(), frames);
        return out;
    }
    ManualSoundOutput m_Output;  // first made, last gone: outlives the device
    VirtualTimeScope m_Time;
    CSoundManager m_Device;
};
