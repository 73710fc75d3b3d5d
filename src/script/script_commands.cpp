// The parser's share of each script command, in the order the names are tested.
#include <cstdio>
#include <cstring>

#include "script/crt_rand.h"
#include "script/fixed_field.h"
#include "script/no_case.h"
#include "script/script.h"
#include "script/script_platform.h"
#include "script/script_texts.h"

namespace {

// Each name is compared whole through EqualsNoCase, so a name that merely begins with another, as
// DateWin begins with Date, needs its own entry.
bool IsAny(const char* name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (EqualsNoCase(name, n)) return true;
    return false;
}

// Wrapping 32-bit arithmetic, as the processor does it.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Operation codes that RunCommand hands to RunArithmetic. kInc and kDec use the first operand
// alone.
enum Arith { kMov, kAdd, kSub, kMul, kDiv, kMod, kInc, kDec };

}  // namespace

// Arg gives an empty string for an index outside the argument table, so a bad index simply fails
// to match a word.
bool CScript::ArgIs(int index, const char* word) const { return EqualsNoCase(Arg(index), word); }

// The first matching name decides the result, and a name that matches none falls through to
// kScriptNothing. Many branches change no state here: they only pick the result code that tells
// the caller who finishes the command.
int CScript::RunCommand(ScriptState* state)
{
    const char* name = m_szCommand;
    // The window is resolved once, before the command runs, so WinCurrent affects only the
    // commands after it.
    int w = CurrentWindow(state);

    if (IsAny(name, {"RenderTarget", "RenderInit", "RenderCopy", "RenderFlip"})) return kScriptDone;
    if (IsAny(name, {"RenderUpdate"})) return kScriptRenderUpdate;
    if (IsAny(name, {"ObjSetBg", "ObjSet", "ObjSetPos", "ObjSetARGB", "ObjDel", "ObjCopy", "ObjMove", "ObjPry", "ObjSetCol"}))
        return kScriptDone;
    if (IsAny(name, {"BG-LOAD", "BG-XY", "BG-COLOR", "BG-RATE", "BG-ARGB", "CHR-LOAD", "CHR-XY", "CHR-PRY", "CHR-DEL",
                     "CHR-ARGB", "ChrMove"}))
        return kScriptLayer;
    if (IsAny(name, {"DRAW", "EVENT"})) return kScriptDraw;
    if (IsAny(name, {"WeatherMask", "RAIN", "RainPow", "Snow", "SnowPow", "SnowSpeed", "WORLD-RANGE", "CAMERA-POSITON",
                     "CAMERA-DIRECTION", "WIND-DIRECTION", "BLUR-ROTATION", "BLUR-NORMAL"}))
        return kScriptDone;
    if (IsAny(name, {"FILTER-SCREEN"})) return kScriptDraw;
    if (IsAny(name, {"Leaf", "LeafPow"})) return kScriptDone;
    if (IsAny(name, {"FILTER-REVERS"})) return kScriptDraw;
    if (IsAny(name, {"Mov"})) return RunArithmetic(kMov);
    if (IsAny(name, {"Add"})) return RunArithmetic(kAdd);
    if (IsAny(name, {"Sub"})) return RunArithmetic(kSub);
    if (IsAny(name, {"Mul"})) return RunArithmetic(kMul);
    if (IsAny(name, {"Div"})) return RunArithmetic(kDiv);
    if (IsAny(name, {"Mod"})) return RunArithmetic(kMod);
    if (IsAny(name, {"Inc"})) return RunArithmetic(kInc);
    if (IsAny(name, {"Dec"})) return RunArithmetic(kDec);
    if (IsAny(name, {"Rnd"})) {
        // The upper bound is exclusive. With bounds 1 and 6 a draw of 7 gives 1 + 7 % 5 = 3, and 6
        // itself cannot come up. Equal bounds return that value without drawing, which also avoids
        // a remainder by zero.
        int64_t lo = GetValue(Arg(1)), hi = GetValue(Arg(2)), v;
        // The range is taken in 64 bits: hi - lo of two 32-bit values can overflow.
        if (lo == hi) v = hi;
        else if (lo < hi) v = lo + CrtRand() % (hi - lo);
        else {
            // Reversed bounds use up two draws, the first one discarded. Dropping this call would
            // shift every later number taken from the same generator sequence.
            CrtRand();
            v = hi + CrtRand() % (lo - hi);
        }
        m_SaveData.GetVariables().Set(Arg(0), static_cast<int32_t>(v));
        return kScriptDone;
    }
    if (IsAny(name, {"If"})) return RunIf(state);
    if (IsAny(name, {"Jump"})) return RunJump(state, false);
    if (IsAny(name, {"JUMP-RETURN"})) return RunJump(state, true);
    if (IsAny(name, {"JUMP-CLEAR"})) {
        std::memset(state->callScripts, 0, sizeof(state->callScripts));
        std::memset(state->callLines, 0, sizeof(state->callLines));
        // With the depth at 0, a following Return finds no caller and turns into TITLE-RETURN.
        state->callDepth = 0;
        return kScriptDone;
    }
    if (IsAny(name, {"Return"})) return RunReturn(state);
    if (IsAny(name, {"SEL-ADD"})) return RunSelAdd(state, false);
    if (IsAny(name, {"SEL-ADDR"})) return RunSelAdd(state, true);
    if (IsAny(name, {"SEL-DEL"})) {
        if (ArgIs(0, "all")) std::memset(state->choices, 0, sizeof(state->choices));
        else {
            int32_t n = GetValue(Arg(0));
            // A number outside the table is ignored, yet the command still counts as done, so the
            // script goes on.
            if (n >= 0 && n < ScriptState::kChoices) std::memset(&state->choices[n], 0, sizeof(ChoiceEntry));
        }
        return kScriptDone;
    }
    if (IsAny(name, {"SEL-RUN"})) {
        state->choiceRun = 1;
        return kScriptSelRun;
    }
    if (IsAny(name, {"SELMASK-ADD"})) return RunSelMaskAdd(state);
    if (IsAny(name, {"SELMASK-DEL"})) {
        if (ArgIs(0, "all")) std::memset(state->maskChoices, 0, sizeof(state->maskChoices));
        else {
            int32_t n = GetValue(Arg(0));
            if (n >= 0 && n < ScriptState::kMaskChoices) std::memset(&state->maskChoices[n], 0, sizeof(MaskChoiceEntry));
        }
        return kScriptDone;
    }
    if (IsAny(name, {"SELMASK-RUN"})) {
        state->choiceRun = 1;
        return kScriptSelMaskRun;
    }
    if (IsAny(name, {"SELMASK-LOAD"})) {
        CopyField(state->maskPicture, Arg(0));
        return kScriptDone;
    }
    if (IsAny(name, {"WIN-FRAME"})) {
        state->windows[w].frameFlag = ArgIs(0, "ON") ? 1 : 0;
        return kScriptWindowLayout;
    }
    if (IsAny(name, {"WIN-CLEAR"})) return RunWinClear(state);
    if (IsAny(name, {"WIN-XY"})) return kScriptWindowLayout;
    if (IsAny(name, {"WIN-FONTCOLOR-START"})) {
        state->styles[w].red = static_cast<uint8_t>(GetValue(Arg(0)));
        state->styles[w].green = static_cast<uint8_t>(GetValue(Arg(1)));
        state->styles[w].blue = static_cast<uint8_t>(GetValue(Arg(2)));
        return kScriptDone;
    }
    if (IsAny(name, {"WIN-FONTCOLOR-END"})) {
        state->styles[w].red = state->styles[w].green = state->styles[w].blue = 255;
        return kScriptDone;
    }
    if (IsAny(name, {"WIN-FONTSIZE"})) {
        // The arguments are offsets from a base of 18, not sizes: 0 gives 18 and 6 gives 24. The
        // sum is taken in 64 bits and wrapped, so a huge argument cannot overflow a signed 32-bit
        // add. Glyphs already on the page keep their size, since AppendText stores it in each one.
        state->styles[w].glyphWidth = Wrap(int64_t{GetValue(Arg(0))} + 18);
        state->styles[w].glyphHeight = Wrap(int64_t{GetValue(Arg(1))} + 18);
        return kScriptDone;
    }
    if (IsAny(name, {"WinCurrent"})) {
        // Only the three windows exist; any other number is refused.
        int32_t n = GetValue(Arg(0));
        if (n >= 0 && n < ScriptState::kWindows) state->currentWindow = n;
        return kScriptDone;
    }
    if (IsAny(name, {"WIN-NUMBER"})) {
        AppendToCurrent(state, FormatNumber(static_cast<uint32_t>(GetValue(Arg(0))), ArgIs(1, "Full"), ArgIs(2, "Comma")));
        return kScriptDone;
    }
    if (IsAny(name, {"WIN-RUBI"})) return RunWinRubi(state);
    if (IsAny(name, {"WinSetPry"})) {
        // The three arguments belong to windows 0, 1 and 2 in that order, whichever window is
        // current.
        for (int i = 0; i < ScriptState::kWindows; ++i) {
            uint8_t low = static_cast<uint8_t>(GetValue(Arg(i)));
            std::memcpy(&state->windows[i].priority, &low, 1);  // the field's low byte only
        }
        return kScriptWindowLayout;
    }
    if (IsAny(name, {"WIN-DISPLAY"})) {
        state->winDisplay = ArgIs(0, "ON") ? 1 : 0;
        return kScriptDone;
    }
    if (IsAny(name, {"MessageSpeed"})) {
        // Any word other than ON switches the override off and leaves speedOverrideValue as it
        // was. With ON, an unknown second word also keeps the earlier value.
        if (!ArgIs(0, "ON")) state->speedOverride = 0;
        else {
            state->speedOverride = 1;
            if (ArgIs(1, "NORMAL")) state->speedOverrideValue = 3;
            else if (ArgIs(1, "FAST")) state->speedOverrideValue = 1;
            else if (ArgIs(1, "NOWAIT")) state->speedOverrideValue = 0;
        }
        return kScriptDone;
    }
    if (IsAny(name, {"CR"})) {
        // The newline is stored as a glyph of its own with zero width. LayoutPage turns it into a
        // line break, or swallows it after an automatic one.
        AppendToCurrent(state, "\n");
        return kScriptDone;
    }
    if (IsAny(name, {"WAIT-KEY"})) return RunWaitKey(state);
    if (IsAny(name, {"WAIT-TIME"})) return kScriptWaitTime;
    if (IsAny(name, {"SCENE-NAME"})) {
        CopyField(state->sceneName, Arg(0));
        return kScriptDone;
    }
    if (IsAny(name, {"WinImage"})) {
        // The name has to be stored before returning, because the result code only says that the
        // window picture is concerned. WinType returns the same code and stores nothing here.
        CopyField(state->windows[w].pictureName, Arg(0));
        return kScriptWindowImage;
    }
    if (IsAny(name, {"WinType"})) return kScriptWindowImage;
    if (IsAny(name, {"RenderSet"})) return kScriptRenderSet;
    if (IsAny(name, {"SOUND-LOAD"})) return RunSoundLoad(state);
    if (IsAny(name, {"SOUND-PLAY"})) return RunSoundPlay(state);
    if (IsAny(name, {"SOUND-STOP"})) return RunSoundStop(state);
    if (IsAny(name, {"MOVIE-PLAY", "CursorSet"})) return kScriptDone;
    if (IsAny(name, {"SYSTEM-ICON"})) return kScriptDone;
    if (IsAny(name, {"TITLE-RETURN"})) return kScriptWindowLayout;
    if (IsAny(name, {"WAIT-ICON"})) {
        state->waitIcon = ArgIs(0, "ON") ? 1 : 0;
        return kScriptDone;
    }
    if (IsAny(name, {"SYSTEM-LOCK"})) {
        state->systemLock = ArgIs(0, "ON") ? 1 : 0;
        return kScriptDone;
    }
    if (IsAny(name, {"SYNC-START"})) {
        state->syncTime = ScriptClockMs();
        return kScriptDone;
    }
    if (IsAny(name, {"SYNC-END"})) {
        // The start time stays in the state, so several SYNC-END commands can each measure from
        // the same SYNC-START. The first argument names the variable that receives the elapsed
        // milliseconds.
        m_SaveData.GetVariables().Set(Arg(0), static_cast<int32_t>(ScriptClockMs() - state->syncTime));
        return kScriptDone;
    }
    if (IsAny(name, {"DateWin"})) return kScriptDone;
    if (IsAny(name, {"Date"})) return kScriptDraw;
    return kScriptNothing;
}

