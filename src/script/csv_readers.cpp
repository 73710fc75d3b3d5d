/*
 * Turns comma tables held in memory into rows of the caller's tables. Each parser walks the bytes
 * with a LineReader, which copies one line at a time into its own buffer, and then cuts columns
 * out of that copy by index. A column the line does not have reads as empty text, or as 0 for a
 * number. Where a header is expected, one line is read and dropped first; an empty line after that
 * ends the table.
 */
#include "script/csv_readers.h"

#include <cstdio>
#include <cstring>

#include "script/crt_atoi.h"
#include "script/emotion_icon_table.h"
#include "script/layout_table.h"
#include "script/variable.h"

namespace {

constexpr size_t kLineBuffer = 260;

// Walks the lines of a table; each is cut to fit the 260-byte line buffer.
class LineReader {
public:
    LineReader(const char* data, size_t size) : m_data(data), m_size(size) {}

    bool Next()
    {
        if (m_pos >= m_size) return false;
        size_t end = m_pos;
        while (end < m_size && m_data[end] != '\n') ++end;
        size_t n = end - m_pos;
        if (n > kLineBuffer - 1) n = kLineBuffer - 1;
        std::memcpy(line, m_data + m_pos, n);
        line[n] = 0;
        length = n;
        // Continues after the full line, so bytes cut from a long one are dropped and not read as
        // another line. A last line without LF leaves m_pos past m_size, which ends the walk.
        m_pos = end + 1;
        return true;
    }

    char line[kLineBuffer] = {};
    size_t length = 0;

private:
    // Borrowed: the caller's bytes must outlive the reader.
    const char* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Field i of a line: up to the next "," (or CR when stopAtCr), cut to out's size.
void Field(const char* line, int index, bool stopAtCr, char* out, size_t outSize)
{
    const char* p = line;
    // For index 2 in "a,b,c" this passes two commas and leaves p on "c". With too few commas p
    // stays on the terminator and out becomes empty.
    for (int i = 0; i < index && *p; ++i) {
        while (*p && *p != ',' && !(stopAtCr && *p == '\r')) ++p;
        if (*p == ',') ++p;
        else if (*p == '\r') {
            // A field ended by CR ends the line's fields as well.
            out[0] = 0;
            return;
        }
    }
    size_t n = 0;
    while (p[n] && p[n] != ',' && !(stopAtCr && p[n] == '\r')) ++n;
    if (n > outSize - 1) n = outSize - 1;
    std::memcpy(out, p, n);
    out[n] = 0;
}

int32_t NumberField(const char* line, int index)
{
    char buf[kLineBuffer];
    // A CR may stay in the buffer, since CrtAtoi skips it before the digits and stops at it after
    // them.
    Field(line, index, false, buf, sizeof(buf));
    return CrtAtoi(buf);
}

}  // namespace

VariableCsvResult ParseVariableCsv(CVariable& vars, const char* data, size_t size)
{
    vars.Clear();
    LineReader reader(data, size);
    if (!reader.Next()) return VariableCsvResult::kOk;  // header
    int n = 0;
    while (reader.Next()) {
        if (reader.length == 0) break;
        // A blank CRLF line takes no index, so the row after it still becomes variable n.
        if (reader.line[0] == '\r') continue;
        char name[kLineBuffer];
        Field(reader.line, 0, false, name, sizeof(name));
        vars.Define(n, name, NumberField(reader.line, 1), NumberField(reader.line, 2), NumberField(reader.line, 3));
        ++n;
    }
    // The count is set once, after all rows are defined; a refusal here is what reports too many
    // rows.
    if (!vars.SetCount(n)) return VariableCsvResult::kTooManyRows;
    return VariableCsvResult::kOk;
}

void ParseEmotionIconCsv(CEmotionIconTable& table, const char* data, size_t size)
{
    table.Clear();
    LineReader reader(data, size);
    if (!reader.Next()) return;
    while (reader.Next()) {
        if (reader.length == 0) break;
        char key[32], value[32];
        Field(reader.line, 1, true, key, sizeof(key));
        Field(reader.line, 2, true, value, sizeof(value));
        // Add refuses rows once the table is full, so later lines of a long file are dropped.
        table.Add(key, value);
    }
}

int32_t ParseBatchAnimCsv(BatchAnimRow* rows, int capacity, const char* data, size_t size)
{
    // rows must really hold capacity entries. Those past the returned count stay all 0.
    std::memset(rows, 0, sizeof(BatchAnimRow) * static_cast<size_t>(capacity));
    LineReader reader(data, size);
    int32_t count = 0;
    while (reader.Next()) {
        // A blank CRLF line has length 1, its CR, so it ends the table too.
        if (reader.length < 3) break;
        if (count >= capacity) break;  // the table has no room for more
        Field(reader.line, 0, true, rows[count].name, sizeof(rows[count].name));
        Field(reader.line, 1, true, rows[count].value, sizeof(rows[count].value));
        ++count;
    }
    return count;
}

int32_t ParseNamePlateCsv(NamePlateRow* rows, int capacity, const char* data, size_t size)
{
    std::memset(rows, 0, sizeof(NamePlateRow) * static_cast<size_t>(capacity));
    LineReader reader(data, size);
    int32_t count = 0;
    while (reader.Next()) {
        if (reader.length == 0) break;
        if (count >= capacity) break;
        Field(reader.line, 0, false, rows[count].name, sizeof(rows[count].name));
        rows[count].srcX = NumberField(reader.line, 1);
        rows[count].srcY = NumberField(reader.line, 2);
        ++count;
    }
    return count;
}

void ParseLayoutCsv(LayoutRect* rows, int rowCount, const char* data, size_t size)
{
    std::memset(rows, 0, sizeof(LayoutRect) * static_cast<size_t>(rowCount));
    LineReader reader(data, size);
    if (!reader.Next()) return;
    int n = 0;
    // rowCount is tested first, so a full table stops without reading another line.
    while (n < rowCount && reader.Next()) {
        if (reader.length == 0) break;
        if (reader.line[0] == '\r') continue;
        // A rectangle's index is its position among the non-blank lines. The label in column 0 is
        // never read, so reordering the file's lines changes which index gets which rectangle.
        LayoutRect& r = rows[n++];
        r.x = NumberField(reader.line, 1);
        r.y = NumberField(reader.line, 2);
        r.srcX = NumberField(reader.line, 3);
        r.srcY = NumberField(reader.line, 4);
        r.width = NumberField(reader.line, 5);
        r.height = NumberField(reader.line, 6);
    }
}
