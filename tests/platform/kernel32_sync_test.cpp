/*
 * Checks that a mutex name exists exactly as long as some handle to it is open, within one process
 * and between forked ones, and that a critical section is recursive for its owner only. The mutex
 * tests direct the locks to a fresh folder through QM_LOCK_DIR, so names left by other runs cannot
 * disturb them. The critical section test needs no folder and uses threads instead.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/kernel32.h"
#include "support/temp_dir.h"

namespace {
// Each test gets its own lock folder, as a scenario run does.
class MutexTest : public ::testing::Test {
protected:
    // As a member, the folder is made before SetUp and outlives TearDown, so the variable is unset
    // before the folder object goes.
    void SetUp() override { setenv("QM_LOCK_DIR", dir.Path().c_str(), 1); }
    void TearDown() override { unsetenv("QM_LOCK_DIR"); }
    TempDir dir;
};
}  // namespace

TEST_F(MutexTest, ANameExistsWhileAHandleCreatedForItIsOpen) {
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "lumlum_t_app"), nullptr);
    HANDLE first = CreateMutexA(nullptr, FALSE, "lumlum_t_app");
    ASSERT_NE(first, nullptr);
    // CreateMutexA returns a handle for a new and for an existing name alike; only the last error
    // tells them apart.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "lumlum_t_app");
    EXPECT_NE(opened, nullptr);
    // Each extra handle is closed, or it would keep the name alive after the first one goes.
    CloseHandle(opened);
    HANDLE second = CreateMutexA(nullptr, FALSE, "lumlum_t_app");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "lumlum_menu"), nullptr) << "other names are free";

    EXPECT_TRUE(ReleaseMutex(first));
    HANDLE still = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "lumlum_t_app");
    EXPECT_NE(still, nullptr) << "release is not close";
    if (still) CloseHandle(still);
    CloseHandle(first);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "lumlum_t_app"), nullptr);
}

TEST_F(MutexTest, OfManyCopiesStartedTogetherExactlyOneCreatesTheName) {
    constexpr int kCopies = 8;
    // Every copy holds what it got until all have tried, however late the
    // system starts one: each says when it has tried, and waits for the end
    // of the go pipe.
    int tried[2], go[2];
    ASSERT_EQ(pipe(tried), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(tried[0]);
            // A child that kept its own write end of go would never see the end of that pipe and
            // would wait forever.
            close(go[1]);
            HANDLE h = CreateMutexA(nullptr, FALSE, "race");
            bool mine = h && GetLastError() != ERROR_ALREADY_EXISTS;
            char c = 1;
            // Exit code 2 spoils the sum of winners, so a child that could not report fails the
            // test.
            if (write(tried[1], &c, 1) != 1) _exit(2);
            // Nothing is written to go: the read blocks, with the mutex handle still open, until
            // the parent closes the last write end.
            while (read(go[0], &c, 1) > 0) {
            }
            // _exit skips the test runner's cleanup, which fork copied into the child.
            _exit(mine ? 1 : 0);
        }
        children.push_back(pid);
    }
    // With the parent's write end closed, children that die early give an end of file below
    // instead of a hang.
    close(tried[1]);
    close(go[0]);
    char c;
    for (int i = 0; i < kCopies; ++i) ASSERT_EQ(read(tried[0], &c, 1), 1);
    close(go[1]);  // all have tried: let them go
    close(tried[0]);
    int winners = 0;
    for (pid_t pid : children) {
        int status = 0;
        // Waiting also makes sure that every holder has ended before the name is looked up again.
        waitpid(pid, &status, 0);
        winners += WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
    EXPECT_EQ(winners, 1);
    // All of them have ended: the name is free again.
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "race"), nullptr);
}

TEST_F(MutexTest, NamesCannotReachOutsideTheLockFolder) {
    HANDLE h = CreateMutexA(nullptr, FALSE, "../escape/\\x");
    ASSERT_NE(h, nullptr);
    TempDir probe;
    EXPECT_EQ(GetFileAttributesA((dir.Path() + "/../escape").c_str()), INVALID_FILE_ATTRIBUTES);
    CloseHandle(h);
}

TEST_F(MutexTest, ALockThatCannotBeMadeIsNotTakenForAnotherCopy) {
    struct Case {
        const char* what;
        std::string folder;
        DWORD error;
    };
    dir.WriteFile("plain", "x");
    const Case cases[] = {
        {"missing folder", dir.Path() + "/missing", ERROR_PATH_NOT_FOUND},
        {"a file where the folder should be", dir.Path() + "/plain", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        setenv("QM_LOCK_DIR", c.folder.c_str(), 1);
        // Cleared so that the code checked below must come from this call and not from the case
        // before.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateMutexA(nullptr, FALSE, "lumlum_t_app"), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_NE(GetLastError(), ERROR_ALREADY_EXISTS) << c.what;
    }
}

TEST(CriticalSection, IsRecursiveForItsOwnerAndExcludesOthers) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // Neither TRUE nor FALSE, so a result that was never stored shows.
    std::atomic<int> got{-1};
    // Tried from another thread because the owner itself would get in again.
    std::thread([&] { got = TryEnterCriticalSection(&cs); }).join();
    EXPECT_EQ(got, FALSE);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        got = TryEnterCriticalSection(&cs);
        // Left by the thread that took it, so the section is unowned when it is deleted.
        if (got) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_EQ(got, TRUE);
    DeleteCriticalSection(&cs);
}
