// Writes a small seed corpus for every fuzz target from a built game
// directory: the script archive itself, its tables and scripts, the smallest
// pictures and sounds, the settings file the game writes, and save files,
// system data and read-text logs made by the game's own code from the demo's
// scripts. Usage: fuzzcorpus <game dir> <corpus dir>; one folder per target.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/ini_file.h"
#include "platform/codepage.h"
#include "script/message_page.h"
#include "script/save_data.h"
#include "script/script.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

bool g_Failed = false;

void Put(const fs::path& dir, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "fuzzcorpus: cannot write %s\n", (dir / name).c_str());
        g_Failed = true;
    }
}

Bytes FileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const char* tail)
{
    const std::string t = tail;
    return s.size() >= t.size() && Lower(s).compare(s.size() - t.size(), t.size(), t) == 0;
}

struct Entry {
    std::string name;
    Bytes data;
};

// Every entry of an archive, decoded, smallest first.
std::vector<Entry> Entries(CArchive& archive)
{
    std::vector<Entry> out;
    for (const auto& [name, entry] : archive.GetDirectory()) {
        DWORD size = 0;
        if (!archive.GetSize(name.c_str(), &size)) continue;
        Entry e{name, Bytes(size)};
        if (size && !archive.Read(name.c_str(), e.data.data())) continue;
        out.push_back(std::move(e));
    }
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.data.size() < b.data.size(); });
    return out;
}

bool OpenArchive(CArchive& archive, const fs::path& path)
{
    archive.SetKey(kArchiveDirectoryKey);
    if (archive.Open(path.c_str()) != 1) {
        std::fprintf(stderr, "fuzzcorpus: cannot open %s\n", path.c_str());
        g_Failed = true;
        return false;
    }
    return true;
}

// The smallest entries whose names end in one of the extensions, up to count
// and below a size limit (at least one when any matches).
void PutSmallest(const std::vector<Entry>& entries, std::initializer_list<const char*> exts, size_t count,
                 size_t limit, const fs::path& dir, const Bytes& prefix = {})
{
    size_t n = 0;
    for (const Entry& e : entries) {
        bool match = false;
        for (const char* x : exts) match = match || EndsWith(e.name, x);
        if (!match || (n > 0 && e.data.size() > limit)) continue;
        Bytes b = prefix;
        b.insert(b.end(), e.data.begin(), e.data.end());
        Put(dir, e.name, b);
        if (++n == count) break;
    }
    if (n == 0) {
        std::fprintf(stderr, "fuzzcorpus: no seed for %s\n", dir.c_str());
        g_Failed = true;
    }
}

