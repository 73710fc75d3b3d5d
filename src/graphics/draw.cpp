#include "graphics/draw.h"

CDraw* CDraw::s_pDisplay = nullptr;

CDraw::CDraw() {}
CDraw::~CDraw() {
    if (s_pDisplay == this) s_pDisplay = nullptr;
}
void CDraw::Flip() {}
