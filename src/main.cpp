// Program entry: hands the command line to the game application.
#include <cstdlib>
#include <string>

#include "app/game_app.h"
#include "platform/clock.h"
#include "platform/gdi_font.h"
#include "platform/heap_policy.h"
#include "platform/scenario.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
    QmKeepLargeBlocksMapped();
    // fontconfig sets itself up beside the start: the menu bar needs it for the first picture.
    QmFontWarmUp();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    // Scenario runs play in virtual time; a player's run never sets this.
    if (const char* v = std::getenv("QM_VIRTUAL_TIME"); v && *v == '1') QmSetVirtualTime(true);
    QmScenarioStartFromEnvironment();
    QmSetResourceTable(&GetGameResources());
    static int s_instance;
    return WinMain(reinterpret_cast<HINSTANCE>(&s_instance), nullptr, commandLine.data(), 1);
}
