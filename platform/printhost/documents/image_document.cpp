// PNG and JPEG files as one-page documents: the format by its signature,
// the resolution the file states, and the page that places the image.
#include "platform/image_pages.h"

#include "platform/json_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace orvale::printhost {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Device sizes beyond this would not fit the driver's 28.4 coordinates.
constexpr double kMostPixels = 1.0e6;

// Each byte is widened before its shift, so a first byte of 0x80 or more does not overflow int.
// The bytes 00 00 0B 13 give 2835.
std::uint32_t BigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

std::optional<ImageFormat> SniffImageFormat(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file that cannot be opened gives 0 bytes and so matches neither test below, like one too
    // short for either signature.
    const std::streamsize got = in.gcount();
    if (got == 8 && std::memcmp(head, kPngSignature, 8) == 0) return ImageFormat::Png;
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return ImageFormat::Jpeg;
    return std::nullopt;
}

std::optional<ImageResolution> ReadPngResolution(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char signature[8] = {};
    if (!in.read(reinterpret_cast<char*>(signature), 8) || std::memcmp(signature, kPngSignature, 8) != 0) {
        return std::nullopt;
    }
    // pHYs comes before the image data; the chunks before it are skipped.
    for (int chunk = 0; chunk < 4096; ++chunk) {
        unsigned char header[8];
        if (!in.read(reinterpret_cast<char*>(header), 8)) return std::nullopt;
        const std::uint32_t length = BigEndian32(header);
        const std::string type(reinterpret_cast<const char*>(header + 4), 4);
        // Once image data begins, no pHYs can follow. A length above 0x7FFFFFFF is outside what
        // PNG allows and is treated as damage.
        if (type == "IDAT" || type == "IEND" || length > 0x7FFFFFFFu) return std::nullopt;
        if (type == "pHYs" && length == 9) {
            unsigned char data[9];
            if (!in.read(reinterpret_cast<char*>(data), 9)) return std::nullopt;
            const std::uint32_t x = BigEndian32(data), y = BigEndian32(data + 4);
            // Unit 1 is the metre; 0 states only the pixels' aspect ratio.
            if (data[8] != 1 || x == 0 || y == 0) return std::nullopt;
            // The file counts pixels per metre, and an inch is 0.0254 m: 3780 becomes 96.012
            // pixels per inch.
            return ImageResolution{x * 0.0254, y * 0.0254};
        }
        // An IHDR of 13 bytes moves on by 17. After a jump past the end the next header read
        // fails, which gives none.
        in.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);  // the data and its CRC
    }
    return std::nullopt;
}

std::optional<ImageFile> ReadImageFile(const std::string& path, std::string& error) {
    const std::optional<ImageFormat> format = SniffImageFormat(path);
    if (!format) {
        // The sniff gives none for both an unreadable file and an unknown format; opening it again
        // tells which message applies.
        std::ifstream in(path, std::ios::binary);
        error = "'" + path + "': " + (in ? "neither a PNG nor a JPEG image" : "the file cannot be read");
        return std::nullopt;
    }
    ImageFile file;
    std::optional<Image> pixels;
    if (*format == ImageFormat::Png) {
        pixels = ReadPngImage(path, error);
        file.resolution = ReadPngResolution(path);
    } else {
        pixels = ReadJpegImage(path, error, &file.resolution);
    }
    // The reader has set the error by now. A missing resolution is no failure: it stays empty for
    // the caller to settle.
    if (!pixels) return std::nullopt;
    file.pixels = std::make_shared<const Image>(std::move(*pixels));
    return file;
}

std::optional<SIZEL> SizeAtResolution(LONG width, LONG height, ImageResolution resolution, int dpi, std::string& error) {
    // 3000 pixels at 300 per inch on a 600 dpi job give 6000 device pixels.
    const double w = std::round(width * dpi / resolution.x), h = std::round(height * dpi / resolution.y);
    // Written as a negation so that a NaN, for which both comparisons are false, is refused too.
    // One pixel at 300 per inch on a 72 dpi job is 0.24, which rounds to 0 and is refused.
    if (!(w >= 1 && h >= 1)) {
        error = "at its resolution the image is less than a device pixel";
        return std::nullopt;
    }
    // Also catches the infinity from a resolution of 0, and keeps the casts to LONG in range.
    if (!(w <= kMostPixels && h <= kMostPixels)) {
        error = "at its resolution of " + std::to_string(std::lround(resolution.x)) +
                " pixels per inch the image is larger than a million device pixels (--fit scales it to the piece)";
        return std::nullopt;
    }
    return SIZEL{static_cast<LONG>(w), static_cast<LONG>(h)};
}

std::shared_ptr<ImagePage> ImagePage::Sized(std::shared_ptr<const Image> image, SIZEL size,
                                             std::pair<double, double> millimetres) {
    return std::shared_ptr<ImagePage>(new ImagePage(std::move(image), size, millimetres));
}

std::shared_ptr<ImagePage> ImagePage::Fitted(std::shared_ptr<const Image> image) {
    return std::shared_ptr<ImagePage>(new ImagePage(std::move(image), std::nullopt, std::nullopt));
}

std::optional<RECTL> ImagePage::ContentBounds() const {
    if (!size_) return std::nullopt;
    DisplayList list;
    list.AddPlacedImage({image_, {0, 0}, size_->cx, size_->cy});
    return list.ContentBounds();
}

SIZEL ImagePage::PlacedSize(LONG pageWidth, LONG pageHeight) const {
    if (size_) return *size_;
    if (!image_ || image_->width <= 0 || image_->height <= 0 || pageWidth <= 0) return {0, 0};
    // The smaller ratio wins, so the whole image fits: 2000 x 1000 on a page of 1000 x 2000 has
    // ratios 0.5 and 2, giving 1000 x 500.
    double scale = static_cast<double>(pageWidth) / image_->width;
    if (pageHeight > 0) scale = std::min(scale, static_cast<double>(pageHeight) / image_->height);
    // The side that sets the scale meets the page's edge exactly.
    const bool byWidth = pageHeight <= 0 || static_cast<double>(pageWidth) / image_->width <=
                                                static_cast<double>(pageHeight) / image_->height;
    // The other side is at least 1, so a very thin image does not vanish: 5000 x 1 on a width of
    // 1000 scales to a height of 0.2, which rounds to 0 and becomes 1.
    const LONG w = byWidth ? pageWidth : std::max<LONG>(1, static_cast<LONG>(std::lround(image_->width * scale)));
    const LONG h = byWidth ? std::max<LONG>(1, static_cast<LONG>(std::lround(image_->height * scale))) : pageHeight;
    return {std::min(w, pageWidth), pageHeight > 0 ? std::min(h, pageHeight) : h};
}

void ImagePage::RenderBand(const BandTarget& band) const {
    // Uses the height of the whole page, not of the band, so each band works out the same size and
    // the pieces join.
    const SIZEL size = PlacedSize(band.width, band.pageHeight);
    if (size.cx <= 0 || size.cy <= 0) return;
    DisplayList list;
    list.AddPlacedImage({image_, {0, 0}, size.cx, size.cy});
    list.RenderBand(band);
}

}  // namespace orvale::printhost
