// One copy of the game at a time: only a copy that holds the lock ends the
// next one; a lock that cannot be made at all leaves the game running.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel32.h"
#include "scenario_harness.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

TEST(SingleInstance, AMissingLockFolderIsReportedAndTheGamePlays) {
    ScenarioOptions options;
    options.lockDir = "/nonexistent/quillmoor-locks";
    ScenarioResult r = PlayScenario("lock_missing", "wait 10\ncapture start.png\nend\n", 60, options);
    ASSERT_PLAYED(r);
    EXPECT_FALSE(r.timedOut) << r.Report();
    EXPECT_EQ(r.exitCode, 0) << r.Report();
    EXPECT_TRUE(r.Frame("start.png").Valid()) << r.Report();
    EXPECT_NE(r.output.find("cannot make the lock /nonexistent/quillmoor-locks/"), std::string::npos) << r.Report();
}

TEST(SingleInstance, ACopyHoldingTheLockEndsTheNextOneWithoutAWord) {
    TempDir locks;
    HANDLE held = nullptr;
    {
        // This test stands in for the first copy.
        ScopedEnv dir("QM_LOCK_DIR", locks.Path().c_str());
        held = CreateMutexA(nullptr, FALSE, "lumlum_t_app");
        ASSERT_NE(held, nullptr);
        ASSERT_NE(GetLastError(), ERROR_ALREADY_EXISTS);
    }
    ScenarioOptions options;
    options.lockDir = locks.Path();
    ScenarioResult second = PlayScenario("lock_second", "wait 10\nend\n", 60, options);
    CloseHandle(held);
    EXPECT_FALSE(second.started) << "the second copy played" << second.Report();
    EXPECT_EQ(second.exitCode, 0) << second.Report();
    EXPECT_EQ(second.output.find("cannot make the lock"), std::string::npos) << second.Report();

    // With the first copy gone the same folder lets the game run.
    ScenarioResult next = PlayScenario("lock_free", "wait 10\nend\n", 60, options);
    ASSERT_PLAYED(next);
    EXPECT_EQ(next.exitCode, 0) << next.Report();
}

}  // namespace
