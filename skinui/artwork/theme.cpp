// The colours of the four states.
#include "skinui/artwork/theme.h"

namespace orvale::artwork {

// The stops at 0.48 and 0.52 form a near-hard step across the middle, which reads as a glossy
// face. Each result lists stops, border, highlight and inner shadow in that order.
Face ButtonFace(State state) {
    switch (state) {
        case State::Idle:
            return {{{0.0, {152, 174, 206}}, {0.48, {100, 124, 162}}, {0.52, {72, 96, 134}}, {1.0, {92, 116, 154}}},
                    {26, 38, 60},
                    0.45,
                    0.0};
        case State::Hot:
            return {{{0.0, {146, 198, 250}}, {0.48, {66, 134, 218}}, {0.52, {40, 100, 192}}, {1.0, {70, 136, 224}}},
                    {18, 46, 98},
                    0.55,
                    0.0};
        // Runs from dark at the top to light at the bottom, the reverse of the idle face, and
        // swaps the highlight for an inner shadow so that the button looks sunk.
        case State::Pressed:
            return {{{0.0, {36, 52, 80}}, {0.5, {50, 70, 104}}, {1.0, {78, 102, 140}}}, {14, 22, 38}, 0.0, 0.45};
        case State::Disabled:
            return {{{0.0, {150, 154, 162}}, {0.48, {124, 128, 136}}, {0.52, {114, 118, 126}}, {1.0, {124, 128, 136}}},
                    {98, 102, 110},
                    0.15,
                    0.0};
    }
    // Reached only by a value outside the enum; the call ends at once in the Idle case.
    return ButtonFace(State::Idle);
}

Face CloseFace(State state) {
    switch (state) {
        case State::Hot:
            return {{{0.0, {246, 150, 136}}, {0.48, {212, 72, 56}}, {0.52, {184, 44, 32}}, {1.0, {210, 70, 54}}},
                    {96, 20, 14},
                    0.5,
                    0.0};
        case State::Pressed:
            return {{{0.0, {110, 24, 18}}, {0.5, {142, 34, 26}}, {1.0, {180, 56, 42}}}, {60, 10, 6}, 0.0, 0.45};
        // Idle and disabled close buttons share the ordinary face.
        default:
            return ButtonFace(state);
    }
}

Rgb SymbolColour(State state) { return state == State::Disabled ? Rgb{206, 210, 216} : colours::kCaption; }

Rgb PictureBorder(State state) {
    switch (state) {
        case State::Idle:
            return {104, 126, 162};
        case State::Hot:
            return colours::kAccent;
        case State::Pressed:
            return colours::kSteelDeep;
        case State::Disabled:
            return {176, 182, 192};
    }
    return colours::kSteel;
}

// Must not exceed the 2-pixel inset at which FramedPicture pastes the content, or the frame would
// be partly covered.
int PictureBorderWidth(State state) { return state == State::Hot || state == State::Pressed ? 2 : 1; }

}  // namespace orvale::artwork
