// The mixer core pulled by hand: the frames a test pulls are the clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/mixer.h"

namespace {

// Output is interleaved stereo, so frame i has its left sample at out[2 * i] and its right at
// out[2 * i + 1]. The voices move only when frames are pulled, which makes the positions exact.
std::vector<int16_t> Pull(CMixer& m, uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    m.Mix(out.data(), frames);
    return out;
}

void FillConstant16(CMixerVoice& v, int16_t value) {
    auto* p = reinterpret_cast<int16_t*>(v.Data());
    for (uint32_t i = 0; i < v.Size() / 2; ++i) p[i] = value;
}

// The cursor is the number of whole source frames consumed times the frame size. For 11025 Hz
// stereo 8-bit, 4410 output frames are 1102.5 source frames, so it stands at 1102 * 2 bytes; for
// 48000 Hz mono 16-bit, 441 become 480, so 960 bytes.
TEST(Mixer, PlayCursorFollowsThePulledFramesInTheBuffersOwnBytes) {
    struct Case {
        MixerFormat format;
        uint32_t pulled;  // output frames at 44100 Hz
        uint32_t play;    // expected play cursor in the buffer's bytes
    } cases[] = {
        {{2, 16, 44100}, 441, 441 * 4},
        {{1, 16, 22050}, 441, 220 * 2},  // half a frame is not a whole one yet
        {{1, 8, 22050}, 882, 441},
        {{2, 8, 11025}, 4410, 1102 * 2 + 0},
        {{1, 16, 48000}, 441, 480 * 2},
    };
    for (const Case& c : cases) {
        CMixer mixer(44100);
        // The size is one second of the format, longer than each pull, so no cursor wraps.
        CMixerVoice v(&mixer, c.format, c.format.rate * c.format.channels * c.format.bits / 8);
        v.Play(true);
        Pull(mixer, c.pulled);
        uint32_t play = 0, write = 0;
        v.GetPosition(&play, &write);
        EXPECT_EQ(play, c.play) << c.format.rate << " Hz " << c.format.channels << " ch " << c.format.bits;
        EXPECT_NE(write, play) << "the write cursor leads a playing buffer";
        EXPECT_EQ(write % v.BlockAlign(), 0u);
    }
}

TEST(Mixer, BufferPlayedOnceStopsAtItsEndAndLoopedOneWraps) {
    CMixer mixer(44100);
    MixerFormat f{2, 16, 44100};
    CMixerVoice once(&mixer, f, 100 * 4);
    CMixerVoice looped(&mixer, f, 100 * 4);
    FillConstant16(once, 1000);
    FillConstant16(looped, 2000);
    once.Play(false);
    looped.Play(true);
    auto out = Pull(mixer, 250);
    // Frame 99 is the last one both buffers share: 1000 + 2000. From frame 100 only the looped
    // voice is left.
    EXPECT_EQ(out[2 * 99], 3000);
    EXPECT_EQ(out[2 * 100], 2000) << "the one-shot buffer is silent after its end";
    EXPECT_EQ(out[2 * 249], 2000);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());
    uint32_t play = 0;
    looped.GetPosition(&play, nullptr);
    // 250 frames are two full rounds of 100 and 50 more, at 4 bytes a frame. The one-shot voice
    // goes back to 0 when it ends.
    EXPECT_EQ(play, 50u * 4);
    once.GetPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
}

TEST(Mixer, StopKeepsThePositionAndPlayResumesFromIt) {
    CMixer mixer(44100);
    CMixerVoice v(&mixer, {1, 16, 44100}, 1000 * 2);
    v.Play(false);
    Pull(mixer, 300);
    v.Stop();
    // A stopped voice must not move while the mixer runs on: the cursor stays at 300 frames, 600
    // bytes, and the 100 frames after the next Play bring it to 800.
    Pull(mixer, 300);
    uint32_t play = 0, write = 0;
    v.GetPosition(&play, &write);
    EXPECT_EQ(play, 600u);
    EXPECT_EQ(write, play) << "a stopped buffer's cursors meet";
    v.Play(false);
    Pull(mixer, 100);
    v.GetPosition(&play, nullptr);
    EXPECT_EQ(play, 800u);
    v.SetPosition(1001);  // inside a frame: down to its start
    v.GetPosition(&play, nullptr);
    EXPECT_EQ(play, 1000u);
}

// The factor is 10^(volume / 2000): -2000 gives 0.1 and -600 gives 0.501. At -10000 it is 0.00001,
// which leaves less than one step of 20000, so silence is expected.
TEST(Mixer, VolumeIsAnAttenuationInHundredthsOfADecibel) {
    struct Case {
        int32_t volume;
        double factor;
    } cases[] = {{0, 1.0}, {-600, 0.501}, {-2000, 0.1}, {-4000, 0.01}, {-10000, 0.0}};
    for (const Case& c : cases) {
        CMixer mixer(44100);
        CMixerVoice v(&mixer, {2, 16, 44100}, 64 * 4);
        FillConstant16(v, 20000);
        v.SetVolume(c.volume);
        v.Play(true);
        auto out = Pull(mixer, 16);
        EXPECT_NEAR(out[10], 20000 * c.factor, 20000 * 0.005 + 1) << c.volume;
        EXPECT_EQ(out[10], out[11]);
    }
}

