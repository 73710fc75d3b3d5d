/*
 * Splits a Shift-JIS script in one pass into stored lines and labels. Tokenize empties the tables
 * and starts a Splitter, whose Run repeats Between until it returns false; Between looks at the
 * next character and passes control to the method for that kind of token. These methods share the
 * position, the line number and the collection buffer, so each must leave the position behind what
 * it consumed. A label takes the number of lines stored so far, so both tables have to be filled
 * in text order. PageIndex works afterwards on the stored lines alone.
 */
#include "script/script_tokens.h"

#include <cstring>

#include "script/sjis.h"

namespace {

// The 1024-byte collection buffer; what does not fit is dropped.
struct TokenBuffer {
    char data[CScriptTokens::kMaxToken + 1] = {};
    size_t len = 0;
    void Clear() { len = 0; data[0] = 0; }
    bool Empty() const { return len == 0; }
    void Put(const char* c, size_t n)
    {
        // A character goes in whole or not at all: at length 1022 a two-byte character is dropped,
        // so the token does not end in half of one.
        if (len + n > CScriptTokens::kMaxToken) return;
        std::memcpy(data + len, c, n);
        len += n;
        data[len] = 0;
    }
};

// Compares the two bytes of the Shift-JIS opening bracket 【; the function below does the same for
// 】.
bool IsOpenSpeaker(const char* c, int n) { return n == 2 && c[0] == '\x81' && c[1] == '\x79'; }
bool IsCloseSpeaker(const char* c, int n) { return n == 2 && c[0] == '\x81' && c[1] == '\x7A'; }

class Splitter {
public:
    Splitter(CScriptTokens& tokens, const char* text, size_t len) : m_tokens(tokens), m_text(text), m_len(len) {}

    void Run()
    {
        while (Between()) {
        }
    }

private:
    // Reading by character matters because the second byte of a Shift-JIS character can have the
    // value of "[" or "]". The size 3 leaves room for two bytes and a terminator.
    int Char(size_t pos, char* c) { return CScriptTokens::ReadChar(m_text, c, 3, pos, m_len); }
    void Store() { m_tokens.AddToken(m_buf.data, m_line); }

    // Skips to the CR that ends the line and past the CR and the byte after it.
    bool SkipLine()
    {
        while (m_pos < m_len && m_text[m_pos] != '\r') ++m_pos;
        if (m_pos >= m_len) return false;
        ++m_line;
        m_pos += 2;
        return true;
    }

    // Collects a speaker line up to and including its closing bracket, or to the
    // end of the text, into the buffer and stores it.
    void Speaker()
    {
        char c[3];
        int n = Char(m_pos, c);
        m_buf.Put(c, static_cast<size_t>(n));
        m_pos += static_cast<size_t>(n);
        while ((n = Char(m_pos, c)) > 0) {
            m_buf.Put(c, static_cast<size_t>(n));
            m_pos += static_cast<size_t>(n);
            if (IsCloseSpeaker(c, n)) break;
        }
        Store();
    }

    // One step between tokens; false once tokenizing is over.
    bool Between()
    {
        char c[3];
        int n = Char(m_pos, c);
        if (n == 0) return false;
        if (n == 1 && c[0] == '\r') {
            // Only a speaker line left behind by TextRun can be in the buffer here. Skipped lines
            // and block comments in between do not empty it.
            if (!m_buf.Empty()) {
                Store();
                m_buf.Clear();
            }
            ++m_line;
            // Steps over CR and LF together. If the text ends in a bare CR, the position lands one
            // past the length, which ReadChar also reports as the end.
            m_pos += 2;
            return true;
        }
        // A full stop starts a skipped line only here, between tokens. Inside a text run that goes
        // on over a line end, it is ordinary text.
        if (n == 1 && c[0] == '.') return SkipLine();
        if (n == 1 && c[0] == '/' && m_pos + 1 < m_len && m_text[m_pos + 1] == '/') return SkipLine();
        if (n == 1 && c[0] == '/' && m_pos + 1 < m_len && m_text[m_pos + 1] == '*') return BlockComment();
        if (n == 1 && c[0] == '[') return Label();
        if (n == 1 && c[0] == '<') return Command();
        if (IsOpenSpeaker(c, n)) {
            m_buf.Clear();
            Speaker();
            m_buf.Clear();
            return m_pos < m_len;
        }
        m_buf.Clear();
        return TextRun();
    }

    bool BlockComment()
    {
        m_pos += 1;  // the search starts at the asterisk, so "/*/" is a whole comment
        char c[3];
        int n;
        while ((n = Char(m_pos, c)) > 0) {
            if (n == 1 && c[0] == '\r') {
                ++m_line;
                m_pos += 2;
                continue;
            }
            if (n == 1 && c[0] == '*' && m_pos + 1 < m_len && m_text[m_pos + 1] == '/') {
                m_pos += 2;
                return true;
            }
            m_pos += static_cast<size_t>(n);
        }
        // A comment that is not closed uses up the rest of the text and ends the tokenizing.
        return false;
    }

