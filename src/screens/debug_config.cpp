/*
 * Reads the debug settings from a three-line text file, or writes that file with defaults when it
 * cannot be opened. ReadTextLine supplies the lines, and Load turns the first and third into flags
 * by comparing them with fixed texts.
 */
#include "screens/debug_config.h"

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/kernel32.h"

namespace {

const char kLooseFiles[] = "スクリプト読込み：ファイル";
const char kArchives[] = "スクリプト読込み：アーカイブ";
const char kWindowShown[] = "デバッグウィンドウ：表示";
const char kWindowHidden[] = "デバッグウィンドウ：非表示";

}  // namespace

uint32_t ReadTextLine(std::FILE* file, char* buffer, uint32_t size) {
    if (size == 0 || !buffer) return 0;
    std::memset(buffer, 0, size);
    uint32_t stored = 0;
    bool any = false;
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) return any ? 1 : 0;
        if (c == '\n') return 1;
        if (c == '\r') {
            // Only the LF of a CR LF pair belongs to this line end.
            const int next = std::fgetc(file);
            if (next != '\n' && next != EOF) std::ungetc(next, file);
            return 1;
        }
        any = true;
        // Bytes that do not fit are read and dropped, so the next call starts on the next line:
        // with size 4, "abcdef" stores "abc".
        if (stored + 1 < size) buffer[stored++] = static_cast<char>(c);
    }
}

void CDebugConfig::SetOff(CDebugConfig* config) {
    std::memset(config, 0, sizeof *config);
}

void CDebugConfig::Load(CDebugConfig* config, const char* baseDirectory) {
    std::memset(config, 0, sizeof *config);
    std::string folder = std::string(baseDirectory ? baseDirectory : "") + "debugdata\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "debug.ini";
    if (std::FILE* f = QmFopen(path.c_str(), "rb")) {
        char line[260];
        ReadTextLine(f, line, sizeof line);
        // Only an exact match gives 1. A missing line reads as empty, since the buffer is cleared
        // first, and so gives 0.
        config->looseFiles = std::strcmp(line, SJ(kLooseFiles)) == 0 ? 1 : 0;
        ReadTextLine(f, config->dataPath, sizeof config->dataPath);
        ReadTextLine(f, line, sizeof line);
        config->windowShown = std::strcmp(line, SJ(kWindowShown)) == 0 ? 1 : 0;
        std::fclose(f);
        return;
    }
    config->looseFiles = 0;
    config->windowShown = 1;
    config->dataPath[0] = '\0';
    // Binary mode keeps the CR LF pairs as written. If the file cannot be made, the defaults set
    // above still hold.
    std::FILE* f = QmFopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "%s\r\n%s\r\n%s\r\n", SJ(config->looseFiles ? kLooseFiles : kArchives), config->dataPath,
                 SJ(config->windowShown ? kWindowShown : kWindowHidden));
    std::fclose(f);
}
