// CommonPropertySheetUIW: calls the caller's sheet function with
// PROPSHEETUI_REASON_INIT (pages are added through pfnComPropSheet),
// PROPSHEETUI_REASON_GET_INFO_HEADER, runs the sheet, then
// PROPSHEETUI_REASON_SET_RESULT and PROPSHEETUI_REASON_DESTROY.
#include "compstui.h"

#include "platform/property_sheet.h"
#include "winerror.h"

#include <memory>
#include <vector>

namespace {

// One option sheet added with CPSFUNC_ADD_PCOMPROPSHEETUIW: its description
// and the pages made of its DLGPAGEs.
struct OptionSheet {
    // A copy, because the about callback reads it long after the adding call has returned. Strings
    // and arrays behind its pointers still belong to the caller.
    COMPROPSHEETUI description{};
    // The same handles are also in Session::pages, and that list governs their destruction.
    // Destroying them from here as well would free them twice.
    std::vector<HPROPSHEETPAGE> pages;
};

// State of one CommonPropertySheetUIW call. It lives on that function's stack, and its address is
// the hComPropSheet handle.
struct Session {
    std::vector<HPROPSHEETPAGE> pages;  // in the order they were added
    // Held by pointer so that an OptionSheet keeps its address, which is its handle, when the
    // vector grows.
    std::vector<std::unique_ptr<OptionSheet>> optionSheets;
    // Only the addresses matter; the int values are never read. Each allocation gives a distinct
    // non-null handle.
    std::vector<std::unique_ptr<int>> pageTokens;  // handles given out for single pages
};

// A plain cast that can't detect a wrong handle: only the value from info.hComPropSheet may be
// passed.
Session* SessionOf(HANDLE handle) { return static_cast<Session*>(handle); }

// Returns 0 when all items pass, otherwise the error of the first bad one. The caller must already
// have made sure that pOptItem is non-null if cOptItem isn't 0.
LONG_PTR ValidateOptionItems(const COMPROPSHEETUI& ui) {
    for (WORD i = 0; i < ui.cOptItem; ++i) {
        const OPTITEM& item = ui.pOptItem[i];
        if (item.cbSize != sizeof(OPTITEM)) return ERR_CPSUI_INVALID_OPTITEM_CBSIZE;
        if (item.pOptType) {
            if (item.pOptType->cbSize != sizeof(OPTTYPE)) return ERR_CPSUI_INVALID_OPTTYPE_CBSIZE;
            // Type is an unsigned BYTE, so the upper bound alone covers the whole range.
            if (item.pOptType->Type > TVOT_NSTATES_EX) return ERR_CPSUI_INVALID_TVOT_TYPE;
            if (item.pOptType->Type == TVOT_3STATES && item.pOptType->Count != 3) return ERR_CPSUI_INVALID_OPTTYPE_COUNT;
            if (item.pOptType->Type == TVOT_2STATES && item.pOptType->Count != 2) return ERR_CPSUI_INVALID_OPTTYPE_COUNT;
            for (WORD k = 0; k < item.pOptType->Count; ++k) {
                // The null test comes first so that a missing array is never indexed; it is
                // reported with the same code as a wrong size.
                if (!item.pOptType->pOptParam || item.pOptType->pOptParam[k].cbSize != sizeof(OPTPARAM))
                    return ERR_CPSUI_INVALID_OPTPARAM_CBSIZE;
            }
        }
        if (item.DlgPageIdx >= ui.cDlgPage && ui.cDlgPage > 0) return ERR_CPSUI_INVALID_DLGPAGEIDX;
    }
    return 0;
}

// Adds all pages of a description or none: the session is touched only after the last page has
// been made. Returns the new sheet's address as its handle, or a negative error code.
LONG_PTR AddOptionSheet(Session& session, const COMPROPSHEETUI* ui) {
    if (!ui || ui->cbSize != sizeof(COMPROPSHEETUI)) return ERR_CPSUI_INVALID_PDATA;
    if (!ui->hInstCaller) return ERR_CPSUI_NULL_HINST;
    if (!ui->pCallerName) return ERR_CPSUI_NULL_CALLERNAME;
    if (ui->cOptItem && !ui->pOptItem) return ERR_CPSUI_INVALID_PDATA;
    if (!ui->pDlgPage || ui->cDlgPage == 0) return ERR_CPSUI_NO_PROPSHEETPAGE;
    // Runs before any page exists, so a bad item needs no cleanup.
    if (LONG_PTR error = ValidateOptionItems(*ui)) return error;
    auto sheet = std::make_unique<OptionSheet>();
    sheet->description = *ui;
    for (WORD i = 0; i < ui->cDlgPage; ++i) {
        const DLGPAGE& dlg = ui->pDlgPage[i];
        if (dlg.cbSize != sizeof(DLGPAGE)) {
            // Frees only the pages made in this call; those of sheets added earlier stay in the
            // session.
            for (HPROPSHEETPAGE page : sheet->pages) DestroyPropertySheetPage(page);
            return ERR_CPSUI_INVALID_DLGPAGE_CBSIZE;
        }
        PROPSHEETPAGEW page{};
        page.dwSize = sizeof page;
        page.dwFlags = PSP_USETITLE;
        page.hInstance = ui->hInstCaller;
        // The template is either a handle in memory or a resource number. PSP_DLGINDIRECT tells
        // the page which, as pResource and pszTemplate share storage.
        if (dlg.Flags & DPF_USE_HDLGTEMPLATE) {
            page.dwFlags |= PSP_DLGINDIRECT;
            page.pResource = dlg.hDlgTemplate;
        } else {
            page.pszTemplate = MAKEINTRESOURCEW(dlg.DlgTemplateID);
        }
        page.pszTitle = dlg.pTabName;
        page.pfnDlgProc = dlg.DlgProc;
        // The page procedure finds the caller's data in the page's lParam.
        page.lParam = static_cast<LPARAM>(ui->UserData);
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
        if (!handle) {
            for (HPROPSHEETPAGE made : sheet->pages) DestroyPropertySheetPage(made);
            return ERR_CPSUI_ALLOCMEM_FAILED;
        }
        sheet->pages.push_back(handle);
    }
    // From here on the session is responsible for the pages, in the order of pDlgPage and after
    // any added before.
    for (HPROPSHEETPAGE page : sheet->pages) session.pages.push_back(page);
    // Taken before the move, which leaves `sheet` null.
    auto handle = reinterpret_cast<LONG_PTR>(sheet.get());
    session.optionSheets.push_back(std::move(sheet));
    return handle;
}

// The pfnComPropSheet given to the sheet function. The add functions return a handle, or 0 on
// failure, and the page count is a plain number.
LONG_PTR CALLBACK ComPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
    Session* session = SessionOf(handle);
    if (!session) return ERR_CPSUI_GETLASTERROR;
    switch (function) {
        case CPSFUNC_ADD_HPROPSHEETPAGE: {
            auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
            if (!page) return 0;
            // The session takes over the caller's page: it is destroyed with the others, by the
            // sheet or when INIT fails.
            session->pages.push_back(page);
            session->pageTokens.push_back(std::make_unique<int>(0));
            return reinterpret_cast<LONG_PTR>(session->pageTokens.back().get());
        }
        case CPSFUNC_ADD_PROPSHEETPAGEW: {
            HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
            if (!page) return 0;
            session->pages.push_back(page);
            session->pageTokens.push_back(std::make_unique<int>(0));
            return reinterpret_cast<LONG_PTR>(session->pageTokens.back().get());
        }
        case CPSFUNC_ADD_PCOMPROPSHEETUIW: {
            const LONG_PTR result = AddOptionSheet(*session, reinterpret_cast<const COMPROPSHEETUI*>(lParam1));
            // lParam2, when given, receives the number of pages added or the error.
            if (lParam2) {
                *reinterpret_cast<LONG*>(lParam2) =
                    result > 0 ? static_cast<LONG>(reinterpret_cast<const COMPROPSHEETUI*>(lParam1)->cDlgPage)
                               : static_cast<LONG>(result);
            }
            // The error code is flattened to 0 here, so a caller that wants the reason has to pass
            // lParam2.
            return result > 0 ? result : 0;
        }
        case CPSFUNC_GET_PAGECOUNT:
            return static_cast<LONG_PTR>(session->pages.size());
        default:
            return 0;
    }
}

