// RIFF descent over memory, including files whose sizes lie.
#include <gtest/gtest.h>

#include "platform/mmio.h"
#include "support/sound_fixtures.h"

namespace {

using qmtest::Bytes;
using qmtest::WaveBuilder;

// A null name with FOURCC_MEM opens the bytes of b themselves as the file, so b must stay alive
// and unresized until mmioClose.
HMMIO OpenMem(Bytes& b) {
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<char*>(b.data());
    info.cchBuffer = static_cast<LONG>(b.size());
    return mmioOpenA(nullptr, &info, MMIO_READ);
}

// A result still at 1 means that step was never tried; the tables below expect it where an earlier
// step fails.
struct Found {
    MMRESULT riff = 1, fmt = 1, data = 1;
    DWORD fmtOffset = 0, fmtSize = 0, dataOffset = 0, dataSize = 0;
};

// Takes its own copy, because OpenMem needs writable bytes and the callers pass const cases.
Found Walk(Bytes b) {
    Found f;
    HMMIO h = OpenMem(b);
    if (!h) return f;
    MMCKINFO riff{}, ck{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    f.riff = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
    if (f.riff == 0) {
        ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
        f.fmt = mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK);
        if (f.fmt == 0) {
            f.fmtOffset = ck.dwDataOffset;
            f.fmtSize = ck.cksize;
            // Leaves the fmt chunk, so that the search for data starts at the chunk behind it.
            mmioAscend(h, &ck, 0);
        }
        ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
        // Runs even when fmt wasn't found. The case without a fmt chunk expects data here, so a
        // failed search must not leave the position at the end of the file.
        f.data = mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK);
        if (f.data == 0) {
            f.dataOffset = ck.dwDataOffset;
            f.dataSize = ck.cksize;
        }
    }
    mmioClose(h, 0);
    return f;
}

TEST(Mmio, FindsTheFormAndItsChunksSkippingOthersAndPadding) {
    Bytes data(10, 7);
    Bytes b = WaveBuilder().Chunk("LIST", Bytes(5, 1)).Fmt(1, 1, 8000, 8, false).Chunk("fact", Bytes(3, 0)).Data(data).Build();
    Found f = Walk(b);
    ASSERT_EQ(f.riff, MMSYSERR_NOERROR);
    EXPECT_EQ(f.fmt, MMSYSERR_NOERROR);
    EXPECT_EQ(f.fmtSize, 16u);
    // The RIFF header takes 12 bytes, the LIST header 8, its 5 bytes are padded to 6, and the fmt
    // header takes 8: the offset is 34. Without the padding byte the walk would go on one byte
    // early.
    EXPECT_EQ(f.fmtOffset, 12u + 8 + 6 + 8);
    ASSERT_EQ(f.data, MMSYSERR_NOERROR);
    EXPECT_EQ(f.dataSize, 10u);
    EXPECT_EQ(b[f.dataOffset], 7);
}

// A size that runs past the end is cut to what is there: data claiming 0x7FFFFFF0 reports its 100
// real bytes. A chunk claiming 0xFFFFFFFF takes up the rest of the file, so no data chunk can
// follow it.
TEST(Mmio, SizesBeyondTheDataAreCutToTheBytesPresent) {
    struct Case {
        const char* what;
        Bytes file;
        MMRESULT riff, fmt, data;
        DWORD dataSize;
    } cases[] = {
        {"data claims more than the file", WaveBuilder().Fmt(1, 1, 8000, 8).Data(Bytes(100, 1), 0x7FFFFFF0).Build(),
         0, 0, 0, 100},
        {"fmt claims the whole file", WaveBuilder().Fmt(1, 1, 8000, 8).Chunk("fmt ", Bytes(4, 0), 0xFFFFFFFF).Build(),
         0, 0, MMIOERR_CHUNKNOTFOUND, 0},
        {"no data chunk", WaveBuilder().Fmt(1, 1, 8000, 8).Build(), 0, 0, MMIOERR_CHUNKNOTFOUND, 0},
        {"no fmt chunk", WaveBuilder().Data(Bytes(4, 1)).Build(), 0, MMIOERR_CHUNKNOTFOUND, 0, 4},
        {"another form", WaveBuilder().Fmt(1, 1, 8000, 8).Build("AVI "), MMIOERR_CHUNKNOTFOUND, 1, 1, 0},
        {"not RIFF", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 0, 0}, MMIOERR_CHUNKNOTFOUND, 1, 1, 0},
        {"shorter than a header", Bytes{'R', 'I', 'F'}, MMIOERR_CHUNKNOTFOUND, 1, 1, 0},
        {"empty: nothing to open", Bytes{}, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Found f = Walk(c.file);
        EXPECT_EQ(f.riff, c.riff) << c.what;
        EXPECT_EQ(f.fmt, c.fmt) << c.what;
        EXPECT_EQ(f.data, c.data) << c.what;
        EXPECT_EQ(f.dataSize, c.dataSize) << c.what;
        // Widened before adding, as a sum in DWORD could wrap and pass. A failed walk leaves both
        // at 0.
        EXPECT_LE(static_cast<size_t>(f.dataOffset) + f.dataSize, c.file.size()) << c.what;
    }
}

TEST(Mmio, ReadAndSeekStayInsideTheMemory) {
    Bytes b = {1, 2, 3, 4, 5};
    HMMIO h = OpenMem(b);
    ASSERT_NE(h, nullptr);
    char buf[8] = {};
    // From 3, only two of the five bytes are left, so a read of 8 returns 2. Origin 0 counts from
    // the start and 2 from the end, so -2 lands on 3; targets before 0 or past 5 are refused with
    // -1.
    EXPECT_EQ(mmioSeek(h, 3, 0), 3);
    EXPECT_EQ(mmioRead(h, buf, 8), 2);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(mmioSeek(h, -1, 0), -1);
    EXPECT_EQ(mmioSeek(h, 6, 0), -1);
    EXPECT_EQ(mmioSeek(h, -2, 2), 3);
    mmioClose(h, 0);

    MMIOINFO disk{};
    char name[] = "x.wav";
    // Without FOURCC_MEM a named file isn't opened: the handle is null and the reason is in
    // wErrorRet.
    EXPECT_EQ(mmioOpenA(name, &disk, MMIO_READ), nullptr);
    EXPECT_EQ(disk.wErrorRet, MMIOERR_CANNOTOPEN);
}

}  // namespace
