// The three decoders on generated sounds: formats, loops, ends and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/acm.h"
#include "sound/mp3.h"
#include "sound/ogg_vorbis.h"
#include "support/sound_fixtures.h"

namespace {

using qmtest::Bytes;

// Opens Ogg, MP3 and WAVE data held in memory with COggVorbis, CAcm and CMp3, and compares the PCM
// that comes out with expected sizes, codes and samples. COggVorbis and CMp3 are read as streams,
// where 99 reports the end of a sound that is not looped; CAcm converts everything in one call
// into a buffer sized beforehand. Reading moves a stream's position, so tests that compare two
// passes either open a second decoder or rewind the first. The last test cuts files short and
// accepts a refusal or a proper end.
Bytes Ogg() { return qmtest::LoadSoundFixture("tone.ogg"); }
Bytes TaggedMp3() { return qmtest::LoadSoundFixture("tagged.mp3"); }

DWORD Id3v2Length(const Bytes& b) {
    // An ID3v2 size holds seven bits in each of its four bytes and leaves out the 10-byte header.
    // Bytes 0, 0, 1, 0 give 128 + 10 = 138. The caller must pass at least ten bytes that start
    // with such a tag.
    return ((static_cast<DWORD>(b[6]) * 128 + b[7]) * 128 + b[8]) * 128 + b[9] + 10;
}

Bytes WholeOgg(COggVorbis& o) {
    Bytes all(o.GetPcmSize());
    // A request for exactly the sound's size is filled without reaching past the end, so 99 must
    // not appear yet. The stream has to stand at its start.
    EXPECT_NE(o.Read(all.data(), static_cast<DWORD>(all.size()), FALSE), 99);
    return all;
}

TEST(OggVorbis, OpensFromMemoryWithItsPcmFormatAndSize) {
    Bytes ogg = Ogg();
    COggVorbis o;
    ASSERT_EQ(o.Open(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    const WAVEFORMATEX* f = o.GetFormat();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f->nChannels, 1);
    EXPECT_EQ(f->nSamplesPerSec, 22050u);
    EXPECT_EQ(f->nBlockAlign, 2);
    EXPECT_EQ(f->nAvgBytesPerSec, 44100u);
    // 0.4 seconds at 44100 bytes per second is 17640 bytes, give or take 200.
    EXPECT_NEAR(o.GetPcmSize(), 0.4 * 44100, 200);
    // The stream keeps its own copy: the caller's bytes may go.
    std::fill(ogg.begin(), ogg.end(), 0);
    Bytes pcm = WholeOgg(o);
    // At least one byte differs from zero, so the sound was not decoded from the wiped input.
    EXPECT_NE(std::count(pcm.begin(), pcm.end(), 0), static_cast<long>(pcm.size()));
    o.Close();
    EXPECT_FALSE(o.IsOpen());
    EXPECT_EQ(o.GetFormat(), nullptr);
    EXPECT_EQ(o.GetPcmSize(), 0u);
}

TEST(OggVorbis, OpenCodesForBadInput) {
    Bytes ogg = Ogg();
    // The cut data still begins with the Ogg magic, so it gets past the check that gives 2 and
    // fails later, where the two ways of opening report different codes.
    Bytes head(ogg.begin(), ogg.begin() + 200);
    Bytes notOgg = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    struct Case {
        const char* what;
        const BYTE* data;
        DWORD size;
        int open, noCopy;
    } cases[] = {
        {"null", nullptr, 10, 1, 1},
        {"not Ogg", notOgg.data(), 8, 2, 2},
        {"shorter than the magic", ogg.data(), 3, 2, 2},
        {"only the first page", head.data(), 200, 1, 3},
    };
    for (const Case& c : cases) {
        COggVorbis o;
        EXPECT_EQ(o.Open(c.data, c.size), c.open) << c.what;
        EXPECT_FALSE(o.IsOpen());
        // The same object is tried again on purpose: a failed open must leave it closed and fit
        // for another attempt.
        EXPECT_EQ(o.OpenNoCopy(c.data, c.size), c.noCopy) << c.what;
        EXPECT_FALSE(o.IsOpen());
    }
}

TEST(OggVorbis, ReadsInAnyPieceSizeGiveTheSameSamples) {
    Bytes ogg = Ogg();
    COggVorbis whole, pieces;
    ASSERT_EQ(whole.OpenNoCopy(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    ASSERT_EQ(pieces.Open(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    Bytes expected = WholeOgg(whole);
    Bytes got;
    // The sizes are even, so no request splits a 16-bit sample. They run from a single sample to
    // 10000 bytes, which makes the requests end at many different places in the decoded data.
    const DWORD sizes[] = {2, 6000, 4096, 102, 10000};
    for (size_t i = 0; got.size() < expected.size(); ++i) {
        // The last piece is cut to what remains, as a longer request would add silence that the
        // other decoder's output does not have.
        DWORD n = std::min<DWORD>(sizes[i % 5], static_cast<DWORD>(expected.size() - got.size()));
        Bytes part(n);
        pieces.Read(part.data(), n, FALSE);
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, expected);
}

TEST(OggVorbis, EndWithoutLoopIsSilenceAndReport99) {
    Bytes ogg = Ogg();
    COggVorbis o;
    ASSERT_EQ(o.Open(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    DWORD size = o.GetPcmSize();
    // The filler is not zero, so the zeros found behind the sound must have been written by Read.
    Bytes buf(size + 5000, 0x55);
    EXPECT_EQ(o.Read(buf.data(), static_cast<DWORD>(buf.size()), FALSE), 99);
    EXPECT_TRUE(std::all_of(buf.begin() + size, buf.end(), [](BYTE b) { return b == 0; }));
    // Rewound as a stopped buffer does it, it plays again from the start.
    o.ResetCarry();
    o.Seek(0);
    Bytes again(size);
    EXPECT_NE(o.Read(again.data(), size, FALSE), 99);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), buf.begin()));
}

TEST(OggVorbis, LoopContinuesSeamlesslyWithTheFirstSamplesInTheSameRequest) {
    Bytes ogg = Ogg();
    COggVorbis ref, o;
    ASSERT_EQ(ref.Open(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    ASSERT_EQ(o.Open(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    Bytes once = WholeOgg(ref);
    DWORD size = static_cast<DWORD>(once.size());
    // Ends the first pass in the middle of the second request.
    Bytes first(size - 1000), second(3000);
    EXPECT_EQ(o.Read(first.data(), static_cast<DWORD>(first.size()), TRUE), 1);
    // This request takes the last 1000 bytes of the first pass and then 2000 bytes from the start,
    // and still returns 1.
    EXPECT_EQ(o.Read(second.data(), static_cast<DWORD>(second.size()), TRUE), 1);
    EXPECT_TRUE(std::equal(second.begin(), second.begin() + 1000, once.end() - 1000));
    EXPECT_TRUE(std::equal(second.begin() + 1000, second.end(), once.begin()));
    // Many passes in one request never report an end.
    Bytes many(size * 3 + 17);
    EXPECT_EQ(o.Read(many.data(), static_cast<DWORD>(many.size()), TRUE), 1);
}

TEST(OggVorbis, LoopGoesOnWhenARequestEndedExactlyAtTheEnd) {
    Bytes ogg = Ogg();
    COggVorbis ref, o;
    ASSERT_EQ(ref.Open(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    ASSERT_EQ(o.Open(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    Bytes once = WholeOgg(ref);
    const DWORD size = static_cast<DWORD>(once.size());
    // A refill whose last byte is the sound's last: nothing is carried over,
    // and the next looped request starts on the end of the stream. (A music
    // refilled in fixed pieces meets this after a few passes.)
    for (int pass = 0; pass < 3; ++pass) {
        Bytes whole(size);
        // From the second pass on, the read begins at the end of the stream, and has to go back to
        // the start before it delivers anything.
        ASSERT_EQ(o.Read(whole.data(), size, TRUE), 1) << pass;
        EXPECT_EQ(whole, once) << pass;
    }
    Bytes next(500);
    EXPECT_EQ(o.Read(next.data(), 500, TRUE), 1);
    EXPECT_TRUE(std::equal(next.begin(), next.end(), once.begin()));
}

TEST(OggVorbis, MemoryCallbacks) {
    Bytes ogg = Ogg();
    COggVorbis o;
    ASSERT_EQ(o.Open(ogg.data(), static_cast<DWORD>(ogg.size())), 0);
    char buf[16];
    EXPECT_EQ(COggVorbis::SeekCallback(&o, 10, SEEK_SET), 0);
    EXPECT_EQ(COggVorbis::TellCallback(&o), 10);
    // From position 10, a step of -11 would lead to -1, so the seek is refused.
    EXPECT_EQ(COggVorbis::SeekCallback(&o, -11, SEEK_CUR), -1);
    EXPECT_EQ(COggVorbis::TellCallback(&o), 10) << "a target below 0 keeps the position";
    EXPECT_EQ(COggVorbis::SeekCallback(&o, -4, SEEK_END), 0);
    // Four bytes are left, which makes one item of three.
    EXPECT_EQ(COggVorbis::ReadCallback(buf, 3, 5, &o), 1u) << "whole items of what is left";
    // The fourth byte, too short for a whole item, was used up by the read before, so not even a
    // single byte is left.
    EXPECT_EQ(COggVorbis::ReadCallback(buf, 1, 5, &o), 0u);
    EXPECT_EQ(COggVorbis::SeekCallback(&o, 100, SEEK_END), 0);
    EXPECT_EQ(COggVorbis::ReadCallback(buf, 1, 16, &o), 0u) << "past the end there is nothing to read";
    EXPECT_EQ(COggVorbis::SeekCallback(&o, 5, 7), 0);
    EXPECT_EQ(COggVorbis::TellCallback(&o), 0) << "an unknown origin goes back to the start";
    // The position is 0 and data is available, so the result comes from the item size of zero.
    EXPECT_EQ(COggVorbis::ReadCallback(buf, 0, 5, &o), 0u);
    EXPECT_EQ(COggVorbis::CloseCallback(&o), 0);
}

// A minimal MPEG audio frame header and filler up to a usable length.
Bytes Frame(BYTE b1, BYTE b2, BYTE b3 = 0xC0, size_t size = 400) {
    Bytes b(size, 0);
    b[0] = 0xFF;
    // The second header byte carries the MPEG version and layer, the third the bitrate index in
    // its upper four bits and the rate index in the two below. 0x9C therefore means bitrate index
    // 9 and rate index 3.
    b[1] = b1;
    b[2] = b2;
    b[3] = b3;
    return b;
}

TEST(Acm, Mp3HeaderCodes) {
    Bytes id3Only = {'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0};  // a 138-byte tag
    // Exactly 128 bytes follow the tag, which is still too few and gives code 6.
    id3Only.resize(138 + 128, 0);
    // Four size bytes of 0x7F claim 268435455 bytes plus the header, far beyond the 300 present.
    Bytes idHuge = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    idHuge.resize(300, 0);
    struct Case {
        const char* what;
        Bytes data;
        int acm;  // CAcm::Open
    } cases[] = {
        {"128 bytes", Bytes(128, 0xFF), 5},
        {"a tag and no more than 128 bytes", id3Only, 6},
        {"a tag longer than the file", idHuge, 6},
        {"no sync byte", Bytes(400, 0x12), 7},
        {"MPEG-2", Frame(0xF3, 0x90), 8},
        {"MPEG-2.5", Frame(0xE3, 0x90), 8},
        {"layer 0", Frame(0xF9, 0x90), 1},
        {"free bitrate", Frame(0xFB, 0x00), CAcm::kBadMp3Header},
        {"bitrate index 15", Frame(0xFB, 0xF0), CAcm::kBadMp3Header},
        {"rate index 3", Frame(0xFB, 0x9C), CAcm::kBadMp3Header},
    };
    for (const Case& c : cases) {
        CAcm acm;
        EXPECT_EQ(acm.Open(c.data.data(), static_cast<DWORD>(c.data.size())), c.acm) << c.what;
        EXPECT_FALSE(acm.IsOpen()) << c.what;
        CMp3 mp3;
        // CMp3 does not pass on the detailed code: each of these refusals becomes 1.
        EXPECT_EQ(mp3.OpenData(c.data.data(), static_cast<DWORD>(c.data.size())), 1) << c.what;
        EXPECT_FALSE(mp3.IsOpen()) << c.what;
    }
}

TEST(Acm, Mp3FormatFromTheFirstFrame) {
    Bytes mp3 = TaggedMp3();
    CAcm acm;
    ASSERT_EQ(acm.Open(mp3.data(), static_cast<DWORD>(mp3.size())), 0);
    const WAVEFORMATEX* pcm = acm.GetDstFormat();
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->nChannels, 2);
    EXPECT_EQ(pcm->nSamplesPerSec, 44100u);
    EXPECT_EQ(pcm->wBitsPerSample, 16);
    // GetDstSize is an upper bound to allocate before the conversion; GetConvertedSize tells
    // afterwards how much of it was filled.
    Bytes out(acm.GetDstSize());
    ASSERT_EQ(acm.ConvertAll(out.data()), 0);
    EXPECT_LE(acm.GetConvertedSize(), acm.GetDstSize());
    // 44100 frames of two 16-bit channels make 176400 bytes per second. The tolerance leaves room
    // for the padding of MP3 frames.
    EXPECT_NEAR(acm.GetConvertedSize() / 176400.0, 0.6, 0.1);
}

// Overwrites both tags with bytes that look like frames: were either handed
// to the decoder the samples would change.
TEST(Acm, NeitherId3TagReachesTheDecoder) {
    Bytes tagged = TaggedMp3();
    DWORD v2 = Id3v2Length(tagged);
    ASSERT_EQ(std::memcmp(tagged.data() + tagged.size() - 128, "TAG", 3), 0);
    Bytes bare(tagged.begin() + v2, tagged.end() - 128);
    Bytes noisy = tagged;
    // The noise starts after the ten header bytes, so the tag's length can still be read. An odd
    // index holds 0xFF and the next one 0xFB, the first two bytes of an MPEG-1 layer III frame.
    for (size_t i = 10; i < v2; ++i) noisy[i] = i % 2 ? 0xFF : 0xFB;
    // The three letters TAG stay in place, since the tag at the end is recognised by them.
    for (size_t i = noisy.size() - 125; i < noisy.size(); ++i) noisy[i] = i % 2 ? 0xFF : 0xFB;
    for (size_t i = 6; i < 10; ++i) noisy[i] = tagged[i];

    auto decode = [](const Bytes& b) {
        CAcm acm;
        EXPECT_EQ(acm.Open(b.data(), static_cast<DWORD>(b.size())), 0);
        Bytes out(acm.GetDstSize());
        acm.ConvertAll(out.data());
        // The unused rest of the buffer is cut off, or the comparison would cover bytes that were
        // not decoded.
        out.resize(acm.GetConvertedSize());
        return out;
    };
    Bytes expected = decode(bare);
    // Without this check, three empty results would also count as equal.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(decode(tagged), expected);
    EXPECT_EQ(decode(noisy), expected);
}

// Asks for piece bytes at a time until the stream reports 99, and keeps the last request whole,
// silence included. The limit, 4 MB by default, stops a stream that does not end; the last code is
// then something other than 99, so callers must check it.
Bytes StreamAll(CMp3& m, DWORD piece, int* lastCode, size_t limit = 1 << 22) {
    Bytes got;
    for (;;) {
        Bytes part(piece);
        int r = m.CopyPcm(part.data(), piece, FALSE);
        EXPECT_LE(m.GetRingFill(), m.GetRingCapacity());
        got.insert(got.end(), part.begin(), part.end());
        *lastCode = r;
        if (r == 99 || got.size() > limit) return got;
    }
}

TEST(Mp3, ShortSoundsStreamAndEndInSilence) {
    // Far shorter than the 32-chunk ring: streamed in full, then zeros.
    struct Case {
        const char* what;
        Bytes data;
        DWORD bytesPerSecond;
        double seconds;
    } cases[] = {
        {"MP3 with tags", TaggedMp3(), 176400, 0.6},
        {"PCM 16-bit WAVE", qmtest::MakePcmWave(1, 22050, 16, qmtest::Sine(2205, 1, 22050, 440, 9000)), 44100, 0.1},
        {"PCM 8-bit WAVE", qmtest::MakePcmWave(2, 11025, 8, qmtest::Sine(1102, 2, 11025, 440, 9000)), 22050, 0.1},
        {"MS-ADPCM WAVE", qmtest::LoadSoundFixture("msadpcm.wav"), 44100, 0.2},
        {"IMA-ADPCM WAVE", qmtest::LoadSoundFixture("imaadpcm.wav"), 88200, 0.2},
        {"A-law WAVE", qmtest::LoadSoundFixture("alaw.wav"), 16000, 0.1},
        {"mu-law WAVE", qmtest::LoadSoundFixture("mulaw.wav"), 16000, 0.1},
        {"MPEG-2 layer III WAVE", qmtest::LoadSoundFixture("mpeg2_in.wav"), 44100, 0.3},
    };
    for (const Case& c : cases) {
        CMp3 m;
        ASSERT_EQ(m.OpenData(c.data.data(), static_cast<DWORD>(c.data.size())), 0) << c.what;
        EXPECT_EQ(m.GetDstFormat()->nAvgBytesPerSec, c.bytesPerSecond) << c.what;
        int code = 0;
        Bytes got = StreamAll(m, 4000, &code);
        EXPECT_EQ(code, 99) << c.what;
        // Coders pad to whole blocks or frames; the last request is padded too.
        double seconds = got.size() / double(c.bytesPerSecond);
        EXPECT_GT(seconds, c.seconds - 0.03) << c.what;
        // The upper bound allows 0.1 s for coder padding and one request of 4000 bytes. At 16000
        // bytes per second that request is 0.25 s, so the A-law sound of 0.1 s must stay below
        // 0.45 s.
        EXPECT_LT(seconds, c.seconds + 0.1 + 4000.0 / c.bytesPerSecond) << c.what;
        // 8-bit WAVE samples are unsigned, so their silence is the middle value 0x80.
        BYTE silence = m.GetDstFormat()->wBitsPerSample == 8 ? 0x80 : 0;
        EXPECT_EQ(got.back(), silence) << c.what << ": the end of the last request is silence";
        EXPECT_EQ(m.CopyPcm(got.data(), 100, FALSE), 99) << c.what << ": and it stays ended";
    }
}

TEST(Mp3, StreamMatchesTheWholeConversionAndRewindsToTheStart) {
    Bytes wave = qmtest::LoadSoundFixture("msadpcm.wav");
    CMp3 m;
    ASSERT_EQ(m.OpenData(wave.data(), static_cast<DWORD>(wave.size())), 0);
    int code = 0;
    Bytes first = StreamAll(m, 3000, &code);
    m.Rewind();
    Bytes second = StreamAll(m, 777, &code);
    // Each result is a whole number of its own requests, so the lengths can differ; the part both
    // have is compared.
    size_t n = std::min(first.size(), second.size());
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(n), second.begin()));
    // PCM WAVE streams to its own samples.
    auto samples = qmtest::Sine(3000, 1, 22050, 300, 12000);
    Bytes pcm = qmtest::MakePcmWave(1, 22050, 16, samples);
    CMp3 p;
    ASSERT_EQ(p.OpenData(pcm.data(), static_cast<DWORD>(pcm.size())), 0);
    Bytes out(samples.size() * 2);
    p.CopyPcm(out.data(), static_cast<DWORD>(out.size()), FALSE);
    EXPECT_EQ(std::memcmp(out.data(), samples.data(), out.size()), 0);
}

TEST(Mp3, LoopedStreamNeverEnds) {
    for (const char* name : {"tagged.mp3", "msadpcm.wav", "alaw.wav"}) {
        Bytes data = qmtest::LoadSoundFixture(name);
        CMp3 m;
        ASSERT_EQ(m.OpenData(data.data(), static_cast<DWORD>(data.size())), 0);
        // One request can span many passes: the A-law sound decodes to 1600 bytes, so it wraps
        // about 27 times in 44100.
        Bytes buf(44100);
        for (int i = 0; i < 12; ++i) {
            EXPECT_NE(m.CopyPcm(buf.data(), static_cast<DWORD>(buf.size()), TRUE), 99) << name << " pass " << i;
            EXPECT_LE(m.GetRingFill(), m.GetRingCapacity());
        }
    }
}

TEST(Decoders, TruncatedFilesFailOrEndCleanly) {
    for (const char* name : {"tone.ogg", "tagged.mp3", "msadpcm.wav", "imaadpcm.wav", "mpeg2_in.wav", "alaw.wav"}) {
        Bytes full = qmtest::LoadSoundFixture(name);
        for (size_t len : {size_t{0}, size_t{4}, size_t{12}, size_t{44}, size_t{130}, full.size() / 2, full.size() - 1}) {
            Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
            // The empty cut is passed as a null pointer, which COggVorbis and CAcm have to refuse
            // or survive; CMp3 is not called with it.
            const BYTE* p = cut.empty() ? nullptr : cut.data();
            COggVorbis o;
            if (o.Open(p, static_cast<DWORD>(len)) == 0) {
                // The extra 1000 bytes force the read past the end of the shortened sound.
                Bytes buf(o.GetPcmSize() + 1000);
                o.Read(buf.data(), static_cast<DWORD>(buf.size()), FALSE);
            }
            CMp3 m;
            if (p && m.OpenData(p, static_cast<DWORD>(len)) == 0) {
                int code = 0;
                // The limit of 1 MB turns a stream that never ends into a failed check instead of
                // a hang.
                StreamAll(m, 5000, &code, 1 << 20);
                EXPECT_EQ(code, 99) << name << " cut to " << len;
            }
            CAcm a;
            if (a.Open(p, static_cast<DWORD>(len)) == 0) {
                Bytes buf(a.GetDstSize());
                a.ConvertAll(buf.data());
                EXPECT_LE(a.GetConvertedSize(), buf.size());
            }
        }
    }
}

}  // namespace
