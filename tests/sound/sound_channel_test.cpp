// Script sound channels over an archive, a task manager and the hand-pulled
// mixer, in virtual time.
#include <cstring>

#include "engine/format_keys.h"
#include "exm_writer.h"
#include "platform/kernel32.h"
#include "sound/sound_channel.h"
#include "sound/sound_test_env.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace {

using qmtest::Bytes;

// Values run from -15005 to 15005 and repeat only after 30011 samples, since 7919 and 30011 share
// no factor: sample 0 is -15005, sample 1 is 7919 - 15005 = -7086. A play position that is off by
// a few samples therefore gives other values, which lets the tests tell where in the file the
// output came from.
std::vector<int16_t> Ramp(uint32_t frames) {
    std::vector<int16_t> s(frames);
    for (uint32_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>((i * 7919u) % 30011u - 15005);
    return s;
}

class SoundChannelTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Two seconds of mono at the mixer's own 44100 Hz. The samples are kept so that the output
        // can be compared with them one for one.
        m_Music = Ramp(44100 * 2);
        std::vector<exm::File> main = {
            {"bgm.wav", qmtest::MakePcmWave(1, 44100, 16, m_Music)},
            {"voice.wav", qmtest::MakePcmWave(1, 44100, 16, Ramp(44100 / 2))},
            {"tone.ogg", qmtest::LoadSoundFixture("tone.ogg")},
        };
        std::vector<exm::File> sub = {{"only_sub.wav", qmtest::MakePcmWave(1, 44100, 16, Ramp(4410))}};
        ASSERT_TRUE(exm::Write(m_Dir / "data02.exm", main, false));
        ASSERT_TRUE(exm::Write(m_Dir / "sub.exm", sub, true));
        m_Archive.SetKey(kArchiveDirectoryKey);
        m_Sub.SetKey(kArchiveDirectoryKey);
        ASSERT_TRUE(m_Archive.Open((m_Dir / "data02.exm").c_str()));
        ASSERT_TRUE(m_Sub.Open((m_Dir / "sub.exm").c_str()));
        // The host pointers are static, shared by every channel, and point into this fixture.
        // TearDown has to clear them before the members go.
        CSoundChannel::SetHost(&m_Tasks, &m_Receivers, &m_Device);
        m_Channel.SetArchive(&m_Archive);
    }
    void TearDown() override {
        // The channel lets go of its buffer and the tasks are removed while the host is still set;
        // the pointers are cleared last.
        m_Channel.StopAndRelease();
        m_Tasks.RemoveAll();
        CSoundChannel::SetHost(nullptr, nullptr, nullptr);
    }
    // One frame: time passes, the tasks run.
    void Frame(DWORD ms) {
        // Under virtual time this moves the clock without waiting. It comes before the tasks so
        // that they see the new time in the same frame.
        Sleep(ms);
        m_Tasks.Run(0);
        m_Tasks.Run(1);
    }
    // Seconds of output in half-second steps with the refill timer between.
    std::vector<int16_t> Hear(double seconds) {
        // Keeps the left samples only, which is enough for a mono source. Each step pulls 22050
        // frames and then lets 500 ms pass, so sound and clock advance together. A length that is
        // no multiple of 0.5 is rounded up to the next half second.
        std::vector<int16_t> left;
        for (double t = 0; t < seconds - 1e-9; t += 0.5) {
            auto out = Pull(22050);
            for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
            Frame(500);
        }
        return left;
    }
    LONG BufferVolume() {
        // DirectSound volumes are never above 0, so a result of 1 means that there was no buffer
        // to ask.
        LONG v = 1;
        if (m_Channel.GetBuffer().m_lpDSB) m_Channel.GetBuffer().m_lpDSB->GetVolume(&v);
        return v;
    }
    int ListedTasks() {
        int n = 0;
        // The head and tail nodes are only the ends of the list and are not counted, so an empty
        // list gives 0.
        for (CTask* t = m_Tasks.GetHead()->m_pNext; t && t != m_Tasks.GetTail(); t = t->m_pNext) ++n;
        return n;
    }

    // Members are destroyed from the bottom up: the channel goes before the task manager and the
    // archives, and the directory goes last, after the archives opened from it.
    TempDir m_Dir;
    CArchive m_Archive, m_Sub;
    CTaskManager m_Tasks;
    CMsgReceiverList m_Receivers;
    CSoundChannel m_Channel;
    std::vector<int16_t> m_Music;
};

