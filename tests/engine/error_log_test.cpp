/*
 * Exercises the error log through the last message it keeps and the text it appends to disk. The
 * cases share nothing: one reads formatted messages back, one matches the file written in a
 * temporary folder, and one has two threads write to the same log.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "engine/error_log.h"
#include "support/temp_dir.h"

TEST(ErrorLog, KeepsTheLastMessageCutToItsBuffer) {
    CErrorLog log;
    log.Printf("%s %d", "value", 7);
    EXPECT_EQ(log.GetLastMessage(), "value 7");
    log.PrintInt(-12);
    EXPECT_EQ(log.GetLastMessage(), "-12");
    std::string huge(5000, 'x');
    log.Printf("%s", huge.c_str());
    // One place of the buffer goes to the terminating zero, so 5000 characters come back as
    // kBufferSize - 1.
    EXPECT_EQ(log.GetLastMessage(), std::string(CErrorLog::kBufferSize - 1, 'x'));
}

TEST(ErrorLog, ModeOneAppendsDatedLinesAndModeZeroWritesNothing) {
    TempDir dir;
    std::string path = dir / "errorlog.txt";
    CErrorLog log(path.c_str());
    log.Printf("quiet");
    EXPECT_EQ(dir.ReadFile("errorlog.txt"), "");
    log.SetMode(1);
    log.Printf("first");
    log.Printf("second %s", "line");
    std::string text = dir.ReadFile("errorlog.txt");
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d : first\n)"
                                                  R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d : second line\n)")))
        << text;
}

TEST(ErrorLog, TwoThreadsWritingLeaveOneWholeMessage) {
    CErrorLog log;
    std::string a(300, 'a'), b(300, 'b');
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i) log.Write(a.c_str());
    });
    for (int i = 0; i < 2000; ++i) log.Write(b.c_str());
    other.join();
    // Either thread may finish last, so both strings pass; a mixture of a's and b's would fail.
    std::string last = log.GetLastMessage();
    EXPECT_TRUE(last == a || last == b);
}