// The first argument is both the left operand and the variable written. All work is done in 64
// bits, where no sum or product of two 32-bit values overflows, and Wrap then keeps the low 32
// bits: 2147483647 plus 1 is stored as -2147483648. Division truncates toward zero, so -7 by 2
// gives -3 with remainder -1.
int CScript::RunArithmetic(int op)
{
    int64_t a = GetValue(Arg(0));
    int64_t b = GetValue(Arg(1));
    int64_t v = 0;
    switch (op) {
    case kMov: v = b; break;
    case kAdd: v = b + a; break;
    case kSub: v = a - b; break;
    case kMul: v = b * a; break;
    // A divisor of 0 gives 0; the smallest value divided by -1 stays itself
    // (in 64 bits, then wrapped) instead of trapping.
    case kDiv: v = b == 0 ? 0 : a / b; break;
    case kMod: v = b == 0 ? 0 : a % b; break;
    case kInc: v = a + 1; break;
    case kDec: v = a - 1; break;
    }
    m_SaveData.GetVariables().Set(Arg(0), Wrap(v));
    return kScriptDone;
}

// Splits the text at its first run of operator characters and compares the values of both sides:
// "a>=10" becomes "a", ">=" and "10". The three buffers have the size of an argument slot, so the
// condition must be a terminated string shorter than kArgSize, as the strings from Arg are.
bool CScript::ConditionHolds(const char* condition) const
{
    auto isOp = [](char c) { return c == '=' || c == '!' || c == '<' || c == '>'; };
    size_t i = 0;
    while (condition[i] && !isOp(condition[i])) ++i;
    if (!condition[i]) return false;  // no operator: never holds
    char left[kArgSize] = {};
    std::memcpy(left, condition, i);
    char op[kArgSize] = {};
    size_t on = 0;
    while (condition[i] && isOp(condition[i])) op[on++] = condition[i++];
    char right[kArgSize] = {};
    size_t rn = 0;
    // Spaces are dropped from the right side only; the left side reaches GetValue just as written.
    for (; condition[i]; ++i)
        if (condition[i] != ' ') right[rn++] = condition[i];
    int32_t l = GetValue(left), r = GetValue(right);
    // Only the first character is tested, so "=" and "==" both mean equal. When the values differ,
    // none of the later comparisons matches such an operator and the result is false.
    if (op[0] == '=' && l == r) return true;
    if (std::strcmp(op, "!=") == 0) return l != r;
    if (std::strcmp(op, "<=") == 0) return l <= r;
    if (std::strcmp(op, ">=") == 0) return l >= r;
    if (std::strcmp(op, "<") == 0) return l < r;
    if (std::strcmp(op, ">") == 0) return l > r;
    return false;
}

