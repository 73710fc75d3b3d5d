// ACM conversions over the codec library, whole and chunk by chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/acm.h"
#include "platform/mmio.h"
#include "support/sound_fixtures.h"

namespace {

using qmtest::Bytes;

// Both parts are raw bytes. Fmt views format as a WAVEFORMATEX, so it has to hold at least that
// many bytes before a stream is opened with it. Either part stays empty when its chunk is not
// found.
struct Source {
    Bytes format;  // the fmt chunk: a WAVEFORMATEX and its extra bytes
    Bytes data;
};

// The fmt and data chunks of a WAVE fixture, or an MP3 file's frames.
Source FromWaveBytes(Bytes file) {
    // The file comes in by value: the memory file needs a writable pointer, and this copy stays
    // alive until mmioClose.
    Source s;
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<char*>(file.data());
    info.cchBuffer = static_cast<LONG>(file.size());
    HMMIO h = mmioOpenA(nullptr, &info, MMIO_READ);
    if (!h) return s;
    MMCKINFO riff{}, ck{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) == 0) {
        ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
        if (mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK) == 0) {
            // dwDataOffset counts from the start of the file, and the memory file starts at byte 0
            // of the vector, so the offset indexes it directly.
            s.format.assign(file.begin() + ck.dwDataOffset, file.begin() + ck.dwDataOffset + ck.cksize);
            // A PCM fmt chunk may be 16 bytes long, without cbSize. Growing it to the full
            // structure adds zeros, so cbSize reads as 0 instead of lying past the end.
            s.format.resize(std::max<size_t>(s.format.size(), sizeof(WAVEFORMATEX)));
            // Ascending puts the position behind the fmt chunk. The search for the data chunk goes
            // on from there.
            mmioAscend(h, &ck, 0);
        }
        ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK) == 0)
            s.data.assign(file.begin() + ck.dwDataOffset, file.begin() + ck.dwDataOffset + ck.cksize);
    }
    mmioClose(h, 0);
    return s;
}

Source FromWave(const char* name) { return FromWaveBytes(qmtest::LoadSoundFixture(name)); }

Source FromMp3(const char* name, DWORD rate, WORD channels, DWORD kbps) {
    Source s;
    s.data = qmtest::LoadSoundFixture(name);
    MPEGLAYER3WAVEFORMAT m{};
    m.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    m.wfx.nChannels = channels;
    m.wfx.nSamplesPerSec = rate;
    // Bits per second to bytes per second: 32 kbps gives 32 * 1000 / 8 = 4000.
    m.wfx.nAvgBytesPerSec = kbps * 1000 / 8;
    m.wfx.nBlockAlign = 1;
    m.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    m.wID = MPEGLAYER3_ID_MPEG;
    m.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    // Bytes in one unpadded frame, the fraction dropped: 144000 * 32 / 44100 is 104.49, so 104.
    // The factor 144000 is 1152 samples a frame over 8 bits, times 1000 for the kilobits.
    m.nBlockSize = static_cast<WORD>(144000 * kbps / rate);
    m.nFramesPerBlock = 1;
    s.format.resize(sizeof m);
    std::memcpy(s.format.data(), &m, sizeof m);
    return s;
}

// The pointer leads into s.format, so it is good only as long as the Source lives and its format
// is not resized.
const WAVEFORMATEX* Fmt(const Source& s) { return reinterpret_cast<const WAVEFORMATEX*>(s.format.data()); }

// Fixes only the PCM tag and lets acmFormatSuggest fill in rate, channels and sample size, then
// opens the stream with exactly that answer. The caller reads the shape of the output from pcm and
// closes the handle; null means that one of the two calls failed.
HACMSTREAM Open(const Source& s, WAVEFORMATEX* pcm) {
    *pcm = {};
    pcm->wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, Fmt(s), pcm, sizeof *pcm, ACM_FORMATSUGGESTF_WFORMATTAG) != 0) return nullptr;
    HACMSTREAM h = nullptr;
    if (acmStreamOpen(&h, nullptr, Fmt(s), pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) return nullptr;
    return h;
}

