// DepthRow: the 3D conversion, deeper where the page is darker.
#include "render/raster/dither.h"

namespace orvale::render {

void DepthRow(BYTE* depth, const BYTE* rgb, LONG cx) {
    for (LONG x = 0; x < cx; ++x) {
        const BYTE* px = rgb + 3 * x;
        depth[x] = static_cast<BYTE>(255 - GreyValue(px[0], px[1], px[2]));
    }
}

}  // namespace orvale::render
