// Control helpers and the scroll rules of the classic pages.
#include "ui/page_controls.h"

#include <commctrl.h>

#include <algorithm>

namespace orvale::ui {

// Wraps the dialog and scroll bar calls that take a page and a control id, and works out where a
// scroll request moves a bar. NextBarPosition only computes: it touches no control, so moving the
// bar, updating its label and telling the sheet are separate calls.
bool IsChecked(HWND hPage, int id) { return IsDlgButtonChecked(hPage, id) == BST_CHECKED; }

void SetChecked(HWND hPage, int id, bool checked) { CheckDlgButton(hPage, id, checked ? BST_CHECKED : BST_UNCHECKED); }

void EnableControls(HWND hPage, std::initializer_list<int> ids, bool enable) {
    for (int id : ids) EnableWindow(GetDlgItem(hPage, id), enable ? TRUE : FALSE);
}

int BarPosition(HWND hPage, int bar) { return GetScrollPos(GetDlgItem(hPage, bar), SB_CTL); }

void SetBarPosition(HWND hPage, int bar, int position, bool redraw) {
    SetScrollPos(GetDlgItem(hPage, bar), SB_CTL, position, redraw ? TRUE : FALSE);
}

void SetBarRange(HWND hPage, int bar, int minimum, int maximum) {
    SetScrollRange(GetDlgItem(hPage, bar), SB_CTL, minimum, maximum, FALSE);
}

void SetValueLabel(HWND hPage, int label, LPCWSTR format, int value) {
    WCHAR text[32];
    wsprintfW(text, format, value);
    SetDlgItemTextW(hPage, label, text);
}

int NextBarPosition(const BarRule& rule, int request, int position, int thumb) {
    const auto lineLeft = [&] { return position > rule.minimum ? position - 1 : position; };
    const auto lineRight = [&] { return position < kBarMaximum ? position + 1 : position; };
    int next = position;
    switch (request) {
        case SB_LINELEFT: next = lineLeft(); break;
        case SB_LINERIGHT: next = lineRight(); break;
        case SB_PAGELEFT: next = position > rule.step ? position - rule.step : lineLeft(); break;
        // With step 10, a page right from 89 gives 99, but from 90 it gives 91, since 100 isn't
        // below the maximum.
        case SB_PAGERIGHT: next = position + rule.step < kBarMaximum ? position + rule.step : lineRight(); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: next = thumb; break;
        case SB_LEFT: next = rule.minimum; break;
        case SB_RIGHT: next = kBarMaximum; break;
        // Other requests, such as SB_ENDSCROLL, keep the current position.
        default: break;
    }
    // Catches a page left that lands below the minimum: with minimum 10 and step 10, position 12
    // gives 2, raised to 10. The minimum must not exceed 100.
    return std::clamp(next, rule.minimum, kBarMaximum);
}

void SendChanged(HWND hPage) {
    SendMessageW(GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
}

}  // namespace orvale::ui
