/*
 * Keeps three views of a colour-map entry in step: the members m_color and m_values, the sliders
 * and edit boxes, and the list rows, whose item data points to a ColorMapEntry. LoadPage copies
 * the working record into row blocks and StorePage copies the blocks back. Input arrives through
 * OnCommand for boxes and buttons, OnHScroll for slider scrolling, and OnNotify for slider
 * repaints and row selection. Editor values reach a row through Add or Modify. While m_bWriting is
 * set, change notices from the edit boxes are ignored, so the page does not answer its own writes.
 */
#include "skinui/color_page.h"

#include "skinui/captions.h"
#include "skinui/resource_ids.h"
#include "skinui/skin_app.h"
#include "skinui/skin_colors.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace orvale::skinui;

namespace {

constexpr LPCTSTR kMessageCaption = u"Color Mapping";
constexpr LPCTSTR kTooManyColors = u"Too many colors in the map list, delete one!";
constexpr LPCTSTR kBlackReserved = u"The color black is reserved, pick another color!";
constexpr LPCTSTR kSameColor = u"The same color is already in the map list, pick another color!";
// Rows share this one text; what tells them apart is the entry in their item data. OnMove relies
// on that when it swaps item data and leaves the text alone.
constexpr LPCTSTR kRowText = u"Good";

// Index 0, 1, 2 means red, green, blue here, in kColorEditIds, in kThumbColors and in m_color, so
// the four must keep the same order.
constexpr int kColorSliderIds[] = {kRedSlider, kGreenSlider, kBlueSlider};
constexpr int kColorEditIds[] = {kRedEdit, kGreenEdit, kBlueEdit};

// Thumb colours (normal, hovered, pressed) of the red, green and blue sliders.
constexpr COLORREF kThumbColors[3][3] = {
    {RGB(255, 90, 90), RGB(255, 0, 0), RGB(220, 15, 15)},
    {RGB(150, 255, 150), RGB(50, 255, 50), RGB(0, 255, 0)},
    {RGB(150, 150, 255), RGB(50, 50, 255), RGB(0, 0, 255)},
};

// The speed, power, frequency and focus rows; the focus slider runs 0..100
// for the focus value position x 10 - 500.
struct SettingRow {
    int slider, edit, decrease, increase, minimum, maximum;
};
// The order must match the Setting enum, which indexes this table as well as m_sliders and
// m_values. The limits are slider positions; the focus value has its own range, kFocusLimit on
// either side of zero.
constexpr SettingRow kSettingRows[] = {
    {kMapSpeedSlider, kMapSpeedEdit, kMapSpeedDecrease, kMapSpeedIncrease, 1, 100},
    {kMapPowerSlider, kMapPowerEdit, kMapPowerDecrease, kMapPowerIncrease, 0, 100},
    {kMapFrequencySlider, kMapFrequencyEdit, kMapFrequencyDecrease, kMapFrequencyIncrease, 1, 100},
    {kMapFocusSlider, kMapFocusEdit, kMapFocusDecrease, kMapFocusIncrease, 0, 100},
};
constexpr int kFocusLimit = 500;

// Maps -500, 0 and 500 to positions 0, 50 and 100. The division drops the last digit toward zero,
// so -125 gives -12 + 50 = 38, and PositionToFocus turns 38 back into -120.
int FocusToPosition(int focus) { return focus / 10 + 50; }
int PositionToFocus(int position) { return position * 10 - kFocusLimit; }

constexpr int kColumnWidths[] = {70, 80, 80, 75, 85};

struct ButtonBitmaps {
    LPCTSTR idle, hot, down, disabled;
};

// The controls EnableEditor switches together. The enable box is left out, so that it can still be
// ticked while the editor is off.
constexpr int kEditorControls[] = {
    kRedSlider,         kGreenSlider,       kBlueSlider,        kRedEdit,           kGreenEdit,
    kBlueEdit,          kMapSpeedDecrease,  kMapSpeedSlider,    kMapSpeedIncrease,  kMapSpeedEdit,
    kMapPowerDecrease,  kMapPowerSlider,    kMapPowerIncrease,  kMapPowerEdit,      kMapFrequencyDecrease,
    kMapFrequencySlider, kMapFrequencyIncrease, kMapFrequencyEdit, kMapFocusDecrease, kMapFocusSlider,
    kMapFocusIncrease,  kMapFocusEdit,      kMapAddButton,      kMapModifyButton,   kMapDeleteButton,
    kMapMoveUpButton,   kMapMoveDownButton, kMapList,
};

constexpr int kTextFontLabels[] = {kRedLabel,      kGreenLabel,        kBlueLabel,     kMapSpeedLabel,
                                   kMapPowerLabel, kMapFrequencyLabel, kMapFocusLabel, kColorSettingsGroup,
                                   kEnableColorMappingCheck};

// Either setting rules the map out. The page then shows the enable box cleared and greyed, and
// StorePage writes ColorMapping as 0.
bool MapUnavailable(const JobRecord& record) { return record.Raster3D != 0 || record.RasterStamp != 0; }

}  // namespace