// Converts the source in chunks of the given size (0 = all at once), each
// into a destination as large as acmStreamSize says.
Bytes Convert(HACMSTREAM h, const Bytes& src, size_t chunk, DWORD dstLimit = 0) {
    // A nonzero dstLimit replaces the suggested size, which makes the stream keep back output that
    // does not fit. What is still held after the last chunk is not fetched here.
    Bytes out;
    // With an empty source the chunk stays 0, but the loop below does not run then, so it cannot
    // spin in place.
    if (chunk == 0) chunk = src.size();
    for (size_t off = 0; off < src.size(); off += chunk) {
        // The last chunk takes what is left: 2500 bytes in chunks of 1001 go as 1001, 1001 and
        // 498.
        DWORD n = static_cast<DWORD>(std::min(chunk, src.size() - off));
        DWORD dstSize = 0;
        EXPECT_EQ(acmStreamSize(h, n, &dstSize, ACM_STREAMSIZEF_SOURCE), 0u);
        if (dstLimit) dstSize = dstLimit;
        // The chunk is copied into a buffer of its own that is gone after this round. A frame cut
        // by the chunk's end can therefore only be completed if the stream itself has kept its
        // first part.
        Bytes in(src.begin() + static_cast<std::ptrdiff_t>(off), src.begin() + static_cast<std::ptrdiff_t>(off + n));
        // 64 bytes more than the stream is told about, filled with a marker; the first of them is
        // checked after the conversion.
        Bytes dst(dstSize + 64, 0xEE);
        ACMSTREAMHEADER hdr{};
        hdr.cbStruct = sizeof hdr;
        hdr.pbSrc = in.data();
        hdr.cbSrcLength = n;
        hdr.pbDst = dst.data();
        hdr.cbDstLength = dstSize;
        EXPECT_EQ(acmStreamPrepareHeader(h, &hdr, 0), 0u);
        // The start flag belongs to the first chunk alone. It begins the stream anew, so on a
        // later chunk it would throw away the partial frame held from the one before.
        EXPECT_EQ(acmStreamConvert(h, &hdr, off == 0 ? ACM_STREAMCONVERTF_START : 0), 0u);
        EXPECT_LE(hdr.cbDstLengthUsed, dstSize);
        EXPECT_EQ(dst[dstSize], 0xEE) << "nothing is written past the destination";
        // The header is unprepared while in and dst are still alive, since it points into both.
        EXPECT_EQ(acmStreamUnprepareHeader(h, &hdr, 0), 0u);
        out.insert(out.end(), dst.begin(), dst.begin() + hdr.cbDstLengthUsed);
    }
    return out;
}

// Swings between +1000 and -1000 per second on channel 0: twice the
// frequency of a sine (the margin keeps coding noise near zero out).
double Crossings(const Bytes& pcm, int channels, double rate) {
    // The bytes are read as interleaved 16-bit samples, so channel 0 of frame i is at i *
    // channels.
    const auto* s = reinterpret_cast<const int16_t*>(pcm.data());
    size_t frames = pcm.size() / 2 / channels;
    int n = 0, side = 0;
    size_t first = 0, last = 0;
    for (size_t i = 0; i < frames; ++i) {
        int v = s[i * channels];
        // Between the two limits the side stays what it was, so small wobbles around zero count
        // nothing. Until the first loud sample the side is 0, and leaving that state is not a
        // swing.
        int now = v > 1000 ? 1 : v < -1000 ? -1 : side;
        if (side && now != side) {
            if (n++ == 0) first = i;
            last = i;
        }
        side = now;
    }
    // Timed between the first and the last swing: coders pad with silence.
    return n > 1 ? (n - 1) / ((last - first) / rate) : 0;
}

// load is a plain function pointer and builds a new Source at each call, so a test may alter the
// data without touching the next one.
struct FormatCase {
    const char* name;
    Source (*load)();
    WORD channels;
    DWORD rate;
    double seconds;
};

