// Static and streaming buffers on the hand-pulled mixer in virtual time: what
// a player would hear, sample for sample.
#include <cstring>

#include "platform/kernel32.h"
#include "sound/sound_buffer.h"
#include "sound/sound_test_env.h"
#include "sound/wave_chunks.h"
#include "support/sound_fixtures.h"

namespace {

using qmtest::Bytes;

// Mono 44100 Hz samples that never repeat within a minute, so any skipped or
// repeated stretch of a stream shows.
std::vector<int16_t> Pattern(uint32_t frames) {
    std::vector<int16_t> s(frames);
    // Values run from -15005 to 15005 and so fit 16 bits. The subtraction is unsigned and wraps
    // below zero, and the cast brings the negative value back: i = 0 gives -15005, i = 1 gives
    // 7919 - 15005 = -7086.
    for (uint32_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>((i * 7919u) % 30011u - 15005);
    return s;
}

class SoundBufferTest : public SoundTest {
protected:
    // Pulls seconds of output in half-second steps, each followed by the
    // refill timer's half second; returns the left channel.
    std::vector<int16_t> PlayFor(double seconds) {
        std::vector<int16_t> left;
        for (double t = 0; t < seconds - 1e-9; t += 0.5) {
            auto out = Pull(22050);
            // The output is interleaved stereo, so the even positions are the left channel.
            for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
            // Virtual time moves after the pull, so the refill finds the play cursor half a second
            // further on.
            Sleep(500);
        }
        return left;
    }
};

TEST_F(SoundBufferTest, StreamPlaysItsDataOnceAndStopsAboutASecondAfterTheEnd) {
    auto samples = Pattern(44100 * 32 / 10);  // 3.2 s
    Bytes wave = qmtest::MakePcmWave(1, 44100, 16, samples);
    CSoundBuffer b;
    ASSERT_EQ(m_Device.CreateSoundBuffer(&b, wave.data(), static_cast<DWORD>(wave.size()), 2), 0);
    EXPECT_EQ(b.GetKind(), 2u);
    EXPECT_EQ(b.GetBufferBytes(), 88200u) << "one second of the decoded format";
    EXPECT_EQ(CSoundManager::GetStreamCount(), 1u);
    ASSERT_EQ(b.Play(FALSE), 0);
    auto heard = PlayFor(3.0);
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), samples.begin())) << "the first three seconds as they are";
    // Of the 3.2 s, 0.2 s remain, which is 8820 frames.
    auto tail = PlayFor(0.5);
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 8820, samples.begin() + 44100 * 3));
    EXPECT_TRUE(std::all_of(tail.begin() + 8820, tail.end(), [](int16_t v) { return v == 0; })) << "then silence";
    // The ring holds one second ahead. The refill at 2.5 s needs data up to 3.5 s and is the first
    // to meet the end; those at 3.0 s and 3.5 s report it again, and the third report stops the
    // buffer.
    EXPECT_FALSE(b.IsPlaying()) << "stopped on the third end report, 3.5 s in";
    EXPECT_FALSE(b.IsStreamArmed());
    // Both start at 1, so the 0 expected below must have been written by the call.
    DWORD play = 1, write = 1;
    b.m_lpDSB->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    // Rewound and primed: it plays again from the start.
    ASSERT_EQ(b.Play(FALSE), 0);
    auto again = PlayFor(0.5);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), samples.begin()));
    b.Release();
    EXPECT_EQ(CSoundManager::GetStreamCount(), 0u);
}