COrvColorMapDialog::COrvColorMapDialog() : COrvPageDialog(kColorMapPage) {}

// The first call, made from CDialog::OnInitDialog, attaches the control members to their windows.
// Later calls through WriteValues and ReadValues just move the numbers and the check state.
void COrvColorMapDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kEnableColorMappingCheck, m_enableCheck);
    DDX_Control(dx, kColorSwatch, m_swatch);
    for (int i = 0; i < 3; ++i) DDX_Control(dx, kColorSliderIds[i], m_colorSliders[i]);
    for (int i = 0; i < kSettings; ++i) {
        DDX_Control(dx, kSettingRows[i].slider, m_sliders[i]);
        DDX_Control(dx, kSettingRows[i].decrease, m_decrease[i]);
        DDX_Control(dx, kSettingRows[i].increase, m_increase[i]);
    }
    DDX_Control(dx, kMapAddButton, m_addButton);
    DDX_Control(dx, kMapModifyButton, m_modifyButton);
    DDX_Control(dx, kMapDeleteButton, m_deleteButton);
    DDX_Control(dx, kMapMoveUpButton, m_upButton);
    DDX_Control(dx, kMapMoveDownButton, m_downButton);
    DDX_Control(dx, kMapList, m_list);
    for (int i = 0; i < 3; ++i) DDX_Text(dx, kColorEditIds[i], m_color[i]);
    for (int i = 0; i < kSettings; ++i) DDX_Text(dx, kSettingRows[i].edit, m_values[i]);
    DDX_Check(dx, kEnableColorMappingCheck, m_bEnable);
}

BOOL COrvColorMapDialog::OnInitDialog() {
    // The base call fills the edit boxes, and the change notices this raises must not reach the
    // edit handlers before the sliders have ranges and positions.
    m_bWriting = TRUE;
    CDialog::OnInitDialog();
    m_bWriting = FALSE;
    const JobRecord& record = WorkingRecord();
    m_bEnable = record.ColorMapping != 0 && !MapUnavailable(record) ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        m_colorSliders[i].SetRange(0, 255);
        m_colorSliders[i].SetPageSize(5);
        m_colorSliders[i].SetLineSize(1);
        m_colorSliders[i].SetThumbColors(kThumbColors[i][0], kThumbColors[i][1], kThumbColors[i][2]);
    }
    const bool any = record.ColorCount > 0;
    m_color = {any ? record.ColorMap[0].Red : 0, any ? record.ColorMap[0].Green : 0,
               any ? record.ColorMap[0].Blue : 0};
    for (int i = 0; i < 3; ++i) m_colorSliders[i].SetPos(m_color[i]);
    ShowColor();
    SetUpControls();

    m_list.RecomputeRowHeight();
    // Deletes the first column until the call fails, which leaves the list without columns before
    // the five are inserted.
    while (m_list.DeleteColumn(0)) {
    }
    const LONG language = record.Language;
    for (int column = 0; column < 5; ++column)
        m_list.InsertColumn(column, CaptionListItem(CaptionList::ColorMapHeading, language, column).data(),
                            LVCFMT_CENTER, kColumnWidths[column]);
    m_list.SetBkColor(kPageColor);
    // Comes last because it needs the list columns and the slider ranges set up above.
    LoadPage();
    return TRUE;
}

