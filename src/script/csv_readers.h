// Readers of the game's comma tables, working on a file's bytes in memory.
// Lines end at LF and are cut to 259 bytes; fields are separated by ",";
// numbers read as the C runtime's decimal conversion.
#pragma once

#include <cstddef>
#include <cstdint>

class CVariable;
class CEmotionIconTable;
struct LayoutRect;

struct BatchAnimRow {
    char name[32];
    char value[32];
};

struct NamePlateRow {
    char name[32];
    int32_t srcX;
    int32_t srcY;
};

enum class VariableCsvResult { kOk, kTooManyRows };

// "Variable.csv": header, then name, initial, minimum, maximum. A table of 2000
// rows or more leaves the count at 0 and says so.
VariableCsvResult ParseVariableCsv(CVariable& vars, const char* data, size_t size);
// "emotion_icon.csv": header, then number (ignored), key, value.
void ParseEmotionIconCsv(CEmotionIconTable& table, const char* data, size_t size);
// "batch_anim.csv": name, value; a line of fewer than 3 bytes ends the table.
int32_t ParseBatchAnimCsv(BatchAnimRow* rows, int capacity, const char* data, size_t size);
// "nama_data.csv": name, source x, source y; the first line is a row.
int32_t ParseNamePlateCsv(NamePlateRow* rows, int capacity, const char* data, size_t size);
// The layout tables: header, then label (ignored), x, y, source x, source y, width, height.
void ParseLayoutCsv(LayoutRect* rows, int rowCount, const char* data, size_t size);
