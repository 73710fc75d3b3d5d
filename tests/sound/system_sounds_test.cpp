// The application's BGM and interface sounds over the eleven channels.
#include <cstring>

#include "engine/format_keys.h"
#include "exm_writer.h"
#include "platform/kernel32.h"
#include "sound/sound_test_env.h"
#include "sound/system_sounds.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using qmtest::Bytes;

// Binds the system sounds to a full set of channels and records each call of the volume callback,
// so that a test can see which channels had their volume applied.
class SystemSoundsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // se12b.ogg is left out on purpose: a test plays it to see what a missing interface sound
        // does.
        std::vector<exm::File> files = {
            {"title.ogg", qmtest::LoadSoundFixture("tone.ogg")},
            {"se13a.ogg", qmtest::LoadSoundFixture("tone.ogg")},
            {"se04c.ogg", qmtest::LoadSoundFixture("tone.ogg")},
            {"v001.wav", qmtest::MakePcmWave(1, 22050, 16, qmtest::Sine(2205, 1, 22050, 300, 9000))},
        };
        ASSERT_TRUE(exm::Write(m_Dir / "data02.exm", files, true));
        m_Archive.SetKey(kArchiveDirectoryKey);
        ASSERT_TRUE(m_Archive.Open((m_Dir / "data02.exm").c_str()));
        CSoundChannel::SetHost(&m_Tasks, nullptr, &m_Device);
        // One archive serves as both the main and the second one, so the fallback cannot find
        // anything more.
        m_Channels.SetArchives(&m_Archive, &m_Archive);
        m_Sounds.Bind(&m_Channels, &SystemSoundsTest::Apply, this);
    }
    void TearDown() override {
        // All channels release their buffers while the shared host is still set, as it points to
        // members of this fixture.
        for (int i = 0; i < CSoundChannelCalls::kChannels; ++i) m_Channels.StopAndRelease(i);
        CSoundChannel::SetHost(nullptr, nullptr, nullptr);
    }
    // Static, so that it fits a plain function pointer; the fixture comes back through the untyped
    // argument given to Bind.
    static void Apply(int channel, void* self) { static_cast<SystemSoundsTest*>(self)->m_Applied.push_back(channel); }

    TempDir m_Dir;
    CArchive m_Archive;
    CTaskManager m_Tasks;
    CScriptSoundChannels m_Channels;
    CSystemSounds m_Sounds;
    std::vector<int> m_Applied;
};

TEST_F(SystemSoundsTest, SameBgmKeepsPlayingUnlessRestarted) {
    // Channel 0 carries the music. The reference is taken once and used across several plays, so
    // the channel must keep the same buffer object.
    CSoundBuffer& bgm = *m_Channels.GetChannelBuffer(0);
    EXPECT_EQ(m_Sounds.PlayBgm("title.ogg", TRUE, FALSE), 0);
    EXPECT_EQ(m_Applied, std::vector<int>{0}) << "the volume from the settings first";
    EXPECT_TRUE(bgm.IsPlaying());
    EXPECT_EQ(bgm.GetKind(), 2u) << "music streams";
    EXPECT_TRUE(bgm.IsLoop());
    // Moves the play cursor away from 0. Without this a restart could not be told from undisturbed
    // playing.
    Pull(4410);
    DWORD before = 0, after = 0;
    bgm.m_lpDSB->GetCurrentPosition(&before, nullptr);
    EXPECT_EQ(m_Sounds.PlayBgm("TITLE.OGG", TRUE, FALSE), 0);
    bgm.m_lpDSB->GetCurrentPosition(&after, nullptr);
    EXPECT_EQ(after, before) << "the same name in another case: no gap, no restart";
    EXPECT_TRUE(m_Sounds.IsBgmPlaying("title.ogg"));
    EXPECT_FALSE(m_Sounds.IsBgmPlaying("TITLE.OGG")) << "the question compares exact bytes";
    // The last argument forces a restart even though the name matches the music already playing.
    EXPECT_EQ(m_Sounds.PlayBgm("title.ogg", TRUE, TRUE), 0);
    bgm.m_lpDSB->GetCurrentPosition(&after, nullptr);
    EXPECT_EQ(after, 0u) << "restart starts it over";
    m_Sounds.StopBgm();
    EXPECT_FALSE(bgm.IsPlaying());
    EXPECT_STREQ(m_Sounds.GetBgmName(), "");
    // The stored name is empty after the stop, so a comparison of names alone would say yes; with
    // nothing playing the answer must still be no.
    EXPECT_FALSE(m_Sounds.IsBgmPlaying(""));
}