TEST_F(SoundBufferTest, PauseAndResumeKeepOneTimerAndLoseNoSamples) {
    auto samples = Pattern(44100 * 6);
    Bytes wave = qmtest::MakePcmWave(1, 44100, 16, samples);
    CSoundBuffer b;
    ASSERT_EQ(m_Device.CreateSoundBuffer(&b, wave.data(), static_cast<DWORD>(wave.size()), 2), 0);
    ASSERT_EQ(b.Play(FALSE), 0);
    std::vector<int16_t> heard = PlayFor(1.0);
    // No Sleep follows this pull, so the pause falls between two refills with the cursor inside a
    // half of the ring.
    auto part = Pull(11025);  // a quarter second more, then a pause
    for (size_t i = 0; i < part.size(); i += 2) heard.push_back(part[i]);
    EXPECT_EQ(b.Pause(), 0);
    EXPECT_FALSE(b.IsStreamArmed());
    EXPECT_EQ(b.ReadStream(), 13) << "a paused stream is not refilled";
    // Three seconds pass while paused. A timer still running would refill during them and lose
    // samples, which the comparison at the end would show.
    Sleep(3000);
    EXPECT_EQ(b.Pause(), 1) << "not playing";
    ASSERT_EQ(b.Play(FALSE), 0);
    EXPECT_EQ(b.Play(FALSE), 2) << "playing already: nothing changes";
    // Resumed at a quarter second into the ring; pause and play once more.
    auto more = PlayFor(1.5);
    heard.insert(heard.end(), more.begin(), more.end());
    b.Pause();
    b.Play(FALSE);
    more = PlayFor(2.0);
    heard.insert(heard.end(), more.begin(), more.end());
    // 1 + 0.25 + 1.5 + 2 seconds make 4.75 s, or 19/4 of 44100 frames.
    ASSERT_EQ(heard.size(), 44100u * 19 / 4);
    // The index of the first difference is compared instead of a plain yes or no, so a failure
    // tells where the stream broke.
    size_t first = std::mismatch(heard.begin(), heard.end(), samples.begin()).first - heard.begin();
    EXPECT_EQ(first, heard.size()) << "the stream goes on exactly where it stopped";
}

TEST_F(SoundBufferTest, RefillWithAnUnmovedPlayCursorWritesNothing) {
    auto samples = Pattern(44100 * 4);
    Bytes wave = qmtest::MakePcmWave(1, 44100, 16, samples);
    CSoundBuffer b;
    ASSERT_EQ(m_Device.CreateSoundBuffer(&b, wave.data(), static_cast<DWORD>(wave.size()), 2), 0);
    ASSERT_EQ(b.Play(FALSE), 0);
    Pull(22050);
    // Called by hand in place of the timer, once the cursor has moved half a second.
    b.ReadStream();
    // A second refill at once, the cursor where it was: the ring stays.
    EXPECT_EQ(b.ReadStream(), 0);
    // Half a second was already pulled above, so the comparison starts at frame 22050. A second
    // refill that wrote would have replaced samples not yet heard.
    auto heard = PlayFor(2.0);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), samples.begin() + 22050));
}

TEST_F(SoundBufferTest, LoopedStreamWrapsToItsStart) {
    // One and a half seconds do not fit the one-second ring evenly, so the wrap falls at different
    // places in it.
    auto samples = Pattern(44100 * 3 / 2);  // 1.5 s
    Bytes wave = qmtest::MakePcmWave(1, 44100, 16, samples);
    CSoundBuffer b;
    ASSERT_EQ(m_Device.CreateSoundBuffer(&b, wave.data(), static_cast<DWORD>(wave.size()), 2), 0);
    ASSERT_EQ(b.Play(TRUE), 0);
    EXPECT_TRUE(b.IsLoop());
    auto heard = PlayFor(5.0);
    EXPECT_TRUE(b.IsPlaying());
    // Five seconds cover three full passes and a third of another, with each wrap checked to the
    // sample.
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], samples[i % samples.size()]) << "at sample " << i;
}

