// SVG drawings through librsvg and cairo's PDF surface: the drawing becomes
// a one-page PDF of its own size, which the PDF path then renders band by
// band and searches for thin strokes like any other PDF.
#include "platform/image_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace orvale::printhost {

namespace {

namespace fs = std::filesystem;

// SVG user units and "px" are CSS pixels, 96 to the inch; PDF points are 72.
constexpr double kCssDpi = 96.0;
constexpr double kPointsPerCssPixel = 72.0 / kCssDpi;
// The largest page a PDF may have, 200 inches a side.
constexpr double kLargestPoints = 14400.0;

struct GObjectUnref {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

std::string Taken(GError* error) {
    std::string message = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

// A folder of this process's own under the temporary folder, removed with
// everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        base_ = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        std::string pattern = (base_ / "orvale-svg-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    const fs::path& Base() const { return base_; }

private:
    fs::path base_;  // the temporary folder
    fs::path path_;
};

cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::ofstream*>(closure);
    out->write(reinterpret_cast<const char*>(data), length);
    return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The drawing's size in CSS pixels: its width and height, else its viewBox.
bool DrawingSize(RsvgHandle* handle, double& width, double& height, std::string& error) {
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
        if (!hasViewBox) {
            error = "the drawing has no size: give its <svg> element a width and height (e.g. width=\"100mm\") "
                    "or a viewBox";
            return false;
        }
        width = viewBox.width;
        height = viewBox.height;
    }
    if (!(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        error = "the drawing's width or height is zero";
        return false;
    }
    if (width * kPointsPerCssPixel > kLargestPoints || height * kPointsPerCssPixel > kLargestPoints) {
        error = "the drawing is larger than 200 inches a side";
        return false;
    }
    return true;
}

// Renders the drawing into a PDF file of its size; false with `error`.
bool WritePdf(const std::string& svg, const fs::path& pdf, std::string& error) {
    // By path, never as a URI: the drawing may reference only files beside
    // it, as librsvg allows.
    std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(svg.c_str()));
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_gfile_sync(file.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &gerror));
    if (!handle) {
        error = "not a readable SVG drawing: " + Taken(gerror);
        return false;
    }
    rsvg_handle_set_dpi(handle.get(), kCssDpi);
    double width = 0, height = 0;
    if (!DrawingSize(handle.get(), width, height, error)) return false;
    std::ofstream out(pdf, std::ios::binary);
    if (!out) {
        error = "the temporary PDF '" + pdf.string() + "' cannot be written";
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_pdf_surface_create_for_stream(
        WriteToStream, &out, width * kPointsPerCssPixel, height * kPointsPerCssPixel));
    std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
    cairo_scale(context.get(), kPointsPerCssPixel, kPointsPerCssPixel);
    const RsvgRectangle viewport{0, 0, width, height};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &gerror)) {
        error = "the drawing cannot be rendered: " + Taken(gerror);
        return false;
    }
    context.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    surface.reset();
    out.close();
    if (status != CAIRO_STATUS_SUCCESS || !out) {
        error = std::string("the drawing cannot be written as PDF: ") +
                (status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : "the temporary folder is full");
        return false;
    }
    return true;
}

}  // namespace

bool LooksLikeSvg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.erase(0, 3);
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    // An XML declaration, comments or a doctype may come before the root.
    return first != std::string::npos && head[first] == '<' && head.find("<svg", first) != std::string::npos;
}

std::optional<PdfDocument> OpenSvgDocument(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "the file cannot be read";
        return std::nullopt;
    }
    const ScratchFolder scratch;
    if (scratch.Path().empty()) {
        error = "no folder for the drawing's PDF can be made in the temporary folder '" + scratch.Base().string() + "'";
        return std::nullopt;
    }
    // Named after the drawing, so that what the PDF reader says of it names
    // the drawing too.
    const fs::path pdf = scratch.Path() / (fs::path(path).filename().string() + ".pdf");
    if (!WritePdf(path, pdf, error)) return std::nullopt;
    // The reader keeps the file open; the name can go as soon as it is open.
    std::optional<PdfDocument> document = PdfDocument::Open(pdf.string(), error);
    if (!document) error = "the drawing's PDF cannot be read: " + error;
    return document;
}

}  // namespace orvale::printhost