TEST_F(SoundChannelTest, MusicLoopsAndAVoicePlaysOnceThenItsEndIsSeen) {
    // The first argument is the buffer kind: 2 streams, 1 is a static buffer.
    ASSERT_EQ(m_Channel.Play(2, "bgm.wav", TRUE), 0);
    EXPECT_STREQ(m_Channel.GetFileName(), "bgm.wav");
    auto heard = Hear(5.0);
    EXPECT_TRUE(m_Channel.GetBuffer().IsPlaying()) << "music loops";
    // Five seconds cover the two-second file two and a half times, so the index wraps twice: heard
    // sample 88733 must equal music sample 533.
    for (size_t i = 0; i < heard.size(); i += 997) ASSERT_EQ(heard[i], m_Music[i % m_Music.size()]) << i;

    // The same channel is used again without a stop, so the new sound must replace both the music
    // and its loop flag.
    ASSERT_EQ(m_Channel.Play(2, "voice.wav", FALSE), 0);
    EXPECT_FALSE(m_Channel.GetBuffer().IsLoop());
    // The end is bracketed, not timed: the voice still counts as playing after 1.0 second and has
    // stopped by 2.5.
    Hear(1.0);
    EXPECT_TRUE(m_Channel.GetBuffer().IsPlaying()) << "the half-second voice's ring is still draining";
    Hear(1.5);
    EXPECT_FALSE(m_Channel.GetBuffer().IsPlaying()) << "a voice ends by itself";
}

TEST_F(SoundChannelTest, FilesComeFromTheArchiveOrItsFallback) {
    CSoundChannel none;
    // Play returns 0 even when nothing could be loaded, so the tests have to look at the buffer to
    // learn whether a sound is there.
    EXPECT_EQ(none.Play(2, "bgm.wav", TRUE), 0);
    EXPECT_EQ(none.GetBuffer().m_lpDSB, nullptr) << "no archive: nothing loads";

    EXPECT_EQ(m_Channel.Play(2, "only_sub.wav", FALSE), 0);
    EXPECT_EQ(m_Channel.GetBuffer().m_lpDSB, nullptr) << "not in the archive and no fallback bound";
    m_Channel.SetSubArchive(&m_Sub);
    EXPECT_EQ(m_Channel.Play(1, "only_sub.wav", FALSE), 0);
    EXPECT_TRUE(m_Channel.GetBuffer().IsPlaying());
    EXPECT_EQ(m_Channel.GetBuffer().GetKind(), 1u);

    // A file neither holds changes nothing audible.
    EXPECT_EQ(m_Channel.Play(2, "missing.ogg", TRUE), 0);
    // The sound playing here is still only_sub.wav. It lasts a tenth of a second, but nothing is
    // pulled in between, so its cursor stands still and it cannot have ended by itself.
    EXPECT_TRUE(m_Channel.GetBuffer().IsPlaying());
    EXPECT_EQ(m_Channel.Play(2, "", TRUE), 0);
}

