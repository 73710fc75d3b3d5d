// The kept surface block: handed out again only to a surface written whole,
// of its own size, cleared; and given up by the next request, a release or
// the end of a story.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/heap_policy.h"

namespace {

constexpr size_t kBig = 800 * 4 * 602;

bool AllZero(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

void* Dirty(size_t n) {
    void* p = QmTakeZeroedBlock(n);
    EXPECT_TRUE(AllZero(p, n));
    std::memset(p, 0x5A, n);
    return p;
}

}  // namespace

TEST(HeapPolicy, AFreedBlockServesOnlyTheNextWholeWriteOfItsSize) {
    struct Case {
        const char* what;
        size_t asked;
        bool whole;
        bool reused;
    } cases[] = {
        {"the same size, written whole", kBig, true, true},
        {"another size", kBig + 16, true, false},
        {"a surface not written whole", kBig, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* old = Dirty(kBig);
        QmGiveBackBlock(old, kBig);
        void* got = nullptr;
        if (c.whole) {
            QmWholeWriteScope whole;
            got = QmTakeZeroedBlock(c.asked);
        } else {
            got = QmTakeZeroedBlock(c.asked);
        }
        ASSERT_NE(nullptr, got);
        if (c.reused) EXPECT_EQ(old, got);
        EXPECT_TRUE(AllZero(got, c.asked)) << "a block is handed out zeroed";
        // The kept block went with that request, used or not.
        {
            QmWholeWriteScope whole;
            void* next = QmTakeZeroedBlock(kBig);
            EXPECT_TRUE(AllZero(next, kBig));
            QmGiveBackBlock(next, kBig);
        }
        QmReleaseKeptBlock();
        QmGiveBackBlock(got, c.asked);
        QmReleaseKeptBlock();
    }
}

TEST(HeapPolicy, OneBlockIsKeptUntilReleasedAndSmallOnesAreNever) {
    void* a = Dirty(kBig);
    void* b = Dirty(kBig);
    QmGiveBackBlock(a, kBig);
    QmGiveBackBlock(b, kBig);  // a goes, b is kept
    {
        QmWholeWriteScope whole;
        void* got = QmTakeZeroedBlock(kBig);
        EXPECT_EQ(b, got);
        QmGiveBackBlock(got, kBig);
    }
    QmReturnFreedMemory();  // the end of a story gives it up
    {
        QmWholeWriteScope whole;
        void* fresh = QmTakeZeroedBlock(kBig);
        EXPECT_TRUE(AllZero(fresh, kBig));
        QmGiveBackBlock(fresh, kBig);
        QmReleaseKeptBlock();
    }
    void* small = Dirty(4096);
    QmGiveBackBlock(small, 4096);
    QmWholeWriteScope whole;
    void* other = QmTakeZeroedBlock(4096);
    EXPECT_TRUE(AllZero(other, 4096));
    QmGiveBackBlock(other, 4096);
}
