// The tokenizer and the command parser on arbitrary script text: every stored
// line is read and run, and the raw input is also parsed as one command line.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "script/script.h"

namespace {

struct Game {
    Game()
    {
        script.GetSaveData().Alloc();
        static const char vars[] = "h\na,0,-100,100\nb,5,0,9\nG_x,0,0,1\n";
        script.ParseVariableData(vars, sizeof(vars) - 1);
        script.GetSaveData().BuildReadLog({"f.txt"}, {4});
        script.SetBacklog(&backlog);
        int32_t* end = &endRequest;
        script.SetSceneFlags(end, &skip);
    }
    HistoryRing backlog{};
    int32_t endRequest = 0;
    int32_t skip = 0;
    CScript script;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game* game = new Game();
    CScript& s = game->script;
    ScriptState* st = s.GetSaveData().GetState();
    CScript::ResetState(st, &game->backlog, s.GetSaveData().GetVariables());
    const char* text = reinterpret_cast<const char*>(data);
    s.LoadFromText(st, "f.txt", text, size, 1);
    // Enough reads to run every stored line; loops in the script end here.
    for (int i = 0; i < 2000; ++i) {
        int code = s.ReadLine(st);
        if (code == kScriptEnd) break;
        if (code == kScriptSelRun) CScript::ClearPage(&st->pages[st->currentWindow]);
    }
    s.ParseCommand(st, text, static_cast<int>(size > 511 ? 511 : size));
    return 0;
}
