// Forms for the machine: the spooler's forms marked by whether they suit
// the printer description, a walk over the suitable ones for capability
// answers, and the machine's default form.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "common/description.h"

namespace orvale::common {

// Marks EnumPrinterForms sets in FORM_INFO_1W Flags (the two top bits).
inline constexpr DWORD kFormSuitable = 0x80000000u;
inline constexpr DWORD kFormEnvelope = 0x40000000u;
inline constexpr DWORD kFormMarks = kFormSuitable | kFormEnvelope;

// Form information: a form's name and size and its imageable area, all in
// micrometres (right and bottom are coordinates, not margins).
struct FormInfo {
    WCHAR Name[CCHFORMNAME];
    LONG Width;
    LONG Length;
    LONG ImageableLeft;
    LONG ImageableTop;
    LONG ImageableRight;
    LONG ImageableBottom;
};
static_assert(sizeof(FormInfo) == 88);

struct FormEnumContext;

// Called for each suitable form with its position in the spooler's list,
// and once more with pForm NULL (and position = number of forms) for the
// custom-size entry.
using FormEnumRoutine = void (*)(FormEnumContext* pContext, const FORM_INFO_1W* pForm, DWORD iForm);

struct FormEnumContext {
    const PrinterDescription* pDescription;  // in
    void* pResult;       // in: the routine's result area; routine calls happen only with one
    DWORD cMaxEntries;   // in: the most routine calls the walk makes
    DWORD cForms;        // out: forms in the spooler's list
    DWORD cResult;       // out: routine calls; without a result area the marked forms plus one;
                         //      without a routine the marked forms
    FORM_INFO_1W* pForms;  // out without a routine: the marked list (LocalAlloc, the caller frees)
};

// Reads the spooler's forms and marks the ones that suit the description;
// with a routine, walks them as described above and frees the list. FALSE
// when the form list cannot be read (or the context has no description).
BOOL EnumPrinterForms(HANDLE hPrinter, FormEnumRoutine pfnRoutine, FormEnumContext* pContext);

// The machine's default form: the first description form entry, else A4
// or Letter by the user's country. FALSE only without an output.
BOOL GetDefaultFormInfo(const PrinterDescription* pDescription, FormInfo* pFormInfo);

}  // namespace orvale::common
