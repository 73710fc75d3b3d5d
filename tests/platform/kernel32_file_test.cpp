/*
 * Runs the Win32 file calls on a folder that each test makes for itself and compares handles, byte
 * counts, attributes and last-error codes with the Windows contract. Paths are asked for in mixed
 * slashes and letter case, so lookups have to find entries stored under another spelling. The
 * tests share no files, but the current directory belongs to the whole process, so the test that
 * changes it must put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel32.h"
#include "support/temp_dir.h"

TEST(Files, BackslashPathsAndCaseInsensitiveLookup) {
    TempDir dir;
    dir.WriteFile("System/Setting.INI", "x=1");
    struct Case {
        std::string asked;
        bool found;
    } cases[] = {
        {dir.Path() + "\\system\\setting.ini", true},
        {dir.Path() + "/SYSTEM/SETTING.ini", true},
        {dir.Path() + "\\System\\Setting.INI", true},
        {dir.Path() + "\\system\\settings.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        HANDLE h = CreateFileA(c.asked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.found);
        if (h == INVALID_HANDLE_VALUE) {
            // Read before anything else on the failing path, since a later call may replace the
            // last error.
            EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
            continue;
        }
        char buf[8] = {};
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &read, nullptr));
        EXPECT_EQ(std::string(buf, read), "x=1");
        EXPECT_EQ(GetFileSize(h, nullptr), 3u);
        CloseHandle(h);
        // The stdio route has to resolve the same spelling that CreateFileA just accepted.
        FILE* f = QmFopen(c.asked.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (f) fclose(f);
    }
    // A new file in an existing folder of another case lands in that folder.
    FILE* f = QmFopen((dir.Path() + "\\SYSTEM\\new.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(GetFileAttributesA((dir.Path() + "/System/new.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE);
}

TEST(Files, WriteSeekAndDelete) {
    TempDir dir;
    std::string path = dir / "save0.sav";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "abcdef", 6, &n, nullptr));
    EXPECT_EQ(n, 6u);
    // The write left the position at 6. Going back to 2 leaves four bytes, so the read of 8 below
    // sets n to 4.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    char buf[8] = {};
    EXPECT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "cdef") << "a read at the end succeeds short";
    // Opened with share mode 0, the file could not be deleted on Windows while this handle is
    // open.
    CloseHandle(h);
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Files, DirectoriesAndALongCurrentDirectory) {
    TempDir dir;
    std::string deep = dir.Path();
    // CreateDirectoryA makes one level at a time, so each is created before the next is appended.
    // The loop ends at the first path of 600 characters or more, well past MAX_PATH (260).
    for (int i = 0; deep.size() < 600; ++i) {
        deep += "/folder_with_a_long_name_" + std::to_string(i);
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    }
    EXPECT_FALSE(CreateDirectoryA(deep.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    // A size query counts the terminator, a successful copy does not: for "/tmp" the results are 5
    // and then 4.
    DWORD need = GetCurrentDirectoryA(0, nullptr);
    std::string saved(need, '\0');
    ASSERT_EQ(GetCurrentDirectoryA(need, saved.data()), need - 1);
    saved.resize(need - 1);

    // Up to the restore below the checks are EXPECTs, so one that fails still lets the old
    // directory come back.
    ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
    char small[MAX_PATH];
    DWORD size = GetCurrentDirectoryA(sizeof small, small);
    EXPECT_GT(size, MAX_PATH) << "too small a buffer gets the size it needs";
    std::string cwd(size, '\0');
    EXPECT_EQ(GetCurrentDirectoryA(size, cwd.data()), size - 1);
    cwd.resize(size - 1);
    EXPECT_EQ(cwd, deep);
    ASSERT_TRUE(SetCurrentDirectoryA(saved.c_str()));
}

TEST(Files, FindFileMatchesPatternsWithoutCase) {
    TempDir dir;
    for (const char* name : {"save1.sav", "SAVE2.SAV", "save3.bak", "notes.txt"}) dir.WriteFile(std::string("data/") + name, "x");
    CreateDirectoryA((dir.Path() + "/data/dir.sav").c_str(), nullptr);
    struct Case {
        const char* pattern;
        // Names come back in their stored case, so *.sav must report SAVE2.SAV. A set is used
        // because the search order is not fixed.
        std::set<std::string> expect;
    } cases[] = {
        {"\\DATA\\*.sav", {"save1.sav", "SAVE2.SAV", "dir.sav"}},
        {"\\data\\save?.*", {"save1.sav", "SAVE2.SAV", "save3.bak"}},
        {"\\data\\*", {".", "..", "save1.sav", "SAVE2.SAV", "save3.bak", "notes.txt", "dir.sav"}},
        {"\\data\\*.none", {}},
        {"\\nowhere\\*.sav", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::set<std::string> found;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir.Path() + c.pattern).c_str(), &fd);
        // An invalid handle leaves the set empty, which is the expected result both for no match
        // and for a missing folder.
        if (h != INVALID_HANDLE_VALUE) {
            // FindFirstFileA has already filled in the first match, so it is taken before asking
            // for the next.
            do {
                found.insert(fd.cFileName);
                if (std::string(fd.cFileName) == "dir.sav") { EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY); }
            } while (FindNextFileA(h, &fd));
            EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
            FindClose(h);
        }
        EXPECT_EQ(found, c.expect);
    }
}
