/*
 * Checks how COmakeData turns text files into picture, music and scene tables. Whole loads go
 * through CatalogueArchive, which packs the texts into an archive in a temporary directory, and
 * there the order of the files and the error messages matter. The limits of a single row are
 * tested without an archive: ReadOne or a bare CIniFile hands the text straight to the table
 * readers, and Split is called alone. The last message box is kept outside the tests, so those
 * that look at it reset the record before they load.
 */
#include "screens/omake_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/ini_file.h"
#include "exm_writer.h"
#include "platform/codepage.h"
#include "platform/message_box_record.h"
#include "support/temp_dir.h"

namespace {

exm::File Text(const std::string& name, const std::string& text) {
    return {name, std::vector<uint8_t>(text.begin(), text.end())};
}

// An archive of the given files, opened.
class CatalogueArchive {
public:
    // Builds the archive in memory, writes it out and opens it with the same directory key it was
    // built with. The checks are EXPECT because the ASSERT macros return from the function, which
    // a constructor does not allow.
    explicit CatalogueArchive(const std::vector<exm::File>& files) {
        std::vector<uint8_t> image;
        EXPECT_TRUE(exm::Build(files, true, kArchiveDirectoryKey, &image));
        m_Dir.WriteFile("data03.exm", image);
        m_Archive.SetKey(kArchiveDirectoryKey);
        EXPECT_TRUE(m_Archive.Open((m_Dir / "data03.exm").c_str()));
    }
    CArchive* Get() { return &m_Archive; }

private:
    // Declared before m_Archive and so destroyed after it: the directory outlives the archive
    // opened from it.
    TempDir m_Dir;
    CArchive m_Archive;
};

// The count covers indices 0 to 2, but cg1 has no line. Of the images named, ev_letter has no line
// of its own while the other two have one, which gives both the default and the explicit settings
// a case.
const char kCg[] =
    "// pictures\r\n"
    "count=3\r\n"
    "cg0=letter,ev_letter,ev_letter_b\r\n"
    "cg2=moor,bg_moor_wide\r\n"
    "bg_moor_wide=1,0,0,800,0,3000\r\n"
    "ev_letter_b=0,0,0,0,0,600\r\n";
const char kBgm[] = "count=2\r\nbgm0=bgm01\r\nbgm1=19\r\n";
const char kMem[] = "count=2\r\nmem0=mem_letter,G_MEM01\r\nmem1=mem_lantern,G_MEM02\r\n";

TEST(OmakeDataTest, LoadsTheThreeTablesWithTheirRowsAndImageKeys) {
    CatalogueArchive archive({Text("omake_cg.csv", kCg), Text("omake_bgm.csv", kBgm), Text("omake_mem.csv", kMem)});
    COmakeData data;
    QmResetMessageBoxes();
    ASSERT_EQ(1, data.Load(archive.Get(), nullptr));
    EXPECT_EQ(0, QmLastMessageBox().count);
    ASSERT_EQ(3, data.GetPictureCount());
    const CgEntry* letter = data.GetPicture(0);
    ASSERT_EQ(2, letter->imageCount);
    EXPECT_STREQ("ev_letter", letter->images[0].name);
    EXPECT_STREQ("ev_letter_b", letter->images[1].name);
    // An image without a key of its own fades in over a second.
    EXPECT_EQ(0, letter->images[0].kind);
    EXPECT_EQ(1000, letter->images[0].duration);
    EXPECT_EQ(600, letter->images[1].duration);
    // A row without a key stays empty.
    EXPECT_EQ(0, data.GetPicture(1)->imageCount);
    const CgImage& wide = data.GetPicture(2)->images[0];
    EXPECT_EQ(1, wide.kind);
    EXPECT_EQ(800, wide.x2);
    EXPECT_EQ(3000, wide.duration);
    // The indices run from 0 to 2, so 3 is the first one past the table and gives null rather than
    // a pointer beyond it.
    EXPECT_EQ(nullptr, data.GetPicture(3));
    ASSERT_EQ(2, data.GetMusicCount());
    EXPECT_STREQ("19", data.GetMusic(1)->name);
    ASSERT_EQ(2, data.GetSceneCount());
    EXPECT_STREQ("mem_lantern", data.GetScene(1)->script);
    EXPECT_STREQ("G_MEM02", data.GetScene(1)->variable);
    // The file buffer is given back after reading.
    EXPECT_EQ(nullptr, data.GetFileBuffer());
    data.Clear();
    EXPECT_EQ(0, data.GetPictureCount() + data.GetMusicCount() + data.GetSceneCount());
}

TEST(OmakeDataTest, AMissingFileStopsWithItsMessageAndKeepsWhatWasRead) {
    // Each case adds one more file in the order Load reads them, so the missing one is the first
    // that Load cannot find.
    const struct {
        std::vector<std::string> present;
        const char* missing;
    } cases[] = {
        {{}, "omake_cg.csv"},
        {{"omake_cg.csv"}, "omake_bgm.csv"},
        {{"omake_cg.csv", "omake_bgm.csv"}, "omake_mem.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // An unrelated file keeps the archive from being empty in the first case, where none of
        // the tables is present.
        std::vector<exm::File> files = {Text("other.txt", "x")};
        for (const std::string& name : c.present)
            files.push_back(Text(name, name == "omake_cg.csv" ? kCg : kBgm));
        CatalogueArchive archive(files);
        COmakeData data;
        QmResetMessageBoxes();
        EXPECT_EQ(0, data.Load(archive.Get(), nullptr));
        QmMessageBoxRecord box = QmLastMessageBox();
        EXPECT_EQ(1, box.count);
        EXPECT_EQ("ERROR", box.caption);
        EXPECT_EQ(std::string(c.missing) + SJ("のサイズ取得が出来ませんでした。"), box.text);
        // A failure does not undo earlier tables: once omake_cg.csv has been read its three
        // pictures stay, even though Load returns 0.
        EXPECT_EQ(c.present.empty() ? 0 : 3, data.GetPictureCount());
    }
}

TEST(OmakeDataTest, ACountNoTableCanHoldIsADamagedFile) {
    // The first number is too large for a 32-bit int, the second fits in one but is still refused.
    // Both end in the allocation message, and the two good files beside it do not rescue the load.
    for (const char* count : {"count=99999999999", "count=70000"}) {
        SCOPED_TRACE(count);
        CatalogueArchive archive({Text("omake_cg.csv", count), Text("omake_bgm.csv", kBgm), Text("omake_mem.csv", kMem)});
        COmakeData data;
        QmResetMessageBoxes();
        EXPECT_EQ(0, data.Load(archive.Get(), nullptr));
        EXPECT_EQ(std::string("omake_cg.csv") + SJ("の領域確保が出来ませんでした。"), QmLastMessageBox().text);
        EXPECT_EQ(0, data.GetPictureCount());
    }
}

// The result is the number of commas plus one, while empty pieces take no field and later pieces
// move forward. So "a,,c" returns 3 but fills only fields 0 and 1. A field keeps 15 characters.
TEST(OmakeDataTest, SplitCountsCommasSkipsEmptyPiecesAndCutsLongOnes) {
    COmakeData data;
    const struct {
        const char* value;
        int count;
        std::vector<std::string> fields;
    } cases[] = {
        {"a", 1, {"a"}},
        {"a,b,c", 3, {"a", "b", "c"}},
        {"a,,c", 3, {"a", "c", ""}},
        {",a,", 3, {"a", "", ""}},
        {"0123456789abcdefXYZ,b", 2, {"0123456789abcde", "b"}},
        {"", 1, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // One object serves all the cases, so the empty fields expected here also show that a
        // split leaves nothing behind from the one before: field 2 held "c" just before "a,,c" is
        // split.
        EXPECT_EQ(c.count, data.Split(c.value));
        for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(c.fields[i], data.GetField(int(i)));
    }
    std::string many;
    for (int i = 0; i < 40; ++i) many += (i ? "," : "") + std::to_string(i);
    // All 40 pieces are counted but only 32 are stored, in fields 0 to 31. Asking for field 32
    // gives an empty string.
    EXPECT_EQ(40, data.Split(many.c_str()));
    EXPECT_STREQ("31", data.GetField(31));
    EXPECT_STREQ("", data.GetField(32));
}

// The picture rows read from text, for the cases of one entry.
// Lines are given with LF and read with CR LF, as the files have them.
std::string Crlf(const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

// Reads the lines as a picture table and returns its entry 0. The entry belongs to data and is
// read after ini and text are gone; callers fetch it anew after each read.
const CgEntry* ReadOne(COmakeData& data, const std::string& lines) {
    CIniFile ini;
    const std::string text = Crlf(lines);
    ini.Parse(text.data(), text.size());
    EXPECT_EQ(1, data.ReadPictures(ini));
    return data.GetPicture(0);
}

TEST(OmakeDataTest, PictureRowsKeepToThirtyImagesAndTheirKeysToSixFields) {
    COmakeData data;
    std::string row = "count=1\ncg0=label";
    for (int i = 0; i < 40; ++i) row += ",p" + std::to_string(i);
    const CgEntry* e = ReadOne(data, row + "\n");
    // The split count less the label, but never past the thirty pictures stored.
    EXPECT_EQ(30, e->imageCount);
    EXPECT_STREQ("p29", e->images[29].name);

    e = ReadOne(data, "count=1\ncg0=label,,a\n");
    // Three pieces less the label make two images, but the empty piece was skipped: "a" moves up
    // to image 0 and image 1 is left without a name.
    ASSERT_EQ(2, e->imageCount);
    EXPECT_STREQ("a", e->images[0].name);
    EXPECT_STREQ("", e->images[1].name);

    // Three fields leave kind and duration 0; spaces are gone before the split.
    e = ReadOne(data, "count=1\ncg0=label, a b\nab=1,2,3\n");
    ASSERT_EQ(1, e->imageCount);
    EXPECT_STREQ("ab", e->images[0].name);
    EXPECT_EQ(0, e->images[0].kind);
    // The default of 1000 is for images with no line at all. This one has a line that is too
    // short, so its duration is 0.
    EXPECT_EQ(0, e->images[0].duration);

    e = ReadOne(data, "count=1\ncg0=l,a\na=1,0,0,0,600,2500\n");
    EXPECT_EQ(1, e->images[0].kind);
    EXPECT_EQ(600, e->images[0].y2);
    EXPECT_EQ(2500, e->images[0].duration);

    // A count that is absent, not a number or negative is no error, unlike one that is too large:
    // the read succeeds with an empty table. The entry left by the reads above must be gone as
    // well.
    for (const char* count : {"", "count=abc", "count=-4"}) {
        SCOPED_TRACE(count);
        CIniFile ini;
        std::string text = Crlf(std::string(count) + "\ncg0=l,a\n");
        ini.Parse(text.data(), text.size());
        EXPECT_EQ(1, data.ReadPictures(ini));
        EXPECT_EQ(0, data.GetPictureCount());
    }
}

TEST(OmakeDataTest, NamesAreBoundedByTheirFields) {
    COmakeData data;
    CIniFile ini;
    const std::string text = Crlf("count=1\nmem0=abcdefghijklmnopqrstuvwxyz,VARIABLE_NAME_THAT_IS_LONG\n");
    ini.Parse(text.data(), text.size());
    ASSERT_EQ(1, data.ReadScenes(ini));
    // Both names keep 15 characters: the 26 letters stop at "o", and the variable is cut in the
    // middle of a word.
    EXPECT_STREQ("abcdefghijklmno", data.GetScene(0)->script);
    EXPECT_STREQ("VARIABLE_NAME_T", data.GetScene(0)->variable);
}

}  // namespace
