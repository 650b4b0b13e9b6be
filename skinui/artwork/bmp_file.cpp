// Encoding, decoding, writing and reading the generator's BMP files.
#include "skinui/artwork/bmp_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace orvale::artwork {
namespace {

constexpr int kBitsPerPixel = 24;

// Rounds the three bytes per pixel up to a multiple of four. A width of 41 needs 123 bytes and
// takes 124; a width of 1 needs 3 and takes 4.
std::size_t RowBytes(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

// Low byte first; the casts drop whatever lies above the byte being written.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The caller must make sure that at + 3 is inside the vector. The top byte is widened to unsigned
// before the shift, because as an int a value of 128 or more would be shifted into the sign bit.
std::uint32_t GetU32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

std::uint16_t GetU16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}

}  // namespace

// The sizes are worked out before anything is written because the header holds them. A 41 x 47
// picture has 124 * 47 = 5828 pixel bytes and makes a file of 5882 bytes.
std::vector<std::uint8_t> EncodeBmp(const Image& image) {
    const std::size_t rowBytes = RowBytes(image.Width());
    const std::size_t pixelBytes = rowBytes * image.Height();
    const std::size_t offset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
    std::vector<std::uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, static_cast<std::uint32_t>(offset + pixelBytes));
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(offset));
    PutU32(out, kBmpInfoHeaderSize);
    PutU32(out, static_cast<std::uint32_t>(image.Width()));
    PutU32(out, static_cast<std::uint32_t>(image.Height()));  // positive: bottom-up
    PutU16(out, 1);                                           // planes
    PutU16(out, kBitsPerPixel);
    PutU32(out, 0);  // BI_RGB
    PutU32(out, static_cast<std::uint32_t>(pixelBytes));
    PutU32(out, 2835);  // 72 dots per inch
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // The height was stored as positive, so the last row has to come first. DecodeBmp reverses
    // this again.
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb pixel = image.At(x, y);
            out.push_back(pixel.b);
            out.push_back(pixel.g);
            out.push_back(pixel.r);
        }
        // Fills the row with zeros up to rowBytes: one byte for a width of 41, none for 104, whose
        // 312 bytes are already a multiple of four.
        out.resize(out.size() + rowBytes - static_cast<std::size_t>(image.Width()) * 3, 0);
    }
    return out;
}

std::optional<Image> DecodeBmp(const std::vector<std::uint8_t>& bytes, std::string& error) {
    // The length is tested first, so the two signature bytes and the header fields below, which
    // end at byte 33, are read only when they exist.
    if (bytes.size() < kBmpFileHeaderSize + kBmpInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
        error = "not a BMP file";
        return std::nullopt;
    }
    const std::uint32_t offset = GetU32(bytes, 10);
    const std::uint32_t headerSize = GetU32(bytes, 14);
    // Width and height are signed fields. A top-down file has a negative height and is refused by
    // the size test below, so the row loop has to handle bottom-up rows only.
    const auto width = static_cast<std::int32_t>(GetU32(bytes, 18));
    const auto height = static_cast<std::int32_t>(GetU32(bytes, 22));
    // Longer info headers are accepted, as the fields read here sit at the same places in them.
    if (headerSize < kBmpInfoHeaderSize || GetU16(bytes, 28) != kBitsPerPixel || GetU32(bytes, 30) != 0) {
        error = "not an uncompressed 24-bit BMP";
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        error = "unexpected size";
        return std::nullopt;
    }
    const std::size_t rowBytes = RowBytes(width);
    if (offset < kBmpFileHeaderSize + headerSize || offset + rowBytes * height > bytes.size()) {
        error = "pixel data cut short";
        return std::nullopt;
    }
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        // Picture row 0 is the last one in the file: with a height of 47 it is file row 46.
        const std::size_t row = offset + rowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            image.Set(x, y, {bytes[at + 2], bytes[at + 1], bytes[at]});
        }
    }
    return image;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // The stream is tested after close, so a failure to flush the last buffered bytes is
        // caught too. Closing also has to come before the rename.
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            error = "cannot write " + path;
            return false;
        }
    }
    std::error_code code;
    // Until this step succeeds, a file already at path keeps its old content.
    std::filesystem::rename(temporary, path, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// An empty file gives an empty vector and no error; DecodeBmp then refuses it by its length.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace orvale::artwork
