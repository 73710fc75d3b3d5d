// The command parser: splitting, variables and arithmetic, conditions, jumps and
// calls, choices, window text, speaker lines and the sound commands.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/crt_rand.h"
#include "script_fixture.h"
#include "sound/sound_channel_calls.h"
#include "support/keep_rand_state.h"
#include "support/virtual_time.h"


namespace {

using ParserTest = ScriptFixture;

// Each row goes through ParseCommand as a whole line; the name and arguments are then read back
// from the script object, which holds those of the command run last. A space after the name opens
// a first argument even when nothing follows it: "<WAIT-TIME >" has one empty argument,
// "<WAIT-TIME>" has none.
TEST_F(ParserTest, SplitsNameAndArguments)
{
    struct Case {
        const char* line;
        int code;
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"<Mov a, 3>", 1, "Mov", {"a", "3"}},
        {"<Mov a,,3>", 1, "Mov", {"a", "", "3"}},
        {"<WAIT-TIME >", 3, "WAIT-TIME", {""}},
        {"<WAIT-TIME>", 3, "WAIT-TIME", {}},
        {"<If L,(a>3)>", 0, "If", {"L", "a>3"}},
        {"<If L,(a > 3 ),b>", 0, "If", {"L", "a>3", "b"}},
        {"<Mov a,3", 22, "Mov", {"a", "3"}},  // no closing ">" within the line
        {"<Mov", 22, "Mov", {}},
        {"<Nonsense 1,2>", 0, "Nonsense", {"1", "2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.code) << c.line;
        EXPECT_STREQ(m_Script.CommandName(), c.name) << c.line;
        // For an unclosed line the code and the name are compared, but not the arguments in the
        // row.
        if (c.code == 22) continue;
        ASSERT_EQ(m_Script.ArgCount(), static_cast<int>(c.args.size())) << c.line;
        for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(m_Script.Arg(static_cast<int>(i)), c.args[i]) << c.line;
        // The index one past the last argument reads as an empty string, so a command can look at
        // an optional argument without testing the count first.
        EXPECT_STREQ(m_Script.Arg(static_cast<int>(c.args.size())), "");
    }
}

TEST_F(ParserTest, OverlongNamesArgumentsAndArgumentCountsAreCut)
{
    // Builds "<SEL-DEL 0,1,2,...,59>", where argument n is the text of n, so a kept argument can
    // be checked by its value. The surplus is dropped without an error and the command still
    // returns 1.
    std::string many = "<SEL-DEL";
    for (int i = 0; i < 60; ++i) many += (i ? "," : " ") + std::to_string(i);
    many += ">";
    EXPECT_EQ(Run(many), 1);
    EXPECT_EQ(m_Script.ArgCount(), CScript::kMaxArgs);
    EXPECT_STREQ(m_Script.Arg(39), "39");
    // The same 400 characters are cut twice: to 259 bytes as an argument, then to 31 in the scene
    // name.
    std::string longArg = "<SCENE-NAME " + std::string(400, 's') + ">";
    EXPECT_EQ(Run(longArg), 1);
    EXPECT_EQ(std::string(m_Script.Arg(0)).size(), 259u);
    EXPECT_EQ(std::string(m_pState->sceneName), std::string(31, 's'));
    // The cut name matches no command, so the result is 0 as for "<Nonsense 1,2>", not the 22 of
    // an unclosed line.
    std::string longName = "<" + std::string(400, 'N') + ">";
    EXPECT_EQ(Run(longName), 0);
    EXPECT_EQ(std::string(m_Script.CommandName()).size(), 259u);
}

TEST_F(ParserTest, ValuesOfTokens)
{
    SetVar("a", 12);
    SetVar("b", -1);
    // A token that is neither a variable nor a number gives -1. Since b really holds -1, the
    // result alone cannot tell an unknown name from such a value. Number reading skips a leading
    // space, stops at the first character that does not fit (" -4x" is -4) and saturates at
    // INT_MAX.
    struct Case {
        const char* token;
        int32_t value;
    } cases[] = {{"a", 12}, {"17", 17}, {" -4x", -4}, {"0", 0}, {"00", 0}, {"", -1}, {"nope", -1},
                 {"\x82\xa0", -1}, {"b", -1}, {"99999999999", INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(m_Script.GetValue(c.token), c.value) << c.token;
}

TEST_F(ParserTest, Arithmetic)
{
    // The result goes into the first argument. Sums and products wrap at 32 bits: 65536 * 65536 is
    // 2^32 and leaves 0. Division truncates toward zero, so -7 / 2 is -3 and -7 mod 3 is -1. A
    // zero divisor stores 0, and INT_MIN with -1, whose quotient does not fit, gives INT_MIN for
    // Div and 0 for Mod.
    struct Case {
        const char* line;
        int32_t a, b, result;
    } cases[] = {
        {"<Mov a,b>", 1, 5, 5},
        {"<Add a,b>", 4, 3, 7},
        {"<Sub a,b>", 4, 3, 1},
        {"<Mul a,b>", -4, 3, -12},
        {"<Div a,b>", -7, 2, -3},
        {"<Div a,b>", 7, 0, 0},
        {"<Div a,b>", INT_MIN, -1, INT_MIN},
        {"<Mod a,b>", -7, 3, -1},
        {"<Mod a,b>", 7, 0, 0},
        {"<Mod a,b>", INT_MIN, -1, 0},
        {"<Inc a>", INT_MAX, 0, INT_MIN},
        {"<Dec a>", 5, 0, 4},
        {"<Add a,b>", INT_MAX, 1, INT_MIN},
        {"<Mul a,b>", 65536, 65536, 0},
        {"<Add a,7>", 1, 0, 8},
    };
    for (const Case& c : cases) {
        // Both variables span the full 32-bit range in the fixture, so no clamping hides a wrapped
        // result.
        SetVar("a", c.a);
        SetVar("b", c.b);
        EXPECT_EQ(Run(c.line), 1) << c.line;
        EXPECT_EQ(Var("a"), c.result) << c.line << " a=" << c.a << " b=" << c.b;
    }
    EXPECT_EQ(Run("<Div x,0>"), 1);
    EXPECT_EQ(Var("x"), 0);
    // The fixture limits x to 0..9, so storing 50 leaves the upper bound.
    EXPECT_EQ(Run("<Mov x,50>"), 1);
    EXPECT_EQ(Var("x"), 9);
    EXPECT_EQ(Run("<Mov nothing,5>"), 1);  // not a variable: nothing changes
}

TEST_F(ParserTest, RandomNumbersFollowTheRuntimeSequence)
{
    KeepRandState keep;
    CrtRandSetState(1);
    int first[5];
    // Pins the generator itself before the Rnd rows build on it. From state 1 the first step gives
    // 214013 + 2531011 = 2745024, and its upper half, 2745024 / 65536, is 41.
    for (int& v : first) v = CrtRand();
    EXPECT_EQ(std::vector<int>(first, first + 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));

    // The value is the lower bound plus the draw modulo the difference of the bounds. For 1 and 6
    // that is 1 + 41 % 5 = 2; for the reversed pair the second draw counts, 1 + 18467 % 5 = 3.
    struct Case {
        const char* line;
        int32_t result;
        uint32_t drawsAfter;
    } cases[] = {
        {"<Rnd a,3,3>", 3, 0},                            // equal bounds draw nothing
        {"<Rnd a,1,6>", 1 + 41 % 5, 1},                   // hi itself is never drawn
        {"<Rnd a,6,1>", 1 + 18467 % 5, 2},                // reversed: the first draw is thrown away
        {"<Rnd a,-2147483648,2147483647>", INT_MIN + 41, 1},  // the range does not overflow
    };
    for (const Case& c : cases) {
        CrtRandSetState(1);
        EXPECT_EQ(Run(c.line), 1);
        EXPECT_EQ(Var("a"), c.result) << c.line;
        // Steps the state by hand as often as the row says and compares it with the real one. This
        // catches an extra or missing draw that the stored value would not show, but that would
        // shift later random numbers.
        uint32_t s = 1;
        for (uint32_t i = 0; i < c.drawsAfter; ++i) s = s * 214013u + 2531011u;
        EXPECT_EQ(CrtRandGetState(), s) << c.line;
    }
}

TEST_F(ParserTest, ConditionsAndTheirGroups)
{
    LoadScript("<X>\r\n[L]\r\n<Y>\r\n#\r\n");
    // "&" joins terms into a group and "|" starts the next group; one group that holds is enough.
    // With a = 5 and b = 0, "a==1,&,b==2,|,a==5" fails in its first group and jumps through the
    // second. Code 16 reports the jump, 0 that the script goes on with the next line.
    struct Case {
        const char* line;
        int32_t a, b;
        int code;
    } cases[] = {
        {"<If L,a==1,|,b==2>", 0, 2, 16},
        {"<If L,a==1,|,b==2>", 1, 0, 16},
        {"<If L,a==1,|,b==2>", 0, 0, 0},
        {"<If L,a==1,&,b==2>", 1, 2, 16},
        {"<If L,a==1,&,b==2>", 1, 0, 0},
        {"<If L,a==1,&,b==2>", 0, 2, 0},
        {"<If L,a==1,&,b==2,|,a==5>", 5, 0, 16},
        {"<If L,a==1>", 0, 0, 0},
        {"<If L,(a>3)>", 4, 0, 16},
        {"<If L,(a>3)>", 3, 0, 0},
        {"<If L,a!=b>", 1, 2, 16},
        {"<If L,a<=b>", 2, 2, 16},
        {"<If L,a>=b>", 1, 2, 0},
        {"<If L,(a<b)>", 1, 2, 16},
        {"<If L,a=b>", 2, 2, 16},   // an operator beginning with "=" tests equality
        {"<If L,(a=>b)>", 2, 2, 16},
        {"<If L,a=>b>", 2, 2, 0},  // outside parentheses the ">" ends the line: "a=" against -1
        {"<If L,a<>b>", 1, 2, 0},  // unknown operators never hold
        {"<If L,a>", 0, 0, 0},      // no operator at all
        {"<If L,a==1,&>", 1, 0, 0},  // a connector written last
        {"<If>", 0, 0, 0},
        {"<If L,a==1,>", 1, 0, 16},  // an empty connector ends the group
    };
    for (const Case& c : cases) {
        SetVar("a", c.a);
        SetVar("b", c.b);
        m_pState->lineIndex = 0;
        EXPECT_EQ(Run(c.line), c.code) << c.line << " a=" << c.a << " b=" << c.b;
        EXPECT_EQ(m_pState->lineIndex, c.code == 16 ? 1 : 0) << c.line;
    }
    // A label the table lacks still reports a jump and leaves the line index.
    m_pState->lineIndex = 3;
    // The condition has to hold here; otherwise the command would return 0 and the missing label
    // would not come into play.
    SetVar("a", 1);
    EXPECT_EQ(Run("<If missing,a==1>"), 16);
    EXPECT_EQ(m_pState->lineIndex, 3);
}

TEST_F(ParserTest, CallsNestNinetyNineDeepAndReturn)
{
    LoadScript("[top]\r\n<JUMP-RETURN top>\r\n#\r\n");
    for (int i = 0; i < 99; ++i) {
        // A different line index before each call gives each stack entry its own return line, so
        // the last entry can be told apart: 5 + 98 = 103.
        m_pState->lineIndex = 5 + i;
        ASSERT_EQ(Run("<JUMP-RETURN top>"), 16) << i;
        EXPECT_EQ(m_pState->lineIndex, 0);
    }
    EXPECT_EQ(m_pState->callDepth, 99);
    // A call refused for lack of room returns 22 and leaves the depth alone, so the 99 stored
    // returns stay usable.
    EXPECT_EQ(Run("<JUMP-RETURN top>"), 22);  // the hundredth: the stack holds 99
    EXPECT_EQ(m_pState->callDepth, 99);
    EXPECT_STREQ(m_pState->callScripts[98], "main.txt");
    EXPECT_EQ(m_pState->callLines[98], 5 + 98);
    EXPECT_EQ(Run("<JUMP-CLEAR>"), 1);
    EXPECT_EQ(m_pState->callDepth, 0);
    // With nothing to return to, the command is replaced by TITLE-RETURN with no arguments, and
    // the caller sees that name and its code 14 as if the script had written it.
    EXPECT_EQ(Run("<Return>"), 14);  // empty stack: back to the title
    EXPECT_STREQ(m_Script.CommandName(), "TITLE-RETURN");
    EXPECT_EQ(m_Script.ArgCount(), 0);
}

TEST_F(ParserTest, AFailedLoadKeepsTheScriptName)
{
    LoadScript("[here]\r\n<X>\r\n#\r\n");
    m_pState->lineIndex = 1;
    // Nothing in the script archive: the jump fails and nothing changes.
    EXPECT_EQ(Run("<Jump here,missing.txt>"), 22);
    EXPECT_STREQ(m_pState->scriptName, "main.txt");
    EXPECT_EQ(m_pState->lineIndex, 1);
    // The old label table must also survive the failed load, or this jump could not find its
    // label.
    EXPECT_EQ(Run("<Jump here>"), 16);
    EXPECT_EQ(m_pState->lineIndex, 0);
}

TEST_F(ParserTest, ReadingPastTheLastLineEndsTheScript)
{
    int32_t endRequest = 0;
    // ReadLine sets this variable through the stored pointer when the script ends. The second
    // pointer, for the skip flag, may be null.
    m_Script.SetSceneFlags(&endRequest, nullptr);
    LoadScript("text without an end");
    EXPECT_EQ(m_Script.ReadLine(m_pState), 1);
    EXPECT_EQ(endRequest, 0);
    // Reading on after the end is harmless: the code stays 21 however often the line is asked for.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_Script.ReadLine(m_pState), 21);
    EXPECT_EQ(endRequest, 1);
    LoadScript("#\r\n");
    endRequest = 0;
    // The "#" line ends the script on its own, before the last stored line has been passed.
    EXPECT_EQ(m_Script.ReadLine(m_pState), 21);
    EXPECT_EQ(endRequest, 1);
}

TEST_F(ParserTest, ReadLineCodesByKind)
{
    std::string speaker = "\x81\x79" "Bob\x81\x7a";
    LoadScript("Hello\r\n<wait-key>\r\n" + speaker + "\r\n<Unknown>\r\n\x82\xa0text\r\n#\r\n");
    std::vector<int> codes;
    for (int i = 0; i < 9; ++i) codes.push_back(m_Script.ReadLine(m_pState));
    // Hello, empty line, wait-key (any case), speaker, unknown, text, end, the
    // empty line the end's run leaves, then past the last line.
    EXPECT_EQ(codes, (std::vector<int>{1, 1, 2, 23, 0, 1, 21, 1, 21}));
    // Neither the wait nor the speaker line clears the page, so both texts stand on it one after
    // the other. The speaker's name is kept beside the glyphs, not among them.
    EXPECT_EQ(PageText(), "Hello\x82\xa0text");
    EXPECT_STREQ(Page().speakerName, "Bob");
}

TEST_F(ParserTest, ACommandWrittenOverTwoLinesRuns)
{
    LoadScript("<Mov a,\r\n7>\r\n<SEL-ADD 0,\r\n  Go on>\r\n#\r\n");
    // The line break stays inside the stored command, so the second argument is "\r\n7"; reading
    // it as a number skips the break.
    EXPECT_EQ(m_Script.ReadLine(m_pState), 1);
    EXPECT_EQ(Var("a"), 7);
    EXPECT_EQ(m_Script.ReadLine(m_pState), 1);
    EXPECT_STREQ(m_pState->choices[0].text, "\r\nGoon");  // spaces dropped, the line break kept
    EXPECT_EQ(m_Script.ReadLine(m_pState), 21);
}

TEST_F(ParserTest, SpeakerLinesSetNameAndColour)
{
    SystemSettings& s = m_Script.GetSaveData().GetSettings();
    // The name is looked up in this list, and the index of the match becomes the page's speaker
    // colour. A name that is not listed gives -1.
    std::snprintf(s.speakerNames[5], sizeof(s.speakerNames[5]), "Ann");
    s.speakerColours[5] = 0x00332211;
    const std::string open = "\x81\x79", close = "\x81\x7a";
    struct Case {
        std::string name;
        std::string shown;  // on the page
        int colour;
    } cases[] = {
        {"Ann", "Ann", 5},
        {"Zed", "Zed", -1},
        {"", "", -1},
        {"\x81" "E", "\x81" "E\x81" "E\x81" "E", -1},  // "・" becomes "・・・"
        {"\x81" "Ex\x81" "E", "\x81" "E\x81" "E\x81" "E", -1},
        {std::string(60, 'n'), std::string(31, 'n'), -1},
    };
    for (const Case& c : cases) {
        std::string line = open + c.name + close;
        // Run directly, a speaker line returns 20; the same kind of line read through ReadLine
        // returns 23.
        EXPECT_EQ(Run(line), 20);
        EXPECT_STREQ(m_Script.CommandName(), "\x96\xbc\x91O");
        // The page holds 31 bytes of the name while the argument keeps all 60, so the long row
        // needs its own comparison. The dots are expanded in both places.
        if (c.name.size() < 32) EXPECT_EQ(m_Script.Arg(0), c.shown);
        else EXPECT_EQ(m_Script.Arg(0), c.name);
        EXPECT_EQ(std::string(Page().speakerName), c.shown);
        EXPECT_EQ(Page().speakerColour, c.colour);
    }
    // Text after a listed speaker takes that speaker's colour.
    Run(open + "Ann" + close);
    // Loading another script keeps the speaker on the page, so its text is still drawn in colour
    // 5. The low byte of 0x00332211 is red, which gives 0x11 for red and 0x33 for blue.
    LoadScript("hi\r\n#\r\n", "other.txt");
    m_Script.ReadLine(m_pState);
    EXPECT_EQ(Page().glyphs[Page().glyphCount - 1].red, 0x11);
    EXPECT_EQ(Page().glyphs[Page().glyphCount - 1].blue, 0x33);
    // A lead byte that is not "【" is no speaker line.
    EXPECT_EQ(Run("\x82\xa0"), 0);
}

TEST_F(ParserTest, ChoicesAndTheirBounds)
{
    LoadScript("<SEL-RUN>\r\n#\r\n");
    // SEL-ADD takes entry and text, or entry, label and text. SEL-ADDR also names a script before
    // the text and sets the call flag.
    EXPECT_EQ(Run("<SEL-ADD 0,First>"), 1);
    EXPECT_EQ(Run("<SEL-ADD 1,lab,Second>"), 1);
    EXPECT_EQ(Run("<SEL-ADDR 2,lab,next.txt,Third>"), 1);
    EXPECT_EQ(Run("<SEL-ADD 3,lab,Fourth>"), 1);
    EXPECT_STREQ(m_pState->choices[1].label, "lab");
    EXPECT_STREQ(m_pState->choices[2].scriptName, "next.txt");
    EXPECT_EQ(m_pState->choices[2].callFlag, 1);
    EXPECT_EQ(m_pState->choices[2].index, 2);
    EXPECT_EQ(m_Script.ReadLine(m_pState), 17);
    EXPECT_EQ(PageText(), "First\nSecond\nThird");  // entries 3 and 4 are never shown
    EXPECT_EQ(m_pState->choiceRun, 1);

    // A copy of the whole state, taken while real entries exist, so the byte comparison also
    // catches a refused command that changes some unrelated field. The return code cannot show a
    // refusal, since it is 1 either way.
    ScriptState before = *m_pState;
    // Entry numbers outside the arrays are refused and change nothing.
    for (const char* line : {"<SEL-ADD 5,x>", "<SEL-ADD -1,x>", "<SEL-DEL 7>", "<SELMASK-ADD 16,l,1,2,3>",
                             "<SELMASK-DEL -3>", "<WinCurrent 3>", "<WinCurrent -1>"}) {
        EXPECT_EQ(Run(line), 1) << line;
        EXPECT_EQ(std::memcmp(&before, m_pState, sizeof(ScriptState)), 0) << line;
    }
    // Deleting an entry empties its text; the entries are not moved up, so the others keep their
    // numbers.
    EXPECT_EQ(Run("<SEL-DEL 1>"), 1);
    EXPECT_EQ(m_pState->choices[1].text[0], 0);
    EXPECT_EQ(Run("<SEL-DEL ALL>"), 1);
    EXPECT_EQ(m_pState->choices[0].text[0], 0);

    // Entry 15 is the last one accepted. Colour values keep their low byte, so 300 becomes 44.
    EXPECT_EQ(Run("<SELMASK-ADD 15,lab,300,2,3>"), 1);
    EXPECT_EQ(m_pState->maskChoices[15].used, 1);
    EXPECT_EQ(m_pState->maskChoices[15].keyRed, 300 & 0xFF);
    EXPECT_EQ(Run("<SELMASK-RUN>"), 18);
    std::string longText = "<SEL-ADD 0," + std::string(200, 't') + ">";
    EXPECT_EQ(Run(longText), 1);
    EXPECT_EQ(std::string(m_pState->choices[0].text), std::string(149, 't'));
    EXPECT_EQ(Run("<SELMASK-LOAD " + std::string(50, 'm') + ">"), 1);
    EXPECT_EQ(std::string(m_pState->maskPicture), std::string(31, 'm'));
}

TEST_F(ParserTest, WindowCommands)
{
    // The frame, picture, font and number commands below act on the window chosen here, which is
    // why the checks look at index 2.
    EXPECT_EQ(Run("<WinCurrent 2>"), 1);
    EXPECT_EQ(m_pState->currentWindow, 2);
    EXPECT_EQ(Run("<WIN-FRAME on>"), 14);
    EXPECT_EQ(m_pState->windows[2].frameFlag, 1);
    EXPECT_EQ(Run("<WinImage frame.bmp>"), 6);
    EXPECT_STREQ(m_pState->windows[2].pictureName, "frame.bmp");
    EXPECT_EQ(Run("<WIN-FONTCOLOR-START 257,2,3>"), 1);
    EXPECT_EQ(m_pState->styles[2].red, 1);
    EXPECT_EQ(Run("<WIN-FONTSIZE 6,-2>"), 1);
    EXPECT_EQ(m_pState->styles[2].glyphWidth, 24);
    EXPECT_EQ(m_pState->styles[2].glyphHeight, 16);
    EXPECT_EQ(Run("<WIN-FONTCOLOR-END>"), 1);
    EXPECT_EQ(m_pState->styles[2].red, 255);
    m_pState->windows[0].priority = 0x12345678;
    // The first value goes to window 0 although window 2 is current. 511 is 0x1FF, so its low byte
    // 0xFF replaces 0x78 and the upper three bytes stay.
    EXPECT_EQ(Run("<WinSetPry 511,1,2>"), 14);
    EXPECT_EQ(m_pState->windows[0].priority, 0x123456FF);  // only the low byte
    // The commas count as glyphs: "1,234,567" has nine, so the line break that follows lands at
    // index 9.
    EXPECT_EQ(Run("<WIN-NUMBER 1234567,Full,Comma>"), 1);
    EXPECT_EQ(Page(2).glyphCount, 9);
    EXPECT_EQ(Run("<CR>"), 1);
    EXPECT_STREQ(Page(2).glyphs[9].character, "\n");
    EXPECT_EQ(Run("<MessageSpeed ON,FAST>"), 1);
    EXPECT_EQ(m_pState->speedOverrideValue, 1);
    // An unknown speed word is ignored and the value set by FAST remains.
    EXPECT_EQ(Run("<MessageSpeed ON,other>"), 1);
    EXPECT_EQ(m_pState->speedOverrideValue, 1);
    EXPECT_EQ(Run("<MessageSpeed OFF,NOWAIT>"), 1);
    EXPECT_EQ(m_pState->speedOverride, 0);
    EXPECT_EQ(Run("<WAIT-ICON On>"), 1);
    EXPECT_EQ(m_pState->waitIcon, 1);
    // The switch word must match as a whole: "ONE" does not count as "ON".
    EXPECT_EQ(Run("<SYSTEM-LOCK ONE>"), 1);
    EXPECT_EQ(m_pState->systemLock, 0);
    EXPECT_EQ(Run("<WIN-DISPLAY ON>"), 1);
    EXPECT_EQ(m_pState->winDisplay, 1);
    VirtualTimeScope time(1000);
    EXPECT_EQ(Run("<SYNC-START>"), 1);
    // SYNC-END stores the time passed since SYNC-START, not the clock itself, so the result equals
    // this step.
    QmAdvanceTime(750);
    EXPECT_EQ(Run("<SYNC-END a>"), 1);
    EXPECT_EQ(Var("a"), 750);
}

TEST_F(ParserTest, DispatchOnlyCommandsReturnTheirCodes)
{
    // These rows pin the return code alone. Several commands are written without arguments and
    // must cope with that, and "chr-load" shows that the case of a command name does not matter.
    struct Case {
        const char* line;
        int code;
    } cases[] = {{"<RenderFlip>", 1},   {"<RenderUpdate>", 13}, {"<ObjSetCol>", 1},  {"<chr-load a>", 11},
                 {"<DRAW 1>", 12},      {"<Snow>", 1},          {"<FILTER-SCREEN>", 12}, {"<LeafPow>", 1},
                 {"<FILTER-REVERS>", 12}, {"<WIN-XY>", 14},      {"<WinType>", 6},    {"<RenderSet>", 10},
                 {"<MOVIE-PLAY>", 1},   {"<SYSTEM-ICON>", 1},   {"<TITLE-RETURN>", 14}, {"<DateWin>", 1},
                 {"<Date>", 12},        {"<EVENT x>", 12},      {"<WAIT-TIME 5>", 3}};
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.code) << c.line;
}

// Records every channel call.
class RecordingChannels : public CSoundChannelCalls {
public:
    int Stop(int ch) override { return Note("Stop", ch); }
    int StopKeepTask(int ch) override { return Note("StopKeepTask", ch); }
    int Load(int ch, uint32_t, const char* f) override { return Note(std::string("Load ") + f, ch); }
    int PlayLoaded(int ch, int loop) override { return Note("PlayLoaded " + std::to_string(loop), ch); }
    int Play(int ch, uint32_t kind, const char* f, int loop) override
    {
        // The entry reads channel, call, kind, file, loop. Load and FadeIn leave the kind out of
        // their entries, so the expected strings differ in form.
        return Note("Play " + std::to_string(kind) + " " + f + " " + std::to_string(loop), ch);
    }
    int FadeIn(int ch, uint32_t, const char* f, int loop, int wait, uint32_t ms) override
    {
        return Note("FadeIn " + std::string(f) + " " + std::to_string(loop) + " " + std::to_string(wait) + " " +
                        std::to_string(ms),
                    ch);
    }
    int FadeOut(int ch, int wait, uint32_t ms) override
    {
        return Note("FadeOut " + std::to_string(wait) + " " + std::to_string(ms), ch);
    }
    // Volume changes stay out of the call list, so the exact sequences compared in the test do not
    // depend on them.
    void SetChannelVolume(int ch, int32_t v) override { lastVolume = v; }
    int SetBufferVolume(int, int32_t) override { return 0; }
    // The test sets this answer to choose between the paths for a busy and an idle channel.
    int IsBufferPlaying(int) override { return playing; }

    int Note(const std::string& what, int ch)
    {
        calls.push_back(std::to_string(ch) + " " + what);
        return 0;
    }
    std::vector<std::string> calls;
    int playing = 0;
    int32_t lastVolume = 1;
};

TEST_F(ParserTest, SoundCommandsCallTheChannels)
{
    RecordingChannels ch;
    // The script keeps a plain pointer to this local object, so the end of the test sets it back
    // to null.
    m_Script.SetSoundChannels(&ch);
    int32_t skip = 0;
    m_Script.SetSceneFlags(nullptr, &skip);

    EXPECT_EQ(Run("<SOUND-PLAY BGM01,song.ogg,loop>"), 9);
    EXPECT_EQ(ch.calls, (std::vector<std::string>{"0 Play 2 song.ogg 1"}));
    EXPECT_EQ(m_pState->sounds[0].playing, 1);
    EXPECT_STREQ(m_pState->sounds[0].fileName, "song.ogg");
    ch.calls.clear();
    ch.playing = 1;
    // The channel now reports that it is playing, so it is stopped before the fade starts; the
    // first play, on an idle channel, had no such call. The empty third argument means no loop.
    EXPECT_EQ(Run("<SOUND-PLAY se01,hit.ogg,,LEFT,FADE,300>"), 9);
    EXPECT_EQ(ch.calls, (std::vector<std::string>{"2 StopKeepTask", "2 FadeIn hit.ogg 0 0 300"}));
    EXPECT_EQ(m_pState->sounds[2].playing, 0);  // only looped sounds are remembered as playing
    ch.calls.clear();
    // FADES passes 1 as the wait argument, where FADE in the play command above passed 0.
    EXPECT_EQ(Run("<SOUND-STOP bgm01,FADES,500>"), 9);
    EXPECT_EQ(ch.calls, (std::vector<std::string>{"0 FadeOut 1 500"}));
    EXPECT_EQ(m_pState->sounds[0].playing, 0);
    ch.calls.clear();
    EXPECT_EQ(Run("<SOUND-LOAD se03,buf.ogg>"), 1);
    // BUF in place of a file name plays what SOUND-LOAD put into the channel, so the file is
    // loaded once and the play call carries no name.
    EXPECT_EQ(Run("<SOUND-PLAY se03,BUF>"), 9);
    EXPECT_EQ(ch.calls, (std::vector<std::string>{"4 Stop", "4 Load buf.ogg", "4 PlayLoaded 0"}));
    ch.calls.clear();

    // Voices are remembered on the page; in skip mode they do not play.
    skip = 1;
    // The name is noted before the skip flag stops the playback, so the page still knows its
    // voice. The slot is the channel number: voice01 is channel 5, voice02 is 6.
    EXPECT_EQ(Run("<SOUND-PLAY voice02,v001.ogg>"), 22);
    EXPECT_STREQ(Page().voiceNames[6], "v001.ogg");
    EXPECT_TRUE(ch.calls.empty());
    for (const char* bad : {"<SOUND-PLAY bgm03,x.ogg>", "<SOUND-STOP voice07>", "<SOUND-LOAD ,x>"})
        EXPECT_EQ(Run(bad), 22) << bad;
    EXPECT_TRUE(ch.calls.empty());
    std::string longName = "<SOUND-PLAY bgm02," + std::string(80, 'f') + ">";
    skip = 0;
    EXPECT_EQ(Run(longName), 9);
    EXPECT_EQ(std::string(m_pState->sounds[1].fileName), std::string(31, 'f'));
    m_Script.SetSoundChannels(nullptr);
}

TEST_F(ParserTest, ChannelVolumes)
{
    SystemSettings& s = m_Script.GetSaveData().GetSettings();
    // The settings are attenuations: 0 is full volume, 100 is silence. The remaining shares are
    // multiplied and taken from 100 to give a level; up to 90 it counts -30 a step, above that
    // -100. Master 33 and effects 50 leave 67 % of 50 % = 33.5 %, so level 66 and -1980.
    struct Case {
        int channel;
        int32_t master, bgm, se, voice3;
        int32_t expected;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},          // full volume
        {1, 0, 50, 0, 0, -1500},     // 50 %
        {2, 50, 0, 50, 0, -2250},    // 50 % of 50 %: level 75
        {2, 0, 0, 90, 0, -2700},     // 10 %: level 90
        {2, 0, 0, 91, 0, -9100},     // 9 %: level 91
        {7, 0, 0, 0, 100, -10000},   // voice 3 at 0 %
        {3, 33, 0, 50, 0, -1980},    // 67 % of 50 %: level 66.5, its integer part
    };
    for (const Case& c : cases) {
        s.masterVolume = c.master;
        s.bgmVolume = c.bgm;
        s.seVolume = c.se;
        s.voiceVolumes[2] = c.voice3;
        EXPECT_EQ(m_Script.GetChannelVolume(c.channel), c.expected) << c.channel;
    }
    // Voice channels run from 5 to 10 and need both digits in the name; the case is ignored.
    EXPECT_EQ(CScript::ChannelNumber("VOICE06"), 10);
    EXPECT_EQ(CScript::ChannelNumber("voice6"), -1);
}

TEST_F(ParserTest, WaitKeyMarksPagesRead)
{
    LoadScript("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\np3\r\n<WAIT-KEY>\r\np4\r\n#\r\n");
    CSaveData& sd = m_Script.GetSaveData();
    std::vector<int> pagesAfter;
    // Each page is stored as its text, an empty line and the wait, so nine reads reach exactly the
    // three waits.
    for (int i = 0; i < 9; ++i) {
        if (m_Script.ReadLine(m_pState) == 2) {
            pagesAfter.push_back(sd.m_nReadPage);
            EXPECT_EQ(sd.m_nPageRead, 0);
        }
    }
    // The number is one more than the index of the page that follows the wait: indexes 1, 2 and 3
    // give 2, 3 and 4.
    EXPECT_EQ(pagesAfter, (std::vector<int>{2, 3, 4}));
    int flag = 0;
    ASSERT_TRUE(sd.GetReadFlag(0, 1, &flag));
    EXPECT_EQ(flag, 1);
    LoadScript("p1\r\n<WAIT-KEY>\r\np2\r\n<WAIT-KEY>\r\np3\r\n<WAIT-KEY>\r\n#\r\n");
    m_Script.ReadLine(m_pState);
    m_Script.ReadLine(m_pState);
    EXPECT_EQ(m_Script.ReadLine(m_pState), 2);
    // The first pass marked the page behind this wait, so the same wait now reports it as read.
    // The log is kept per script name and survives the reload.
    EXPECT_EQ(sd.m_nPageRead, 1);
    // The page after the end line numbers as -1 and touches no flag.
    LoadScript("p1\r\n<WAIT-KEY>\r\n#\r\n");
    std::vector<uint8_t> before = sd.GetReadLogImage();
    m_Script.ReadLine(m_pState);
    m_Script.ReadLine(m_pState);
    EXPECT_EQ(m_Script.ReadLine(m_pState), 2);
    // Index -1 plus one gives 0. The log image is compared as a whole to show that the -1 was not
    // used as a position.
    EXPECT_EQ(sd.m_nReadPage, 0);
    EXPECT_EQ(sd.GetReadLogImage(), before);
}

}  // namespace