TEST_F(SoundChannelTest, StopThenPlayLoadedResumesAndPlayWithANameRestarts) {
    ASSERT_EQ(m_Channel.Play(2, "bgm.wav", TRUE), 0);
    auto first = Hear(1.0);
    // Stop clears the file name but keeps the buffer and its position, which is what PlayLoaded
    // needs afterwards.
    m_Channel.Stop();
    EXPECT_STREQ(m_Channel.GetFileName(), "");
    EXPECT_FALSE(m_Channel.GetBuffer().IsPlaying());
    // Two seconds pass while stopped and must not move the position.
    Frame(2000);
    ASSERT_EQ(m_Channel.PlayLoaded(TRUE), 0);
    auto resumed = Hear(0.5);
    // One second was heard before the stop, so the sound goes on at sample 44100. The half second
    // compared ends at 66150, short of the loop point at 88200.
    EXPECT_TRUE(std::equal(resumed.begin(), resumed.end(), m_Music.begin() + 44100)) << "on from where it stopped";
    // The file is already loaded and playing, yet naming it again goes back to sample 0.
    ASSERT_EQ(m_Channel.Play(2, "bgm.wav", TRUE), 0);
    auto restarted = Hear(0.5);
    EXPECT_TRUE(std::equal(restarted.begin(), restarted.end(), m_Music.begin())) << "from the beginning";

    // Load prepares without playing; the loaded buffer plays on request.
    EXPECT_EQ(m_Channel.Load(2, "voice.wav"), 0);
    EXPECT_FALSE(m_Channel.GetBuffer().IsPlaying());
    EXPECT_EQ(m_Channel.PlayLoaded(FALSE), 0);
    EXPECT_TRUE(m_Channel.GetBuffer().IsPlaying());
    m_Channel.StopAndRelease();
    EXPECT_EQ(m_Channel.GetBuffer().m_lpDSB, nullptr);
    // With the buffer released PlayLoaded reports -1, unlike Play, which returns 0 for a file it
    // cannot find.
    EXPECT_EQ(m_Channel.PlayLoaded(FALSE), -1) << "nothing prepared";
}

TEST_F(SoundChannelTest, FadeInReachesTheChannelVolumeByTheStepRule) {
    struct Case {
        LONG target;
        DWORD duration;
        DWORD reachedAt;  // ms
    } cases[] = {{0, 1000, 1000}, {-3000, 4000, 4000}, {-1500, 2000, 3500}, {-200, 0, 1}};
    for (const Case& c : cases) {
        m_Channel.SetVolume(c.target);
        m_Channel.GetBuffer().SetVolume(c.target);
        ASSERT_EQ(m_Channel.FadeIn(2, "bgm.wav", TRUE, FALSE, c.duration), 0);
        EXPECT_EQ(BufferVolume(), -5000) << "a fade in starts at the floor";
        EXPECT_TRUE(m_Channel.IsFading());
        LONG last = -5000;
        DWORD t = 0;
        // The limit keeps a fade that never ends from hanging the test; the check of t then fails
        // instead.
        while (m_Channel.IsFading() && t < 10000) {
            Frame(1);
            ++t;
            LONG v = BufferVolume();
            ASSERT_GE(v, last) << c.target;
            last = v;
        }
        EXPECT_EQ(last, c.target);
        EXPECT_EQ(t, c.reachedAt) << "to " << c.target << " over " << c.duration << " ms";
        EXPECT_TRUE(m_Channel.GetBuffer().IsPlaying());
        // IsFading turns false in the frame that reaches the target, but the list is only checked
        // after one more run of the tasks.
        Frame(1);
        EXPECT_EQ(ListedTasks(), 0) << "the fade task is unlinked after its end";
    }
}

TEST_F(SoundChannelTest, FadeOutStopsAtTheFloorAndWakesTheWaiter) {
    m_Channel.SetVolume(0);
    ASSERT_EQ(m_Channel.Play(2, "bgm.wav", TRUE), 0);
    PauseLink waiter;
    // The waiter is paused by hand and tied to the channel's link; only the end of the fade may
    // resume it.
    m_Channel.m_PauseLink.SetWaiter(&waiter);
    waiter.SetPause(1);
    ASSERT_EQ(m_Channel.FadeOut(TRUE, 1000), 0);
    Frame(500);
    // 5000 units over 1000 ms are 5 a millisecond, so one 500 ms frame goes down by 2500: the
    // steps follow the elapsed time, not the number of frames.
    EXPECT_EQ(BufferVolume(), -2500);
    EXPECT_FALSE(waiter.IsResume());
    Frame(500);
    EXPECT_FALSE(m_Channel.GetBuffer().IsPlaying());
    EXPECT_EQ(BufferVolume(), 0) << "back at the channel volume for the next sound";
    EXPECT_STREQ(m_Channel.GetFileName(), "");
    EXPECT_TRUE(waiter.IsResume());
    Frame(1);
    EXPECT_FALSE(m_Channel.IsFading());
    // The paused sound resumes where the fade left it, at full volume.
    EXPECT_EQ(m_Channel.PlayLoaded(TRUE), 0);
    EXPECT_EQ(BufferVolume(), 0);
}

