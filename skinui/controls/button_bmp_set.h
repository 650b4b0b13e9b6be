// A bitmap set: the idle, pressed, hot and disabled pictures of a skinned
// button, loaded from the library's resources by name.
#pragma once

#include "afxwin.h"

class COrvButtonBmpSet {
public:
    // Loads the four bitmaps; a name that fails to load leaves its picture
    // empty (drawn as the button-face colour). FALSE when any failed.
    BOOL Load(LPCTSTR idle, LPCTSTR hot, LPCTSTR down, LPCTSTR disabled);

    CBitmap m_idle;
    CBitmap m_down;
    CBitmap m_hot;
    CBitmap m_disabled;
};

namespace orvale::skinui {

// Copies `bitmap` to the top left of `dc`, or fills `rect` with the
// button-face colour when the bitmap is missing.
void DrawBitmapOrFace(CDC& dc, CBitmap* bitmap, const CRect& rect);

}  // namespace orvale::skinui
