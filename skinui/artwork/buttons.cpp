// Drawing of the button faces and their symbols.
#include "skinui/artwork/buttons.h"

#include <algorithm>

namespace orvale::artwork {
namespace {

constexpr Rgb kShadow = {8, 14, 26};

// Paints from back to front: backdrop, border, face, highlight, pressed shading. The backdrop
// stays visible only where the rounded corners leave it uncovered. The shading weakens over three
// rows, so an innerShadow of 0.6 gives 0.6, 0.4 and 0.2 on rows 1, 2 and 3.
Image FaceOver(const ButtonShape& shape, const Face& face, const Backdrop& backdrop) {
    const int w = shape.width;
    const int h = shape.height;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.Set(x, y, backdrop(y));
    const double r = shape.radius;
    Fill(image, RoundedRect(0, 0, w, h, r, shape.tab), face.border);
    // A tab's face runs to the very bottom, so no border line separates it from what lies below.
    // Other buttons keep one border row there.
    const double innerBottom = shape.tab ? h : h - 1;
    // The inner radius is one less than the outer one to keep the border even around the corners,
    // and it stops at 0 for square buttons.
    Fill(image, RoundedRect(1, 1, w - 1, innerBottom, std::max(r - 1, 0.0), shape.tab),
         VerticalGradient(face.stops, 1, innerBottom));
    // The light edge along the top of the face.
    if (face.highlight > 0) Fill(image, Rect(r, 1, w - r, 2), colours::kCaption, face.highlight);
    // A pressed face is shaded from its top edge inwards.
    for (int band = 0; band < 3 && face.innerShadow > 0; ++band)
        Fill(image, Rect(1, 1 + band, w - 1, 2 + band), kShadow, face.innerShadow * (1.0 - band / 3.0));
    return image;
}

// The symbol's outline, centred on (cx, cy).
Shape SymbolShape(Symbol symbol, double cx, double cy) {
    // A shape answers whether a point is inside it, and y grows downwards, so cy minus something
    // lies above the centre.
    switch (symbol) {
        case Symbol::None:
            // A shape that contains no point, so filling it leaves the face as it is.
            return [](double, double) { return false; };
        case Symbol::Plus:
            // Two bars, each 16 long and 4 thick, crossing at the centre.
            return Union(Rect(cx - 8, cy - 2, cx + 8, cy + 2), Rect(cx - 2, cy - 8, cx + 2, cy + 8));
        case Symbol::Minus:
            return Rect(cx - 8, cy - 2, cx + 8, cy + 2);
        case Symbol::Close:
            return Union(Segment(cx - 5.5, cy - 5.5, cx + 5.5, cy + 5.5, 1.9),
                         Segment(cx - 5.5, cy + 5.5, cx + 5.5, cy - 5.5, 1.9));
        case Symbol::Info:
            // The ring is 1.7 thick (8.5 less 6.8); the dot stands above the centre and the stem
            // below it.
            return Union(Minus(Circle(cx, cy, 8.5), Circle(cx, cy, 6.8)),
                         Union(Circle(cx, cy - 3.6, 1.4), Rect(cx - 1.2, cy - 1.2, cx + 1.2, cy + 5)));
        case Symbol::Modify:
            // A pencil writing along a line.
            return Union(Union(Segment(cx - 3, cy + 3, cx + 6, cy - 6, 2.6),
                               Polygon({{cx - 7.5, cy + 7.5}, {cx - 5.5, cy + 1.8}, {cx - 1.8, cy + 5.5}})),
                         Rect(cx - 9, cy + 9, cx + 9, cy + 10.5));
        case Symbol::ArrowUp:
            // Head and shaft overlap by one pixel, so no gap can show between them.
            return Union(Polygon({{cx, cy - 9}, {cx + 8, cy}, {cx - 8, cy}}), Rect(cx - 2.5, cy - 1, cx + 2.5, cy + 9));
        case Symbol::ArrowDown:
            return Union(Polygon({{cx, cy + 9}, {cx + 8, cy}, {cx - 8, cy}}), Rect(cx - 2.5, cy - 9, cx + 2.5, cy + 1));
        case Symbol::SpinUp:
            return Polygon({{cx, cy - 5}, {cx + 7, cy + 4}, {cx - 7, cy + 4}});
        case Symbol::SpinDown:
            return Polygon({{cx, cy + 5}, {cx + 7, cy - 4}, {cx - 7, cy - 4}});
    }
    // Reached only by a value outside the enumerators; without it the function would end without a
    // result.
    return [](double, double) { return false; };
}

}  // namespace

// The colour is captured by value, so the backdrop stays usable after the caller's variable is
// gone.
Backdrop PlainBackdrop(Rgb colour) {
    return [colour](int) { return colour; };
}

Image CaptionButton(const ButtonShape& shape, State state, const Backdrop& backdrop) {
    return FaceOver(shape, ButtonFace(state), backdrop);
}

// The face is passed in separately from the state so that one button, such as Close, can have
// colours of its own while its symbol still follows the state.
Image SymbolButton(const ButtonShape& shape, State state, Symbol symbol, const Backdrop& backdrop, const Face& face) {
    Image image = FaceOver(shape, face, backdrop);
    // A pressed symbol moves one pixel right and down: on a 34 x 34 button its centre goes from
    // (17, 17) to (18, 18).
    const double shift = state == State::Pressed ? 1.0 : 0.0;
    const double cx = shape.width / 2.0 + shift;
    const double cy = shape.height / 2.0 + shift;
    const Shape outline = SymbolShape(symbol, cx, cy);
    // The shadow lies under the symbol and so is drawn first; a disabled symbol has none and looks
    // flat.
    if (state != State::Disabled) Fill(image, Offset(outline, 1, 1), kShadow, 0.55);
    Fill(image, outline, SymbolColour(state));
    return image;
}

}  // namespace orvale::artwork
