// winspool services of the platform layer: printers, driver information, the
// form database, printer data and spooler jobs, with the published
// prototypes and the x64 structure layouts.
#pragma once

#include "windows.h"

#include <cstddef>

// Error codes of the spooler that the base error list does not carry.
#ifndef ERROR_INVALID_ENVIRONMENT
#define ERROR_INVALID_ENVIRONMENT 1805L
#endif

// Printer data value types beyond the ones the base registry uses.
#ifndef REG_BINARY
#define REG_BINARY 3
#endif

// Access rights for OpenPrinterW.
#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#endif
#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define SERVER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)

// PRINTER_INFO Attributes.
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040

// FORM_INFO_1 Flags (low two bits: where the form comes from).
#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

using PSECURITY_DESCRIPTOR = void*;

struct PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    LPDEVMODEW pDevMode;
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    PSECURITY_DESCRIPTOR pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};
using PPRINTER_INFO_2W = PRINTER_INFO_2W*;
using LPPRINTER_INFO_2W = PRINTER_INFO_2W*;
static_assert(sizeof(PRINTER_INFO_2W) == ORV_LAYOUT(84, 136));
static_assert(offsetof(PRINTER_INFO_2W, pPrinterName) == ORV_LAYOUT(4, 8));
static_assert(offsetof(PRINTER_INFO_2W, pDriverName) == ORV_LAYOUT(16, 32));
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == ORV_LAYOUT(28, 56));
static_assert(offsetof(PRINTER_INFO_2W, pSecurityDescriptor) == ORV_LAYOUT(48, 96));
static_assert(offsetof(PRINTER_INFO_2W, Attributes) == ORV_LAYOUT(52, 104));
static_assert(offsetof(PRINTER_INFO_2W, Status) == ORV_LAYOUT(72, 124));
static_assert(offsetof(PRINTER_INFO_2W, cJobs) == ORV_LAYOUT(76, 128));
static_assert(offsetof(PRINTER_INFO_2W, AveragePPM) == ORV_LAYOUT(80, 132));

struct PRINTER_INFO_4W {
    LPWSTR pPrinterName;
    LPWSTR pServerName;
    DWORD Attributes;
};
using PPRINTER_INFO_4W = PRINTER_INFO_4W*;
using LPPRINTER_INFO_4W = PRINTER_INFO_4W*;
static_assert(sizeof(PRINTER_INFO_4W) == ORV_LAYOUT(12, 24));
static_assert(offsetof(PRINTER_INFO_4W, pServerName) == ORV_LAYOUT(4, 8));
static_assert(offsetof(PRINTER_INFO_4W, Attributes) == ORV_LAYOUT(8, 16));

struct DRIVER_INFO_2W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
};
using PDRIVER_INFO_2W = DRIVER_INFO_2W*;
using LPDRIVER_INFO_2W = DRIVER_INFO_2W*;
static_assert(sizeof(DRIVER_INFO_2W) == ORV_LAYOUT(24, 48));
static_assert(offsetof(DRIVER_INFO_2W, pName) == ORV_LAYOUT(4, 8));
static_assert(offsetof(DRIVER_INFO_2W, pEnvironment) == ORV_LAYOUT(8, 16));
static_assert(offsetof(DRIVER_INFO_2W, pDriverPath) == ORV_LAYOUT(12, 24));
static_assert(offsetof(DRIVER_INFO_2W, pDataFile) == ORV_LAYOUT(16, 32));
static_assert(offsetof(DRIVER_INFO_2W, pConfigFile) == ORV_LAYOUT(20, 40));

struct DRIVER_INFO_3W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
    LPWSTR pHelpFile;
    LPWSTR pDependentFiles;  // a list of strings, each NUL-terminated, ending with an empty one
    LPWSTR pMonitorName;
    LPWSTR pDefaultDataType;
};
using PDRIVER_INFO_3W = DRIVER_INFO_3W*;
using LPDRIVER_INFO_3W = DRIVER_INFO_3W*;
static_assert(sizeof(DRIVER_INFO_3W) == ORV_LAYOUT(40, 80));
static_assert(offsetof(DRIVER_INFO_3W, pDataFile) == ORV_LAYOUT(16, 32));
static_assert(offsetof(DRIVER_INFO_3W, pHelpFile) == ORV_LAYOUT(24, 48));
static_assert(offsetof(DRIVER_INFO_3W, pDependentFiles) == ORV_LAYOUT(28, 56));
static_assert(offsetof(DRIVER_INFO_3W, pDefaultDataType) == ORV_LAYOUT(36, 72));

