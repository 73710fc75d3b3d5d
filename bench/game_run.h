// What the whole-game benchmarks share: the step scripts that play the demo
// (a page read by a click, a choice, the map) and the runner's marks read
// back from its log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace game_run {

constexpr int kW = 800, kH = 600;

// The title's wait cut short, and the new game.
inline std::string NewGame() { return "wait 5\nclick 400 300\nwait 45\nclick 660 320\n"; }

// A press that ends a page, a choice line or a map region: the pointer
// there, held down three frames.
inline std::string Press(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nwait 3\ndown " + at + "\nwait 3\nup " + at + "\n";
}

// The choice lines of the first chapter, and the map's regions.
constexpr int kChoiceX = 100, kStraightY = 431, kDetourY = 459;
constexpr int kHillX = 215, kHillY = 265, kForestX = 535, kForestY = 215;

// The whole story read as a player reads it, one press per page, the detour
// (its movie, the night's snow and rain) and the forest: from the first page
// back to the title.
inline std::string ReadTheDetour() {
    std::string s = "wait 63\nwait 150\n";
    auto pages = [&](int n) {
        for (int i = 0; i < n; ++i) s += "wait 240\n" + Press(400, 300);
    };
    pages(8);  // chapter 1 to its choice
    s += "wait 240\n" + Press(kChoiceX, kDetourY);
    pages(4 + 9 + 4);  // the detour, chapter 2, chapter 3 to its map
    s += "wait 240\n" + Press(kForestX, kForestY);
    pages(9);  // to the story's end
    return s + "wait 400\n";  // the end's fade back to the title
}

// One mark of the runner's log: its frame, game time and figures.
struct Mark {
    long frame = -1, time = -1;
    std::map<std::string, long long> values;
    long long operator[](const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? -1 : it->second;
    }
};

// The marks of a log by name.
inline std::map<std::string, Mark> ReadMarks(const std::string& log) {
    std::map<std::string, Mark> marks;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(": mark ");
        if (at == std::string::npos) continue;
        Mark m;
        if (std::sscanf(line.c_str(), "frame %ld t=%ld", &m.frame, &m.time) != 2) continue;
        std::istringstream words(line.substr(at + 7));
        std::string name, word;
        words >> name;
        while (words >> word) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos) m.values[word.substr(0, eq)] = std::stoll(word.substr(eq + 1));
        }
        marks[name] = m;
    }
    return marks;
}

}  // namespace game_run
