// The split of a script into stored lines and labels. The numbering is part of
// the save-file format, so each case pins the exact lines and line numbers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "script/script_tokens.h"

namespace {

using Lines = std::vector<std::pair<std::string, int>>;

// Returns the stored lines in order, each with its line number. The check inside is an EXPECT
// because a fatal gtest assertion cannot be used in a function that returns a value.
Lines Split(const std::string& text)
{
    CScriptTokens t;
    EXPECT_EQ(t.Tokenize(text.c_str()), 1);
    Lines out;
    std::string s;
    int32_t v;
    // GetAt returns 0 for the first index past the end, which stops the loop.
    for (int i = 0; t.GetLines().GetAt(i, s, v); ++i) out.emplace_back(s, v);
    return out;
}

const std::string kSpeaker = "\x81\x79" "A\x81\x7a";  // 【A】

struct SplitCase {
    const char* what;
    std::string text;
    Lines expected;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, StoredLinesAndNumbers)
{
    EXPECT_EQ(Split(GetParam().text), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SplitTest,
    testing::Values(
        SplitCase{"typical page",
                  "text\r\n<WAIT-KEY>\r\n" + kSpeaker + "\r\nmore\r\n<WAIT-KEY>\r\n",
                  {{"text", 1}, {"", 2}, {"<WAIT-KEY>", 2}, {kSpeaker, 3}, {"more", 4}, {"", 5}, {"<WAIT-KEY>", 5}}},
        SplitCase{"speaker after text is stored twice", "a\r\n" + kSpeaker + "\r\nb\r\n",
                  {{"a", 1}, {kSpeaker, 2}, {kSpeaker, 2}, {"b", 3}, {"", 4}}},
        SplitCase{"speaker after a command is stored once", "<X>\r\n" + kSpeaker + "\r\nb\r\n",
                  {{"<X>", 1}, {kSpeaker, 2}, {"b", 3}, {"", 4}}},
        SplitCase{"speaker after text on its own line", "a\r\n\r\n" + kSpeaker + "\r\n",
                  {{"a", 1}, {kSpeaker, 3}, {kSpeaker, 3}}},
        SplitCase{"command across two lines keeps its CR LF and later numbers fall behind",
                  "<Mov a,\r\n1>\r\n<X>\r\n", {{"<Mov a,\r\n1>", 1}, {"<X>", 2}}},
        SplitCase{"a > inside parentheses does not end the command", "<If L,(a>3)>\r\n", {{"<If L,(a>3)>", 1}}},
        SplitCase{"the outside flag is not a depth", "<If (a(b)>c)>\r\n", {{"<If (a(b)>", 1}, {"c)>", 1}, {"", 2}}},
        SplitCase{"a lone slash splits the text", "ab/cd", {{"ab", 1}, {"/cd", 1}}},
        SplitCase{"line comment", "// note\r\n<X>\r\n", {{"<X>", 2}}},
        SplitCase{"/*/ is a whole comment", "/*/<X>", {{"<X>", 1}}},
        SplitCase{"block comment counts its lines and ends only at */", "/* a * b\r\n c */<X>\r\n", {{"<X>", 2}}},
        SplitCase{"unended block comment swallows the rest", "x\r\n/* never\r\n<WAIT-KEY>\r\n", {{"x", 1}, {"", 2}}},
        SplitCase{"dot line after a command is skipped", "<X>\r\n.skip\r\n<Z>", {{"<X>", 1}, {"<Z>", 3}}},
        SplitCase{"dot line after text is text", "a\r\n.kept\r\n", {{"a", 1}, {".kept", 2}, {"", 3}}},
        SplitCase{"LF-only lines are one run with no line advance", "a\nb\n<X>", {{"a\nb\n", 1}, {"<X>", 1}}},
        SplitCase{"empty lines inside a run store nothing", "a\r\n\r\n\r\nb", {{"a", 1}, {"b", 4}}},
        SplitCase{"text at the end is stored", "a\r\nb", {{"a", 1}, {"b", 2}}},
        SplitCase{"a run that reaches the end stores its empty buffer", "a\r\n", {{"a", 1}, {"", 2}}},
        SplitCase{"a comment after a text line leaves an empty line", "a\r\n// c\r\n<X>", {{"a", 1}, {"", 2}, {"<X>", 3}}},
        SplitCase{"an unclosed command is dropped", "a\r\n<X", {{"a", 1}, {"", 2}}},
        SplitCase{"a lead byte and its trail are one character", "\x83<\r\n", {{"\x83<", 1}, {"", 2}}}));

TEST(ScriptTokens, LabelsPointAtTheNextStoredLine)
{
    CScriptTokens t;
    ASSERT_EQ(t.Tokenize("a\r\n[start]\r\nb\r\n[start]\r\n[end]\r\n<X>\r\n"), 1);
    // Lines: "a"(0), ""(1, before the label), "b"(2), ""(3), "<X>"(4).
    EXPECT_EQ(t.GetLabels().Find("start"), 2);  // the first of the repeated labels
    EXPECT_EQ(t.GetLabels().Find("end"), 4);
    // Both entries for the repeated label are kept; a lookup returns the first.
    EXPECT_EQ(t.GetLabels().Count(), 3);
    // Names are stored without their brackets and compared with regard to case.
    EXPECT_EQ(t.GetLabels().Find("[start]"), -1);
    EXPECT_EQ(t.GetLabels().Find("Start"), -1);
}

TEST(ScriptTokens, EmptyTextKeepsThePreviousTables)
{
    CScriptTokens t;
    ASSERT_EQ(t.Tokenize("x\r\n[l]\r\n"), 1);
    // Empty text is refused before the tables are cleared, so a caller that gets 0 still has the
    // former script.
    EXPECT_EQ(t.Tokenize(""), 0);
    EXPECT_EQ(t.GetLines().Count(), 2);
    // No line follows this label, so it points one past the two stored lines.
    EXPECT_EQ(t.GetLabels().Find("l"), 2);
}

TEST(ScriptTokens, UnclosedConstructsLongerThanTheBufferAreCut)
{
    // An unclosed speaker line, label and command running on for 5000 bytes
    // must neither overrun the collection buffer nor crash.
    std::string tail(5000, 'x');
    for (const std::string& open : {std::string("\x81\x79"), std::string("["), std::string("<")}) {
        CScriptTokens t;
        ASSERT_EQ(t.Tokenize((open + tail).c_str()), 1);
        std::string s;
        int32_t v;
        for (int i = 0; t.GetLines().GetAt(i, s, v); ++i) EXPECT_LE(s.size(), CScriptTokens::kMaxToken);
    }
    CScriptTokens t;
    // The closed forms are cut as well, and reading resumes after the closing sign. The label goes
    // into its own table, which leaves the command and the final text as the two lines.
    ASSERT_EQ(t.Tokenize(("<" + tail + ">\r\n[" + tail + "]\r\n" + tail).c_str()), 1);
    ASSERT_EQ(t.GetLines().Count(), 2);
    EXPECT_EQ(t.GetLines().TextAt(0)->size(), CScriptTokens::kMaxToken);
    EXPECT_EQ(t.GetLines().TextAt(1)->size(), CScriptTokens::kMaxToken);
    EXPECT_EQ(t.GetLabels().Count(), 1);
}

TEST(NameTable, AddShortensAndGetAtChecksTheIndex)
{
    CNameTable n;
    EXPECT_EQ(n.Add("[abc]", 7), 1);
    EXPECT_EQ(n.Find("abc"), 7);
    // "[abc]" is compared with the stored "abc" before its brackets are removed, so it does not
    // count as a duplicate and a second entry with value 8 is added. Find stops at the first one
    // and still gives 7.
    EXPECT_EQ(n.Add("[abc]", 8), 1);  // the test looks at the unchanged name
    EXPECT_EQ(n.Find("abc"), 7);
    EXPECT_EQ(n.Add("abc", 9), 0);  // this one matches a stored name
    std::string s;
    int32_t v;
    // Two entries exist after the refused third one, so 2 is the first invalid index.
    EXPECT_EQ(n.GetAt(2, s, v), 0);
    EXPECT_EQ(n.GetAt(-1, s, v), 0);
    ASSERT_EQ(n.GetAt(1, s, v), 1);
    EXPECT_EQ(v, 8);
}

TEST(ScriptTokens, ReadCharTakesLeadBytesWithTheirTrail)
{
    // Room for a two-byte character and its terminator.
    char buf[3];
    const char* text = "\x82\xa0z";
    // The result is the number of bytes taken, by which the caller moves on; 0 means the position
    // has reached the end of the text.
    EXPECT_EQ(CScriptTokens::ReadChar(text, buf, 3, 0, 3), 2);
    EXPECT_STREQ(buf, "\x82\xa0");
    EXPECT_EQ(CScriptTokens::ReadChar(text, buf, 3, 2, 3), 1);
    EXPECT_EQ(CScriptTokens::ReadChar(text, buf, 3, 3, 3), 0);
    // A lead byte as the last byte of the text stands alone.
    EXPECT_EQ(CScriptTokens::ReadChar("\x82", buf, 3, 0, 1), 1);
}

}  // namespace

namespace {

TEST(ScriptTokens, PageIndexFollowsTheCurrentLines)
{
    CScriptTokens t;
    ASSERT_EQ(t.Tokenize("<WAIT-KEY>\r\n<WAIT-TIME>\r\n<X>\r\n"), 1);
    EXPECT_EQ(t.PageIndex(2), 2);
    // Another script of the same length: the counts are the new script's.
    ASSERT_EQ(t.Tokenize("<X>\r\n#\r\n"), 1);
    EXPECT_EQ(t.PageIndex(0), 0);
    // The "#" line belongs to no page and gives -1, while a negative line index counts as the
    // start of the script.
    EXPECT_EQ(t.PageIndex(1), -1);
    EXPECT_EQ(t.PageIndex(-3), 0);
    t.AddToken("<WAIT-KEY>", 9);
    // A line index far past the end gives -1 too, also after a line was added by hand.
    EXPECT_EQ(t.PageIndex(500), -1);
}

}  // namespace
