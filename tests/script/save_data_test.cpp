// Save files, the system data and the read-text log on disk.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/format_keys.h"
#include "script/game_files.h"
#include "script/save_dialog.h"
#include "script_fixture.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Dir = fs::temp_directory_path() / ("qm_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "data");
        m_Script.SetBaseDir((m_Dir.string() + "/").c_str());
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    std::vector<uint8_t> ReadFile(const fs::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes)
    {
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    CSaveData& Store() { return m_Script.GetSaveData(); }
    std::string Slot(int n) { return Store().SlotPath(n); }
    fs::path SlotFile(int n) { return m_Dir / "data" / ("save" + std::to_string(n) + ".sav"); }

    // A state with something in most of its parts.
    void FillState()
    {
        LoadScript("one\r\n<WAIT-KEY>\r\n[here]\r\ntwo\r\n#\r\n");
        std::snprintf(m_pState->sceneName, sizeof(m_pState->sceneName), "scene");
        m_Script.ReadLine(m_pState);
        Run("<SEL-ADD 1,here,Go>");
        Run("<WinCurrent 1>");
        m_pState->layers.layers[2].slot = 7;
        m_pState->images[7].references = 1;
        m_pState->textAddress = 0xDEADBEEF;
        SetVar("a", 42);
        SetVar("G_seen", 9);
    }

    fs::path m_Dir;
};

TEST_F(FilesTest, ScramblerGoldenVector)
{
    // Zeros scramble to the key itself, then to each key byte raised by its
    // position + 1 for every earlier use.
    std::vector<uint8_t> block(20, 0);
    CSaveData::Scramble(0, "moorsave", block.data(), block.size());
    const char* key = "moorsave";
    for (size_t i = 0; i < block.size(); ++i) {
        size_t k = i % 8, uses = i / 8;
        EXPECT_EQ(block[i], static_cast<uint8_t>(key[k] + uses * (k + 1))) << i;
    }
    const std::vector<uint8_t> golden = {0x6d, 0x6f, 0x6f, 0x72, 0x73, 0x61, 0x76, 0x65,
                                         0x6e, 0x71, 0x72, 0x76, 0x78, 0x67, 0x7d, 0x6d};
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 16), golden);
    CSaveData::Scramble(1, "moorsave", block.data(), block.size());
    EXPECT_EQ(block, std::vector<uint8_t>(20, 0));
}

TEST_F(FilesTest, SaveRoundTripIsByteExactButTheTextAddress)
{
    FillState();
    SaveHeader* h = Store().GetHeader();
    h->year = 2026;
    h->protect = 1;
    std::snprintf(h->dateText, sizeof(h->dateText), "2026/12/18/23:30");
    h->thumbnail[5] = 77;
    ASSERT_EQ(Store().WriteSaveFile(Slot(3).c_str(), m_pState, h), 1);
    std::vector<uint8_t> file = ReadFile(SlotFile(3));
    ASSERT_EQ(file.size(), 113608u);
    EXPECT_EQ(file[344], 1);  // the protect flag at its offset

    ScriptState expected = *m_pState;
    expected.textAddress = 0;
    ScriptState back{};
    SaveHeader hb{};
    SetVar("a", 1);
    SetVar("G_seen", 50);
    ASSERT_EQ(Store().ReadSaveFile(Slot(3).c_str(), &back, &hb, 1), 1);
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof(ScriptState)), 0);
    EXPECT_EQ(std::memcmp(&hb, h, sizeof(SaveHeader)), 0);
    EXPECT_EQ(Var("a"), 42);      // game variables come back
    EXPECT_EQ(Var("G_seen"), 50);  // system-wide ones keep their current value
    // Written again with the same values, the file is the same bytes.
    SetVar("G_seen", 9);
    ASSERT_EQ(Store().WriteSaveFile(Slot(4).c_str(), &back, &hb), 1);
    EXPECT_EQ(ReadFile(SlotFile(4)), file);
    SaveHeader only{};
    EXPECT_EQ(CSaveData::ReadHeader(Slot(3).c_str(), &only), 1);
    EXPECT_EQ(only.year, 2026u);
    // A page text that fills its field is cut by one byte, not refused.
    std::memset(h->pageText, 'p', sizeof(h->pageText));
    ASSERT_EQ(Store().WriteSaveFile(Slot(6).c_str(), m_pState, h), 1);
    ASSERT_EQ(CSaveData::ReadHeader(Slot(6).c_str(), &only), 1);
    EXPECT_EQ(std::string(only.pageText), std::string(259, 'p'));
    EXPECT_EQ(Store().ReadSaveFile(Slot(6).c_str(), &back, &hb, 0), 1);
}

