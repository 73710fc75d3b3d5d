// The script's SOUND commands played through the real channels: what a
// player hears from a few script lines.
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "platform/dsound_output.h"
#include "platform/kernel32.h"
#include "platform/mixer.h"
#include "script/script_fixture.h"
#include "sound/script_sound_channels.h"
#include "support/manual_sound_output.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "support/virtual_time.h"

namespace {

using qmtest::Bytes;

// Runs SOUND lines through the script and checks which channels play and how loud the mixed result
// is. SetUp writes three constant-level sounds into an archive and connects device, tasks,
// channels and script. Play then stands in for the running game: it pulls half a second from the
// mixer, moves virtual time on by the same amount and runs the tasks, so fades advance in step
// with the sound. m_Loud keeps the peak of the latest half second alone.
class ScriptSoundTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        ASSERT_EQ(m_Device.Init(nullptr), 0);
        std::vector<exm::File> files = {
            {"bgm.wav", qmtest::MakePcmWave(1, 44100, 16, std::vector<int16_t>(44100, 8000))},
            {"hit.wav", qmtest::MakePcmWave(1, 22050, 16, std::vector<int16_t>(2205, 8000))},
            {"v001.wav", qmtest::MakePcmWave(1, 22050, 16, std::vector<int16_t>(11025, 8000))},
        };
        ASSERT_TRUE(exm::Write(m_Dir / "data02.exm", files, true));
        m_Archive.SetKey(kArchiveDirectoryKey);
        ASSERT_TRUE(m_Archive.Open((m_Dir / "data02.exm").c_str()));
        CSoundChannel::SetHost(&m_Tasks, nullptr, &m_Device);
        m_Channels.SetArchives(&m_Archive, &m_Archive);
        m_Script.SetSoundChannels(&m_Channels);
        m_Script.SetSceneFlags(nullptr, &m_Skip);
    }
    void TearDown() override {
        // The channels are stopped while the script, the tasks and the device are still connected;
        // the links are undone after that.
        m_Script.StopAllChannels();
        m_Script.SetSoundChannels(nullptr);
        m_Tasks.RemoveAll();
        CSoundChannel::SetHost(nullptr, nullptr, nullptr);
    }
    // Seconds of play; true for each channel heard in the last half second.
    void Play(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.5) {
            // 22050 stereo frames are half a second at 44100 Hz, matching the Sleep below.
            std::vector<int16_t> out(22050 * 2);
            DirectSoundMixer()->Mix(out.data(), 22050);
            m_Loud = *std::max_element(out.begin(), out.end());
            Sleep(500);
            m_Tasks.Run(0);
            m_Tasks.Run(1);
        }
    }
    bool Playing(int channel) { return m_Channels.IsBufferPlaying(channel) != 0; }

    ManualSoundOutput m_Output;  // outlives the device
    VirtualTimeScope m_Time;
    CSoundManager m_Device;
    TempDir m_Dir;
    CArchive m_Archive;
    CTaskManager m_Tasks;
    CScriptSoundChannels m_Channels;
    int32_t m_Skip = 0;
    int16_t m_Loud = 0;
};

TEST_F(ScriptSoundTest, MusicLoopsEffectsAndVoicesPlayOnce) {
    EXPECT_EQ(Run("<SOUND-PLAY bgm01,bgm.wav,loop>"), 9);
    EXPECT_EQ(Run("<SOUND-PLAY se01,hit.wav>"), 9);
    EXPECT_EQ(Run("<SOUND-PLAY voice01,v001.wav>"), 9);
    EXPECT_STREQ(Page().voiceNames[5], "v001.wav");
    Play(4.0);
    // The file lasts one second, so sound after four seconds can come only from looping.
    EXPECT_TRUE(Playing(0)) << "music goes on";
    EXPECT_GT(m_Loud, 4000);
    EXPECT_FALSE(Playing(2)) << "the effect played once";
    EXPECT_FALSE(Playing(5)) << "the voice played once";

    EXPECT_EQ(Run("<SOUND-STOP bgm01,FADE,1000>"), 9);
    Play(0.5);
    EXPECT_TRUE(Playing(0)) << "fading";
    // This makes 1.5 s since the stop command, and m_Loud now covers the half second after the
    // 1000 ms fade.
    Play(1.0);
    EXPECT_FALSE(Playing(0));
    EXPECT_EQ(m_Loud, 0) << "silence once the fade is over";
}

TEST_F(ScriptSoundTest, LoadThenBufPlaysThePreparedSound) {
    EXPECT_EQ(Run("<SOUND-LOAD se03,hit.wav>"), 1);
    EXPECT_FALSE(Playing(4));
    // BUF stands where a file name would and starts what the LOAD line put into the channel.
    EXPECT_EQ(Run("<SOUND-PLAY se03,BUF>"), 9);
    EXPECT_TRUE(Playing(4));
    EXPECT_EQ(Run("<SOUND-PLAY bgm02,bgm.wav,loop,,FADE,1000>"), 9);
    Play(1.5);
    // DirectSound volumes are 0 or below, so the 1 would show if GetVolume had stored nothing.
    LONG v = 1;
    m_Channels.GetChannelBuffer(1)->m_lpDSB->GetVolume(&v);
    EXPECT_EQ(v, m_Script.GetChannelVolume(1)) << "faded in to the channel volume";
    EXPECT_TRUE(Playing(1));
}

}  // namespace
