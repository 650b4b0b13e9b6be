// A picture of what one page of a job burns: the raster rows in grey levels
// (white nothing, black the laser on at every dot; a colour-mapped pass in
// its map colour), the vectors drawn over them in their colours, and
// optionally the moves with the laser off, the cut order and the piece's
// edge.
#pragma once

#include <cstdint>
#include <vector>

#include "jobstream/job.h"

namespace orvale::jobstream {

struct PreviewOptions {
    // Output pixels per dot, at most 1 (a large bed is shown reduced; each
    // output pixel then shows the share of its dots that burn as grey).
    double scale = 1.0;
    bool travel = false;   // draw the pen-up moves between vectors
    bool order = false;    // number the vector paths in the order they are cut
    bool outline = false;  // draw the edge of the piece
};

struct PreviewImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // row by row, red, green, blue

    const std::uint8_t* Pixel(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

// Vectors burned with the job's default settings carry no colour of their
// own (colour 0); they are drawn in this colour.
inline constexpr std::uint32_t kDefaultVectorColor = 0xFF0000;
// The pen-up moves.
inline constexpr std::uint32_t kTravelColor = 0x00B000;
// The numbers of the cut order and the edge of the piece.
inline constexpr std::uint32_t kOrderColor = 0x0000C0;
inline constexpr std::uint32_t kOutlineColor = 0x4080FF;

// The page size is the printable size of its header (at least 1 x 1 dot).
PreviewImage RenderPreview(const Page& page, const PreviewOptions& options);

// The largest scale at which the page fits into `maxSide` pixels each way
// (1 when it fits whole).
double FitScale(const Page& page, int maxSide);

}  // namespace orvale::jobstream
