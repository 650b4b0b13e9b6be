// Push buttons, tab buttons and the symbol buttons (information, close,
// colour map commands, spin arrows): a steel face over the colour of what
// lies behind the button.
#pragma once

#include "skinui/artwork/image.h"
#include "skinui/artwork/theme.h"

#include <functional>

namespace orvale::artwork {

// The colour behind a button at row y (its rounded corners show it).
using Backdrop = std::function<Rgb(int y)>;
Backdrop PlainBackdrop(Rgb colour);

enum class Symbol { None, Info, Close, Plus, Minus, Modify, ArrowUp, ArrowDown, SpinUp, SpinDown };

struct ButtonShape {
    int width;
    int height;
    double radius;
    bool tab;  // rounded at the top only, open at the bottom
};

// A caption button (the dialog draws the caption itself).
Image CaptionButton(const ButtonShape& shape, State state, const Backdrop& backdrop);
// A button carrying a white symbol; `face` chooses the colours.
Image SymbolButton(const ButtonShape& shape, State state, Symbol symbol, const Backdrop& backdrop, const Face& face);

}  // namespace orvale::artwork