void COrvColorMapDialog::SetUpControls() {
    for (int i = 0; i < kSettings; ++i) {
        m_sliders[i].SetRange(kSettingRows[i].minimum, kSettingRows[i].maximum);
        m_sliders[i].SetPageSize(10);
        m_sliders[i].SetLineSize(5);
        m_sliders[i].LoadChannelBitmap(u"SLIDERCHANNELBAR");
        // Both spin buttons of a row act on the slider itself. The page learns the new position
        // from the slider's repaint notice in OnNotify.
        m_increase[i].LinkSlider(&m_sliders[i], COrvSpinBmpButton::Increase);
        m_increase[i].LoadAllBitmaps(u"SPINCOLDUP", u"SPINHOTUP", u"SPINDNUP", u"SPINDISUP");
        m_increase[i].SizeToContent();
        m_decrease[i].LinkSlider(&m_sliders[i], COrvSpinBmpButton::Decrease);
        m_decrease[i].LoadAllBitmaps(u"SPINCOLDDN", u"SPINHOTDN", u"SPINDNDN", u"SPINDISDN");
        m_decrease[i].SizeToContent();
    }
    const std::pair<COrvHoverBmpButton*, ButtonBitmaps> buttons[] = {
        {&m_addButton, {u"+IDLE", u"+HOT", u"+DN", u"+DIS"}},
        {&m_modifyButton, {u"MODIFYIDLE", u"MODIFYHOT", u"MODIFYDN", u"MODIFYDIS"}},
        {&m_deleteButton, {u"-IDLE", u"-HOT", u"-DN", u"-DIS"}},
        {&m_upButton, {u"BTUPIDLE", u"BTUPHOT", u"BTUPDN", u"BTUPDIS"}},
        {&m_downButton, {u"BTDNIDLE", u"BTDNHOT", u"BTDNDN", u"BTDNDIS"}},
    };
    for (const auto& [button, bitmaps] : buttons) {
        button->LoadAllBitmaps(bitmaps.idle, bitmaps.hot, bitmaps.down, bitmaps.disabled);
        button->SizeToContent();
    }
    // The brush is created once; a CBrush that already holds a handle must not be given another.
    if (m_pageBrush.m_hObject == nullptr) m_pageBrush.CreateSolidBrush(kPageColor);
    m_enableCheck.SetBackgroundBrush(&m_pageBrush);
    m_list.SetFont(SkinApp().TextFont(), FALSE);
}

