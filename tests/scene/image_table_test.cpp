// Image slots: reference counts, lowest-free allocation, the slots a layer
// without a picture names, and bounded names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/image_table.h"
#include "scene_fixture.h"

namespace {

TEST(ImageTable, LowestFreeSlotAndReferenceCounts) {
    SoftwareSurfaces software;
    CImageTable t;
    EXPECT_EQ(t.AllocColor(4, 4, 1, 2, 3), 0);
    EXPECT_EQ(t.AllocColor(4, 4, 1, 2, 3), 1);
    EXPECT_EQ(t.AllocColor(4, 4, 1, 2, 3), 2);
    // The allocation itself counts as one reference, so AddRef gives 2 and slot 1 needs two
    // releases before it is free.
    EXPECT_EQ(t.AddRef(1), 2);
    EXPECT_EQ(t.Release(1), 1);
    EXPECT_STREQ(t.GetEntry(1)->name, kPlainColourName) << "still taken";
    EXPECT_EQ(t.Release(1), 0);
    EXPECT_EQ(t.GetEntry(1)->references, 0);
    EXPECT_EQ(t.GetEntry(1)->name[0], 0) << "a freed slot loses its name";
    EXPECT_FALSE(t.GetSurface(1)->HasPicture()) << "and its picture";
    // Slots 0 and 2 are still taken, so the gap at 1 is filled first. The next allocation then
    // finds 0 to 2 taken and gets 3.
    EXPECT_EQ(t.AllocColor(8, 2, 9, 9, 9), 1) << "the lowest free slot is reused";
    EXPECT_EQ(t.GetEntry(1)->width, 8);
    EXPECT_EQ(t.GetSurface(1)->GetWidth(), 8);
    EXPECT_EQ(t.AllocColor(4, 4, 0, 0, 0), 3);
}

TEST(ImageTable, FullTableAndSlotsOutsideTheTable) {
    CImageTable t;
    // On an empty table the i-th allocation must return slot i. The assertion stops the test at
    // the first gap, since the checks below need every slot taken.
    for (int i = 0; i < kImageSlotCount; ++i) ASSERT_EQ(t.AllocColor(1, 1, 0, 0, 0), i);
    EXPECT_EQ(t.AllocColor(1, 1, 0, 0, 0), -1);
    EXPECT_EQ(t.AllocImage("bg.bmp", nullptr), -1);
    // A layer that got no slot keeps -1; every slot operation refuses it.
    for (int slot : {-1, -100, 100, 1000}) {
        EXPECT_EQ(t.GetEntry(slot), nullptr) << slot;
        EXPECT_EQ(t.GetSurface(slot), nullptr) << slot;
        EXPECT_EQ(t.FreeSlot(slot), 0) << slot;
        EXPECT_EQ(t.AddRef(slot), 0) << slot;
        EXPECT_EQ(t.Release(slot), 0) << slot;
        EXPECT_EQ(t.LoadSlot(slot, 1, "a.bmp", nullptr), 0) << slot;
        EXPECT_EQ(t.CreateColorSlot(slot, 1, 1, 1, 0, 0, 0), 0) << slot;
    }
    EXPECT_EQ(t.Clear(), 1);
    EXPECT_EQ(t.AllocColor(1, 1, 0, 0, 0), 0);
}

TEST(ImageTable, MissingPictureTakesTheSlotEmptyAndLongNamesAreRefused) {
    SoftwareSurfaces software;
    CImageTable t;
    // A slot that held a picture before keeps no trace of its old size.
    ASSERT_EQ(t.CreateColorSlot(0, 1, 30, 20, 0, 0, 0), 1);
    // One call empties the slot and makes it the lowest free one again, so the next allocation
    // must return 0.
    t.FreeSlot(0);
    // A picture that can't be found is no failure here: the slot is taken with one reference and
    // keeps the name, but its width is 0 and not the earlier 30.
    EXPECT_EQ(t.AllocImage("no_such_picture.bmp", nullptr), 0);
    EXPECT_EQ(t.GetEntry(0)->references, 1);
    EXPECT_STREQ(t.GetEntry(0)->name, "no_such_picture.bmp");
    EXPECT_EQ(t.GetEntry(0)->width, 0);
    // Slot 0 is taken, so slot 1 is the one a refused name of 40 characters would have used.
    const std::string longName(40, 'a');
    EXPECT_EQ(t.AllocImage(longName.c_str(), nullptr), -1);
    EXPECT_EQ(t.GetEntry(1)->references, 0) << "a refused name takes no slot";
}

TEST(ImageTable, ColourSlotRecordsItsColourAndSize) {
    SoftwareSurfaces software;
    CImageTable t;
    // Fills slot 7 directly, without a search for a free one, and sets its count to 3 at once.
    ASSERT_EQ(t.CreateColorSlot(7, 3, 800, 600, 10, 20, 30), 1);
    const ImageRecord* r = t.GetEntry(7);
    EXPECT_EQ(r->references, 3);
    EXPECT_EQ(r->width, 800);
    EXPECT_EQ(r->height, 600);
    EXPECT_EQ(r->red, 10);
    EXPECT_EQ(r->green, 20);
    EXPECT_EQ(r->blue, 30);
    // Software surface: blue, green, red.
    const uint8_t* p = t.GetSurface(7)->Lock();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
}

}  // namespace
