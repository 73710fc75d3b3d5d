// The DirectSound subset over the mixer, with the manual output.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dsound.h"
#include "platform/dsound_output.h"
#include "platform/mixer.h"
#include "support/manual_sound_output.h"

namespace {

// Checks sound buffers through the DirectSound interface while the tests pull the output frames
// themselves, so cursors and status move by exact amounts instead of with real time. The fixture
// creates a device at priority level, Make gives a secondary buffer on it, and Pull mixes frames
// and throws them away. Formats come from Pcm. The usual path is to lock a buffer, write samples,
// unlock, play, mix, then read the cursors or the status. Every buffer a test gets is its own to
// release.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    // One frame in bytes: 2 channels of 16 bits give 4. It is set before the byte rate, which is
    // computed from it.
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    return f;
}

class DirectSoundTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but still runs TearDown, which is why TearDown
    // checks the pointer.
    void SetUp() override {
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_ds, nullptr), DS_OK);
        ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        if (m_ds) m_ds->Release();
    }
    // The format is taken by value, so the description points at a local copy that lives only
    // until the return. The caller owns the returned reference.
    LPDIRECTSOUNDBUFFER Make(WAVEFORMATEX f, DWORD bytes) {
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = 0x80E0;
        d.dwBufferBytes = bytes;
        d.lpwfxFormat = &f;
        LPDIRECTSOUNDBUFFER b = nullptr;
        EXPECT_EQ(m_ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        return b;
    }
    // The output is interleaved stereo, two samples a frame. Only the side effects on playing
    // buffers matter here.
    static void Pull(uint32_t frames) {
        std::vector<int16_t> out(frames * 2);
        DirectSoundMixer()->Mix(out.data(), frames);
    }
    // As a member it is built before SetUp creates the device and destroyed after TearDown
    // releases it.
    ManualSoundOutput m_Output;
    LPDIRECTSOUND m_ds = nullptr;
};

TEST_F(DirectSoundTest, PrimaryBufferTakesTheOutputFormatAtPriorityLevel) {
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    ASSERT_EQ(m_ds->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
    WAVEFORMATEX f = Pcm(2, 44100, 16);
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
    WAVEFORMATEX got{};
    primary->GetFormat(&got, sizeof got, nullptr);
    EXPECT_EQ(got.nSamplesPerSec, 44100u);
    EXPECT_EQ(got.nChannels, 2);
    WAVEFORMATEX bad = f;
    // Two channels of 16 bits need 4 bytes a frame, so 3 contradicts the other fields.
    bad.nBlockAlign = 3;
    EXPECT_NE(primary->SetFormat(&bad), DS_OK);
    primary->Release();

    // A primary buffer has no size or format of its own at creation.
    d.lpwfxFormat = &f;
    // The variable still holds the released pointer, so the null check below proves that a refused
    // call clears it.
    EXPECT_EQ(m_ds->CreateSoundBuffer(&d, &primary, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(primary, nullptr);
}

TEST_F(DirectSoundTest, SecondaryBuffersRefuseWhatTheMixerCannotPlay) {
    // Four bytes is a single stereo 16-bit frame, the smallest buffer tried. The refused rows each
    // have one thing wrong: three channels, 24 bits, or no bytes.
    struct Case {
        WAVEFORMATEX format;
        DWORD bytes;
        bool ok;
    } cases[] = {
        {Pcm(1, 22050, 8), 22050, true},   {Pcm(2, 44100, 16), 4, true},   {Pcm(2, 48000, 16), 1000, true},
        {Pcm(3, 44100, 16), 1000, false},  {Pcm(1, 44100, 24), 1000, false}, {Pcm(1, 44100, 16), 0, false},
    };
    cases[5].format.wFormatTag = WAVE_FORMAT_PCM;
    for (auto& c : cases) {
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwBufferBytes = c.bytes;
        d.lpwfxFormat = &c.format;
        LPDIRECTSOUNDBUFFER b = nullptr;
        HRESULT hr = m_ds->CreateSoundBuffer(&d, &b, nullptr);
        EXPECT_EQ(hr == DS_OK, c.ok) << c.format.nChannels << " ch " << c.format.wBitsPerSample << " bits";
        if (b) b->Release();
    }
    // Every field except the tag is valid PCM, so the bad format error can only come from the tag.
    WAVEFORMATEX adpcm = Pcm(1, 22050, 16);
    adpcm.wFormatTag = WAVE_FORMAT_ADPCM;
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 1000, 0, &adpcm};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT);
}

TEST_F(DirectSoundTest, LockGivesTwoRegionsIntoTheBuffersOwnMemory) {
    LPDIRECTSOUNDBUFFER b = Make(Pcm(2, 44100, 16), 1000);
    // A region running past the end wraps to the start: 400 bytes from 800 in a 1000-byte buffer
    // are 200 up to the end and 200 from byte 0. The last row shows that the entire-buffer flag
    // overrides both offset and length.
    struct Case {
        DWORD offset, bytes, flags;
        DWORD first, second;
    } cases[] = {
        {0, 1000, 0, 1000, 0}, {800, 400, 0, 200, 200}, {200, 300, 0, 300, 0}, {999, 1000, 0, 1, 999},
        {500, 0, DSBLOCK_ENTIREBUFFER, 1000, 0},
    };
    LPVOID whole = nullptr, unused = nullptr;
    DWORD n = 0, n2 = 0;
    // This lock supplies the base address that the later regions are measured from.
    ASSERT_EQ(b->Lock(0, 0, &whole, &n, &unused, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    for (const Case& c : cases) {
        LPVOID p1 = nullptr, p2 = nullptr;
        DWORD n1 = 0, m2 = 0;
        ASSERT_EQ(b->Lock(c.offset, c.bytes, &p1, &n1, &p2, &m2, c.flags), DS_OK) << c.offset;
        EXPECT_EQ(n1, c.first);
        EXPECT_EQ(m2, c.second);
        DWORD start = (c.flags & DSBLOCK_ENTIREBUFFER) ? 0 : c.offset;
        EXPECT_EQ(static_cast<BYTE*>(p1), static_cast<BYTE*>(whole) + start);
        // A wrapped part always begins at the first byte; without a wrap the second pointer is
        // null.
        EXPECT_EQ(p2, c.second ? whole : nullptr);
        EXPECT_EQ(b->Unlock(p1, n1, p2, m2), DS_OK);
    }
    LPVOID p1, p2;
    DWORD n1, m2;
    // The last valid offset is 999, and a length may equal the buffer size but not exceed it.
    EXPECT_EQ(b->Lock(1000, 10, &p1, &n1, &p2, &m2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 1001, &p1, &n1, &p2, &m2, 0), DSERR_INVALIDPARAM);
    b->Release();
}

TEST_F(DirectSoundTest, WrittenSamplesAreHeardAndCursorsAdvanceWithTheOutput) {
    // One second of mono sound, at two bytes a sample.
    LPDIRECTSOUNDBUFFER b = Make(Pcm(1, 22050, 16), 22050 * 2);
    LPVOID p1, p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    auto* s = static_cast<int16_t*>(p1);
    for (DWORD i = 0; i < n1 / 2; ++i) s[i] = 12000;
    b->Unlock(p1, n1, p2, n2);
    b->Play(0, 0, 0);
    std::vector<int16_t> out(4410 * 2);
    // 4410 output frames use up 2205 samples of this buffer, half as many, because it plays at
    // 22050 Hz. The play cursor counts bytes, so it reads 4410.
    DirectSoundMixer()->Mix(out.data(), 4410);
    EXPECT_EQ(out[100], 12000);
    DWORD play = 0, write = 0;
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 2205u * 2);
    EXPECT_GT(write, play);

    // Play from a set position, then once to the end: the buffer stops itself.
    EXPECT_EQ(b->SetCurrentPosition(22050 * 2 - 200), DS_OK);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    Pull(400);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->Release();
}

TEST_F(DirectSoundTest, LoopingStatusAndStopKeepingThePosition) {
    // 400 bytes are 100 frames of 4 bytes. Pulling 250 goes round twice and ends on frame 50, byte
    // 200.
    LPDIRECTSOUNDBUFFER b = Make(Pcm(2, 44100, 16), 400);
    b->Play(0, 0, DSBPLAY_LOOPING);
    Pull(250);
    DWORD status = 0, play = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 50u * 4);
    b->Stop();
    // Frames mixed after Stop must not move the cursor.
    Pull(30);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 50u * 4);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->Release();
}

