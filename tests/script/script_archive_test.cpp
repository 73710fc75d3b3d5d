// The script object over a real script archive: loading, jumps and calls
// between scripts, the tables and the read-text log built from the archive.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "platform/message_box_record.h"
#include "script/layout_table.h"
#include "script_fixture.h"
#include "support/temp_dir.h"

namespace {

exm::File File(const std::string& name, const std::string& text) { return {name, std::vector<uint8_t>(text.begin(), text.end())}; }

class ArchiveTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        std::string layout = "label,x,y,sx,sy,w,h\r\n";
        for (int i = 0; i < 30; ++i) layout += "r" + std::to_string(i) + "," + std::to_string(100 + i) + ",50,0,0,20,10\r\n";
        std::vector<exm::File> files = {
            File("main.txt", "start\r\n<WAIT-KEY>\r\n<JUMP-RETURN sub,Sub.txt>\r\nback\r\n<WAIT-KEY>\r\nend\r\n#\r\n"),
            File("sub.txt", "[sub]\r\nin sub\r\n<WAIT-KEY>\r\n<Return>\r\n#\r\n"),
            File("Variable.csv", "name,init,min,max\r\nscore,5,0,100\r\nG_clear,0,0,1\r\n"),
            File("emotion_icon.csv", "no,key,value\r\n1,smile,icon_smile.bmp\r\n"),
            File("def_title.csv", layout),
            File("notes", "<WAIT-KEY><WAIT-KEY>"),
        };
        ASSERT_TRUE(exm::Write(m_Dir / "data03.exm", files, true));
        m_Archive.SetKey(kArchiveDirectoryKey);
        ASSERT_EQ(m_Archive.Open((m_Dir / "data03.exm").c_str()), 1u);
        m_Archive.GetCache()->SetCapacity(0);
        m_Script.SetArchive(&m_Archive);
        m_Script.SetBaseDir((m_Dir.Path() + "/").c_str());
        QmResetMessageBoxes();
    }

    TempDir m_Dir;
    CArchive m_Archive;
};

TEST_F(ArchiveTest, CallsIntoAnotherScriptAndBack)
{
    ASSERT_TRUE(m_Script.GetSaveData().CreateReadLog());
    ASSERT_EQ(m_Script.Load(m_pState, "main.txt", 0), 1);
    std::vector<int> codes;
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) {
        int code = m_Script.ReadLine(m_pState);
        codes.push_back(code);
        if (code == 2 || code == 21) {
            texts.push_back(PageText());
            CScript::ClearPage(&Page());
        }
        if (code == 21) break;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"start", "in sub", "back", "end"}));
    EXPECT_STREQ(m_pState->scriptName, "main.txt");
    EXPECT_EQ(m_pState->callDepth, 0);
    EXPECT_EQ(QmLastMessageBox().count, 0);
}

TEST_F(ArchiveTest, ALoadedGameGoesOnAtTheSavedLine)
{
    ASSERT_TRUE(m_Script.GetSaveData().CreateReadLog());
    ASSERT_EQ(m_Script.Load(m_pState, "main.txt", 0), 1);
    // Into sub.txt and up to its page end.
    for (int i = 0; i < 50; ++i)
        if (m_Script.ReadLine(m_pState) == 2 && std::string(m_pState->scriptName) == "Sub.txt") break;
    ASSERT_STREQ(m_pState->scriptName, "Sub.txt");  // the name as the call wrote it
    CSaveData& sd = m_Script.GetSaveData();
    std::string slot = (m_Dir / "save1.sav");
    ASSERT_EQ(sd.WriteSaveFile(slot.c_str(), m_pState, sd.GetHeader()), 1);
    // Play on to the end, then load: the game resumes inside sub.txt and
    // returns into main.txt after the call.
    for (int i = 0; i < 50 && m_Script.ReadLine(m_pState) != 21; ++i) {
    }
    CScript::ClearPage(&Page());
    ASSERT_EQ(sd.Load(slot.c_str(), m_Script), 1);
    EXPECT_STREQ(m_pState->scriptName, "Sub.txt");
    EXPECT_EQ(m_pState->callDepth, 1);
    std::vector<int> codes;
    for (int i = 0; i < 4; ++i) codes.push_back(m_Script.ReadLine(m_pState));
    EXPECT_EQ(codes, (std::vector<int>{16, 1, 1, 2}));  // Return, "back", the empty line, the page end
    EXPECT_STREQ(m_pState->scriptName, "main.txt");
    EXPECT_EQ(PageText(), "startin subback");  // the page came back with the save
}

