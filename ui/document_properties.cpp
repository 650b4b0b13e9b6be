// The 32-bit build's DrvDocumentProperties and
// DrvAdvancedDocumentProperties: the document settings sheet of
// DrvDocumentPropertySheets run through the common property sheet UI.
#include "ui/driver_exports.h"

#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32

#include <compstui.h>

#include "common/record.h"

namespace {

using CommonPropertySheetUIProc = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

// DM_PROMPT is the bit that sends DrvDocumentProperties to the sheet, and DM_COPY, the same bit as
// DM_OUT_BUFFER, lets InitSheet keep pdmOut.
constexpr DWORD kAdvancedMode = DM_COPY | DM_PROMPT | DM_MODIFY | DM_ADVANCED;  // 30

// A missing library, a missing function, a negative status and any result but CPSUI_OK come back
// as IDCANCEL, so the caller sees a plain accept or cancel.
LONG RunSheet(HWND hWnd, DOCUMENTPROPERTYHEADER& header) {
    DWORD result = 0;
    HMODULE compstui = LoadLibraryA("compstui.dll");
    if (compstui == nullptr) return IDCANCEL;
    auto run = reinterpret_cast<CommonPropertySheetUIProc>(GetProcAddress(compstui, "CommonPropertySheetUIW"));
    LONG status = -1;
    // The header reaches DrvDocumentPropertySheets as lParamInit for each Reason, so it must
    // outlive this call.
    if (run != nullptr) status = run(hWnd, &DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result);
    FreeLibrary(compstui);
    return status >= 0 && result == CPSUI_OK ? IDOK : IDCANCEL;
}

}  // namespace

LONG WINAPI DrvDocumentProperties(HWND hWnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                  PDEVMODEW pdmInput, DWORD fMode) {
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = hPrinter;
    header.pszPrinterName = pDeviceName;
    header.pdmIn = pdmInput;
    header.pdmOut = pdmOutput;
    // No buffer size is passed in, so pdmOutput is taken to hold a full job record; a call with
    // fMode 0 returns that size.
    header.cbOut = static_cast<DWORD>(orvale::common::kJobRecordSize);
    header.fMode = fMode;
    if ((fMode & DM_PROMPT) == 0) return DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header));
    return RunSheet(hWnd, header);
}

LONG WINAPI DrvAdvancedDocumentProperties(HWND hWnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                          PDEVMODEW pdmInput) {
    // IDCANCEL is 2 and would pass for true, hence the comparison with IDOK.
    return DrvDocumentProperties(hWnd, hPrinter, pDeviceName, pdmOutput, pdmInput, kAdvancedMode) == IDOK ? TRUE
                                                                                                       : FALSE;
}

#endif
