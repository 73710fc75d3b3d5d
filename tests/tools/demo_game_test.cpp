// Checks the built demo game against what its scripts, its tables and the
// engine name: every file exists where the game looks for it, every table row
// the screens read is there, and every picture holds the rectangles that point
// into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "platform/codepage.h"
#include "script/csv_readers.h"
#include "script/emotion_icon_table.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "script/script_tokens.h"
#include "script/variable.h"
#include "support/keep_rand_state.h"

namespace fs = std::filesystem;

namespace {

// QM_SOURCE_DIR, QM_DEMO_WORK and QM_GAME_DIR come from the build, which
// compiles these checks only where it builds the demo game.
const fs::path kDemo = fs::path(QM_SOURCE_DIR) / "demo";
// The staged files, one folder per archive (data01 to data03). Tests list these folders to learn
// what an archive should hold, then read the archive to compare.
const fs::path kStage = fs::path(QM_DEMO_WORK) / "stage";

// A file that cannot be opened gives an empty string and no failure of its own. Binary mode keeps
// the bytes as stored, which the byte-for-byte comparison with the archives needs.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) {
        // Takes CRLF and LF files alike. Blank lines stay in the result as empty strings, which
        // the table readers below take as the end of their rows; a final newline adds no extra
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Gives one field more than there are separators: "a,,b" gives three fields, the middle one empty,
// and an empty string gives one empty field. Commands without arguments therefore still get one
// argument, the empty string.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Removes spaces inside the text as well as at its ends, so "a b" becomes "ab". Full-width spaces
// are other bytes and stay.
std::string Trim(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The game's three archives, opened as the game opens them.
CArchive* Archive(int n) {
    // Each archive is opened on first use and kept for later tests, so the returned pointer stays
    // owned by this map. An archive that fails to open is kept too: the failure is reported once,
    // by the test that asked first, and later calls get the same object back.
    static std::map<int, std::unique_ptr<CArchive>> archives;
    auto& a = archives[n];
    if (!a) {
        a = std::make_unique<CArchive>();
        a->SetKey(kArchiveDirectoryKey);
        const std::string path = (fs::path(QM_GAME_DIR) / ("data0" + std::to_string(n) + ".exm")).string();
        if (!a->Open(path.c_str())) ADD_FAILURE() << "cannot open " << path;
    }
    return a.get();
}

// Archive 1 pictures, 2 sounds, 3 scripts and tables; names are UTF-8 here.
bool Built(int archive, const std::string& name) {
    return Archive(archive)->Find(QmUtf8ToSjis(name).c_str()) != nullptr;
}

// A missing entry, an empty one and a failed read all come back as an empty string. Where the
// difference matters, a test needs another check as well, such as the comparison of file counts in
// ArchivesHoldEveryBuiltFileByteForByte.
std::string ReadBuilt(int archive, const std::string& name) {
    const std::string sjis = QmUtf8ToSjis(name);
    DWORD size = 0;
    if (!Archive(archive)->GetSize(sjis.c_str(), &size) || size == 0) return {};
    std::string data(size, '\0');
    if (!Archive(archive)->Read(sjis.c_str(), data.data())) return {};
    return data;
}

// Stays 0 x 0 when the picture is missing or too short, and no part with a positive width and
// height fits into that, so the layout tests fail on it instead of crashing.
struct Size {
    int w = 0, h = 0;
};
Size PictureSize(const std::string& name) {
    std::string data = ReadBuilt(1, name);
    // A BMP file opens with a 14-byte file header and a 40-byte info header, 54 bytes together.
    // The width sits at offset 18 and the height at 22.
    if (data.size() < 54) return {};
    // Reads four little-endian bytes: 20 03 00 00 is 0x320, or 800. The casts to uint8_t stop
    // bytes above 0x7F from being sign-extended, and the top byte is shifted as unsigned so that
    // it cannot overflow an int. The result is signed, as BMP heights may be negative.
    auto i32 = [&](size_t at) {
        return int32_t(uint8_t(data[at]) | uint8_t(data[at + 1]) << 8 | uint8_t(data[at + 2]) << 16 |
                       uint32_t(uint8_t(data[at + 3])) << 24);
    };
    return {i32(18), i32(22)};
}

// Parsing the scripts draws from the program's one random-number generator
// (Rnd); the next test gets the sequence as it was.
class DemoGame : public ::testing::Test {
protected:
    // Built before the test body and destroyed after it, so the state is restored even when an
    // ASSERT leaves the test early.
    KeepRandState m_Rand;
};

// One command as written in a script: the file it stands in, its name in upper case, and its
// arguments without spaces but in their own letter case. args holds at least one entry, which is
// empty for a command without arguments.
struct Command {
    std::string script, name;
    std::vector<std::string> args;
};

// The commands of every demo script, from the sources (the built copies hold
// the same text in Shift-JIS).
std::vector<Command> AllCommands() {
    std::vector<Command> out;
    for (auto& e : fs::directory_iterator(kDemo / "script")) {
        std::string text = Slurp(e.path());
        // Group 1 is the name and group 3 the text after the first space. "<JUMP start, b.txt>"
        // gives JUMP with "start" and "b.txt"; "<CR>" leaves group 3 unmatched, which reads as an
        // empty string. One line may hold several commands.
        static const std::regex cmd("<([^ >]+)( ([^>]*))?>");
        for (auto& line : Lines(text)) {
            if (line.rfind("//", 0) == 0) continue;
            for (std::sregex_iterator it(line.begin(), line.end(), cmd), end; it != end; ++it) {
                Command c{e.path().filename().string(), (*it)[1].str(), {}};
                for (auto& a : Split((*it)[3].str(), ',')) c.args.push_back(Trim(a));
                std::string upper = c.name;
                // Scripts may write "Jump" or "JUMP"; the tests compare with one spelling. The
                // cast to unsigned char in the lambda is needed because toupper is undefined for
                // negative values, which UTF-8 bytes can be.
                std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
                c.name = upper;
                out.push_back(c);
            }
        }
    }
    return out;
}

// Labels by script file name. A label counts only at the start of a line, so brackets further
// along in the text are not taken for one. A label written twice in the same script is held once,
// so duplicates do not show here.
std::map<std::string, std::set<std::string>> AllLabels() {
    std::map<std::string, std::set<std::string>> out;
    static const std::regex label("^\\[([^\\]]+)\\]");
    for (auto& e : fs::directory_iterator(kDemo / "script"))
        for (auto& line : Lines(Slurp(e.path()))) {
            std::smatch m;
            if (std::regex_search(line, m, label)) out[e.path().filename().string()].insert(m[1].str());
        }
    return out;
}

TEST_F(DemoGame, EveryFileTheScriptsNameIsBuilt) {
    // command, argument index of the file, archive; "*" picks by the command's first argument
    struct Ref {
        const char* command;
        int arg;
        int archive;
        const char* when;  // first argument that must match, or null
    };
    // One command may appear in several rows, because its first argument decides where the file
    // name stands: DRAW has it at index 1 for FADE-ALPHA, at 2 for MASK_CROSS and at 9 for
    // SCROLL-NORMAL2. Indexes count from 0, after the command name.
    const Ref refs[] = {
        {"BG-LOAD", 0, 1, nullptr},        {"CHR-LOAD", 1, 1, nullptr},      {"WINIMAGE", 0, 1, nullptr},
        {"SELMASK-LOAD", 0, 1, nullptr},   {"FILTER-SCREEN", 1, 1, "ON"},    {"SNOW", 1, 1, "ON"},
        {"DRAW", 1, 1, "FADE-ALPHA"},      {"DRAW", 2, 1, "MASK_CROSS"},     {"DRAW", 2, 1, "MASK_MOVE"},
        {"DRAW", 9, 1, "SCROLL-NORMAL2"},  {"SOUND-PLAY", 1, 2, nullptr},    {"SOUND-LOAD", 1, 2, nullptr},
        {"JUMP", 1, 3, nullptr},           {"JUMP-RETURN", 1, 3, nullptr},   {"SEL-ADDR", 2, 3, nullptr},
    };
    int checked = 0;
    for (const Command& c : AllCommands()) {
        for (const Ref& r : refs) {
            // A command with too few arguments leaves its optional file out, as a jump within the
            // same script does, and is passed over here.
            if (c.name != r.command || int(c.args.size()) <= r.arg) continue;
            if (r.when && c.args[0] != r.when) continue;
            const std::string& file = c.args[size_t(r.arg)];
            // An empty argument and BUF name no file in the archive.
            if (file.empty() || file == "BUF") continue;
            if (r.command == std::string("SEL-ADDR") && c.args.size() < 4) continue;  // no script argument
            EXPECT_TRUE(Built(r.archive, file)) << c.script << ": <" << c.name << "> names " << file;
            ++checked;
        }
        if (c.name == "WEATHERMASK" && !c.args.empty() && c.args[0] != "OFF") {
            EXPECT_TRUE(Built(1, c.args[0])) << c.script << ": weather mask " << c.args[0];
        }
        if (c.name == "MOVIE-PLAY") {
            EXPECT_TRUE(fs::exists(fs::path(QM_GAME_DIR) / "Movie" / c.args[0])) << "movie " << c.args[0];
        }
        // SNOW ON without a picture of its own needs yuki.bmp; with a picture, the table above
        // checks the one it names.
        if (c.name == "SNOW" && c.args.size() == 1 && c.args[0] == "ON") {
            EXPECT_TRUE(Built(1, "yuki.bmp"));
        }
        // The animation is named by its key in the table, not by a file: "<DRAW BATCH-ANIM,x>"
        // needs an "x_枚数=" entry. The pictures behind that entry are checked in
        // TablesPointAtBuiltFilesAndRectangles.
        if (c.name == "DRAW" && c.args.size() > 1 && c.args[0] == "BATCH-ANIM") {
            std::string defs = Slurp(kDemo / "csv" / "batch_anim.csv");
            EXPECT_NE(defs.find(c.args[1] + "_枚数="), std::string::npos) << "animation " << c.args[1];
        }
    }
    // Guards against a run that proves nothing: if the scripts were not found or the pattern
    // matched no commands, the loop above would pass without one check.
    EXPECT_GT(checked, 20);
}

TEST_F(DemoGame, TheStoryUsesEveryCommandTheGameKnows) {
    // so that a scenario can reach each of them: every command of the parser,
    // every transition and screen-effect kind, every message speed
    const char* commands[] = {
        "Add", "BG-ARGB", "BG-COLOR", "BG-LOAD", "BG-RATE", "BG-XY", "BLUR-NORMAL", "BLUR-ROTATION",
        "CAMERA-DIRECTION", "CAMERA-POSITON", "CHR-ARGB", "CHR-DEL", "CHR-LOAD", "CHR-PRY", "CHR-XY", "CR",
        "ChrMove", "CursorSet", "DRAW", "Date", "DateWin", "Dec", "Div", "EVENT", "FILTER-REVERS", "FILTER-SCREEN",
        "If", "Inc", "JUMP-CLEAR", "JUMP-RETURN", "Jump", "Leaf", "LeafPow", "MOVIE-PLAY", "MessageSpeed", "Mod",
        "Mov", "Mul", "ObjCopy", "ObjDel", "ObjMove", "ObjPry", "ObjSet", "ObjSetARGB", "ObjSetBg", "ObjSetCol",
        "ObjSetPos", "RAIN", "RainPow", "RenderCopy", "RenderFlip", "RenderInit", "RenderSet", "RenderTarget",
        "RenderUpdate", "Return", "Rnd", "SCENE-NAME", "SEL-ADD", "SEL-ADDR", "SEL-DEL", "SEL-RUN", "SELMASK-ADD",
        "SELMASK-DEL", "SELMASK-LOAD", "SELMASK-RUN", "SOUND-LOAD", "SOUND-PLAY", "SOUND-STOP", "SYNC-END",
        "SYNC-START", "SYSTEM-ICON", "SYSTEM-LOCK", "Snow", "SnowPow", "SnowSpeed", "Sub", "TITLE-RETURN",
        "WAIT-ICON", "WAIT-KEY", "WAIT-TIME", "WIN-CLEAR", "WIN-DISPLAY", "WIN-FONTCOLOR-END",
        "WIN-FONTCOLOR-START", "WIN-FONTSIZE", "WIN-FRAME", "WIN-NUMBER", "WIN-RUBI", "WIN-XY", "WIND-DIRECTION",
        "WORLD-RANGE", "WeatherMask", "WinCurrent", "WinImage", "WinSetPry", "WinType"};
    const char* drawKinds[] = {"FADE-CROSS", "WAIP-LINE", "WAIP-CIRCLE", "FADE-BLIND", "ZOOM-NORMAL", "ZOOM-ROTATION",
                               "FADE-RASTER", "FADE-WHIRL", "FADE-ALPHA", "FADE-WATER", "FADE-NOISE", "SCROLL-NORMAL",
                               "SCROLL-NORMAL2", "MASK_CROSS", "MASK_MOVE", "BATCH-ANIM", "DIRECT"};
    const char* eventKinds[] = {"RIPPLE", "ROTATE", "EARTHQUAKE", "BLUR-ROTATION", "BLUR-NORMAL"};
    // Gathers what the scripts use first and compares afterwards, so each missing command or kind
    // gets its own message. A bare DRAW puts an empty string into draws, which is checked as a
    // kind of its own.
    std::set<std::string> used, draws, events, speeds;
    for (const Command& c : AllCommands()) {
        used.insert(c.name);
        if (c.name == "DRAW") draws.insert(c.args.empty() ? "" : c.args[0]);
        if (c.name == "EVENT" && !c.args.empty()) events.insert(c.args[0]);
        if (c.name == "MESSAGESPEED" && c.args.size() > 1) speeds.insert(c.args[1]);
    }
    auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
        return s;
    };
    // The list keeps mixed-case spellings such as "CursorSet", while AllCommands returns upper
    // case, so each name is raised before the lookup.
    for (const char* c : commands) EXPECT_TRUE(used.count(upper(c))) << "no script uses <" << c << ">";
    for (const char* k : drawKinds) EXPECT_TRUE(draws.count(k)) << "no script uses <DRAW " << k << ">";
    EXPECT_TRUE(draws.count("")) << "no script uses <DRAW> without a kind";
    for (const char* k : eventKinds) EXPECT_TRUE(events.count(k)) << "no script uses <EVENT " << k << ">";
    // Compares the whole set, so a speed outside these three fails too. The checks above only ask
    // that the listed names are present and let others pass.
    EXPECT_EQ(speeds, (std::set<std::string>{"NORMAL", "FAST", "NOWAIT"}));
}

TEST_F(DemoGame, EveryFileTheEngineNamesIsBuilt) {
    const char* pictures[] = {
        "sys_btns.bmp", "sys_window.bmp", "M_FRAME_C_BASE.BMP", "nameparts.bmp", "his_window.bmp", "HIS_BTNS.BMP",
        "sav_window.bmp", "load_window.bmp", "cfg_window.bmp", "SAL_BTNS.BMP", "CFG_BTNS.BMP", "COM_ETC.BMP",
        "title_back.bmp", "title_btns.bmp", "menu002.bmp", "menu003.bmp", "menu004.bmp", "menu005.bmp",
        "cg_window.bmp", "mem_window.bmp", "ex_btns.bmp", "dummy.bmp", "sound_BG.bmp", "sound_parts.bmp",
        "sound_title.bmp", "おまけパーツ.BMP", "音楽モード.bmp", "cg_mode_base.bmp", "rply_mode_base.bmp",
        "music_mode_base.bmp", "yuki.bmp"};
    for (const char* p : pictures) EXPECT_TRUE(Built(1, p)) << p;
    // Builds names such as sakura00.bmp to sakura02.bmp, three for each leaf;
    // LeafSheetsHoldEverySpriteFrame checks their sizes.
    for (const char* leaf : {"sakura", "midoriha", "chaha"})
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Built(1, std::string(leaf) + "0" + std::to_string(i) + ".bmp"));
    for (const char* h : {"lobe", "guti", "feko", "dani", "etc"}) {
        EXPECT_TRUE(Built(1, std::string("gallery_chara_change_") + h + ".bmp")) << h;
        EXPECT_TRUE(Built(1, std::string("rply_chara_change_") + h + ".bmp")) << h;
    }
    // extras-with-tabs summaries: pages per heroine in picture mode, one in replay mode
    const int pages[5] = {3, 3, 3, 2, 2};
    for (int h = 1; h <= 5; ++h) {
        // Page numbers start at 1, while the pages array starts at 0: h = 4 reads pages[3] = 2 and
        // asks for cg_sum4-1.bmp and cg_sum4-2.bmp.
        for (int p = 1; p <= pages[h - 1]; ++p)
            EXPECT_TRUE(Built(1, "cg_sum" + std::to_string(h) + "-" + std::to_string(p) + ".bmp")) << h << "-" << p;
        EXPECT_TRUE(Built(1, "scene_sum" + std::to_string(h) + "-1.bmp")) << h;
    }
    for (const char* s : {"se04b.ogg", "se04c.ogg", "se12b.ogg", "se13a.ogg", "se13b.ogg", "bgm03.ogg", "19.ogg"})
        EXPECT_TRUE(Built(2, s)) << s;
    for (const char* t : {"main.txt", "SA001.txt", "Variable.csv", "emotion_icon.csv", "nama_data.csv",
                          "batch_anim.csv", "help_data.csv", "def_hist.csv", "def_saveload.csv", "def_etc.csv",
                          "def_config.csv", "def_omake.csv", "def_title.csv", "omake_cg.csv", "omake_bgm.csv",
                          "omake_mem.csv"})
        EXPECT_TRUE(Built(3, t)) << t;
    EXPECT_TRUE(fs::exists(fs::path(QM_GAME_DIR) / "Movie" / "op.mpg"));
}

