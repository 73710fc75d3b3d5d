// The demo's opening movie played through the layer's multimedia stream as
// the game plays it (30 frames a second, the sound on the mixer): each white
// flash of the picture and the beep that marks the same instant in the sound
// come out together, all through the movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/amstream.h"
#include "platform/clock.h"
#include "platform/ddraw.h"
#include "platform/dsound_output.h"
#include "platform/mixer.h"
#include "support/manual_sound_output.h"
#include "support/virtual_time.h"

namespace {

// The flash square of the demo movie (top right) and how loud a beep is.
constexpr int kFlashX = 740, kFlashY = 60;
constexpr int kBeepLevel = 14000;

TEST(DemoMovieSync, FlashesAndBeepsStayWithinFortyMillisecondsOfEachOther) {
    const std::string path = std::string(QM_GAME_DIR) + "/Movie/op.mpg";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ManualSoundOutput output;
    VirtualTimeScope clock;
    CMixer* mixer = DirectSoundMixer();
    const uint32_t rate = mixer->OutRate();

    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DD_OK, DirectDrawCreate(nullptr, &dd, nullptr));
    void* object = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER, IID_IAMMultiMediaStream,
                                     &object));
    auto* stream = static_cast<IAMMultiMediaStream*>(object);
    ASSERT_EQ(S_OK, stream->Initialize(STREAMTYPE_READ, 0, nullptr));
    ASSERT_EQ(S_OK, stream->AddMediaStream(dd, &MSPID_PrimaryVideo, 0, nullptr));
    ASSERT_EQ(S_OK, stream->AddMediaStream(nullptr, &MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr));
    ASSERT_EQ(S_OK, stream->OpenFile(path.c_str(), 0));
    IMediaStream* video = nullptr;
    IDirectDrawMediaStream* ddStream = nullptr;
    ASSERT_EQ(S_OK, stream->GetMediaStream(MSPID_PrimaryVideo, &video));
    ASSERT_EQ(S_OK, video->QueryInterface(IID_IDirectDrawMediaStream, reinterpret_cast<void**>(&ddStream)));
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(S_OK, ddStream->GetFormat(nullptr, nullptr, &desc, nullptr));
    ASSERT_EQ(800u, desc.dwWidth);
    DDSURFACEDESC make{};
    make.dwSize = sizeof make;
    make.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    make.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
    make.dwWidth = desc.dwWidth;
    make.dwHeight = desc.dwHeight;
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&make, &surface, nullptr));
    IDirectDrawStreamSample* sample = nullptr;
    ASSERT_EQ(S_OK, ddStream->CreateSample(surface, nullptr, 0, &sample));
    STREAM_TIME duration = 0;
    stream->GetDuration(&duration);

    // The game's loop: a frame's time goes by while the output plays it; then
    // the player's update shows the frame that is due.
    ASSERT_EQ(S_OK, stream->Seek(0));
    ASSERT_EQ(S_OK, stream->SetState(STREAMSTATE_RUN));
    std::vector<int16_t> heard;
    std::vector<double> flashes;
    bool lit = false;
    uint64_t elapsedMs3 = 0;  // thirds of a millisecond: 100 per frame
    for (int frame = 1; frame <= 150; ++frame) {
        uint32_t before = uint32_t(elapsedMs3 / 3);
        elapsedMs3 += 100;
        uint32_t ms = uint32_t(elapsedMs3 / 3) - before;
        QmAdvanceTime(ms);
        size_t had = heard.size() / 2, want = size_t(elapsedMs3 * rate / 3000);
        heard.resize(want * 2);
        mixer->Mix(heard.data() + had * 2, uint32_t(want - had));
        sample->Update(0, nullptr, nullptr, 0);
        const uint8_t* px = surface->m_bits + size_t(kFlashY) * surface->m_pitch + size_t(kFlashX) * 4;
        bool white = px[0] > 220 && px[1] > 220 && px[2] > 220;
        if (white && !lit) flashes.push_back(double(elapsedMs3) / 3000.0);
        lit = white;
    }
    STREAM_TIME at = 0;
    stream->GetTime(&at);
    EXPECT_EQ(at, duration) << "the clock reaches the duration";

    std::vector<double> beeps;
    size_t last = 0;
    for (size_t i = 0; i < heard.size() / 2; ++i) {
        if (std::abs(int(heard[i * 2])) < kBeepLevel) continue;
        if (beeps.empty() || i - last > rate / 10) beeps.push_back(double(i) / rate);
        last = i;
    }
    ASSERT_EQ(flashes.size(), 4u) << "a flash each second";
    ASSERT_EQ(beeps.size(), 4u) << "a beep each second";
    double worst = 0, least = 1e9, most = -1e9;
    for (size_t i = 0; i < 4; ++i) {
        double drift = flashes[i] - beeps[i];
        worst = std::max(worst, std::fabs(drift));
        least = std::min(least, drift);
        most = std::max(most, drift);
        EXPECT_NEAR(beeps[i], 0.41 + double(i), 0.02) << "the marks lie a second apart";
    }
    std::printf("picture after sound: %.1f to %.1f ms over the movie (largest %.1f ms, change %.1f ms)\n", least * 1000,
                most * 1000, worst * 1000, (most - least) * 1000);
    EXPECT_LE(worst, 0.040);

    stream->SetState(STREAMSTATE_STOP);
    sample->Release();
    ddStream->Release();
    video->Release();
    stream->Release();
    surface->Release();
    dd->Release();
}

}  // namespace
