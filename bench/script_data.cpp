// Loading and tokenizing a large script, reading it through, and writing and
// reading a save file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "script/script.h"

namespace {

// A script of about n pages, each a speaker, two text lines, a few commands
// and a page end, in the shape the game's scripts have.
std::string BigScript(int pages)
{
    std::string s;
    for (int i = 0; i < pages; ++i) {
        // Pages 0, 50, 100 and so on get a label, so 5000 pages carry 100 of them, label0 to
        // label4950; label0 is there for any count above zero, and each page's If names it.
        if (i % 50 == 0) s += "[label" + std::to_string(i) + "]\r\n";
        s += "\x81\x79\x83\x41\x83\x8a\x83\x58\x81\x7a\r\n";  // a speaker line
        s += "\x82\xb1\x82\xea\x82\xcd\x96\x7b\x95\xb6\x82\xc5\x82\xb7\x81\x42\x8d\x73\x82\xf0\x8c\x4a\x82\xe8\x95\xd4\x82\xb5\x82\xdc\x82\xb7\x81\x42\r\n";
        s += "second line of the page, with a {smile} icon.\r\n";
        // With a starting at 0, one addition a page brings it to 5000 at most in a 5000-page pass,
        // far below 100000, so the condition stays false and reading runs on to the end.
        s += "<Add a,1>\r\n<If label0,(a>100000)>\r\n// a comment\r\n<SOUND-PLAY voice01,v" + std::to_string(i) + ".ogg>\r\n";
        s += "<WAIT-KEY>\r\n<WIN-CLEAR>\r\n";
    }
    s += "#\r\n";
    return s;
}

void BM_TokenizeLargeScript(benchmark::State& state)
{
    std::string text = BigScript(static_cast<int>(state.range(0)));
    // Kept across iterations, so each pass after the first tokenizes into an object already used.
    CScriptTokens tokens;
    for (auto _ : state) {
        tokens.Tokenize(text.c_str());
        benchmark::DoNotOptimize(tokens.GetLines().Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TokenizeLargeScript)->Arg(5000);

void BM_LoadAndReadThrough(benchmark::State& state)
{
    std::string text = BigScript(static_cast<int>(state.range(0)));
    CScript script;
    script.GetSaveData().Alloc();
    static const char vars[] = "h\na,0,0,2147483647\n";
    // The size less one leaves the literal's closing NUL out of the data.
    script.ParseVariableData(vars, sizeof(vars) - 1);
    // Same script name as the load below, with the page count the text was built from.
    script.GetSaveData().BuildReadLog({"big.txt"}, {static_cast<int>(state.range(0))});
    HistoryRing* ring = new HistoryRing();
    script.SetBacklog(ring);
    ScriptState* st = script.GetSaveData().GetState();
    for (auto _ : state) {
        // The pass before left the state at the script's end, so each one starts with a reset; its
        // cost is part of the time.
        CScript::ResetState(st, ring, script.GetSaveData().GetVariables());
        script.LoadFromText(st, "big.txt", text.data(), text.size(), 1);
        int lines = 0;
        while (script.ReadLine(st) != kScriptEnd) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    delete ring;
}
BENCHMARK(BM_LoadAndReadThrough)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SaveWriteAndRead(benchmark::State& state)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm_bench_save";
    std::filesystem::create_directories(dir / "data");
    CScript script;
    script.SetBaseDir((dir.string() + "/").c_str());
    CSaveData& sd = script.GetSaveData();
    sd.Alloc();
    CScript::ResetState(sd.GetState(), nullptr, sd.GetVariables());
    std::string path = sd.SlotPath(0);
    // Read into separate objects, so the state being written is not the one read back.
    ScriptState* back = new ScriptState();
    SaveHeader* header = new SaveHeader();
    for (auto _ : state) {
        // One iteration is a write and a read of the same path, and the time reported is their
        // sum.
        sd.WriteSaveFile(path.c_str(), sd.GetState(), sd.GetHeader());
        benchmark::DoNotOptimize(sd.ReadSaveFile(path.c_str(), back, header, 0));
    }
    delete back;
    delete header;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveWriteAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace
