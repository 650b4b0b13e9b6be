// kernel32 and advapi32 services of the platform layer, with the published
// prototypes: last error, memory, files, time, environment, registry, code
// pages, critical sections and modules.
#pragma once

#include <cstdarg>

#include "windef.h"

#include <cstdio>

#ifndef ORV_PLATFORM_API
#define ORV_PLATFORM_API __attribute__((visibility("default")))
#endif

extern "C" {

// Last error (per thread).
ORV_PLATFORM_API DWORD WINAPI GetLastError();
ORV_PLATFORM_API void WINAPI SetLastError(DWORD dwErrCode);

// Memory.
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
ORV_PLATFORM_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
ORV_PLATFORM_API HLOCAL WINAPI LocalFree(HLOCAL hMem);
ORV_PLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
ORV_PLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
ORV_PLATFORM_API LPVOID WINAPI GlobalLock(HGLOBAL hMem);
ORV_PLATFORM_API BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
ORV_PLATFORM_API SIZE_T WINAPI LocalSize(HLOCAL hMem);
ORV_PLATFORM_API SIZE_T WINAPI GlobalSize(HGLOBAL hMem);

// Files.
#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL
#define GENERIC_ALL 0x10000000UL
#define FILE_READ_DATA 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(-1))
#define MOVEFILE_REPLACE_EXISTING 0x00000001

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
static_assert(sizeof(SECURITY_ATTRIBUTES) == ORV_LAYOUT(12, 24));
static_assert(offsetof(SECURITY_ATTRIBUTES, bInheritHandle) == ORV_LAYOUT(8, 16));
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using PWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
static_assert(sizeof(WIN32_FIND_DATAW) == 592 && offsetof(WIN32_FIND_DATAW, cFileName) == 44);

ORV_PLATFORM_API HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                           LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                           DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
ORV_PLATFORM_API BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                      LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
ORV_PLATFORM_API BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                       LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
ORV_PLATFORM_API DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
ORV_PLATFORM_API DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                             DWORD dwMoveMethod);
ORV_PLATFORM_API BOOL WINAPI SetEndOfFile(HANDLE hFile);
ORV_PLATFORM_API BOOL WINAPI FlushFileBuffers(HANDLE hFile);
ORV_PLATFORM_API BOOL WINAPI CloseHandle(HANDLE hObject);
ORV_PLATFORM_API BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);
ORV_PLATFORM_API BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
ORV_PLATFORM_API BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
ORV_PLATFORM_API BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
ORV_PLATFORM_API DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
ORV_PLATFORM_API HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
ORV_PLATFORM_API BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
ORV_PLATFORM_API BOOL WINAPI FindClose(HANDLE hFindFile);

// Temporary files and the HFILE calls (an HFILE is a file handle's value).
#define HFILE_ERROR (static_cast<HFILE>(-1))
#define OFS_MAXPATHNAME 128
#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
#define OF_SHARE_COMPAT 0x00000000
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_PARSE 0x00000100
#define OF_DELETE 0x00000200
#define OF_VERIFY 0x00000400
#define OF_CANCEL 0x00000800
#define OF_CREATE 0x00001000
#define OF_PROMPT 0x00002000
#define OF_EXIST 0x00004000
#define OF_REOPEN 0x00008000
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;
using POFSTRUCT = OFSTRUCT*;
using LPCCH = const CHAR*;
static_assert(sizeof(OFSTRUCT) == 136);
ORV_PLATFORM_API DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
ORV_PLATFORM_API DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
ORV_PLATFORM_API UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                                              LPSTR lpTempFileName);
ORV_PLATFORM_API UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                                              LPWSTR lpTempFileName);
ORV_PLATFORM_API HFILE WINAPI OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle);
ORV_PLATFORM_API LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin);
ORV_PLATFORM_API long WINAPI _hread(HFILE hFile, LPVOID lpBuffer, long lBytes);
ORV_PLATFORM_API UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
ORV_PLATFORM_API long WINAPI _hwrite(HFILE hFile, LPCCH lpBuffer, long lBytes);
ORV_PLATFORM_API UINT WINAPI _lwrite(HFILE hFile, LPCCH lpBuffer, UINT uBytes);
ORV_PLATFORM_API HFILE WINAPI _lclose(HFILE hFile);

