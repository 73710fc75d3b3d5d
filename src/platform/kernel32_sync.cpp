// Errors, critical sections and named mutexes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel32.h"
#include "platform/kernel32_handle.h"

namespace {
thread_local DWORD t_lastError = 0;

std::string LockFolder() {
    if (const char* dir = std::getenv("QM_LOCK_DIR"); dir && *dir) return dir;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return dir;
    std::string dir = "/tmp/quillmoor-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    return dir;
}

// Names become one file name: anything but letters, digits, '-' and '_' is
// spelt as %xx so no name can reach outside the lock folder.
std::string LockPath(const char* name) {
    std::string file;
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            file += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            file += '%';
            file += hex[c >> 4];
            file += hex[c & 15];
        }
    }
    return LockFolder() + "/" + file + ".lock";
}
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

void InitializeCriticalSection(CRITICAL_SECTION* cs) { cs->m_pMutex = new std::recursive_mutex; }
void DeleteCriticalSection(CRITICAL_SECTION* cs) {
    delete cs->m_pMutex;
    cs->m_pMutex = nullptr;
}
void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->m_pMutex->lock(); }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->m_pMutex->unlock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) { return cs->m_pMutex->try_lock() ? TRUE : FALSE; }

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL, LPCSTR name) {
    if (!name || !*name) {
        // An unnamed mutex has no one to share it with: it always "creates".
        SetLastError(ERROR_SUCCESS);
        return new HANDLE__(HANDLE__::kMutex);
    }
    const std::string path = LockPath(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Not "taken": nobody holds the name, it just cannot be made. Say why
        // here, where the path and the cause are known.
        int err = errno;
        std::fprintf(stderr, "quillmoor: cannot make the lock %s: %s\n", path.c_str(), std::strerror(err));
        SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Each open file description holds its own lock, so a second handle in
    // this process sees the name as taken, as a second process would.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        SetLastError(ERROR_SUCCESS);
    } else {
        // The name exists: hand out a handle that only refers to it.
        close(fd);
        fd = -1;
        SetLastError(ERROR_ALREADY_EXISTS);
    }
    auto* h = new HANDLE__(HANDLE__::kMutex);
    h->fd = fd;
    return h;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int fd = open(LockPath(name).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);  // also drops the probing lock
    if (free) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return new HANDLE__(HANDLE__::kMutex);
}

// Ownership is not modelled: the name stays in use until its handle is closed.
BOOL ReleaseMutex(HANDLE mutex) { return mutex && mutex != INVALID_HANDLE_VALUE && mutex->kind == HANDLE__::kMutex; }

BOOL CloseHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE || handle->kind == HANDLE__::kFind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (handle->fd >= 0) close(handle->fd);
    delete handle;
    return TRUE;
}
