// Writes the documents the whole-command benchmarks print (bench/compare.sh):
// a text-heavy multi-page PDF, a photo page, a page of 20 000 hairlines, a
// light page, 1 and 100 pages of text, a 48 x 48 inch piece with and
// without a photo across it, the same photo as a JSON page over the whole
// piece, and the machine description of a 48 x 48 inch bed.
//
//   bench_documents FOLDER
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/print/pdf_writer.h"

namespace {

namespace fs = std::filesystem;
using orvale::test::PdfPageText;
using orvale::test::PdfPicture;

constexpr double kLetterW = 612, kLetterH = 792;

// A photo-like RGB picture: smooth shading, a few shapes, grain.
PdfPicture Photo(int width, int height) {
    PdfPicture p{width, height, false, {}};
    p.pixels.reserve(static_cast<std::size_t>(width) * height * 3);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int grain = static_cast<int>(random() % 24) - 12;
            const double dx = x - width * 0.6, dy = y - height * 0.4;
            const int disc = dx * dx + dy * dy < width * width / 16.0 ? 60 : 0;
            const int r = x * 255 / width + grain - disc, g = y * 255 / height + grain, b = (x + y) * 127 / (width + height) + 64 + grain + disc;
            for (int v : {r, g, b}) p.pixels.push_back(static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v));
        }
    }
    return p;
}

std::string TextPage(int page, int lines) {
    std::string c = "0 g BT /F1 18 Tf 54 750 Td (Chapter " + std::to_string(page) + ": marking plan and settings) Tj ET\n";
    for (int i = 0; i < lines; ++i) {
        c += "BT /F1 10 Tf 54 " + std::to_string(725 - i * 13) + " Td (" + std::to_string(page * 100 + i) +
             " The engraving of this part runs at the power and speed of its colour; text at ten points, fine detail.) Tj ET\n";
    }
    return c;
}

// The light page: a title, twenty lines of text, filled squares and two
// hairline outlines, scaled to the page.
std::string LightPage(double widthPt, double heightPt) {
    std::string c;
    c += "q " + std::to_string(widthPt / kLetterW) + " 0 0 " + std::to_string(heightPt / kLetterH) + " 0 0 cm\n";
    c += "0 g BT /F1 36 Tf 72 700 Td (Orvale Laser Works) Tj ET\n";
    for (int i = 0; i < 20; ++i) {
        c += "BT /F1 11 Tf 72 " + std::to_string(660 - i * 14) + " Td (Line " + std::to_string(i + 1) +
             ": engraved text at eleven points, with serifs absent and numbers 0123456789.) Tj ET\n";
    }
    for (int i = 0; i < 6; ++i) {
        c += "0 g " + std::to_string(80 + i * 80) + " 260 60 60 re f 1 g " + std::to_string(95 + i * 80) + " 275 30 30 re f\n";
    }
    c += "0 w 1 0 0 RG 36 36 540 720 re S 0 0 1 RG 60 60 m 300 60 300 200 60 200 c h S\nQ\n";
    return c;
}

std::string Hairlines(int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(36, kLetterW - 36), y(36, kLetterH - 36), step(-20, 20);
    std::string c = "0 w 0 G\n";
    for (int i = 0; i < count; ++i) {
        const double x0 = x(random), y0 = y(random);
        c += std::to_string(x0) + " " + std::to_string(y0) + " m " + std::to_string(x0 + step(random)) + " " +
             std::to_string(y0 + step(random)) + " l S\n";
    }
    return c;
}

bool WritePng(const fs::path& path, const PdfPicture& p) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(p.width);
    png.height = static_cast<png_uint_32>(p.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, p.pixels.data(), 0, nullptr) != 0;
}

// The sample machine with a 48 x 48 inch bed.
bool WriteLargeMachine(const fs::path& data, const fs::path& to) {
    std::ifstream in(data / "machines" / "quarne.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return false;
    for (const char* key : {"\"maxWidth\": 609600", "\"maxLength\": 304800"}) {
        const auto at = text.find(key);
        if (at == std::string::npos) return false;
        text.replace(at + std::string(key).find(':') + 2, 6, "1219200");
    }
    std::ofstream(to) << text;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::cout << "usage: bench_documents FOLDER\nWrites the benchmark documents into FOLDER.\n";
        return argc == 2 ? 0 : 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    using orvale::test::WritePdf;
    const PdfPicture photo = Photo(2400, 3150);

    std::vector<PdfPageText> text36, text100;
    for (int i = 0; i < 36; ++i) text36.push_back({kLetterW, kLetterH, TextPage(i + 1, 54)});
    for (int i = 0; i < 100; ++i) text100.push_back({kLetterW, kLetterH, TextPage(i + 1, 54)});
    WritePdf(dir / "text36.pdf", text36);
    WritePdf(dir / "pages100.pdf", text100);
    WritePdf(dir / "pages1.pdf", {text100.front()});
    // The photo at 300 DPI over 8 x 10.5 inches of a Letter page.
    WritePdf(dir / "image.pdf", {{kLetterW, kLetterH, "q 576 0 0 756 18 18 cm /Im1 Do Q\n"}}, {photo});
    WritePdf(dir / "hairlines.pdf", {{kLetterW, kLetterH, Hairlines(20000)}});
    WritePdf(dir / "light.pdf", {{kLetterW, kLetterH, LightPage(kLetterW, kLetterH)}});
    const double side = 48 * 72.0;
    // The photo as large as the piece takes it: 48 inches high.
    const double photoW = side * 2400 / 3150;
    WritePdf(dir / "piece48.pdf", {{side, side, LightPage(side, side)}});
    WritePdf(dir / "piece48photo.pdf",
             {{side, side, "q " + std::to_string(photoW) + " 0 0 " + std::to_string(side) + " 0 0 cm /Im1 Do Q\n" + LightPage(side, side)}},
             {photo});
    if (!WritePng(dir / "photo.png", photo)) {
        std::cerr << "bench_documents: photo.png cannot be written\n";
        return 1;
    }
    std::ofstream(dir / "json48.json") << R"({"units": "px", "pages": [{"items": [)"
                                       << R"({"image": "photo.png", "at": [0, 0], "size": [57600, 57600]}]}]})";
    if (!WriteLargeMachine(ORVALE_BENCH_DATA_DIR, dir / "large.json")) {
        std::cerr << "bench_documents: the sample machine cannot be read\n";
        return 1;
    }
    std::cout << "wrote the benchmark documents into " << dir.string() << "\n";
    return 0;
}
