// The 32-bit build's own exports: DrvDocumentProperties and
// DrvAdvancedDocumentProperties, the older document settings entry points,
// answered through DrvDocumentPropertySheets, and DrvUpgradePrinter, which
// installs "Model" and the machine's forms again on a printer whose driver
// was upgraded.
#include "ui/driver_exports.h"

#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32

#include <compstui.h>
#include <winspool.h>

#include "common/record.h"
#include "ui/printer_setup.h"
#include "ui/sheet_context.h"

namespace orvale::ui {
namespace {

using CommonPropertySheetUIProc = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

// DrvDocumentProperties' mode for DrvAdvancedDocumentProperties: copy out,
// prompt, take the input, advanced.
constexpr DWORD kAdvancedMode = DM_COPY | DM_PROMPT | DM_MODIFY | DM_ADVANCED;

// The document settings sheet run through compstui loaded by name; the
// sheet's result, 0 when compstui or its entry is missing.
DWORD RunDocumentSheet(HWND hWnd, DOCUMENTPROPERTYHEADER& header) {
    DWORD result = 0;
    if (HMODULE compstui = LoadLibraryA("compstui.dll"); compstui != nullptr) {
        auto run = reinterpret_cast<CommonPropertySheetUIProc>(GetProcAddress(compstui, "CommonPropertySheetUIW"));
        if (run != nullptr) run(hWnd, &DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result);
        FreeLibrary(compstui);
    }
    return result;
}

}  // namespace
}  // namespace orvale::ui

LONG WINAPI DrvDocumentProperties(HWND hWnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                  PDEVMODEW pdmInput, DWORD fMode) {
    using namespace orvale::ui;
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof(DOCUMENTPROPERTYHEADER);
    header.hPrinter = hPrinter;
    header.pszPrinterName = pDeviceName;
    header.pdmIn = pdmInput;
    header.pdmOut = pdmOutput;
    header.cbOut = static_cast<DWORD>(kJobRecordSize);
    header.fMode = fMode;
    if ((fMode & DM_PROMPT) == 0) return DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header));
    return RunDocumentSheet(hWnd, header) == 1 ? IDOK : IDCANCEL;
}

LONG WINAPI DrvAdvancedDocumentProperties(HWND hWnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                          PDEVMODEW pdmInput) {
    using namespace orvale::ui;
    return DrvDocumentProperties(hWnd, hPrinter, pDeviceName, pdmOutput, pdmInput, kAdvancedMode) == IDOK ? TRUE
                                                                                                          : FALSE;
}

BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo) {
    using namespace orvale::ui;
    // The spooler asks at level 2 first and at level 1 when that fails.
    if (Level != 1) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    if (pDriverUpgradeInfo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto& info = *reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(pDriverUpgradeInfo);
    HANDLE hPrinter = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (info.pPrinterName == nullptr || !OpenPrinterW(info.pPrinterName, &hPrinter, &defaults)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    SheetContext* context = OpenSheetContext(hPrinter, nullptr, nullptr, 0);
    if (context == nullptr) {
        ClosePrinter(hPrinter);
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const BOOL result = InstallModelAndForms(hPrinter, *context, true);
    CloseSheetContext(context);
    ClosePrinter(hPrinter);
    return result;
}

#endif
