// DrvDocumentPropertySheets. Without a PROPSHEETUI_INFO it is the spooler's
// settings exchange: the size of the record, or the record built from the
// printer's defaults and the caller's DEVMODE copied into the caller's
// output buffer. With one it builds the document settings sheet: the
// option sheet with the General page, and in classic mode the Advanced
// page.
#include "ui/driver_exports.h"

#include <compstui.h>

#include "common/devmode_convert.h"
#include "common/record.h"
#include "ui/advanced_page.h"
#include "ui/captions.h"
#include "ui/general_page.h"
#include "ui/module_state.h"
#include "ui/option_list.h"
#include "ui/product_texts.h"
#include "ui/resource_ids.h"
#include "ui/sheet_context.h"

#include <string>

namespace orvale::ui {

using namespace orvale::common;

namespace {

constexpr LONG kRecordSize = static_cast<LONG>(kJobRecordSize);

// The bytes CopyDevModeOut writes: the smaller public and private parts of
// the record and the model, or the whole record without a model.
DWORD CopyOutSize(const DEVMODEW* model) {
    if (model == nullptr) return static_cast<DWORD>(kJobRecordSize);
    const DWORD publicBytes = model->dmSize < kPublicSize ? model->dmSize : static_cast<DWORD>(kPublicSize);
    const DWORD privateBytes =
        model->dmDriverExtra < kPrivateSize ? model->dmDriverExtra : static_cast<DWORD>(kPrivateSize);
    return publicBytes + privateBytes;
}

LONG ExchangeSettings(DOCUMENTPROPERTYHEADER& header) {
    if (header.fMode == 0 || header.pdmOut == nullptr) {
        header.cbOut = static_cast<DWORD>(kRecordSize);
        return kRecordSize;
    }
    if ((header.fMode & (DM_OUT_DEFAULT | DM_OUT_BUFFER)) == 0 || (header.fMode & DM_NOPERMISSION) != 0) return 1;
    // The caller's buffer is cbOut bytes: a copy that would not fit is
    // refused rather than written past its end.
    if (header.cbOut < CopyOutSize(header.pdmIn)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return -1;
    }
    SheetContext* context = OpenSheetContext(header.hPrinter, header.pdmIn, nullptr, 0);
    if (context == nullptr) return -1;
    // A copy that cannot be made in the input's layout (one too short for
    // a DEVMODE's header) writes nothing and fails the call.
    const bool copied = CopyDevModeOut(&context->Record.dmPublic, header.pdmIn, header.pdmOut);
    CloseSheetContext(context);
    if (!copied) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return 1;
}

constexpr WORD kCallerVersion = 0x0500;

// The General page's description and the Advanced page's reference count
// live as long as the sheet (one document sheet per process).
DLGPAGE g_generalPage;
UINT g_advancedPageReferences;
std::u16string g_generalTabName;
std::u16string g_advancedTitle;

// The about callback of the sheet description.
LONG CALLBACK AboutCallback(PCPSUICBPARAM pParam) {
    if (pParam != nullptr && pParam->Reason == CPSUICB_REASON_ABOUT) {
        const std::u16string text = std::u16string(ProductName()) + u"Version: " + std::u16string(ProductVersion()) +
                                    u"\n" + u"Build Date: " + std::u16string(BuildDate()) + u", " +
                                    std::u16string(BuildTime());
        MessageBoxW(pParam->hDlg, text.c_str(), u"About", MB_OK);
    }
    return CPSUICB_ACTION_REINIT_ITEMS;
}

void DescribeSheet(SheetContext& context) {
    COMPROPSHEETUI& sheet = *context.pSheetDescription;
    sheet.cbSize = sizeof(COMPROPSHEETUI);
    sheet.Flags = CPSUIF_ABOUT_CALLBACK | CPSUIF_UPDATE_PERMISSION;
    sheet.hInstCaller = ModuleInstance();
    sheet.pCallerName = MAKEINTRESOURCEW(kStrCallerName);
    sheet.UserData = reinterpret_cast<ULONG_PTR>(&context);
    sheet.pHelpFile = context.pHelpFile;
    sheet.pfnCallBack = &AboutCallback;
    sheet.pOptItem = context.pOptItems;
    sheet.cOptItem = context.cOptItems;
    sheet.pDlgPage = &g_generalPage;
    sheet.cDlgPage = 1;
    sheet.IconID = kIconSheet;
    sheet.pOptItemName = context.Record.dmPublic.dmDeviceName;
    sheet.CallerVersion = kCallerVersion;
    sheet.OptItemVersion = LOWORD(context.pDescription->Version);
}

LONG AddAdvancedPage(PROPSHEETUI_INFO& info, SheetContext& context) {
    g_advancedTitle = std::u16string(AdvancedPageTitle(context.Record.Language));
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(PROPSHEETPAGEW);
    page.dwFlags = PSP_USETITLE | PSP_USEREFPARENT | PSP_PREMATURE;
    page.hInstance = ModuleInstance();
    page.pszTemplate = MAKEINTRESOURCEW(kDlgAdvanced);
    page.pfnDlgProc = &AdvancedPageProc;
    page.pszTitle = g_advancedTitle.c_str();
    page.lParam = reinterpret_cast<LPARAM>(&context);
    page.pcRefParent = &g_advancedPageReferences;
    info.pfnComPropSheet(info.hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0);
    if (Module().hSkinLibrary != nullptr) FreeSkinLibrary();
    return 1;
}

LONG InitSheet(PROPSHEETUI_INFO& info, const DOCUMENTPROPERTYHEADER& header) {
    g_generalPage = DLGPAGE{};
    g_generalPage.cbSize = sizeof(DLGPAGE);
    g_generalPage.Flags = 0;
    g_generalPage.DlgProc = &GeneralPageProc;
    g_generalPage.DlgTemplateID = static_cast<WORD>(kDlgGeneral);
    ReadMeasurementSystem();
    SheetContext* context =
        OpenSheetContext(header.hPrinter, header.pdmIn, nullptr, kContextHelpFile | kContextSheetDescription);
    if (context == nullptr) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    g_generalTabName = std::u16string(GeneralTabName(context->Record.Language));
    g_generalPage.pTabName = g_generalTabName.data();
    const DWORD mode = header.fMode;
    if ((mode & (DM_OUT_DEFAULT | DM_OUT_BUFFER)) != 0 && (mode & DM_NOPERMISSION) == 0 && header.pdmOut != nullptr) {
        context->ModeFlags = kModeMayWriteOutput | kModeDocument;
        context->pdmOut = header.pdmOut;
    } else {
        context->ModeFlags = kModeDocument;
        context->pdmOut = nullptr;
    }
    if (!BuildOptionList(context)) {
        CloseSheetContext(context);
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    DescribeSheet(*context);
    context->hSheet = static_cast<ULONG_PTR>(info.pfnComPropSheet(
        info.hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(context->pSheetDescription), 0));
    info.UserData = reinterpret_cast<ULONG_PTR>(context);
    info.Result = 0;
    ModuleState& state = Module();
    if (state.hSkinLibrary == nullptr && context->Record.NewUI != 0) LoadSkinLibrary();
    if (IsWindowsXPOrLater() && state.hSkinLibrary != nullptr && state.pfnDrvOrvaleUI != nullptr) return 1;
    return AddAdvancedPage(info, *context);
}

LONG FillInfoHeader(const DOCUMENTPROPERTYHEADER* header, LPARAM lParam) {
    auto* infoHeader = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
    if (header == nullptr || infoHeader == nullptr) return -1;
    infoHeader->Flags = PSUIHDRF_PROPTITLE;
    infoHeader->pTitle = header->pszPrinterName;
    infoHeader->hInst = ModuleInstance();
    infoHeader->IconID = kIconSheet;
    return 1;
}

}  // namespace
}  // namespace orvale::ui

LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
    using namespace orvale::ui;
    if (pPSUIInfo == nullptr) {
        // Both arguments missing: nothing to exchange.
        if (lParam == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        return ExchangeSettings(*reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));
    }
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(pPSUIInfo->lParamInit);
    if (header == nullptr) return -1;
    switch (pPSUIInfo->Reason) {
        case PROPSHEETUI_REASON_GET_INFO_HEADER:
            return FillInfoHeader(header, lParam);
        case PROPSHEETUI_REASON_DESTROY:
            CloseSheetContext(reinterpret_cast<SheetContext*>(pPSUIInfo->UserData));
            pPSUIInfo->UserData = 0;
            return 1;
        case PROPSHEETUI_REASON_SET_RESULT: {
            const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
            if (result == nullptr) return -1;
            pPSUIInfo->Result = static_cast<ULONG_PTR>(result->Result);
            return 1;
        }
        case PROPSHEETUI_REASON_INIT:
            if (pPSUIInfo->pfnComPropSheet == nullptr) return -1;
            return InitSheet(*pPSUIInfo, *header);
        default:
            return -1;
    }
}