TEST_F(FilesTest, ALoadWhoseScriptIsNotInTheArchiveIsRefusedAndChangesNothing)
{
    FillState();
    ASSERT_EQ(Store().WriteSaveFile(Slot(0).c_str(), m_pState, Store().GetHeader()), 1);
    // The stand-in archive holds no script at all.
    m_pState->lineIndex = 0;
    SetVar("a", 0);
    ScriptState before = *m_pState;
    EXPECT_EQ(Store().Load(Slot(0).c_str(), m_Script), 0);
    EXPECT_EQ(std::memcmp(&before, m_pState, sizeof(ScriptState)), 0);
    EXPECT_EQ(Var("a"), 0);
}

TEST_F(FilesTest, BadSaveFilesAreRefusedAndChangeNothing)
{
    FillState();
    ASSERT_EQ(Store().WriteSaveFile(Slot(1).c_str(), m_pState, Store().GetHeader()), 1);
    std::vector<uint8_t> good = ReadFile(SlotFile(1));

    // Rewrites one field of the state inside the scrambled block.
    auto patched = [&](size_t offset, const void* bytes, size_t n) {
        std::vector<uint8_t> f = good;
        std::vector<uint8_t> block(f.begin() + sizeof(SaveHeader), f.end());
        CSaveData::Scramble(1, kSaveFileKey, block.data(), block.size());
        std::memcpy(block.data() + offset, bytes, n);
        CSaveData::Scramble(0, kSaveFileKey, block.data(), block.size());
        std::copy(block.begin(), block.end(), f.begin() + sizeof(SaveHeader));
        return f;
    };
    int32_t big = 1000, minus = -5, huge = INT32_MAX - 5, hugeMinus = INT32_MIN + 5;
    int32_t tooTall = 9000;  // a plain-colour slot that size would take gigabytes
    std::vector<uint8_t> longName(32, 'n');
    // FillState leaves page 0 of window 0 with glyphs and window 1 current.
    const size_t glyph0 = offsetof(ScriptState, pages) + offsetof(MessagePage, glyphs);
    const size_t ruby0 = offsetof(ScriptState, pages) + offsetof(MessagePage, rubyGlyphs);
    int32_t one = 1;
    std::vector<uint8_t> withRuby = patched(offsetof(ScriptState, pages) + offsetof(MessagePage, rubyGlyphCount), &one, 4);
    auto rubyPatched = [&](size_t field, int32_t v) {
        good.swap(withRuby);
        auto f = patched(ruby0 + field, &v, 4);
        good.swap(withRuby);
        return f;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"long", [&] { auto f = good; f.push_back(0); return f; }()},
        {"empty", {}},
        {"current window", patched(offsetof(ScriptState, currentWindow), &big, 4)},
        {"call depth", patched(offsetof(ScriptState, callDepth), &big, 4)},
        {"negative call depth", patched(offsetof(ScriptState, callDepth), &minus, 4)},
        {"glyph count", patched(offsetof(ScriptState, pages) + offsetof(MessagePage, glyphCount), &big, 4)},
        {"ruby count", patched(offsetof(ScriptState, pages) + offsetof(MessagePage, rubyCount), &big, 4)},
        {"speaker colour", patched(offsetof(ScriptState, pages) + offsetof(MessagePage, speakerColour), &big, 4)},
        {"layer slot", patched(offsetof(ScriptState, layers) + offsetof(LayerInfo, slot), &big, 4)},
        {"window layer slot", patched(offsetof(ScriptState, windowLayers) + offsetof(LayerInfo, slot), &minus, 4)},
        {"choice count", patched(offsetof(ScriptState, choiceCount), &big, 4)},
        {"panel count", patched(offsetof(ScriptState, panelCount), &big, 4)},
        {"unterminated script name", patched(offsetof(ScriptState, scriptName), longName.data(), 32)},
        {"unterminated sound name", patched(offsetof(ScriptState, sounds), longName.data(), 32)},
        {"glyph x", patched(glyph0 + offsetof(MessageGlyph, x), &huge, 4)},
        {"glyph y", patched(glyph0 + offsetof(MessageGlyph, y), &hugeMinus, 4)},
        {"glyph width", patched(glyph0 + offsetof(MessageGlyph, width), &huge, 4)},
        {"glyph height", patched(glyph0 + offsetof(MessageGlyph, height), &huge, 4)},
        {"negative glyph height", patched(glyph0 + offsetof(MessageGlyph, height), &minus, 4)},
        {"ruby glyph x", rubyPatched(offsetof(MessageGlyph, x), huge)},
        {"ruby glyph height", rubyPatched(offsetof(MessageGlyph, height), huge)},
        {"right extent", patched(offsetof(ScriptState, pages) + offsetof(MessagePage, rightExtent), &huge, 4)},
        {"text origin", patched(offsetof(ScriptState, styles) + offsetof(WindowTextStyle, originX), &hugeMinus, 4)},
        {"text glyph height", patched(offsetof(ScriptState, styles) + offsetof(WindowTextStyle, glyphHeight), &huge, 4)},
        {"layer x", patched(offsetof(ScriptState, layers) + offsetof(LayerInfo, x), &huge, 4)},
        {"window layer y", patched(offsetof(ScriptState, windowLayers) + offsetof(LayerInfo, y), &hugeMinus, 4)},
        {"scroll", patched(offsetof(ScriptState, layers) + offsetof(SceneLayerTable, scrollX), &huge, 4)},
        {"image width", patched(offsetof(ScriptState, images) + offsetof(ImageRecord, width), &huge, 4)},
        {"image height", patched(offsetof(ScriptState, images) + offsetof(ImageRecord, height), &tooTall, 4)},
    };
    // The ruby fixture itself loads: only its patched fields are refused.
    WriteFile(SlotFile(3), withRuby);
    {
        ScriptState probe;
        SaveHeader h;
        EXPECT_EQ(Store().ReadSaveFile(Slot(3).c_str(), &probe, &h, 0), 1);
    }
    ScriptState before = *m_pState;
    SaveHeader beforeHeader = *Store().GetHeader();
    SetVar("a", 5);
    for (const Case& c : cases) {
        WriteFile(SlotFile(2), c.bytes);
        EXPECT_EQ(Store().ReadSaveFile(Slot(2).c_str(), m_pState, Store().GetHeader(), 1), 0) << c.what;
        EXPECT_EQ(Store().Load(Slot(2).c_str(), m_Script), 0) << c.what;
        EXPECT_EQ(std::memcmp(&before, m_pState, sizeof(ScriptState)), 0) << c.what;
        EXPECT_EQ(std::memcmp(&beforeHeader, Store().GetHeader(), sizeof(SaveHeader)), 0) << c.what;
        EXPECT_EQ(Var("a"), 5) << c.what;
    }
    EXPECT_EQ(Store().ReadSaveFile(Slot(99).c_str(), m_pState, Store().GetHeader(), 1), 0);  // missing
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFile)
{
    FillState();
    ASSERT_EQ(Store().WriteSaveFile(Slot(5).c_str(), m_pState, Store().GetHeader()), 1);
    std::vector<uint8_t> old = ReadFile(SlotFile(5));
    // A folder where the temporary file should go makes the write fail.
    fs::create_directories(m_Dir / "data" / "save5.sav.tmp");
    m_pState->lineIndex = 77;
    EXPECT_EQ(Store().WriteSaveFile(Slot(5).c_str(), m_pState, Store().GetHeader()), 0);
    EXPECT_EQ(ReadFile(SlotFile(5)), old);
    // No folder at all: refused.
    EXPECT_EQ(Store().WriteSaveFile((m_Dir.string() + "/nowhere/save.sav").c_str(), m_pState, Store().GetHeader()), 0);
}

