// Combo boxes: drop-down lists and drop-downs with an edit part; items,
// selection, item data, and the notifications of a user's pick.
#include "item_list.h"

#include <cstring>

namespace orvale::user {
namespace {

struct ComboState : ControlState {
    ItemList list;
    bool dropped = false;
    bool focused = false;
    std::size_t limit = 30000;
};

bool HasEdit(const Window& window) { return (window.style & 3) != CBS_DROPDOWNLIST; }

void ShowSelection(HWND hwnd, ComboState& state) {
    Window* window = Find(hwnd);
    const int index = state.list.current;
    if (HasEdit(*window)) {
        window->text = index >= 0 && state.list.hasStrings ? state.list.items[index].text : std::u16string();
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Drop(HWND hwnd, ComboState& state, bool open) {
    if (state.dropped == open) return;
    state.dropped = open;
    NotifyParentCommand(hwnd, open ? CBN_DROPDOWN : CBN_CLOSEUP);
}

void Paint(HWND hwnd, HDC dc) {
    Window* window = Find(hwnd);
    ComboState* state = StateOf<ComboState>(hwnd);
    if (!window || !state) return;
    RECT client = ClientRectOf(*window);
    HBRUSH brush = ControlColor(hwnd, HasEdit(*window) ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX, dc);
    if (brush) FillRect(dc, &client, brush);
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    RECT button{client.right - 18, client.top + 2, client.right - 2, client.bottom - 2};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < 4; ++i) {
        MoveToEx(dc, cx - 3 + i, cy - 1 + i, nullptr);
        LineTo(dc, cx + 4 - i, cy - 1 + i);
    }
    SelectObject(dc, oldPen);
    RECT text{client.left + 3, client.top + 2, button.left - 1, client.bottom - 2};
    const int index = state->list.current;
    if (state->list.ownerDraw && !HasEdit(*window)) {
        UINT itemState = ODS_COMBOBOXEDIT | (state->focused ? ODS_SELECTED | ODS_FOCUS : 0);
        if (window->style & WS_DISABLED) itemState |= ODS_DISABLED;
        DRAWITEMSTRUCT item{ODT_COMBOBOX, static_cast<UINT>(window->id), static_cast<UINT>(index), ODA_DRAWENTIRE,
                            itemState, hwnd, dc, text, index >= 0 ? state->list.items[index].data : 0};
        Send(window->parent, WM_DRAWITEM, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&item));
        return;
    }
    const std::u16string shown = HasEdit(*window) ? window->text
                                 : index >= 0 ? state->list.items[index].text : std::u16string();
    const bool highlight = state->focused && !HasEdit(*window);
    if (highlight) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((window->style & WS_DISABLED) ? COLOR_GRAYTEXT
                                 : highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* state = EnsureState<ComboState>(hwnd);
    Window* window = Find(hwnd);
    if (!state || !window) return 0;
    ItemList& list = state->list;
    const int count = static_cast<int>(list.items.size());
    auto valid = [&](WPARAM index) { return static_cast<int>(index) >= 0 && static_cast<int>(index) < count; };
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            const DWORD style = create ? static_cast<DWORD>(create->style) : 0;
            list.ownerDraw = style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
            list.hasStrings = !list.ownerDraw || (style & CBS_HASSTRINGS);
            list.sorted = style & CBS_SORT;
            list.ownerType = ODT_COMBOBOX;
            return TRUE;
        }
        case WM_CREATE:
            if (list.ownerDraw) list.MeasureFixed(hwnd);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (HasEdit(*window) ? DLGC_HASSETSEL : 0);
        case CB_ADDSTRING:
            return list.Insert(hwnd, -1, lParam);
        case CB_INSERTSTRING:
            return list.Insert(hwnd, static_cast<int>(wParam) < 0 ? count : std::min<int>(static_cast<int>(wParam), count), lParam);
        case CB_DELETESTRING:
            if (!list.Delete(hwnd, static_cast<int>(wParam))) return CB_ERR;
            InvalidateRect(hwnd, nullptr, TRUE);
            return static_cast<LRESULT>(list.items.size());
        case CB_RESETCONTENT:
            list.Reset(hwnd);
            if (HasEdit(*window)) window->text.clear();
            InvalidateRect(hwnd, nullptr, TRUE);
            return CB_OKAY;
        case CB_GETCOUNT:
            return count;
        case CB_GETCURSEL:
            return list.current;
        case CB_SETCURSEL:
            if (!valid(wParam)) {
                list.current = -1;
                ShowSelection(hwnd, *state);
                return CB_ERR;
            }
            list.current = static_cast<int>(wParam);
            ShowSelection(hwnd, *state);
            return list.current;
        case CB_GETLBTEXT:
            return valid(wParam) ? list.CopyText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam)) : CB_ERR;
        case CB_GETLBTEXTLEN:
            return valid(wParam) ? static_cast<LRESULT>(list.TextLength(static_cast<int>(wParam))) : CB_ERR;
        case CB_GETITEMDATA:
            return valid(wParam) ? static_cast<LRESULT>(list.items[wParam].data) : CB_ERR;
        case CB_SETITEMDATA:
            if (!valid(wParam)) return CB_ERR;
            list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
            return CB_OKAY;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            const auto* text = reinterpret_cast<LPCWSTR>(lParam);
            const int found = list.Find(text ? text : u"", static_cast<int>(wParam), message == CB_FINDSTRINGEXACT);
            if (message == CB_SELECTSTRING && found >= 0) {
                list.current = found;
                ShowSelection(hwnd, *state);
            }
            return found;
        }
        case CB_SHOWDROPDOWN:
            Drop(hwnd, *state, wParam != 0);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return state->dropped;
        case CB_SETITEMHEIGHT:
            list.itemHeight = static_cast<int>(lParam);
            return CB_OKAY;
        case CB_GETITEMHEIGHT:
            return list.itemHeight;
        case CB_LIMITTEXT:
            state->limit = wParam ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
            return TRUE;
        case CB_GETEDITSEL:
            return MAKELONG(0, static_cast<WORD>(window->text.size()));
        case CB_SETEDITSEL:
            return HasEdit(*window) ? TRUE : CB_ERR;
        case CB_GETDROPPEDCONTROLRECT:
            if (lParam) {
                GetWindowRect(hwnd, reinterpret_cast<RECT*>(lParam));
                reinterpret_cast<RECT*>(lParam)->bottom += list.itemHeight * std::max(1, std::min(count, 8));
            }
            return TRUE;
        case orvale::platform::kPickItemMessage: {
            // A user's pick: open the list, click the item, the list closes.
            if (!valid(wParam)) return CB_ERR;
            SetFocus(hwnd);
            Drop(hwnd, *state, true);
            const bool changed = list.current != static_cast<int>(wParam);
            list.current = static_cast<int>(wParam);
            ShowSelection(hwnd, *state);
            if (changed) NotifyParentCommand(hwnd, CBN_SELCHANGE);
            if (!IsWindow(hwnd)) return 0;
            NotifyParentCommand(hwnd, CBN_SELENDOK);
            if (!IsWindow(hwnd)) return 0;
            if (ComboState* s = StateOf<ComboState>(hwnd)) Drop(hwnd, *s, false);
            return StateOf<ComboState>(hwnd) ? StateOf<ComboState>(hwnd)->list.current : CB_ERR;
        }
        case WM_SETTEXT:
            if (!HasEdit(*window)) {
                const int found = list.Find(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", -1, true);
                if (found < 0) return CB_ERR;
                list.current = found;
                InvalidateRect(hwnd, nullptr, TRUE);
                return TRUE;
            }
            window->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            std::u16string shown = window->text;
            if (!HasEdit(*window)) shown = list.current >= 0 && list.hasStrings ? list.items[list.current].text : u"";
            if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(shown.size());
            if (!wParam || !lParam) return 0;
            const std::size_t n = std::min<std::size_t>(wParam - 1, shown.size());
            std::memcpy(reinterpret_cast<LPWSTR>(lParam), shown.data(), n * sizeof(WCHAR));
            reinterpret_cast<LPWSTR>(lParam)[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_CHAR: {
            if (!HasEdit(*window)) return 0;
            const WCHAR ch = static_cast<WCHAR>(wParam);
            if (ch == 0x08) {
                if (window->text.empty()) return 0;
                window->text.pop_back();
            } else if (ch >= 0x20) {
                if (window->text.size() >= state->limit) return 0;
                window->text.push_back(ch);
            } else {
                return 0;
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParentCommand(hwnd, CBN_EDITUPDATE);
            if (IsWindow(hwnd)) NotifyParentCommand(hwnd, CBN_EDITCHANGE);
            return 0;
        }
        case WM_KEYDOWN: {
            int index = list.current;
            switch (wParam) {
                case VK_UP: index = std::max(0, index - 1); break;
                case VK_DOWN: index = std::min(count - 1, index + 1); break;
                case VK_HOME: index = 0; break;
                case VK_END: index = count - 1; break;
                case VK_F4:
                    Drop(hwnd, *state, !state->dropped);
                    return 0;
                default: return 0;
            }
            if (index >= 0 && index != list.current) {
                list.current = index;
                ShowSelection(hwnd, *state);
                NotifyParentCommand(hwnd, CBN_SELCHANGE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            Drop(hwnd, *state, !state->dropped);
            return 0;
        case WM_SETFOCUS:
            state->focused = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParentCommand(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state->focused = false;
            if (state->dropped) {
                NotifyParentCommand(hwnd, CBN_SELENDCANCEL);
                if (ComboState* s = StateOf<ComboState>(hwnd)) Drop(hwnd, *s, false);
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParentCommand(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_DESTROY:
            list.Reset(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            PAINTSTRUCT ps;
            HDC dc = message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps);
            if (dc) Paint(hwnd, dc);
            if (message == WM_PAINT && dc) EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace orvale::user
