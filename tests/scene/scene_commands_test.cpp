// The dispatcher's rows for layers, windows, waits and the date card, run
// through the scene's reading as a script would reach them.
#include "scene/scene_command.h"
#include "scene_fixture.h"

namespace {

// Runs script commands through the scene's normal frame reading and then looks at the layer tables
// they changed.
class SceneCommands : public SceneFixture {
protected:
    // Runs the commands up to the page after them (layer and window
    // commands end a frame's reading, so this takes a few frames).
    void Run(const std::string& commands) {
        m_Host.fadeStarts = 0;
        StartText(commands + "p\r\n<WAIT-KEY>\r\n#\r\n");
        Frames(10);
        // Waiting for a click proves that the reading got past the commands to the page. A failure
        // here leaves only Run; the calling test goes on.
        ASSERT_EQ(m_Scene.m_nClickWait, 1);
    }
    SceneLayerTable& Layers() { return State()->layers; }
    LayerInfo& Window(int i) { return State()->windowLayers[i]; }
};

TEST_F(SceneCommands, CharacterNumbersOutsideTheTableAreLeftOut) {
    // Character n uses layer n + 1, as layer 0 is the background. Six layers leave characters 0 to
    // 4, so 5 is the first number outside.
    Run("<CHR-XY 7,10,20>\r\n<CHR-XY -5,10,20>\r\n<CHR-DEL 5>\r\n");
    for (const LayerInfo& l : Layers().layers) {
        EXPECT_EQ(l.x, 0);
        EXPECT_EQ(l.y, 0);
    }
    // A word where a number belongs reads as -1: the background.
    Run("<CHR-XY what,10,20>\r\n");
    EXPECT_EQ(Layers().layers[0].x, 10);
    EXPECT_EQ(Layers().layers[0].y, 20);
}

TEST_F(SceneCommands, CharacterPositionRateAndPriorities) {
    Run("<CHR-XY 1,10,20,50>\r\n<CHR-XY 2,30,40>\r\n<chr-pry 2,0>\r\n");
    EXPECT_EQ(Layers().layers[2].x, 10);
    EXPECT_EQ(Layers().layers[2].rate, 50);
    EXPECT_EQ(Layers().layers[3].rate, 100) << "three arguments set the rate back to 100";
    // CHR-PRY 2,0: character 2 first (priority 1, on top), then character 0.
    EXPECT_EQ(Layers().layers[3].priority, 1);
    EXPECT_EQ(Layers().layers[1].priority, 2);
    // Characters 1, 3 and 4 are not in the list, so they are no longer drawn.
    for (int i : {2, 4, 5}) EXPECT_EQ(Layers().layers[i].priority, -1) << i;
}

TEST_F(SceneCommands, BackgroundColourScrollAndRate) {
    Run("<BG-COLOR 300,20,30>\r\n<BG-XY 5,6>\r\n<BG-RATE 80>\r\n");
    const LayerInfo& bg = Layers().layers[0];
    // A colour value keeps its low byte only: 300 becomes 44.
    EXPECT_EQ(bg.colourR, 300 & 0xFF);
    EXPECT_EQ(bg.blitMode, 2);
    EXPECT_EQ(m_Scene.Images().GetEntry(bg.slot)->width, 800);
    // BG-XY goes to the scroll of the whole table, which moves every layer.
    EXPECT_EQ(Layers().scrollX, 5);
    EXPECT_EQ(bg.rate, 80);
    Run("<BG-RATE Def>\r\n");
    EXPECT_EQ(Layers().layers[0].rate, 100);
}

TEST_F(SceneCommands, FilterNamesThatDoNotFitAreRefused) {
    Run("<FILTER-SCREEN ON,filter.bmp>\r\n<FILTER-REVERS ON>\r\n");
    EXPECT_EQ(Layers().filterOn, 1);
    EXPECT_STREQ(Layers().filterName, "filter.bmp");
    EXPECT_EQ(Layers().negativeOn, 1);
    // The name has 44 characters. The filter goes off although the command says ON, and the
    // earlier or a shortened name must not stay behind.
    Run("<FILTER-SCREEN ON," + std::string(40, 'f') + ".bmp>\r\n");
    EXPECT_EQ(Layers().filterOn, 0);
    EXPECT_EQ(Layers().filterName[0], 0);
    EXPECT_EQ(Layers().filterName[31], 0);
}

TEST_F(SceneCommands, WindowFramePositionAndPriorities) {
    Run("<WIN-FRAME ON>\r\n<WIN-FRAME OFF>\r\n");
    EXPECT_EQ(Window(0).shown, 0) << "the frame is hidden";
    EXPECT_EQ(Window(3).shown, 1) << "its text stays";
    EXPECT_EQ(State()->windowFrameSwitch, 0);

    // The text follows its frame at an offset of 23 across and 16 down, so a frame at 0, 300 puts
    // it at 23, 316. With Def in the command the window does not count as moved.
    Run("<WIN-XY Def,300>\r\n");
    EXPECT_EQ(Window(0).x, 0);
    EXPECT_EQ(Window(0).y, 300);
    EXPECT_EQ(Window(3).x, 23);
    EXPECT_EQ(Window(3).y, 316);
    EXPECT_EQ(State()->windowMoved, 0);
    Run("<WIN-XY 10,20>\r\n");
    EXPECT_EQ(State()->windowMoved, 1);

    // The place p in the list gives the frame p × 10 + 1 and the text p × 10. Window 2 stands
    // third, so its frame gets 21 and its text, at index 2 + 3, gets 20.
    Run("<WinSetPry 0,1,2>\r\n");
    EXPECT_EQ(Window(0).priority, 1);
    EXPECT_EQ(Window(2).priority, 21);
    EXPECT_EQ(Window(5).priority, 20);
    // Window 2 is drawn first (beneath), window 0 last.
    EXPECT_EQ(State()->windowOrder[0], 2);
}

TEST_F(SceneCommands, WindowNumbersOutsideTheTableAreLeftOut) {
    Run("<WinCurrent 2>\r\n");
    EXPECT_EQ(State()->currentWindow, 2);
    // The valid number comes first, so the 2 must outlast both refused numbers.
    Run("<WinCurrent 2>\r\n<WinCurrent 5>\r\n<WinCurrent -3>\r\n");
    EXPECT_EQ(State()->currentWindow, 2);
}

TEST_F(SceneCommands, NovelFrameMovesTheWindow) {
    Run("<WinType novel>\r\n");
    EXPECT_EQ(State()->novelFrame, 1);
    EXPECT_STREQ(Window(0).fileName, "M_FRAME_C_BASE.BMP");
    EXPECT_EQ(Window(3).x, 128);
    EXPECT_EQ(Window(3).y, 252);
    EXPECT_EQ(Window(7).y, 202);
    Run("<WinType other>\r\n");
    EXPECT_EQ(State()->novelFrame, 0);
    EXPECT_EQ(Window(0).y, 430);
}

TEST_F(SceneCommands, MovieNamesMustBePlainFiles) {
    // Takes the place of the effect rows and notes the first argument of each command that reaches
    // it.
    struct Rows : CSceneEffectRows {
        bool Execute(CGameMain&, ScriptState*, const SceneCommand& c, int* result) override {
            names.push_back(c.Arg(0));
            *result = 1;
            return true;
        }
        std::vector<std::string> names;
    } rows;
    SetSceneEffectRows(&rows);
    Run("<MOVIE-PLAY ..\\..\\etc.mpg>\r\n<MOVIE-PLAY op.mpg>\r\n<MOVIE-PLAY C:/x.mpg>\r\n");
    // rows is a local object, so the scene must let go of the pointer before the test ends.
    SetSceneEffectRows(nullptr);
    EXPECT_EQ(rows.names, (std::vector<std::string>{"op.mpg"}));
}

// The value is month × 100 + day, so 815 is 8 and 15. September goes on from August's 31 days: 3
// September counts as day 34, and (34 - 1) mod 7 is 5, the same as (3 + 2) mod 7. Zero and
// negative values give zeros.
TEST(DateCard, MonthDayAndWeekday) {
    struct Case { int v, month, day, weekday; } cases[] = {
        {815, 8, 15, 0},   // (15 - 1) mod 7
        {903, 9, 3, 5},    // (3 + 2) mod 7
        {801, 8, 1, 0},
        {1224, 12, 24, 0}, // other months: 0
        {0, 0, 0, 0},
        {-5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int m, d, w;
        ComputeDateCard(c.v, &m, &d, &w);
        EXPECT_EQ(m, c.month) << c.v;
        EXPECT_EQ(d, c.day) << c.v;
        EXPECT_EQ(w, c.weekday) << c.v;
    }
}

TEST(SceneCommandWords, WholeWordsWithoutCase) {
    EXPECT_TRUE(SameWord("Def", "DEF"));
    EXPECT_TRUE(SameWord("def", "Def"));
    // A word that only begins like the other is no match, whichever of the two is longer.
    EXPECT_FALSE(SameWord("Snow", "SnowPow"));
    EXPECT_FALSE(SameWord("SnowPow", "Snow"));
    EXPECT_FALSE(SameWord(nullptr, "x"));
}

}  // namespace