// A game killed in the middle of a save: a child process writes over a slot
// and is killed between the header and the block. The old slot reads as it
// was, the cut temporary is left beside it, and the cleanup of the next start
// removes it (and only the store's own temporaries).
TEST_F(FilesTest, AKillDuringASaveKeepsTheOldSlotAndTheNextStartCleansUp)
{
    FillState();
    ASSERT_EQ(Store().WriteSaveFile(Slot(4).c_str(), m_pState, Store().GetHeader()), 1);
    const std::vector<uint8_t> old = ReadFile(SlotFile(4));
    fs::create_directories(m_Dir / "system");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetWriteFaultPoint([](const std::string&) { raise(SIGKILL); });
        m_pState->lineIndex = 99;
        Store().WriteSaveFile(Slot(4).c_str(), m_pState, Store().GetHeader());
        _exit(0);  // not reached when the fault point kills
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was killed at the write";

    EXPECT_EQ(ReadFile(SlotFile(4)), old);
    ScriptState back;
    SaveHeader header;
    EXPECT_EQ(Store().ReadSaveFile(Slot(4).c_str(), &back, &header, 0), 1);
    const fs::path cut = m_Dir / "data" / "save4.sav.tmp";
    ASSERT_TRUE(fs::exists(cut));
    EXPECT_EQ(fs::file_size(cut), sizeof(SaveHeader));

    // Beside it: the other files the store writes, and two that are not its own.
    WriteFile(m_Dir / "system" / "system.dat.tmp", {1});
    WriteFile(m_Dir / "system" / "meslog.dat.tmp", {1});
    WriteFile(m_Dir / "data" / "save100.sav.tmp", {1});
    WriteFile(m_Dir / "data" / "notes.tmp", {1});
    EXPECT_EQ(Store().RemoveStaleTemporaries(), 3);
    EXPECT_FALSE(fs::exists(cut));
    EXPECT_FALSE(fs::exists(m_Dir / "system" / "system.dat.tmp"));
    EXPECT_FALSE(fs::exists(m_Dir / "system" / "meslog.dat.tmp"));
    EXPECT_TRUE(fs::exists(m_Dir / "data" / "save100.sav.tmp"));
    EXPECT_TRUE(fs::exists(m_Dir / "data" / "notes.tmp"));
    EXPECT_EQ(ReadFile(SlotFile(4)), old);
    EXPECT_EQ(Store().RemoveStaleTemporaries(), 0);
}

