// DevQueryPrintEx: whether a queued job's settings can print on the
// printer's current form, with the reason when not.
#include "ui/driver_exports.h"

#include "common/merge.h"
#include "ui/message_format.h"
#include "ui/module_state.h"
#include "ui/resource_ids.h"
#include "ui/sheet_context.h"

namespace orvale::ui {

using namespace orvale::common;

namespace {

// The error message id the piece size leads to: 0 when the piece fits the
// form (turned, if need be), kStrFormTooBig when not.
DWORD CheckPieceSize(const SheetContext& context) {
    const DEVMODEW& dm = context.Record.dmPublic;
    LONG pieceWidth = LONG{dm.dmPaperWidth} * 100;
    LONG pieceLength = LONG{dm.dmPaperLength} * 100;
    const LONG formWidth = context.CurrentForm.Width;
    // A roll has no length of its own: the bed's length bounds it.
    const LONG formLength = context.CurrentForm.Length != 0 ? context.CurrentForm.Length : context.pDescription->MaxLength;
    if (pieceWidth > formWidth || pieceLength > formLength) std::swap(pieceWidth, pieceLength);
    return pieceWidth > formWidth || pieceLength > formLength ? kStrFormTooBig : 0;
}

bool NamesCurrentForm(const SheetContext& context) {
    const DEVMODEW& dm = context.Record.dmPublic;
    return (dm.dmFields & DM_FORMNAME) != 0 && RecordText(dm.dmFormName) == RecordText(context.CurrentForm.Name);
}

}  // namespace
}  // namespace orvale::ui

BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo) {
    using namespace orvale::ui;
    if (pDQPInfo == nullptr) return FALSE;
    DEVQUERYPRINT_INFO& info = *pDQPInfo;
    const HINSTANCE module = ModuleInstance();
    DWORD error = kStrFormNotLoaded;
    info.cchNeeded = 0;
    const auto report = [&](LPCWSTR format, std::initializer_list<MessageArg> args) {
        FormatMessageText(module, info.pszErrorStr, info.cchErrorStr, &info.cchNeeded, format, args);
    };

    SheetContext* context = nullptr;
    if (info.pDevMode == nullptr) {
        error = kStrInvalidData;
    } else if ((context = OpenSheetContext(info.hPrinter, info.pDevMode, &error, 0)) == nullptr) {
        error = kStrNoMemory;
    } else if ((context->ValidationResult & kPaperFields) != 0) {
        error = kStrFormNotLoaded;
    } else if (NamesCurrentForm(*context)) {
        error = 0;
    } else {
        error = CheckPieceSize(*context);
        if (error != 0) report(u"<%s> %!", {context->Record.dmPublic.dmFormName, kStrFormTooBig});
    }

    if (info.cchNeeded == 0 && error != 0) {
        if (error == kStrFormNotLoaded) {
            report(u"<%s> %!", {context->Record.dmPublic.dmFormName, kStrFormNotLoaded});
        } else {
            report(u"%!", {error});
        }
    }
    CloseSheetContext(context);
    return error == 0 && info.cchNeeded == 0 ? TRUE : FALSE;
}
