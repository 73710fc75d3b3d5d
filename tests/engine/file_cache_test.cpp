/*
 * Fills the file cache with blocks small enough to add up by hand and checks which names remain
 * once the total passes the capacity. Virtual time sets the additions apart, so the trim has items
 * that differ in age as well as in hits.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/file_cache.h"
#include "platform/kernel32.h"
#include "support/virtual_time.h"

TEST(FileCache, AFileLargerThanTheCapacityEmptiesTheCacheAndStaysAlone) {
    CFileCache cache;
    cache.SetCapacity(100);
    std::string small(40, 's'), large(150, 'L');
    EXPECT_EQ(cache.Add("a", small.data(), 40), 0u);
    EXPECT_EQ(cache.Add("B", small.data(), 40), 0u);
    EXPECT_EQ(cache.Add("b", small.data(), 40), 1u) << "names compare without case";
    EXPECT_EQ(cache.Add("big", large.data(), 150), 0u);
    ASSERT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.GetItem(0)->name, "big");
    EXPECT_EQ(cache.GetTotal(), 150u) << "over the capacity until the next trim";
}

TEST(FileCache, MostHitItemsSurviveATrim) {
    VirtualTimeScope vt;
    CFileCache cache;
    cache.SetCapacity(100);
    std::string data(40, 'd');
    cache.Add("old", data.data(), 40);
    Sleep(10);
    cache.Add("new", data.data(), 40);
    char out[40];
    // Two reads make "old" the most hit item although it is the oldest, so dropping "new" brings
    // 120 bytes back to 80.
    cache.CopyOut(cache.FindIndex("OLD"), out, 40);
    cache.CopyOut(cache.FindIndex("old"), out, 40);
    Sleep(10);
    cache.Add("third", data.data(), 40);  // 120 > 100: the least hit goes
    EXPECT_TRUE(cache.Contains("old"));
    EXPECT_FALSE(cache.Contains("new"));
    EXPECT_TRUE(cache.Contains("third"));
    EXPECT_EQ(cache.FindIndex("missing"), 0u);
}
