// The batch frame animation: its definitions, its schedule of frames, the
// last frame kept as the background, and the definitions it refuses.
#include "effects/batch_anim.h"

#include <string>
#include <vector>

#include "effect_fixture.h"
#include "engine/archive.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "platform/codepage.h"
#include "platform/message_box_record.h"
#include "screen_format.h"
#include "support/bmp_writer.h"
#include "support/temp_dir.h"

namespace {

constexpr int W = 800, H = 600;

// The blue term alone tells the eleven frames apart: it is 17 a step and reaches 170 at frame 10,
// so it stays within its byte. Red and green run past theirs, as at i = 7, where 200 - 210 wraps
// in unsigned arithmetic and fills the red byte as well.
uint32_t FrameColour(int i) { return 0xFF000000u | (40u * (i + 1)) << 16 | (200u - 30u * i) << 8 | 17u * i; }

// Hands the animation its picture archive and records the file names it reports, in call order, so
// that a test can check which frames were seen and which one became the background.
class FakeHost : public CBatchAnimHost {
public:
    CArchive* PictureArchive() override { return m_pArchive; }
    void MarkSeen(const char* pszFile) override { m_Seen.push_back(pszFile); }
    void MakeBackground(const char* pszFile) override { m_Background.push_back(pszFile); }
    CArchive* m_pArchive = nullptr;
    std::vector<std::string> m_Seen, m_Background;
};

// Keeps the animation and what it points at as members. Tests move the clock with FrameAfter and
// read the result back from the destination's pixels.
class BatchAnimTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        QmAdvanceTime(20000);
        std::vector<exm::File> files;
        // Each picture is one solid colour, so a single pixel is enough to tell which frame is
        // showing.
        for (int i = 0; i < 11; ++i)
            files.push_back({"f" + std::to_string(i) + ".bmp", bmp::Make24(W, H, bmp::Solid(FrameColour(i)))});
        ASSERT_TRUE(exm::Write(m_Dir / "pictures.exm", files, true));
        m_Archive.SetKey(kArchiveDirectoryKey);
        ASSERT_TRUE(m_Archive.Open((m_Dir / "pictures.exm").c_str()));
        m_Host.m_pArchive = &m_Archive;
        m_Anim.SetHost(&m_Host);
        // The number after a picture is the time at which its frame ends, counted from the start
        // of the run. "gap" lacks its third entry, while "lost" and "none" name a picture that the
        // archive does not hold. In "ten", the entry ten_010 is a decoy that leads to f0.bmp, so a
        // padded index would show the wrong picture.
        Define(
            "// frames: the count, then each picture and its time from the start\r\n"
            "candle_枚数 = 4\r\n"
            "candle_0=f0.bmp,160\r\ncandle_1=f1.bmp,320\r\ncandle_2=f2.bmp,480\r\ncandle_3=f3.bmp,640\r\n"
            "zero_枚数=0\r\nnegative_枚数=-2\r\nword_枚数=many\r\n"
            "gap_枚数=3\r\ngap_0=f0.bmp,100\r\ngap_1=f1.bmp,100\r\n"
            "lost_枚数=3\r\nlost_0=f0.bmp,100\r\nlost_1=f1.bmp,200\r\nlost_2=nowhere.bmp,300\r\n"
            "none_枚数=1\r\nnone_0=nowhere.bmp,100\r\n"
            "ten_枚数=11\r\n"
            "ten_0=f0.bmp,10\r\nten_1=f1.bmp,20\r\nten_2=f2.bmp,30\r\nten_3=f3.bmp,40\r\nten_4=f4.bmp,50\r\n"
            "ten_5=f5.bmp,60\r\nten_6=f6.bmp,70\r\nten_7=f7.bmp,80\r\nten_8=f8.bmp,90\r\nten_9=f9.bmp,100\r\n"
            "ten_010=f0.bmp,110\r\nten_10=f10.bmp,110\r\n");
        QmResetMessageBoxes();
    }
    // A test may end with the animation still in the task list. The list belongs to the base
    // fixture and outlives m_Anim, so the animation has to leave it here.
    void TearDown() override {
        m_Tasks.Unlink(&m_Anim);
        QmResetMessageBoxes();
        EffectFixture::TearDown();
    }
    // The text is written as UTF-8 and parsed as Shift-JIS, so the size passed on is that of the
    // converted bytes.
    void Define(const std::string& utf8) {
        const std::string sjis = QmUtf8ToSjis(utf8);
        m_Anim.ParseDefinitions(sjis.data(), sjis.size());
    }
    // The waiter is attached and paused after a successful start and left alone after a refused
    // one. Tests then read m_Waiter.IsResume() to see that the end of the animation released it.
    int StartAnim(const char* name, DWORD repeat) {
        int r = m_Anim.Start(m_pDest.get(), name, repeat);
        if (r == 1) {
            m_Anim.GetPauseLink()->SetWaiter(&m_Waiter);
            m_Anim.SetSkippable(1);
            m_Waiter.SetPause(1);
        }
        return r;
    }
    bool Running() { return m_Tasks.Exists(&m_Anim); }
    // The frame on the destination, by its colour.
    int Shown() {
        // Returns the index of the frame whose colour is at the middle of the destination, or -1
        // when the pixel matches none of the eleven.
        BYTE rgb[3];
        Pixel(m_pDest.get(), 400, 300, rgb);
        for (int i = 0; i < 11; ++i) {
            const uint32_t c = FrameColour(i);
            if (rgb[0] == ((c >> 16) & 0xFF) && rgb[1] == ((c >> 8) & 0xFF) && rgb[2] == (c & 0xFF)) return i;
        }
        return -1;
    }
    std::string LastBox() { return QmSjisToUtf8(QmLastMessageBox().text); }

    TempDir m_Dir;
    CArchive m_Archive;
    FakeHost m_Host;
    CBatchAnim m_Anim;
    PauseLink m_Waiter;
    // The starting colour belongs to no frame, so Shown() cannot report a frame before one has
    // been drawn.
    std::unique_ptr<CDirectDrawSurface> m_pDest = Flat(1, 1, 1);
};