TEST_F(SystemSoundsTest, InterfaceSoundsPlayOnceFromAStaticBufferOnChannel4) {
    CSoundBuffer& se = *m_Channels.GetChannelBuffer(4);
    m_Sounds.PlaySe13a();
    EXPECT_STREQ(m_Sounds.GetSystemSeName(), "se13a.ogg");
    EXPECT_TRUE(se.IsPlaying());
    EXPECT_EQ(se.GetKind(), 1u);
    EXPECT_FALSE(se.IsLoop()) << "an interface sound plays once";
    // One second of output is enough for the sound to run out. No frame or timer runs here,
    // because a static buffer needs no refill to reach its end.
    Pull(44100);
    EXPECT_FALSE(se.IsPlaying());
    // The next one cuts the last short.
    m_Sounds.PlaySe04c();
    // Moves the cursor off 0, so the position 0 checked below proves that a new sound has started.
    Pull(100);
    m_Sounds.PlaySe13a();
    EXPECT_TRUE(se.IsPlaying());
    // Starts at 1 so that the expected 0 must have been written by the call.
    DWORD play = 1;
    se.m_lpDSB->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    m_Sounds.PlaySe12b();  // not in the archive: nothing plays
    // The earlier sound is silenced although the new one cannot load. Play on a bare channel
    // leaves the old sound running when a file is missing, so an interface sound has to stop it
    // separately.
    EXPECT_FALSE(se.IsPlaying());
}

TEST_F(SystemSoundsTest, ChannelCallsReachTheNamedChannels) {
    CSoundChannelCalls& calls = m_Channels;
    // The arguments are channel, buffer kind, name and loop flag. The voice has channel 5, the one
    // StopVoice must reach; channel 6 is asked as well to show that its neighbour is untouched.
    EXPECT_EQ(calls.Play(5, 2, "v001.wav", 0), 0);
    EXPECT_EQ(calls.IsBufferPlaying(5), 1);
    EXPECT_EQ(calls.IsBufferPlaying(6), 0);
    EXPECT_EQ(m_Sounds.StopVoice(), 0);
    EXPECT_EQ(calls.IsBufferPlaying(5), 0);
    EXPECT_EQ(calls.SetBufferVolume(5, -600), 0);
    // DirectSound volumes end at 0, so 10 is refused, and the refusal is reported as 1.
    EXPECT_EQ(calls.SetBufferVolume(5, 10), 1);
    calls.SetChannelVolume(2, -1500);
    EXPECT_EQ(m_Channels.GetChannel(2)->GetVolume(), -1500);
    // Eleven channels make 0 to 10 the valid range; one step past either end gives null.
    EXPECT_EQ(m_Channels.GetChannelBuffer(11), nullptr);
    EXPECT_EQ(m_Channels.GetChannelBuffer(-1), nullptr);
    calls.SetBufferMute(3, TRUE);
    EXPECT_TRUE(m_Channels.GetChannelBuffer(3)->IsMute());
    EXPECT_EQ(calls.Play(0, 2, "title.ogg", 1), 0);
    EXPECT_EQ(calls.IsBufferLoop(0), 1);
    EXPECT_EQ(calls.IsBufferLoop(4), 0);
    // Out-of-range channels are ignored.
    EXPECT_EQ(calls.Play(11, 2, "v001.wav", 0), 0);
    EXPECT_EQ(calls.Stop(-1), 0);
}

}  // namespace
