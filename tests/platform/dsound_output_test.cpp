// The SDL output in virtual time, through SDL's disk driver: what is written
// to the file follows the virtual clock, frame for frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/dsound.h"
#include "platform/dsound_output.h"
#include "platform/kernel32.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/virtual_time.h"

namespace {

// SDL's disk driver for one test; the driver asked for before comes back.
struct DiskDriver {
    // The environment has to be set before the output is opened. In the initializers file means
    // the parameter, which hides the member of that name.
    explicit DiskDriver(const std::string& file)
        : driver("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", file.c_str()), delay("SDL_DISKAUDIODELAY", "0") {
        // The test needs the real SDL device and its thread, not output pulled by hand.
        DirectSoundUseManualOutput(false);
    }
    ScopedEnv driver, file, delay;
};

TEST(DirectSoundOutput, InVirtualTimeTheOutputMixesWhatTheClockHasGoneOnBy) {
    TempDir dir;
    DiskDriver driver(dir / "out.raw");
    {
        // The inner block ends the devices and the virtual clock before the written file is read.
        VirtualTimeScope time;
        LPDIRECTSOUND ds = nullptr;
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
        ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        DSBUFFERDESC pd{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
        LPDIRECTSOUNDBUFFER primary = nullptr;
        ASSERT_EQ(ds->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);
        // 44100 frames of 4 bytes, 176400 bytes a second; the counts at the end rest on this
        // format.
        WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
        ASSERT_EQ(primary->SetFormat(&f), DS_OK);
        ASSERT_TRUE(DirectSoundOutputOpen());
        primary->Release();

        WAVEFORMATEX mono{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        // 44100 bytes are one second of 16-bit mono at 22050 Hz, four times what the clock will
        // play.
        DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0x80E0, 44100, 0, &mono};
        LPDIRECTSOUNDBUFFER b = nullptr;
        ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        LPVOID p1, p2;
        DWORD n1, n2;
        b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
        // A constant level without zeros lets mixed frames be told from silence in the file.
        for (DWORD i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = 10000;
        b->Unlock(p1, n1, p2, n2);
        b->Play(0, 0, DSBPLAY_LOOPING);
        // This moves the virtual clock by 250 ms; the sleep_for calls below wait in real time.
        Sleep(250);
        // The device thread catches up with the clock on its own time.
        DWORD play = 0;
        // 22050 / 4 is 5512.5, so 5512 whole frames of 2 bytes. The wait gives up after about five
        // seconds.
        for (int i = 0; i < 500 && play < 5512 * 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            b->GetCurrentPosition(&play, nullptr);
        }
        // A little longer, to show that the position stays there and does not run past the clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        b->GetCurrentPosition(&play, nullptr);
        EXPECT_EQ(play, 5512u * 2) << "a quarter of a 22050 Hz second, in whole frames of the buffer's bytes";
        b->Release();
        ds->Release();
    }
    EXPECT_FALSE(DirectSoundOutputOpen()) << "the last device closes the output";
    std::ifstream in(dir / "out.raw", std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* s = reinterpret_cast<const int16_t*>(raw.data());
    size_t heard = 0;
    // Steps by two samples, so it looks at the left one of each stereo frame.
    for (size_t i = 0; i + 1 < raw.size() / 2; i += 2)
        if (s[i] != 0) ++heard;
    // The 250 ms of sound alone are 11025 frames of 4 bytes, 44100 bytes; anything beyond that is
    // silence.
    EXPECT_GT(raw.size(), 44100u) << "the device ran on with silence";
    EXPECT_EQ(heard, 11025u) << "exactly the frames of the 250 ms the clock went on";
}

}  // namespace
