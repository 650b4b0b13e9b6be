// The item list shared by list boxes and combo boxes: strings or item data,
// sorting, selection, and the owner's WM_DELETEITEM / WM_MEASUREITEM.
#pragma once

#include "window_manager.h"

namespace orvale::user {

struct ListItem {
    std::u16string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

// The owning control's style bits that shape its list: list boxes and combo
// boxes name the same choices with different bits.
struct ListStyleBits {
    DWORD ownerDraw;   // fixed or variable owner-drawn items
    DWORD hasStrings;  // owner-drawn items that still keep their strings
    DWORD sort;
    UINT ownerType;    // ODT_LISTBOX or ODT_COMBOBOX
};

struct ItemList {
    std::vector<ListItem> items;
    int current = -1;
    int top = 0;
    int itemHeight = 16;
    bool hasStrings = true;
    bool sorted = false;
    bool ownerDraw = false;
    UINT ownerType = ODT_LISTBOX;

    // Takes owner drawing, strings and sorting from the control's creation style.
    void TakeStyle(const CREATESTRUCTW* create, const ListStyleBits& bits);
    int Insert(HWND owner, int index, LPARAM value);
    bool Delete(HWND owner, int index);
    void Reset(HWND owner);
    int Find(std::u16string_view prefix, int after, bool exact) const;
    void NotifyDelete(HWND owner, int index);
    void MeasureFixed(HWND owner);
    std::size_t TextLength(int index) const;
    int CopyText(int index, LPWSTR buffer) const;
};

}  // namespace orvale::user
