// The printer properties sheet: DrvDevicePropertySheets with its one About
// page, and PrinterProperties, which runs it through the common property
// sheet UI loaded by name.
#include "ui/driver_exports.h"

#include <compstui.h>

#include "ui/module_state.h"
#include "ui/product_texts.h"
#include "ui/resource_ids.h"

#include <string>
#include <vector>

namespace orvale::ui {
namespace {

// Shows the printer's property sheet with a single read-only page of product, build and usage
// texts. PrinterProperties prepares a header, loads the common property sheet library and passes
// it DrvDevicePropertySheets as the callback, which finds that header again through lParamInit.
// The callback acts on the reason it is called for: it adds the page, describes the frame or
// stores the sheet's result. That result comes back to PrinterProperties, which reduces it to TRUE
// or FALSE.
constexpr std::u16string_view kAboutNote =
    u"Note: To change print job options, open \"Printers\" folder, right click to select the printer, and open "
    u"\"Printing Perferences...\" menu item.";

// Page procedure of the About page: the three texts, nothing to edit.
INT_PTR CALLBACK AboutPageProc(HWND hDlg, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (message != WM_INITDIALOG) return FALSE;
    const std::u16string product =
        std::u16string(ProductName()) + u" \nVersion:" + std::u16string(ProductVersion()) + u"\n";
    const std::u16string build = u"Build Date: " + std::u16string(BuildDate()) + u",  " + std::u16string(BuildTime());
    SetDlgItemTextW(hDlg, kIdcAboutProduct, product.c_str());
    SetDlgItemTextW(hDlg, kIdcAboutBuild, build.c_str());
    SetDlgItemTextW(hDlg, kIdcAboutNote, std::u16string(kAboutNote).c_str());
    // FALSE after WM_INITDIALOG tells the dialog manager not to set the default focus.
    return FALSE;
}

LONG AddAboutPage(PROPSHEETUI_INFO& info) {
    info.Result = 0;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(PROPSHEETPAGEW);
    page.dwFlags = 0;
    page.hInstance = ModuleInstance();
    page.pszTemplate = MAKEINTRESOURCEW(kDlgAbout);
    page.pfnDlgProc = &AboutPageProc;
    if (info.pfnComPropSheet == nullptr) return -1;
    const LONG_PTR added = info.pfnComPropSheet(info.hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                reinterpret_cast<LPARAM>(&page), 0);
    // The library returns a page handle, or 0 when the page was not added; the callback's own
    // convention is a positive value for success and a negative one for failure.
    return added != 0 ? 1 : -1;
}

LONG FillInfoHeader(const DEVICEPROPERTYHEADER& header, LPARAM lParam) {
    auto* infoHeader = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
    if (infoHeader == nullptr) return -1;
    infoHeader->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
    // Only the pointer is stored, so the name must stay valid while the sheet is open.
    // PrinterProperties ensures this by keeping its info buffer until the end.
    infoHeader->pTitle = header.pszPrinterName;
    infoHeader->hInst = ModuleInstance();
    return 1;
}

// The printer's PRINTER_INFO_4W, sized by a first call that must ask for more.
std::vector<BYTE> ReadPrinterInfo4(HANDLE hPrinter) {
    DWORD needed = 0;
    if (GetPrinterW(hPrinter, 4, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
        return {};
    }
    std::vector<BYTE> buffer(needed);
    // The strings of a PRINTER_INFO_4W lie in the same buffer behind the structure, so the whole
    // buffer is returned and must outlive any pointer taken from it.
    if (!GetPrinterW(hPrinter, 4, buffer.data(), needed, &needed)) return {};
    return buffer;
}

using CommonPropertySheetUIProc = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

}  // namespace
}  // namespace orvale::ui

LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
    using namespace orvale::ui;
    // The header is read through lParamInit for every reason, so this check has to come before the
    // reference below is formed.
    if (pPSUIInfo == nullptr || pPSUIInfo->lParamInit == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    const auto& header = *reinterpret_cast<const DEVICEPROPERTYHEADER*>(pPSUIInfo->lParamInit);
    switch (pPSUIInfo->Reason) {
        case PROPSHEETUI_REASON_INIT:
            return AddAboutPage(*pPSUIInfo);
        case PROPSHEETUI_REASON_GET_INFO_HEADER:
            return FillInfoHeader(header, lParam);
        case PROPSHEETUI_REASON_DESTROY:
            pPSUIInfo->UserData = 0;
            return 1;
        case PROPSHEETUI_REASON_SET_RESULT: {
            const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
            if (result == nullptr) return -1;
            pPSUIInfo->Result = static_cast<ULONG_PTR>(result->Result);
            return 1;
        }
        default:
            return -1;
    }
}

BOOL WINAPI PrinterProperties(HWND hwnd, HANDLE hPrinter) {
    using namespace orvale::ui;
    // An empty result does not stop the sheet; it then runs with a null printer name.
    const std::vector<BYTE> info = ReadPrinterInfo4(hPrinter);
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof(DEVICEPROPERTYHEADER);
    header.Flags = 0;
    header.hPrinter = hPrinter;
    header.pszPrinterName = info.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_4W*>(info.data())->pPrinterName;

    // Stays 0, and so gives FALSE, when the library or its entry point cannot be found.
    DWORD result = 0;
    if (HMODULE compstui = LoadLibraryA("compstui.dll"); compstui != nullptr) {
        auto run = reinterpret_cast<CommonPropertySheetUIProc>(GetProcAddress(compstui, "CommonPropertySheetUIW"));
        if (run != nullptr) run(hwnd, &DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result);
        // Released only after run has returned, because the sheet's code lives in that library.
        FreeLibrary(compstui);
    }
    return result == 1 ? TRUE : FALSE;
}
