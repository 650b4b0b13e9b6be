// A contact sheet of the bitmaps as they were written: every set with its
// four states side by side, the thin backgrounds tiled, and a small mock-up
// of the dialog (title bar, tabs, a page, OK and Cancel with captions) to
// judge the look as a whole.
#pragma once

#include "skinui/artwork/image.h"

#include <map>
#include <string>

namespace orvale::artwork {

// `bitmaps` by resource name; sets are grouped as the catalogue lists them,
// names the catalogue does not know are shown alone at the end. The
// captions panel (if not empty) follows the mock-up.
Image ContactSheet(const std::map<std::string, Image>& bitmaps, const Image& captions);

bool WritePng(const Image& image, const std::string& path, std::string& error);

}  // namespace orvale::artwork
