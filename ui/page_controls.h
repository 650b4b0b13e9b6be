// What both classic pages do with their controls: check boxes, enabling,
// scroll bars with their value labels, the scroll rules, and telling the
// property sheet about a change.
#pragma once

#include <windows.h>
#include <winuser.h>

#include <initializer_list>

namespace orvale::ui {

bool IsChecked(HWND hPage, int id);
void SetChecked(HWND hPage, int id, bool checked);
void EnableControls(HWND hPage, std::initializer_list<int> ids, bool enable);

// A scroll bar of a page: its range's low end, its page step, the static
// that shows its value and the label format ("%d%%" or "%d").
struct BarRule {
    int bar;
    int minimum;
    int step;
    int label;
    LPCWSTR format;
};
inline constexpr int kBarMaximum = 100;

int BarPosition(HWND hPage, int bar);
void SetBarPosition(HWND hPage, int bar, int position, bool redraw);
void SetBarRange(HWND hPage, int bar, int minimum, int maximum);
// Writes `value` into the label with the format.
void SetValueLabel(HWND hPage, int label, LPCWSTR format, int value);

// The new position for a scroll request at `position` (the pages' rule: a
// page step near either end moves by one), clamped to minimum..100.
int NextBarPosition(const BarRule& rule, int request, int position, int thumb);

// PSM_CHANGED to the property sheet (the page's parent).
void SendChanged(HWND hPage);

}  // namespace orvale::ui
