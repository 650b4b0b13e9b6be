// Every bitmap the skinned dialog loads by name, with its size and how it
// is drawn. Sets of four (idle, hot, pressed, disabled) are listed together.
#pragma once

#include "skinui/artwork/image.h"

#include <functional>
#include <string>
#include <vector>

namespace orvale::artwork {

struct Artwork {
    std::string name;  // the resource name, e.g. "BTIDLE"
    std::string set;   // the set it belongs to, e.g. "BT", or its own name
    int width;
    int height;
    std::function<Image()> draw;
};

std::vector<Artwork> Catalogue();

}  // namespace orvale::artwork