// A save naming a script the archive lacks would play on in whatever script
// was loaded before: the load is refused before anything is replaced.
TEST_F(ArchiveTest, ASaveNamingAMissingScriptIsRefusedBeforeAnythingChanges)
{
    ASSERT_TRUE(m_Script.GetSaveData().CreateReadLog());
    ASSERT_EQ(m_Script.Load(m_pState, "main.txt", 0), 1);
    m_Script.ReadLine(m_pState);
    CSaveData& sd = m_Script.GetSaveData();
    std::snprintf(m_pState->scriptName, sizeof(m_pState->scriptName), "gone.txt");
    const std::string slot = m_Dir / "save2.sav";
    ASSERT_EQ(sd.WriteSaveFile(slot.c_str(), m_pState, sd.GetHeader()), 1);
    ASSERT_EQ(m_Script.Load(m_pState, "main.txt", 1), 1);
    m_Script.ReadLine(m_pState);
    QmResetMessageBoxes();
    ScriptState before = *m_pState;
    SaveHeader beforeHeader = *sd.GetHeader();
    const int page = sd.m_nReadPage, pageRead = sd.m_nPageRead;
    EXPECT_EQ(sd.Load(slot.c_str(), m_Script), 0);
    EXPECT_EQ(std::memcmp(&before, m_pState, sizeof(ScriptState)), 0);
    EXPECT_EQ(std::memcmp(&beforeHeader, sd.GetHeader(), sizeof(SaveHeader)), 0);
    EXPECT_EQ(sd.m_nReadPage, page);
    EXPECT_EQ(sd.m_nPageRead, pageRead);
    EXPECT_STREQ(m_pState->scriptName, "main.txt");
    EXPECT_EQ(QmLastMessageBox().count, 0) << "the screen says the load failed, not the store";
}

TEST_F(ArchiveTest, MissingScriptsAreReportedAndKeepTheState)
{
    ASSERT_EQ(m_Script.Load(m_pState, "main.txt", 0), 1);
    m_pState->lineIndex = 3;
    EXPECT_EQ(m_Script.Load(m_pState, "none.txt", 1), 0);
    EXPECT_STREQ(m_pState->scriptName, "main.txt");
    EXPECT_EQ(m_pState->lineIndex, 3);
    EXPECT_EQ(QmLastMessageBox().text, "\x83X\x83N\x83\x8a\x83v\x83g\x83T\x83" "C\x83Y\x82\xaa\x8e\xe6\x93\xbe\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd");
    EXPECT_EQ(QmLastMessageBox().caption, "ERROR");
    // A Return whose script is gone fails with 22.
    std::snprintf(m_pState->callScripts[0], 260, "gone.txt");
    m_pState->callDepth = 1;
    EXPECT_EQ(Run("<Return>"), 22);
}

TEST_F(ArchiveTest, TablesFromTheArchive)
{
    EXPECT_EQ(m_Script.LoadVariableCsv("Variable.csv"), 1);
    EXPECT_EQ(Var("score"), 5);
    EXPECT_EQ(m_Script.LoadEmotionIconCsv("emotion_icon.csv"), 1);
    EXPECT_EQ(m_Script.GetEmotionIcons().Find("smile"), 0);
    EXPECT_EQ(m_Script.LoadBatchAnimCsv("batch_anim.csv"), 0);  // missing
    EXPECT_EQ(QmLastMessageBox().text, "\x83X\x83N\x83\x8a\x83v\x83g\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1");

    CLayoutTable layout;
    layout.SetArchive(&m_Archive);
    EXPECT_EQ(layout.LoadTitle("def_title.csv"), 1);
    EXPECT_EQ(layout.GetTitle(24).x, 124);  // 30 lines, 25 rows kept
    EXPECT_EQ(layout.GetTitle(25).x, 100);  // out of range: row 0
    EXPECT_EQ(layout.GetTitle(-1).x, 100);
    EXPECT_EQ(layout.HitTitle(0, 120, 60), 1);  // edges included
    EXPECT_EQ(layout.HitTitle(0, 121, 60), 0);
    EXPECT_EQ(layout.HitTitle(0, 100, 49), 0);
    EXPECT_EQ(layout.LoadHelp("help_data.csv"), 0);
    EXPECT_EQ(QmLastMessageBox().caption, "help_data.csv");
}

TEST_F(ArchiveTest, ReadLogFromTheArchive)
{
    CSaveData& sd = m_Script.GetSaveData();
    ASSERT_TRUE(sd.CreateReadLog());
    // Names in index order (lower-cased); ".csv" files have no pages, and the
    // file without an extension counts its two.
    EXPECT_EQ(sd.FindReadFile("Main.TXT"), 2);
    EXPECT_EQ(sd.FindReadFile("def_title.csv"), 0);
    EXPECT_EQ(sd.FindReadFile("sub.txt"), 4);
    const std::vector<uint8_t>& img = sd.GetReadLogImage();
    size_t n = 6;
    EXPECT_EQ(img.size(), 4 + 36 * n + (2 + 2 + 1) + 100000);
    uint32_t firstOfSub;
    std::memcpy(&firstOfSub, img.data() + 4 + 32 * n + 4 * 4, 4);
    EXPECT_EQ(firstOfSub, 4u);  // after main.txt's 2 and notes' 2
    // A script the log does not know is refused, and so are its flags.
    EXPECT_EQ(sd.FindReadFile("new.txt"), -1);
    int flag;
    EXPECT_FALSE(sd.GetReadFlag(-1, 0, &flag));
}

}  // namespace
