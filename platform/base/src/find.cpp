// FindFirstFileW/FindNextFileW/FindClose: a folder listing taken when the
// search starts, filtered by the pattern without case and handed out in
// name order (compared without case), as an NTFS folder lists.
#include "handles.h"
#include "platform/paths.h"
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using namespace orvale::platform;

namespace {

// The full name is kept beside the find data because matching order is decided on it, while
// cFileName is an array of fixed size.
struct FoundEntry {
    std::u16string name;
    WIN32_FIND_DATAW data;
};

// One search's snapshot, with next as the index of the entry FindNextFileW hands out. Deriving
// from HandleObject lets LookupHandleAs tell a search from the other handle kinds by dynamic cast.
struct FileSearch final : detail::HandleObject {
    std::vector<FoundEntry> entries;
    std::size_t next = 0;
};

// 100-nanosecond intervals since 1601-01-01, from a host time stamp.
FILETIME ToFileTime(const timespec& t) {
    constexpr std::uint64_t kEpochDifference = 11644473600ull;  // seconds 1601 -> 1970
    // The Unix epoch itself gives 116444736000000000 ticks. A time before 1970 also works: its
    // negative seconds wrap as unsigned, and adding the difference wraps them back.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(t.tv_sec) + kEpochDifference) * 10000000ull + static_cast<std::uint64_t>(t.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

WIN32_FIND_DATAW DescribeEntry(const std::u16string& name, const struct stat& st) {
    WIN32_FIND_DATAW data{};
    if (S_ISDIR(st.st_mode)) {
        // A folder's size fields keep the zeros from data{}, and a folder is never marked
        // read-only.
        data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        data.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        if ((st.st_mode & S_IWUSR) == 0) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        // A file of 5 GiB (0x140000000 bytes) gives high 1 and low 0x40000000.
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    }
    data.ftCreationTime = ToFileTime(st.st_ctim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    CopyToBuffer(name, data.cFileName);
    return data;
}

bool HasWildcard(std::u16string_view text) { return text.find_first_of(u"*?") != std::u16string_view::npos; }

}  // namespace

extern "C" {

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    if (lpFileName == nullptr || lpFindFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::u16string_view request(lpFileName);
    // "C:\data\*.txt" splits into folder "C:\data\" and pattern "*.txt". The separator stays with
    // the folder, so "\*.txt" searches "\" and not an empty path.
    const auto cut = request.find_last_of(u"\\/");
    std::u16string folder(cut == std::u16string_view::npos ? u"." : request.substr(0, cut + 1));
    std::u16string pattern(cut == std::u16string_view::npos ? request : request.substr(cut + 1));
    // "X:pattern" searches the drive's folder.
    if (cut == std::u16string_view::npos && request.size() >= 2 && request[1] == u':') {
        folder = std::u16string(request.substr(0, 2)) + u"\\";
        pattern = std::u16string(request.substr(2));
    }
    // A request that ends in a separator, or is just "C:", names no entry and fails before any
    // folder is read.
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const ResolvedPath where = ResolvePath(folder);
    if (!where) {
        SetLastError(where.error);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = ::opendir(where.host.c_str());
    if (dir == nullptr) {
        // A missing folder is reported differently from a folder without a match, which ends in
        // ERROR_FILE_NOT_FOUND below.
        SetLastError(errno == ENOTDIR || errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, where.host));
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FileSearch>();
    const bool atRoot = where.host == "/";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string hostName = entry->d_name;
        // Windows lists "." and ".." in every folder but a drive's root.
        if ((hostName == "." || hostName == "..") && (atRoot || !HasWildcard(pattern))) continue;
        // Matching runs on the UTF-16 name, while stat below needs the host's own bytes.
        const std::u16string name = Utf8ToUtf16(hostName);
        if (!WildcardMatchNoCase(pattern, name)) continue;
        struct stat st {};
        // stat follows links, so a link to a folder is listed as a folder. An entry deleted since
        // readdir returned it is skipped as well, without failing the search.
        if (::stat((where.host / hostName).c_str(), &st) != 0) continue;  // dangling link
        search->entries.push_back({name, DescribeEntry(name, st)});
    }
    ::closedir(dir);
    // A host folder can hold both "Readme" and "README", which compare equal without case. The
    // second comparison fixes their order, here "README" first.
    std::stable_sort(search->entries.begin(), search->entries.end(), [](const FoundEntry& a, const FoundEntry& b) {
        const int byFold = CompareNoCase(a.name, b.name);
        return byFold != 0 ? byFold < 0 : a.name < b.name;
    });
    if (search->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *lpFindFileData = search->entries[0].data;
    // Entry 0 has just been delivered, so FindNextFileW continues at 1.
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    // From here the handle table owns the search, until FindClose removes it.
    return detail::InsertHandle(std::move(search));
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
    // The shared pointer keeps the search alive through this call even if another thread closes
    // the handle meanwhile.
    auto search = detail::LookupHandleAs<FileSearch>(hFindFile);
    if (!search || lpFindFileData == nullptr) {
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // next stays at the end, so further calls keep failing the same way and leave the caller's
    // buffer untouched.
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = search->entries[search->next++].data;
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
    // The typed lookup refuses a handle of another kind, which RemoveHandle alone would drop from
    // the table.
    if (!detail::LookupHandleAs<FileSearch>(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    detail::RemoveHandle(hFindFile);
    return TRUE;
}

}  // extern "C"