// Runs on each LoadPage, so the page follows a changed language the next time it loads.
void COrvColorMapDialog::CaptionControls(LONG language) {
    for (const ControlText& caption : PageCaptions(CaptionPage::ColorMapping, language))
        SetDlgItemText(caption.control, caption.text.data());
    // Column 0 is skipped because its heading is the same in every language and OnInitDialog has
    // already set it.
    for (int column = 1; column < 5; ++column) {
        WCHAR text[256] = {};
        const std::u16string_view heading = CaptionListItem(CaptionList::ColorMapHeading, language, column);
        // Copying at most 255 characters into the zeroed buffer leaves a terminator in place,
        // which copy() does not write itself.
        heading.copy(text, std::min<std::size_t>(heading.size(), 255));
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 256;
        m_list.SendMessage(LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    }
    if (m_list.GetHeaderCtrl() != nullptr) m_list.GetHeaderCtrl()->Invalidate();
    m_labels.Fit(*this, kTextFontLabels, SkinApp().TextFont());
}

void COrvColorMapDialog::LoadPage() {
    if (m_hWnd == nullptr) return;
    const JobRecord& record = WorkingRecord();
    CaptionControls(record.Language);
    // A firmware update greys the box and the editor but leaves the tick as the record has it,
    // whereas MapUnavailable clears the tick too.
    const BOOL available = record.UpdateFirmware == 0 && !MapUnavailable(record);
    m_bEnable = record.ColorMapping != 0 && !MapUnavailable(record) ? 1 : 0;
    m_enableCheck.EnableWindow(available);
    EnableEditor(m_bEnable != 0 && available);

    m_list.DeleteAllItems();
    // The record has room for 16 entries; a larger count is read no further.
    const int count = std::clamp<LONG>(record.ColorCount, 0, kMaxEntries);
    for (int i = 0; i < count; ++i) {
        auto* block = static_cast<ColorMapEntry*>(COrvOwnerDrawList::AllocateRowBlock(sizeof(ColorMapEntry)));
        if (block == nullptr) break;
        const ColorMapEntry& entry = record.ColorMap[i];
        block->Red = entry.Red;
        block->Green = entry.Green;
        block->Blue = entry.Blue;
        block->Power = entry.Power;
        block->Speed = entry.Speed;
        block->Frequency = entry.Frequency;
        block->Focus = entry.Focus;
        // The editor has no control for AirAssist, so the value travels in the row block and
        // returns to the record in StorePage.
        block->AirAssist = entry.AirAssist;
        m_list.AppendRow(kRowText, block);
    }
    SelectRow(0);
    m_nLastLoaded = 0;

    if (ColorMapEntry* first = RowEntry(0)) {
        PlaceSettingSliders(*first);
    } else {
        // With an empty map the editor shows speed 50, power 50 and frequency 25; focus is 0 from
        // the zeroed entry. These equal the starting values of m_values.
        ColorMapEntry none{};
        none.Speed = 50;
        none.Power = 50;
        none.Frequency = 25;
        PlaceSettingSliders(none);
    }
    WriteValues();
}

// Stores the enable box and the rows. Editor values that were not put into a row by Add or Modify
// are not saved.
void COrvColorMapDialog::StorePage() {
    if (m_hWnd == nullptr) return;
    ReadValues();
    JobRecord& record = WorkingRecord();
    record.ColorMapping = m_bEnable != 0 ? 1 : 0;
    const int rows = std::min(m_list.GetItemCount(), kMaxEntries);
    for (int row = 0; row < rows; ++row)
        if (const ColorMapEntry* entry = RowEntry(row)) std::memcpy(&record.ColorMap[row], entry, sizeof(ColorMapEntry));
    // Slots from this count onward keep their old contents; the count is what ends the map for
    // LoadPage.
    record.ColorCount = rows;
    record.ColorMapReserved = 0;
}

void COrvColorMapDialog::EnableEditor(BOOL enable) {
    for (int id : kEditorControls)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
    if (m_list.m_hWnd != nullptr) m_list.Invalidate();  // its rows show whether it can be edited
}

// Each gradient shows what moving that one slider would give with the other two channels held. For
// colour 200, 100, 50 the red slider runs from 0, 100, 50 to 255, 100, 50.
void COrvColorMapDialog::ShowColor() {
    const int r = m_color[0], g = m_color[1], b = m_color[2];
    m_colorSliders[0].SetGradient(RGB(0, g, b), RGB(255, g, b));
    m_colorSliders[1].SetGradient(RGB(r, 0, b), RGB(r, 255, b));
    m_colorSliders[2].SetGradient(RGB(r, g, 0), RGB(r, g, 255));
    m_swatch.SetColor(RGB(r, g, b));
    if (m_swatch.m_hWnd != nullptr) m_swatch.Invalidate();
}

// Sets the members before the sliders, so the repaint notices that follow find no change. The edit
// boxes are not touched; callers follow with WriteValues.
void COrvColorMapDialog::PlaceSettingSliders(const ColorMapEntry& entry) {
    m_values[Speed] = entry.Speed;
    m_values[Power] = entry.Power;
    m_values[Frequency] = entry.Frequency;
    // A stored step outside -50..50 is shown at the nearer end of the range.
    m_values[Focus] = static_cast<int>(std::clamp<long long>(static_cast<long long>(entry.Focus) * 10, -kFocusLimit,
                                                             kFocusLimit));
    m_sliders[Speed].SetPos(entry.Speed);
    m_sliders[Power].SetPos(entry.Power);
    m_sliders[Frequency].SetPos(entry.Frequency);
    m_sliders[Focus].SetPos(FocusToPosition(m_values[Focus]));
    for (COrvColorSlider& slider : m_sliders) slider.Invalidate(FALSE);
}

void COrvColorMapDialog::LoadRowIntoEditor(int row) {
    const ColorMapEntry* entry = RowEntry(row);
    if (entry == nullptr) return;
    m_color = {entry->Red, entry->Green, entry->Blue};
    for (int i = 0; i < 3; ++i) m_colorSliders[i].SetPos(m_color[i]);
    ShowColor();
    PlaceSettingSliders(*entry);
    WriteValues();
    m_nLastLoaded = row;
}

// Setting an edit box raises EN_CHANGE at once. Without the flag the handler would read the boxes
// back while some still held old text, overwriting the members being written.
void COrvColorMapDialog::WriteValues() {
    m_bWriting = TRUE;
    UpdateData(FALSE);
    m_bWriting = FALSE;
}

// Overwrites m_color, m_values and m_bEnable from the controls, so a member changed in code must
// be written out first or it is lost. Returns FALSE when a box does not hold a readable number.
BOOL COrvColorMapDialog::ReadValues() { return UpdateData(TRUE); }

void COrvColorMapDialog::ColorSliderMoved() {
    for (int i = 0; i < 3; ++i) m_color[i] = m_colorSliders[i].GetPos();
    ShowColor();
    WriteValues();
}

void COrvColorMapDialog::SettingSliderMoved(Setting setting) {
    const int position = m_sliders[setting].GetPos();
    const int value = setting == Focus ? PositionToFocus(position) : position;
    // Repaints call this even when nothing moved; stopping here keeps them from rewriting the edit
    // boxes, including one the user is typing in.
    if (value == m_values[setting]) return;
    m_values[setting] = value;
    WriteValues();
}

// Holds a typed channel to 0..255: 300 becomes 255. The box is rewritten only when the clamp
// changed the number, which leaves the caret alone during normal typing.
void COrvColorMapDialog::ColorEditChanged(int channel) {
    if (!ReadValues()) return;
    int& value = m_color[channel];
    const int original = value;
    value = std::clamp(value, 0, 255);
    if (value != original) WriteValues();
    m_colorSliders[channel].SetPos(value);
    ShowColor();
}

void COrvColorMapDialog::SettingEditChanged(Setting setting) {
    if (!ReadValues()) return;
    int& value = m_values[setting];
    const int original = value;
    if (setting == Focus) {
        // The value follows as a multiple of ten toward zero at once; the
        // box shows it so when the user leaves it, so that a number can be
        // typed digit by digit.
        value = std::clamp(value, -kFocusLimit, kFocusLimit);
        m_sliders[Focus].SetPos(FocusToPosition(value / 10 * 10));
        m_sliders[Focus].Invalidate(FALSE);
        if (value != original) WriteValues();
        // With 125 typed, the slider stands at 62, which reads back as 120. Storing 120 here makes
        // the coming repaint see no change, so SettingSliderMoved leaves the typed 125 in the box.
        value = value / 10 * 10;
        return;
    }
    // Keeps the value within the row's limits, so a speed of 0 becomes 1 and a power of 250
    // becomes 100.
    value = std::clamp(value, kSettingRows[setting].minimum, kSettingRows[setting].maximum);
    m_sliders[setting].SetPos(value);
    m_sliders[setting].Invalidate(FALSE);
    if (value != original) WriteValues();
}

int COrvColorMapDialog::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

// Selecting a row that was not selected raises LVN_ITEMCHANGED, and OnNotify then loads it into
// the editor unless it is the row in m_nLastLoaded.
void COrvColorMapDialog::SelectRow(int row) {
    if (row < 0 || row >= m_list.GetItemCount()) return;
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}

// The bounds check lets callers pass the -1 that SelectedRow returns for no selection; they get
// null. The pointer refers to the row's own block, so writing through it changes the row.
ColorMapEntry* COrvColorMapDialog::RowEntry(int row) const {
    if (row < 0 || row >= m_list.GetItemCount()) return nullptr;
    return reinterpret_cast<ColorMapEntry*>(m_list.GetItemData(row));
}

int COrvColorMapDialog::RowWithColor(BYTE red, BYTE green, BYTE blue, int except) const {
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const ColorMapEntry* entry = RowEntry(row);
        if (row != except && entry != nullptr && entry->Red == red && entry->Green == green && entry->Blue == blue)
            return row;
    }
    return -1;
}