// A negative pan quiets the right side and a positive one the left, on the same scale as the
// volume; the near side stays at full level. A pan of 600 therefore gives 0.501 on the left and 1
// on the right.
TEST(Mixer, PanAttenuatesTheFarSide) {
    struct Case {
        int32_t pan;
        double left, right;
    } cases[] = {{0, 1, 1}, {-10000, 1, 0}, {10000, 0, 1}, {600, 0.501, 1}, {-2000, 1, 0.1}};
    for (const Case& c : cases) {
        CMixer mixer(44100);
        CMixerVoice v(&mixer, {1, 16, 44100}, 64 * 2);
        FillConstant16(v, 10000);
        v.SetPan(c.pan);
        v.Play(true);
        auto out = Pull(mixer, 8);
        EXPECT_NEAR(out[4], 10000 * c.left, 60) << c.pan;
        EXPECT_NEAR(out[5], 10000 * c.right, 60) << c.pan;
    }
}

TEST(Mixer, Resamples22050HzMono8BitToTheStereoOutput) {
    CMixer mixer(44100);
    CMixerVoice v(&mixer, {1, 8, 22050}, 64);
    // A ramp of unsigned samples: 128 is silence, each step 2 (512 in 16 bits).
    for (uint32_t i = 0; i < v.Size(); ++i) v.Data()[i] = static_cast<uint8_t>(64 + 2 * i);
    v.Play(false);
    auto out = Pull(mixer, 126);
    // Two output frames pass for each source sample, so sample k is at output frame 2k, index 4k.
    // Sample 0 is (64 - 128) * 256 = -16384, sample 1 is -15872, and the frame between them is
    // -16128. The loop stops before the last samples, where there is no next one to blend with.
    for (int k = 0; k < 62; ++k) {
        int16_t at = static_cast<int16_t>((64 + 2 * k - 128) * 256);
        EXPECT_EQ(out[4 * k], at) << k;  // each source sample lands on an even output frame
        EXPECT_EQ(out[4 * k + 2], at + 256) << k;  // and halfway to the next between
        EXPECT_EQ(out[4 * k], out[4 * k + 1]) << "mono goes to both sides";
    }
}

TEST(Mixer, LoudSumsAreBentBelowFullScaleNeverClippedOrWrapped) {
    CMixer mixer(44100);
    // Both voices loop over 16 frames and are refilled whole for each case, so it doesn't matter
    // where the cursor stands when a case begins.
    CMixerVoice a(&mixer, {1, 16, 44100}, 32), b(&mixer, {1, 16, 44100}, 32);
    a.Play(true);
    b.Play(true);
    // Each voice alone and quiet sums are exact; above that the output rises
    // with the sum, keeps its sign and stays below full scale.
    struct Case {
        int16_t each;
        int low, high;
    } cases[] = {
        {10000, 20000, 20000}, {12288, 24576, 24576}, {14000, 24576, 28000},
        {20000, 28000, 32766}, {30000, 30000, 32766}, {32767, 30000, 32766},
    };
    int previous = 0;
    for (const Case& c : cases) {
        for (int sign : {1, -1}) {
            FillConstant16(a, static_cast<int16_t>(sign * c.each));
            FillConstant16(b, static_cast<int16_t>(sign * c.each));
            const int got = Pull(mixer, 4)[0];
            EXPECT_GE(sign * got, c.low) << c.each << " " << sign;
            EXPECT_LE(sign * got, c.high) << c.each << " " << sign;
            // Multiplying by the sign lets one pair of bounds serve both polarities, and a wrapped
            // sum would fail the lower one. Up to 12288 each, 24576 together, the sum is exact;
            // 32767 each would be 65534 and must still come out at 32766 or less.
            if (sign == 1) {
                // The cases are in rising order, so each positive result has to exceed the one
                // before it. A hard clip would give equal values for the loudest cases and fail
                // here.
                EXPECT_GT(got, previous) << c.each;
                previous = got;
            }
        }
    }
}

TEST(Mixer, VoiceOutlivingItsMixerIsHarmless) {
    auto* mixer = new CMixer(44100);
    CMixerVoice v(mixer, {1, 16, 44100}, 32);
    EXPECT_EQ(mixer->VoiceCount(), 1u);
    // v is destroyed at the end of the scope, after its mixer, so its destructor must not reach
    // into the deleted object.
    delete mixer;
}

}  // namespace
