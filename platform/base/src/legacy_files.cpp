// The 16-bit-era file calls the raster passes use (OpenFile and the _l/_h
// family on HFILEs), temporary file names, and the C runtime's _wfopen.
// HFILEs are the same handles CreateFileW hands out.
#include "faults.h"
#include "platform/paths.h"
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

using namespace orvale::platform;

namespace {

// Going through unsigned prevents sign extension: where ULONG_PTR has 64 bits, HFILE_ERROR (-1)
// becomes 0xFFFFFFFF. The handle table never issues a value that large.
HANDLE HandleOf(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(static_cast<unsigned>(file))); }

// The narrowing loses nothing for a table handle, since InsertHandle keeps its values within
// 0x7FFFFFFC, which is positive as an HFILE.
HFILE HFileOf(HANDLE handle) { return static_cast<HFILE>(reinterpret_cast<ULONG_PTR>(handle)); }

// The directory part and name of a temporary file: <path><sep><pre><hex>.TMP
// with the separator the path already uses.
template <typename Unit>
std::basic_string<Unit> TempFileName(std::basic_string_view<Unit> path, std::basic_string_view<Unit> prefix,
                                     unsigned unique) {
    // Path "C:\tmp", prefix "raster" and number 0x1A2B give "C:\tmp\ras1A2B.TMP".
    std::basic_string<Unit> name(path);
    // A slash is added only if the path has slashes and no backslash; a path with both, or with
    // neither, gets a backslash. An empty path gets no separator, which leaves a relative name.
    if (!name.empty() && name.back() != Unit('\\') && name.back() != Unit('/'))
        name += name.find(Unit('/')) != std::basic_string<Unit>::npos && name.find(Unit('\\')) == std::basic_string<Unit>::npos
                    ? Unit('/')
                    : Unit('\\');
    name += prefix.substr(0, 3);
    char hex[8];
    // The mask limits the number to four digits, so the buffer is large enough: 0x12345 becomes
    // "2345". There is no zero padding, so 10 becomes "A".
    std::snprintf(hex, sizeof hex, "%X", unique & 0xFFFFu);
    for (const char* c = hex; *c != '\0'; ++c) name += static_cast<Unit>(*c);
    for (const char* c = ".TMP"; *c != '\0'; ++c) name += static_cast<Unit>(*c);
    return name;
}

// Where the search for a free number starts; moves on with every call so
// that names made one after the other do not probe the same numbers.
unsigned NextUniqueStart() {
    // Time and process id are mixed so that processes started together are likely to begin at
    // different numbers. The atomic counter then gives threads of one process different starts.
    static std::atomic<unsigned> counter{static_cast<unsigned>(std::time(nullptr)) ^
                                         static_cast<unsigned>(GetCurrentProcessId() << 4)};
    return counter.fetch_add(1) & 0xFFFFu;
}

