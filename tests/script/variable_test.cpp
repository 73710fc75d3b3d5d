// Script variables and the comma tables that declare them and the other data.
#include <gtest/gtest.h>

#include <string>

#include "script/csv_readers.h"
#include "script/emotion_icon_table.h"
#include "script/layout_table.h"
#include "script/variable.h"

namespace {

// Feeds small comma tables built in memory to the parsers for script variables, layout rectangles,
// emotion icons, batch animation rows and name plates, then checks what the filled tables answer.
// ReadVars passes a string and its length to the variable parser, and the tests go on with
// lookups, writes or row access on the same object. Tables are local to their test, so no state
// passes from one test to the next. The cases sit at the limits: clamping, repeated names, row
// counts, cut text, and lines that are skipped or end a table.
VariableCsvResult ReadVars(CVariable& v, const std::string& csv) { return ParseVariableCsv(v, csv.data(), csv.size()); }

TEST(Variable, WritesAreClampedByTheValueItself)
{
    CVariable v;
    ASSERT_EQ(ReadVars(v, "name,init,min,max\r\nflag,0,0,1\r\nodd,5,10,2\r\nwide,-7,-100,100\r\n"), VariableCsvResult::kOk);
    struct Case {
        const char* name;
        int32_t set;
        int32_t expect;
    } cases[] = {
        {"flag", 5, 1}, {"flag", -3, 0}, {"flag", 1, 1},
        {"odd", 5, 2},  // minimum above the maximum: a value between them becomes the maximum
        {"odd", 0, 10}, {"odd", 11, 2}, {"wide", INT32_MIN, -100},
    };
    // One bound at most is applied, the upper one first. With odd (10 to 2), 5 exceeds 2 and
    // becomes 2, while 0 does not exceed 2, falls below 10 and becomes 10. A clamped write still
    // returns 1.
    for (const Case& c : cases) {
        ASSERT_EQ(v.Set(c.name, c.set), 1);
        EXPECT_EQ(v.Get(c.name), c.expect) << c.name << " <- " << c.set;
    }
    EXPECT_EQ(v.Set("missing", 1), 0);
    // A variable such as wide may really hold -1, so this result alone does not prove that a name
    // is missing; the 0 from Set does.
    EXPECT_EQ(v.Get("missing"), -1);
    EXPECT_EQ(v.Get("FLAG"), -1);  // names are case-sensitive
}

TEST(Variable, TheLastRowOfANameWinsAndResetKeepsSystemWideValues)
{
    CVariable v;
    ReadVars(v, "h\nx,1,0,9\nx,2,0,9\ng_clear_flg,0,0,9\nG_seen,0,0,9\nlocal,4,0,9\n");
    EXPECT_EQ(v.Get("x"), 2);
    // Both rows of x stay in the table, and the write goes to the later one, the same row that Get
    // finds.
    v.Set("x", 7);
    EXPECT_EQ(v.Row(0).value, 1);  // the earlier row keeps its initial value
    EXPECT_EQ(v.Row(1).value, 7);
    v.Set("g_clear_flg", 3);
    v.Set("G_seen", 4);
    v.Set("local", 9);
    v.ResetGameVariables();
    EXPECT_EQ(v.Get("g_clear_flg"), 3);  // "g_" is system-wide too
    EXPECT_EQ(v.Get("G_seen"), 4);
    EXPECT_EQ(v.Get("local"), 4);
    // Reset goes back to the initial value of the row that lookups use, 2 and not 1.
    EXPECT_EQ(v.Get("x"), 2);
    EXPECT_EQ(v.Get("G_CLEAR_FLG"), -1);
}

TEST(Variable, CsvLinesEndingTheTableOrSkipped)
{
    CVariable v;
    // A line of CR alone is skipped; an empty line ends the table there.
    ReadVars(v, "h\r\na,1,0,9\r\n\r\nb,2,0,9\r\n\nc,3,0,9\r\n");
    // The CR LF after the row of a is the skipped line; the bare LF after the row of b is the
    // empty one, so c is not read.
    EXPECT_EQ(v.GetCount(), 2);
    EXPECT_EQ(v.Get("b"), 2);
    EXPECT_EQ(v.Get("c"), -1);
    // An initial value outside the range stays as declared until the first write.
    ReadVars(v, "h\nd,50,0,9\n");
    EXPECT_EQ(v.Get("d"), 50);
}

TEST(Variable, TwoThousandRowsAreReportedAndLeaveNoVariables)
{
    std::string csv = "h\n";
    for (int i = 0; i < 2000; ++i) csv += "v" + std::to_string(i) + ",1,0,9\n";
    CVariable v;
    EXPECT_EQ(ReadVars(v, csv), VariableCsvResult::kTooManyRows);
    // The rows read before the limit was hit are not left behind either. The same object then
    // takes 1999 rows, the largest count accepted.
    EXPECT_EQ(v.Get("v0"), -1);
    csv = "h\n";
    for (int i = 0; i < 1999; ++i) csv += "v" + std::to_string(i) + ",1,0,9\n";
    EXPECT_EQ(ReadVars(v, csv), VariableCsvResult::kOk);
    EXPECT_EQ(v.Get("v1998"), 1);
}

TEST(Variable, LongNamesAndLinesAreCut)
{
    CVariable v;
    std::string longName(40, 'n');
    std::string csv = "h\n" + longName + ",3,0,9\n" + std::string(600, 'z') + ",1,0,1\nok,5,0,9\n";
    ReadVars(v, csv);
    // A name keeps its first 19 characters, and the over-long line before ok does not disturb the
    // row that follows it.
    EXPECT_EQ(v.Get(longName.substr(0, 19).c_str()), 3);
    EXPECT_EQ(v.Get("ok"), 5);
    EXPECT_EQ(v.SetAt(2000, 1), 0);
    EXPECT_EQ(v.Define(-1, "x", 0, 0, 0), 0);
}

TEST(DataTables, LayoutRowsAndHits)
{
    CLayoutTable t;
    LayoutRect rows[CLayoutTable::kTitleRows];
    // A line that starts with CR is skipped even with text behind it and takes up no row, so
    // second lands in rows[1].
    std::string csv = "label,x,y,sx,sy,w,h\r\nfirst,100,50,1,2,20,10\r\n\rskipped\r\nsecond,-5,6,7,8,9,10\r\n";
    for (int i = 0; i < 40; ++i) csv += "more,1,1,1,1,1,1\r\n";  // more lines than rows: ignored
    CLayoutTable::ParseCsv(rows, CLayoutTable::kTitleRows, csv.data(), csv.size());
    EXPECT_EQ(rows[0].x, 100);
    EXPECT_EQ(rows[0].height, 10);
    EXPECT_EQ(rows[1].x, -5);
    EXPECT_EQ(rows[24].x, 1);
}

TEST(DataTables, EmotionIcons)
{
    CEmotionIconTable t;
    std::string csv = "no,key,value\r\n";
    for (int i = 0; i < 300; ++i) csv += std::to_string(i) + ",k" + std::to_string(i) + ",p" + std::to_string(i) + ".bmp\r\n";
    ParseEmotionIconCsv(t, csv.data(), csv.size());
    EXPECT_EQ(t.GetCount(), 255);
    // Rows are numbered from 0, so 255 kept rows end at index 254.
    EXPECT_EQ(t.Find("k254"), 254);
    EXPECT_EQ(t.Find("k255"), -1);
    char value[32];
    ASSERT_EQ(t.GetValue(3, value, sizeof(value)), 1);
    EXPECT_STREQ(value, "p3.bmp");
    EXPECT_EQ(t.GetValue(255, value, sizeof(value)), 0);
    // A line of CR alone adds a row with an empty key, which ends every later search.
    std::string gap = "h\n1,a,x\n\r\n2,b,y\n";
    ParseEmotionIconCsv(t, gap.data(), gap.size());
    EXPECT_EQ(t.GetCount(), 3);
    EXPECT_EQ(t.Find("a"), 0);
    EXPECT_EQ(t.Find("b"), -1);
    // An index below the count may still have no value: row 1 came from the CR line.
    EXPECT_EQ(t.GetValue(1, value, sizeof(value)), 0);
}

TEST(DataTables, BatchAnimationAndNamePlates)
{
    BatchAnimRow batch[365];
    std::string b = "bg01.bmp,a01.bmp\r\nbg02.bmp,a02.bmp\r\nxy\nbg03.bmp,a03.bmp\r\n";
    EXPECT_EQ(ParseBatchAnimCsv(batch, 365, b.data(), b.size()), 2);  // a two-byte line ends it
    EXPECT_STREQ(batch[1].value, "a02.bmp");
    std::string many;
    for (int i = 0; i < 400; ++i) many += "name" + std::to_string(i) + "," + std::string(40, 'v') + "\n";
    // The count returned stops at the array size, and a 40-character value is cut to 31 plus its
    // terminator.
    EXPECT_EQ(ParseBatchAnimCsv(batch, 365, many.data(), many.size()), 365);
    EXPECT_EQ(std::string(batch[0].value), std::string(31, 'v'));

    NamePlateRow plates[100];
    std::string n = "alice,0,32\nbob,192,64\n";
    EXPECT_EQ(ParseNamePlateCsv(plates, 100, n.data(), n.size()), 2);  // no header
    EXPECT_STREQ(plates[0].name, "alice");
    EXPECT_EQ(plates[1].srcX, 192);
    std::string lots;
    for (int i = 0; i < 150; ++i) lots += "p" + std::to_string(i) + ",1,2\n";
    EXPECT_EQ(ParseNamePlateCsv(plates, 100, lots.data(), lots.size()), 100);
}

}  // namespace
