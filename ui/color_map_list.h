// The colour-map list of the Advanced page (list 3095): each item's data is
// a 24-byte ColorMapEntry block from the global heap, freed when the list
// deletes the item; and the editor that shows one entry (swatch and bars).
#pragma once

#include <windows.h>
#include <winuser.h>

#include "common/record.h"

namespace orvale::ui {

using namespace orvale::common;

inline constexpr int kMaxMapEntries = static_cast<int>(kMaxColorCount);

// The entry the editor shows when the list is empty.
ColorMapEntry DefaultMapEntry();

int MapEntryCount(HWND hPage);
// The item's block, or null.
const ColorMapEntry* MapEntryAt(HWND hPage, int index);
// Index of the first item with that colour, or -1.
int FindMapColor(HWND hPage, COLORREF color);
// Adds a copy of `entry` at `index` (-1: at the end) and returns its index;
// -1 (nothing added) when its block cannot be had.
int InsertMapEntry(HWND hPage, int index, const ColorMapEntry& entry);
// Frees a list item's block (WM_DELETEITEM).
void FreeMapEntry(ULONG_PTR itemData);

// Puts an entry into the editor: bars, labels, swatch and current colour.
void ShowMapEntry(HWND hPage, const ColorMapEntry& entry);
// Selects item `index` and shows it; an index outside the list shows the
// default entry.
void SelectAndShowMapEntry(HWND hPage, int index);
// The entry the editor holds (air assist 0).
ColorMapEntry EditorMapEntry(HWND hPage);

// The focus bar shows ten times the entry's focus.
int FocusLabelValue(int barPosition);

}  // namespace orvale::ui