// Creates the first free name from a moving start; returns its number or 0.
UINT CreateUniqueTempFile(std::u16string_view path, std::u16string_view prefix, std::u16string& created) {
    const unsigned start = NextUniqueStart();
    // The loop visits each 16-bit value once, wrapping at the top: from 0xFFFE it goes to 0xFFFF,
    // skips 0, then tries 1. Zero is left out because it is the failure result.
    for (unsigned step = 0; step < 0x10000u; ++step) {
        const unsigned unique = (start + step) & 0xFFFFu;
        if (unique == 0) continue;
        const std::u16string name = TempFileName(path, prefix, unique);
        // CREATE_NEW fails on an existing name, so testing and claiming the name are a single step
        // that no other process can get between.
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // The empty file stays behind and keeps the name reserved; deleting it is up to the
            // caller.
            CloseHandle(file);
            created = name;
            return unique;
        }
        // Only a taken name moves on to the next number. Other errors, such as a missing folder,
        // would likely repeat for every name, so they end the search at once.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS) continue;
        // A folder that does not exist is reported as Windows reports it.
        SetLastError(error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND ? ERROR_DIRECTORY : error);
        return 0;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

// With MAX_PATH at 260 the limit is 246 units. Separator, three prefix units, four digits and
// ".TMP" add at most 12, which leaves room for the terminator.
bool TempPathTooLong(std::size_t length) { return length > MAX_PATH - 14; }

DWORD ShareModeOf(UINT style) {
    // The sharing bits form one value, not separate flags: OF_SHARE_DENY_READ (0x30) contains the
    // bits of both OF_SHARE_EXCLUSIVE (0x10) and OF_SHARE_DENY_WRITE (0x20). What is denied turns
    // into what remains shared.
    switch (style & 0x70) {
        case OF_SHARE_EXCLUSIVE: return 0;
        case OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
        case OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
        default: return FILE_SHARE_READ | FILE_SHARE_WRITE;  // compatibility mode, deny none
    }
}

DWORD AccessOf(UINT style) {
    // OF_READ is 0 and cannot be tested as a bit, so it falls to the default.
    switch (style & 0x03) {
        case OF_WRITE: return GENERIC_WRITE;
        case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
        default: return GENERIC_READ;
    }
}

void FillOfStruct(LPOFSTRUCT info, std::u16string_view path, DWORD error) {
    if (info == nullptr) return;
    info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
    info->fFixedDisk = 1;
    info->nErrCode = static_cast<WORD>(error);
    // The full name as the call resolved it, so that OF_REOPEN finds it again.
    std::string full;
    // An absolute name stays valid for OF_REOPEN after the current folder changes. A path that
    // cannot be resolved is recorded as it was given.
    if (const ResolvedPath resolved = ResolvePath(path)) {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(resolved.host, ec);
        full = Utf16ToCp1252(ToWindowsPath(ec ? resolved.host : absolute));
    } else {
        full = Utf16ToCp1252(path);
    }
    // A longer name is cut so that the terminator fits.
    const std::size_t n = full.size() < OFS_MAXPATHNAME - 1 ? full.size() : OFS_MAXPATHNAME - 1;
    std::memcpy(info->szPathName, full.data(), n);
    info->szPathName[n] = '\0';
}

}  // namespace

