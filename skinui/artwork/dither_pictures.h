// The dithering pictures: one sample (a grey ramp with a lit ball in front
// of it) converted to engraved dots by the rendering driver's own dithers.
#pragma once

#include "skinui/artwork/image.h"
#include "skinui/artwork/theme.h"

namespace orvale::artwork {

inline constexpr int kDitherPictureWidth = 133;
inline constexpr int kDitherPictureHeight = 44;

// The sample as grey levels, row by row (255 white, 0 ink).
Image DitherSample(int width, int height);
// The sample after the row conversions of `ditherMode` (the record's
// DitherMode code), black dots on white.
Image DitheredSample(long ditherMode, int width, int height);
Image DitherPicture(const Image& dithered, State state);

}  // namespace orvale::artwork
