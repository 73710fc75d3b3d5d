// Switches the layer's clock to virtual time for one test.
#pragma once

#include "platform/clock.h"

class VirtualTimeScope {
public:
    explicit VirtualTimeScope(DWORD start = 100000) { QmSetVirtualTime(true, start); }
    ~VirtualTimeScope() { QmSetVirtualTime(false); }
};
