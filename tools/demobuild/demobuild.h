// The demo builder: turns demo/ (scripts, tables, picture and sound recipes)
// into the game directory's archives and movie.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"

namespace demo {

using Bytes = std::vector<uint8_t>;

// One line of a recipe file: "name kind key=value ...".
struct Recipe {
    std::string name;
    std::string kind;
    std::map<std::string, std::string> args;
    int line = 0;
    std::string Get(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback) const;
};
std::vector<Recipe> ReadRecipes(const std::string& path);

// One row of a layout table; the label "sheet|look|text" says what the
// builder paints into the row's source rectangle of that sheet.
struct LayoutRow {
    std::string sheet, look, text;
    int x = 0, y = 0, sx = 0, sy = 0, w = 0, h = 0;
};
std::vector<LayoutRow> ReadLayoutTable(const std::string& path);
// Every layout table of the game, by file name.
extern const char* const kLayoutTables[7];

// What the build produces, by archive; names are UTF-8 until packing.
struct GameData {
    std::map<std::string, Bytes> pictures;  // data01.exm
    std::map<std::string, Bytes> sounds;    // data02.exm
    std::map<std::string, Bytes> scripts;   // data03.exm: scripts and tables
    std::map<std::string, std::shared_ptr<Canvas>> canvases;  // drawn pictures, for thumbnails
};

struct BuildContext {
    std::string demoDir;  // demo/ sources
    std::string workDir;  // scratch space for the encoders
    GameData data;
};

// Pictures: layout sheets, then the recipes of demo/pictures.txt.
bool BuildSheets(BuildContext& ctx);
bool BuildPicture(BuildContext& ctx, const Recipe& r);
// Sounds of demo/sounds.txt, encoded with the ffmpeg program.
bool BuildSound(BuildContext& ctx, const Recipe& r);
// The opening movie, written straight to its path.
bool BuildMovie(BuildContext& ctx, const std::string& path);
// Scripts and tables: UTF-8 with LF in demo/, CP932 with CR LF in the game.
bool BuildTexts(BuildContext& ctx);

// Writes data01.exm, data02.exm and data03.exm into the game directory.
bool PackArchives(BuildContext& ctx, const std::string& gameDir);

// Converts UTF-8 to CP932 with the iconv program; false on failure.
bool ToCp932(const std::string& workDir, const std::string& utf8, std::string* out);
// Runs a program without a shell; stdin/stdout from/to files when given.
int RunProgram(const std::vector<std::string>& argv, const std::string& stdinPath = "",
               const std::string& stdoutPath = "");
bool ReadFile(const std::string& path, Bytes* out);
bool WriteFile(const std::string& path, const Bytes& data);

// Deterministic random numbers (the build must be reproducible).
class Rand {
public:
    explicit Rand(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next() {
        m_state = m_state * 1103515245u + 12345u;
        return m_state >> 8;
    }
    float Unit() { return float(Next() % 65536) / 65536.0f; }
    float Range(float a, float b) { return a + (b - a) * Unit(); }

private:
    uint32_t m_state;
};

}  // namespace demo
