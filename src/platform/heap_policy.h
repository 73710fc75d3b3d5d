// How the process's allocator hands back the memory of large blocks.
#pragma once

// Pictures and surfaces are large blocks allocated and freed at every scene
// change; with the allocator's moving threshold they end up in the heap,
// where a freed block stays resident. A fixed threshold keeps every large
// block mapped on its own, so freeing it gives its pages back at once and a
// zeroed block costs no page until it is written.
void QmKeepLargeBlocksMapped();

// Hands the pages of freed small blocks back to the system: called when a
// story ends and the title comes back, so what one reading freed does not
// stay resident into the next.
void QmReturnFreedMemory();
