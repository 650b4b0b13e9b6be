// The item list of list boxes and combo boxes.
#include "item_list.h"

#include <cstring>

namespace orvale::user {
namespace {

// Holds the items behind list boxes and combo boxes and adjusts the current index as items are
// inserted or deleted. TakeStyle has to run before items are added, since it decides whether
// Insert reads its value as a string or as plain data, and whether it sorts. Sorting and searching
// ignore case by comparing upper-cased text. Deletions and height measurement go as messages to
// the parent of the owner window.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const std::u16string ua = UpperCase(a);
    const std::u16string ub = UpperCase(b);
    return ua.compare(ub);
}

}  // namespace

void ItemList::TakeStyle(const CREATESTRUCTW* create, const ListStyleBits& bits) {
    const DWORD style = create ? static_cast<DWORD>(create->style) : 0;
    ownerDraw = style & bits.ownerDraw;
    // Items carry text unless the list is owner-drawn without the string bit, so a plain list has
    // text whatever that bit says.
    hasStrings = !ownerDraw || (style & bits.hasStrings);
    sorted = style & bits.sort;
    ownerType = bits.ownerType;
}

int ItemList::Insert(HWND, int index, LPARAM value) {
    ListItem item;
    if (hasStrings) {
        item.text = value ? reinterpret_cast<LPCWSTR>(value) : u"";
    } else {
        item.data = static_cast<ULONG_PTR>(value);
    }
    // An index outside 0 to size appends, or finds the sorted place, where equal texts go after
    // those already there. A valid index is taken as given, even in a sorted list.
    if (index < 0 || index > static_cast<int>(items.size())) {
        index = static_cast<int>(items.size());
        if (sorted && hasStrings) {
            index = 0;
            while (index < static_cast<int>(items.size()) && CompareNoCase(items[index].text, item.text) <= 0) ++index;
        }
    }
    items.insert(items.begin() + index, std::move(item));
    // Keeps the same item selected: with current 2, inserting at 1 moves it to 3. A current of -1
    // stays as it is.
    if (current >= index) ++current;
    return index;
}

void ItemList::NotifyDelete(HWND owner, int index) {
    const ListItem& item = items[index];
    // Owner-drawn items are always reported, plain ones only if they carry data.
    if (!ownerDraw && item.data == 0) return;
    Window* window = orvale::user::Find(owner);
    if (!window) return;
    DELETEITEMSTRUCT deleted{ownerType, static_cast<UINT>(window->id), static_cast<UINT>(index), owner, item.data};
    Send(window->parent, WM_DELETEITEM, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&deleted));
}

bool ItemList::Delete(HWND owner, int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    // Must come before the erase, because the message carries the item's data.
    NotifyDelete(owner, index);
    items.erase(items.begin() + index);
    if (current == index) current = -1;
    else if (current > index) --current;
    if (top >= static_cast<int>(items.size())) top = std::max(0, static_cast<int>(items.size()) - 1);
    return true;
}

void ItemList::Reset(HWND owner) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) NotifyDelete(owner, i);
    items.clear();
    current = -1;
    top = 0;
}

int ItemList::Find(std::u16string_view prefix, int after, bool exact) const {
    const int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    const std::u16string wanted = UpperCase(prefix);
    for (int k = 1; k <= n; ++k) {
        // Starts after the given item and wraps round to end on it: with 3 items and after 2 the
        // order is 0, 1, 2. Values below -1 count as -1, which starts at 0.
        const int i = ((after < -1 ? -1 : after) + k) % n;
        if (!hasStrings) {
            // Without strings the search compares item data.
            if (items[i].data == reinterpret_cast<ULONG_PTR>(prefix.data())) return i;
            continue;
        }
        const std::u16string text = UpperCase(items[i].text);
        if (exact ? text == wanted : text.compare(0, wanted.size(), wanted) == 0) return i;
    }
    return -1;
}

void ItemList::MeasureFixed(HWND owner) {
    Window* window = orvale::user::Find(owner);
    if (!window) return;
    MEASUREITEMSTRUCT measure{ownerType, static_cast<UINT>(window->id), 0, static_cast<UINT>(ClientRectOf(*window).right),
                              static_cast<UINT>(itemHeight), 0};
    Send(window->parent, WM_MEASUREITEM, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&measure));
    // The current height goes out as the default, and a reply of 0 keeps it.
    if (measure.itemHeight > 0) itemHeight = static_cast<int>(measure.itemHeight);
}

std::size_t ItemList::TextLength(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size())) return static_cast<std::size_t>(-1);
    return hasStrings ? items[index].text.size() : sizeof(ULONG_PTR) / sizeof(WCHAR);
}

int ItemList::CopyText(int index, LPWSTR buffer) const {
    if (index < 0 || index >= static_cast<int>(items.size()) || !buffer) return -1;
    if (!hasStrings) {
        // The data value itself is copied, with no terminator; a 64-bit value fills 4 WCHARs,
        // matching TextLength.
        std::memcpy(buffer, &items[index].data, sizeof(ULONG_PTR));
        return static_cast<int>(sizeof(ULONG_PTR) / sizeof(WCHAR));
    }
    const std::u16string& text = items[index].text;
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[text.size()] = 0;
    return static_cast<int>(text.size());
}

}  // namespace orvale::user
