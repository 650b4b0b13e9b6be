// The document settings sheet opened through compstui as a printing
// application opens it, with a person at the screen (automation) acting on
// it; the caller's output DEVMODE read back afterwards.
#pragma once

#include "drvui_fixture.h"

#include <automation.h>
#include <commctrl.h>
#include <commdlg.h>
#include <compstui.h>
#include <platform/user_hooks.h>
#include <platform_test/user_control.h>

#include "common/record.h"

#include <functional>
#include <string>
#include <vector>

namespace orvale::test {

using namespace orvale::common;

using CommonPropertySheetUIProc = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

struct SheetRun {
    LONG status = 0;         // what CommonPropertySheetUIW returned
    DWORD result = 0;        // CPSUI_OK or CPSUI_CANCEL
    bool shown = false;      // the sheet was there to act on
    bool written = false;    // the caller's output DEVMODE was written
    JobRecord output{};
};

// A record as an application hands it in: the default one, changed.
inline JobRecord Record(const std::function<void(JobRecord&)>& change = {}) {
    JobRecord r = DefaultJobRecord();
    r.NewUI = 0;
    if (change) change(r);
    return r;
}

class SheetTest : public DriverUiTest {
protected:
    void SetUp() override {
        DriverUiTest::SetUp();
        automation::Reset();
        platform::HideModule(kSkinUiLibrary);
        platform::SetInternationalValue(u"iMeasure", u"0");
        compstui_ = LoadLibraryA("compstui.dll");
        ASSERT_NE(compstui_, nullptr);
        run_ = reinterpret_cast<CommonPropertySheetUIProc>(GetProcAddress(compstui_, "CommonPropertySheetUIW"));
        ASSERT_NE(run_, nullptr);
    }
    void TearDown() override {
        automation::Reset();
        platform::ResetWindowManager();
        platform::ResetReportedVersion();
        if (compstui_ != nullptr) FreeLibrary(compstui_);
        DriverUiTest::TearDown();
    }

    // Opens the sheet on `input` (null: none) and lets `act` work on it in
    // its first turn; whatever is left open afterwards is cancelled.
    SheetRun Run(const JobRecord* input, const std::function<void(HWND sheet)>& act,
                 DWORD mode = DM_IN_BUFFER | DM_OUT_BUFFER | DM_PROMPT, bool withOutput = true) {
        SheetRun run;
        JobRecord in{};
        if (input != nullptr) in = *input;
        std::vector<BYTE> out(kJobRecordSize, 0);
        std::u16string name(kPrinter);
        DOCUMENTPROPERTYHEADER header{};
        header.cbSize = sizeof header;
        header.hPrinter = printer();
        header.pszPrinterName = name.data();
        header.pdmIn = input != nullptr ? &in.dmPublic : nullptr;
        header.pdmOut = withOutput ? reinterpret_cast<PDEVMODEW>(out.data()) : nullptr;
        header.cbOut = static_cast<DWORD>(out.size());
        header.fMode = mode;
        automation::OnNextModal([&](automation::Modal& modal) {
            run.shown = modal.Kind() == automation::ModalKind::PropertySheet;
            if (act) act(modal.Window());
        });
        run.status = run_(nullptr, lib().documentSheets, reinterpret_cast<LPARAM>(&header), &run.result);
        std::memcpy(&run.output, out.data(), sizeof run.output);
        run.written = run.output.dmPublic.dmSize != 0;
        return run;
    }

    // The sheet's current page, a control on it, its pages.
    static HWND Page(HWND sheet) { return automation::CurrentPage(sheet); }
    static HWND Control(HWND sheet, int id) { return automation::Find(Page(sheet), id); }
    static void GoTo(HWND sheet, int index) {
        SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        automation::Pump();
    }
    static void Press(HWND sheet, int button) {
        SendMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
        automation::Pump();
    }
    static std::vector<std::u16string> PageTitles(HWND sheet) {
        std::vector<std::u16string> titles;
        for (int i = 0; i < 16; ++i) {
            WCHAR title[128] = {};
            const LRESULT n = SendMessageW(sheet, platform::kSheetPageTitleMessage, static_cast<WPARAM>(i),
                                           reinterpret_cast<LPARAM>(title));
            if (n < 0) break;
            titles.emplace_back(title, static_cast<std::size_t>(n));
        }
        return titles;
    }
    static std::u16string Text(HWND sheet, int id) { return automation::Text(Control(sheet, id)); }
    static bool Enabled(HWND sheet, int id) { return automation::IsEnabled(Control(sheet, id)); }

    // Answers the next message box with OK and keeps what it showed.
    static void ExpectBox(std::u16string& caption, std::u16string& text) {
        automation::OnNextModal([&](automation::Modal& box) {
            caption = box.Caption();
            text = box.Text();
            box.Answer(IDOK);
        });
    }

private:
    HMODULE compstui_ = nullptr;
    CommonPropertySheetUIProc run_ = nullptr;
};

}  // namespace orvale::test
