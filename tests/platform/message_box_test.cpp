/*
 * Checks that a headless message box answers without waiting and leaves a record, and that text
 * converts between UTF-8 and Shift-JIS.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/message_box_record.h"
#include "platform/user32.h"

TEST(MessageBox, HeadlessBoxAnswersAtOnceAndCanBeReadBack) {
    ASSERT_TRUE(QmIsHeadless());
    // The record outlives a test; without the reset, a count of 2 would not mean these two calls.
    QmResetMessageBoxes();
    EXPECT_EQ(MessageBoxA(nullptr, SJ("画像のアーカイブがありません"), "ERROR", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Q", MB_YESNO), IDYES);
    QmMessageBoxRecord last = QmLastMessageBox();
    EXPECT_EQ(last.count, 2);
    EXPECT_EQ(last.text, "Quit?");
    EXPECT_EQ(last.type, MB_YESNO);
}

TEST(Codepage, ShiftJisRoundTrip) {
    std::string sjis = QmUtf8ToSjis("セーブ(&S)");
    EXPECT_EQ(sjis, "\x83\x5A\x81\x5B\x83\x75(&S)");
    EXPECT_EQ(QmSjisToUtf8(sjis), "セーブ(&S)");
    // The half-width katakana of the menus are single bytes.
    EXPECT_EQ(QmUtf8ToSjis("ﾌｧｲﾙ"), "\xCC\xA7\xB2\xD9");
    EXPECT_STREQ(SJ("ﾌｧｲﾙ"), SJ("ﾌｧｲﾙ"));
    // Compares the pointers, not the text: two calls with equal text must return the same address.
    EXPECT_EQ(SJ("ﾌｧｲﾙ"), SJ("ﾌｧｲﾙ")) << "converted once";
}