// The about callback of the first option sheet that asks for one.
const COMPROPSHEETUI* AboutSheet(const Session& session) {
    // Sheets are searched in the order they were added. The returned pointer leads into a heap
    // object and stays valid as long as the session does.
    for (const auto& sheet : session.optionSheets) {
        if ((sheet->description.Flags & CPSUIF_ABOUT_CALLBACK) && sheet->description.pfnCallBack) return &sheet->description;
    }
    return nullptr;
}

}  // namespace

// Runs the whole exchange on one `info` object. Once INIT has been sent, each way out also sends
// DESTROY, so the sheet function can release there what it set up.
extern "C" DECLSPEC_EXPORT LONG WINAPI CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam,
                                                              LPDWORD result) {
    // Set first so that every error return leaves the caller with CPSUI_CANCEL.
    if (result) *result = CPSUI_CANCEL;
    if (!sheetFunction) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    Session session;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Version = PROPSHEETUI_INFO_VERSION;
    info.Flags = PSUIINFO_UNICODE;
    info.Reason = PROPSHEETUI_REASON_INIT;
    info.hComPropSheet = &session;
    info.pfnComPropSheet = ComPropSheet;
    info.lParamInit = lParam;

    // For the path where no sheet runs; once RunPropertySheet has been called, the pages are no
    // longer this function's to destroy.
    auto destroyPages = [&] {
        for (HPROPSHEETPAGE page : session.pages) DestroyPropertySheetPage(page);
        session.pages.clear();
    };
    // Zero or less refuses the sheet. Pages may have been added before the refusal, so they are
    // destroyed, after the sheet function has had its DESTROY call.
    if (sheetFunction(&info, lParam) <= 0) {
        info.Reason = PROPSHEETUI_REASON_DESTROY;
        sheetFunction(&info, 0);
        destroyPages();
        return ERR_CPSUI_GETLASTERROR;
    }
    if (session.pages.empty()) {
        info.Reason = PROPSHEETUI_REASON_DESTROY;
        sheetFunction(&info, 0);
        return ERR_CPSUI_NO_PROPSHEETPAGE;
    }

    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof header;
    header.hWndParent = owner;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    const LONG headerResult = sheetFunction(&info, reinterpret_cast<LPARAM>(&header));

    // A failed header call or a null pTitle gives "Document". The copy keeps the caption alive
    // while the sheet runs, whatever happens to the sheet function's string.
    std::u16string title = headerResult > 0 && header.pTitle ? std::u16string(header.pTitle) : u"Document";
    PROPSHEETHEADERW sheetHeader{};
    sheetHeader.dwSize = sizeof sheetHeader;
    sheetHeader.dwFlags = 0;
    if (header.Flags & PSUIHDRF_PROPTITLE) sheetHeader.dwFlags |= PSH_PROPTITLE;
    if (header.Flags & PSUIHDRF_NOAPPLYNOW) sheetHeader.dwFlags |= PSH_NOAPPLYNOW;
    sheetHeader.hwndParent = owner;
    sheetHeader.hInstance = header.hInst;
    sheetHeader.pszCaption = title.c_str();
    sheetHeader.nPages = static_cast<UINT>(session.pages.size());
    // Points into the vector's own storage, so the list must not grow or shrink until it has been
    // consumed.
    sheetHeader.phpage = session.pages.data();

    orvale::platform::SheetOptions options;
    if (const COMPROPSHEETUI* about = AboutSheet(session)) {
        // Capturing the raw pointer is enough, because the session outlives the sheet that calls
        // this.
        options.about = [about](HWND page) {
            CPSUICBPARAM param{};
            param.cbSize = sizeof param;
            param.Reason = CPSUICB_REASON_ABOUT;
            param.hDlg = page;
            param.pOptItem = about->pOptItem;
            param.cOptItem = about->cOptItem;
            // No item is selected for an about call, so the first one stands in; it is null when
            // the description has no item array.
            param.pCurItem = about->pOptItem;
            param.UserData = about->UserData;
            about->pfnCallBack(&param);
        };
    }
    // The sheet destroys the pages it was given.
    const orvale::platform::SheetOutcome outcome = orvale::platform::RunPropertySheet(sheetHeader, options);
    // Drops the handles without destroying them; calling destroyPages here would free each page a
    // second time.
    session.pages.clear();

    SETRESULT_INFO setResult{};
    setResult.cbSize = sizeof setResult;
    setResult.hSetResult = session.optionSheets.empty() ? static_cast<HANDLE>(&session)
                                                        : static_cast<HANDLE>(session.optionSheets.front().get());
    // Apply followed by Cancel still counts as CPSUI_OK, because the applied settings are in
    // force.
    setResult.Result = outcome.endedWithOk || outcome.applied ? CPSUI_OK : CPSUI_CANCEL;
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    sheetFunction(&info, reinterpret_cast<LPARAM>(&setResult));
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    // lParam is 1 only when the sheet ended with OK. After Apply and then Cancel, SET_RESULT
    // carries CPSUI_OK but DESTROY gets 0.
    sheetFunction(&info, outcome.endedWithOk ? 1 : 0);
    // Tested only now so that a sheet that failed to run still gets its SET_RESULT and DESTROY
    // calls.
    if (outcome.result < 0) return ERR_CPSUI_GETLASTERROR;
    // The caller gets what the sheet function stored in info.Result, not setResult.Result; a
    // function that stores nothing reports CPSUI_CANCEL even after OK.
    if (result) *result = static_cast<DWORD>(info.Result);
    return CPSUI_OK;
}
