// Small PDF files written by the tests: one or more pages of content
// stream text, with the base font Helvetica as /F1, a Type 3 font /T3 whose
// glyph "a" is a hairline across its 1000-unit square, and raw 8-bit
// images as /Im1, /Im2, ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvale::test {

// Builds a complete PDF in memory and, when asked, saves it, so that tests can print pages whose
// content they set exactly. The plain structs are first turned into a list of objects, which are
// then joined while the start of each is noted for the cross-reference table. Objects name each
// other by numbers worked out beforehand, so the order of appending must match that arithmetic.
struct PdfPicture {
    int width = 0;
    int height = 0;
    bool grey = true;
    std::vector<std::uint8_t> pixels;  // rows top first, 1 or 3 bytes a pixel
};

struct PdfPageText {
    double widthPt = 72;
    double heightPt = 72;
    std::string content;
    int rotate = 0;  // the page's /Rotate, degrees clockwise
    std::string resources = {};  // more entries of the page's resource dictionary
};

inline std::string PdfBytes(const std::vector<PdfPageText>& pages, const std::vector<PdfPicture>& pictures = {}) {
    std::vector<std::string> objects;
    // An object's number is its place in the list plus one, so the catalog, page tree and
    // Helvetica font must stay the first three. With one picture and two pages, the picture is 4,
    // the pages 5 and 7, their contents 6 and 8, the Type 3 font 9 and its glyph 10.
    const std::size_t fontObject = 3;
    const std::size_t firstPicture = 4;
    const std::size_t firstPage = firstPicture + pictures.size();
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(firstPage + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::string xobjects;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PdfPicture& p = pictures[i];
        // The length comes from the pixel bytes, so width, height and grey must agree with them: a
        // 2 x 2 colour picture needs 12.
        objects.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(p.width) + " /Height " +
                          std::to_string(p.height) + " /ColorSpace /" + (p.grey ? "DeviceGray" : "DeviceRGB") +
                          " /BitsPerComponent 8 /Length " + std::to_string(p.pixels.size()) + " >>\nstream\n" +
                          std::string(p.pixels.begin(), p.pixels.end()) + "\nendstream");
        xobjects += "/Im" + std::to_string(i + 1) + " " + std::to_string(firstPicture + i) + " 0 R ";
    }
    const std::size_t type3Object = firstPage + 2 * pages.size();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PdfPageText& page = pages[i];
        // The extra resources land beside /Font and /XObject in one dictionary, so they must be
        // whole key and value pairs under other keys.
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(page.widthPt) + " " +
                          std::to_string(page.heightPt) + "]" +
                          (page.rotate != 0 ? " /Rotate " + std::to_string(page.rotate) : std::string()) + " /Resources << /Font << /F1 " + std::to_string(fontObject) +
                          " 0 R /T3 " + std::to_string(type3Object) + " 0 R >> /XObject << " + xobjects +
                          ">> " + (page.resources.empty() ? "" : page.resources + " ") + ">> /Contents " + std::to_string(firstPage + 2 * i + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(page.content.size()) + " >>\nstream\n" + page.content +
                          "\nendstream");
    }
    const std::string glyph = "1000 0 d0 0 w 0 0 m 1000 1000 l S";
    objects.push_back("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                      "/CharProcs << /a " + std::to_string(type3Object + 1) + " 0 R >> /Encoding << /Type /Encoding "
                      "/Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000] >>");
    objects.push_back("<< /Length " + std::to_string(glyph.size()) + " >>\nstream\n" + glyph + "\nendstream");
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // Entry 0 heads the list of free objects, hence one entry more than there are objects.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, because readers reach one by multiplication; the
        // terminating null makes 21, which fits the buffer.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

inline std::filesystem::path WritePdf(const std::filesystem::path& path, const std::vector<PdfPageText>& pages,
                                      const std::vector<PdfPicture>& pictures = {}) {
    // Binary mode keeps each newline one byte, as the recorded offsets assume. The temporary
    // stream closes at the end of this statement, so the file is closed before the path is
    // returned.
    std::ofstream(path, std::ios::binary) << PdfBytes(pages, pictures);
    return path;
}

}  // namespace orvale::test