// Argument 0 is the label, followed by conditions and connectors in turn. group stays 1 while
// every condition since the last '|' has held, so other connectors act as "and" and bind tighter
// than '|'. For A & B | C with A true, B false and C true: B sets group to 0, the '|' sets it back
// to 1, and C, having no connector after it, jumps.
int CScript::RunIf(ScriptState* state)
{
    if (m_nArgs < 1) return kScriptNothing;
    int group = 1;
    for (int c = 1; c < kMaxArgs; c += 2) {
        bool hasConnector = c + 1 < m_nArgs;
        const char* connector = hasConnector ? Arg(c + 1) : "";
        bool holds = ConditionHolds(Arg(c));
        // A group can only be decided at its end, which is either a '|' or the end of the list.
        // After a true condition with any other connector the loop must go on to the next one.
        if (holds && group == 1 && (connector[0] == '|' || connector[0] == 0)) {
            JumpToLabel(state, Arg(0));
            return kScriptJumped;
        }
        if (!holds) group = 0;
        if (connector[0] == '|') group = 1;
        if (!hasConnector) break;
    }
    return kScriptNothing;
}

// Argument 0 is the label and argument 1 an optional script name; without the name the jump stays
// in the loaded script. A call saves the current script and line first, because Load may replace
// both, and RunReturn later restores them.
int CScript::RunJump(ScriptState* state, bool call)
{
    if (call) {
        // The test refuses a call that would bring the depth up to kCallStack, so at most
        // kCallStack - 1 calls can be nested. Nothing has been changed when it fails.
        if (state->callDepth + 1 >= ScriptState::kCallStack || state->callDepth < 0) {
            ScriptMessage(script_text::kCallStackFull, script_text::kError);
            return kScriptError;
        }
        int d = state->callDepth;
        std::memset(state->callScripts[d], 0, sizeof(state->callScripts[d]));
        std::memcpy(state->callScripts[d], state->scriptName, strnlen(state->scriptName, sizeof(state->scriptName)));
        state->callLines[d] = state->lineIndex;
        state->callDepth = d + 1;
    }
    char label[kArgSize];
    // The label and the script name are copied out of the argument table first, so both stay valid
    // whatever Load does to the table.
    std::snprintf(label, sizeof(label), "%s", Arg(0));
    if (Arg(1)[0] != 0) {
        char script[kArgSize];
        std::snprintf(script, sizeof(script), "%s", Arg(1));
        if (!Load(state, script, 1)) return kScriptError;
    }
    JumpToLabel(state, label);
    return kScriptJumped;
}

