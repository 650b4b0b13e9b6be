// The Advanced page: its procedure, fill, store, the colour-map editor's
// commands and scroll rules, and the owner drawing of swatch and list.
#include "ui/advanced_page.h"

#include <commctrl.h>
#include <commdlg.h>

#include "ui/captions.h"
#include "ui/color_map_list.h"
#include "ui/module_state.h"
#include "ui/page_controls.h"
#include "ui/resource_ids.h"
#include "ui/sheet_context.h"

#include <iterator>

namespace orvale::ui {
namespace {

// OnScroll looks a bar up here by its id; a bar without a row has its scrolling ignored. The row
// also names the label that shows the value and the format it is printed in.
constexpr BarRule kEditorBars[] = {
    {kIdcMapSpeed, kMinSpeed, 10, kIdcMapSpeedValue, u"%d%%"},
    {kIdcMapPower, kMinPower, 10, kIdcMapPowerValue, u"%d%%"},
    {kIdcMapFrequency, kMinFrequency, 5, kIdcMapFrequencyValue, u"%d"},
    {kIdcMapFocus, 0, 1, kIdcMapFocusValue, u"%d"},
};

constexpr LPCWSTR kColormaps = u"Colormaps";
constexpr int kSwatchWidth = 16;  // the colour at the left of a list line

// The colour mapping box is not in the list: it switches the editor, so it must stay usable while
// the editor is off.
void EnableEditor(HWND hPage, bool enable) {
    EnableControls(hPage,
                   {kIdcEditColor, kIdcMapSpeed, kIdcMapPower, kIdcMapFrequency, kIdcMapFocus, kIdcAdd, kIdcModify,
                    kIdcDelete, kIdcMapList},
                   enable);
}

// Only the configuration display name: the selector is on the General page.
void MarkCustom() {
    // The name is kept in the module state and reaches the record when StoreAdvancedPage copies it
    // to ConfigurationName.
    ModuleState& state = Module();
    if (std::u16string_view(state.ConfigurationDisplayName) != kUnsavedConfigurationName) {
        SetRecordText(state.ConfigurationDisplayName, kUnsavedConfigurationName);
    }
}

void Changed(HWND hPage) {
    SendChanged(hPage);
    MarkCustom();
}

// The list is owner drawn, so emptying it sends WM_DELETEITEM for its items, and the page
// procedure frees each entry there. Pointers taken from the list are dead after this call.
void ClearList(HWND hPage) { SendDlgItemMessageW(hPage, kIdcMapList, LB_RESETCONTENT, 0, 0); }

// Shows 3D, stamp or plain raster, tested in that order: the Dithering box is on only when the
// record has neither 3D nor stamp. In the stamp case the two dither choices keep the enabled state
// they had.
void FillRasterType(HWND hPage, const JobRecord& record) {
    if (record.Raster3D != 0) {
        SetChecked(hPage, kIdcDithering, false);
        EnableControls(hPage, {kIdcClipArt, kIdcPhotograph}, false);
    } else if (record.RasterStamp != 0) {
        SetChecked(hPage, kIdcDithering, false);
    } else {
        SetChecked(hPage, kIdcDithering, true);
        EnableControls(hPage, {kIdcClipArt, kIdcPhotograph}, true);
    }
    const LONG mode = record.DitherMode;
    // Three modes share each button, while StoreAdvancedPage writes one mode per button: a record
    // with kDitherBrighten shows as clip art and is stored as kDitherStandard.
    const bool clipArt = mode == kDitherStandard || mode == kDitherBrighten || mode == kDitherLowRes;
    const bool photograph = mode == kDitherFloydSteinberg || mode == kDitherJarvis || mode == kDitherStucki;
    SetChecked(hPage, kIdcClipArt, clipArt);
    SetChecked(hPage, kIdcPhotograph, photograph);
}

void FillColorMap(HWND hPage, const JobRecord& record) {
    SetChecked(hPage, kIdcColorMapping, record.ColorMapping != 0);
    // The editor needs mapping on and no stamp, while the box that turns mapping on needs neither
    // 3D nor stamp.
    EnableEditor(hPage, record.ColorMapping != 0 && record.RasterStamp == 0);
    EnableControls(hPage, {kIdcColorMapping}, record.Raster3D == 0 && record.RasterStamp == 0);
    SetChecked(hPage, kIdcBottomUp, record.EngraveDirection == kEngraveBottomUp);
    // Starting positions; the selection at the end of this method comes later, so what it sets
    // replaces them.
    SetBarPosition(hPage, kIdcMapPower, 50, true);
    SetBarPosition(hPage, kIdcMapSpeed, 50, true);
    SetBarPosition(hPage, kIdcMapFrequency, 25, true);
    SetBarPosition(hPage, kIdcMapFocus, 50, true);
    ClearList(hPage);
    // The count comes from the record and indexes ColorMap directly, so it is held between 0 and
    // kMaxColorCount: -3 is taken as 0.
    const LONG count = record.ColorCount < 0 ? 0 : record.ColorCount > kMaxColorCount ? kMaxColorCount : record.ColorCount;
    // An entry whose block cannot be had is left out.
    for (LONG i = 0; i < count; ++i) InsertMapEntry(hPage, -1, record.ColorMap[i]);
    // Asks the list and not the record, since entries may have been left out; -1 stands for no
    // selection.
    SelectAndShowMapEntry(hPage, MapEntryCount(hPage) == 0 ? -1 : 0);
}

// Must run after FillRasterType and FillColorMap, because it disables controls that they may just
// have enabled. Dithering ends up disabled in both branches, so the box only reports the raster
// type.
void FillJobAndFirmware(HWND hPage, const JobRecord& record) {
    if (record.JobType == kJobVector) {
        EnableControls(hPage, {kIdcDithering, kIdcClipArt, kIdcPhotograph, kIdcBottomUp}, false);
    } else {
        EnableControls(hPage, {kIdcBottomUp}, true);
        EnableControls(hPage, {kIdcDithering}, false);
    }
    SetChecked(hPage, kIdcNewUI, record.NewUI != 0);
    // A firmware update overrides job type and colour mapping alike; the language list and the
    // NewUI box are not touched.
    if (record.UpdateFirmware != 0) {
        EnableControls(hPage, {kIdcDithering, kIdcClipArt, kIdcPhotograph, kIdcColorMapping, kIdcBottomUp}, false);
        EnableEditor(hPage, false);
    }
}

void ShowRefusal(HWND hPage, LPCWSTR text) { MessageBoxW(hPage, text, kColormaps, MB_OK); }

constexpr LPCWSTR kTooManyColors = u"Too many colors in the map list, delete one!";
constexpr LPCWSTR kSameColor = u"The same color is already in the map list, pick another color!";

// Refuses a full list first and a colour already listed second, so each colour has one setting at
// most. A refusal leaves the list as it was.
void AddEntry(HWND hPage) {
    if (MapEntryCount(hPage) >= kMaxMapEntries) {
        ShowRefusal(hPage, kTooManyColors);
    } else if (FindMapColor(hPage, Module().CurrentColor) != -1) {
        ShowRefusal(hPage, kSameColor);
    } else {
        const int index = InsertMapEntry(hPage, -1, EditorMapEntry(hPage));
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the editor is not loaded again from the new
        // line. A negative index means nothing was inserted, and the selection stays.
        if (index >= 0) SendDlgItemMessageW(hPage, kIdcMapList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    MarkCustom();
}

void ModifyEntry(HWND hPage) {
    const int selected = static_cast<int>(SendDlgItemMessageW(hPage, kIdcMapList, LB_GETCURSEL, 0, 0));
    const int found = FindMapColor(hPage, Module().CurrentColor);
    // Finding the colour in the selected line itself is allowed: that is how power or speed is
    // changed while the colour stays. Only a match in another line is refused.
    if (found != -1 && found != selected) {
        ShowRefusal(hPage, kSameColor);
    } else if (selected >= 0) {
        // Read from the editor before the deletion, which frees the old entry through
        // WM_DELETEITEM. Inserting at the same index keeps the line's place in the list.
        const ColorMapEntry entry = EditorMapEntry(hPage);
        SendDlgItemMessageW(hPage, kIdcMapList, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
        const int index = InsertMapEntry(hPage, selected, entry);
        if (index >= 0) SendDlgItemMessageW(hPage, kIdcMapList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    MarkCustom();
}

void DeleteEntry(HWND hPage) {
    const int selected = static_cast<int>(SendDlgItemMessageW(hPage, kIdcMapList, LB_GETCURSEL, 0, 0));
    if (selected >= 0) {
        SendDlgItemMessageW(hPage, kIdcMapList, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
        const int count = MapEntryCount(hPage);
        // The next line has moved up to the deleted index. Deleting index 2 of three leaves two
        // lines and selects 1; deleting the only line gives -1, no selection.
        SelectAndShowMapEntry(hPage, selected < count ? selected : selected - 1);
    }
    MarkCustom();
}

void ChooseCurrentColor(HWND hPage) {
    // The dialog needs an array of 16 custom colours. This one is local, so colours defined there
    // are gone after the call.
    COLORREF custom[16];
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    CHOOSECOLORW chooser{};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = hPage;
    chooser.rgbResult = Module().CurrentColor;
    chooser.lpCustColors = custom;
    chooser.Flags = CC_RGBINIT | CC_FULLOPEN | CC_SOLIDCOLOR | CC_ANYCOLOR;
    // Cancel ends here with the current colour unchanged.
    if (!ChooseColorW(&chooser)) return;
    // Changes the editor's colour only; a list line takes it over through Add or Modify. The
    // invalidated swatch is then repainted by way of WM_DRAWITEM.
    Module().CurrentColor = chooser.rgbResult;
    InvalidateRect(GetDlgItem(hPage, kIdcSwatch), nullptr, TRUE);
}

void OnCommand(HWND hPage, int id, int code) {
    // FillAdvancedPage sets controls from a record; what they report meanwhile is not an edit by
    // the user and must not mark the configuration as changed.
    if (Module().Filling) return;
    const bool clicked = code == BN_CLICKED;
    switch (id) {
        case kIdcAdd:
            if (clicked) AddEntry(hPage);
            return;
        case kIdcModify:
            if (clicked) ModifyEntry(hPage);
            return;
        case kIdcDelete:
            if (clicked) DeleteEntry(hPage);
            return;
        case kIdcEditColor:
            if (clicked) ChooseCurrentColor(hPage);
            return;
        case kIdcMapList:
            if (code == LBN_SELCHANGE) {
                // Loads the chosen line into the editor; without a selection LB_GETCURSEL returns
                // -1, the value the other callers pass for none.
                SelectAndShowMapEntry(hPage, static_cast<int>(SendDlgItemMessageW(hPage, kIdcMapList, LB_GETCURSEL, 0, 0)));
            }
            return;
        case kIdcColorMapping:
            if (!clicked) return;
            EnableEditor(hPage, IsChecked(hPage, kIdcColorMapping));
            Changed(hPage);
            return;
        case kIdcDithering:
            if (!clicked) return;
            EnableControls(hPage, {kIdcClipArt, kIdcPhotograph}, IsChecked(hPage, kIdcDithering));
            Changed(hPage);
            return;
        case kIdcClipArt:
        case kIdcPhotograph:
        case kIdcBottomUp:
        case kIdcNewUI:
            if (clicked) Changed(hPage);
            return;
        case kIdcLanguage:
            if (code != CBN_SELCHANGE) return;
            SendChanged(hPage);
            // The list index serves as the language number, as in InitPage, and the captions
            // change at once, before anything is stored.
            SetAdvancedCaptions(hPage, static_cast<LONG>(SendDlgItemMessageW(hPage, kIdcLanguage, CB_GETCURSEL, 0, 0)));
            MarkCustom();
            return;
        default:
            return;
    }
}

// Takes the new position from the request, the current position and the thumb, then updates bar
// and label together. The request must be applied here because a scroll bar does not move its
// thumb by itself.
void OnScroll(HWND hPage, HWND bar, int request, int thumb) {
    const int id = GetDlgCtrlID(bar);
    for (const BarRule& rule : kEditorBars) {
        if (rule.bar != id) continue;
        const int position = NextBarPosition(rule, request, BarPosition(hPage, id), thumb);
        SetBarPosition(hPage, id, position, true);
        // The focus bar's position is not the number shown, so it is converted for the label; the
        // other bars show their position as it is.
        SetValueLabel(hPage, rule.label, rule.format, id == kIdcMapFocus ? FocusLabelValue(position) : position);
        Changed(hPage);
        return;
    }
}

void PaintSwatch(HWND swatch, HDC dc) {
    RECT client{};
    GetClientRect(swatch, &client);
    HBRUSH brush = CreateSolidBrush(Module().CurrentColor);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    // A brush cannot be deleted while a device context holds it, so the old objects go back first.
    // The black pen is a stock object and needs no deleting.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void FillBox(HDC dc, const RECT& box, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    // Rectangle draws its border with the pen, so a pen of the fill colour leaves no visible
    // frame.
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void DrawListLine(const DRAWITEMSTRUCT& item) {
    // The item data is the pointer to the entry itself; the list holds no text, and the line is
    // put together at each drawing.
    const auto* entry = reinterpret_cast<const ColorMapEntry*>(item.itemData);
    if (entry == nullptr) return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT swatch = item.rcItem;
    swatch.right = swatch.left + kSwatchWidth;
    FillBox(item.hDC, swatch, RGB(entry->Red, entry->Green, entry->Blue));
    RECT rest = item.rcItem;
    // Rectangle leaves out the right and bottom edges, so starting at swatch.right gives neither a
    // gap nor an overlap.
    rest.left = swatch.right;
    FillBox(item.hDC, rest, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const COLORREF oldText = SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF oldBack = SetBkColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Long enough for four ints of 11 characters, two percent signs and nine tabs: 55 characters.
    WCHAR line[80];
    // wsprintfW has no floating-point formats, hence the casts to int. Focus is printed times ten,
    // so 2 appears as 20.
    wsprintfW(line, u"%3d%%\t\t%3d%%\t\t%3d\t\t%3d\t\t\t", entry->Speed, entry->Power, static_cast<int>(entry->Frequency),
              static_cast<int>(entry->Focus * 10));
    RECT text = item.rcItem;
    text.left += kSwatchWidth + 1;
    // With DT_TABSTOP the second byte of the flags is the tab width, here two characters. The -1
    // makes DrawTextW find the end of the text itself.
    DrawTextW(item.hDC, line, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_TABSTOP | (2 << 8));
    SetBkColor(item.hDC, oldBack);
    SetTextColor(item.hDC, oldText);
}

// Serves both the swatch and the list. When another control is being drawn, the swatch is painted
// as well through its own device context, so it follows the current colour without a message of
// its own.
void OnDrawItem(HWND hPage, const DRAWITEMSTRUCT& item) {
    const HWND swatch = GetDlgItem(hPage, kIdcSwatch);
    if (item.hwndItem == swatch) {
        PaintSwatch(swatch, item.hDC);
    } else if (HDC dc = GetDC(swatch)) {
        PaintSwatch(swatch, dc);
        ReleaseDC(swatch, dc);
    }
    // An item id of -1 means an empty list: there is no entry to draw, only the focus frame that
    // shows where the keyboard is.
    if (item.CtlType != ODT_LISTBOX || item.itemID == static_cast<UINT>(-1)) {
        if (item.CtlType == ODT_LISTBOX && (item.itemAction & ODA_FOCUS)) DrawFocusRect(item.hDC, &item.rcItem);
        return;
    }
    if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) DrawListLine(item);
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes the frame; one
    // call therefore serves both gaining and losing the focus. It comes after the line, which
    // would paint over it.
    if (item.itemAction & ODA_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

void OnMeasureItem(HWND hPage, MEASUREITEMSTRUCT& item) {
    // Without item data the size passed in is left as it stands.
    if (item.itemData == 0) return;
    const HWND list = GetDlgItem(hPage, static_cast<int>(item.CtlID));
    HDC dc = GetDC(list);
    // Text metrics describe the font selected in the device context, so the list's own font is put
    // in before measuring and taken out before the release.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    RECT client{};
    GetClientRect(list, &client);
    item.itemHeight = static_cast<UINT>(metrics.tmHeight + 2);
    item.itemWidth = static_cast<UINT>(client.right);
}

// Sets up only what stays the same while the sheet is open: context, bar ranges and language
// names. The record's values come with PSN_SETACTIVE.
void InitPage(HWND hPage, const PROPSHEETPAGEW* page) {
    ModuleState& state = Module();
    // The sheet passes its context in the page's lParam. Either may be null, and the record
    // pointer is then null as well.
    auto* context = reinterpret_cast<SheetContext*>(page != nullptr ? page->lParam : 0);
    state.pAdvancedContext = context;
    state.pAdvancedRecord = context != nullptr ? &context->Record : nullptr;
    SetBarRange(hPage, kIdcMapPower, 0, kBarMaximum);
    SetBarRange(hPage, kIdcMapFocus, 0, kBarMaximum);
    // Speed and frequency start at 1, power and focus at 0.
    SetBarRange(hPage, kIdcMapSpeed, 1, kBarMaximum);
    SetBarRange(hPage, kIdcMapFrequency, 1, kBarMaximum);
    const HWND languages = GetDlgItem(hPage, kIdcLanguage);
    SendMessageW(languages, CB_RESETCONTENT, 0, 0);
    // Added in number order, because FillAdvancedPage's record and the list share the numbering:
    // index i is language i.
    for (int i = 0; i < kClassicLanguageCount; ++i) {
        const std::u16string name(LanguageName(i));
        SendMessageW(languages, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

// Carries edits between pages through UIRecord: each activation fills the page from it and leaving
// the page writes back to it. The sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY,
// so the last edits are stored by the time of the commit.
LRESULT OnNotify(HWND hPage, const NMHDR& header) {
    ModuleState& state = Module();
    switch (header.code) {
        case PSN_SETACTIVE:
            FillAdvancedPage(hPage, state.UIRecord);
            return 0;
        case PSN_KILLACTIVE:
            // Must come before ClearList, since it reads the entries that clearing frees.
            StoreAdvancedPage(hPage, state.UIRecord);
            ClearList(hPage);
            // FALSE lets the page lose the activation.
            return FALSE;
        case PSN_APPLY:
            // The flag lies in the module state, so once it is set a further PSN_APPLY does not
            // commit again.
            if (!state.Applied) {
                CommitSheetContext(state.pAdvancedContext);
                state.Applied = true;
            }
            return PSNRET_NOERROR;
        default:
            return PSNRET_NOERROR;
    }
}

}  // namespace

void FillAdvancedPage(HWND hPage, const JobRecord& record) {
    ModuleState& state = Module();
    // Makes OnCommand ignore the controls until the page is complete.
    state.Filling = true;
    SetAdvancedCaptions(hPage, record.Language);
    FillRasterType(hPage, record);
    FillColorMap(hPage, record);
    FillJobAndFirmware(hPage, record);
    state.Filling = false;
}

void StoreAdvancedPage(HWND hPage, JobRecord& record) {
    // The page has no stamp controls: a stamp record left with "Dithering"
    // off keeps its raster type and stamp settings as they were.
    const bool dithering = IsChecked(hPage, kIdcDithering);
    if (record.RasterStamp == 0 || dithering) {
        // With no stamp in the record, Dithering off means 3D. Switched on, it clears both 3D and
        // stamp.
        record.Raster3D = dithering ? 0 : 1;
        record.RasterStamp = 0;
    }
    record.DitherMode = IsChecked(hPage, kIdcClipArt)     ? kDitherStandard
                        : IsChecked(hPage, kIdcPhotograph) ? kDitherFloydSteinberg
                                                           : kDitherNone;
    record.ColorMapping = IsChecked(hPage, kIdcColorMapping) ? 1 : 0;
    record.EngraveDirection = IsChecked(hPage, kIdcBottomUp) ? kEngraveBottomUp : kEngraveTopDown;
    const int count = MapEntryCount(hPage);
    int stored = 0;
    // Two counters, because a line without an entry is skipped and the stored ones must lie
    // without gaps: three lines with the middle one missing fill ColorMap[0] and [1] and give a
    // count of 2. Places beyond the count keep their old content.
    for (int i = 0; i < count && stored < kMaxMapEntries; ++i) {
        if (const ColorMapEntry* entry = MapEntryAt(hPage, i)) record.ColorMap[stored++] = *entry;
    }
    record.ColorCount = stored;
    record.ColorMapReserved = 0;
    SetRecordText(record.ConfigurationName, RecordText(Module().ConfigurationDisplayName));
    const LRESULT language = SendDlgItemMessageW(hPage, kIdcLanguage, CB_GETCURSEL, 0, 0);
    // No selection comes back as CB_ERR, which is negative; that and an index outside the list are
    // stored as language 0.
    record.Language = language >= 1 && language < kClassicLanguageCount ? static_cast<LONG>(language) : 0;
    record.NewUI = IsChecked(hPage, kIdcNewUI) ? 1 : 0;
}

INT_PTR CALLBACK AdvancedPageProc(HWND hPage, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitPage(hPage, reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
            return TRUE;
        case WM_NOTIFY:
            // A dialog procedure's return value only says whether it handled the message; the
            // sheet reads the answer itself from DWLP_MSGRESULT.
            SetWindowLongPtrW(hPage, DWLP_MSGRESULT, OnNotify(hPage, *reinterpret_cast<const NMHDR*>(lParam)));
            return TRUE;
        case WM_COMMAND:
            OnCommand(hPage, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_HSCROLL:
            // The thumb position arrives in 16 bits and is widened as a signed number.
            OnScroll(hPage, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
            return TRUE;
        case WM_DRAWITEM:
            OnDrawItem(hPage, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_MEASUREITEM:
            OnMeasureItem(hPage, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            return TRUE;
        // Frees the entries for the whole page: deleting a line, emptying the list and destroying
        // it all lead here, so DeleteEntry and ModifyEntry must not free anything themselves.
        case WM_DELETEITEM: {
            const auto& deleted = *reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
            if (deleted.CtlType == ODT_LISTBOX) FreeMapEntry(deleted.itemData);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace orvale::ui
