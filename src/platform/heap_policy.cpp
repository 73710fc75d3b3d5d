#include "platform/heap_policy.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void QmKeepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // The allocator's own starting threshold, kept from moving up.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void QmReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