TEST_F(BatchAnimTest, FramesFollowTheirTimesFromTheStart) {
    SetTransitionRunningFlag(1);  // the scene's DRAW set it; the animation leaves it alone
    ASSERT_EQ(1, StartAnim("candle", 1));
    EXPECT_EQ(0, Shown()) << "frame 0 at once";
    EXPECT_EQ(4, m_Anim.GetFrameCount());
    // Every frame is seen, and the last is the background before the first wait.
    EXPECT_EQ((std::vector<std::string>{"f0.bmp", "f1.bmp", "f2.bmp", "f3.bmp"}), m_Host.m_Seen);
    EXPECT_EQ((std::vector<std::string>{"f3.bmp"}), m_Host.m_Background);
    struct Step {
        DWORD at;  // ms since the start
        // A frame still shows at its own end time and gives way one millisecond later: frame 0 at
        // 160, frame 1 at 161.
        int shown;
    } kSteps[] = {{0, 0}, {160, 0}, {161, 1}, {320, 1}, {400, 2}, {640, 3}};
    DWORD t = 0;
    for (const Step& s : kSteps) {
        // FrameAfter takes the time since the previous step, so the absolute times of the table
        // are turned into differences.
        FrameAfter(s.at - t);
        t = s.at;
        EXPECT_EQ(s.shown, Shown()) << "at " << t << " ms";
    }
    EXPECT_TRUE(Running());
    // This is 641 ms, one past the end of the last frame.
    FrameAfter(1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(3, Shown());
    EXPECT_EQ(0, m_Anim.GetFrameCount()) << "the frames are freed";
    EXPECT_EQ(1, m_Waiter.IsResume());
    EXPECT_EQ(1, TransitionFlag());
}

TEST_F(BatchAnimTest, EachRunStartsAgainFromTheFirstFrame) {
    ASSERT_EQ(1, StartAnim("candle", 2));
    // A late tick moves on by one frame and skips none. At 641 ms all four end times have passed,
    // yet frame 1 shows, and the ticks of 0 ms bring frames 2 and 3.
    FrameAfter(641);
    EXPECT_EQ(1, Shown());
    FrameAfter(0);
    FrameAfter(0);
    EXPECT_EQ(3, Shown());
    FrameAfter(0);
    EXPECT_EQ(0, Shown()) << "the second run";
    EXPECT_EQ(1u, m_Anim.GetRepeatCount());
    // Times count from the restart, not from the first start, so frame 0 again holds for 160 ms.
    FrameAfter(160);
    EXPECT_EQ(0, Shown());
    FrameAfter(1);
    EXPECT_EQ(1, Shown());
    // This is 641 ms into the second run: the tick shows frame 2, the next one frame 3, and the
    // one after that ends the animation.
    FrameAfter(480);
    FrameAfter(0);
    EXPECT_EQ(3, Shown());
    FrameAfter(0);
    EXPECT_FALSE(Running());
    EXPECT_EQ(3, Shown());
}

TEST_F(BatchAnimTest, ARepeatCountOfZeroPlaysUntilSkipped) {
    ASSERT_EQ(1, StartAnim("candle", 0));
    // 3000 ms is more than four runs of 640 ms.
    for (int i = 0; i < 30; ++i) FrameAfter(100);
    EXPECT_TRUE(Running());
    EXPECT_NE(-1, Shown());
    Send(WM_KEYUP, 13);
    FrameAfter(1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(3, Shown()) << "a skip ends on the last frame";
    EXPECT_EQ(1, m_Waiter.IsResume());
}

TEST_F(BatchAnimTest, FramesPlayInEveryPixelFormat) {
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto dest = fmt.Blank(W, H);
        ASSERT_EQ(1, m_Anim.Start(dest.get(), "candle", 1));
        for (int i = 0; i < 4; ++i) {
            // The ticks fall at 161, 321 and 481 ms, each one past the end of the frame before.
            if (i > 0) FrameAfter(i == 1 ? 161 : 160);
            // The frame as the format holds it.
            CDirectDrawSurface loaded;
            // The reference goes through the surface's own loader, so it carries the same loss of
            // colour depth as the frame.
            ASSERT_EQ(0, loaded.Load(("f" + std::to_string(i) + ".bmp").c_str(), &m_Archive));
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, loaded, 5)) << "frame " << i;
        }
        // The run must be over before dest goes out of scope, and m_Anim is started again for the
        // next format.
        FrameAfter(1000);
        EXPECT_FALSE(Running());
    }
}

