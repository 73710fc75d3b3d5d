// How the process's allocator hands back the memory of large blocks.
#pragma once

#include <cstddef>

// Pictures and surfaces are large blocks allocated and freed at every scene
// change; with the allocator's moving threshold they end up in the heap,
// where a freed block stays resident. A fixed threshold keeps every large
// block mapped on its own, so freeing it gives its pages back at once and a
// zeroed block costs no page until it is written.
void QmKeepLargeBlocksMapped();

// Hands the pages of freed small blocks back to the system: called when a
// story ends and the title comes back, so what one reading freed does not
// stay resident into the next. A kept surface block goes too.
void QmReturnFreedMemory();

// Large blocks for surface pixels. A picture freed and another of the same
// size loaded next (a picture replaced by another) is the common case of a
// scene change: the freed block is kept, and handed out again cleared to a
// surface its maker writes whole at once (a picture being loaded), so the
// new one costs a clear instead of a fault per page and an unmap. At most one
// block is kept, and only until the next request, present, or
// QmReturnFreedMemory: what is resident never exceeds what it was before the
// free. Other surfaces take fresh zeroed blocks, whose untouched pages stay
// unmade; small blocks go to the allocator as usual.
void* QmTakeZeroedBlock(size_t bytes);
void QmGiveBackBlock(void* block, size_t bytes);
void QmReleaseKeptBlock();

// While one lives, the surfaces made on this thread are written whole by
// their maker, so a kept block may serve them.
class QmWholeWriteScope {
public:
    QmWholeWriteScope();
    ~QmWholeWriteScope();
    QmWholeWriteScope(const QmWholeWriteScope&) = delete;
    QmWholeWriteScope& operator=(const QmWholeWriteScope&) = delete;
    static bool Active();
};
