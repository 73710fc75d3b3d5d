// A small world for effect tests: a task list, a receiver list and the
// transition flag standing in for the application, the clock in virtual
// time, and 800x600 pictures of flat colours.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "effects/effect_host.h"
#include "engine/msg_receiver_list.h"
#include "engine/pause_link.h"
#include "engine/task_manager.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_surface.h"
#include "platform/clock.h"
#include "platform/user32.h"

class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        BuildBlendTables();
        QmSetVirtualTime(true);
        m_pHost = std::make_unique<CLocalEffectHost>(&m_Tasks, &m_Receivers);
    }
    void TearDown() override {
        m_pHost.reset();
        QmSetVirtualTime(false);
    }

    // One main-loop pass over the task list (both phases).
    void Frame() {
        m_Tasks.Lock();
        m_Tasks.Run(0);
        m_Tasks.Run(1);
        m_Tasks.Unlock();
    }
    // Moves the clock on, then runs a pass.
    void FrameAfter(DWORD dwMs) {
        QmAdvanceTime(dwMs);
        Frame();
    }
    // Offers a message to the receivers in order as the main window does (no
    // window behind them, so nothing goes on to a default procedure).
    void Send(UINT uMsg, WPARAM wParam = 0) {
        for (int i = 0; i < m_Receivers.GetCount(); ++i) {
            CMsgReceiver* p = m_Receivers.GetAt(i);
            if (p->m_bRemoved || p->m_bPaused) continue;
            if (p->WndProc(nullptr, uMsg, wParam, 0) != 0) break;
        }
        m_Receivers.Purge();
    }

    // A software picture (format 0) filled with one colour.
    static std::unique_ptr<CDirectDrawSurface> Flat(BYTE r, BYTE g, BYTE b, int w = 800, int h = 600) {
        auto p = std::make_unique<CDirectDrawSurface>();
        EXPECT_EQ(0, p->CreateEx(nullptr, w, h, 2048, 0));
        p->FillRect(0, 0, w, h, r, g, b);
        return p;
    }
    // Red, green and blue of one pixel of a software picture.
    static void Pixel(CDirectDrawSurface* p, int x, int y, BYTE* rgb) {
        const BYTE* q = p->GetBits() + y * p->GetPitch() + x * 3;
        rgb[0] = q[2];
        rgb[1] = q[1];
        rgb[2] = q[0];
    }
    static int Red(CDirectDrawSurface* p, int x, int y) {
        BYTE rgb[3];
        Pixel(p, x, y, rgb);
        return rgb[0];
    }

    static int Blue(CDirectDrawSurface* p, int x, int y) {
        BYTE rgb[3];
        Pixel(p, x, y, rgb);
        return rgb[2];
    }

    int TransitionFlag() const { return m_pHost->GetTransitionRunning(); }

    CTaskManager m_Tasks;
    CMsgReceiverList m_Receivers;
    std::unique_ptr<CLocalEffectHost> m_pHost;
};
