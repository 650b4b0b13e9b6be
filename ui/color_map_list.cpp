// List items and the editor of the colour map.
#include "ui/color_map_list.h"

#include "ui/module_state.h"
#include "ui/page_controls.h"
#include "ui/resource_ids.h"

namespace orvale::ui {
namespace {

// Keeps the colour map as blocks hanging on list box items and moves one entry at a time between
// the list and the editor. InsertMapEntry copies an entry into a block that the list item then
// holds until FreeMapEntry releases it; MapEntryAt only lends a pointer to it. ShowMapEntry and
// EditorMapEntry are opposites: the colour passes through Module().CurrentColor, the other values
// through the bars, and focus is shifted by this offset both ways.
constexpr int kFocusOffset = 50;  // bar position of focus 0

COLORREF ColorOf(const ColorMapEntry& entry) { return RGB(entry.Red, entry.Green, entry.Blue); }

}  // namespace

ColorMapEntry DefaultMapEntry() {
    ColorMapEntry entry{};
    entry.Red = entry.Green = entry.Blue = 128;
    entry.Power = 50;
    entry.Speed = 50;
    entry.Frequency = 25;
    return entry;
}

int MapEntryCount(HWND hPage) { return static_cast<int>(SendDlgItemMessageW(hPage, kIdcMapList, LB_GETCOUNT, 0, 0)); }

// The pointer is good only until the item is deleted. An index outside the list yields LB_ERR and
// so null.
const ColorMapEntry* MapEntryAt(HWND hPage, int index) {
    const LRESULT data = SendDlgItemMessageW(hPage, kIdcMapList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (data == LB_ERR || data == 0) return nullptr;
    return reinterpret_cast<const ColorMapEntry*>(data);
}

int FindMapColor(HWND hPage, COLORREF color) {
    const int count = MapEntryCount(hPage);
    for (int i = 0; i < count; ++i) {
        const ColorMapEntry* entry = MapEntryAt(hPage, i);
        // The mask drops the top byte of a COLORREF, which ColorOf leaves zero: 0x020000FF still
        // finds the entry with red 255.
        if (entry != nullptr && ColorOf(*entry) == (color & 0xFFFFFF)) return i;
    }
    return -1;
}

int InsertMapEntry(HWND hPage, int index, const ColorMapEntry& entry) {
    // GPTR memory is fixed, so the pointer is also the handle; that lets FreeMapEntry pass the
    // item data straight to GlobalFree.
    auto* block = static_cast<ColorMapEntry*>(GlobalAlloc(GPTR, sizeof(ColorMapEntry)));
    if (block == nullptr) return -1;
    block->Red = entry.Red;
    block->Green = entry.Green;
    block->Blue = entry.Blue;
    block->Power = entry.Power;
    block->Speed = entry.Speed;
    block->Frequency = entry.Frequency;
    block->Focus = entry.Focus;
    block->AirAssist = entry.AirAssist;
    // The list must be owner-drawn without LBS_HASSTRINGS, for only then is the pointer itself
    // stored as item data.
    const LRESULT at = SendDlgItemMessageW(hPage, kIdcMapList, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(block));
    // LB_ERR and LB_ERRSPACE are both negative. The list has not taken the block, so it is freed
    // here.
    if (at < 0) {
        GlobalFree(block);
        return -1;
    }
    return static_cast<int>(at);
}

void FreeMapEntry(ULONG_PTR itemData) {
    if (itemData != 0) GlobalFree(reinterpret_cast<HGLOBAL>(itemData));
}

// Bar position 53 gives 30, 50 gives 0 and 45 gives -50.
int FocusLabelValue(int barPosition) { return 10 * (barPosition - kFocusOffset); }

void ShowMapEntry(HWND hPage, const ColorMapEntry& entry) {
    SetBarPosition(hPage, kIdcMapPower, entry.Power, true);
    SetBarPosition(hPage, kIdcMapSpeed, entry.Speed, true);
    SetBarPosition(hPage, kIdcMapFrequency, entry.Frequency, true);
    SetBarPosition(hPage, kIdcMapFocus, entry.Focus + kFocusOffset, true);
    SetValueLabel(hPage, kIdcMapPowerValue, u"%d%%", entry.Power);
    SetValueLabel(hPage, kIdcMapSpeedValue, u"%d%%", entry.Speed);
    SetValueLabel(hPage, kIdcMapFrequencyValue, u"%d", entry.Frequency);
    SetValueLabel(hPage, kIdcMapFocusValue, u"%d", entry.Focus * 10);
    Module().CurrentColor = ColorOf(entry);
    InvalidateRect(GetDlgItem(hPage, kIdcSwatch), nullptr, TRUE);
}

void SelectAndShowMapEntry(HWND hPage, int index) {
    // An index of -1 clears the selection.
    SendDlgItemMessageW(hPage, kIdcMapList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    const ColorMapEntry* entry = index >= 0 && index < MapEntryCount(hPage) ? MapEntryAt(hPage, index) : nullptr;
    ShowMapEntry(hPage, entry != nullptr ? *entry : DefaultMapEntry());
}

ColorMapEntry EditorMapEntry(HWND hPage) {
    ColorMapEntry entry{};
    const COLORREF color = Module().CurrentColor;
    entry.Red = GetRValue(color);
    entry.Green = GetGValue(color);
    entry.Blue = GetBValue(color);
    // The cast keeps the low eight bits, so the power and speed bars must stay within 0..255.
    entry.Power = static_cast<BYTE>(BarPosition(hPage, kIdcMapPower));
    entry.Speed = static_cast<BYTE>(BarPosition(hPage, kIdcMapSpeed));
    entry.Frequency = BarPosition(hPage, kIdcMapFrequency);
    entry.Focus = BarPosition(hPage, kIdcMapFocus) - kFocusOffset;
    entry.AirAssist = 0;
    return entry;
}

}  // namespace orvale::ui
