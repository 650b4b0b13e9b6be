// The fixed colours of the skinned dialog.
#pragma once

#include "wingdi.h"

namespace orvale::skinui {

// Background of pages, check boxes, lists and sliders.
inline constexpr COLORREF kPageColor = RGB(228, 235, 247);
// Captions drawn on button bitmaps.
inline constexpr COLORREF kCaptionColor = RGB(255, 255, 255);

}  // namespace orvale::skinui
