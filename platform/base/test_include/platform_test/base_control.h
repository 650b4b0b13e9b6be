// Test controls of platform/base: fault switches for allocation, file
// creation, file reads and file writes, a fixed local time, the regional registry values
// and the drive table. Tests and tools only; the system never calls these.
#pragma once

#include "winbase.h"
#include "winerror.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvale::platform {

// --- Allocation -------------------------------------------------------------
// Counts start when a switch is set: n = 1 fails the next call. 0 turns the
// switch off. A failed call returns NULL with ERROR_NOT_ENOUGH_MEMORY.
ORV_PLATFORM_API void FailNthLocalAlloc(unsigned n);
ORV_PLATFORM_API void FailNthGlobalAlloc(unsigned n);
// Every LocalAlloc and GlobalAlloc of more than `bytes` fails; pass
// SIZE_MAX (or call ClearAllocationFaults) to turn it off.
ORV_PLATFORM_API void FailAllocationsAbove(std::size_t bytes);
ORV_PLATFORM_API void ClearAllocationFaults();
// Calls made since the process started (or the last ResetBaseControls).
ORV_PLATFORM_API unsigned LocalAllocCallCount();
ORV_PLATFORM_API unsigned GlobalAllocCallCount();

// --- File creation ------------------------------------------------------------
// Covers every call that opens or creates a file: CreateFileW, OpenFile
// (except OF_DELETE), GetTempFileNameA/W when they create the file, _wfopen.
// A pattern uses `*` and `?`, compares without case and is matched against
// the path as the caller wrote it with `\` turned into `/`
// (for example "*/pass*.tmp" or "*.dat"). The failed call sets `error`.
ORV_PLATFORM_API void FailFileCreationMatching(std::u16string_view pattern, DWORD error = ERROR_ACCESS_DENIED);
ORV_PLATFORM_API void FailNthFileCreation(unsigned n, DWORD error = ERROR_ACCESS_DENIED);
ORV_PLATFORM_API void ClearFileCreationFaults();

// --- Files moved -----------------------------------------------------------------
// The host paths that MoveFileW and MoveFileExW moved files to in this
// process, oldest first: how a program that prints tells the file its own
// job became among files other processes make in the same folder.
ORV_PLATFORM_API std::vector<std::string> MovedFileHostPaths();

// --- File writes ---------------------------------------------------------------
// WriteFile, _lwrite and _hwrite on files. FailNthFileWrite: the nth write
// from now fails and writes nothing (WriteFile: FALSE with `error`; _lwrite:
// HFILE_ERROR). ShortFileWritesAfter: once `bytes` more bytes have been
// written, writes stop short: the write that crosses the limit writes only
// up to it and every later write writes nothing, each reporting success with
// the short count (as a full disk seen through a careless caller).
ORV_PLATFORM_API void FailNthFileWrite(unsigned n, DWORD error = ERROR_DISK_FULL);
ORV_PLATFORM_API void ShortFileWritesAfter(std::size_t bytes);
ORV_PLATFORM_API void ClearFileWriteFaults();

// --- File reads ------------------------------------------------------------------
// ReadFile, _lread and _hread on files. FailNthFileRead: the nth read from
// now fails and reads nothing (ReadFile: FALSE with `error`; _lread and
// _hread: HFILE_ERROR); the file position stays where it was.
// ShortFileReadsAfter: once `bytes` more bytes have been read, reads come
// back short: the read that crosses the limit delivers only up to it and
// every later read delivers nothing, each reporting success with the short
// count (as a file cut under its reader). The position moves only by the
// bytes delivered.
ORV_PLATFORM_API void FailNthFileRead(unsigned n, DWORD error = ERROR_READ_FAULT);
ORV_PLATFORM_API void ShortFileReadsAfter(std::size_t bytes);
ORV_PLATFORM_API void ClearFileReadFaults();

// --- Time ------------------------------------------------------------------------
// GetLocalTime returns exactly `time` until cleared.
ORV_PLATFORM_API void FixLocalTime(const SYSTEMTIME& time);
ORV_PLATFORM_API void ClearFixedLocalTime();

// --- Regional values ---------------------------------------------------------------
// Values of HKEY_CURRENT_USER\Control Panel\International ("iCountry",
// "iMeasure"; any name is accepted). Unset values follow the locale.
ORV_PLATFORM_API void SetInternationalValue(std::u16string_view name, std::u16string_view value);
ORV_PLATFORM_API void ClearInternationalValue(std::u16string_view name);
ORV_PLATFORM_API void ClearInternationalValues();

// --- Drives --------------------------------------------------------------------------
// Maps a drive letter (either case) to a host folder; the table starts empty.
ORV_PLATFORM_API void MapDrive(char16_t letter, const std::string& hostFolder);
ORV_PLATFORM_API void UnmapDrive(char16_t letter);
ORV_PLATFORM_API void ClearDriveMap();

// --- Modules ---------------------------------------------------------------------------
// LoadLibraryW of `name` (a file name as callers give it, compared without
// case, e.g. "ORVALESKINUI64.dll") fails with ERROR_MOD_NOT_FOUND as if the
// file were not installed (HideModule), or loads the library at `hostPath`
// instead of searching for it (RedirectModule).
ORV_PLATFORM_API void HideModule(std::u16string_view name);
ORV_PLATFORM_API void RedirectModule(std::u16string_view name, const std::string& hostPath);
ORV_PLATFORM_API void ClearModuleOverrides();

// --- Clock ---------------------------------------------------------------------------
// The clock behind GetTickCount and Sleep: by default the host's monotonic
// clock and a real sleep. With a source set, GetTickCount reads `now` and
// Sleep(ms) calls `advance` (so timed behaviour follows a driven clock and is
// repeatable). Null functions return to the host clock.
using TickNow = DWORD (*)();
using TickAdvance = void (*)(DWORD milliseconds);
ORV_PLATFORM_API void SetTickSource(TickNow now, TickAdvance advance);

// Everything above back to its default: no faults, live time, no regional
// values, no drives, no module overrides, the host clock, call counts zero. For test fixtures' SetUp/TearDown.
ORV_PLATFORM_API void ResetBaseControls();

}  // namespace orvale::platform