// The C runtime's fopen with a wide file name (paths as for CreateFileW).
ORV_PLATFORM_API FILE* _wfopen(const WCHAR* filename, const WCHAR* mode);

// Time.
ORV_PLATFORM_API void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
ORV_PLATFORM_API DWORD WINAPI GetTickCount();

// Formatting (user32's wsprintfW family; the rules are in platform/wide_format.h).
#define WINAPIV
ORV_PLATFORM_API int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);
ORV_PLATFORM_API int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist);

// Environment.
ORV_PLATFORM_API DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize);

// Code pages.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080
ORV_PLATFORM_API int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                                LPWSTR lpWideCharStr, int cchWideChar);
ORV_PLATFORM_API int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                                LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                                LPBOOL lpUsedDefaultChar);

// Critical sections.
struct CRITICAL_SECTION {
    void* impl;  // owned by the platform layer
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
ORV_PLATFORM_API void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ORV_PLATFORM_API void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ORV_PLATFORM_API void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ORV_PLATFORM_API void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ORV_PLATFORM_API BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                                   DWORD dwSpinCount);
ORV_PLATFORM_API BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Threads and processes.
ORV_PLATFORM_API void WINAPI Sleep(DWORD dwMilliseconds);
ORV_PLATFORM_API DWORD WINAPI GetCurrentThreadId();
ORV_PLATFORM_API DWORD WINAPI GetCurrentProcessId();
ORV_PLATFORM_API LONG WINAPI InterlockedIncrement(LONG volatile* Addend);
ORV_PLATFORM_API LONG WINAPI InterlockedDecrement(LONG volatile* Addend);

// Strings and arithmetic.
ORV_PLATFORM_API int WINAPI lstrlenW(LPCWSTR lpString);
ORV_PLATFORM_API int WINAPI lstrlenA(LPCSTR lpString);
ORV_PLATFORM_API LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
ORV_PLATFORM_API LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
ORV_PLATFORM_API LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
ORV_PLATFORM_API int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
ORV_PLATFORM_API int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);
ORV_PLATFORM_API int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);