TEST_F(FilesTest, SaveDialogQueries)
{
    std::string dir = m_Dir.string() + "/";
    EXPECT_FALSE(CSaveDialog::ExistsAny(dir.c_str()));
    fs::create_directories(m_Dir / "data" / "folder.sav");
    EXPECT_FALSE(CSaveDialog::ExistsAny(dir.c_str()));  // a directory does not count
    FillState();
    Store().WriteSaveFile(Slot(0).c_str(), m_pState, Store().GetHeader());
    EXPECT_TRUE(CSaveDialog::ExistsAny(dir.c_str()));
    EXPECT_FALSE(CSaveDialog::Exists(dir.c_str(), 0));  // its name pattern matches no save
}

TEST_F(FilesTest, SystemDataDefaultsAndRoundTrip)
{
    SystemSettings& s = Store().GetSettings();
    std::memset(&s, 0x5A, sizeof(s));
    EXPECT_EQ(Store().LoadSystem(), 1);  // no file: the defaults
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&s);
    auto at = [&](size_t off) {
        int32_t v;
        std::memcpy(&v, raw + off, 4);
        return v;
    };
    struct Field {
        size_t offset;
        int32_t value;
    } defaults[] = {{0, 0},        {4, 446},      {32, 200},     {72, 1},      {92, 1},     {100, 3},
                    {104, 6},      {108, 1},      {10692, 160},  {10756, 1},   {10764, 1},  {10772, 1},
                    {22888, 1},    {22892, 1},    {22896, 1},    {22900, 0},   {22904, 1},  {10788, 0}};
    for (const Field& f : defaults) EXPECT_EQ(at(f.offset), f.value) << f.offset;
    EXPECT_EQ(raw[36], 0);
    EXPECT_EQ(std::memcmp(raw + 37, kDefaultFontFace, sizeof(kDefaultFontFace)), 0);
    EXPECT_EQ(raw[88], 255);
    EXPECT_EQ(raw[112], 178);

    SetVar("G_seen", 33);
    s.bgmVolume = 40;
    std::snprintf(s.speakerNames[3], sizeof(s.speakerNames[3]), "Ann");
    ASSERT_EQ(Store().SaveSystem(), 1);
    EXPECT_EQ(fs::file_size(m_Dir / "system" / "system.dat"), 22908u);
    SetVar("G_seen", 0);
    std::memset(&s, 0, sizeof(s));
    EXPECT_EQ(Store().LoadSystem(), 1);
    EXPECT_EQ(s.bgmVolume, 40);
    EXPECT_STREQ(s.speakerNames[3], "Ann");
    EXPECT_EQ(Var("G_seen"), 33);

    // Keep 1 leaves the names, picture flags and system-wide values alone.
    s.pictureSeen[10] = 1;
    s.systemVariables[4] = 12;
    CSaveData::SetDefaultSettings(&s, 1);
    EXPECT_STREQ(s.speakerNames[3], "Ann");
    EXPECT_EQ(s.pictureSeen[10], 1);
    EXPECT_EQ(s.systemVariables[4], 12);
    EXPECT_EQ(s.bgmVolume, 0);
}