// In the first case 4410 frames at 22050 Hz make the 0.2 seconds expected of it.
const FormatCase kFormats[] = {
    {"PCM 16-bit", [] { return FromWaveBytes(qmtest::MakePcmWave(2, 22050, 16, qmtest::Sine(4410, 2, 22050, 440, 16000))); },
     2, 22050, 0.2},
    {"MS-ADPCM", [] { return FromWave("msadpcm.wav"); }, 1, 22050, 0.2},
    {"IMA-ADPCM", [] { return FromWave("imaadpcm.wav"); }, 2, 22050, 0.2},
    {"A-law", [] { return FromWave("alaw.wav"); }, 1, 8000, 0.1},
    {"mu-law", [] { return FromWave("mulaw.wav"); }, 1, 8000, 0.1},
    {"MPEG-2 layer III in WAVE", [] { return FromWave("mpeg2_in.wav"); }, 1, 22050, 0.3},
    {"MPEG-1 layer III", [] { return FromMp3("tagged.mp3", 44100, 2, 32); }, 2, 44100, 0.6},
};

TEST(Acm, EachFormatDecodesToThePcmOfItsShape) {
    for (const FormatCase& c : kFormats) {
        Source s = c.load();
        ASSERT_FALSE(s.data.empty()) << c.name;
        WAVEFORMATEX pcm;
        HACMSTREAM h = Open(s, &pcm);
        ASSERT_NE(h, nullptr) << c.name;
        EXPECT_EQ(pcm.nChannels, c.channels) << c.name;
        EXPECT_EQ(pcm.nSamplesPerSec, c.rate) << c.name;
        EXPECT_EQ(pcm.wBitsPerSample, 16) << c.name;
        Bytes out = Convert(h, s.data, 0);
        // The length follows from the suggested byte rate: 16-bit stereo at 22050 Hz has 88200
        // bytes a second, so 0.2 seconds are 17640 bytes.
        double seconds = out.size() / double(pcm.nAvgBytesPerSec);
        EXPECT_GT(seconds, c.seconds - 0.03) << c.name;
        EXPECT_LT(seconds, c.seconds + 0.1) << c.name << ": at most a block or two of padding";
        // A sine swings twice in a period, so 440 Hz gives 880; the tolerance of 60 swings is 30
        // Hz.
        EXPECT_NEAR(Crossings(out, c.channels, c.rate), 880, 60) << c.name << ": a 440 Hz sine";
        acmStreamClose(h, 0);
    }
}

TEST(Acm, ChunksOfAnySizeGiveTheSameSamplesAsOneConversion) {
    for (const FormatCase& c : kFormats) {
        Source s = c.load();
        WAVEFORMATEX pcm;
        HACMSTREAM whole = Open(s, &pcm);
        ASSERT_NE(whole, nullptr) << c.name;
        Bytes expected = Convert(whole, s.data, 0);
        // 37 and 1001 are odd and so cut even a 16-bit sample in two: 37 bytes of PCM stereo are
        // nine frames and one byte.
        for (size_t chunk : {size_t{37}, size_t{512}, size_t{1001}}) {
            HACMSTREAM h = Open(s, &pcm);
            Bytes got = Convert(h, s.data, chunk);
            // The last partial frame waits for bytes that never come.
            size_t common = std::min(got.size(), expected.size());
            // The chunked output may fall short by 9216 bytes at most: two frames of 1152 samples,
            // with 4 bytes for a 16-bit stereo sample. The part that both have must be equal byte
            // for byte.
            EXPECT_GE(common + 2 * 1152 * 4, expected.size()) << c.name << " in chunks of " << chunk;
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(common), expected.begin()))
                << c.name << " in chunks of " << chunk;
            acmStreamClose(h, 0);
        }
        acmStreamClose(whole, 0);
    }
}

