// A small world for the weather: the effect fixture's lists and virtual
// clock, a black 800x600 screen the effects draw on, a clear weather mask,
// the generator's state put back afterwards, and a picture archive holding
// the flake and the nine leaf sheets.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "effect_fixture.h"
#include "effects/leaf_effect.h"
#include "engine/archive.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "graphics/alpha_mask.h"
#include "support/bmp_writer.h"
#include "support/keep_rand_state.h"
#include "support/temp_dir.h"

class WeatherFixture : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        m_pScreen = Flat(0, 0, 0);
        m_pHost->SetScreen(m_pScreen.get());
        m_Mask.Create(800, 600);
        m_Mask.Fill(0);
    }

    // The archive with every weather picture, or all but the one named.
    void MakeArchive(const std::string& missing = "") {
        std::vector<exm::File> files;
        auto add = [&](const char* name, int w, int h, uint32_t argb) {
            if (missing != name) files.push_back({name, bmp::Make24(w, h, bmp::Solid(argb))});
        };
        add("yuki.bmp", 32, 32, 0xFFFFFFFF);
        const int kSizes[9][2] = {{288, 48}, {384, 48}, {384, 48}, {480, 64}, {640, 80},
                                  {896, 48}, {480, 64}, {640, 80}, {896, 48}};
        for (int i = 0; i < 9; ++i) add(CLeafEffect::SheetName(i), kSizes[i][0], kSizes[i][1], 0xFFC08040);
        ASSERT_TRUE(exm::Write(m_Dir / "data01.exm", files, true));
        m_Archive.SetKey(kArchiveDirectoryKey);
        ASSERT_EQ(1u, m_Archive.Open((m_Dir / "data01.exm").c_str()));
    }

    // Pixels of the screen brighter than black.
    int LitPixels() {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += Red(m_pScreen.get(), x, y) > 0 || Blue(m_pScreen.get(), x, y) > 0;
        return n;
    }
    int Particles(CTaskManager* pList) {
        int n = 0;
        for (CTask* t = pList->GetHead()->m_pNext; t && t != pList->GetTail(); t = t->m_pNext) ++n;
        return n;
    }

    KeepRandState m_Rand;
    TempDir m_Dir;
    CArchive m_Archive;
    std::unique_ptr<CDirectDrawSurface> m_pScreen;
    CAlphaMask m_Mask;
};