void COrvColorMapDialog::ShowMessage(LPCTSTR text) { ::MessageBoxW(m_hWnd, text, kMessageCaption, MB_OK); }

// Writes just the fields the editor shows. Focus goes back to steps of ten, so -120 and -125 both
// give -12. The byte casts count on values already held to their ranges.
void COrvColorMapDialog::FillEntry(ColorMapEntry& entry) const {
    entry.Red = static_cast<BYTE>(m_color[0]);
    entry.Green = static_cast<BYTE>(m_color[1]);
    entry.Blue = static_cast<BYTE>(m_color[2]);
    entry.Power = static_cast<BYTE>(m_values[Power]);
    entry.Speed = static_cast<BYTE>(m_values[Speed]);
    entry.Frequency = m_values[Frequency];
    entry.Focus = m_values[Focus] / 10;
}

void COrvColorMapDialog::OnAdd() {
    ReadValues();
    const BYTE r = static_cast<BYTE>(m_color[0]), g = static_cast<BYTE>(m_color[1]), b = static_cast<BYTE>(m_color[2]);
    // Refuses a new row once 16 are present, which keeps the list within what StorePage writes.
    if (m_list.GetItemCount() > kMaxEntries - 1) return ShowMessage(kTooManyColors);
    if (r == 0 && g == 0 && b == 0) return ShowMessage(kBlackReserved);
    if (RowWithColor(r, g, b, -1) >= 0) return ShowMessage(kSameColor);
    auto* block = static_cast<ColorMapEntry*>(COrvOwnerDrawList::AllocateRowBlock(sizeof(ColorMapEntry)));
    if (block == nullptr) return;
    FillEntry(*block);
    const int row = m_list.AppendRow(kRowText, block);
    if (row < 0) return;
    SelectRow(row);
    m_nLastLoaded = row;
}