TEST_F(FilesTest, BadSystemDataIsDefaultedOrClamped)
{
    fs::create_directories(m_Dir / "system");
    SystemSettings& s = Store().GetSettings();
    WriteFile(m_Dir / "system" / "system.dat", std::vector<uint8_t>(1000, 7));
    EXPECT_EQ(Store().LoadSystem(), 1);
    EXPECT_EQ(s.windowAlpha, 160);  // the wrong size gives the defaults
    SystemSettings wild;
    std::memset(&wild, 0x7F, sizeof(wild));
    WriteFile(m_Dir / "system" / "system.dat",
              std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&wild), reinterpret_cast<uint8_t*>(&wild) + sizeof(wild)));
    EXPECT_EQ(Store().LoadSystem(), 1);
    EXPECT_EQ(s.bgmVolume, 100);
    EXPECT_EQ(s.voiceVolumes[5], 100);
    EXPECT_EQ(s.windowAlpha, 255);
    EXPECT_EQ(s.lastSlot, 99);
    EXPECT_EQ(s.effects, 2);
    EXPECT_EQ(s.textSpeed, 10);
    EXPECT_EQ(std::memcmp(s.fontFace, kDefaultFontFace, sizeof(kDefaultFontFace)), 0);
    for (const auto& name : s.speakerNames) EXPECT_LT(strnlen(name, sizeof(name)), sizeof(name));
    EXPECT_GE(m_Script.GetChannelVolume(0), -10000);
}