TEST_F(SoundChannelTest, FadeOutBelowTheFloorStopsAtOnce) {
    // The fade floor is -5000, so at -6000 there is no way down left. No frame runs before the
    // checks, so the stop must happen inside FadeOut itself.
    m_Channel.SetVolume(-6000);
    m_Channel.GetBuffer().SetVolume(-6000);
    ASSERT_EQ(m_Channel.Play(2, "bgm.wav", TRUE), 0);
    m_Channel.FadeOut(TRUE, 1000);
    EXPECT_FALSE(m_Channel.GetBuffer().IsPlaying());
    EXPECT_FALSE(m_Channel.IsFading());
    // Below the floor a fade in just plays.
    EXPECT_EQ(m_Channel.FadeIn(2, "bgm.wav", TRUE, FALSE, 1000), 0);
    EXPECT_TRUE(m_Channel.GetBuffer().IsPlaying());
    EXPECT_FALSE(m_Channel.IsFading());
}

TEST_F(SoundChannelTest, ANewFadeTakesOverTheRunningTask) {
    m_Channel.SetVolume(0);
    ASSERT_EQ(m_Channel.FadeIn(2, "bgm.wav", TRUE, FALSE, 1000), 0);
    Frame(400);
    m_Channel.FadeOut(FALSE, 1000);
    // A single entry shows that the second fade reuses the listed task and does not add another.
    EXPECT_EQ(ListedTasks(), 1);
    Frame(600);
    // After 400 ms the fade in stood at -5000 + 400 * 5 = -3000. The fade out starts from its
    // target 0 instead, so 600 ms bring it to -3000 and another 400 to the floor. Started from
    // -3000 it would have hit the floor after 400 ms.
    EXPECT_EQ(BufferVolume(), -3000) << "the running fade's end value, then down";
    Frame(400);
    EXPECT_FALSE(m_Channel.GetBuffer().IsPlaying());
}

TEST_F(SoundChannelTest, FadeStartedRightAfterAStopInTheSameFrameStillRuns) {
    m_Channel.SetVolume(0);
    ASSERT_EQ(m_Channel.FadeIn(2, "bgm.wav", TRUE, FALSE, 1000), 0);
    Frame(100);
    // The script's SOUND-PLAY without fade, then one with a fade, in one frame.
    m_Channel.Stop();
    ASSERT_EQ(m_Channel.FadeIn(2, "bgm.wav", TRUE, FALSE, 500), 0);
    // 600 ms in small frames, more than the 500 ms the fade takes.
    for (int i = 0; i < 60; ++i) Frame(10);
    EXPECT_EQ(BufferVolume(), 0);
    EXPECT_FALSE(m_Channel.IsFading());
}

TEST_F(SoundChannelTest, ChannelVolumeBecomesTheTargetOfARunningFade) {
    m_Channel.SetVolume(0);
    ASSERT_EQ(m_Channel.FadeIn(2, "bgm.wav", TRUE, FALSE, 1000), 0);
    Frame(200);
    // The fade stands at -4000 here, so the new target is still above it and the fade goes on
    // rising, but ends at -3000 and not at 0.
    m_Channel.SetVolume(-3000);
    Frame(1000);
    EXPECT_EQ(BufferVolume(), -3000);
    EXPECT_FALSE(m_Channel.IsFading());
}

TEST_F(SoundChannelTest, MutedChannelStaysSilentThroughAFadeAndKeepsItsVolume) {
    m_Channel.SetVolume(-1000);
    m_Channel.GetBuffer().SetMute(TRUE);
    ASSERT_EQ(m_Channel.FadeIn(2, "bgm.wav", TRUE, FALSE, 500), 0);
    // The 30 frames make 600 ms, so the silence is checked during the 500 ms fade and after its
    // end.
    for (int i = 0; i < 30; ++i) {
        Frame(20);
        auto out = Pull(100);
        ASSERT_EQ(*std::max_element(out.begin(), out.end()), 0) << "muted at " << i * 20 << " ms";
    }
    EXPECT_FALSE(m_Channel.IsFading());
    m_Channel.GetBuffer().SetMute(FALSE);
    // The fade moved the volume while muted; muting hides the volume but does not replace it.
    EXPECT_EQ(BufferVolume(), -1000) << "unmuted at the faded-in volume";
}

}  // namespace
