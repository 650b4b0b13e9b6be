// The raster row buffers of a job: allocated once for the widest supported
// row rather than per band.
#include "render/raster/color_passes.h"
#include "render/device_instance.h"
#include "render/raster/raster_limits.h"
#include "render/raster/raster_state.h"

namespace orvale::render {

namespace {

constexpr std::size_t kRowBytes = kMaxRowPixels;
// Error rows first, so that they keep the alignment of the block.
constexpr std::size_t kErrorBytes = 3 * sizeof(LONG) * kErrorRowLength;
constexpr std::size_t kBlockBytes = kErrorBytes + 2 * kRowBytes + kMaxPackedRowBytes;

}  // namespace

bool AcquireRasterBuffers(DeviceInstance& instance) {
    RasterState& raster = instance.Raster;
    if (raster.pBlock != nullptr) return true;
    auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, kBlockBytes));
    if (block == nullptr) return false;
    raster.pBlock = block;
    raster.Dither.pErrorRows = reinterpret_cast<LONG*>(block);
    raster.pRow = block + kErrorBytes;
    raster.pOutputRow = raster.pRow + kRowBytes;
    raster.pPackedRow = raster.pOutputRow + kRowBytes;
    ResetDitherState(raster.Dither);
    return true;
}

void ReleaseRasterState(DeviceInstance& instance) {
    CloseColorPasses(instance);
    RasterState& raster = instance.Raster;
    if (raster.pBlock != nullptr) LocalFree(raster.pBlock);
    const LONG direction = raster.Direction;
    raster = {};
    raster.Direction = direction;
}

}  // namespace orvale::render
