/*
 * Loads a script and turns its lines into page text and commands. Loading splits the text into
 * tokens and sets the state's script name, line and read-log position. ReadLine then takes the
 * line at lineIndex, moves the index on and sorts the line by its first bytes: an end mark, a
 * command or speaker line for ParseCommand, or text added to the current window's page. The
 * position lives in the caller's ScriptState but the tokens live in the CScript, so the two must
 * belong to the same script.
 */
#include "script/script.h"

#include <cstdio>
#include <cstring>

#include "script/crt_atoi.h"
#include "script/fixed_field.h"
#include "script/script_platform.h"
#include "script/script_texts.h"
#include "script/sjis.h"
#include "sound/sound_channel_calls.h"

CScript::CScript() : m_pSound(&NullSoundChannels())
{
    // The store keeps this address, so its page numbering follows whichever script was tokenized
    // last.
    m_SaveData.SetTokens(&m_Tokens);
}

CScript::~CScript() = default;

void CScript::SetBaseDir(const char* dir)
{
    std::snprintf(m_szBaseDir, sizeof(m_szBaseDir), "%s", dir);
    m_SaveData.SetGameDir(m_szBaseDir);
}

void CScript::SetArchive(CArchive* archive)
{
    m_pArchive = archive;
    m_SaveData.SetArchive(archive);
}

// Null is replaced by the do-nothing channels, as in the constructor, so m_pSound can be used
// without a test.
void CScript::SetSoundChannels(CSoundChannelCalls* calls) { m_pSound = calls ? calls : &NullSoundChannels(); }

void CScript::ClearCommand()
{
    std::memset(m_szCommand, 0, sizeof(m_szCommand));
    // Only the arguments written since the last clear can hold bytes (the one
    // after the count too, when a line ended inside it).
    int used = m_nArgs + 1 < kMaxArgs ? m_nArgs + 1 : kMaxArgs;
    std::memset(m_szArgs, 0, sizeof(m_szArgs[0]) * static_cast<size_t>(used));
    m_nArgs = 0;
}

int CScript::CurrentWindow(const ScriptState* state) const
{
    // An index out of range falls back to window 0, so callers can index pages and styles with the
    // result directly.
    int w = state->currentWindow;
    return (w >= 0 && w < ScriptState::kWindows) ? w : 0;
}

// Copies the whole field, not just the name, so out must be as large as m_szCommand.
void CScript::GetCommandName(char* out) const { std::memcpy(out, m_szCommand, sizeof(m_szCommand)); }

void CScript::GetArg(char* out, int index) const
{
    const char* a = Arg(index);
    std::memcpy(out, a, std::strlen(a) + 1);
}

int CScript::Load(ScriptState* state, const char* name, int force)
{
    std::vector<char> text;
    int r = ReadArchiveFile(m_pArchive, name, text);
    // Zero or an empty text leaves the state untouched, while a negative result also sends
    // lineIndex back to 0.
    if (r == 0 || (r == 1 && text.empty())) {
        ScriptMessage(script_text::kNoScriptSize, script_text::kError);
        return 0;
    }
    if (r < 0) {
        ScriptMessage(script_text::kScriptUnreadable, script_text::kError);
        state->lineIndex = 0;
        return 0;
    }
    return UseText(state, name, text, force);
}

int CScript::LoadFromText(ScriptState* state, const char* name, const char* text, size_t size, int force)
{
    // UseText appends a closing zero to its buffer, so it gets a copy and the caller's text stays
    // unchanged.
    std::vector<char> buf(text, text + size);
    return UseText(state, name, buf, force);
}

int CScript::UseText(ScriptState* state, const char* name, std::vector<char>& text, int force)
{
    // The same script is not tokenized again unless force is 1, but the lines below still rewind
    // it to its start.
    bool rebuild = std::strncmp(name, state->scriptName, sizeof(state->scriptName)) != 0 || force == 1;
    text.push_back(0);
    state->lineIndex = 0;
    if (rebuild) m_Tokens.Tokenize(text.data());
    // The name changes only once the script is in: a failed load keeps the old one.
    CopyField(state->scriptName, name);
    state->textAddress = 0;
    // Looked up by the new name and line, so both must already be set.
    m_SaveData.m_nReadFile = m_SaveData.FindReadFile(state->scriptName);
    m_SaveData.m_nReadPage = m_SaveData.GetPageIndex(state->lineIndex);
    return 1;
}

