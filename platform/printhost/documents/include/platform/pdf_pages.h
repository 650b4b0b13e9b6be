// PDF documents as page sources. Poppler plays the part GDI plays for an
// application's drawing: fills, text, images and wide strokes are rendered
// into the band surface; the thin strokes (hairlines: at most the hairline
// width on paper, whatever their colour and the resolution) are not drawn
// but kept as flattened paths for the driver's stroke call, as GDI offers
// every cosmetic line to the driver. A page is placed 1:1 at the top left
// of the printable area.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "platform/page_source.h"
#include "platform/thin_strokes.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvale::printhost {

class PdfDocumentImpl;

// The hairline width on paper, in millimetres: a thousandth of an inch,
// the convention of the engraving trade.
inline constexpr double kDefaultHairlineMm = 0.0254;

class ORV_PLATFORM_API PdfPage : public StrokedPage {
public:
    PdfPage(std::shared_ptr<PdfDocumentImpl> document, int number, int dpi, double hairlineMm = kDefaultHairlineMm);
    ~PdfPage() override;

    void RenderBand(const BandTarget& band) const override;
    // The thin strokes of the page in drawing order.
    const std::vector<ThinStroke>& ThinStrokes() const override { return strokes_; }
    // The device pixels each wider stroke may cover (left and top
    // inclusive, right and bottom exclusive, inside its clip), in drawing
    // order: these are rendered into the surface.
    const std::vector<RECTL>& WideStrokeBounds() const { return wideStrokes_; }
    // The page's size in device pixels (its crop box at the resolution).
    SIZEL Size() const { return size_; }
    // The same in points, whatever the resolution.
    std::pair<double, double> SizePoints() const;
    std::optional<std::pair<double, double>> SizeMillimetres() const override;
    int Dpi() const { return dpi_; }
    // How far what the page draws (its thin strokes included) reaches
    // beyond `area`, device pixels at its top left. The part of the page
    // beyond is rendered at the page's resolution, or at a lower one when it
    // is large, and then measured to a pixel of that resolution.
    ContentReach ReachBeyond(SIZEL area) const override;

private:
    std::shared_ptr<PdfDocumentImpl> document_;
    int number_;  // 1-based, as the PDF counts
    int dpi_;
    double hairlineMm_;
    SIZEL size_{};
    std::vector<ThinStroke> strokes_;
    std::vector<RECTL> wideStrokes_;
    std::size_t largestWholeImageBytes_ = 0;  // on the device, of the images Splash scales whole
};

class ORV_PLATFORM_API PdfDocument {
public:
    // Opens a PDF file; none with `error` saying why it cannot be read.
    static std::optional<PdfDocument> Open(const std::string& path, std::string& error);

    int PageCount() const;
    // The size of page `index` (0-based) in points as it is placed: its crop
    // box, turned by the page's rotation; (0, 0) for no such page.
    std::pair<double, double> PageSizePoints(int index) const;
    // Page `index` (0-based) at `dpi` device pixels per inch, its strokes of
    // at most `hairlineMm` on paper kept for the driver.
    std::shared_ptr<const PdfPage> Page(int index, int dpi, double hairlineMm = kDefaultHairlineMm) const;

private:
    explicit PdfDocument(std::shared_ptr<PdfDocumentImpl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<PdfDocumentImpl> impl_;
};

// Whether a stroke `deviceWidth` pixels wide at `dpi` is a hairline: at most
// `hairlineMm` on paper (a width of 0, PDF's thinnest line, always is). The
// comparison allows for the rounding of the width's way from points to
// pixels and back, and for widths written to six digits (as drawing
// programs write them), so a line drawn at the hairline width is one.
inline bool IsThinStrokeWidth(double deviceWidth, double dpi, double hairlineMm) {
    if (deviceWidth <= 0) return true;
    return dpi > 0 && deviceWidth * 25.4 / dpi <= hairlineMm * (1 + 1e-5);
}

// Flattens a cubic Bezier curve from p0 to p3 (device pixels) into line
// ends, p3 last, each within a quarter pixel of the curve.
ORV_PLATFORM_API std::vector<std::pair<double, double>> FlattenCubic(std::pair<double, double> p0,
                                                                     std::pair<double, double> p1,
                                                                     std::pair<double, double> p2,
                                                                     std::pair<double, double> p3);

}  // namespace orvale::printhost
