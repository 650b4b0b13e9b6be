// The caption buttons with their real captions, drawn through the
// platform's text drawing as the dialog draws them (white, transparent,
// centred on the baseline at half the height + 4, one pixel further when
// pressed), in every language, to judge legibility and fit.
#pragma once

#include "skinui/artwork/image.h"

#include <map>
#include <string>

namespace orvale::artwork {

// One row per language: the three tabs, OK, Cancel and the Advanced tab's
// four text buttons, the states taking turns along the row.
Image CaptionPreview(const std::map<std::string, Image>& bitmaps);

}  // namespace orvale::artwork