TEST_F(FilesTest, ReadLogBuildWriteAndLoad)
{
    CSaveData& sd = Store();
    ASSERT_TRUE(sd.BuildReadLog({"a.txt", "b.csv", "main.txt", std::string(40, 'z')}, {3, 0, 5, 1}));
    // 4 + 36N + pages + 100,000 spare bytes, allocated and recorded alike.
    EXPECT_EQ(sd.GetReadLogImage().size(), 4u + 36 * 4 + 9 + 100000);
    EXPECT_EQ(sd.FindReadFile("MAIN.TXT"), 2);
    EXPECT_EQ(sd.FindReadFile("b.csv"), 1);
    EXPECT_EQ(sd.FindReadFile("main.tx"), -1);
    EXPECT_EQ(sd.FindReadFile(std::string(28, 'z').c_str()), 3);  // names keep 28 bytes
    EXPECT_TRUE(sd.SetReadFlag(2, 4, 1));
    int flag = -1;
    ASSERT_TRUE(sd.GetReadFlag(2, 4, &flag));
    EXPECT_EQ(flag, 1);
    // The bytes stand at first[i] + page: file 2 starts after the 3 pages of file 0.
    const std::vector<uint8_t>& img = sd.GetReadLogImage();
    EXPECT_EQ(img[4 + 36 * 4 + 3 + 4], 1);
    // Out of range: refused, nothing written.
    for (auto [file, page] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 200000}}) {
        EXPECT_FALSE(sd.SetReadFlag(file, page, 1)) << file << "," << page;
        EXPECT_FALSE(sd.GetReadFlag(file, page, &flag)) << file << "," << page;
    }

    ASSERT_TRUE(sd.WriteReadLog());
    std::vector<uint8_t> file = ReadFile(m_Dir / "system" / "meslog.dat");
    ASSERT_EQ(file.size(), img.size());
    // The name table is scrambled with the four-letter key, byte j + key[j mod 4].
    EXPECT_EQ(file[4], static_cast<uint8_t>('a' + kReadLogKey[0]));
    EXPECT_EQ(file[5], static_cast<uint8_t>('.' + kReadLogKey[1]));
    EXPECT_EQ(file[4 + 32], static_cast<uint8_t>('b' + kReadLogKey[0]));  // the key restarts with each name
    EXPECT_EQ(file[4 + 32 * 4], img[4 + 32 * 4]);  // the rest is plain

    CSaveData fresh;
    fresh.SetGameDir((m_Dir.string() + "/").c_str());
    EXPECT_TRUE(fresh.LoadReadLog());
    EXPECT_EQ(fresh.GetReadLogImage(), img);

    // A log whose count does not fit its size is rebuilt.
    std::vector<uint8_t> bad = file;
    uint32_t n = 100000;
    std::memcpy(bad.data(), &n, 4);
    WriteFile(m_Dir / "system" / "meslog.dat", bad);
    CSaveData rebuilt;
    rebuilt.SetGameDir((m_Dir.string() + "/").c_str());
    EXPECT_TRUE(rebuilt.LoadReadLog());
    EXPECT_EQ(rebuilt.GetReadLogImage().size(), 4u + 100000);  // an empty archive: no files
}

// A log whose count is one off (or whose names and starts are otherwise not
// what its layout promises) reads its flags from the wrong place: it is built
// anew instead of being kept, and written back, broken.
TEST_F(FilesTest, ReadLogWhoseLayoutDoesNotHoldIsRebuilt)
{
    std::vector<std::string> names;
    std::vector<int> pages;
    for (int i = 0; i < 22; ++i) {
        names.push_back("s" + std::to_string(i) + (i % 5 == 0 ? ".csv" : ".txt"));
        pages.push_back(i % 5 == 0 ? 0 : 3 + i % 4);
    }
    CSaveData& sd = Store();
    ASSERT_TRUE(sd.BuildReadLog(names, pages));
    for (int p = 0; p < 3; ++p) ASSERT_TRUE(sd.SetReadFlag(7, p, 1));
    ASSERT_TRUE(sd.WriteReadLog());
    const fs::path log = m_Dir / "system" / "meslog.dat";
    const std::vector<uint8_t> good = ReadFile(log);
    const size_t n = names.size(), firsts = 4 + 32 * n;

    auto u32 = [](std::vector<uint8_t> f, size_t at, uint32_t v) {
        std::memcpy(f.data() + at, &v, 4);
        return f;
    };
    std::vector<uint8_t> unterminated = good;
    for (size_t j = 0; j < 32; ++j) unterminated[4 + 32 * 3 + j] = static_cast<uint8_t>('x' + kReadLogKey[j % 4]);
    uint32_t first5;
    std::memcpy(&first5, good.data() + firsts + 5 * 4, 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"one name too many", u32(good, 0, 23)},
        {"one name too few", u32(good, 0, 21)},
        {"unterminated name", unterminated},
        {"first file not at 0", u32(good, firsts, 1)},
        {"starts going back", u32(good, firsts + 6 * 4, first5 - 1)},
        {"start past the flag area", u32(good, firsts + 21 * 4, static_cast<uint32_t>(good.size()))},
    };
    // Sanity: the good file is kept with its flags.
    {
        CSaveData kept;
        kept.SetGameDir((m_Dir.string() + "/").c_str());
        ASSERT_TRUE(kept.LoadReadLog());
        int flag = 0;
        ASSERT_TRUE(kept.GetReadFlag(7, 2, &flag));
        EXPECT_EQ(flag, 1);
    }
    for (const Case& c : cases) {
        WriteFile(log, c.bytes);
        CSaveData again;
        again.SetGameDir((m_Dir.string() + "/").c_str());
        EXPECT_TRUE(again.LoadReadLog()) << c.what;
        // Rebuilt from the (empty) script archive, and written so at once.
        EXPECT_EQ(again.GetReadLogImage().size(), 4u + 100000) << c.what;
        EXPECT_EQ(ReadFile(log).size(), 4u + 100000) << c.what;
    }
}

