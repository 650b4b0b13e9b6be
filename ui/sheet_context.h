// The sheet context: one per call that needs settings. It holds the
// printer, its description, the job settings record built for the call, the
// machine's default form, and for the document sheet the option list, the
// help file and the sheet description handed to the common property sheet UI.
#pragma once

#include <windows.h>

#include "common/description.h"
#include "common/forms.h"
#include "common/record.h"

// The common property sheet UI's option items and sheet description; the
// context only points at them.
struct OPTITEM;
struct COMPROPSHEETUI;

namespace orvale::ui {

using namespace orvale::common;

// Options of OpenSheetContext.
inline constexpr DWORD kContextHelpFile = 0x2;         // find the help file
inline constexpr DWORD kContextSheetDescription = 0x4;  // room for a COMPROPSHEETUI after the context

// Mode flags.
inline constexpr BYTE kModeMayWriteOutput = 0x1;  // the sheet may write the caller's output DEVMODE
inline constexpr BYTE kModeDocument = 0x2;        // document settings

struct SheetContext {
    HANDLE hPrinter;
    OPTITEM* pOptItems;                // owned, LocalAlloc
    LPWSTR pHelpFile;                  // owned, LocalAlloc; NULL without one
    PrinterDescription* pDescription;  // held in the description cache
    WORD cOptItems;
    BYTE ModeFlags;
    DWORD ValidationResult;            // DM_* bits the merge refused
    JobRecord Record;
    FormInfo CurrentForm;
    ULONG_PTR hSheet;                  // what compstui returned for the option sheet
    COMPROPSHEETUI* pSheetDescription;  // right after the context, or NULL
    const DEVMODEW* pdmIn;
    DEVMODEW* pdmOut;
};

// Opens a context for `hPrinter` with the record built from the printer's
// defaults and `pdmIn` (may be NULL). NULL when the description cannot be
// had or memory runs out; `pError` (when given) then receives the message
// id kStrNoMemory.
SheetContext* OpenSheetContext(HANDLE hPrinter, const DEVMODEW* pdmIn, DWORD* pError, DWORD options);

// Releases the context and everything it owns; accepts NULL.
void CloseSheetContext(SheetContext* pContext);

// Takes the UI working record into the context and, when the sheet may write
// the caller's DEVMODE, copies it out in the layout of the input DEVMODE.
void CommitSheetContext(SheetContext* pContext);

}  // namespace orvale::ui