TEST_F(SoundBufferTest, StaticBuffersOfEveryKindPlayOnceOrLooped) {
    struct Case {
        const char* what;
        Bytes data;
        DWORD bytes;  // of the decoded PCM, 0 = do not check
    } cases[] = {
        {"PCM 16-bit", qmtest::MakePcmWave(2, 22050, 16, qmtest::Sine(2205, 2, 22050, 440, 8000)), 2205 * 4},
        {"PCM 8-bit", qmtest::MakePcmWave(1, 11025, 8, qmtest::Sine(1100, 1, 11025, 440, 8000)), 1100},
        {"MS-ADPCM", qmtest::LoadSoundFixture("msadpcm.wav"), 0},
        {"IMA-ADPCM", qmtest::LoadSoundFixture("imaadpcm.wav"), 0},
        {"A-law", qmtest::LoadSoundFixture("alaw.wav"), 1600},
        {"mu-law", qmtest::LoadSoundFixture("mulaw.wav"), 1600},
        {"MPEG-2 in WAVE", qmtest::LoadSoundFixture("mpeg2_in.wav"), 0},
        {"MP3", qmtest::LoadSoundFixture("tagged.mp3"), 0},
        {"Ogg", qmtest::LoadSoundFixture("tone.ogg"), 0},
    };
    for (const Case& c : cases) {
        CSoundBuffer b;
        ASSERT_EQ(m_Device.CreateSoundBuffer(&b, c.data.data(), static_cast<DWORD>(c.data.size()), 1), 0) << c.what;
        EXPECT_EQ(b.GetKind(), 1u);
        EXPECT_EQ(CSoundManager::GetStreamCount(), 0u) << "static buffers are not listed";
        LPVOID p1, p2;
        DWORD n1 = 0, n2 = 0;
        // With DSBLOCK_ENTIREBUFFER the size argument of 0 is ignored, and n1 receives the length
        // of the whole buffer.
        ASSERT_EQ(b.m_lpDSB->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
        b.m_lpDSB->Unlock(p1, n1, p2, n2);
        if (c.bytes) {
            EXPECT_EQ(n1, c.bytes) << c.what;
        }
        ASSERT_EQ(b.Play(FALSE), 0);
        // One second is longer than these sounds, so a buffer played once has ended by the time of
        // the check below.
        auto out = Pull(44100);
        EXPECT_GT(*std::max_element(out.begin(), out.end()), 2000) << c.what << " is heard";
        EXPECT_FALSE(b.IsPlaying()) << c.what << " played once ends by itself";
        ASSERT_EQ(b.Play(TRUE), 0);
        Pull(44100);
        EXPECT_TRUE(b.IsPlaying()) << c.what << " looped goes on";
        b.Stop();
        EXPECT_FALSE(b.IsPlaying());
    }
}

TEST_F(SoundBufferTest, CreationErrorCodes) {
    Bytes pcm(64, 1);
    Bytes mp2 = qmtest::LoadSoundFixture("msadpcm.wav");
    // The format tag sits at offset 20 when fmt is the first chunk: 12 bytes of RIFF header and 8
    // of chunk header come before it.
    mp2[20] = 0x50;  // the tag of a format no converter takes
    // An MS-ADPCM fmt chunk cut to 20 bytes while it still claims 32 extra.
    Bytes adpcm = qmtest::LoadSoundFixture("msadpcm.wav");
    WaveChunks chunks;
    ASSERT_EQ(ReadWaveChunks(adpcm.data(), static_cast<DWORD>(adpcm.size()), &chunks), kWaveOk);
    Bytes shortExtra = qmtest::WaveBuilder()
                           .Chunk("fmt ", Bytes(chunks.format.begin(), chunks.format.begin() + 20))
                           .Data(Bytes(chunks.data, chunks.data + chunks.dataSize))
                           .Build();
    struct Case {
        const char* what;
        Bytes data;
        int staticCode, streamCode;
    } cases[] = {
        {"nothing of the three", Bytes(400, 0x12), 7, 1},
        {"too short for anything", Bytes(100, 0xFF), 5, 1},
        {"WAVE without fmt", qmtest::WaveBuilder().Data(pcm).Build(), 4, 1},
        {"WAVE without data", qmtest::WaveBuilder().Fmt(1, 1, 8000, 8).Build(), 5, 1},
        {"WAVE of an unknown format", mp2, 6, 1},
        {"PCM the device cannot play", qmtest::WaveBuilder().Fmt(1, 1, 8000, 24).Data(pcm).Build(), 7, 1},
        {"PCM WAVE with an empty data chunk", qmtest::WaveBuilder().Fmt(1, 1, 8000, 16).Data({}).Build(), 7, 1},
        {"MS-ADPCM whose extra bytes are missing", shortExtra, 0, 0},
    };
    for (const Case& c : cases) {
        CSoundBuffer b;
        // A static load tells the causes apart by code, while the streaming load below answers 1
        // for each failure.
        EXPECT_EQ(m_Device.CreateSoundBuffer(&b, c.data.data(), static_cast<DWORD>(c.data.size()), 1), c.staticCode)
            << c.what;
        EXPECT_EQ(b.m_lpDSB != nullptr, c.staticCode == 0) << c.what;
        // The same object is loaded again. In the last case it already holds a static buffer,
        // which the stream has to replace.
        EXPECT_EQ(m_Device.CreateSoundBuffer(&b, c.data.data(), static_cast<DWORD>(c.data.size()), 2), c.streamCode)
            << c.what;
        EXPECT_EQ(b.m_lpDSB != nullptr, c.streamCode == 0) << c.what;
        // A stream is listed once it has been created; a failed attempt must leave no entry.
        EXPECT_EQ(CSoundManager::GetStreamCount(), c.streamCode == 0 ? 1u : 0u) << c.what;
        b.Release();
    }
    CSoundBuffer b;
    EXPECT_EQ(m_Device.CreateSoundBuffer(&b, nullptr, 0, 1), 2) << "no memory to open";
    EXPECT_EQ(m_Device.CreateSoundBuffer(&b, nullptr, 0, 2), 1);
    // Kind 1 is static and 2 is streaming; 4 selects neither, so the data is not the cause of the
    // error.
    EXPECT_EQ(m_Device.CreateSoundBuffer(&b, pcm.data(), 64, 4), 1) << "neither kind asked for";
}

TEST_F(SoundBufferTest, VolumeAndMute) {
    std::vector<int16_t> loud(4410, 20000);
    Bytes wave = qmtest::MakePcmWave(1, 44100, 16, loud);
    CSoundBuffer b;
    EXPECT_EQ(b.SetVolume(-600), 0) << "stored without a buffer";
    ASSERT_EQ(m_Device.CreateSoundBuffer(&b, wave.data(), static_cast<DWORD>(wave.size()), 1), 0);
    b.Play(TRUE);
    // Volume counts in hundredths of a decibel: -600 is -6 dB, a factor of about 0.501, and 20000
    // becomes about 10024. Index 4 is the left sample of the third frame.
    EXPECT_NEAR(Pull(10)[4], 10024, 30) << "the stored volume applies on play";
    // The accepted range is -10000 to 0, so 1 and -10001 lie just outside it on either side.
    EXPECT_EQ(b.SetVolume(1), 1);
    EXPECT_EQ(b.SetVolume(-10001), 1);
    EXPECT_NEAR(Pull(10)[4], 10024, 30) << "out-of-range values keep the old one";
    b.SetMute(TRUE);
    EXPECT_EQ(Pull(10)[4], 0);
    EXPECT_EQ(b.SetVolume(0), 0);
    EXPECT_EQ(Pull(10)[4], 0) << "muted: a new volume waits";
    b.SetMute(FALSE);
    // The volume set while muted takes effect now, not the -600 from before.
    EXPECT_EQ(Pull(10)[4], 20000);
    EXPECT_EQ(b.SetPan(-10000), DS_OK);
    auto out = Pull(10);
    EXPECT_EQ(out[4], 20000);
    // The pan is fully left, so the right sample next to it is silent.
    EXPECT_EQ(out[5], 0);
}

TEST_F(SoundBufferTest, NotReadyDeviceCreatesNothing) {
    Bytes wave = qmtest::MakePcmWave(1, 44100, 16, std::vector<int16_t>(100, 1));
    CSoundBuffer b;
    CSoundManager other;
    EXPECT_EQ(other.Init(nullptr), 1) << "ready already: the device is shared";
    // A CSoundBuffer that holds no DirectSound buffer answers 1 to Play and Restore, and a failed
    // load leaves its pointer null.
    EXPECT_EQ(b.Play(FALSE), 1);
    EXPECT_EQ(b.LoadStatic(CSoundManager::GetDirectSound(), ""), 1);
    EXPECT_EQ(b.LoadStatic(CSoundManager::GetDirectSound(), "no_such_sound.wav"), 1);
    EXPECT_EQ(b.m_lpDSB, nullptr);
    EXPECT_EQ(b.Restore(), 1);
}

TEST_F(SoundBufferTest, DeviceOutlivesTheHandleThatMadeIt) {
    Bytes wave = qmtest::MakePcmWave(1, 44100, 16, std::vector<int16_t>(44100, 5000));
    CSoundBuffer b;
    {
        // This handle is never given an Init call here, yet it can create a buffer, because the
        // device is shared between handles. It is destroyed at the closing brace, before the
        // buffer is played.
        CSoundManager game;  // the game's own handle goes first
        ASSERT_EQ(game.CreateSoundBuffer(&b, wave.data(), static_cast<DWORD>(wave.size()), 2), 0);
    }
    EXPECT_TRUE(CSoundManager::IsReady());
    ASSERT_NE(CSoundManager::GetDirectSound(), nullptr);
    ASSERT_EQ(b.Play(TRUE), 0);
    // The stream must still deliver its samples after the handle that created it is gone.
    EXPECT_EQ(Pull(10)[0], 5000);
}

}  // namespace
