// The 32-bit build's DrvUpgradePrinter: "Model" and the machine's forms
// installed again on a printer whose driver was upgraded.
#include "ui/driver_exports.h"

#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32

#include <winspool.h>

#include "ui/printer_setup.h"
#include "ui/sheet_context.h"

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
