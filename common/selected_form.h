// The selected form: the paper a record settles on, as the device and the
// user interfaces need it (size and imageable area in micrometres).
#pragma once

#include <windows.h>

namespace orvale::common {

struct SelectedForm {
    LONG Width;
    LONG Length;
    LONG ImageableLeft;
    LONG ImageableTop;
    LONG ImageableRight;   // a coordinate, not a margin
    LONG ImageableBottom;  // a coordinate, not a margin
};
static_assert(sizeof(SelectedForm) == 24);

// A piece of paper with its whole area imageable.
constexpr SelectedForm WholePieceForm(LONG width, LONG length) { return {width, length, 0, 0, width, length}; }

}  // namespace orvale::common
