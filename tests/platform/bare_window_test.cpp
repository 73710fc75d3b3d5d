/*
 * Opens the bare window, opens it again while open, closes it twice and checks that it can then be
 * reopened.
 */
#include "platform/bare_window.h"

#include <gtest/gtest.h>

namespace {

TEST(BareWindow, OpensPresentsAndOpensAgainAfterItCloses) {
    ASSERT_TRUE(QmBareWindowOpen(3));
    EXPECT_TRUE(QmBareWindowOpen(1)) << "a second call presents into the open window";
    QmBareWindowClose();
    QmBareWindowClose();  // closing twice is harmless
    EXPECT_TRUE(QmBareWindowOpen(1));
    QmBareWindowClose();
}

}  // namespace