    // Stores the label with its brackets. A line end does not close it, and a label without a
    // closing bracket is discarded and ends the tokenizing.
    bool Label()
    {
        m_buf.Clear();
        char c[3];
        int n;
        while ((n = Char(m_pos, c)) > 0) {
            m_buf.Put(c, static_cast<size_t>(n));
            m_pos += static_cast<size_t>(n);
            if (n == 1 && c[0] == ']') {
                m_tokens.AddLabel(m_buf.data);
                m_buf.Clear();
                return true;
            }
        }
        m_buf.Clear();
        return false;
    }

    bool Command()
    {
        m_buf.Clear();
        // Lets a ">" inside parentheses pass as part of the command, so <IF(a>b)> is stored as one
        // line.
        bool outside = true;
        char c[3];
        int n;
        while ((n = Char(m_pos, c)) > 0) {
            m_buf.Put(c, static_cast<size_t>(n));
            m_pos += static_cast<size_t>(n);
            if (n != 1) continue;
            // A flag, not a depth: in (a(b)>c) the ">" counts after the first ")".
            if (c[0] == '(') outside = false;
            else if (c[0] == ')') outside = true;
            else if (c[0] == '>' && outside) {
                Store();
                m_buf.Clear();
                return true;
            }
        }
        m_buf.Clear();
        return false;
    }

    // Goes on over line ends, storing each line of text that is not empty, until a command, label,
    // slash, speaker line or the end of the text.
    bool TextRun()
    {
        char c[3];
        int n = Char(m_pos, c);
        // The first character is taken without a test. A single "/" ends a run but starts no
        // comment, so Between sends it back here; testing it again would loop forever. "a/b" is
        // therefore stored as "a" and "/b".
        m_buf.Put(c, static_cast<size_t>(n));
        m_pos += static_cast<size_t>(n);
        for (;;) {
            n = Char(m_pos, c);
            if (n == 0) {
                // Stored even when empty: the text "a" followed by CR LF gives two stored lines,
                // "a" and an empty one.
                Store();
                return false;
            }
            if (n == 1 && c[0] == '\r') {
                if (!m_buf.Empty()) {
                    Store();
                    m_buf.Clear();
                }
                ++m_line;
                m_pos += 2;
                continue;
            }
            if (n == 1 && (c[0] == '<' || c[0] == '[' || c[0] == '/')) {
                // Stored even when empty: the empty stored line before a command
                // that follows a text line is part of the numbering.
                Store();
                m_buf.Clear();
                return true;
            }
            if (IsOpenSpeaker(c, n)) {
                if (!m_buf.Empty()) {
                    Store();
                    m_buf.Clear();
                }
                // The buffer keeps the speaker line, so a line end right after it
                // stores it a second time.
                Speaker();
                return m_pos < m_len;
            }
            m_buf.Put(c, static_cast<size_t>(n));
            m_pos += static_cast<size_t>(n);
        }
    }

    CScriptTokens& m_tokens;
    const char* m_text;
    size_t m_len;
    size_t m_pos = 0;
    int32_t m_line = 1;
    TokenBuffer m_buf;
};

}  // namespace

int CScriptTokens::ReadChar(const char* text, char* buf, size_t bufSize, size_t pos, size_t len)
{
    std::memset(buf, 0, bufSize);
    if (pos + 1 > len) return 0;
    // A lead byte that is the last byte of the text counts as a character of one byte, so nothing
    // past the end is read.
    int n = (IsSjisLead(text[pos]) && pos + 1 < len) ? 2 : 1;
    if (static_cast<size_t>(n) >= bufSize) n = 1;
    std::memcpy(buf, text + pos, static_cast<size_t>(n));
    return n;
}

void CScriptTokens::AddToken(const char* text, int32_t line) { m_Lines.Append(text, line); }

int32_t CScriptTokens::PageIndex(int line) const
{
    if (line < 0 || m_Lines.Count() == 0) return 0;
    // The counts are built on the first call and again whenever their number differs from that of
    // the stored lines, for example after AddToken.
    if (m_vPageAt.size() != static_cast<size_t>(m_Lines.Count())) {
        m_vPageAt.clear();
        int32_t pages = 0;
        for (int i = 0; i < m_Lines.Count(); ++i) {
            const std::string& s = *m_Lines.TextAt(i);
            if (pages >= 0 && !s.empty()) {
                // Once -1 is set, the test above keeps it for the rest. The lines "<WAIT>", "a",
                // "<WAIT>", "#x" give 1, 1, 2, -1.
                if (s[0] == '#') pages = -1;
                else if (!IsSjisLead(s[0]) && s.compare(0, 4, "<WAI") == 0) ++pages;
            }
            m_vPageAt.push_back(pages);
        }
    }
    return m_vPageAt[static_cast<size_t>(line < m_Lines.Count() ? line : m_Lines.Count() - 1)];
}

// A label after the last stored line gets an index equal to the line count, one past the end.
void CScriptTokens::AddLabel(const char* text) { m_Labels.Add(text, m_Lines.Count()); }

int CScriptTokens::Tokenize(const char* text)
{
    size_t len = std::strlen(text);
    if (len == 0) return 0;
    m_Lines.Clear();
    m_Labels.Clear();
    // Needed because PageIndex compares only the number of lines: a new script with as many lines
    // as the old one would otherwise get the old page counts.
    m_vPageAt.clear();
    Splitter(*this, text, len).Run();
    return 1;
}
