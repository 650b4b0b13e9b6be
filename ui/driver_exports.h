// The library's exports with the spooler's published prototypes. Nothing
// else leaves the library (the default visibility is hidden).
#pragma once

#include <windows.h>
#include <winddiui.h>

#define ORV_UI_EXPORT extern "C" __attribute__((visibility("default")))

ORV_UI_EXPORT BOOL WINAPI DllMain(HINSTANCE hModule, DWORD dwReason, LPVOID lpReserved);
ORV_UI_EXPORT LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
ORV_UI_EXPORT LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
ORV_UI_EXPORT BOOL WINAPI PrinterProperties(HWND hwnd, HANDLE hPrinter);
ORV_UI_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut,
                                            PLONG pcbNeeded, DWORD fMode);
ORV_UI_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
ORV_UI_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pszDeviceName, WORD Capability,
                                                 PVOID pOutput, PDEVMODEW pDevmode);
ORV_UI_EXPORT DWORD WINAPI DrvSplDeviceCaps(HANDLE hPrinter, PWSTR pszDeviceName, WORD Capability, PVOID pOutput,
                                            DWORD cchBufSize, PDEVMODEW pDevmode);
ORV_UI_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo);

#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
// The 32-bit build's document properties entry points.
ORV_UI_EXPORT LONG WINAPI DrvDocumentProperties(HWND hWnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                                PDEVMODEW pdmInput, DWORD fMode);
ORV_UI_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND hWnd, HANDLE hPrinter, PWSTR pDeviceName,
                                                        PDEVMODEW pdmOutput, PDEVMODEW pdmInput);
#endif

#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
// The 32-bit build's entry point in place of DllMain, named for the loader
// by OrvaleModuleEntryPoint, and the driver upgrade.
ORV_UI_EXPORT const char OrvaleModuleEntryPoint[];
ORV_UI_EXPORT BOOL WINAPI QuarneUIDLLEntryFunc(HINSTANCE hModule, DWORD dwReason, LPVOID lpReserved);
ORV_UI_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo);
#endif
