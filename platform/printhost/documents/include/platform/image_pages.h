// Pictures and drawings as documents: a PNG or JPEG file is one page with
// the image at its top left, at the image's own resolution or fitted to the
// page; an SVG drawing is rendered by librsvg and cairo into PDF and read
// as a PDF document, so that its hairlines reach the driver as strokes.
#pragma once

#include <windows.h>

#include "platform/page_source.h"
#include "platform/pdf_pages.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace orvale::printhost {

// Pixels per inch across and down, as an image file states them.
struct ImageResolution {
    double x = 0;
    double y = 0;
};

// The resolution taken for an image file that states none, as screens and
// most programs take it.
inline constexpr double kUnstatedImageDpi = 96.0;

struct ImageFile {
    std::shared_ptr<const Image> pixels;
    std::optional<ImageResolution> resolution;  // none: the file does not say
};

enum class ImageFormat { Png, Jpeg };

// The raster format a file's first bytes announce; none for another file.
ORV_PLATFORM_API std::optional<ImageFormat> SniffImageFormat(const std::string& path);

// A JPEG file as RGB pixels (grey and CMYK converted), and the resolution
// of its JFIF header when it gives one. A damaged or cut-off file is
// refused; none with `error` naming the file.
ORV_PLATFORM_API std::optional<Image> ReadJpegImage(const std::string& path, std::string& error,
                                                    std::optional<ImageResolution>* resolution = nullptr);

// The resolution of a PNG file's pHYs chunk; none when it has none or
// states only an aspect ratio.
ORV_PLATFORM_API std::optional<ImageResolution> ReadPngResolution(const std::string& path);

// A PNG or JPEG file, told apart by its first bytes; none with `error`.
ORV_PLATFORM_API std::optional<ImageFile> ReadImageFile(const std::string& path, std::string& error);

// One image on a page, its top-left corner on the page's top left: drawn
// at a fixed size in device pixels, or fitted, as large as the page allows
// keeping its aspect ratio.
class ORV_PLATFORM_API ImagePage : public PageSource {
public:
    // At `size` device pixels, `millimetres` wide and long on paper.
    static std::shared_ptr<ImagePage> Sized(std::shared_ptr<const Image> image, SIZEL size,
                                            std::pair<double, double> millimetres);
    static std::shared_ptr<ImagePage> Fitted(std::shared_ptr<const Image> image);

    void RenderBand(const BandTarget& band) const override;
    // The image's size in device pixels on a page of `pageWidth` x
    // `pageHeight` (a fitted image fits the width alone when the height is 0).
    SIZEL PlacedSize(LONG pageWidth, LONG pageHeight) const;
    // The page's own size: the image's on paper; none for a fitted image,
    // which takes the size of the page it is on.
    std::optional<std::pair<double, double>> SizeMillimetres() const override { return millimetres_; }
    // The pixels the image marks (those not white) at its size, right and
    // bottom exclusive; none for a fitted or all-white image.
    std::optional<RECTL> ContentBounds() const;
    ContentReach ReachBeyond(SIZEL area) const override { return ReachOfBounds(ContentBounds(), area); }

private:
    ImagePage(std::shared_ptr<const Image> image, std::optional<SIZEL> size,
              std::optional<std::pair<double, double>> millimetres)
        : image_(std::move(image)), size_(size), millimetres_(millimetres) {}
    std::shared_ptr<const Image> image_;
    std::optional<SIZEL> size_;  // none: fitted
    std::optional<std::pair<double, double>> millimetres_;
};

// The device size of an image of `width` x `height` pixels at its
// resolution on a job of `dpi`; none with `error` when that is under one
// pixel or beyond a million a side.
ORV_PLATFORM_API std::optional<SIZEL> SizeAtResolution(LONG width, LONG height, ImageResolution resolution, int dpi,
                                                       std::string& error);

// Whether a file's first bytes look like an SVG drawing (an XML document
// whose root is <svg>).
ORV_PLATFORM_API bool LooksLikeSvg(const std::string& path);

// An SVG drawing as a PDF document of one page of the drawing's own size
// (its width and height, else its viewBox in CSS pixels of 1/96 inch).
// The PDF is written to a temporary file that is gone when this returns;
// none with `error` saying why librsvg or cairo refused the drawing.
ORV_PLATFORM_API std::optional<PdfDocument> OpenSvgDocument(const std::string& path, std::string& error);

}  // namespace orvale::printhost
