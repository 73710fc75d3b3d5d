#include "platform/heap_policy.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The allocator's own starting threshold for blocks mapped on their own.
constexpr size_t kLargeBlock = 128 * 1024;

struct KeptBlock {
    std::mutex lock;
    void* block = nullptr;
    size_t bytes = 0;
};

KeptBlock& Kept() {
    static KeptBlock k;
    return k;
}

}  // namespace

void QmKeepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // The allocator's own starting threshold, kept from moving up.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

void QmReturnFreedMemory() {
    QmReleaseKeptBlock();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {
thread_local int t_wholeWrites = 0;
}  // namespace

QmWholeWriteScope::QmWholeWriteScope() { ++t_wholeWrites; }
QmWholeWriteScope::~QmWholeWriteScope() { --t_wholeWrites; }
bool QmWholeWriteScope::Active() { return t_wholeWrites > 0; }

void* QmTakeZeroedBlock(size_t bytes) {
    if (bytes >= kLargeBlock) {
        KeptBlock& k = Kept();
        void* old = nullptr;
        {
            std::lock_guard<std::mutex> hold(k.lock);
            old = k.block;
            k.block = nullptr;
            if (old && k.bytes == bytes && QmWholeWriteScope::Active()) {
                std::memset(old, 0, bytes);
                return old;
            }
        }
        // Not one to use here: gone before the new block is made.
        std::free(old);
    }
    return std::calloc(1, bytes);
}

void QmGiveBackBlock(void* block, size_t bytes) {
    if (!block) return;
    if (bytes < kLargeBlock) {
        std::free(block);
        return;
    }
    KeptBlock& k = Kept();
    void* old = nullptr;
    {
        std::lock_guard<std::mutex> hold(k.lock);
        old = k.block;
        k.block = block;
        k.bytes = bytes;
    }
    std::free(old);
}

void QmReleaseKeptBlock() {
    KeptBlock& k = Kept();
    void* old = nullptr;
    {
        std::lock_guard<std::mutex> hold(k.lock);
        old = k.block;
        k.block = nullptr;
    }
    std::free(old);
}
