// The task that draws the message windows last in every frame: over a
// running effect's frame while the script lets the windows show, and the
// click-wait mark in every case.
#pragma once

#include "engine/task.h"

class CGameMain;

class CMesWinDraw : public CTask {
public:
    static constexpr UINT kPriority = 0xA0000000u;

    CMesWinDraw();
    ~CMesWinDraw() override;

    void SetScene(CGameMain* scene) { m_pScene = scene; }
    // Adds the task (to the scene host's task list) and enables drawing.
    void Start();
    void Draw();
    int32_t IsEnabled() const { return m_nEnabled; }
    void SetEnabled(int32_t on) { m_nEnabled = on; }

private:
    CGameMain* m_pScene = nullptr;
    int32_t m_nEnabled = 0;
};
