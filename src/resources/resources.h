// The program's resource table (strings, menus 115 and 101, the icon), to be
// registered with the platform layer before the shell loads any of them.
#pragma once

#include "platform/resource_table.h"
#include "resources/resource_ids.h"

const QmResourceTable& GetGameResources();