void COrvColorMapDialog::OnModify() {
    ReadValues();
    const BYTE r = static_cast<BYTE>(m_color[0]), g = static_cast<BYTE>(m_color[1]), b = static_cast<BYTE>(m_color[2]);
    const int row = SelectedRow();
    // The selected row is left out of the search, so changing only its speed or power is not taken
    // for a duplicate of its own colour.
    if (RowWithColor(r, g, b, row) >= 0) return ShowMessage(kSameColor);
    if (r == 0 && g == 0 && b == 0) return ShowMessage(kBlackReserved);
    ColorMapEntry* entry = RowEntry(row);
    if (entry == nullptr) return;
    // Working on a copy means the comparison below can differ only in fields FillEntry wrote; an
    // unchanged row is not redrawn.
    ColorMapEntry changed = *entry;
    FillEntry(changed);
    if (std::memcmp(&changed, entry, sizeof changed) == 0) return;
    *entry = changed;  // AirAssist and the spare bytes stay as they were
    m_list.RedrawItems(row, row);
    SelectRow(row);
    m_nLastLoaded = row;
}

void COrvColorMapDialog::OnDelete() {
    const int row = SelectedRow();
    if (row < 0) return;
    m_list.DeleteItem(row);
    // Selects the row above the deleted one: after deleting row 3, row 2. After deleting row 0 it
    // selects the new row 0.
    if (m_list.GetItemCount() > 0) SelectRow(row > 0 ? row - 1 : 0);
}

void COrvColorMapDialog::OnMove(int direction) {
    ReadValues();
    const int row = SelectedRow();
    const int other = row + direction;
    // The test on row is needed as well: with no selection, row is -1 and moving down would make
    // other 0, a valid row.
    if (row < 0 || other < 0 || other >= m_list.GetItemCount()) return;
    // Swaps the entry pointers of the two rows, not the entries. This is done before SelectRow, so
    // the selection notice finds the moved entry in its new place.
    const DWORD_PTR moving = m_list.GetItemData(row);
    m_list.SetItemData(row, m_list.GetItemData(other));
    m_list.SetItemData(other, moving);
    m_list.RedrawItems(std::min(row, other), std::max(row, other));
    SelectRow(other);
}

