// The debug settings file and its line reader: line ends of every kind, the
// file written with the defaults when absent, and exact-text matches.
#include "screens/debug_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "screens/debug_windows.h"
#include "support/temp_dir.h"

namespace {

// Writes the bytes to a temporary file and reads them back one line a call, keeping the return
// value beside the text. The entry with return value 0 is stored before the loop stops, which is
// why the expected lists end in {0, ""}. The limit of ten calls makes a reader that does not reach
// an end fail the comparison instead of hanging.
std::vector<std::pair<uint32_t, std::string>> ReadAll(const std::string& bytes, uint32_t size = 64) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    std::vector<std::pair<uint32_t, std::string>> out;
    for (int i = 0; i < 10; ++i) {
        // A new buffer full of 'x' for each call: an empty text in the result shows that the
        // reader wrote the terminator itself, at the end of the file too.
        std::vector<char> buffer(size, 'x');
        const uint32_t r = ReadTextLine(f, buffer.data(), size);
        out.emplace_back(r, std::string(buffer.data()));
        if (!r) break;
    }
    std::fclose(f);
    return out;
}

using Lines = std::vector<std::pair<uint32_t, std::string>>;

TEST(ReadTextLine, TakesLfCrAndCrLfAsLineEndsAndEatsOnlyTheLfOfAPair) {
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"a\nb\n", {{1, "a"}, {1, "b"}, {0, ""}}},
        {"a\r\nb\r\n", {{1, "a"}, {1, "b"}, {0, ""}}},
        // A lone CR ends its line and the next line keeps its first byte.
        {"ab\rcd\r\nef", {{1, "ab"}, {1, "cd"}, {1, "ef"}, {0, ""}}},
        {"a\r", {{1, "a"}, {0, ""}}},
        {"\r\n\r\nz", {{1, ""}, {1, ""}, {1, "z"}, {0, ""}}},
        {"\r\r", {{1, ""}, {1, ""}, {0, ""}}},
        {"last", {{1, "last"}, {0, ""}}},
        {"", {{0, ""}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.bytes;
}

TEST(ReadTextLine, CutsALongLineToTheBufferAndReadsItToItsEnd) {
    // A buffer of 260 holds 259 characters and the terminator. The other 41 are read and dropped,
    // so the next call gives "next" and not the rest of the p's.
    EXPECT_EQ(ReadAll(std::string(300, 'p') + "\r\nnext", 260),
              (Lines{{1, std::string(259, 'p')}, {1, "next"}, {0, ""}}));
}

class DebugConfigTest : public ::testing::Test {
protected:
    std::string Base() const { return dir.Path() + "/"; }
    CDebugConfig Load() {
        CDebugConfig c;
        // Filled with a pattern first, so a field that Load leaves untouched cannot pass for a 0
        // or an empty path.
        std::memset(&c, 0x55, sizeof c);
        CDebugConfig::Load(&c, Base().c_str());
        return c;
    }
    TempDir dir;
};

TEST_F(DebugConfigTest, AMissingFileIsWrittenWithTheDefaults) {
    const CDebugConfig c = Load();
    EXPECT_EQ(c.looseFiles, 0u);
    EXPECT_EQ(c.windowShown, 1u);
    EXPECT_STREQ(c.dataPath, "");
    EXPECT_EQ(dir.ReadFile("debugdata/debug.ini"),
              std::string(SJ("スクリプト読込み：アーカイブ")) + "\r\n\r\n" + SJ("デバッグウィンドウ：表示") + "\r\n");
    // Read back, the written file gives the same record.
    const CDebugConfig again = Load();
    EXPECT_EQ(again.looseFiles, 0u);
    EXPECT_EQ(again.windowShown, 1u);
}

TEST_F(DebugConfigTest, LinesMatchOnlyTheirExactTexts) {
    // In the second case a space after the first text is enough to miss it, while the path line is
    // still taken and the last text matches without a line end. An empty file that exists gives
    // zeros, not the defaults of a missing one, whose windowShown is 1.
    struct Case {
        std::string text;
        uint32_t loose, shown;
        std::string path;
    } cases[] = {
        {std::string(SJ("スクリプト読込み：ファイル")) + "\r\nC:\\data\r\n" + SJ("デバッグウィンドウ：非表示") + "\r\n", 1, 0, "C:\\data"},
        {std::string(SJ("スクリプト読込み：ファイル")) + " \nx\n" + SJ("デバッグウィンドウ：表示"), 0, 1, "x"},
        {std::string(SJ("スクリプト読込み：ファイル")) + "\r" + std::string(300, 'q') + "\r", 1, 0, std::string(259, 'q')},
        {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        dir.WriteFile("debugdata/debug.ini", c.text);
        const CDebugConfig r = Load();
        EXPECT_EQ(r.looseFiles, c.loose) << c.text;
        EXPECT_EQ(r.windowShown, c.shown) << c.text;
        EXPECT_EQ(std::string(r.dataPath), c.path) << c.text;
    }
}

TEST(DebugWindows, TheSwitchIsOffAndTheStubsDoNothing) {
    EXPECT_EQ(CScriptViewer::IsEnabled(), 0u);
    CScriptViewer viewer;
    EXPECT_EQ(viewer.Attach(nullptr), 0u);
    EXPECT_EQ(viewer.WndProc(nullptr, WM_LBUTTONDOWN, 0, 0), 0);
    {
        // The block ends the viewer's life, so that GetInstance can be checked after its
        // destructor.
        CTaskViewerWindow tasks;
        EXPECT_EQ(tasks.SetInstance(), 0u);
        EXPECT_EQ(CTaskViewerWindow::GetInstance(), &tasks);
        tasks.MoveTo(10, 20);  // no window: nothing happens
    }
    EXPECT_EQ(CTaskViewerWindow::GetInstance(), nullptr);
    CDebugConfig off;
    CDebugConfig::SetOff(&off);
    EXPECT_EQ(off.looseFiles, 0u);
    EXPECT_EQ(off.windowShown, 0u);
    EXPECT_STREQ(off.dataPath, "");
}

}  // namespace