// Pops the last call, reloads its script and resumes at the saved line. With an empty stack it
// rewrites the command name to TITLE-RETURN, so that code reading CommandName after the
// kScriptWindowLayout result sees that command instead of Return.
int CScript::RunReturn(ScriptState* state)
{
    if (state->callDepth > 0 && state->callDepth <= ScriptState::kCallStack) {
        int d = --state->callDepth;
        char script[260];
        std::memcpy(script, state->callScripts[d], sizeof(script));
        script[sizeof(script) - 1] = 0;
        int32_t line = state->callLines[d];
        if (!Load(state, script, 1)) return kScriptError;
        // The line is set after Load, so the saved position stands whatever Load leaves there. The
        // read-page index has to follow it, or it would still belong to the script just left.
        state->lineIndex = line;
        m_SaveData.m_nReadPage = m_SaveData.GetPageIndex(line);
        return kScriptJumped;
    }
    ClearCommand();
    std::snprintf(m_szCommand, sizeof(m_szCommand), "TITLE-RETURN");
    return kScriptWindowLayout;
}

// The text is always the last argument, and what lies between depends on the count: number and
// text; number, label and text; or number, label, script and text. Fields not given stay empty
// because the entry is zeroed first.
int CScript::RunSelAdd(ScriptState* state, bool call)
{
    int32_t n = GetValue(Arg(0));
    if (n < 0 || n >= ScriptState::kChoices) return kScriptDone;
    ChoiceEntry& e = state->choices[n];
    std::memset(&e, 0, sizeof(e));
    e.kind = 0;
    e.index = static_cast<uint8_t>(n);
    if (m_nArgs >= 3) CopyField(e.label, Arg(1));
    if (m_nArgs >= 4) CopyField(e.scriptName, Arg(2));
    if (m_nArgs >= 2) CopyField(e.text, Arg(m_nArgs - 1));
    e.callFlag = call ? 1 : 0;
    return kScriptDone;
}

