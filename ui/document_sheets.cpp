// DrvDocumentPropertySheets. Without a PROPSHEETUI_INFO it is the spooler's
// settings exchange: the size of the record, or the record built from the
// printer's defaults and the caller's DEVMODE copied into the caller's
// output buffer.
#include "ui/driver_exports.h"

#include <compstui.h>

#include "common/devmode_convert.h"
#include "common/record.h"
#include "ui/module_state.h"
#include "ui/resource_ids.h"
#include "ui/sheet_context.h"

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
        default:
            // The sheet's pages (PROPSHEETUI_REASON_INIT) are not part of
            // this library yet: no sheet is offered.
            SetLastError(ERROR_INVALID_DATA);
            return -1;
    }
}
