// A confirmation dialog for screen tests: its host over a test's task and
// receiver lists, with a picture archive holding a parts picture whose
// pieces each have a colour of their own, and a layout that places them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/fade_cross.h"
#include "engine/archive.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "platform/winmm.h"
#include "screens/confirm_dialog.h"
#include "screens/confirm_dialog_host.h"
#include "support/bmp_writer.h"
#include "support/temp_dir.h"

namespace confirm_test {

// Rows of "def_etc.csv" (x, y, source x, source y, width, height): the
// frame, yes normal/hover/held, no normal/hover/held.
inline LayoutRect EtcRow(int i) {
    switch (i) {
    case 1: return {0, 0, 0, 0, 120, 80};
    case 2: return {10, 40, 0, 80, 40, 30};
    case 3: return {10, 40, 40, 80, 40, 30};
    case 4: return {10, 40, 80, 80, 40, 30};
    case 5: return {70, 40, 0, 110, 40, 30};
    case 6: return {70, 40, 40, 110, 40, 30};
    case 7: return {70, 40, 80, 110, 40, 30};
    default: return {0, 0, 0, 0, 0, 0};
    }
}

// Colours of the parts picture: frame grey, then the yes and the no button
// in their three looks.
constexpr uint32_t kFrame = 0xFF808080, kYes[3] = {0xFFC00000, 0xFFC0C000, 0xFFC000C0},
                   kNo[3] = {0xFF0000C0, 0xFF00C0C0, 0xFF00C000};

inline std::vector<uint8_t> PartsPicture() {
    return bmp::Make24(
        120, 140,
        [](int x, int y) -> uint32_t {
            if (y < 80) return kFrame;
            const int look = x / 40 > 2 ? 2 : x / 40;
            return y < 110 ? kYes[look] : kNo[look];
        },
        true);
}

class FakeConfirmHost : public CConfirmHost {
public:
    FakeConfirmHost(CTaskManager* tasks, CMsgReceiverList* receivers, CDirectDrawSurface* screen,
                    const std::string& dir, bool withParts = true)
        : m_pTasks(tasks), m_pReceivers(receivers), m_pScreen(screen) {
        for (CDirectDrawSurface* p : {&m_Work1, &m_Work2}) p->CreateEx(nullptr, 800, 600, 2048, 0);
        std::vector<exm::File> files;
        if (withParts) files.push_back({"COM_ETC.BMP", PartsPicture()});
        files.push_back({"other.bmp", PartsPicture()});
        const std::string path = dir + "/data01.exm";
        if (exm::Write(path, files, false)) {
            m_Archive.SetKey(kArchiveDirectoryKey);
            m_Archive.Open(path.c_str());
        }
    }
    CTaskManager* GetTasks() override { return m_pTasks; }
    CMsgReceiverList* GetReceivers() override { return m_pReceivers; }
    CDirectDrawSurface* GetScreen() override { return m_pScreen; }
    CDirectDrawSurface* GetWorkSurface(int n) override { return n == 1 ? &m_Work1 : &m_Work2; }
    CFadeCross* GetFadeCross() override { return &m_Fade; }
    CArchive* GetPictureArchive() override { return &m_Archive; }
    POINT GetMousePos() override { return {0, 0}; }
    int ExistsAnySave() override { return 0; }
    void SetMenuEnables(int, int, int, int) override {}
    void PlaySe04c() override { m_vSounds.push_back("se04c"); }
    void PlaySe13a() override { m_vSounds.push_back("se13a"); }
    void PlaySe13b() override { m_vSounds.push_back("se13b"); }
    LayoutRect GetEtcRow(int i) override { return i == m_nMissingRow ? LayoutRect{} : EtcRow(i); }
    int IsTransitionRunning() override { return m_nTransition; }
    void Log(const char* message) override { m_vLog.push_back(message); }

    CTaskManager* m_pTasks;
    CMsgReceiverList* m_pReceivers;
    CDirectDrawSurface* m_pScreen;
    CDirectDrawSurface m_Work1, m_Work2;
    CFadeCross m_Fade;
    CArchive m_Archive;
    int m_nTransition = 0, m_nMissingRow = 0;
    std::vector<std::string> m_vSounds, m_vLog;
};

}  // namespace confirm_test
