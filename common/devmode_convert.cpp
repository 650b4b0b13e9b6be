// DEVMODE layout conversion and copy-out.
#include "common/devmode_convert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace orvale::common {

namespace {

// The header that tells a DEVMODE's layout ends with dmDriverExtra; a public
// part smaller than that cannot hold its own header.
constexpr WORD kLayoutHeaderBytes = offsetof(DEVMODEW, dmFields);

struct Layout {
    WORD specVersion;
    WORD driverVersion;
    WORD size;
    WORD driverExtra;
};

bool SourceIsUsable(const DEVMODEW& source) {
    if (SpecVersionForSize(source.dmSize) != 0) return true;
    return source.dmSpecVersion != 0;
}

// A layout a DEVMODE can be written in: its public part holds the header,
// and its dmSpecVersion is known from its size or given.
bool CompleteLayout(Layout& layout) {
    if (layout.size < kLayoutHeaderBytes) return false;
    const WORD specVersion = SpecVersionForSize(layout.size);
    if (specVersion != 0) layout.specVersion = specVersion;
    return layout.specVersion != 0;
}

// The destination's layout as its own header tells it; false when the
// header announces a public part too small for the header, or a size the
// system does not know and names no version.
bool DestinationLayout(const DEVMODEW& destination, Layout& layout) {
    layout = {destination.dmSpecVersion, destination.dmDriverVersion, destination.dmSize, destination.dmDriverExtra};
    return CompleteLayout(layout);
}

void RestoreLayout(DEVMODEW& destination, const Layout& layout) {
    destination.dmSpecVersion = layout.specVersion;
    destination.dmDriverVersion = layout.driverVersion;
    destination.dmSize = layout.size;
    destination.dmDriverExtra = layout.driverExtra;
}

const unsigned char* Bytes(const DEVMODEW* devmode) { return reinterpret_cast<const unsigned char*>(devmode); }
unsigned char* Bytes(DEVMODEW* devmode) { return reinterpret_cast<unsigned char*>(devmode); }

}  // namespace

WORD SpecVersionForSize(WORD dmSize) {
    switch (dmSize) {
        case kDevModeSize351: return 0x0320;
        case kDevModeSize400: return 0x0400;
        case kDevModeSize500: return 0x0401;
        default: return 0;
    }
}

int ConvertDevMode(const DEVMODEW* source, DEVMODEW* destination) {
    if (source == nullptr || destination == nullptr) return -1;
    if (!SourceIsUsable(*source)) return -1;
    Layout layout{};
    if (!DestinationLayout(*destination, layout)) return -1;

    // The source's header is read before anything is written: source and
    // destination may be the same buffer.
    const WORD sourceSize = source->dmSize;
    const WORD sourceExtra = source->dmDriverExtra;
    const std::size_t publicBytes = std::min(sourceSize, layout.size);
    const std::size_t privateBytes = std::min(sourceExtra, layout.driverExtra);

    std::memmove(Bytes(destination), Bytes(source), publicBytes);
    RestoreLayout(*destination, layout);
    std::memmove(Bytes(destination) + layout.size, Bytes(source) + sourceSize, privateBytes);
    return static_cast<int>(publicBytes + privateBytes);
}

bool CopyDevModeOut(const DEVMODEW* source, const DEVMODEW* model, DEVMODEW* destination) {
    if (source == nullptr || destination == nullptr) return false;
    if (model == nullptr) {
        std::memmove(Bytes(destination), Bytes(source),
                     static_cast<std::size_t>(source->dmSize) + source->dmDriverExtra);
        return true;
    }
    // The model is read whole before the destination header is written: the
    // caller may pass its buffer as both. The copy is decided before anything
    // is written: a layout that cannot take the copy (a model whose public
    // part is smaller than the header, or of unknown size and version)
    // leaves the destination as it was.
    const DEVMODEW& publicSide = model->dmSize < source->dmSize ? *model : *source;
    const DEVMODEW& privateSide = model->dmDriverExtra < source->dmDriverExtra ? *model : *source;
    Layout layout{publicSide.dmSpecVersion, privateSide.dmDriverVersion, publicSide.dmSize, privateSide.dmDriverExtra};
    if (!SourceIsUsable(*source) || !CompleteLayout(layout)) return false;
    RestoreLayout(*destination, layout);
    return ConvertDevMode(source, destination) > 0;
}

}  // namespace orvale::common