// Fills one mask choice with its label and the three parts of its key colour, each cut to its low
// 8 bits. Zeroing first keeps nothing of an earlier choice in the same slot.
int CScript::RunSelMaskAdd(ScriptState* state)
{
    int32_t n = GetValue(Arg(0));
    if (n < 0 || n >= ScriptState::kMaskChoices) return kScriptDone;
    MaskChoiceEntry& e = state->maskChoices[n];
    std::memset(&e, 0, sizeof(e));
    e.used = 1;
    e.index = static_cast<uint8_t>(n);
    CopyField(e.label, Arg(1));
    e.keyRed = static_cast<uint8_t>(GetValue(Arg(2)));
    e.keyGreen = static_cast<uint8_t>(GetValue(Arg(3)));
    e.keyBlue = static_cast<uint8_t>(GetValue(Arg(4)));
    return kScriptDone;
}

// The order matters: the page is pushed to the backlog while it still has its glyphs, then marked
// as pushed, copied and only then cleared.
int CScript::RunWinClear(ScriptState* state)
{
    int w = CurrentWindow(state);
    MessagePage* page = &state->pages[w];
    PushBacklog(state);
    page->pushedMark = page->glyphCount;
    if (m_pBacklog) {
        // PushBacklog has already moved writeIndex on, so this full copy lands in the slot after
        // the finished entry. Neither writeIndex nor count changes here, so the next push
        // overwrites the copy.
        int slot = m_pBacklog->writeIndex;
        if (slot < 0 || slot >= HistoryRing::kEntries) slot = 0;
        HistoryEntry& e = m_pBacklog->entries[slot];
        e.page = *page;
        e.style = state->styles[w];
        e.window = w;
    }
    page->speakerColour = -1;
    ClearPage(page);
    return kScriptDone;
}

