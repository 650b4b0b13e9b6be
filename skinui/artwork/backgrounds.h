// The tiled backgrounds (main dialog, title bar, tab bar), the slider
// channels, the list decorations and the About box logo.
#pragma once

#include "skinui/artwork/image.h"

namespace orvale::artwork {

inline constexpr int kMainBackgroundHeight = 485;
inline constexpr int kTitleBarHeight = 35;
inline constexpr int kTabBarHeight = 37;

// Colours of the tiled backgrounds by row (rows outside repeat the ends).
Rgb MainBackgroundRow(int y);
Rgb TitleBarRow(int y);
Rgb TabBarRow(int y);

Image MainBackground();              // 1 x 485
Image TitleBar();                    // 1 x 35
Image TabBar();                      // 1 x 37
Image SliderChannel(bool vertical);  // 1 x 4, or 4 x 1 for vertical sliders
Image ListPercentBar();              // 1 x 18
Image ListHeaderStart();             // 3 x 16
Image ListHeaderSpan();              // 1 x 16
Image ListHeaderEnd();               // 3 x 16
Image Logo();                        // 41 x 47

}  // namespace orvale::artwork
