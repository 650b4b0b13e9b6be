// The classic look the standard controls share: list rows and their
// highlight, item text colours, focus rectangles, raised faces (buttons,
// arrows, thumbs), sunken wells, push-button frames and check marks. A
// control decides what to draw and where; these decide how it looks.
#pragma once

#include "window_manager.h"

#include <string_view>

namespace orvale::user::classic {

// The text format of a single-line list row.
inline constexpr UINT kRowTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Fills `r` with the selection colour when `selected`; leaves it otherwise.
void PaintHighlight(HDC dc, const RECT& r, bool selected);

// The colour of an item's text: grey when disabled, the highlight text
// colour when selected, the window text colour otherwise.
COLORREF ItemTextColor(bool selected, bool disabled = false);

// Text drawn over what is already there, in `color`.
void UseTransparentText(HDC dc, COLORREF color);

// One row of a list box or a combo box's list: highlight, text colour and
// the text two pixels in from the left.
void PaintListRow(HDC dc, const RECT& row, std::u16string_view text, bool selected);

// The dotted focus rectangle, `r` grown by dx and dy (negative shrinks).
void PaintFocusRect(HDC dc, RECT r, int dx, int dy);

// A raised face in the button colour: push buttons' faces, scroll arrows,
// scroll and trackbar thumbs, drop-down buttons.
void PaintRaisedFace(HDC dc, const RECT& r);

// A sunken well filled with a system colour: trackbar channels, check boxes.
void PaintSunkenWell(HDC dc, const RECT& r, int colorIndex = COLOR_WINDOW);

// A push button's frame: the black default frame (which takes a pixel off
// each side of `r`) and the raised or pressed edge.
void PaintPushFrame(HDC dc, RECT& r, bool isDefault, bool pressed);

// The drop-down arrow centred in `button`.
void PaintDropArrow(HDC dc, const RECT& button);

// A scroll arrow's triangle centred in `button`, pointing left, right, up
// or down; grey when the bar is disabled.
enum class ArrowDirection { Left, Right, Up, Down };
void PaintScrollArrow(HDC dc, const RECT& button, ArrowDirection direction, bool disabled);

// A scroll bar's channel: the classic half-tone of highlight and face.
void PaintScrollChannel(HDC dc, const RECT& r);

// A check box's box (with its tick for checked and indeterminate) or a radio
// button's circle (with its dot for checked).
void PaintCheckMark(HDC dc, RECT box, bool radio, UINT check);

}  // namespace orvale::user::classic
