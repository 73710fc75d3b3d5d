// Files, directories and find-file over POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel32.h"
#include "platform/kernel32_handle.h"

namespace {

// Folds only the 26 ASCII capitals and passes other bytes through, so name comparisons built on it
// match non-ASCII characters byte for byte.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Uses lstat, so a symbolic link counts as present even when its target is gone.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals part without regard to case, or part.
std::string FindPart(const std::string& folder, const std::string& part) {
    // An empty folder stands for a relative path's starting point, the current directory.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    // A folder that can't be opened gives back the part as written, so the later open or stat
    // fails by itself and sets its own errno.
    if (!dir) return part;
    std::string found = part;
    while (dirent* e = readdir(dir)) {
        // The first entry that matches wins; if several differ just in case, the order readdir
        // gives them decides.
        if (EqualNoCase(part, e->d_name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Errno values without a case of their own end as ERROR_ACCESS_DENIED, so a failing call reports a
// nonzero code.
DWORD ErrnoToError(int e) {
    switch (e) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        default: return ERROR_ACCESS_DENIED;
    }
}

// Matches a whole name against '*' and '?' without regard to ASCII case. For '*' it tries the rest
// of the pattern at every tail of the name, the empty one included: "*.dat" on "A.DAT" fails at
// "A.DAT", then succeeds at ".DAT".
bool Matches(const char* pattern, const char* name) {
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*') {
        for (const char* p = name;; ++p) {
            if (Matches(pattern + 1, p)) return true;
            if (*p == 0) return false;
        }
    }
    // '*' was dealt with above, so what is left of the pattern needs a character here, '?' too.
    if (*name == 0) return false;
    if (*pattern != '?' && LowerAscii(*pattern) != LowerAscii(*name)) return false;
    return Matches(pattern + 1, name + 1);
}

// Joins folder and name as they are, so folder must be empty or end in '/'. Returns false when
// stat fails, which FindNextFileA takes as a reason to move on to the next name.
bool FillFindData(const std::string& folder, const std::string& name, WIN32_FIND_DATAA* data) {
    std::memset(data, 0, sizeof *data);
    struct stat st;
    if (stat((folder + name).c_str(), &st) != 0) return false;
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    // The 64-bit size is split over two 32-bit fields: 5 GiB, 0x140000000, gives high 1 and low
    // 0x40000000.
    data->nFileSizeLow = static_cast<DWORD>(size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    // Windows file times: 100 ns steps since 1601.
    uint64_t t = (static_cast<uint64_t>(st.st_mtime) + 11644473600ull) * 10000000ull;
    data->ftLastWriteTime = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    // All three times carry the modification time.
    data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime;
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", name.c_str());
    return true;
}

}  // namespace

// Turns a Windows-style path into one that fits the names on disk. It goes part by part, looking
// each up in the folder resolved so far: with "data/save.dat" on disk, "Data\Save.DAT" first
// becomes "data/", then "data/save.dat". A part with no match keeps its spelling, so paths of
// files still to be created work too. Null gives an empty string.
std::string QmMapPath(const char* path) {
    if (!path) return {};
    std::string in(path);
    std::replace(in.begin(), in.end(), '\\', '/');
    std::string out;
    size_t pos = 0;
    if (!in.empty() && in[0] == '/') {
        out = "/";
        pos = 1;
    }
    // The bound includes in.size(), so a path ending in '/' gets one last pass with an empty part,
    // which adds nothing; slash + 1 then ends the loop.
    while (pos <= in.size()) {
        size_t slash = in.find('/', pos);
        if (slash == std::string::npos) slash = in.size();
        std::string part = in.substr(pos, slash - pos);
        // Skipping empty parts folds doubled slashes: "a//b" becomes "a/b".
        if (!part.empty()) {
            // An exact match is taken before any search, so a differently cased neighbour can't
            // replace it, and the folder is read just for names that miss.
            if (part != "." && part != ".." && !Exists(out + part)) part = FindPart(out, part);
            out += part;
            // A separator is added where the input had one, so a trailing slash survives;
            // CreateDirectoryA strips it again.
            if (slash < in.size()) out += '/';
        }
        pos = slash + 1;
    }
    return out;
}

FILE* QmFopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return std::fopen(QmMapPath(path).c_str(), mode);
}

BOOL QmSyncFile(FILE* file) {
    // The stdio buffer has to reach the kernel first, since fsync covers just what the descriptor
    // has been given.
    if (!file || std::fflush(file) != 0) return FALSE;
    return ::fsync(fileno(file)) == 0 ? TRUE : FALSE;
}

// Syncs the folder holding path, so that a file newly created or renamed there keeps its directory
// entry after a crash. It splits at '/' and does no case mapping, so it expects a path already in
// mapped form. Failures are not reported.
void QmSyncFolderOf(const char* path) {
    if (!path) return;
    std::string folder = path;
    const size_t slash = folder.find_last_of('/');
    // No slash means the current directory, and a slash at index 0 means the root, where substr
    // would give an empty name.
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Share mode, security attributes, file flags and template are ignored; access and disposition
// alone shape the open call.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    bool r = access & GENERIC_READ, w = access & GENERIC_WRITE;
    // A request for neither read nor write opens read-only, since POSIX needs one of the modes.
    flags |= (r && w) ? O_RDWR : w ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
        // OPEN_EXISTING adds no flag: open without O_CREAT already fails on a missing file.
        default: break;
    }
    std::string mapped = QmMapPath(path);
    int fd = open(mapped.c_str(), flags, 0644);
    if (fd < 0) {
        SetLastError(ErrnoToError(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // POSIX opens a directory for reading without complaint, so it is refused here, with the same
    // code that a write open of one gets through ErrnoToError.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    auto* h = new HANDLE__(HANDLE__::kFile);
    h->fd = fd;
    return h;
}

// The kind is checked as well as the descriptor because a mutex handle may hold an fd too, that of
// its lock file.
static bool IsFile(HANDLE h) { return h && h != INVALID_HANDLE_VALUE && h->kind == HANDLE__::kFile && h->fd >= 0; }

// Repeats read until the request is filled or the file ends, as one call may return less. Asking
// for 100 bytes with 60 left gives TRUE and a count of 60; the next call gives TRUE and 0.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, OVERLAPPED*) {
    if (read) *read = 0;
    if (!IsFile(file)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD done = 0;
    while (done < toRead) {
        ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + done, toRead - done);
        // A signal that interrupts the call before any data moved is no failure, so the same
        // request is made again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(ErrnoToError(errno));
            if (read) *read = done;
            return FALSE;
        }
        if (n == 0) break;  // end of file: success with a short count
        done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, OVERLAPPED*) {
    if (written) *written = 0;
    if (!IsFile(file)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD done = 0;
    while (done < toWrite) {
        // A short write continues from where it stopped; on an error the caller still learns how
        // many bytes went out.
        ssize_t n = ::write(file->fd, static_cast<const char*>(buffer) + done, toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetLastError(ErrnoToError(errno));
            if (written) *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    if (!IsFile(file)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the low half must be taken as unsigned, or its sign would overwrite the
    // upper bits: high 0 and distance -1 mean 4294967295. Without one, distance is a plain signed
    // offset and -1 steps back a byte.
    int64_t offset = distanceHigh ? ((static_cast<int64_t>(*distanceHigh) << 32) | static_cast<DWORD>(distance))
                                  : static_cast<int64_t>(distance);
    int whence = method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : SEEK_SET;
    off_t pos = lseek(file->fd, offset, whence);
    if (pos < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
    // The low half of a valid position can equal INVALID_SET_FILE_POINTER, so the error is cleared
    // to let callers tell the two apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(pos);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    struct stat st;
    if (!IsFile(file) || fstat(file->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

DWORD GetFileAttributesA(LPCSTR path) {
    struct stat st;
    if (!path || stat(QmMapPath(path).c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
}

BOOL DeleteFileA(LPCSTR path) {
    if (!path || unlink(QmMapPath(path).c_str()) != 0) {
        // A null path stops the condition before unlink runs, so errno would then be left over
        // from some other call.
        SetLastError(path ? ErrnoToError(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    std::vector<char> buf(4096);
    // ERANGE means the buffer is too small, so it doubles until the path fits.
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) {
            SetLastError(ErrnoToError(errno));
            return 0;
        }
        buf.resize(buf.size() * 2);
    }
    DWORD len = static_cast<DWORD>(std::strlen(buf.data()));
    // A buffer that is too small stays untouched and the result is the size needed. For "/home",
    // size 5 returns 6, while size 6 copies six bytes and returns 5.
    if (!buffer || size < len + 1) return len + 1;
    std::memcpy(buffer, buf.data(), len + 1);
    return len;
}

// The current directory belongs to the whole process, so this changes how relative paths resolve
// in the other calls here and on other threads.
BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (!path || chdir(QmMapPath(path).c_str()) != 0) {
        SetLastError(path ? ErrnoToError(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES*) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string mapped = QmMapPath(path);
    while (mapped.size() > 1 && mapped.back() == '/') mapped.pop_back();
    // Makes one level: a missing parent gives ENOENT, an existing name ERROR_ALREADY_EXISTS.
    if (mkdir(mapped.c_str(), 0755) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
    if (!path || rmdir(QmMapPath(path).c_str()) != 0) {
        SetLastError(path ? ErrnoToError(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Takes the list of matching names once, up front, so files created later don't turn up in the
// search. The handle must go to FindClose, as CloseHandle refuses this kind.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string p(pattern);
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "" : QmMapPath(p.substr(0, slash + 1).c_str());
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto* h = new HANDLE__(HANDLE__::kFind);
    h->folder = folder;
    while (dirent* e = readdir(dir))
        if (Matches(mask.c_str(), e->d_name)) h->names.push_back(e->d_name);
    closedir(dir);
    // readdir has no set order, so sorting by bytes makes the results repeatable.
    std::sort(h->names.begin(), h->names.end());
    // The first result comes through FindNextFileA, which sets ERROR_NO_MORE_FILES when nothing is
    // left; that is replaced below by the code for a search with no match.
    if (!FindNextFileA(h, data)) {
        delete h;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    if (!find || find == INVALID_HANDLE_VALUE || find->kind != HANDLE__::kFind || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    while (find->next < find->names.size()) {
        // The index moves on before the entry is examined, so a name that fails is not tried
        // again.
        const std::string& name = find->names[find->next++];
        if (FillFindData(find->folder, name, data)) return TRUE;  // skips entries gone since
    }
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
}

BOOL FindClose(HANDLE find) {
    if (!find || find == INVALID_HANDLE_VALUE || find->kind != HANDLE__::kFind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete find;
    return TRUE;
}
