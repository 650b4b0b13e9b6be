// Opening, closing and committing sheet contexts, and the search for the
// driver's help file.
#include "ui/sheet_context.h"

#include <compstui.h>
#include <winspool.h>

#include <platform/wstring.h>

#include "common/description_cache.h"
#include "common/devmode_convert.h"
#include "common/merge.h"
#include "ui/module_state.h"
#include "ui/resource_ids.h"

#include <cstring>
#include <string>
#include <vector>

namespace orvale::ui {

using namespace orvale::common;

namespace {

// Counted in characters, not bytes, and includes the terminator.
constexpr DWORD kModelNameLength = 32;

// One call of the spooler's two-call protocol: the answer in a buffer of
// the size the first call asked for, or empty.
template <typename Call>
std::vector<BYTE> QuerySpooler(Call call) {
    DWORD needed = 0;
    // The sizing call is meant to fail with ERROR_INSUFFICIENT_BUFFER. Success, another error or a
    // zero size leaves nothing to fetch and gives an empty vector.
    if (call(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    if (!call(buffer.data(), needed, &needed)) return {};
    return buffer;
}

// The caller frees the copy with LocalFree; it is NULL when the allocation fails. LPTR zeroes the
// block, so the one extra character is already the terminator that copy() does not write:
// "quarneui.hlp" has 12 characters and takes 13 WCHARs, 26 bytes.
LPWSTR CopyToLocal(std::u16string_view text) {
    auto* copy = static_cast<LPWSTR>(LocalAlloc(LPTR, (text.size() + 1) * sizeof(WCHAR)));
    if (copy != nullptr) text.copy(copy, text.size());
    return copy;
}

// The help file the installed driver names; else the driver folder's
// "quarneui.hlp"; else none.
LPWSTR FindHelpFile(HANDLE hPrinter) {
    const std::vector<BYTE> driver = QuerySpooler([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
        return GetPrinterDriverW(hPrinter, nullptr, 3, buffer, size, needed);
    });
    if (!driver.empty()) {
        const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(driver.data());
        // pHelpFile points into the driver buffer, which dies on return, so the text has to be
        // copied out.
        if (info->pHelpFile != nullptr && info->pHelpFile[0] != u'\0') return CopyToLocal(info->pHelpFile);
    }
    const std::vector<BYTE> folder = QuerySpooler([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
        // NULL server and environment mean the local machine and its current environment. At level
        // 1 the answer is the bare path string, not a structure.
        return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer, size, needed);
    });
    if (folder.empty()) return nullptr;
    std::u16string path(platform::WideView(reinterpret_cast<const WCHAR*>(folder.data())));
    WCHAR name[MAX_PATH] = {};
    if (LoadStringW(ModuleInstance(), kStrHelpFileName, name, MAX_PATH) <= 0) return nullptr;
    path += u'\\';
    path += name;
    return CopyToLocal(path);
}

void ReportNoMemory(DWORD* pError) {
    if (pError != nullptr) *pError = kStrNoMemory;
}

}  // namespace

SheetContext* OpenSheetContext(HANDLE hPrinter, const DEVMODEW* pdmIn, DWORD* pError, DWORD options) {
    WCHAR modelName[kModelNameLength] = {};
    PrinterDescription* description = GetPrinterDescription(hPrinter, modelName, kModelNameLength);
    if (description == nullptr) {
        ReportNoMemory(pError);
        return nullptr;
    }
    const bool withSheet = (options & kContextSheetDescription) != 0;
    // Context and sheet description share one block, so a single LocalFree releases both and
    // pSheetDescription must not be freed by itself.
    const SIZE_T bytes = sizeof(SheetContext) + (withSheet ? sizeof(COMPROPSHEETUI) : 0);
    // The zero fill matters: the option list, help file and pdmOut stay NULL and ModeFlags 0 until
    // someone sets them, and CloseSheetContext relies on this to skip what was never allocated.
    auto* context = static_cast<SheetContext*>(LocalAlloc(LPTR, bytes));
    if (context == nullptr) {
        ReleasePrinterDescription(description);
        ReportNoMemory(pError);
        return nullptr;
    }
    if (withSheet) context->pSheetDescription = reinterpret_cast<COMPROPSHEETUI*>(context + 1);
    context->hPrinter = hPrinter;
    // Only the pointer is kept, so the input DEVMODE must outlive the context; CommitSheetContext
    // reads it again.
    context->pdmIn = pdmIn;
    context->pDescription = description;
    SelectedForm selected{};
    // Refused fields do not fail the open; their bits are kept for the caller to inspect.
    context->ValidationResult = BuildJobRecord(hPrinter, description, modelName, pdmIn, &context->Record, &selected);
    GetDefaultFormInfo(description, &context->CurrentForm);
    if ((options & kContextHelpFile) != 0) context->pHelpFile = FindHelpFile(hPrinter);
    return context;
}

// The printer handle is not closed here; it stays with whoever opened the context.
void CloseSheetContext(SheetContext* pContext) {
    if (pContext == nullptr) return;
    if (pContext->pOptItems != nullptr) {
        for (WORD i = 0; i < pContext->cOptItems; ++i) {
            // Each item's OPTTYPE was allocated together with its OPTPARAMs.
            if (pContext->pOptItems[i].pOptType != nullptr) LocalFree(pContext->pOptItems[i].pOptType);
        }
        // Freed after the loop, since the OPTTYPE pointers are read from this array.
        LocalFree(pContext->pOptItems);
    }
    if (pContext->pHelpFile != nullptr) LocalFree(pContext->pHelpFile);
    if (pContext->pDescription != nullptr) ReleasePrinterDescription(pContext->pDescription);
    LocalFree(pContext);
}

void CommitSheetContext(SheetContext* pContext) {
    if (pContext == nullptr) return;
    pContext->Record = Module().UIRecord;
    // OpenSheetContext sets neither the flag nor pdmOut, so a caller wanting output must fill in
    // both first.
    if ((pContext->ModeFlags & kModeMayWriteOutput) != 0 && pContext->pdmOut != nullptr) {
        CopyDevModeOut(&pContext->Record.dmPublic, pContext->pdmIn, pContext->pdmOut);
    }
}

}  // namespace orvale::ui