// The ruby is recorded before its base text is appended: glyphCount is then the index the first
// base glyph will get, and the layout run by AppendText already finds the entry.
int CScript::RunWinRubi(ScriptState* state)
{
    MessagePage* page = &state->pages[CurrentWindow(state)];
    const char* base = Arg(0);
    // A page holds 16 rubies; the base text of a further one is shown without it.
    if (page->rubyCount >= 0 && page->rubyCount < MessagePage::kRubies) {
        RubyEntry& r = page->rubies[page->rubyCount];
        std::memset(&r, 0, sizeof(r));
        r.firstGlyph = page->glyphCount;
        // A text that fills the whole field has no terminator, which is why PlaceRuby measures it
        // with strnlen.
        std::memcpy(r.text, Arg(1), strnlen(Arg(1), sizeof(r.text)));
        // The length is counted in bytes, with an icon in braces as 2, because PlaceRuby halves it
        // to get full-width characters. An icon followed by two double-byte characters gives 2 + 4
        // = 6, thus three.
        int32_t len = 0;
        for (const char* p = base; *p;) {
            if (*p == '{') {
                const char* close = std::strchr(p, '}');
                len += 2;
                p = close ? close + 1 : p + std::strlen(p);
            } else {
                ++len;
                ++p;
            }
        }
        r.baseLength = len;
        ++page->rubyCount;
    }
    AppendToCurrent(state, base);
    return kScriptDone;
}

// Looks up whether this page was read before and only then marks it as read; the other way round,
// every page would seem already read. A failed lookup counts as unread. The page index then moves
// on to the text after this wait.
int CScript::RunWaitKey(ScriptState* state)
{
    CSaveData& sd = m_SaveData;
    sd.m_nReadFile = sd.FindReadFile(state->scriptName);
    sd.m_nReadPage = sd.GetPageIndex(state->lineIndex);
    int flag = 0;
    if (sd.GetReadFlag(sd.m_nReadFile, sd.m_nReadPage, &flag) && flag == 1) sd.m_nPageRead = 1;
    else {
        sd.m_nPageRead = 0;
        sd.SetReadFlag(sd.m_nReadFile, sd.m_nReadPage, 1);
    }
    ++sd.m_nReadPage;
    return kScriptWaitKey;
}

// Starting at glyphCount joins the text to what the page already shows.
void CScript::AppendToCurrent(ScriptState* state, const char* text)
{
    int w = CurrentWindow(state);
    MessagePage* page = &state->pages[w];
    AppendText(page, page->glyphCount, &state->styles[w], text, kPageRect);
}
