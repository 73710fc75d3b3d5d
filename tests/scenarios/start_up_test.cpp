// What the game loads before its first frame: the movie and sound decoding
// libraries are opened at run time, never linked, for loading them at exec
// would take most of the start-up.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The libraries the binary names in its dynamic section.
std::vector<std::string> NeededLibraries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> needed;
    // A file that cannot be opened reads as empty and leaves here with an empty list, as does
    // anything too short for the header copied below.
    if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) return needed;
    Elf64_Ehdr eh;
    // Copied out rather than cast, since a char buffer promises no alignment for the ELF structs.
    std::memcpy(&eh, file.data(), sizeof eh);
    if (eh.e_ident[EI_CLASS] != ELFCLASS64) return needed;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (eh.e_shoff + sizeof(Elf64_Shdr) * eh.e_shnum > file.size()) return needed;
    std::memcpy(sections.data(), file.data() + eh.e_shoff, sizeof(Elf64_Shdr) * eh.e_shnum);
    for (const Elf64_Shdr& s : sections) {
        // For a dynamic section, sh_link is the index of the string table that holds its names.
        if (s.sh_type != SHT_DYNAMIC || s.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[s.sh_link];
        if (s.sh_offset + s.sh_size > file.size() || strings.sh_offset + strings.sh_size > file.size()) continue;
        // Entries are 16 bytes: a 40-byte section gives those at 0 and 16, and the last 8 bytes
        // are left unread.
        for (size_t at = 0; at + sizeof(Elf64_Dyn) <= s.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            std::memcpy(&d, file.data() + s.sh_offset + at, sizeof d);
            if (d.d_tag == DT_NULL) break;
            // d_val is an offset into the string table, not into the file; the name runs from
            // there to its NUL.
            if (d.d_tag == DT_NEEDED && d.d_un.d_val < strings.sh_size)
                needed.emplace_back(file.data() + strings.sh_offset + d.d_un.d_val);
        }
    }
    return needed;
}

TEST(StartUp, TheGameLinksNoDecodingLibrary) {
    std::vector<std::string> needed = NeededLibraries(QM_GAME_BINARY);
    // An empty list would pass the prefix checks below without testing anything.
    ASSERT_FALSE(needed.empty()) << "no dynamic section read from " << QM_GAME_BINARY;
    bool sdl = false;
    for (const std::string& lib : needed) {
        // rfind with position 0 matches only at the start, so "libSDL2-2.0.so.0" counts.
        if (lib.rfind("libSDL2", 0) == 0) sdl = true;
        for (const char* prefix : {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample"})
            EXPECT_NE(lib.rfind(prefix, 0), 0u) << lib << " is loaded at exec";
    }
    EXPECT_TRUE(sdl) << "the reader found the needed list, SDL among it";
}

}  // namespace