TEST_F(FilesTest, WaitKeyCountsAndPageNumbers)
{
    const std::string text = "<WAIT-KEY><wait-key><WAIT-KEY >// <WAIT-KEY>\r\n<<WAIT-KEY>";
    EXPECT_EQ(CSaveData::CountWaitKeyInText(text.data(), text.size()), 3);
    EXPECT_EQ(Store().CountWaitKey("table.csv"), 0);
    LoadScript("a\r\n<WAIT-TIME 5>\r\n<WAIT-KEY>\r\n\x82\xa0\r\n#\r\n<WAIT-KEY>\r\n");
    // Lines: a, "", <WAIT-TIME 5>, <WAIT-KEY>, あ, #, "", <WAIT-KEY>.
    struct Case {
        int line, page;
    } cases[] = {{0, 0}, {2, 1}, {3, 2}, {4, 2}, {5, -1}, {7, -1}, {1000, -1}};
    for (const Case& c : cases) EXPECT_EQ(Store().GetPageIndex(c.line), c.page) << c.line;
}

}  // namespace

#include "graphics/dib.h"
#include "graphics/direct_draw_surface.h"

namespace {

TEST(Thumbnail, AveragesFiveByFiveBlocksOfTheReducedScreen)
{
    // A screen of four coloured quarters, reduced to 128x96: each quarter keeps
    // its colour, and a block that straddles a sharp edge averages it.
    CDirectDrawSurface screen;
    ASSERT_EQ(screen.CreateEx(nullptr, 800, 600, 0, 0), 0);
    screen.FillRect(0, 0, 400, 300, 200, 100, 50);
    screen.FillRect(400, 0, 400, 300, 0, 0, 255);
    screen.FillRect(0, 300, 800, 300, 10, 20, 30);
    SaveHeader* h = new SaveHeader();
    CSaveData::MakeThumbnail(h, &screen);
    auto px = [&](int x, int y) { return h->thumbnail + (y * 128 + x) * 3; };
    EXPECT_EQ(px(0, 0)[0], 50);  // blue, green, red
    EXPECT_EQ(px(0, 0)[2], 200);
    EXPECT_EQ(px(127, 0)[0], 255);
    EXPECT_EQ(px(127, 0)[2], 0);
    EXPECT_EQ(px(60, 95)[1], 20);

    CDirectDrawSurface small;
    ASSERT_EQ(small.CreateEx(nullptr, 128, 96, 0, 0), 0);
    CSaveData::DrawThumbnail(h, &small);
    EXPECT_EQ(small.GetBits()[0], 50);
    EXPECT_EQ(small.GetBits()[small.GetPitch() * 95 + 3 * 60 + 1], 20);
    delete h;

    // The plain reduction: a 5x5 block of 0 and 25 rows averages to their mean.
    std::vector<uint8_t> pic(640 * 3 * 480, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) pic[(y * 640 + x) * 3] = static_cast<uint8_t>(y * 10 + x);  // sum 550
    SaveHeader* r = new SaveHeader();
    CSaveData::ReduceThumbnail(r, pic.data(), 640 * 3);
    EXPECT_EQ(r->thumbnail[0], 550 / 25);
    delete r;
}

}  // namespace