TEST_F(DemoGame, NumbersTheScriptsSetFitTheirVariables) {
    // A value outside a variable's declared range is clamped when it is set,
    // so a page meant to show it would show the bound instead.
    std::map<std::string, std::pair<long, long>> range;
    auto rows = Lines(Slurp(kDemo / "csv" / "Variable.csv"));
    // Row 0 is the heading. In the rows after it, field 0 is the variable's name and fields 2 and
    // 3 are its lowest and highest value, both allowed.
    for (size_t i = 1; i < rows.size(); ++i) {
        auto f = Split(rows[i], ',');
        if (f.size() >= 4) range[Trim(f[0])] = {std::stol(f[2]), std::stol(f[3])};
    }
    static const std::regex number("-?[0-9]+");
    int checked = 0;
    for (const Command& c : AllCommands()) {
        // Only a plain whole number can be compared with the range here. The match must cover the
        // whole argument, so "-5" is checked, while a variable's name is passed over.
        if (c.name != "MOV" || c.args.size() < 2 || !std::regex_match(c.args[1], number)) continue;
        auto it = range.find(c.args[0]);
        // A target that is not in the table has no range to compare with.
        if (it == range.end()) continue;
        const long v = std::stol(c.args[1]);
        EXPECT_GE(v, it->second.first) << c.script << ": " << c.args[0];
        EXPECT_LE(v, it->second.second) << c.script << ": " << c.args[0];
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(DemoGame, JumpsAndChoicesLeadToLabelsThatExist) {
    auto labels = AllLabels();
    for (const Command& c : AllCommands()) {
        // The target script starts out as the one the command stands in and changes only where an
        // argument names another.
        std::string label, script = c.script;
        if ((c.name == "JUMP" || c.name == "JUMP-RETURN" || c.name == "IF") && !c.args.empty()) {
            label = c.args[0];
            // JUMP and JUMP-RETURN may name a script after the label: "<JUMP start>" looks in the
            // same file, "<JUMP start,b.txt>" in b.txt. IF is left out, so its second argument is
            // not taken for a file.
            if (c.name != "IF" && c.args.size() > 1 && !c.args[1].empty()) script = c.args[1];
        } else if ((c.name == "SEL-ADD" || c.name == "SEL-ADDR") && c.args.size() >= 3) {
            label = c.args[1];
            // With three arguments the choice stays in this script. With four, the script comes
            // third, the same rule by which EveryFileTheScriptsNameIsBuilt decides whether
            // SEL-ADDR names a file.
            if (c.args.size() >= 4) script = c.args[2];
        } else if (c.name == "SELMASK-ADD" && c.args.size() >= 2) {
            label = c.args[1];
        } else {
            continue;
        }
        // Looking up a script that has no labels, or does not exist, makes an empty set, so the
        // check fails with its message instead of throwing.
        EXPECT_TRUE(labels[script].count(label)) << c.script << ": <" << c.name << "> to [" << label << "] in " << script;
    }
}

TEST_F(DemoGame, EveryScriptEndsAndIsShiftJisWithCrLf) {
    // Names come from the stage folder but the bytes from the archive, so this checks the text as
    // the game receives it, tables included.
    for (auto& e : fs::directory_iterator(kStage / "data03")) {
        std::string data = ReadBuilt(3, e.path().filename().string());
        ASSERT_FALSE(data.empty()) << e.path();
        for (size_t i = 0; i < data.size(); ++i) {
            unsigned char b = data[i];
            if (b == '\n') {
                ASSERT_TRUE(i > 0 && data[i - 1] == '\r') << e.path() << ": bare LF at " << i;
            }
            // These are the lead bytes of two-byte Shift-JIS characters. The second byte must
            // exist and lie in 0x40 to 0xFC, except 0x7F.
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
                ASSERT_LT(i + 1, data.size()) << e.path();
                unsigned char t = data[i + 1];
                ASSERT_TRUE(t >= 0x40 && t <= 0xFC && t != 0x7F) << e.path() << ": broken character at " << i;
                // Steps over the second byte, which can itself look like a lead byte. ャ is 0x83
                // 0x83; without the step, its second half would be paired with the next character
                // and correct text reported as broken.
                ++i;
            }
        }
        if (e.path().extension() == ".txt") {
            // The end mark is a line holding nothing but "#". The line breaks on both sides are
            // part of the search, so a "#" within a line does not count, and neither does one on
            // the first line.
            EXPECT_NE(data.find("\r\n#\r\n"), std::string::npos) << e.path() << " has no end line";
        }
    }
}

TEST_F(DemoGame, ArchivesHoldEveryBuiltFileByteForByte) {
    for (int archive = 1; archive <= 3; ++archive) {
        size_t files = 0;
        for (auto& e : fs::directory_iterator(kStage / ("data0" + std::to_string(archive)))) {
            ++files;
            const std::string name = e.path().filename().string();
            EXPECT_EQ(ReadBuilt(archive, name), Slurp(e.path())) << name;
            // The limit is in Shift-JIS bytes, not characters: おまけパーツ.BMP is 6 * 2 + 4 = 16 bytes.
            // 31 is the longest that passes.
            EXPECT_LT(QmUtf8ToSjis(name).size(), 32u) << name << " does not fit a directory record";
        }
        // The loop finds staged files that the archive lacks; the equal count also finds entries
        // that are in the archive and not on the stage.
        EXPECT_EQ(Archive(archive)->GetCount(), files);
    }
    EXPECT_TRUE(Archive(1)->IsCompressed());
    EXPECT_FALSE(Archive(2)->IsCompressed());
}

// One row of a layout table: a position x, y, the part's corner sx, sy in its picture, and its
// size w, h. The first field of the row is split at '|' into the picture's name without extension
// and a label, which the tests use in messages.
struct TableRow {
    std::string sheet, look;
    int x, y, sx, sy, w, h;
};
std::vector<TableRow> Table(const std::string& name) {
    std::vector<TableRow> rows;
    auto lines = Lines(Slurp(kDemo / "csv" / name));
    // Skips the heading and stops at the first blank line. A row's place in the result is the
    // number that other tests use, such as hist[6] or help[0], so a row put in the middle of a
    // table shifts the ones after it.
    for (size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
        auto f = Split(lines[i], ',');
        auto label = Split(f[0], '|');
        // A first field without '|' is all sheet name, and look stays empty. The numbers go
        // through stoi, which throws on an empty or non-numeric field and so fails the test.
        rows.push_back({label[0], label.size() > 1 ? label[1] : "", std::stoi(f[1]), std::stoi(f[2]),
                        std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6])});
    }
    return rows;
}

