// Files: CreateFileW and the calls on its handles, with Windows' creation
// dispositions and sharing rules over host files; DeleteFileW, MoveFileW,
// CreateDirectoryW and GetFileAttributesW on resolved paths.
#include "faults.h"
#include "handles.h"
#include "platform/paths.h"
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"
#include "platform_test/base_control.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace orvale::platform;

namespace {

// Carries out Win32 file calls on host files through POSIX descriptors. Opening a file resolves
// its path, checks the share modes of files already open, opens the descriptor and records the
// object in a shared table; later calls find that object through its handle. Delete and move
// consult the same table, so a file held open without delete sharing is refused. Destroying the
// object takes it out of the table and closes the descriptor. Failures are reported through the
// last error, mostly translated from errno, and creation, reads and writes first ask the fault
// switches.
bool WantsRead(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0; }

// Append access counts as writing, both for the sharing rules and for WriteFile.
bool WantsWrite(DWORD access) {
    return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

// Device and inode together name the file itself, so two paths or hard links to one file compare
// equal.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

struct FileObject;

// Every open file with its access and share mode, so that a new open (or a
// delete) that the share modes of the opens before it forbid is refused.
struct SharingTable {
    std::mutex lock;
    // Plain pointers that own nothing. FileObject's destructor must take its own entry out, or
    // later checks would read a destroyed object.
    std::vector<const FileObject*> open;
};

SharingTable& Sharing() {
    static SharingTable table;
    return table;
}

// One open file, kept alive by shared_ptr. The table entry and the descriptor last as long as the
// object, not as long as the handle value.
struct FileObject final : detail::HandleObject {
    int fd = -1;
    DWORD access = 0;
    DWORD share = 0;
    FileIdentity identity{};
    fs::path host;
    bool deleteOnClose = false;

    // The inner block releases the sharing lock before the host calls. Taking that lock here means
    // the last reference must not be dropped by a thread that already holds it.
    ~FileObject() override {
        {
            auto& table = Sharing();
            std::lock_guard guard(table.lock);
            std::erase(table.open, this);
        }
        if (deleteOnClose) ::unlink(host.c_str());
        if (fd >= 0) ::close(fd);
    }
};

// Sharing is checked both ways: the earlier open must permit the new access, and the new share
// mode must permit the access already held. A file open for reading with FILE_SHARE_READ refuses a
// writer at the second test, and refuses a reader that shares nothing at the third.
bool SharingAllows(const FileObject& existing, DWORD access, DWORD share) {
    if (WantsRead(access) && (existing.share & FILE_SHARE_READ) == 0) return false;
    if (WantsWrite(access) && (existing.share & FILE_SHARE_WRITE) == 0) return false;
    if (WantsRead(existing.access) && (share & FILE_SHARE_READ) == 0) return false;
    if (WantsWrite(existing.access) && (share & FILE_SHARE_WRITE) == 0) return false;
    return true;
}

// Caller holds the sharing lock.
bool OpenConflicts(const FileIdentity& id, DWORD access, DWORD share) {
    for (const FileObject* file : Sharing().open)
        if (file->identity == id && !SharingAllows(*file, access, share)) return true;
    return false;
}

// Takes the sharing lock itself, unlike OpenConflicts, so calling it with the lock held would
// deadlock. One open handle without FILE_SHARE_DELETE is enough to refuse.
bool DeleteConflicts(const FileIdentity& id) {
    auto& table = Sharing();
    std::lock_guard guard(table.lock);
    for (const FileObject* file : table.open)
        if (file->identity == id && (file->share & FILE_SHARE_DELETE) == 0) return true;
    return false;
}

// On failure errno is still that of stat, and callers translate it straight away. stat follows
// symbolic links, so the result describes the target.
std::optional<struct stat> StatOf(const fs::path& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return std::nullopt;
    return st;
}

// The returned shared_ptr keeps the descriptor open until the calling function ends, even if
// another thread closes the handle meanwhile.
std::shared_ptr<FileObject> FileFromHandle(HANDLE handle) {
    auto file = detail::LookupHandleAs<FileObject>(handle);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

int OpenFlags(DWORD access, DWORD disposition) {
    int flags = O_CLOEXEC;
    const bool read = WantsRead(access);
    const bool write = WantsWrite(access);
    // Access with neither read nor write, such as 0 for a query, still needs a descriptor and
    // opens read-only.
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    // FILE_APPEND_DATA without a general write right puts every write at the end of the file,
    // wherever the position stands.
    if (write && (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)) == 0) flags |= O_APPEND;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
        // OPEN_EXISTING needs no extra flag: open then fails if the file is missing.
        default: break;
    }
    return flags;
}

// rename replaces an existing file at the destination without asking, so MoveFileExW settles
// whether that is allowed before calling this.
bool MoveOneFile(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) {
        SetLastError(ErrorFromErrno(errno, to));
        return false;
    }
    // Another file system: copy, then remove the original, as Windows
    // moves a file across volumes.
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(to, ec);
        SetLastError(ErrorFromErrno(ec.value(), to));
        return false;
    }
    fs::remove(from, ec);
    return true;
}

