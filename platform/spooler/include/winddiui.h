// The printer interface library's side of the spooler (winddiui): the
// headers the spooler hands to DrvDocumentPropertySheets,
// DrvDevicePropertySheets and DevQueryPrintEx, the DrvConvertDevMode modes,
// the printer events, the device capability codes, and the published
// prototypes of the exports, for the library and for whoever loads it.
#pragma once

#include "winspool.h"

#include <cstddef>

// An incomplete type is enough here because the prototypes only take a pointer to it; code that
// reads its fields needs the full definition.
struct PROPSHEETUI_INFO;

// DocumentProperties modes beyond the ones of the DEVMODE header.
#ifndef DM_ADVANCED
#define DM_ADVANCED 0x10
#endif
#ifndef DM_USER_DEFAULT
// Mode values are single bits that callers combine in fMode, so a new one must not overlap these:
// 0x10 and 0x40 together give 0x50.
#define DM_USER_DEFAULT 0x40
#endif

// Carries one request for document settings: pdmIn holds the settings to start from, pdmOut
// receives the result within cbOut bytes, and fMode holds the DM_ bits that say which of them
// apply.
struct DOCUMENTPROPERTYHEADER {
    WORD cbSize;
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    PDEVMODEW pdmIn;
    PDEVMODEW pdmOut;
    DWORD cbOut;
    DWORD fMode;
};
using PDOCUMENTPROPERTYHEADER = DOCUMENTPROPERTYHEADER*;
// The first number is the layout with 4-byte pointers, the second with 8-byte ones. Here the two
// WORDs take 4 bytes, four pointer-sized fields follow and two DWORDs end it: 4 + 16 + 8 = 28, or
// 4 + 4 padding + 32 + 8 = 48. Both sides of the call must agree on this, so reordering or
// inserting a field breaks the build.
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == ORV_LAYOUT(28, 48));
static_assert(offsetof(DOCUMENTPROPERTYHEADER, Reserved) == 2);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, hPrinter) == ORV_LAYOUT(4, 8));
static_assert(offsetof(DOCUMENTPROPERTYHEADER, pszPrinterName) == ORV_LAYOUT(8, 16));
static_assert(offsetof(DOCUMENTPROPERTYHEADER, pdmIn) == ORV_LAYOUT(12, 24));
static_assert(offsetof(DOCUMENTPROPERTYHEADER, pdmOut) == ORV_LAYOUT(16, 32));
static_assert(offsetof(DOCUMENTPROPERTYHEADER, cbOut) == ORV_LAYOUT(20, 40));
static_assert(offsetof(DOCUMENTPROPERTYHEADER, fMode) == ORV_LAYOUT(24, 44));

// A bit for DEVICEPROPERTYHEADER::Flags, telling the library that the user may look at the
// printer's properties but not change them.
#define DPS_NOPERMISSION 0x0001

// The printer-wide counterpart of DOCUMENTPROPERTYHEADER: it has no DEVMODE pointers, and the
// second WORD carries flags instead of being reserved.
struct DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
};
using PDEVICEPROPERTYHEADER = DEVICEPROPERTYHEADER*;
static_assert(sizeof(DEVICEPROPERTYHEADER) == ORV_LAYOUT(12, 24));
static_assert(offsetof(DEVICEPROPERTYHEADER, Flags) == 2);
static_assert(offsetof(DEVICEPROPERTYHEADER, hPrinter) == ORV_LAYOUT(4, 8));
static_assert(offsetof(DEVICEPROPERTYHEADER, pszPrinterName) == ORV_LAYOUT(8, 16));

// The caller supplies pszErrorStr as a buffer of cchErrorStr characters for the reason a job
// cannot print. Both counts are characters, so multiply by sizeof(WCHAR) when allocating bytes.
struct DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    DWORD cchErrorStr;  // characters
    DWORD cchNeeded;    // characters, the terminating zero included
};
using PDEVQUERYPRINT_INFO = DEVQUERYPRINT_INFO*;
static_assert(sizeof(DEVQUERYPRINT_INFO) == ORV_LAYOUT(24, 40));
static_assert(offsetof(DEVQUERYPRINT_INFO, hPrinter) == ORV_LAYOUT(4, 8));
static_assert(offsetof(DEVQUERYPRINT_INFO, pDevMode) == ORV_LAYOUT(8, 16));
static_assert(offsetof(DEVQUERYPRINT_INFO, pszErrorStr) == ORV_LAYOUT(12, 24));
static_assert(offsetof(DEVQUERYPRINT_INFO, cchErrorStr) == ORV_LAYOUT(16, 32));
// The two counts share the last 8 bytes, so the 64-bit size ends at 36 + 4 = 40 with no tail
// padding.
static_assert(offsetof(DEVQUERYPRINT_INFO, cchNeeded) == ORV_LAYOUT(20, 36));