TEST_F(BatchAnimTest, FrameTenIsNamedInPlainDecimal) {
    ASSERT_EQ(1, StartAnim("ten", 1));
    EXPECT_EQ(11, m_Anim.GetFrameCount());
    EXPECT_EQ("f10.bmp", m_Host.m_Background.back());
    // Eleven ticks of 10 ms reach 110 ms, the end time of frame 10, and the extra millisecond
    // finishes the run.
    for (int i = 0; i < 11; ++i) FrameAfter(10);
    FrameAfter(1);
    EXPECT_EQ(10, Shown());
}

TEST_F(BatchAnimTest, DefinitionsThatCannotPlayAreRefusedWithTheirMessage) {
    struct Case {
        const char* name;
        // The code at the end of the message tells the cases apart: 00 for a count that is absent,
        // not positive or not a number, 02 for a missing entry, 01 for a picture that cannot be
        // loaded.
        const char* text;
    } kCases[] = {
        {"absent", "batch_anim.csvの定義に誤りがあります。0ｘ00"},
        {"zero", "batch_anim.csvの定義に誤りがあります。0ｘ00"},
        {"negative", "batch_anim.csvの定義に誤りがあります。0ｘ00"},
        {"word", "batch_anim.csvの定義に誤りがあります。0ｘ00"},
        {"gap", "batch_anim.csvの定義に誤りがあります。0ｘ02"},
        {"none", "batch_anim.csvの定義に誤りがあります。0ｘ01"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The count below must be this case's own single box.
        QmResetMessageBoxes();
        EXPECT_EQ(0, StartAnim(c.name, 1));
        EXPECT_EQ(1, QmLastMessageBox().count);
        EXPECT_EQ(c.text, LastBox());
        EXPECT_EQ("ERROR", QmLastMessageBox().caption);
        EXPECT_FALSE(Running());
        EXPECT_EQ(0, m_Anim.GetFrameCount());
        // "gap" has two good pictures before its missing entry, and even so none of them may
        // become the background.
        EXPECT_TRUE(m_Host.m_Background.empty());
    }
}

TEST_F(BatchAnimTest, AMissingPictureEndsOnTheLastGoodFrame) {
    ASSERT_EQ(1, StartAnim("lost", 1));
    EXPECT_EQ("batch_anim.csvの定義に誤りがあります。0ｘ01", LastBox()) << "still reported";
    EXPECT_EQ(2, m_Anim.GetFrameCount());
    EXPECT_EQ((std::vector<std::string>{"f1.bmp"}), m_Host.m_Background);
    // With the third frame dropped the schedule ends at 200 ms: 101 ms shows frame 1, and 201 ms
    // finishes.
    FrameAfter(101);
    EXPECT_EQ(1, Shown());
    FrameAfter(100);
    EXPECT_FALSE(Running());
    EXPECT_EQ(1, Shown());
}

TEST_F(BatchAnimTest, ValuesSplitIntoTwoBoundedFields) {
    EXPECT_EQ(2, m_Anim.SplitFields("f0.bmp,160"));
    EXPECT_STREQ("f0.bmp", m_Anim.GetField(0));
    EXPECT_STREQ("160", m_Anim.GetField(1));
    // The result counts the fields in the text, not the two that are kept.
    EXPECT_EQ(4, m_Anim.SplitFields("a,b,c,d"));
    EXPECT_STREQ("a", m_Anim.GetField(0));
    EXPECT_STREQ("b", m_Anim.GetField(1));
    EXPECT_EQ(1, m_Anim.SplitFields("alone"));
    EXPECT_STREQ("", m_Anim.GetField(1)) << "cleared";
    const std::string kLong(40, 'x');
    EXPECT_EQ(2, m_Anim.SplitFields((kLong + "," + kLong).c_str()));
    // A field keeps 31 characters and the rest is cut off.
    EXPECT_EQ(std::string(31, 'x'), m_Anim.GetField(0));
    EXPECT_EQ(std::string(31, 'x'), m_Anim.GetField(1));
    // The empty fields still count towards the result of 3, though "z" is stored first.
    EXPECT_EQ(3, m_Anim.SplitFields(",,z"));
    EXPECT_STREQ("z", m_Anim.GetField(0)) << "empty fields are passed over";
}

TEST_F(BatchAnimTest, DefinitionsComeFromTheScriptArchive) {
    std::vector<exm::File> files = {
        {"batch_anim.csv", std::vector<uint8_t>()},
    };
    // The first line has no "=" and the second is empty; neither keeps the definitions after them
    // from being read.
    const std::string text = QmUtf8ToSjis("ev_lantern.bmp,mask_glow.bmp\r\n\r\nx_枚数=1\r\nx_0=f2.bmp,50\r\n");
    files[0].data.assign(text.begin(), text.end());
    ASSERT_TRUE(exm::Write(m_Dir / "script.exm", files, true));
    CArchive script;
    script.SetKey(kArchiveDirectoryKey);
    ASSERT_TRUE(script.Open((m_Dir / "script.exm").c_str()));
    EXPECT_EQ(1, m_Anim.LoadDefinitions(&script));
    ASSERT_EQ(1, StartAnim("x", 1));
    EXPECT_EQ(2, Shown());
    EXPECT_EQ(0, StartAnim("candle", 1)) << "the earlier definitions are gone";
    // An archive without the file: its message, and no definitions.
    EXPECT_EQ(0, m_Anim.LoadDefinitions(&m_Archive));
    EXPECT_EQ("batch_anim.csvのサイズ取得が出来ませんでした。", LastBox());
}

}  // namespace