std::mutex& MovedFilesLock() {
    static std::mutex lock;
    return lock;
}

// Host paths of completed moves, oldest first. Hold MovedFilesLock while using the reference.
std::vector<std::string>& MovedFiles() {
    static std::vector<std::string> moved;
    return moved;
}

}  // namespace

extern "C" {

// Works in a fixed order: arguments, fault switch, path, then the state of the host file under the
// sharing lock. The lock is held from the first stat until the new object is in the table, so two
// threads cannot both pass the check and open in conflict.
HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
    (void)lpSecurityAttributes;
    (void)hTemplateFile;
    // The dispositions run in sequence from CREATE_NEW to TRUNCATE_EXISTING, so two comparisons
    // cover the range. Truncating needs write access.
    if (lpFileName == nullptr || dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
        (dwCreationDisposition == TRUNCATE_EXISTING && !WantsWrite(dwDesiredAccess))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::u16string_view callerPath(lpFileName);
    // Asked before the path is resolved, so the creation is counted even if resolving fails, and a
    // forced failure leaves the host untouched.
    if (auto fault = detail::FileCreationFault(callerPath)) {
        SetLastError(*fault);
        return INVALID_HANDLE_VALUE;
    }
    const ResolvedPath path = ResolvePath(callerPath);
    if (!path) {
        SetLastError(path.error);
        return INVALID_HANDLE_VALUE;
    }

    // Declared before the lock guard on purpose: locals are destroyed in reverse order, so an
    // early return releases the lock before the destructor takes it again. Swapping the two would
    // deadlock.
    auto file = std::make_shared<FileObject>();
    file->access = dwDesiredAccess;
    file->share = dwShareMode;
    file->host = path.host;
    file->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;

    auto& table = Sharing();
    std::unique_lock guard(table.lock);
    const auto before = StatOf(path.host);
    if (before && S_ISDIR(before->st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (before && dwCreationDisposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    // Checked before opening so that a refused open truncates nothing.
    if (before && OpenConflicts({before->st_dev, before->st_ino}, dwDesiredAccess, dwShareMode)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // The host's umask still applies to these bits. 0444 leaves out the owner's write bit, which
    // GetFileAttributesW reports as read-only.
    const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    file->fd = ::open(path.host.c_str(), OpenFlags(dwDesiredAccess, dwCreationDisposition), mode);
    if (file->fd < 0) {
        const int error = errno;
        // O_EXCL can still report EEXIST when another process creates the file after the stat
        // above.
        SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(error, path.host));
        // The open failed, so the destructor must not unlink this path.
        file->deleteOnClose = false;
        return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    ::fstat(file->fd, &st);
    // Taken from the descriptor, because a file just created had no earlier stat to take it from.
    file->identity = {st.st_dev, st.st_ino};
    table.open.push_back(file.get());
    // The table is complete at this point, so handing out the handle need not hold up other opens.
    guard.unlock();

    // Success reports whether an existing file was opened or overwritten.
    const bool existed = before.has_value();
    // Set on success too, since callers read it to learn whether the file was there before. The
    // other dispositions report ERROR_SUCCESS.
    SetLastError(existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return detail::InsertHandle(std::move(file));
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
    // Cleared first, so the early failures below report 0 bytes rather than a stale count.
    if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
    auto file = FileFromHandle(hFile);
    if (!file) return FALSE;
    if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!WantsRead(file->access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Asked only after the checks above pass, so a rejected call does not count towards the nth
    // read.
    const auto decision = detail::DecideFileRead(nNumberOfBytesToRead);
    if (decision.error) {
        SetLastError(*decision.error);
        return FALSE;
    }
    // The allowance never exceeds the request, so it fits a DWORD.
    const auto wanted = static_cast<DWORD>(decision.allowed);
    auto* out = static_cast<unsigned char*>(lpBuffer);
    DWORD total = 0;
    // read may return less than asked, so the loop goes on until the allowance is filled or the
    // file ends. Asking for 100 bytes with 30 left reads 30, then 0, and returns TRUE with a count
    // of 30.
    while (total < wanted) {
        const ssize_t n = ::read(file->fd, out + total, wanted - total);
        if (n < 0) {
            // A signal interrupted the call before any data moved; try again.
            if (errno == EINTR) continue;
            SetLastError(ERROR_READ_FAULT);
            if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = total;
            return FALSE;
        }
        if (n == 0) break;  // end of file: success with fewer bytes
        total += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = total;
    return TRUE;
}

// Mirrors ReadFile. A write cut short by the fault budget still returns TRUE: with 1000 bytes
// requested and 600 allowed, 600 are written and reported, so a caller notices only by comparing
// the counts.
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
    auto file = FileFromHandle(hFile);
    if (!file) return FALSE;
    if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!WantsWrite(file->access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto decision = detail::DecideFileWrite(nNumberOfBytesToWrite);
    if (decision.error) {
        SetLastError(*decision.error);
        return FALSE;
    }
    const auto* in = static_cast<const unsigned char*>(lpBuffer);
    std::size_t total = 0;
    while (total < decision.allowed) {
        const ssize_t n = ::write(file->fd, in + total, decision.allowed - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Running out of space or quota is kept apart from other write errors, so callers can
            // tell a full disk.
            SetLastError(errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            // Bytes written before the error stay in the file, so the count reports them even
            // though the call fails.
            if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = static_cast<DWORD>(total);
            return FALSE;
        }
        total += static_cast<std::size_t>(n);
    }
    if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = static_cast<DWORD>(total);
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto file = FileFromHandle(hFile);
    if (!file) return INVALID_FILE_SIZE;
    struct stat st {};
    if (::fstat(file->fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // A size of 0x100000005 gives a high part of 1 and a low part of 5. With no high pointer only
    // the low part reaches the caller.
    if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // A low part that reads as INVALID_FILE_SIZE is told apart by NO_ERROR.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// Works out the absolute target first and seeks once, so a refused move leaves the position where
// it was.
DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto file = FileFromHandle(hFile);
    if (!file) return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is a signed 32-bit value.
    std::int64_t distance = lDistanceToMove;
    // The low half is widened as unsigned, or its sign would overwrite the high half. High -1 with
    // low -10 gives 0xFFFFFFFFFFFFFFF6, which is -10.
    if (lpDistanceToMoveHigh != nullptr)
        distance = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                             static_cast<DWORD>(lDistanceToMove));
    int whence = 0;
    switch (dwMoveMethod) {
        case FILE_BEGIN: whence = SEEK_SET; break;
        case FILE_CURRENT: whence = SEEK_CUR; break;
        case FILE_END: whence = SEEK_END; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
    }
    const off_t current = ::lseek(file->fd, 0, SEEK_CUR);
    struct stat st {};
    ::fstat(file->fd, &st);
    const std::int64_t origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : st.st_size;
    const std::int64_t target = origin + distance;
    // From position 10, a distance of -20 gives -10 and is refused.
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part, positions past 0x7FFFFFFF are refused, even when the origin rather than
    // the distance makes them so large.
    if (lpDistanceToMoveHigh == nullptr && target > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh != nullptr) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
    // The low part of a valid position can equal INVALID_SET_FILE_POINTER, and NO_ERROR tells the
    // two apart.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(target & 0xFFFFFFFF);
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
    auto file = FileFromHandle(hFile);
    if (!file) return FALSE;
    if (!WantsWrite(file->access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
    // Cuts the file at the current position, or extends it with zero bytes when the position lies
    // past the end. The position itself does not move.
    if (position < 0 || ::ftruncate(file->fd, position) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    auto file = FileFromHandle(hFile);
    if (!file) return FALSE;
    // fsync gives EINVAL for objects that cannot be synchronised; that counts as success.
    if (::fsync(file->fd) != 0 && errno != EINVAL) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// Drops the handle's hold on the object. A call still running on another thread has its own
// reference, so the descriptor closes when the last one goes.
BOOL WINAPI CloseHandle(HANDLE hObject) {
    if (!detail::RemoveHandle(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
    if (lpFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ResolvedPath path = ResolvePath(lpFileName);
    if (!path) {
        SetLastError(path.error);
        return FALSE;
    }
    const auto st = StatOf(path.host);
    if (!st) {
        // errno still comes from the stat inside StatOf, so nothing may run between the two.
        SetLastError(ErrorFromErrno(errno, path.host));
        return FALSE;
    }
    if (S_ISDIR(st->st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Handles that all share delete do not stop the removal. The name goes at once, while their
    // descriptors keep working on the file until they close.
    if (DeleteConflicts({st->st_dev, st->st_ino})) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (::unlink(path.host.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno, path.host));
        return FALSE;
    }
    return TRUE;
}

// Checks the source, then the target, and only then touches the host. An existing target is one of
// three cases: the source itself, a different file that may not be replaced, or one that may.
BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ResolvedPath from = ResolvePath(lpExistingFileName);
    const ResolvedPath to = ResolvePath(lpNewFileName);
    if (!from || !to) {
        // When both paths fail to resolve, the source's error is the one reported.
        SetLastError(!from ? from.error : to.error);
        return FALSE;
    }
    const auto source = StatOf(from.host);
    if (!source) {
        SetLastError(ErrorFromErrno(errno, from.host));
        return FALSE;
    }
    // Moving takes the old name away, so it needs the same sharing permission as a delete.
    if (DeleteConflicts({source->st_dev, source->st_ino})) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    // The target "exists" also when it differs only in case; renaming a
    // file to another spelling of its own name is allowed.
    fs::path destination = to.host;
    if (const auto target = StatOf(to.host)) {
        const bool sameFile = target->st_dev == source->st_dev && target->st_ino == source->st_ino;
        if (sameFile) {
            const std::u16string_view name(lpNewFileName);
            const auto cut = name.find_last_of(u"\\/");
            // The resolved path carries the spelling already on disk, so the last part comes from
            // the caller's name. Moving readme.txt to README.TXT thus renames the file instead of
            // changing nothing.
            destination = to.host.parent_path() / Utf16ToUtf8(cut == std::u16string_view::npos ? name : name.substr(cut + 1));
        } else if ((dwFlags & MOVEFILE_REPLACE_EXISTING) == 0) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        } else if (S_ISDIR(target->st_mode) || DeleteConflicts({target->st_dev, target->st_ino})) {
            // MOVEFILE_REPLACE_EXISTING replaces neither a directory nor a file held open without
            // delete sharing.
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (!MoveOneFile(from.host, destination)) return FALSE;
    // Reached only after a successful move, so failed attempts are not recorded.
    const std::lock_guard lock(MovedFilesLock());
    MovedFiles().push_back(destination.string());
    return TRUE;
}

// Passes no flags, so a different existing file at the target gives ERROR_ALREADY_EXISTS.
BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    return MoveFileExW(lpExistingFileName, lpNewFileName, 0);
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
    (void)lpSecurityAttributes;
    if (lpPathName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ResolvedPath path = ResolvePath(lpPathName);
    if (!path) {
        SetLastError(path.error);
        return FALSE;
    }
    // A file of that name blocks the directory as well.
    if (StatOf(path.host)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (::mkdir(path.host.c_str(), 0777) != 0) {
        const int error = errno;
        // mkdir makes one level only, so ENOENT means a missing parent. EEXIST covers a name that
        // appeared after the check above.
        SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND
                     : error == EEXIST ? ERROR_ALREADY_EXISTS
                                       : ErrorFromErrno(error, path.host));
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
    if (lpFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    const ResolvedPath path = ResolvePath(lpFileName);
    if (!path) {
        SetLastError(path.error);
        return INVALID_FILE_ATTRIBUTES;
    }
    const auto st = StatOf(path.host);
    if (!st) {
        SetLastError(ErrorFromErrno(errno, path.host));
        return INVALID_FILE_ATTRIBUTES;
    }
    // Directories report this flag alone; the write bit is not examined for them.
    if (S_ISDIR(st->st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    // Only the owner's write bit counts: mode 0444 reads as read-only, 0644 does not.
    if ((st->st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

}  // extern "C"

namespace orvale::platform {

// Returns a copy made under the lock, so the caller can walk it while other threads go on moving
// files.
std::vector<std::string> MovedFileHostPaths() {
    const std::lock_guard lock(MovedFilesLock());
    return MovedFiles();
}

}  // namespace orvale::platform