TEST_F(DemoGame, LayoutTablesHoldEveryRowTheScreensRead) {
    const std::pair<const char*, size_t> tables[] = {{"help_data.csv", 52}, {"def_hist.csv", 42},
                                                     {"def_saveload.csv", 79}, {"def_etc.csv", 8},
                                                     {"def_config.csv", 50}, {"def_omake.csv", 48},
                                                     {"def_title.csv", 25}};
    // Exact counts, so a row too many fails as well. ScriptsAndTablesReadWithTheGamesOwnReaders
    // has the same numbers and sizes its buffers by them; change both together.
    for (auto& [name, count] : tables) EXPECT_EQ(Table(name).size(), count) << name;
}

TEST_F(DemoGame, LayoutPartsFitTheirPicturesWithoutOverlapping) {
    for (const char* name : {"help_data.csv", "def_hist.csv", "def_saveload.csv", "def_etc.csv", "def_config.csv",
                             "def_omake.csv", "def_title.csv"}) {
        std::map<std::string, std::vector<TableRow>> bySheet;
        for (const TableRow& r : Table(name)) {
            // A "-" names no picture, so the row has no source rectangle to check.
            if (r.sheet == "-") continue;
            // The table leaves the extension out, and its case follows the name: HIS_BTNS has no
            // small letters and becomes HIS_BTNS.BMP, while sys_btns becomes sys_btns.bmp. The
            // bytes of Japanese characters are not small letters, so a purely Japanese name gets
            // .BMP.
            bool upper = std::none_of(r.sheet.begin(), r.sheet.end(), [](char c) { return c >= 'a' && c <= 'z'; });
            std::string file = r.sheet + (upper ? ".BMP" : ".bmp");
            Size s = PictureSize(file);
            EXPECT_TRUE(r.sx >= 0 && r.sy >= 0 && r.sx + r.w <= s.w && r.sy + r.h <= s.h)
                << name << ": " << r.look << " at " << r.sx << "," << r.sy << " " << r.w << "x" << r.h
                << " outside " << file << " " << s.w << "x" << s.h;
            bySheet[file].push_back(r);
        }
        for (auto& [file, rows] : bySheet)
            for (size_t i = 0; i < rows.size(); ++i)
                for (size_t j = i + 1; j < rows.size(); ++j) {
                    const TableRow &a = rows[i], &b = rows[j];
                    // Rows may share exactly the same rectangle, one part drawn at several places.
                    // A partial overlap is what fails.
                    bool same = a.sx == b.sx && a.sy == b.sy && a.w == b.w && a.h == b.h;
                    // Edges that touch do not overlap: a part at x 0 with width 32 ends where one
                    // at x 32 begins, and 32 < 32 is false.
                    bool overlap = a.sx < b.sx + b.w && b.sx < a.sx + a.w && a.sy < b.sy + b.h && b.sy < a.sy + a.h;
                    EXPECT_TRUE(same || !overlap) << name << ": " << a.look << " and " << b.look << " overlap in " << file;
                }
    }
    // the gallery rows point into the page pictures, not into a parts sheet
    auto omake = Table("def_omake.csv");
    // Rows 35 to 40 are the six thumbnails and rows 41 to 46 their title strips. Picture mode and
    // replay mode use the same rows, so the rectangles must fit the page pictures of both.
    for (int page : {1}) {
        for (auto [first, thumb, strip] : {std::tuple{35, "ＣＧサムネイル", "ＣＧタイトル"},
                                           std::tuple{35, "回想サムネイル", "回想タイトル"}}) {
            Size t = PictureSize(std::string(thumb) + std::to_string(page) + ".bmp");
            Size s = PictureSize(std::string(strip) + std::to_string(page) + ".bmp");
            for (int k = 0; k < 6; ++k) {
                const TableRow& a = omake[size_t(first + k)];
                const TableRow& b = omake[size_t(first + 6 + k)];
                EXPECT_LE(a.sx + a.w, t.w) << thumb;
                EXPECT_LE(a.sy + a.h, t.h) << thumb;
                EXPECT_LE(b.sx + b.w, s.w) << strip;
                EXPECT_LE(b.sy + b.h, s.h) << strip;
            }
        }
    }
    // the message window's frame is the size of help_data row 0
    auto help = Table("help_data.csv");
    Size frame = PictureSize("sys_window.bmp");
    EXPECT_EQ(frame.w, help[0].w);
    EXPECT_EQ(frame.h, help[0].h);
}