// The plain block of a save (state, then the 2000 values) as the game would
// write it at this point.
Bytes PlainBlock(CScript& script)
{
    CSaveData& sd = script.GetSaveData();
    Bytes block(CSaveData::kBlockSize, 0);
    std::memcpy(block.data(), sd.GetState(), sizeof(ScriptState));
    std::memset(block.data() + offsetof(ScriptState, textAddress), 0, 4);
    for (int i = 0; i < CVariable::kRows; ++i) {
        int32_t v = sd.GetVariables().Row(i).value;
        std::memcpy(block.data() + sizeof(ScriptState) + static_cast<size_t>(i) * 4, &v, 4);
    }
    return block;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzzcorpus <game dir> <corpus dir>\n");
        return 2;
    }
    const fs::path game = argv[1], out = argv[2];
    fs::remove_all(out);

    CArchive scripts, pictures, sounds;
    if (!OpenArchive(scripts, game / "data03.exm") || !OpenArchive(pictures, game / "data01.exm") ||
        !OpenArchive(sounds, game / "data02.exm"))
        return 1;
    scripts.GetCache()->SetCapacity(0);
    const std::vector<Entry> scriptFiles = Entries(scripts);

    Put(out / "fuzz_archive", "data03.exm", FileBytes(game / "data03.exm"));
    PutSmallest(scriptFiles, {".csv"}, 100, 1 << 16, out / "fuzz_csv");
    PutSmallest(scriptFiles, {".txt"}, 100, 1 << 16, out / "fuzz_script");
    PutSmallest(Entries(pictures), {".bmp"}, 8, 1 << 16, out / "fuzz_image_reader");
    PutSmallest(Entries(sounds), {".wav", ".mp3", ".ogg"}, 8, 1 << 18, out / "fuzz_sound_open");
    {
        // The extras catalogue's three key=value files.
        int found = 0;
        for (const Entry& e : scriptFiles)
            if (e.name.rfind("omake_", 0) == 0 && EndsWith(e.name, ".csv")) {
                Put(out / "fuzz_omake_catalogue", e.name, e.data);
                ++found;
            }
        if (found == 0) {
            std::fprintf(stderr, "fuzzcorpus: no extras catalogue in the script archive\n");
            g_Failed = true;
        }
    }
    {
        // The settings file as the game writes it on a first start.
        const fs::path ini = out / "settings.tmp.ini";
        CIniFile file;
        file.SetString(SJ("ムービーの読み飛ばし"), "OFF");
        file.Save(ini.c_str());
        Put(out / "fuzz_settings", "setting.ini", FileBytes(ini));
        fs::remove(ini);
    }

    // The demo's scripts played by the script object alone, saved at a few
    // page ends each; a read-text log and system data beside them.
    const fs::path work = out / "work";
    fs::create_directories(work / "system");
    auto script = std::make_unique<CScript>();
    auto backlog = std::make_unique<HistoryRing>();
    int32_t endRequest = 0, skip = 0;
    script->SetBaseDir((work.string() + "/").c_str());
    script->SetArchive(&scripts);
    script->SetBacklog(backlog.get());
    script->SetSceneFlags(&endRequest, &skip);
    CSaveData& sd = script->GetSaveData();
    sd.Alloc();
    if (!script->LoadVariableCsv("Variable.csv") || !sd.CreateReadLog()) {
        std::fprintf(stderr, "fuzzcorpus: the demo's variables or read-text log cannot be made\n");
        return 1;
    }
    int saves = 0;
    for (const Entry& e : scriptFiles) {
        if (!EndsWith(e.name, ".txt")) continue;
        ScriptState* st = sd.GetState();
        CScript::ResetState(st, backlog.get(), sd.GetVariables());
        if (!script->Load(st, e.name.c_str(), 1)) continue;
        int pages = 0;
        for (int i = 0; i < 400 && pages < 3; ++i) {
            const int code = script->ReadLine(st);
            if (code == kScriptEnd) break;
            if (code != kScriptWaitKey) continue;
            ++pages;
            const std::string name = e.name + "." + std::to_string(pages);
            const Bytes block = PlainBlock(*script);
            Put(out / "fuzz_scene_save", name, block);
            Bytes tagged = {0};
            tagged.insert(tagged.end(), block.begin(), block.end());
            Put(out / "fuzz_save_files", name, tagged);
            ++saves;
        }
    }
    if (saves == 0) {
        std::fprintf(stderr, "fuzzcorpus: no script of the demo reached a page end\n");
        return 1;
    }
    SystemSettings settings;
    CSaveData::SetDefaultSettings(&settings, 0);
    Bytes system(sizeof settings);
    std::memcpy(system.data(), &settings, sizeof settings);
    system.insert(system.begin(), 1);
    Put(out / "fuzz_save_files", "system.dat", system);
    if (!sd.WriteReadLog()) {
        std::fprintf(stderr, "fuzzcorpus: cannot write the read-text log\n");
        return 1;
    }
    const Bytes log = FileBytes(work / "system" / "meslog.dat");
    Put(out / "fuzz_read_log", "meslog.dat", log);
    Bytes taggedLog = {2};
    taggedLog.insert(taggedLog.end(), log.begin(), log.end());
    Put(out / "fuzz_save_files", "meslog.dat", taggedLog);
    fs::remove_all(work);
    return g_Failed ? 1 : 0;
}