BOOL COrvColorMapDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        if (m_bWriting) return TRUE;
        for (int i = 0; i < 3; ++i)
            if (kColorEditIds[i] == id) return ColorEditChanged(i), TRUE;
        if (id == kMapFocusEdit) {
            // A lone minus sign is a negative focus on its way.
            CString text;
            GetDlgItemText(id, text);
            // Returns before ReadValues, which could not read "-" as a number.
            if (text == CString(u"-")) return TRUE;
        }
        for (int i = 0; i < kSettings; ++i)
            if (kSettingRows[i].edit == id) return SettingEditChanged(static_cast<Setting>(i)), TRUE;
    } else if (code == EN_KILLFOCUS && id == kMapFocusEdit) {
        // Leaving the focus box shows the value it stands for.
        if (ReadValues()) {
            m_values[Focus] = std::clamp(m_values[Focus], -kFocusLimit, kFocusLimit) / 10 * 10;
            WriteValues();
        }
        return TRUE;
    } else if (code == BN_CLICKED) {
        // The base class sees the click first, then the page acts on it.
        const BOOL result = COrvPageDialog::OnCommand(wParam, lParam);
        switch (id) {
            case kEnableColorMappingCheck:
                ReadValues();
                EnableEditor(m_enableCheck.GetCheck() == BST_CHECKED);
                break;
            case kMapAddButton: OnAdd(); break;
            case kMapModifyButton: OnModify(); break;
            case kMapDeleteButton: OnDelete(); break;
            case kMapMoveUpButton: OnMove(-1); break;
            case kMapMoveDownButton: OnMove(+1); break;
            default: break;
        }
        return result;
    }
    return COrvPageDialog::OnCommand(wParam, lParam);
}

BOOL COrvColorMapDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const BOOL handled = COrvPageDialog::OnNotify(wParam, lParam, result);
    if (header == nullptr) return handled;
    if (header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
        // A setting slider tells its page whenever it repaints (also after a
        // spin button moved it).
        const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
        // Other drawing stages are ignored, so a repaint is handled once.
        if (draw->dwDrawStage == CDDS_PREPAINT)
            for (int i = 0; i < kSettings; ++i)
                if (header->hwndFrom == m_sliders[i].m_hWnd) SettingSliderMoved(static_cast<Setting>(i));
    } else if (header->code == static_cast<UINT>(LVN_ITEMCHANGED) && header->hwndFrom == m_list.m_hWnd) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Reacts only when a row becomes selected, not when it loses selection or merely changes
        // focus.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
            !(change->uOldState & LVIS_SELECTED)) {
            const int row = change->iItem;
            // A row already loaded is not loaded again, so reselecting it does not wipe values
            // changed in the editor.
            if (row != m_nLastLoaded && RowEntry(row) != nullptr) LoadRowIntoEditor(row);
        }
    }
    return handled;
}

void COrvColorMapDialog::OnHScroll(UINT code, UINT position, CWnd* control) {
    COrvPageDialog::OnHScroll(code, position, control);
    if (control == nullptr) return;
    for (const COrvColorSlider& slider : m_colorSliders)
        if (control->m_hWnd == slider.m_hWnd) return ColorSliderMoved();
    // The same move may also arrive through the slider's repaint; whichever comes second finds the
    // value unchanged and stops.
    for (int i = 0; i < kSettings; ++i)
        if (control->m_hWnd == m_sliders[i].m_hWnd) return SettingSliderMoved(static_cast<Setting>(i));
}

HBRUSH COrvColorMapDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
    HBRUSH brush = COrvPageDialog::OnCtlColor(dc, control, ctlColor);
    // Labels and boxes draw their text without a filled background, so the page colour shows
    // behind it.
    if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN) dc->SetBkMode(TRANSPARENT);
    return brush;
}
