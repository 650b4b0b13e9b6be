// The picture buttons of the General tab: each shows what its choice does
// (resolution as dot density, the centring reference point, the engraving
// direction, the vector sorting order, the dithering of a sample).
#pragma once

#include "skinui/artwork/image.h"
#include "skinui/artwork/theme.h"

namespace orvale::artwork {

// Frames `content` (2 pixels smaller than the picture on every side) for a
// state: a steel frame when idle, a blue 2-pixel frame when hot, a dark
// frame with the content pushed in when pressed, a grey frame over a washed
// out content when disabled.
Image FramedPicture(int width, int height, State state, const Image& content);

// The cell pitch, in pixels, that stands for a resolution in its picture.
int ResolutionCellPitch(int dpi);

Image ResolutionPicture(int dpi, State state);       // 103 x 101
Image CentringPicture(int centerMode, State state);  // 56 x 54, CenterMode 0..3
Image DirectionPicture(bool bottomUp, State state);  // 34 x 34
Image SortingPicture(bool optimize, State state);    // 52 x 49, Inside-Out or Optimize

}  // namespace orvale::artwork