int CScript::JumpToLabel(ScriptState* state, const char* label)
{
    int32_t line = m_Tokens.GetLabels().Find(label);
    // An unknown label leaves the position as it was.
    if (line < 0) return 0;
    state->lineIndex = line;
    m_SaveData.m_nReadPage = m_SaveData.GetPageIndex(line);
    return 1;
}

int32_t CScript::GetValue(const char* token) const
{
    // A result of -1 counts as no variable, and the token is then read as a number: "12" gives 12,
    // "0" gives 0 and an unknown word gives -1. Callers cannot tell that from a real -1.
    int32_t v = m_SaveData.GetVariables().Get(token);
    if (v != -1) return v;
    v = CrtAtoi(token);
    if (v != 0) return v;
    if (IsSjisLead(token[0])) return -1;
    if (token[0] == '0') return 0;
    return -1;
}

int CScript::ReadLine(ScriptState* state)
{
    ClearCommand();
    const std::string* stored = m_Tokens.GetLines().TextAt(state->lineIndex);
    // The index moves on before the line runs, so a jump made by the command is not pushed one
    // line too far. The test prevents signed overflow.
    if (state->lineIndex < INT32_MAX) ++state->lineIndex;
    if (!stored) {
        // Past the last stored line the script ends as if it had its "#" line:
        // a script without one would otherwise feed empty text forever.
        if (m_pEndRequest) *m_pEndRequest = 1;
        return kScriptEnd;
    }
    char line[kLineBuffer];
    size_t length = stored->size() < sizeof(line) - 1 ? stored->size() : sizeof(line) - 1;
    std::memcpy(line, stored->data(), length);
    line[length] = 0;

    enum { kText, kCommand, kEnd } kind;
    // The bytes 81 79 are the Shift-JIS opening lenticular bracket, which starts a speaker line;
    // any other double-byte character starts text.
    if (IsSjisLead(line[0])) kind = (line[0] == '\x81' && line[1] == '\x79') ? kCommand : kText;
    else if (line[0] == '#') kind = kEnd;
    else if (line[0] == '<') kind = kCommand;
    else kind = kText;

    int w = CurrentWindow(state);
    MessagePage* page = &state->pages[w];
    const WindowTextStyle* style = &state->styles[w];
    if (kind == kEnd) {
        if (m_pEndRequest) *m_pEndRequest = 1;
        return kScriptEnd;
    }
    if (kind == kCommand) {
        int code = ParseCommand(state, line, static_cast<int>(length));
        if (code == kScriptSelRun) {
            // The page shows the first three choices as three lines.
            ClearPage(page);
            for (int i = 0; i < 3; ++i) {
                // One byte longer than the field, so a choice that fills it still ends in a zero.
                char text[sizeof(state->choices[i].text) + 1];
                std::memcpy(text, state->choices[i].text, sizeof(state->choices[i].text));
                text[sizeof(state->choices[i].text)] = 0;
                if (i > 0) AppendText(page, page->glyphCount, style, "\n", kPageRect);
                AppendText(page, page->glyphCount, style, text, kPageRect);
            }
        }
        // Callers of ReadLine get one code for a speaker line; ParseCommand itself returns the
        // other.
        if (code == kScriptSpeakerParsed) code = kScriptSpeaker;
        return code;
    }
    // Text goes in after the glyphs already there, so successive lines build up on one page.
    AppendText(page, page->glyphCount, style, line, kPageRect);
    return kScriptDone;
}