// Reaches DrvUpgradePrinter as a plain LPBYTE, so the Level argument must be 1 before the pointer
// is cast to this type.
struct DRIVER_UPGRADE_INFO_1 {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
};
using PDRIVER_UPGRADE_INFO_1 = DRIVER_UPGRADE_INFO_1*;
static_assert(sizeof(DRIVER_UPGRADE_INFO_1) == ORV_LAYOUT(8, 16));
static_assert(offsetof(DRIVER_UPGRADE_INFO_1, pOldDriverDirectory) == ORV_LAYOUT(4, 8));

// DrvConvertDevMode modes.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
// Asks for the driver's default DEVMODE in the output instead of a conversion of the input.
#define CDM_DRIVER_DEFAULT 0x04

// DrvPrinterEvent events and flags.
#define PRINTER_EVENT_CONFIGURATION_CHANGE 0
// Events are consecutive numbers, not bits, so compare them for equality: PRINTER_EVENT_INITIALIZE
// is 3, and masking it with 1 would also match PRINTER_EVENT_ADD_CONNECTION.
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
// Unlike the events this is a bit, passed in the separate Flags argument; when it is set the
// library must not show any window.
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001

// Device capability codes (DeviceCapabilities and DrvDeviceCapabilities).
#ifndef DC_FIELDS
#define DC_FIELDS 1
// The single test on DC_FIELDS guards the whole list. If an earlier header defines that name, none
// of these codes are taken from here, including any added later.
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
// The driver's private bytes that follow the public DEVMODE, so a full buffer needs the DC_SIZE
// and DC_EXTRA answers added together.
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
// Runs parallel to DC_PAPERS and DC_PAPERSIZE, so entry i describes the same paper in all three.
// Names sit in fixed slots of 64 characters, and one that fills its slot has no terminating zero.
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
// Gives the unit of the DC_PRINTRATE answer, which means little without it.
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35
#endif

// The exports of a printer interface library, as pointer types for callers
// that bind them with GetProcAddress.
using PFN_DrvDocumentPropertySheets = LONG(WINAPI*)(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
using PFN_DrvDevicePropertySheets = LONG(WINAPI*)(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
using PFN_PrinterProperties = BOOL(WINAPI*)(HWND hwnd, HANDLE hPrinter);
using PFN_DrvConvertDevMode = BOOL(WINAPI*)(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                            DWORD fMode);
using PFN_DrvPrinterEvent = BOOL(WINAPI*)(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
using PFN_DrvDeviceCapabilities = DWORD(WINAPI*)(HANDLE hPrinter, PWSTR pszDeviceName, WORD Capability,
                                                 PVOID pOutput, PDEVMODEW pDevmode);
using PFN_DrvSplDeviceCaps = DWORD(WINAPI*)(HANDLE hPrinter, PWSTR pszDeviceName, WORD Capability, PVOID pOutput,
                                            DWORD cchBufSize, PDEVMODEW pDevmode);
using PFN_DevQueryPrintEx = BOOL(WINAPI*)(PDEVQUERYPRINT_INFO pDQPInfo);
using PFN_DrvUpgradePrinter = BOOL(WINAPI*)(DWORD Level, LPBYTE pDriverUpgradeInfo);
using PFN_DrvDocumentProperties = LONG(WINAPI*)(HWND hWnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                                PDEVMODEW pdmInput, DWORD fMode);
using PFN_DrvAdvancedDocumentProperties = LONG(WINAPI*)(HWND hWnd, HANDLE hPrinter, PWSTR pDeviceName,
                                                        PDEVMODEW pdmOutput, PDEVMODEW pdmInput);
