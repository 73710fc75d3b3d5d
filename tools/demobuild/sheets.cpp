// Parts sheets of the screens. Every layout row names, in its label, the sheet
// and the look that belongs in its source rectangle; the sheet is as large as
// its rows need and holds nothing else.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "demobuild.h"
#include "ui_style.h"

namespace demo {

namespace {

std::string SheetFile(const std::string& sheet) {
    bool upper = std::none_of(sheet.begin(), sheet.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return sheet + (upper ? ".BMP" : ".bmp");
}

}  // namespace

std::string SheetFileName(const std::string& sheet) {
    return SheetFile(sheet);
}

bool BuildSheets(BuildContext& ctx) {
    std::map<std::string, std::vector<LayoutRow>> bySheet;
    for (const char* table : kLayoutTables) {
        auto rows = ReadLayoutTable(ctx.demoDir + "/csv/" + table);
        if (rows.empty()) {
            std::fprintf(stderr, "demobuild: layout table %s is empty\n", table);
            return false;
        }
        for (auto& r : rows)
            if (r.sheet != "-" && r.w > 0 && r.h > 0) bySheet[r.sheet].push_back(r);
    }
    for (auto& [sheet, rows] : bySheet) {
        int w = 1, h = 1;
        for (auto& r : rows) {
            w = std::max(w, r.sx + r.w);
            h = std::max(h, r.sy + r.h);
        }
        auto canvas = std::make_shared<Canvas>(w, h, Hex(0x101828), 0.0f);
        for (auto& r : rows) {
            if (!PaintPart(*canvas, r.look, r.text, float(r.sx), float(r.sy), float(r.w), float(r.h))) {
                std::fprintf(stderr, "demobuild: unknown look '%s' for sheet %s\n", r.look.c_str(), sheet.c_str());
                return false;
            }
        }
        const std::string file = SheetFile(sheet);
        ctx.data.pictures[file] = canvas->EncodeBmp(true);
        ctx.data.canvases[file] = canvas;
    }
    return true;
}

}  // namespace demo
