/*
 * Gathers the four resource tables with their counts into one that callers share by reference.
 */
#include "resources/resources.h"

#include "resources/tables.h"

const QmResourceTable& GetGameResources() {
    static const QmResourceTable table{g_aStrings, g_nStrings, g_aMenus, g_nMenus, g_aIcons, g_nIcons, g_aDialogs, g_nDialogs};
    return table;
}