// Splits "<name arg,arg>" and runs it. Spaces in arguments are dropped, so "<cmd a b, 5>" gives
// the name "cmd" and the arguments "ab" and "5". A line that ends without its ">" returns
// kScriptError and runs nothing.
int CScript::ParseCommand(ScriptState* state, const char* line, int length)
{
    ClearCommand();
    if (length >= 2 && line[0] == '\x81' && line[1] == '\x79') return ParseSpeaker(state, line, length);
    if (length < 1 || line[0] != '<') return kScriptNothing;

    // The name: from the second byte up to the first ">" or space.
    int pos = 1;
    size_t n = 0;
    while (pos < length && line[pos] != '>' && line[pos] != ' ') {
        // An overlong name is cut, but reading goes on to its end so that the arguments still
        // start in the right place.
        if (n < sizeof(m_szCommand) - 1) m_szCommand[n++] = line[pos];
        ++pos;
    }
    if (pos >= length) return kScriptError;
    if (line[pos] == ' ') {
        ++pos;
        char spare[kArgSize];
        for (;;) {
            if (pos >= length) return kScriptError;
            // Arguments past the fortieth are read and dropped.
            char* arg = m_nArgs < kMaxArgs ? m_szArgs[m_nArgs] : spare;
            std::memset(arg, 0, kArgSize);
            size_t an = 0;
            auto put = [&](char c) {
                if (an < kArgSize - 1) arg[an++] = c;
            };
            bool ended = false;
            // A ">" right after the space or a comma counts as an empty argument: "<cmd a,>" has
            // two.
            if (line[pos] == '>') {
                if (m_nArgs < kMaxArgs) ++m_nArgs;
                break;
            }
            // After an opening parenthesis, ">" is ordinary text until a ")" has been seen, so
            // "(a>b)>" gives "a>b". A comma still ends the argument, even inside the parentheses.
            if (line[pos] == '(') {
                ++pos;
                bool closed = false;
                while (pos < length && line[pos] != ',') {
                    char c = line[pos];
                    if (c == '>' && closed) {
                        ended = true;
                        break;
                    }
                    if (c == ')') closed = true;
                    else if (c != ' ') put(c);
                    ++pos;
                }
            } else {
                while (pos < length && line[pos] != ',') {
                    char c = line[pos];
                    if (c == '>') {
                        ended = true;
                        break;
                    }
                    if (c != ' ') put(c);
                    ++pos;
                }
            }
            if (!ended && pos < length && line[pos] == ',') ++pos;
            if (m_nArgs < kMaxArgs) ++m_nArgs;
            if (ended) break;
        }
    }
    return RunCommand(state);
}

int CScript::ParseSpeaker(ScriptState* state, const char* line, int length)
{
    char name[kArgSize] = {};
    size_t n = 0;
    int pos = 2;
    while (pos < length) {
        // Stepping by whole characters keeps a trail byte from being taken for a lead byte when
        // looking for the closing bracket, 81 7A. Without that bracket the rest of the line is the
        // name.
        int len = (IsSjisLead(line[pos]) && pos + 1 < length) ? 2 : 1;
        if (len == 2 && line[pos] == '\x81' && line[pos + 1] == '\x7A') break;
        if (n + static_cast<size_t>(len) < sizeof(name)) {
            std::memcpy(name + n, line + pos, static_cast<size_t>(len));
            n += static_cast<size_t>(len);
        }
        pos += len;
    }
    std::snprintf(m_szCommand, sizeof(m_szCommand), "%s", script_text::kSpeakerCommand);
    m_nArgs = 1;
    // A name that begins and ends with a middle dot is shown as an ellipsis; a single dot meets
    // both tests.
    bool dots = n >= 2 && std::memcmp(name, script_text::kMiddleDot, 2) == 0 &&
                std::memcmp(name + n - 2, script_text::kMiddleDot, 2) == 0;
    std::snprintf(m_szArgs[0], kArgSize, "%s", dots ? script_text::kEllipsis : name);

    MessagePage* page = &state->pages[CurrentWindow(state)];
    // The page keeps 31 bytes of the name, cut at a character boundary.
    size_t keep = 0;
    const char* a = m_szArgs[0];
    while (a[keep]) {
        size_t len = (IsSjisLead(a[keep]) && a[keep + 1]) ? 2 : 1;
        // With 30 bytes kept, a two-byte character would make 32, so it is left out whole.
        if (keep + len > sizeof(page->speakerName) - 1) break;
        keep += len;
    }
    std::memset(page->speakerName, 0, sizeof(page->speakerName));
    std::memcpy(page->speakerName, a, keep);

    page->speakerColour = -1;
    if (n > 0) {
        const SystemSettings& s = m_SaveData.GetSettings();
        for (int i = 0; i < 40; ++i) {
            // Compares the name as written in the script, before the ellipsis and the 31-byte cut.
            // Lengths must match too, so a mere prefix does not count, and the first match wins.
            if (strnlen(s.speakerNames[i], sizeof(s.speakerNames[i])) == n && std::memcmp(s.speakerNames[i], name, n) == 0) {
                page->speakerColour = i;
                break;
            }
        }
    }
    return kScriptSpeakerParsed;
}
