// The string table.
#include "resources/resource_ids.h"
#include "resources/tables.h"

const QmStringResource g_aStrings[] = {
    {IDS_WINDOW_TITLE, "Quillmoor"},
    {IDS_WINDOW_CLASS, "GANE_LUMLUM_CLASS"},
};
// Counted from the array, so a new string needs no change here.
const size_t g_nStrings = sizeof g_aStrings / sizeof g_aStrings[0];