// Reads "key=value" lines into a map. Lines that start with "//" or have no '=' are skipped, so
// the comma rows of batch_anim.csv drop out unless they contain one. The value is what follows the
// first '=' and may contain more of them.
std::map<std::string, std::string> KeyValues(const std::string& name) {
    std::map<std::string, std::string> out;
    for (auto line : Lines(Slurp(kDemo / "csv" / name))) {
        line = Trim(line);
        auto eq = line.find('=');
        if (line.rfind("//", 0) == 0 || eq == std::string::npos) continue;
        // emplace does not overwrite, so the first line wins when a key is repeated.
        out.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

TEST_F(DemoGame, TablesPointAtBuiltFilesAndRectangles) {
    // emotion icons: number, key, picture
    auto icons = Lines(Slurp(kDemo / "csv" / "emotion_icon.csv"));
    for (size_t i = 1; i < icons.size() && !icons[i].empty(); ++i) {
        EXPECT_TRUE(Built(1, Split(icons[i], ',')[2])) << icons[i];
    }
    // name plates: 192x32 cells inside nameparts.bmp, which also has the empty cell at (0, 160)
    Size plates = PictureSize("nameparts.bmp");
    // The empty cell at y 160 is 32 rows high, so the picture must reach 160 + 32 = 192. No name
    // row points at that cell, so the loop below would not notice if it were missing.
    EXPECT_GE(plates.h, 192);
    for (auto& line : Lines(Slurp(kDemo / "csv" / "nama_data.csv"))) {
        if (line.empty()) break;
        auto f = Split(line, ',');
        EXPECT_LE(std::stoi(f[1]) + 192, plates.w) << line;
        EXPECT_LE(std::stoi(f[2]) + 32, plates.h) << line;
    }
    // batch animations: comma rows first (layer picture, overlay mask), then the frame keys
    for (auto& line : Lines(Slurp(kDemo / "csv" / "batch_anim.csv"))) {
        // A blank or very short line ends the comma rows; what follows are frame keys, read
        // through KeyValues below.
        if (line.size() < 3) break;
        for (auto& f : Split(line, ',')) EXPECT_TRUE(Built(1, f)) << line;
    }
    auto anim = KeyValues("batch_anim.csv");
    for (auto& [key, value] : anim) {
        auto count = key.find("_枚数");
        if (count == std::string::npos) continue;
        // The part before "_枚数" is the animation's name and the value its frame count. "x_枚数=3"
        // needs the keys x_0, x_1 and x_2, each with its picture in the first field.
        std::string name = key.substr(0, count);
        for (int i = 0; i < std::stoi(value); ++i) {
            auto frame = anim.find(name + "_" + std::to_string(i));
            // An ASSERT, because the next line reads through the iterator and must not do so at
            // the end of the map.
            ASSERT_NE(frame, anim.end()) << name << " frame " << i;
            EXPECT_TRUE(Built(1, Split(frame->second, ',')[0])) << frame->second;
        }
    }
    // the extras catalogue
    auto cg = KeyValues("omake_cg.csv");
    // A missing "count" gives an empty string, on which stoi throws, so a catalogue without its
    // count fails the test and is not taken for an empty one.
    for (int i = 0; i < std::stoi(cg["count"]); ++i) {
        auto fields = Split(cg["cg" + std::to_string(i)], ',');
        ASSERT_GE(fields.size(), 2u) << "cg" << i;
        // Field 0 is not a picture. The fields from 1 on are picture names without extension, at
        // most 15 bytes each, and an entry needs at least one of them.
        for (size_t k = 1; k < fields.size(); ++k) {
            EXPECT_LE(fields[k].size(), 15u) << fields[k];
            EXPECT_TRUE(Built(1, fields[k] + ".bmp")) << fields[k];
        }
    }
    auto bgm = KeyValues("omake_bgm.csv");
    for (int i = 0; i < std::stoi(bgm["count"]); ++i) {
        EXPECT_TRUE(Built(2, bgm["bgm" + std::to_string(i)] + ".ogg")) << i;
    }
    auto mem = KeyValues("omake_mem.csv");
    auto vars = Slurp(kDemo / "csv" / "Variable.csv");
    for (int i = 0; i < std::stoi(mem["count"]); ++i) {
        auto f = Split(mem["mem" + std::to_string(i)], ',');
        ASSERT_EQ(f.size(), 2u);
        EXPECT_TRUE(Built(3, f[0] + ".txt")) << f[0];
        // The line break in front and the comma behind make this match a whole name at the start
        // of a row: "flag" is not found in "g_flag,". The heading is the first line, so the first
        // variable also has a line break before it.
        EXPECT_NE(vars.find("\n" + f[1] + ","), std::string::npos) << "unlock variable " << f[1];
    }
}

TEST_F(DemoGame, ScriptsAndTablesReadWithTheGamesOwnReaders) {
    // scripts: every command survives the split whole, as one stored line
    static const std::regex command("<[^>]*>"), label("^\\[[^\\]]+\\]");
    for (auto& e : fs::directory_iterator(kDemo / "script")) {
        const std::string name = e.path().filename().string();
        size_t commands = 0, labels = 0;
        for (auto& line : Lines(Slurp(e.path()))) {
            if (line.rfind("//", 0) == 0) continue;
            // Counts commands in the source text with a pattern of its own, apart from the game's
            // splitter, so that the two totals below check each other. Comment lines are left out
            // of both counts.
            commands += size_t(std::distance(std::sregex_iterator(line.begin(), line.end(), command), std::sregex_iterator()));
            labels += std::regex_search(line, label);
        }
        CScriptTokens tokens;
        std::string text = ReadBuilt(3, name);
        ASSERT_EQ(tokens.Tokenize(text.c_str()), 1) << name;
        size_t stored = 0;
        std::string line;
        int32_t source = 0;
        for (int i = 0; tokens.GetLines().GetAt(i, line, source); ++i) {
            // A stored line may be at most 511 bytes long.
            EXPECT_LE(line.size(), 511u) << name << ":" << source;
            if (line.empty() || line[0] != '<') continue;
            // A command cut in two would leave a first piece that starts with '<' and lacks its
            // '>'.
            EXPECT_EQ(line.back(), '>') << name << ":" << source << " " << line;
            ++stored;
        }
        EXPECT_EQ(stored, commands) << name;
        size_t stored_labels = 0;
        for (int i = 0; tokens.GetLabels().GetAt(i, line, source); ++i) ++stored_labels;
        EXPECT_EQ(stored_labels, labels) << name;
    }
    // layout tables: the game's reader sees the rows written in the sources
    for (auto& [name, count] : std::vector<std::pair<std::string, int>>{
             {"help_data.csv", 52}, {"def_hist.csv", 42}, {"def_saveload.csv", 79}, {"def_etc.csv", 8},
             {"def_config.csv", 50}, {"def_omake.csv", 48}, {"def_title.csv", 25}}) {
        // Starts each row at -1 in all fields, so a row that the reader does not fill shows up as
        // a difference and not as a plausible zero.
        std::vector<LayoutRect> rows(size_t(count), LayoutRect{-1, -1, -1, -1, -1, -1});
        std::string data = ReadBuilt(3, name);
        ParseLayoutCsv(rows.data(), count, data.data(), data.size());
        auto want = Table(name);
        for (int i = 0; i < count; ++i) {
            const TableRow& w = want[size_t(i)];
            const LayoutRect& r = rows[size_t(i)];
            EXPECT_TRUE(r.x == w.x && r.y == w.y && r.srcX == w.sx && r.srcY == w.sy && r.width == w.w &&
                        r.height == w.h)
                << name << " row " << i;
        }
    }
    std::string data = ReadBuilt(3, "Variable.csv");
    CVariable vars;
    EXPECT_EQ(ParseVariableCsv(vars, data.data(), data.size()), VariableCsvResult::kOk);
    // One line of the file is the heading, so the number of variables is one less than the number
    // of lines.
    EXPECT_EQ(vars.GetCount(), int(Lines(Slurp(kDemo / "csv" / "Variable.csv")).size()) - 1);
    // The built table is in Shift-JIS and this source in UTF-8, so a Japanese name is converted
    // before the lookup. Plain ASCII names, as on the next line, are the same in both.
    EXPECT_EQ(vars.Get(QmUtf8ToSjis("日付").c_str()), 903);
    EXPECT_EQ(vars.Get("g_clear_flg"), 0);
    data = ReadBuilt(3, "emotion_icon.csv");
    CEmotionIconTable icons;
    ParseEmotionIconCsv(icons, data.data(), data.size());
    EXPECT_EQ(icons.GetCount(), 5);
    EXPECT_EQ(icons.Find("note"), 1);
    data = ReadBuilt(3, "batch_anim.csv");
    BatchAnimRow anim[365];
    // Only the comma row counts as an animation row here; the "key=value" lines after it must not
    // add to the result.
    EXPECT_EQ(ParseBatchAnimCsv(anim, 365, data.data(), data.size()), 1);
    EXPECT_STREQ(anim[0].value, "mask_glow.bmp");
    data = ReadBuilt(3, "nama_data.csv");
    NamePlateRow plates[100];
    ASSERT_EQ(ParseNamePlateCsv(plates, 100, data.data(), data.size()), 4);
    EXPECT_EQ(std::string(plates[1].name), QmUtf8ToSjis("千景"));
    // Plate cells are 192 pixels wide, so this plate is in the second column.
    EXPECT_EQ(plates[1].srcX, 192);
}

TEST_F(DemoGame, SoundsAreInTheFormatsTheDecodersRead) {
    // MP3 must open on a frame header (the decoder reads the first one), WAVE
    // files carry their format tag, Ogg files are Vorbis streams.
    std::set<int> waveFormats;
    for (auto& e : fs::directory_iterator(kStage / "data02")) {
        const std::string name = e.path().filename().string(), ext = e.path().extension().string();
        const std::string d = ReadBuilt(2, name);
        // Keeps the fixed offsets read below, up to 21, inside the data.
        ASSERT_GT(d.size(), 64u) << name;
        auto u8 = [&](size_t i) { return unsigned(uint8_t(d[i])); };
        if (ext == ".mp3") {
            // An MPEG audio frame opens with eleven set bits: FF, then a byte whose top three bits
            // are set. FF FB passes; a file that opens with an "ID3" tag does not.
            EXPECT_TRUE(u8(0) == 0xFF && (u8(1) & 0xE0) == 0xE0) << name << " does not start with a frame";
        } else if (ext == ".wav") {
            ASSERT_EQ(d.compare(0, 4, "RIFF"), 0) << name;
            // "WAVE" and "fmt " side by side mean that the format chunk comes first. Its data then
            // starts at 12 + 8 = 20, where the two-byte format tag is read below.
            ASSERT_EQ(d.compare(8, 8, "WAVEfmt "), 0) << name;
            waveFormats.insert(int(u8(20) | u8(21) << 8));
        } else {
            ASSERT_EQ(ext, ".ogg") << name;
            EXPECT_EQ(d.compare(0, 4, "OggS"), 0) << name;
            EXPECT_NE(d.find("vorbis"), std::string::npos) << name;
        }
    }
    // PCM, Microsoft ADPCM and IMA ADPCM voices are all in the game
    EXPECT_EQ(waveFormats, (std::set<int>{1, 2, 0x11}));
}

TEST_F(DemoGame, EveryCommandLineParsesWithTheGamesParser) {
    // Each stored command line of every script, parsed by the game's parser with
    // the game's variables and script archive: none is unknown or malformed.
    static HistoryRing backlog;
    auto script = std::make_unique<CScript>();
    // The state, variables and read log hang on this save data, so it is allocated before anything
    // below asks for them.
    ASSERT_EQ(script->GetSaveData().Alloc(), 1);
    ScriptState* state = script->GetSaveData().GetState();
    script->SetBacklog(&backlog);
    script->SetArchive(Archive(3));
    std::string vars = ReadBuilt(3, "Variable.csv");
    ASSERT_EQ(script->ParseVariableData(vars.data(), vars.size()), 1);
    std::vector<std::string> names;
    std::vector<int> pages;
    for (auto& e : fs::directory_iterator(kStage / "data03"))
        if (e.path().extension() == ".txt") {
            names.push_back(e.path().filename().string());
            // Each script is given 64 pages in the read log.
            pages.push_back(64);
        }
    ASSERT_TRUE(script->GetSaveData().BuildReadLog(names, pages));
    for (const std::string& name : names) {
        // Gives each script a fresh start, so what one script set does not decide how the next one
        // parses. Within a script the state carries over from line to line.
        CScript::ResetState(state, &backlog, script->GetSaveData().GetVariables());
        std::string text = ReadBuilt(3, name);
        ASSERT_EQ(script->LoadFromText(state, name.c_str(), text.data(), text.size(), 1), 1) << name;
        CScriptTokens tokens;
        tokens.Tokenize(text.c_str());
        std::string line;
        int32_t source = 0;
        // The lines come from this local token list in file order, so a jump or choice among them
        // does not change which line is parsed next, and commands behind a jump are parsed too.
        for (int i = 0; tokens.GetLines().GetAt(i, line, source); ++i) {
            if (line.empty() || line[0] != '<') continue;
            int code = script->ParseCommand(state, line.c_str(), int(line.size()));
            // Read after the call, since it names the command just parsed. The name is in the
            // game's own spelling, "If", and not in the upper case that AllCommands returns.
            std::string command = script->CommandName();
            EXPECT_NE(code, 22) << name << ":" << source << " " << line;
            // a condition that does not hold reads over; anything else unknown is a typo
            if (command != "If") {
                EXPECT_NE(code, 0) << name << ":" << source << " " << line;
            }
        }
    }
}

TEST_F(DemoGame, PageLinesBreakWhereTheScriptsSay) {
    // Every page laid out as the game lays it out: the line break rule keeps
    // closing punctuation on its line only up to 24 glyphs, so a longer run
    // would push a lone 」 or 。 to the start of the next line; and a <CR> on a
    // page that already broke a line by length breaks nothing.
    static HistoryRing backlog;
    auto script = std::make_unique<CScript>();
    ASSERT_EQ(script->GetSaveData().Alloc(), 1);
    ScriptState* state = script->GetSaveData().GetState();
    CScript::ResetState(state, &backlog, script->GetSaveData().GetVariables());
    const RECT rect = {0, 0, 800, 170};
    const std::set<std::string> closing = {"、", "。", "」", "！", "？", "）", "』", "】"};
    // Text inside these commands matters to the layout in different ways: ruby keeps its base
    // text, a number takes up room on the line, and the remaining commands add no glyphs.
    static const std::regex ruby("<WIN-RUBI ([^,>]*),[^>]*>"), number("<WIN-NUMBER [^>]*>"), command("<[^>]*>");
    int pages = 0;
    for (auto& e : fs::directory_iterator(kDemo / "script")) {
        std::string page;
        // Lays out the text gathered so far and starts a new page. An empty page is passed over,
        // so two page ends in a row count once.
        auto lay = [&]() {
            if (page.empty()) return;
            MessagePage* p = &state->pages[0];
            // The same page object serves each layout, so glyphs of the last page must go first.
            CScript::ClearPage(p);
            const std::string sjis = QmUtf8ToSjis(page);
            script->AppendText(p, 0, &state->styles[0], sjis.c_str(), rect);
            for (int i = 1; i < p->glyphCount; ++i) {
                const MessageGlyph& g = p->glyphs[i];
                // A line break after a line that already broke by its length
                // is swallowed: the author's <CR> would be lost.
                if (std::string(p->glyphs[i - 1].character) == "\n") {
                    // The glyph after a line break must stand on another row. If it has the same y
                    // as the break itself, the break moved nothing.
                    EXPECT_NE(g.y, p->glyphs[i - 1].y)
                        << e.path().filename().string() << ": a <CR> that breaks no line in " << page;
                }
                // Passes over glyphs that stay on their row and those that follow a written break.
                // What is left begins a row because the line before it was full, the one case
                // where the closing-mark rule applies.
                if (g.y == p->glyphs[i - 1].y || std::string(p->glyphs[i - 1].character) == "\n") continue;
                EXPECT_EQ(closing.count(QmSjisToUtf8(g.character)), 0u)
                    << e.path().filename().string() << ": a line starts with " << QmSjisToUtf8(g.character) << " in " << page;
            }
            ++pages;
            page.clear();
        };
        for (auto line : Lines(Slurp(e.path()))) {
            // Comments, labels and lines that open with 【 are not part of the page's text.
            if (line.rfind("//", 0) == 0 || line.rfind("[", 0) == 0 || line.rfind("【", 0) == 0) continue;
            if (line.find("<WAIT-KEY>") != std::string::npos || line.find("<WIN-CLEAR>") != std::string::npos) {
                lay();
                continue;
            }
            // Must come before the general removal of commands further down, which would delete
            // the base text too: "<WIN-RUBI 千景,ちかげ>" leaves 千景.
            line = std::regex_replace(line, ruby, "$1");
            // The value is not known here, so a number counts as five full-width glyphs when the
            // line is measured.
            line = std::regex_replace(line, number, "１，２３４");
            size_t cr;
            while ((cr = line.find("<CR>")) != std::string::npos) line.replace(cr, 4, "\n");
            // Source lines are joined without a break between them; a new row comes from <CR> or
            // from a full line.
            page += std::regex_replace(line, command, "");
        }
        // Lays out the text after the script's last page end, which no command has closed.
        lay();
    }
    EXPECT_GT(pages, 30);
}

TEST_F(DemoGame, TheBacklogThumbTravelsInsideItsTrack) {
    // The track is its top row, 480 one-pixel rows and its bottom row; the
    // thumb moves down from row 22 by up to 480 pixels (at the newest entry).
    auto hist = Table("def_hist.csv");
    // Rows 6 and 8 are the track's top and bottom pieces; rows 22 to 24 are three thumbs, each
    // held to the same limits.
    const TableRow &top = hist[6], &bottom = hist[8];
    for (int row : {22, 23, 24}) {
        const TableRow& thumb = hist[size_t(row)];
        EXPECT_GE(thumb.y, top.y) << row;
        // At its lowest the thumb starts 480 pixels further down, and its own height still has to
        // fit. A thumb at y 100 with height 20 would end at 620, which must not lie beyond the end
        // of the bottom piece.
        EXPECT_LE(thumb.y + 480 + thumb.h, bottom.y + bottom.h) << row << ": below the track at the newest entry";
    }
}

TEST_F(DemoGame, LeafSheetsHoldEverySpriteFrame) {
    // sprite index = kind x 3 + variant: cell width, height and frame count
    struct Cell {
        const char* file;
        int w, h, frames;
    };
    // The order follows that index: midoriha02 is 1 * 3 + 2 = 5, the sixth entry.
    const Cell cells[] = {{"sakura00.bmp", 48, 48, 6},    {"sakura01.bmp", 48, 48, 8},    {"sakura02.bmp", 48, 48, 8},
                          {"midoriha00.bmp", 80, 64, 6},  {"midoriha01.bmp", 80, 80, 8},  {"midoriha02.bmp", 112, 48, 8},
                          {"chaha00.bmp", 80, 64, 6},     {"chaha01.bmp", 80, 80, 8},     {"chaha02.bmp", 112, 48, 8}};
    for (const Cell& c : cells) {
        Size s = PictureSize(c.file);
        // Frames stand side by side in one row, so midoriha02.bmp needs 112 * 8 = 896 pixels of
        // width and 48 of height. A larger sheet is accepted.
        EXPECT_GE(s.w, c.w * c.frames) << c.file;
        EXPECT_GE(s.h, c.h) << c.file;
    }
}

}  // namespace
