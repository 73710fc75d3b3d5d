// The layer's movie decoding on small MPEG-1 program streams the test writes
// itself: size, duration, every frame, the pixels in each display format, the
// sound, seeking, and files that are missing or damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/movie_file.h"
#include "support/movie_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int64_t kSecond = 10000000;  // 100-ns units

// One fixture for every test: five colours over one second, with a tone.
const std::string& FixturePath() {
    static TempDir dir;
    static std::string path = [] {
        std::string p = dir / "fixture.mpg";
        EXPECT_TRUE(WriteMovieFixture(p, MovieFixtureRecipe{})) << "the fixture could not be encoded";
        return p;
    }();
    return path;
}

// A display pixel of any format back to 0xRRGGBB.
uint32_t ReadPixel(const std::vector<uint8_t>& px, int pitch, int x, int y, uint32_t code) {
    const uint8_t* p = px.data() + size_t(y) * pitch;
    switch (code) {
    case 8888: {
        uint32_t v;
        std::memcpy(&v, p + x * 4, 4);
        return v & 0xFFFFFF;
    }
    case 888: return uint32_t(p[x * 3 + 2]) << 16 | uint32_t(p[x * 3 + 1]) << 8 | p[x * 3];
    case 565: {
        uint16_t v = uint16_t(p[x * 2] | p[x * 2 + 1] << 8);
        return uint32_t((v >> 11) * 255 / 31) << 16 | uint32_t(((v >> 5) & 63) * 255 / 63) << 8 | (v & 31) * 255 / 31;
    }
    case 555: {
        uint16_t v = uint16_t(p[x * 2] | p[x * 2 + 1] << 8);
        return uint32_t(((v >> 10) & 31) * 255 / 31) << 16 | uint32_t(((v >> 5) & 31) * 255 / 31) << 8 |
               (v & 31) * 255 / 31;
    }
    }
    return 0xDEADBEEF;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

TEST(MovieFile, ReportsItsSizeDurationAndEveryFrame) {
    QmMovieFile movie;
    ASSERT_TRUE(movie.Open(FixturePath().c_str()));
    EXPECT_EQ(movie.Width(), 160);
    EXPECT_EQ(movie.Height(), 128);
    EXPECT_TRUE(movie.HasSound());
    // 25 frames at 25 a second; the container may round the end by a frame.
    EXPECT_NEAR(double(movie.Duration()) / kSecond, 1.0, 0.05);
    // The first frame is there at once; then frames come as their time comes.
    EXPECT_EQ(movie.FramesDecoded(), 1u);
    EXPECT_FALSE(movie.AdvanceTo(kSecond / 100));
    EXPECT_TRUE(movie.AdvanceTo(kSecond / 2));
    EXPECT_EQ(movie.FramesDecoded(), 13u);
    EXPECT_NEAR(double(movie.FrameTime()) / kSecond, 0.48, 0.02);
    movie.AdvanceTo(10 * kSecond);
    EXPECT_TRUE(movie.VideoEnded());
    EXPECT_EQ(movie.FramesDecoded(), 25u);
    // The last frame stays held after the end.
    EXPECT_FALSE(movie.AdvanceTo(20 * kSecond));
    std::vector<uint8_t> px(160 * 128 * 4);
    EXPECT_TRUE(movie.Convert(px.data(), 160 * 4, 160, 128, 8888));
    EXPECT_TRUE(Near(ReadPixel(px, 160 * 4, 80, 64, 8888), 0x808080, 12));
}

TEST(MovieFile, DecodedFramesShowTheirColoursInEveryDisplayFormat) {
    const MovieFixtureRecipe recipe;
    struct Case {
        uint32_t code;
        int bytes;
        int tolerance;
    };
    for (Case c : {Case{8888, 4, 12}, Case{888, 3, 12}, Case{565, 2, 16}, Case{555, 2, 16}}) {
        QmMovieFile movie;
        ASSERT_TRUE(movie.Open(FixturePath().c_str()));
        for (int frame : {2, 7, 12, 17, 22}) {
            movie.AdvanceTo(int64_t(frame) * kSecond / 25 + kSecond / 200);
            const uint32_t want = MovieFixtureColour(recipe, frame);
            // At the movie's own size, and stretched to the whole window.
            for (auto [w, h] : {std::pair{160, 128}, std::pair{800, 600}}) {
                const int pitch = (w * c.bytes + 7) & ~7;
                std::vector<uint8_t> px(size_t(pitch) * h, 0xAA);
                ASSERT_TRUE(movie.Convert(px.data(), pitch, w, h, c.code)) << c.code;
                for (auto [x, y] : {std::pair{w / 2, h / 2}, std::pair{4, 4}, std::pair{w - 5, h - 5}})
                    EXPECT_TRUE(Near(ReadPixel(px, pitch, x, y, c.code), want, c.tolerance))
                        << "format " << c.code << " frame " << frame << " at " << x << "," << y << " size " << w
                        << ": " << std::hex << ReadPixel(px, pitch, x, y, c.code) << " for " << want;
            }
        }
        std::vector<uint8_t> px(160 * 128 * 4);
        EXPECT_FALSE(movie.Convert(px.data(), 160 * 4, 160, 128, 0)) << "no DirectDraw format, no frame";
    }
}

TEST(MovieFile, SoundIsTheMoviesToneForItsWholeLength) {
    QmMovieFile movie;
    ASSERT_TRUE(movie.Open(FixturePath().c_str()));
    std::vector<int16_t> sound;
    std::vector<int16_t> chunk(2 * 4096);
    while (size_t n = movie.ReadSound(chunk.data(), 4096)) sound.insert(sound.end(), chunk.begin(), chunk.begin() + n * 2);
    EXPECT_TRUE(movie.SoundEnded());
    const size_t frames = sound.size() / 2;
    EXPECT_NEAR(double(frames) / QmMovieFile::kSoundRate, 1.0, 0.06);
    // Away from the encoder's run-in: a 1 kHz tone at 0.3 of full scale,
    // the same on both sides.
    double sum = 0;
    int crossings = 0, sidesApart = 0;
    const size_t a = frames / 4, b = frames * 3 / 4;
    for (size_t i = a; i < b; ++i) {
        double v = sound[i * 2] / 32768.0;
        sum += v * v;
        if (std::abs(sound[i * 2] - sound[i * 2 + 1]) > 64) ++sidesApart;
        if (i > a && (sound[i * 2] >= 0) != (sound[(i - 1) * 2] >= 0)) ++crossings;
    }
    EXPECT_EQ(sidesApart, 0);
    EXPECT_NEAR(std::sqrt(sum / double(b - a)), 0.3 / std::sqrt(2.0), 0.03);
    EXPECT_NEAR(crossings / (double(b - a) / QmMovieFile::kSoundRate), 2000.0, 40.0);
}

TEST(MovieFile, SeekToTheEndStopsPictureAndSoundAndSeekToStartPlaysAgain) {
    QmMovieFile movie;
    ASSERT_TRUE(movie.Open(FixturePath().c_str()));
    movie.AdvanceTo(kSecond / 4);
    ASSERT_TRUE(movie.Seek(movie.Duration()));
    EXPECT_TRUE(movie.VideoEnded());
    EXPECT_TRUE(movie.SoundEnded());
    EXPECT_FALSE(movie.AdvanceTo(10 * kSecond));
    int16_t s[2 * 64];
    EXPECT_EQ(movie.ReadSound(s, 64), 0u);
    // The frame shown when the skip came stays to be kept.
    std::vector<uint8_t> px(160 * 128 * 4);
    EXPECT_TRUE(movie.Convert(px.data(), 160 * 4, 160, 128, 8888));
    EXPECT_TRUE(Near(ReadPixel(px, 160 * 4, 80, 64, 8888), 0x00FF00, 12));

    ASSERT_TRUE(movie.Seek(0));
    EXPECT_FALSE(movie.VideoEnded());
    EXPECT_EQ(movie.FramesDecoded(), 1u);
    EXPECT_TRUE(movie.Convert(px.data(), 160 * 4, 160, 128, 8888));
    EXPECT_TRUE(Near(ReadPixel(px, 160 * 4, 80, 64, 8888), 0xFF0000, 12));
    movie.AdvanceTo(10 * kSecond);
    EXPECT_EQ(movie.FramesDecoded(), 25u);
}

TEST(MovieFile, MissingAndDamagedFilesAreRefusedOrEndWhereTheyBreak) {
    TempDir dir;
    QmMovieFile movie;
    EXPECT_FALSE(movie.Open((dir / "none.mpg").c_str()));
    EXPECT_FALSE(movie.IsOpen());
    EXPECT_FALSE(movie.Open(nullptr));

    std::ifstream in(FixturePath(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4000u);
    // Not a movie at all: text, and bytes of nothing.
    dir.WriteFile("text.mpg", std::string("this is no movie\n"));
    dir.WriteFile("empty.mpg", std::string());
    std::vector<unsigned char> noise(bytes.size());
    uint32_t r = 12345;
    for (auto& b : noise) b = uint8_t((r = r * 1103515245 + 12345) >> 16);
    dir.WriteFile("noise.mpg", noise);
    for (const char* name : {"text.mpg", "empty.mpg", "noise.mpg"})
        EXPECT_FALSE(movie.Open((dir / name).c_str())) << name;

    // Cut short, and with garbage in its middle: it plays what it can and
    // comes to an end.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    std::vector<unsigned char> hole = bytes;
    for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 3000; ++i) hole[i] = uint8_t(i * 7);
    dir.WriteFile("cut.mpg", cut);
    dir.WriteFile("hole.mpg", hole);
    for (const char* name : {"cut.mpg", "hole.mpg"}) {
        ASSERT_TRUE(movie.Open((dir / name).c_str())) << name;
        for (int64_t t = 0; t <= 3 * kSecond && !movie.VideoEnded(); t += kSecond / 30) movie.AdvanceTo(t);
        EXPECT_TRUE(movie.VideoEnded()) << name;
        EXPECT_GE(movie.FramesDecoded(), 5u) << name;
        std::vector<int16_t> chunk(2 * 4096);
        size_t total = 0;
        while (size_t n = movie.ReadSound(chunk.data(), 4096)) total += n;
        EXPECT_TRUE(movie.SoundEnded()) << name;
    }
}

}  // namespace
