// The General page: its procedure, fill, store, the control events, the
// scroll rules applied to its five bars and the About message.
#include "ui/general_page.h"

#include <commctrl.h>
#include <platform/wide_format.h>

#include "ui/captions.h"
#include "ui/configuration_files.h"
#include "ui/firmware_dialog.h"
#include "ui/module_state.h"
#include "ui/page_controls.h"
#include "ui/product_texts.h"
#include "ui/resource_ids.h"
#include "ui/sheet_context.h"

#include <cmath>
#include <iterator>
#include <string>

namespace orvale::ui {
namespace {

constexpr int kResolutionCount = 7;
constexpr LPCWSTR kResolutionTexts[kResolutionCount] = {u"1200 DPI", u" 600 DPI", u" 400 DPI", u" 300 DPI",
                                                         u" 200 DPI", u" 150 DPI", u"  75 DPI"};
// Runs parallel to kResolutionTexts: the combo box index selects from both arrays, so index 3 is "
// 300 DPI" on screen and 300 in the record.
constexpr SHORT kResolutionValues[kResolutionCount] = {1200, 600, 400, 300, 200, 150, 75};
constexpr int kDefaultResolutionIndex = 1;  // " 600 DPI"

// The position in this table is also the index BarField takes: entry 1 is the raster power bar and
// BarField(record, 1) is RasterPower. Reordering one without the other would store a bar's
// position in the wrong field.
constexpr BarRule kBars[] = {
    {kIdcRasterSpeed, kMinSpeed, 10, kIdcRasterSpeedValue, u"%d%%"},
    {kIdcRasterPower, kMinPower, 10, kIdcRasterPowerValue, u"%d%%"},
    {kIdcVectorSpeed, kMinSpeed, 10, kIdcVectorSpeedValue, u"%d%%"},
    {kIdcVectorPower, kMinPower, 10, kIdcVectorPowerValue, u"%d%%"},
    {kIdcRasterFrequency, kMinFrequency, 5, kIdcRasterFrequencyValue, u"%d"},
};

// The record field of each bar, in kBars order.
LONG& BarField(JobRecord& record, int index) {
    // Index 4 is handled by the default case, so a new bar needs its own case here or it would
    // share RasterFrequency.
    switch (index) {
        case 0: return record.RasterSpeed;
        case 1: return record.RasterPower;
        case 2: return record.VectorSpeed;
        case 3: return record.VectorPower;
        default: return record.RasterFrequency;
    }
}

// The cast lets both overloads share one switch; the value is returned by copy, so the const
// record is not written.
LONG BarField(const JobRecord& record, int index) { return BarField(const_cast<JobRecord&>(record), index); }

const BarRule* RuleOf(int bar) {
    for (const BarRule& rule : kBars) {
        if (rule.bar == bar) return &rule;
    }
    return nullptr;
}

// Any value other than 1 means millimeters. Formatting, parsing and the group caption all ask
// here, so text and unit agree.
bool Inches() { return Module().MeasurementSystem == 1; }

// Fill step 4 and the job-type clicks: which bars the job type uses.
void EnableForJobType(HWND hPage, LONG jobType) {
    // A combined job counts as both raster and vector and so enables both groups.
    const bool raster = jobType == kJobRaster || jobType == kJobCombined;
    const bool vector = jobType == kJobVector || jobType == kJobCombined;
    EnableControls(hPage, {kIdcRasterSpeed, kIdcRasterPower, kIdcRasterFrequency}, raster);
    EnableControls(hPage, {kIdcVectorSorting, kIdcVectorSpeed, kIdcVectorPower}, vector);
}

void SelectJobType(HWND hPage, LONG jobType) {
    // An unknown job type leaves the buttons and the enabled state as they are.
    if (jobType != kJobVector && jobType != kJobRaster && jobType != kJobCombined) return;
    SetChecked(hPage, kIdcRaster, jobType == kJobRaster);
    SetChecked(hPage, kIdcVector, jobType == kJobVector);
    SetChecked(hPage, kIdcCombined, jobType == kJobCombined);
    EnableForJobType(hPage, jobType);
}

// A resolution outside the list falls back to index 1: a record with 500 shows " 600 DPI", and
// storing the page then writes 600.
int ResolutionIndex(SHORT dpi) {
    for (int i = 0; i < kResolutionCount; ++i) {
        if (kResolutionValues[i] == dpi) return i;
    }
    return kDefaultResolutionIndex;
}

void SetupOnce(HWND hPage) {
    int low = 0;
    int high = 0;
    GetScrollRange(GetDlgItem(hPage, kIdcRasterSpeed), SB_CTL, &low, &high);
    // FillGeneralPage calls this on every fill. A raster speed bar that already has its range
    // marks the page as set up, so the list is not rebuilt.
    if (low == kMinSpeed && high == kBarMaximum) return;
    const HWND resolution = GetDlgItem(hPage, kIdcResolution);
    SendMessageW(resolution, CB_RESETCONTENT, 0, 0);
    for (LPCWSTR text : kResolutionTexts) SendMessageW(resolution, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    for (int bar : {kIdcRasterSpeed, kIdcVectorSpeed, kIdcRasterFrequency}) SetBarRange(hPage, bar, 1, kBarMaximum);
    // Power may go down to 0, while the speed and frequency bars start at 1.
    for (int bar : {kIdcRasterPower, kIdcVectorPower}) SetBarRange(hPage, bar, 0, kBarMaximum);
}

void FillPieceSize(HWND hPage, const JobRecord& record) {
    WCHAR text[32];
    FormatPieceSize(record.dmPublic.dmPaperWidth, Inches(), text);
    SetDlgItemTextW(hPage, kIdcWidth, text);
    FormatPieceSize(record.dmPublic.dmPaperLength, Inches(), text);
    SetDlgItemTextW(hPage, kIdcLength, text);
    std::u16string caption(PieceSizeCaption(record.Language));
    caption += Inches() ? u" (inches)" : u" (millimeters)";
    SetDlgItemTextW(hPage, kIdcPieceSizeGroup, caption.c_str());
}

// Has to run after the job type and center engraving have been applied. With an update pending it
// disables the job controls; otherwise it enables just those that depend on neither setting,
// leaving the bars, vector sorting and center mode as the earlier steps set them.
void FillFirmwareState(HWND hPage, const JobRecord& record) {
    if (record.UpdateFirmware != 0) {
        EnableControls(hPage,
                       {kIdcResolution, kIdcCenterMode, kIdcRaster, kIdcVector, kIdcCombined, kIdcWidth, kIdcLength,
                        kIdcCenterEngraving, kIdcVectorSorting, kIdcRasterSpeed, kIdcRasterPower, kIdcVectorSpeed,
                        kIdcVectorPower, kIdcRasterFrequency, kIdcConfiguration},
                       false);
        return;
    }
    EnableControls(hPage,
                   {kIdcResolution, kIdcRaster, kIdcVector, kIdcCombined, kIdcWidth, kIdcLength, kIdcCenterEngraving,
                    kIdcConfiguration},
                   true);
}

// Returns tenths of a millimeter whatever unit is displayed. Empty text and zero become the
// minimum size.
SHORT StorePieceSize(HWND hPage, int id) {
    WCHAR text[65] = {};
    GetDlgItemTextW(hPage, id, text, 65);
    double tenths = ParsePieceSize(text, Inches());
    if (tenths == 0.0) tenths = kMinPieceSize;
    // Rounds half up: "0.04" inches parses to 10.16 and gives 10.
    const double rounded = std::floor(tenths + 0.5);
    // Typing keeps the text in range; a value from elsewhere is held to it.
    if (rounded < kMinPieceSize) return kMinPieceSize;
    // The limits are applied before the cast, so a huge typed number cannot overflow SHORT.
    if (rounded > kMaxPieceSize) return kMaxPieceSize;
    return static_cast<SHORT>(rounded);
}

// EN_CHANGE of a piece-size edit: out-of-range text is replaced at once.
void ClampPieceSizeText(HWND hPage, int id) {
    WCHAR text[65] = {};
    GetDlgItemTextW(hPage, id, text, 65);
    const double tenths = ParsePieceSize(text, Inches());
    // Zero is let through, since an empty box or a leading "0." is a normal state while typing;
    // StorePieceSize turns it into the minimum later. Setting the text raises EN_CHANGE again, so
    // the replacement texts must lie within the limits or this would keep calling itself.
    if (tenths < kMinPieceSize && tenths != 0.0) {
        SetDlgItemTextW(hPage, id, Inches() ? u"0.04" : u"1.00");
    } else if (tenths > kMaxPieceSize) {
        SetDlgItemTextW(hPage, id, Inches() ? u"48.00" : u"1219.20");
    }
}

// Common end of the user's edits to job settings: besides the change notice, the configuration
// name is replaced, as the settings may no longer match the saved ones.
void Changed(HWND hPage) {
    SendChanged(hPage);
    MarkGeneralCustom(hPage);
}

void ShowAbout(HWND hPage) {
    // The texts are held in local strings so that the c_str() pointers stay valid and terminated
    // during the formatting call.
    const std::u16string product(ProductName());
    const std::u16string version(ProductVersion());
    const std::u16string date(BuildDate());
    const std::u16string time(BuildTime());
    const std::u16string text = platform::FormatWide(u"\n%s \nVersion: %s\n\nBuild Date: %s,  %s", product.c_str(),
                                                     version.c_str(), date.c_str(), time.c_str());
    MessageBoxW(hPage, text.c_str(), u"About", MB_OK);
}

void OnCommand(HWND hPage, int id, int code) {
    // Filling the page sets edit texts, which raises EN_CHANGE. Without this test a mere fill
    // would mark the configuration as changed.
    if (Module().Filling) return;
    switch (id) {
        case kIdcCenterEngraving:
            if (code != BN_CLICKED) return;
            EnableControls(hPage, {kIdcCenterMode}, IsChecked(hPage, kIdcCenterEngraving));
            Changed(hPage);
            return;
        case kIdcCenterMode:
        case kIdcResolution:
            if (code == CBN_SELCHANGE) Changed(hPage);
            return;
        case kIdcRaster:
        case kIdcVector:
        case kIdcCombined:
            if (code != BN_CLICKED) return;
            if (IsChecked(hPage, id)) {
                EnableForJobType(hPage, id == kIdcRaster ? kJobRaster : id == kIdcVector ? kJobVector : kJobCombined);
            }
            Changed(hPage);
            return;
        case kIdcWidth:
        case kIdcLength:
            if (code != EN_CHANGE) return;
            ClampPieceSizeText(hPage, id);
            Changed(hPage);
            return;
        case kIdcVectorSorting:
            if (code == BN_CLICKED) Changed(hPage);
            return;
        case kIdcConfiguration:
            if (code == CBN_SELCHANGE) RunConfigurationSelector(hPage);
            return;
        case kIdcAbout:
            if (code == BN_CLICKED) ShowAbout(hPage);
            return;
        case kIdcUpdateFirmware:
            if (code == BN_CLICKED && RunFirmwareDialog(hPage) == IDOK) FillGeneralPage(hPage, Module().UIRecord);
            return;
        default:
            return;
    }
}

void OnScroll(HWND hPage, HWND bar, int request, int thumb) {
    const BarRule* rule = RuleOf(GetDlgCtrlID(bar));
    if (rule == nullptr) return;
    // The next position is worked out from the bar's current one, and the label is then set from
    // the same value, so the two cannot differ.
    const int position = NextBarPosition(*rule, request, BarPosition(hPage, rule->bar), thumb);
    SetBarPosition(hPage, rule->bar, position, true);
    SetValueLabel(hPage, rule->label, rule->format, position);
    Changed(hPage);
}

void InitPage(HWND hPage, const PROPSHEETPAGEW* page) {
    ModuleState& state = Module();
    auto* context = reinterpret_cast<SheetContext*>(page != nullptr ? page->lParam : 0);
    state.pGeneralContext = context;
    state.pGeneralRecord = context != nullptr ? &context->Record : nullptr;
    if (context == nullptr) return;
    if (IsWindowsXPOrLater()) {
        // With NewUI at 0 nothing is loaded here, but the flag is still true; the function pointer
        // tested next then decides between the skin and the classic page.
        const bool loaded = state.hSkinLibrary != nullptr || context->Record.NewUI == 0 || LoadSkinLibrary();
        if (loaded && state.pfnDrvOrvaleUI != nullptr) {
            state.UIRecord = context->Record;
            const LONG result = state.pfnDrvOrvaleUI(hPage, &state.UIRecord);
            // Result 1 presses OK and 0 presses Cancel; other results press nothing. The messages
            // are posted, not sent, so that WM_INITDIALOG finishes before the sheet acts on them.
            if (result == 1) PostMessageW(GetParent(hPage), PSM_PRESSBUTTON, PSBTN_OK, 0);
            if (result == 0) PostMessageW(GetParent(hPage), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return;
        }
    }
    // The classic page edits this copy, leaving the context's record untouched until PSN_APPLY
    // commits.
    state.UIRecord = context->Record;
    state.Applied = false;
}

LRESULT OnNotify(HWND hPage, const NMHDR& header) {
    ModuleState& state = Module();
    switch (header.code) {
        case PSN_SETACTIVE:
            if (IsClassicMode()) FillGeneralPage(hPage, state.UIRecord);
            return 0;
        case PSN_KILLACTIVE:
            // The sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY, so the controls
            // are in UIRecord by the time of the commit. Outside classic mode the store is
            // skipped, which keeps the controls from overwriting what the skin put there.
            if (IsClassicMode()) StoreGeneralPage(hPage, state.UIRecord);
            if (state.hSkinLibrary != nullptr) FreeSkinLibrary();
            return FALSE;
        case PSN_APPLY:
            CommitSheetContext(state.pGeneralContext);
            state.Applied = true;
            return PSNRET_NOERROR;
        case PSN_RESET:
        default:
            return PSNRET_NOERROR;
    }
}

}  // namespace

// Writes two decimals using integers, as wsprintfW has no floating-point formats. 2159 tenths give
// 850 hundredths of an inch, "8.50", or 21590 hundredths of a millimeter, "215.90". The buffer
// must have room for the whole text.
void FormatPieceSize(SHORT tenths, bool inches, LPWSTR text) {
    const long hundredths = inches ? static_cast<long>(std::floor(tenths / 2.54 + 0.5)) : tenths * 10L;
    const int written = wsprintfW(text, u"%d.", static_cast<int>(hundredths / 100));
    // The two-digit width keeps the leading zero: 10 tenths are 4 hundredths of an inch, "0.04"
    // and not "0.4".
    wsprintfW(text + written, u"%02d", static_cast<int>(hundredths % 100));
}

// Inverse of FormatPieceSize, without rounding or limits: "8.50" inches times 254 is 2159 tenths.
// A null text is read as empty.
double ParsePieceSize(LPCWSTR text, bool inches) {
    const double value = platform::WideToDouble(text != nullptr ? std::u16string_view(text) : std::u16string_view());
    return value * (inches ? 254.0 : 10.0);
}

void FillGeneralPage(HWND hPage, const JobRecord& record) {
    ModuleState& state = Module();
    state.Filling = true;
    // Must precede the selections and bar positions below, which need the list entries and ranges
    // in place.
    SetupOnce(hPage);
    SetGeneralCaptions(hPage, record.Language);
    SendDlgItemMessageW(hPage, kIdcResolution, CB_SETCURSEL, ResolutionIndex(record.dmPublic.dmPrintQuality), 0);
    SelectJobType(hPage, record.JobType);
    FillPieceSize(hPage, record);
    SetChecked(hPage, kIdcCenterEngraving, record.CenterEngraving != 0);
    EnableControls(hPage, {kIdcCenterMode}, record.CenterEngraving != 0);
    SendDlgItemMessageW(hPage, kIdcCenterMode, CB_SETCURSEL, static_cast<WPARAM>(record.CenterMode), 0);
    // The record holds the opposite of the check box: VectorSortingOff 0 shows as checked, and
    // StoreGeneralPage inverts it back.
    SetChecked(hPage, kIdcVectorSorting, record.VectorSortingOff == 0);
    for (int i = 0; i < static_cast<int>(std::size(kBars)); ++i) {
        SetBarPosition(hPage, kBars[i].bar, BarField(record, i), true);
        SetValueLabel(hPage, kBars[i].label, kBars[i].format, BarField(record, i));
    }
    SetRecordText(state.ConfigurationDisplayName, RecordText(record.ConfigurationName));
    FillConfigurationSelector(hPage);
    // Comes last because a pending firmware update must override the enabling done above.
    FillFirmwareState(hPage, record);
    state.Filling = false;
}

void StoreGeneralPage(HWND hPage, JobRecord& record) {
    const LRESULT resolution = SendDlgItemMessageW(hPage, kIdcResolution, CB_GETCURSEL, 0, 0);
    // With nothing selected CB_GETCURSEL returns -1, and the record keeps its resolution.
    if (resolution >= 0 && resolution < kResolutionCount) record.dmPublic.dmPrintQuality = kResolutionValues[resolution];
    if (IsChecked(hPage, kIdcRaster)) record.JobType = kJobRaster;
    else if (IsChecked(hPage, kIdcVector)) record.JobType = kJobVector;
    else if (IsChecked(hPage, kIdcCombined)) record.JobType = kJobCombined;
    record.dmPublic.dmPaperWidth = StorePieceSize(hPage, kIdcWidth);
    record.dmPublic.dmPaperLength = StorePieceSize(hPage, kIdcLength);
    // The size is now given by width and length under DMPAPER_USER, so the form name bit is
    // cleared to keep a named form from competing with it.
    record.dmPublic.dmFields = (record.dmPublic.dmFields & ~DM_FORMNAME) | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    record.dmPublic.dmPaperSize = DMPAPER_USER;
    record.VectorSortingOff = IsChecked(hPage, kIdcVectorSorting) ? 0 : 1;
    record.CenterEngraving = IsChecked(hPage, kIdcCenterEngraving) ? 1 : 0;
    record.CenterMode = static_cast<LONG>(SendDlgItemMessageW(hPage, kIdcCenterMode, CB_GETCURSEL, 0, 0));
    for (int i = 0; i < static_cast<int>(std::size(kBars)); ++i) BarField(record, i) = BarPosition(hPage, kBars[i].bar);
    // MarkGeneralCustom changes just the display name; this is where that name reaches the record.
    SetRecordText(record.ConfigurationName, RecordText(Module().ConfigurationDisplayName));
}

void MarkGeneralCustom(HWND hPage) {
    ModuleState& state = Module();
    // Scrolling calls this at every step, so an already replaced name returns early and the
    // selector is not updated again.
    if (std::u16string_view(state.ConfigurationDisplayName) == kUnsavedConfigurationName) return;
    SetRecordText(state.ConfigurationDisplayName, kUnsavedConfigurationName);
    ShowConfigurationName(hPage);
}

INT_PTR CALLBACK GeneralPageProc(HWND hPage, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitPage(hPage, reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
            return TRUE;
        case WM_NOTIFY:
            // A dialog procedure hands its notification result over through DWLP_MSGRESULT; the
            // TRUE returned afterwards merely says that the message was handled.
            SetWindowLongPtrW(hPage, DWLP_MSGRESULT, OnNotify(hPage, *reinterpret_cast<const NMHDR*>(lParam)));
            return TRUE;
        case WM_COMMAND:
            OnCommand(hPage, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_HSCROLL:
            // For a scroll bar control lParam is the bar's window, from which OnScroll finds the
            // rule. The high word carries the thumb position in 16 bits.
            OnScroll(hPage, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace orvale::ui