struct FORM_INFO_1W {
    DWORD Flags;
    LPWSTR pName;
    SIZEL Size;            // micrometres
    RECTL ImageableArea;   // micrometres
};
using PFORM_INFO_1W = FORM_INFO_1W*;
using LPFORM_INFO_1W = FORM_INFO_1W*;
static_assert(sizeof(FORM_INFO_1W) == ORV_LAYOUT(32, 40));
static_assert(offsetof(FORM_INFO_1W, pName) == ORV_LAYOUT(4, 8));
static_assert(offsetof(FORM_INFO_1W, Size) == ORV_LAYOUT(8, 16));
static_assert(offsetof(FORM_INFO_1W, ImageableArea) == ORV_LAYOUT(16, 24));

struct PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    LPDEVMODEW pDevMode;
    DWORD DesiredAccess;
};
using PPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;
static_assert(sizeof(PRINTER_DEFAULTSW) == ORV_LAYOUT(12, 24));
static_assert(offsetof(PRINTER_DEFAULTSW, pDevMode) == ORV_LAYOUT(4, 8));
static_assert(offsetof(PRINTER_DEFAULTSW, DesiredAccess) == ORV_LAYOUT(8, 16));

struct DOC_INFO_1W {
    LPWSTR pDocName;
    LPWSTR pOutputFile;
    LPWSTR pDatatype;
};
using PDOC_INFO_1W = DOC_INFO_1W*;
using LPDOC_INFO_1W = DOC_INFO_1W*;
static_assert(sizeof(DOC_INFO_1W) == ORV_LAYOUT(12, 24));
static_assert(offsetof(DOC_INFO_1W, pDatatype) == ORV_LAYOUT(8, 16));

// The level-1 answer of GetPrinterDriverDirectoryW is the folder as one
// NUL-terminated string.

extern "C" {

// Printers. A NULL name opens the local print server (forms only).
// Without defaults (or with DesiredAccess 0) a printer handle gets
// PRINTER_ACCESS_USE; SetPrinterDataW, AddFormW and DeleteFormW need
// PRINTER_ACCESS_ADMINISTER (a printer handle) or SERVER_ACCESS_ADMINISTER
// (a server handle) and fail with ERROR_ACCESS_DENIED otherwise.
ORV_PLATFORM_API BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
ORV_PLATFORM_API BOOL WINAPI ClosePrinter(HANDLE hPrinter);

// Calls that fill a caller's buffer: when the buffer is missing or too
// small they fail with ERROR_INSUFFICIENT_BUFFER and store the size needed
// in *pcbNeeded; strings (and the DEVMODE) are packed into the same buffer.
ORV_PLATFORM_API BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                         LPDWORD pcbNeeded);  // levels 2 and 4
ORV_PLATFORM_API BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level,
                                               LPBYTE pDriverInfo, DWORD cbBuf,
                                               LPDWORD pcbNeeded);  // levels 2 and 3
ORV_PLATFORM_API BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                        LPBYTE pDriverDirectory, DWORD cbBuf,
                                                        LPDWORD pcbNeeded);  // level 1

// Forms: the built-in forms (position i holds paper number i + 1), then the
// forms added with AddFormW, machine-wide, in the order they were added.
ORV_PLATFORM_API BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                                        LPDWORD pcReturned);  // level 1
ORV_PLATFORM_API BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);  // level 1
ORV_PLATFORM_API BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);

// Printer data. These return the status instead of setting the last error;
// a value larger than nSize gives ERROR_MORE_DATA with *pcbNeeded set, an
// unknown value ERROR_FILE_NOT_FOUND.
ORV_PLATFORM_API DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                                              DWORD nSize, LPDWORD pcbNeeded);
ORV_PLATFORM_API DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData,
                                              DWORD cbData);

// Jobs. A job's bytes are spooled and reach the printer's port only when the
// job ends (EndDocPrinter, or ClosePrinter with a job still open).
// WritePrinter without a started document starts one (as GDI-started jobs
// do). AbortPrinter cancels the handle's job: its bytes are discarded, later
// WritePrinter calls fail with ERROR_PRINT_CANCELLED, and EndDocPrinter
// closes it without delivering anything.
ORV_PLATFORM_API DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);  // job id or 0
ORV_PLATFORM_API BOOL WINAPI EndDocPrinter(HANDLE hPrinter);
ORV_PLATFORM_API BOOL WINAPI StartPagePrinter(HANDLE hPrinter);
ORV_PLATFORM_API BOOL WINAPI EndPagePrinter(HANDLE hPrinter);
ORV_PLATFORM_API BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
ORV_PLATFORM_API BOOL WINAPI AbortPrinter(HANDLE hPrinter);

}  // extern "C"
