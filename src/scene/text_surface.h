// The hidden, fully drawn page of a message window: colours plus an alpha
// plane in which the glyphs are opaque, fed glyph by glyph into its target,
// the window's text picture.
#pragma once

#include "graphics/direct_draw_surface.h"

class CTextSurface : public CDirectDrawSurface {
public:
    int Clear();
    int Attach(CDirectDrawSurface* target);
    // Copies one rectangle to the target; 0 when it does not fit the target.
    int ApplyEffect(int mode, int amount, int x, int y, int w, int h);
    CDirectDrawSurface* GetTarget() { return m_pTarget; }

private:
    CDirectDrawSurface* m_pTarget = nullptr;
};
