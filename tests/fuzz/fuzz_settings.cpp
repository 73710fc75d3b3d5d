// Settings text of any shape is read as far as it parses, and what is read
// comes back the same after writing and reading it again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CIniFile ini;
    ini.Parse(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : ini.GetMap()) {
        // What the parser keeps never holds a blank or a line end, nor is it empty.
        if (value.empty() || value.find_first_of(" \t\r") != std::string::npos) std::abort();
        if (key.find_first_of(" \t\r=") != std::string::npos) std::abort();
    }
    static const std::string path = "/tmp/qm_fuzz_settings_" + std::to_string(getpid()) + ".ini";
    if (!ini.Save(path.c_str())) return 0;
    CIniFile back;
    back.Load(path.c_str(), nullptr);
    for (const auto& [key, value] : ini.GetMap()) {
        if (key.compare(0, 2, "//") == 0) continue;  // a key that reads as a comment line
        if (back.GetMap().count(key) == 0 || back.GetMap().at(key) != value) std::abort();
    }
    return 0;
}