// Modules.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
ORV_PLATFORM_API HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
ORV_PLATFORM_API HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
ORV_PLATFORM_API FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
ORV_PLATFORM_API BOOL WINAPI FreeLibrary(HMODULE hLibModule);
ORV_PLATFORM_API DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
ORV_PLATFORM_API HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
//
// How modules are found and started here:
// - A module name maps to this system's file name: "ORVALESKINUI64.dll" is
//   the file libOrvaleSkinUI64.so (or OrvaleSkinUI64.so); a name without an
//   extension gets ".dll" first, as on Windows; file names compare without
//   case. A name with a folder is looked for in that folder only; a bare name
//   in the folder of the calling module, of the platform library and of the
//   program, then in each folder of $ORVALE_LIBRARY_PATH (colon-separated).
// - An HMODULE is the module's load address (as on Windows), so modules the
//   program was linked with have handles too (GetModuleHandleW).
// - On the first LoadLibraryW of a module its exported entry point is called
//   with DLL_PROCESS_ATTACH; on the FreeLibrary that releases the last
//   reference, with DLL_PROCESS_DETACH. The entry point is the module's own
//   exported `DllMain(HINSTANCE, DWORD, LPVOID)`, or the function named by an
//   exported `extern "C" const char OrvaleModuleEntryPoint[]` (the stand-in
//   for the linker's entry-point option). An entry point returning FALSE on
//   attach makes LoadLibraryW fail with ERROR_DLL_INIT_FAILED. Calls made
//   from inside the entry point (LoadLibraryW of the module itself, for
//   example) are allowed; the loader lock is recursive.
// - GetProcAddress finds the module's own exported symbols (default
//   visibility); a program's own symbols need ENABLE_EXPORTS.
using PDLLMAIN = BOOL(WINAPI*)(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

// Resources. Windows compiles them into the module; so do we, as a table
// the module hands to the platform, found through the module handle:
//
//   static const BYTE kMainDialog[] = {...};   // the DLGTEMPLATE(EX) bytes
//   static const ORVALE_RESOURCE kResources[] = {
//       {5 /*RT_DIALOG*/, nullptr, 101, nullptr, kMainDialog, sizeof kMainDialog},
//       {0, u"PNG", 0, u"LOGO", kLogoPng, sizeof kLogoPng},
//   };
//   static const ORVALE_STRING_RESOURCE kStrings[] = {{1000, u"Orvale"}, {1001, u"Fail to open the file!"}};
//   extern "C" DECLSPEC_EXPORT const ORVALE_MODULE_RESOURCES* OrvaleModuleResources() {
//       static const ORVALE_MODULE_RESOURCES table = {sizeof(ORVALE_MODULE_RESOURCES), kResources,
//                                                     std::size(kResources), kStrings, std::size(kStrings)};
//       return &table;
//   }
//
// Each module defines its own OrvaleModuleResources (exported, extern "C");
// the platform asks the module of the handle for it and ignores a function of
// the same name that belongs to another module. A program that does not
// export symbols registers its table instead, from a static initializer:
//   static const BOOL registered = OrvaleRegisterModuleResources(&table);
// (the table belongs to the module whose memory holds it).
//
// Each entry names its type and its name either by number (typeId / nameId,
// not 0) or by string (typeName / name, compared without case; "#123" is
// number 123). `data` points at the resource's bytes in the format the
// standard types have on Windows (RT_DIALOG: DLGTEMPLATE or DLGTEMPLATEEX;
// RT_BITMAP: a BITMAPINFOHEADER-led DIB without file header; RT_ICON /
// RT_GROUP_ICON: icon images and directories; RT_RCDATA or a named type:
// any blob). The data must outlive the module (static storage).
// Strings go in `strings` (NUL-terminated UTF-16, static storage) rather
// than as RT_STRING blocks: LoadStringW reads them directly, and FindResourceW
// of RT_STRING block (id / 16 + 1) returns the block Windows would hold
// (16 counted strings), built from them. RT_STRING entries in `resources`
// are used as such when `strings` has no entry for an id.
struct ORVALE_RESOURCE {
    WORD typeId;       // RT_* number, or 0 when typeName names the type
    LPCWSTR typeName;  // used when typeId is 0
    WORD nameId;       // resource number, or 0 when name names it
    LPCWSTR name;      // used when nameId is 0
    LPCVOID data;
    DWORD size;  // bytes
};
struct ORVALE_STRING_RESOURCE {
    UINT id;
    LPCWSTR text;
};
struct ORVALE_MODULE_RESOURCES {
    DWORD cbSize;  // sizeof(ORVALE_MODULE_RESOURCES)
    const ORVALE_RESOURCE* resources;
    DWORD resourceCount;
    const ORVALE_STRING_RESOURCE* strings;
    DWORD stringCount;
};
using ORVALE_MODULE_RESOURCES_PROC = const ORVALE_MODULE_RESOURCES* (*)();
#define ORVALE_MODULE_RESOURCES_EXPORT "OrvaleModuleResources"
ORV_PLATFORM_API BOOL WINAPI OrvaleRegisterModuleResources(const ORVALE_MODULE_RESOURCES* resources);

#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#endif
#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#endif
#ifndef RT_CURSOR
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_MANIFEST MAKEINTRESOURCEW(24)
#endif
ORV_PLATFORM_API HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
ORV_PLATFORM_API HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
ORV_PLATFORM_API LPVOID WINAPI LockResource(HGLOBAL hResData);
ORV_PLATFORM_API DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
ORV_PLATFORM_API BOOL WINAPI FreeResource(HGLOBAL hResData);
// cchBufferMax 0: lpBuffer receives a read-only pointer to the string (as
// LPCWSTR*) and the result is its length.
ORV_PLATFORM_API int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
ORV_PLATFORM_API int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

// Registry (the current user's values the system reads).
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001)))
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define REG_NONE 0
#define REG_SZ 1
#define REG_DWORD 4
using REGSAM = DWORD;
using LSTATUS = LONG;
ORV_PLATFORM_API LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                              HKEY* phkResult);
ORV_PLATFORM_API LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                                 LPBYTE lpData, LPDWORD lpcbData);
ORV_PLATFORM_API LSTATUS WINAPI RegCloseKey(HKEY hKey);

}  // extern "C"