TEST_F(DirectSoundTest, VolumeAndPanOutsideTheirRangesAreRefused) {
    LPDIRECTSOUNDBUFFER b = Make(Pcm(2, 44100, 16), 400);
    // Starts at a value SetVolume refuses, so the check below fails if GetVolume writes nothing. A
    // refused volume must leave the earlier -600 in place.
    LONG v = 1;
    EXPECT_EQ(b->SetVolume(-600), DS_OK);
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    b->GetVolume(&v);
    EXPECT_EQ(v, -600);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(-10000), DS_OK);
    EXPECT_EQ(b->Restore(), DS_OK);
    b->Release();
}

TEST_F(DirectSoundTest, BufferKeepsItsDeviceAlive) {
    LPDIRECTSOUNDBUFFER b = Make(Pcm(1, 8000, 8), 800);
    m_ds->Release();
    // Cleared so that TearDown does not release the device a second time. From here only the
    // buffer's own hold keeps it working.
    m_ds = nullptr;
    b->Play(0, 0, DSBPLAY_LOOPING);
    Pull(10);
    DWORD status = 0;
    EXPECT_EQ(b->GetStatus(&status), DS_OK);
    // Masked, because the looping bit is set as well.
    EXPECT_EQ(status & DSBSTATUS_PLAYING, DSBSTATUS_PLAYING);
    b->Release();
}

// Does without the fixture, whose SetUp would already have set the cooperative level.
TEST(DirectSoundDevice, NeedsACooperativeLevelAndTheDefaultDevice) {
    ManualSoundOutput output;
    LPDIRECTSOUND ds = nullptr;
    int guid = 0;
    EXPECT_EQ(DirectSoundCreate(&guid, &ds, nullptr), DSERR_NODRIVER);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX f = Pcm(2, 44100, 16);
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 400, 0, &f};
    LPDIRECTSOUNDBUFFER b = nullptr;
    // The description is a valid one, 100 stereo frames, so what makes it fail is the missing
    // SetCooperativeLevel call.
    EXPECT_NE(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    ds->Release();
}

}  // namespace
