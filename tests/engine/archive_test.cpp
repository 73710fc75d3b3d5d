/*
 * Builds archive images in memory, writes them to a temporary folder and reads them back through
 * CArchive by name, whole or in pieces. A keyed archive needs its key set before Open, since the
 * directory is decoded there. Damaged images are made by patching a plain directory, and the tests
 * tell apart a refused archive, an entry that can't be found and one that fails while decoding.
 * The LZSS decoder is checked on its own against hand-made streams, the encoder and a simple ring
 * model, and CLzssStream must give the same bytes as that model.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/lzss_stream.h"
#include "exm_writer.h"
#include "platform/codepage.h"
#include "platform/message_box_record.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Builds an image in memory, with an empty key leaving the directory plain. It uses EXPECT because
// a fatal assertion can't stand in a function that returns a value, so after a failed build the
// test runs on with whatever image came out.
Bytes Archive(const std::vector<exm::File>& files, bool compressed, const std::string& key = kArchiveDirectoryKey) {
    Bytes image;
    EXPECT_TRUE(exm::Build(files, compressed, key, &image));
    return image;
}

// Writes v with its lowest byte first, so 0x0102 becomes 02 01 00 00. The four bytes must already
// exist in b.
void PutU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A plain (unscrambled) archive whose one record says what the test wants.
// The one file's stored stream cut to half, its record kept honest about
// the file (a plausible size for what is left).
void CutStoredStreamInHalf(Bytes& image) {
    // Reads the stored size of the first record, of which the low three bytes are enough for these
    // small files. The directory must be plain and the archive hold one file whose stream ends the
    // image, or the cut would hit something else.
    uint32_t stored = image[8 + 36] | (image[8 + 37] << 8) | (image[8 + 38] << 16);
    image.resize(image.size() - stored / 2);
    // The rest is rounded up to match what remains: of 3375 bytes, 1687 are cut and 1688 stay on
    // record.
    PutU32(image, 8 + 36, stored - stored / 2);
}

// Lays out an 8-byte header with the count and the compressed flag, then one 44-byte record: 32
// bytes of name, the decoded size, the stored size and the offset. The payload therefore starts at
// 52. The numbers are written as given, so a record can contradict the file.
Bytes OneRecord(const char name[32], uint32_t decoded, uint32_t stored, uint32_t offset, uint32_t compressed,
                const Bytes& payload) {
    Bytes b(8 + 44, 0);
    PutU32(b, 0, 1);
    PutU32(b, 4, compressed);
    // Copies the full 32 bytes, so the caller's array must be that long, and a name without a
    // terminator goes in as it is.
    std::memcpy(&b[8], name, 32);
    PutU32(b, 8 + 32, decoded);
    PutU32(b, 8 + 36, stored);
    PutU32(b, 8 + 40, offset);
    if (!payload.empty()) b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

class ArchiveTest : public ::testing::Test {
protected:
    // Writes the image under the test's folder and returns its path. The string is built from
    // iterators, so zero bytes in the image do not end it.
    std::string Put(const std::string& name, const Bytes& image) {
        dir.WriteFile(name, std::string(image.begin(), image.end()));
        return dir / name;
    }
    // Asks for the size first, because Read fills a buffer the caller provides. The two marker
    // strings tell a failed lookup from a failed read, so that a test can say which of them it
    // expects.
    std::string ReadAll(CArchive& a, const char* name) {
        DWORD size = 0;
        if (!a.GetSize(name, &size)) return "<missing>";
        std::string out(size, '\0');
        if (!a.Read(name, out.data())) return "<failed>";
        return out;
    }
    TempDir dir;
};

}  // namespace

TEST_F(ArchiveTest, RawAndCompressedArchivesReadBackByNameInAnyCase) {
    std::string big;
    // Adds two characters a turn, 10000 bytes in all. The pattern repeats after 35 turns, or 70
    // bytes, which gives the compressor long matches to find.
    for (int i = 0; i < 5000; ++i) big += "abcab"[i % 5] + std::to_string(i % 7);
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "raw");
        std::string path = Put("a.exm", Archive({{"Script.TXT", Text("hello")}, {"pic.bmp", Text(big)}}, compressed));
        CArchive a;
        a.SetKey(kArchiveDirectoryKey);
        ASSERT_EQ(a.Open(path.c_str()), 1u);
        EXPECT_EQ(a.GetCount(), 2u);
        EXPECT_EQ(ReadAll(a, "script.txt"), "hello");
        EXPECT_EQ(ReadAll(a, "SCRIPT.TXT"), "hello");
        EXPECT_EQ(ReadAll(a, "PIC.bmp"), big);
        EXPECT_EQ(ReadAll(a, "other.txt"), "<missing>");
        // The position is the record's place in the directory, counted from 0, so the second file
        // has 1.
        EXPECT_EQ(a.Find("pic.bmp")->position, 1u);
    }
}

TEST_F(ArchiveTest, LaterRecordOfTheSameNameWinsButKeepsItsOwnPosition) {
    // The first and third names differ in case alone and so count as the same name. Position 2
    // below shows that the entry found is the third record itself, not the first with new
    // contents.
    std::string path = Put("a.exm", Archive({{"A.txt", Text("first")}, {"x", Text("x")}, {"a.TXT", Text("second")}}, false));
    CArchive a;
    a.SetKey(kArchiveDirectoryKey);
    ASSERT_EQ(a.Open(path.c_str()), 1u);
    EXPECT_EQ(ReadAll(a, "a.txt"), "second");
    EXPECT_EQ(a.Find("A.TXT")->position, 2u);
}

TEST_F(ArchiveTest, KeyMustMatchAndAnEmptyKeyReadsThePlainDirectory) {
    std::string plain = Put("plain.exm", Archive({{"f", Text("data")}}, false, ""));
    // No key is set on this archive, which has to work like an empty one.
    CArchive a;
    ASSERT_EQ(a.Open(plain.c_str()), 1u);
    EXPECT_EQ(ReadAll(a, "f"), "data");

    std::string keyed = Put("keyed.exm", Archive({{"f", Text("data")}}, false));
    CArchive wrong;
    wrong.SetKey("ZZZZZZ");
    // The directory decodes to rubbish: whatever it holds, nothing is found
    // and nothing outside the file is touched.
    if (wrong.Open(keyed.c_str())) { EXPECT_EQ(ReadAll(wrong, "f"), "<missing>"); }
}

TEST_F(ArchiveTest, CountZeroOpensEmpty) {
    std::string path = Put("empty.exm", Archive({}, true));
    CArchive a;
    a.SetKey(kArchiveDirectoryKey);
    ASSERT_EQ(a.Open(path.c_str()), 1u);
    EXPECT_EQ(ReadAll(a, "anything"), "<missing>");
}

TEST_F(ArchiveTest, DamagedArchivesAreRefusedOrTheirEntriesUnreadable) {
    char name[32] = "f.txt";
    char unterminated[32];
    std::memset(unterminated, 'n', sizeof unterminated);
    Bytes payload = Text("0123456789");
    // The good record's payload starts at 52 and the file is 62 bytes long, so 11 stored bytes
    // would end at 63. A two-byte reference yields 18 bytes at most, so 10 stored bytes can't
    // decode to 1000000. Bad header counts make Open itself fail; a bad record leaves the archive
    // open and its entry missing.
    struct Case {
        const char* what;
        Bytes image;
        UINT opens;
        const char* lookup;
        std::string expect;
    } cases[] = {
        {"shorter than the header", Bytes{1, 0, 0}, 0, "f.txt", ""},
        {"count beyond the file", [] { Bytes b(8 + 44, 0); b[0] = 2; return b; }(), 0, "f.txt", ""},
        {"count near 2^32", [] { Bytes b(8 + 44, 0); b[0] = b[1] = b[2] = b[3] = 0xFF; return b; }(), 0, "f.txt", ""},
        {"offset outside the file", OneRecord(name, 10, 10, 9999, 0, payload), 1, "f.txt", "<missing>"},
        {"stored bytes run past the end", OneRecord(name, 10, 11, 52, 0, payload), 1, "f.txt", "<missing>"},
        {"raw entry storing less than it decodes to", OneRecord(name, 10, 4, 52, 0, payload), 1, "f.txt", "<missing>"},
        {"raw entry storing more than it decodes to", OneRecord(name, 4, 10, 52, 0, payload), 1, "f.txt", "0123"},
        {"compressed entry that cannot reach its size", OneRecord(name, 1000000, 10, 52, 1, payload), 1, "f.txt",
         "<missing>"},
        {"stored size zero", OneRecord(name, 0, 0, 52, 0, payload), 1, "f.txt", "<missing>"},
        {"name without a terminator", OneRecord(unterminated, 10, 10, 52, 0, payload), 1,
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "0123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Put("bad.exm", c.image);
        CArchive a;
        ASSERT_EQ(a.Open(path.c_str()), c.opens);
        // The expected contents matter for archives that open; the refused ones leave that field
        // empty.
        if (c.opens) { EXPECT_EQ(ReadAll(a, c.lookup), c.expect); }
    }
}

TEST_F(ArchiveTest, ATruncatedCompressedEntryFailsInsteadOfReturningPartOfIt) {
    // Little to compress, so half the stream is still a plausible size.
    Bytes data;
    // The byte comes from bits 16 to 23 of the generator, since the low bits of such a generator
    // repeat after short periods and would compress.
    for (uint32_t i = 0, x = 1; i < 3000; ++i) data.push_back(static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16));
    // The empty key keeps the directory plain, which the patching of the record relies on.
    Bytes image = Archive({{"f", data}}, true, "");
    // Cut the stored stream short but keep the record honest about the file.
    CutStoredStreamInHalf(image);
    std::string path = Put("cut.exm", image);
    CArchive a;
    ASSERT_EQ(a.Open(path.c_str()), 1u);
    // As literals, 3000 bytes take about 3375 with their flag bytes. Half of that could still
    // decode to 3000 if it were references, so the lookup accepts the entry and the decoder has to
    // find the shortage.
    EXPECT_EQ(ReadAll(a, "f"), "<failed>");
}

TEST_F(ArchiveTest, RawReadNeverWritesPastTheDecodedSize) {
    char name[32] = "f";
    // The record says 3 bytes decoded but 10 stored. Read must go by the first number, because
    // that is the size a caller gets for its buffer.
    std::string path = Put("a.exm", OneRecord(name, 3, 10, 52, 0, Text("ABCDEFGHIJ")));
    CArchive a;
    ASSERT_EQ(a.Open(path.c_str()), 1u);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(a.Read("f", buffer), 1u);
    EXPECT_EQ(std::string(buffer, 8), "ABC#####");
}

TEST_F(ArchiveTest, MissingArchiveShowsItsMessageAndFails) {
    // Clears the record of earlier boxes, so that the count of 1 belongs to this Open.
    QmResetMessageBoxes();
    CArchive a;
    std::string path = dir / "none.exm";
    EXPECT_EQ(a.Open(path.c_str()), 0u);
    QmMessageBoxRecord box = QmLastMessageBox();
    EXPECT_EQ(box.count, 1);
    // The expected text is converted to Shift-JIS because the literal here is UTF-8 and the
    // recorded text is not.
    EXPECT_EQ(box.text, QmUtf8ToSjis(path + "ファイルが見当たりません\n"));
    EXPECT_EQ(box.caption, "");
}

TEST(Lzss, DecodesTheRingCases) {
    // In the first case the pair EE FF reads as position 0xEE + 0xF00 = 0xFEE and length 15 + 3 =
    // 18, which with the literal makes 19 bytes. In the second, 00 02 is position 0 and length 5.
    // When the source ends early, written is less than size and the call reports what it made.
    struct Case {
        const char* what;
        std::vector<uint8_t> source;
        UINT size;
        std::string expect;
        UINT written;
    } cases[] = {
        // flags 0x01: a literal 'a', then a reference to the byte just written
        // (ring 0xFEE) of 18 bytes: it repeats itself as it is copied.
        {"overlapping run", {0x01, 'a', 0xEE, 0xFF}, 19, std::string(19, 'a'), 19},
        // A reference into the ring before anything was written reads zeros.
        {"zero ring", {0x00, 0x00, 0x02}, 5, std::string(5, '\0'), 5},
        // A reference longer than what is left stops at the decoded size.
        {"cut at the decoded size", {0x01, 'b', 0xEE, 0xFF}, 7, std::string(7, 'b'), 7},
        {"source used up", {0xFF, 'x', 'y'}, 10, "xy", 2},
        {"half a reference", {0x00, 0x12}, 10, "", 0},
        {"empty source", {}, 4, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four bytes beyond the decoded size are filled with 0xCC to show whether the decoder
        // writes too far.
        std::vector<uint8_t> out(c.size + 4, 0xCC);
        UINT n = CArchive::DecodeLzss(c.source.data(), static_cast<UINT>(c.source.size()), out.data(), c.size);
        EXPECT_EQ(n, c.written);
        EXPECT_EQ(std::string(out.begin(), out.begin() + n), c.expect.substr(0, n));
        for (size_t i = c.size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xCC) << "wrote past the end at " << i;
    }
}

TEST(Lzss, EncoderRoundTripsThroughTheDecoder) {
    // The inputs are nothing, a single byte, one long run of zeros and, filled in below, 70000
    // mixed bytes. The last is many times the ring's 4096, so the encoder and decoder have to
    // agree after the ring has wrapped.
    std::vector<std::vector<uint8_t>> inputs = {{}, {7}, std::vector<uint8_t>(10000, 0), {}};
    for (int i = 0; i < 70000; ++i) inputs.back().push_back(static_cast<uint8_t>((i * 7919) >> (i % 5)));
    for (const auto& in : inputs) {
        std::vector<uint8_t> packed = exm::EncodeLzss(in.data(), in.size());
        std::vector<uint8_t> out(in.size());
        EXPECT_EQ(CArchive::DecodeLzss(packed.data(), static_cast<UINT>(packed.size()), out.data(),
                                       static_cast<UINT>(out.size())),
                  in.size());
        EXPECT_EQ(out, in);
    }
}

// The decoder as the format describes it, over its 4096-byte ring.
UINT RingDecode(const std::vector<uint8_t>& src, uint8_t* dst, UINT size) {
    uint8_t ring[4096] = {};
    // Writing starts at 0xFEE, 18 slots before the ring's end. References hold ring positions and
    // not distances, so a different start would break them.
    UINT r = 0xFEE, flags = 0, in = 0, out = 0;
    while (out < size) {
        flags >>= 1;
        // The 0xFF00 added on loading marks how many flags are left. After eight shifts bit 8 is
        // clear and the next flag byte is read; the initial 0 makes the first turn load one too.
        if (!(flags & 0x100)) {
            if (in >= src.size()) break;
            flags = src[in++] | 0xFF00;
        }
        if (flags & 1) {
            if (in >= src.size()) break;
            dst[out++] = ring[r] = src[in++];
            r = (r + 1) & 0xFFF;
        } else {
            // A reference with one byte left is dropped whole, so the output ends on the last
            // complete step.
            if (in + 2 > src.size()) break;
            UINT b0 = src[in++], b1 = src[in++];
            // The second byte gives the top four bits of the position and the length less 3. The
            // pair 12 34 means position 0x312 and length 7.
            UINT position = b0 | ((b1 & 0xF0) << 4), length = (b1 & 0x0F) + 3;
            for (UINT k = 0; k < length && out < size; ++k) {
                // Copying goes byte by byte, so a reference can read what it has just written and
                // repeat it. The slot is read before it is overwritten, and so a position equal to
                // r gives the byte from 4096 back.
                dst[out++] = ring[r] = ring[(position + k) & 0xFFF];
                r = (r + 1) & 0xFFF;
            }
        }
    }
    return out;
}

TEST(Lzss, DecodesEveryStreamAsTheRingDoes) {
    // Random streams of every kind of step: literals, references near and
    // far (the slot being written reads 4096 bytes back), references into
    // the ring's zeros before it is full, overlapping runs, and outputs cut
    // at any size.
    uint32_t x = 12345;
    // One generator with a fixed seed drives all the rounds, so a failing round fails again on the
    // next run. The shift drops the weak low bits.
    auto next = [&] { return (x = x * 1103515245u + 12345u) >> 8; };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint8_t> src;
        UINT written = 0;  // what the stream decodes to so far, for references relative to it
        const int steps = 50 + int(next() % 3000);
        size_t flagAt = 0;
        UINT lastDistance = 3;
        for (int i = 0; i < steps; ++i) {
            // The flag byte goes in ahead of its eight steps, and its bits then decide what those
            // steps are. An index is kept and not a pointer, because push_back may move the
            // buffer.
            if (i % 8 == 0) {
                flagAt = src.size();
                src.push_back(uint8_t(next()));
            }
            const UINT length = 3 + next() % 16;
            if (src[flagAt] & (1u << (i % 8))) {
                src.push_back(uint8_t(next()));
                ++written;
                continue;
            }
            // a short period, a near or far copy, the slot being written,
            // anywhere, or the last one's distance again (runs of a period)
            const UINT kinds[] = {1 + next() % 7,  8 + next() % 10, 18 + next() % 100,
                                  4096,            next() % 4096,   lastDistance};
            const UINT distance = kinds[next() % 6];
            lastDistance = distance;
            // 0xFEE + written is the decoder's write position, taken modulo 4096. With 1 byte
            // written, a distance of 1 gives 0xFEE. A distance larger than the sum wraps below
            // zero, and the mask still gives the right slot since 4096 divides 2^32.
            const UINT position = (0xFEE + written - distance) & 0xFFF;
            src.push_back(uint8_t(position));
            // The position's top four bits share a byte with the length: position 0x312 and length
            // 7 give 12 34.
            src.push_back(uint8_t(((position >> 4) & 0xF0) | (length - 3)));
            written += length;
        }
        if (round % 3 == 0) src.resize(src.size() - next() % 3);  // a stream cut in a step
        // At most 3049 steps of 18 bytes make 54882, so with a size of 70000 the source runs out
        // first. The odd rounds take a random size, which can cut the output within a reference.
        const UINT size = round % 2 ? UINT(next() % 60000) : 70000;
        std::vector<uint8_t> want(size + 32, 0xCC), got(size + 32, 0xCC);
        const UINT n = RingDecode(src, want.data(), size);
        ASSERT_EQ(CArchive::DecodeLzss(src.data(), UINT(src.size()), got.data(), size), n);
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + n, got.begin()));
        for (size_t i = size; i < got.size(); ++i) ASSERT_EQ(got[i], 0xCC) << "wrote past the end at " << i;
        // Through the stream's small window, in pieces of any size (its
        // history moved on at each): the same bytes.
        const UINT pieceSize = round % 4 == 0 ? CLzssStream::kPiece : 1 + next() % 5000;
        CLzssStream stream(src.data(), UINT(src.size()), size, pieceSize);
        std::vector<uint8_t> streamed;
        const BYTE* piece = nullptr;
        while (UINT k = stream.Next(&piece)) {
            // A piece that is one byte short of its size may still start a reference of 18, which
            // takes it 17 past. The window needs room for that.
            ASSERT_LE(k, pieceSize + 17) << "a piece ends with the reference it started";
            // The bytes are copied out before the next call, because the stream moves its window
            // on and the piece pointer may no longer show them.
            streamed.insert(streamed.end(), piece, piece + k);
        }
        ASSERT_EQ(stream.Made(), n);
        ASSERT_EQ(streamed.size(), n);
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + n, streamed.begin()));
    }
}

TEST_F(ArchiveTest, ReadPiecesGivesTheWholeFileInOrderOrFails) {
    Bytes big;
    // runs and noise in turn
    for (uint32_t i = 0, x = 7; i < 150000; ++i)
        big.push_back(uint8_t(i % 600 < 300 ? i / 7 : (x = x * 69069 + 1) >> 24));
    for (bool compressed : {false, true})
        for (UINT capacity : {0u, CFileCache::kDefaultCapacity}) {
            SCOPED_TRACE(std::string(compressed ? "compressed" : "raw") + (capacity ? ", cached" : ""));
            std::string path = Put("a.exm", Archive({{"big.bmp", big}, {"s", Text("abc")}}, compressed));
            CArchive a;
            a.SetKey(kArchiveDirectoryKey);
            ASSERT_EQ(a.Open(path.c_str()), 1u);
            a.GetCache()->SetCapacity(capacity);
            for (int pass = 0; pass < 2; ++pass) {  // the second from the cache when it keeps files
                Bytes got;
                int pieces = 0;
                // The sink returns whether to go on. This one counts its calls, and its result is
                // true as long as the count is above 0.
                EXPECT_EQ(1u, a.ReadPieces("BIG.bmp", [&](const BYTE* b, UINT n) {
                    got.insert(got.end(), b, b + n);
                    return ++pieces > 0;
                }));
                EXPECT_EQ(got, big);
                // More than one piece is demanded where the stream decodes straight into the sink;
                // the raw and cached paths are free to hand over the file in one go.
                if (compressed && !capacity) {
                    EXPECT_GT(pieces, 1);
                }
            }
            EXPECT_EQ(0u, a.ReadPieces("none", [](const BYTE*, UINT) { return true; }));
            int calls = 0;
            // The sink refuses on its first call, and ReadPieces then returns 0, the same as for a
            // name it can't find.
            EXPECT_EQ(0u, a.ReadPieces("big.bmp", [&](const BYTE*, UINT) { return ++calls > 1 ? true : false; }));
            EXPECT_EQ(1, calls) << "a sink that says stop is not called again";
        }
    // A stream cut short gives what it has and fails.
    Bytes image = Archive({{"f", big}}, true, "");
    CutStoredStreamInHalf(image);
    std::string path = Put("cut.exm", image);
    CArchive a;
    ASSERT_EQ(a.Open(path.c_str()), 1u);
    a.GetCache()->SetCapacity(0);
    size_t seen = 0;
    EXPECT_EQ(0u, a.ReadPieces("f", [&](const BYTE*, UINT n) { return (seen += n) > 0; }));
    // The sink has already been given bytes when the shortage is found. A caller must therefore
    // not treat what it received as a whole file until ReadPieces has returned 1.
    EXPECT_LT(seen, big.size());
}

TEST_F(ArchiveTest, CacheOffDecodesEveryReadAndCachesNothing) {
    std::string path = Put("a.exm", Archive({{"f", Text("cached?")}}, true));
    CArchive a;
    a.SetKey(kArchiveDirectoryKey);
    ASSERT_EQ(a.Open(path.c_str()), 1u);
    // Turned off before the first read, so that nothing can have been stored by then.
    a.GetCache()->SetCapacity(0);
    EXPECT_EQ(ReadAll(a, "f"), "cached?");
    EXPECT_EQ(ReadAll(a, "f"), "cached?");
    EXPECT_EQ(a.GetCache()->GetCount(), 0u);

    // A second archive on the same file keeps the default capacity. It reads \"F\" and then looks
    // for \"f\", so the cache has to ignore case as the directory does.
    CArchive on;
    on.SetKey(kArchiveDirectoryKey);
    ASSERT_EQ(on.Open(path.c_str()), 1u);
    EXPECT_EQ(ReadAll(on, "F"), "cached?");
    EXPECT_TRUE(on.GetCache()->Contains("f"));
    EXPECT_EQ(ReadAll(on, "f"), "cached?");
    // The first read misses and fills the cache, and the second is the one hit.
    EXPECT_EQ(on.GetCache()->GetItem(0)->hits, 1u);
}
