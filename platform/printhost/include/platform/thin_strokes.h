// Pages that carry thin strokes (platform/strokes.h) besides their surface
// content, as documents keep them.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "platform/page_source.h"
#include "platform/strokes.h"

#include <vector>

namespace orvale::printhost {

// A page whose thin strokes go to the driver rather than into the surface.
class ORV_PLATFORM_API StrokedPage : public PageSource {
public:
    // In drawing order, in page device pixels.
    virtual const std::vector<ThinStroke>& ThinStrokes() const = 0;
    std::span<const ThinStroke> PageStrokes() const override { return ThinStrokes(); }
};

}  // namespace orvale::printhost
