// The look shared by every bitmap of the skinned dialog: blue-grey brushed
// steel on the light page colour, white captions, and four clearly
// different button states.
#pragma once

#include "skinui/artwork/image.h"

#include <array>
#include <string_view>
#include <vector>

namespace orvale::artwork {

enum class State { Idle, Hot, Pressed, Disabled };
inline constexpr std::array<State, 4> kStates = {State::Idle, State::Hot, State::Pressed, State::Disabled};

namespace colours {
inline constexpr Rgb kPage = {228, 235, 247};
inline constexpr Rgb kCaption = {255, 255, 255};
inline constexpr Rgb kInk = {24, 34, 52};
inline constexpr Rgb kSteelDeep = {30, 42, 64};
inline constexpr Rgb kSteelDark = {48, 66, 96};
inline constexpr Rgb kSteel = {82, 106, 144};
inline constexpr Rgb kSteelLight = {150, 170, 202};
inline constexpr Rgb kAccent = {38, 120, 222};
inline constexpr Rgb kAccentLight = {120, 180, 246};
inline constexpr Rgb kMarker = {214, 40, 36};
inline constexpr Rgb kMaterial = {250, 251, 253};
inline constexpr Rgb kDisabledWash = {214, 218, 224};
}  // namespace colours

// A button face: its vertical run of colours, its outline, and how strong
// the light edge at the top and the shadow inside a pressed face are.
struct Face {
    std::vector<Stop> stops;
    Rgb border;
    double highlight;
    double innerShadow;
};

Face ButtonFace(State state);
// The close button turns red when hot or pressed.
Face CloseFace(State state);
// The colour of a symbol on a button face.
Rgb SymbolColour(State state);

// Frame and wash of the picture buttons.
Rgb PictureBorder(State state);
int PictureBorderWidth(State state);

}  // namespace orvale::artwork
