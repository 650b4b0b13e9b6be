/*
 * Turns the file at a path into the pages a print job draws, at the job's resolution. Sniff picks
 * the kind of document from its content and LoadPrintInput switches on it: JSON and images fill a
 * list of pages, while PDF and SVG open as a PdfDocument that is asked for single pages. Both ways
 * meet in one loop over the wanted page numbers. A failure gives an empty result with the reason
 * in `error`; an assumption that does not stop the job becomes a note.
 */
#include "print_input.h"

#include <cmath>
#include <fstream>

#include "platform/image_pages.h"
#include "platform/json_pages.h"
#include "platform/pdf_pages.h"

namespace orvale::tool {
namespace {

enum class InputKind { Unreadable, Pdf, Json, Image, Svg, Unknown };

// The first test that matches wins, so their order matters. Unreadable means the file could not be
// opened; one that opens but matches nothing is Unknown.
InputKind Sniff(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return InputKind::Unreadable;
    char head[1024] = {};
    in.read(head, sizeof head);
    // A file shorter than the buffer makes the read fail, yet gcount still tells how many bytes
    // came, which keeps the buffer's unused zeros out of the text.
    std::string text(head, static_cast<std::size_t>(in.gcount()));
    // Images have their signature first. A PDF may have bytes before its
    // header; JSON starts with an object, after the UTF-8 byte-order mark
    // that some editors write; SVG is XML with an <svg> root.
    if (printhost::SniffImageFormat(path)) return InputKind::Image;
    if (text.find("%PDF-") != std::string::npos) return InputKind::Pdf;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') return InputKind::Json;
    if (printhost::LooksLikeSvg(path)) return InputKind::Svg;
    return InputKind::Unknown;
}

// A PNG or JPEG file as one page: at the resolution the file states (96
// pixels per inch when it states none, as screens show it), or fitted.
bool LoadImagePage(const std::string& path, int dpi, InputPlacement placement,
                   std::vector<std::shared_ptr<const printhost::PageSource>>& pages, std::vector<std::string>& notes,
                   std::string& error) {
    std::optional<printhost::ImageFile> image = printhost::ReadImageFile(path, error);
    if (!image) return false;
    if (placement.fit) {
        pages.push_back(printhost::ImagePage::Fitted(image->pixels));
        return true;
    }
    printhost::ImageResolution resolution{printhost::kUnstatedImageDpi, printhost::kUnstatedImageDpi};
    if (image->resolution) {
        resolution = *image->resolution;
    } else {
        notes.push_back("'" + path + "' states no resolution; it is placed at " +
                        std::to_string(std::lround(printhost::kUnstatedImageDpi)) +
                        " pixels per inch (--fit scales it to the piece)");
    }
    const auto size = printhost::SizeAtResolution(image->pixels->width, image->pixels->height, resolution, dpi, error);
    if (!size) {
        error = "'" + path + "': " + error;
        return false;
    }
    // The size on paper follows from the image's resolution, not from the job's `dpi`: 600 pixels
    // at 300 per inch are 600 * 25.4 / 300 = 50.8 mm. Width and height each use their own
    // resolution.
    const std::pair<double, double> millimetres{image->pixels->width * 25.4 / resolution.x,
                                                image->pixels->height * 25.4 / resolution.y};
    pages.push_back(printhost::ImagePage::Sized(image->pixels, *size, millimetres));
    return true;
}

}  // namespace

std::optional<PrintInput> LoadPrintInput(const std::string& path, int dpi, double hairlineMm,
                                         const std::optional<std::vector<int>>& chosen, std::string& error,
                                         InputPlacement placement) {
    PrintInput input;
    std::vector<std::shared_ptr<const printhost::PageSource>> all;
    std::optional<printhost::PdfDocument> pdf;
    const InputKind kind = Sniff(path);
    // An unreadable file is let through here so that the switch reports the failed read instead of
    // a wrong kind.
    if (placement.fit && kind != InputKind::Image && kind != InputKind::Unreadable) {
        error = "--fit: '" + path + "' is not a PNG or JPEG image (--fit places images only)";
        return std::nullopt;
    }
    switch (kind) {
    case InputKind::Unreadable:
        error = "'" + path + "': the file cannot be read";
        return std::nullopt;
    case InputKind::Unknown:
        error = "'" + path + "': neither a PDF file nor a JSON page description, nor a PNG or JPEG image or an SVG drawing";
        return std::nullopt;
    case InputKind::Json: {
        auto pages = printhost::LoadPageDescription(path, dpi, error);
        if (!pages) {
            error = "'" + path + "': " + error;
            return std::nullopt;
        }
        for (auto& p : *pages) all.push_back(std::move(p));
        break;
    }
    case InputKind::Image:
        if (!LoadImagePage(path, dpi, placement, all, input.notes, error)) return std::nullopt;
        break;
    case InputKind::Svg:
        pdf = printhost::OpenSvgDocument(path, error);
        if (!pdf) {
            error = "'" + path + "': " + error;
            return std::nullopt;
        }
        break;
    case InputKind::Pdf:
        pdf = printhost::PdfDocument::Open(path, error);
        if (!pdf) {
            error = "'" + path + "': " + error;
            return std::nullopt;
        }
        break;
    }
    // For PDF and SVG `all` is still empty, so the count has to come from the opened document.
    input.documentPages = pdf ? static_cast<std::size_t>(pdf->PageCount()) : all.size();
    std::vector<int> numbers;
    if (chosen) {
        numbers = *chosen;
    } else {
        for (std::size_t i = 1; i <= input.documentPages; ++i) numbers.push_back(static_cast<int>(i));
    }
    // Pages come out in the order asked for, repeats included; the pointer is copied from `all`,
    // not moved, so a page named twice is there both times.
    for (int n : numbers) {
        // Page numbers start at 1 and indexes at 0: of 3 pages, number 3 reads index 2, while 0
        // and 4 end the load.
        if (n < 1 || static_cast<std::size_t>(n) > input.documentPages) {
            error = "--pages: page " + std::to_string(n) + " is beyond the document's " +
                    std::to_string(input.documentPages) + (input.documentPages == 1 ? " page" : " pages");
            return std::nullopt;
        }
        // PDF pages are prepared (their strokes gathered) only when chosen.
        input.pages.push_back(pdf ? pdf->Page(n - 1, dpi, hairlineMm) : all[static_cast<std::size_t>(n - 1)]);
        // Pushed in step with the page, so the same index in both lists means the same page.
        input.numbers.push_back(n);
    }
    return input;
}

}  // namespace orvale::tool
