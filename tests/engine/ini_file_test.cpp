/*
 * Pins down the text format of the settings file, from parsing through saving to reading back. A
 * table of small inputs fixes the line rules, and the later cases cover what repeated parsing, a
 * missing key and a round trip through disk do to the map. The last case loads through an archive
 * built in memory, then checks that missing sources and an unwritable target are reported.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/ini_file.h"
#include "exm_writer.h"
#include "platform/codepage.h"
#include "support/temp_dir.h"

namespace {
// Uses EXPECT because ASSERT returns without a value and would not compile in a function that
// returns a map.
std::map<std::string, std::string> Parsed(const std::string& text) {
    CIniFile ini;
    EXPECT_EQ(ini.Parse(text.data(), text.size()), 1u);
    return ini.GetMap();
}
}  // namespace

TEST(IniFile, LineRules) {
    using Map = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        std::string text;
        Map expect;
    } cases[] = {
        {"five lines: blanks, empty value, comment, second '=', repeated key",
         "a = 1\r\nb=\r\n//c=3\r\nd=x=y\r\na=2\r\n", Map{{"a", "1"}, {"d", "x=y"}}},
        {"blanks vanish inside values", "key=va lue\r\n", Map{{"key", "value"}}},
        {"tabs too, and a line may start with '='", "\tk\t=\tv\r\n=empty\r\n", Map{{"k", "v"}, {"", "empty"}}},
        {"LF alone is part of the line", "a=1\nb=2\n", Map{{"a", "1\nb=2\n"}}},
        {"CR alone ends a line; the last line needs no end", "a=1\rb=2", Map{{"a", "1"}, {"b", "2"}}},
        {"no '=' at all", "just text\r\n", Map{}},
        {"a comment only at the start of the line", "x=//y\r\n// z=1\r\n", Map{{"x", "//y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parsed(c.text), c.expect);
    }
}

TEST(IniFile, ParseAddsWithoutReplacing) {
    CIniFile ini;
    ini.Parse("a=1", 3);
    // The length is passed apart from the text: two entries of three bytes and one CR make 7.
    ini.Parse("a=2\rb=3", 7);
    EXPECT_EQ(ini.GetString("a"), "1");
    EXPECT_EQ(ini.GetString("b"), "3");
}

TEST(IniFile, SavesInByteOrderWithCrLfAndAbsentKeysAsEmpty) {
    TempDir dir;
    CIniFile ini;
    std::string sjisKey = QmUtf8ToSjis("ムービーの読み飛ばし");
    ini.SetString("b", "2");
    ini.SetString(sjisKey.c_str(), "OFF");
    ini.SetString("a", "1");
    EXPECT_EQ(ini.GetString("missing"), "");  // and now it is there, empty
    std::string path = dir / "setting.ini";
    ASSERT_EQ(ini.Save(path.c_str()), 1u);
    // The Japanese key comes last because its Shift-JIS lead byte lies above 0x7F and std::string
    // compares bytes as unsigned, which puts it after the ASCII letters.
    EXPECT_EQ(dir.ReadFile("setting.ini"), "a=1\r\nb=2\r\nmissing=\r\n" + sjisKey + "=OFF\r\n");

    CIniFile back;
    ASSERT_EQ(back.Load(path.c_str(), nullptr), 1u);
    EXPECT_EQ(back.GetString(sjisKey.c_str()), "OFF");
    EXPECT_EQ(back.GetMap().count("missing"), 0u) << "a key with nothing after '=' is not read back";
}

TEST(IniFile, LoadsFromAnArchiveOrFailsCleanly) {
    TempDir dir;
    std::vector<uint8_t> image;
    std::string text = "frames=12\r\n";
    ASSERT_TRUE(exm::Build({{"anim.csv", std::vector<uint8_t>(text.begin(), text.end())}}, true,
                           kArchiveDirectoryKey, &image));
    dir.WriteFile("data.exm", std::string(image.begin(), image.end()));
    CArchive archive;
    // The key has to match the one the image was built with, and it is set before Open reads the
    // archive.
    archive.SetKey(kArchiveDirectoryKey);
    ASSERT_EQ(archive.Open((dir / "data.exm").c_str()), 1u);
    CIniFile ini;
    // The entry was stored as "anim.csv", so this also shows that archive names match without
    // regard to case.
    EXPECT_EQ(ini.Load("ANIM.csv", &archive), 1u);
    EXPECT_EQ(ini.GetString("frames"), "12");
    EXPECT_EQ(ini.Load("absent.csv", &archive), 0u);
    EXPECT_EQ(ini.Load((dir / "absent.ini").c_str(), nullptr), 0u);
    EXPECT_EQ(ini.Save((dir / "no/such/folder/x.ini").c_str()), 0u);
}