TEST(Acm, SmallDestinationsHoldTheRestForTheNextConversion) {
    Source s = FromWave("msadpcm.wav");
    WAVEFORMATEX pcm;
    HACMSTREAM h = Open(s, &pcm);
    Bytes expected = Convert(h, s.data, 0);
    acmStreamClose(h, 0);
    h = Open(s, &pcm);
    // At 4 bits a sample, 256 bytes decode to roughly 1000 bytes of PCM, far more than the 300
    // allowed, so output piles up in the stream from chunk to chunk.
    Bytes got = Convert(h, s.data, 256, 300);
    // Drain what is still held with empty conversions.
    for (int i = 0; i < 100 && got.size() < expected.size(); ++i) {
        BYTE none = 0;
        Bytes dst(300);
        ACMSTREAMHEADER hdr{sizeof hdr};
        hdr.pbSrc = &none;
        hdr.pbDst = dst.data();
        hdr.cbDstLength = 300;
        acmStreamPrepareHeader(h, &hdr, 0);
        // No start flag here, as it would drop the very output this loop is to fetch.
        acmStreamConvert(h, &hdr, 0);
        got.insert(got.end(), dst.begin(), dst.begin() + hdr.cbDstLengthUsed);
    }
    EXPECT_EQ(got, expected);
    acmStreamClose(h, 0);
}

TEST(Acm, OtherFormatsAndMismatchedDestinationsAreRefused) {
    WAVEFORMATEX src{};
    src.nChannels = 1;
    src.nSamplesPerSec = 22050;
    src.nBlockAlign = 1;
    src.wBitsPerSample = 8;
    WAVEFORMATEX dst{};
    for (WORD tag : {WORD{3}, WORD{0x50}, WORD{0x161}, WORD{0xFFFE}}) {
        src.wFormatTag = tag;
        EXPECT_EQ(acmFormatSuggest(nullptr, &src, &dst, sizeof dst, ACM_FORMATSUGGESTF_WFORMATTAG), ACMERR_NOTPOSSIBLE)
            << tag;
    }
    Source s = FromWave("alaw.wav");
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    ASSERT_EQ(acmFormatSuggest(nullptr, Fmt(s), &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG), 0u);
    WAVEFORMATEX other = pcm;
    // Rate and byte rate change together (44100 * 2 = 88200), so the format is consistent in
    // itself. What is refused is the change of sample rate.
    other.nSamplesPerSec = 44100;
    other.nAvgBytesPerSec = 88200;
    HACMSTREAM h = nullptr;
    EXPECT_EQ(acmStreamOpen(&h, nullptr, Fmt(s), &other, nullptr, 0, 0, 0), ACMERR_NOTPOSSIBLE);
    // The refused open leaves the handle null, and the same variable then takes the real stream.
    EXPECT_EQ(h, nullptr);

    // A stream refuses to convert with a header it was not given.
    ASSERT_EQ(acmStreamOpen(&h, nullptr, Fmt(s), &pcm, nullptr, 0, 0, 0), 0u);
    BYTE b[4] = {};
    // This header never goes through acmStreamPrepareHeader, which is why the conversion must
    // answer that it is unprepared.
    ACMSTREAMHEADER hdr{sizeof hdr};
    hdr.pbSrc = b;
    hdr.pbDst = b;
    EXPECT_EQ(acmStreamConvert(h, &hdr, 0), ACMERR_UNPREPARED);
    acmStreamClose(h, 0);
}

TEST(Acm, DamagedDataDecodesWithoutHarm) {
    // Garbage after a real start: frames fail and are skipped.
    for (const FormatCase& c : kFormats) {
        Source s = c.load();
        // The first third stays whole, and from there every seventh byte is changed. The format is
        // left alone, so the stream still opens.
        for (size_t i = s.data.size() / 3; i < s.data.size(); i += 7) s.data[i] ^= 0x5A;
        WAVEFORMATEX pcm;
        HACMSTREAM h = Open(s, &pcm);
        ASSERT_NE(h, nullptr);
        // The output is not looked at. What counts are the checks inside Convert: the calls
        // succeed and the marker behind the destination survives.
        Convert(h, s.data, 333);
        acmStreamClose(h, 0);
    }
}

}  // namespace
