// DrvPrinterEvent: a printer being initialised gets "Model" and the
// machine's forms; every other event needs nothing.
#include "ui/driver_exports.h"

#include "ui/printer_setup.h"
#include "ui/sheet_context.h"

BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD /*Flags*/, LPARAM /*lParam*/) {
    using namespace orvale::ui;
    if (DriverEvent != PRINTER_EVENT_INITIALIZE) return TRUE;
    HANDLE hPrinter = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(pPrinterName, &hPrinter, &defaults)) return TRUE;
    SheetContext* context = OpenSheetContext(hPrinter, nullptr, nullptr, 0);
    if (context == nullptr) {
        ClosePrinter(hPrinter);
        return TRUE;
    }
    const BOOL result = InstallModelAndForms(hPrinter, *context, false);
    CloseSheetContext(context);
    ClosePrinter(hPrinter);
    return result;
}