extern "C" {

UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
    if (lpPathName == nullptr || lpTempFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view path(lpPathName);
    if (TempPathTooLong(path.size())) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    const std::u16string_view prefix = WideView(lpPrefixString);
    std::u16string name;
    UINT result = uUnique;
    // A given number is returned unchanged even though the name holds only its low 16 bits:
    // 0x12345 is returned with "2345" in the name.
    if (uUnique != 0) {
        name = TempFileName(path, prefix, uUnique);  // the name only; nothing is created
    } else if ((result = CreateUniqueTempFile(path, prefix, name)) == 0) {
        return 0;
    }
    // No buffer length is passed in, so the caller must provide MAX_PATH units.
    CopyToBuffer(name, std::span<WCHAR>(lpTempFileName, MAX_PATH));
    return result;
}

UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    if (lpPathName == nullptr || lpTempFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string path = Cp1252ToUtf16(lpPathName);
    const std::u16string prefix = Cp1252ToUtf16(lpPrefixString == nullptr ? "" : lpPrefixString);
    WCHAR wide[MAX_PATH];
    const UINT result = GetTempFileNameW(path.c_str(), prefix.c_str(), uUnique, wide);
    // The last error set by the wide call is left for the caller, whose buffer stays untouched.
    if (result == 0) return 0;
    const std::string narrow = Utf16ToCp1252(wide);
    const std::size_t n = narrow.size() < MAX_PATH - 1 ? narrow.size() : MAX_PATH - 1;
    std::memcpy(lpTempFileName, narrow.data(), n);
    lpTempFileName[n] = '\0';
    return result;
}

HFILE WINAPI OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle) {
    if (lpReOpenBuff == nullptr || (lpFileName == nullptr && (uStyle & OF_REOPEN) == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    // This copy must be made before FillOfStruct runs, because with OF_REOPEN the name comes from
    // the very structure that it overwrites.
    const std::u16string path = Cp1252ToUtf16((uStyle & OF_REOPEN) != 0 ? lpReOpenBuff->szPathName : lpFileName);
    // The order of the tests sets precedence: OF_PARSE wins over OF_DELETE, and both win over
    // opening or creating.
    if ((uStyle & OF_PARSE) != 0) {
        FillOfStruct(lpReOpenBuff, path, 0);
        return 0;
    }
    if ((uStyle & OF_DELETE) != 0) {
        FillOfStruct(lpReOpenBuff, path, 0);
        if (!DeleteFileW(path.c_str())) {
            lpReOpenBuff->nErrCode = static_cast<WORD>(GetLastError());
            return HFILE_ERROR;
        }
        return TRUE;
    }
    const DWORD disposition = (uStyle & OF_CREATE) != 0 ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE file = CreateFileW(path.c_str(), AccessOf(uStyle), ShareModeOf(uStyle), nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // The error is saved first because resolving the path in FillOfStruct may change the
    // last-error value; it is put back below.
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    FillOfStruct(lpReOpenBuff, path, error);
    if (file == INVALID_HANDLE_VALUE) {
        SetLastError(error);
        return HFILE_ERROR;
    }
    // The file has really been opened by now, so OF_CREATE together with OF_EXIST leaves a created
    // file behind. The TRUE returned is not a handle and must not be closed.
    if ((uStyle & OF_EXIST) != 0) {
        CloseHandle(file);
        return TRUE;
    }
    return HFileOf(file);
}

LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
    // The null pointer means there is no high half, so the offset is a signed 32-bit distance.
    // iOrigin's 0, 1 and 2 equal FILE_BEGIN, FILE_CURRENT and FILE_END.
    const DWORD position = SetFilePointer(HandleOf(hFile), lOffset, nullptr, static_cast<DWORD>(iOrigin));
    return position == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(position);
}

long WINAPI _hread(HFILE hFile, LPVOID lpBuffer, long lBytes) {
    // Without this check, -1 would turn into a request for 4294967295 bytes.
    if (lBytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    DWORD read = 0;
    if (!ReadFile(HandleOf(hFile), lpBuffer, static_cast<DWORD>(lBytes), &read, nullptr)) return HFILE_ERROR;
    return static_cast<long>(read);
}

UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
    DWORD read = 0;
    // Failure comes back as 0xFFFFFFFF, so callers must compare with HFILE_ERROR cast to UINT; 0
    // means end of file.
    if (!ReadFile(HandleOf(hFile), lpBuffer, uBytes, &read, nullptr)) return static_cast<UINT>(HFILE_ERROR);
    return read;
}

// A write of zero bytes cuts the file at the current position, as it always
// has for these calls.
long WINAPI _hwrite(HFILE hFile, LPCCH lpBuffer, long lBytes) {
    if (lBytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    // Seeking to 100 and then writing zero bytes leaves a file of 100 bytes. This has to come
    // before WriteFile, which does not change the length for an empty write.
    if (lBytes == 0) return SetEndOfFile(HandleOf(hFile)) ? 0 : HFILE_ERROR;
    DWORD written = 0;
    if (!WriteFile(HandleOf(hFile), lpBuffer, static_cast<DWORD>(lBytes), &written, nullptr)) return HFILE_ERROR;
    return static_cast<long>(written);
}

UINT WINAPI _lwrite(HFILE hFile, LPCCH lpBuffer, UINT uBytes) {
    // Where long has 32 bits, a larger count would turn negative in the cast below. Zero passes
    // through, so _hwrite's cut applies here too.
    if (uBytes > static_cast<UINT>(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<UINT>(HFILE_ERROR);
    }
    return static_cast<UINT>(_hwrite(hFile, lpBuffer, static_cast<long>(uBytes)));
}

// Success is 0 here, the reverse of CloseHandle's nonzero result.
HFILE WINAPI _lclose(HFILE hFile) { return CloseHandle(HandleOf(hFile)) ? 0 : HFILE_ERROR; }

}  // extern "C"
