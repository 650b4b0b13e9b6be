// JPEG images through libjpeg: any damage the decoder notices (a file cut
// short included, which libjpeg would fill with grey) refuses the image,
// since what is burnt cannot be taken back.
#include "platform/image_pages.h"

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace orvale::printhost {

namespace {

constexpr JDIMENSION kLargestSide = 1 << 15;

// libjpeg reports errors through this, first member first, and never
// returns from a fatal one: it jumps back to the read.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning is corrupt data: the image is refused, except for stray bytes
// between markers, which lose nothing of it.
void Message(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code != JWRN_EXTRANEOUS_DATA) Fail(info);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Everything the read changes after it may jump back lives here, on the
// heap, so that none of it is a local variable of the jumping frame.
struct Reading {
    jpeg_decompress_struct info{};
    ErrorJump errors{};
    bool created = false;
    Image image;
    std::vector<JSAMPLE> cmykRow;
    std::string refusal;  // set before a refusal of our own
    std::optional<ImageResolution> resolution;
};

// libjpeg's Huffman coding spends at least one bit on every 8 x 8 block;
// a header that claims more blocks than the file has bits is not the
// image it says (arithmetic coding has no such bound).
bool BlocksFitTheFile(const jpeg_decompress_struct& info, std::uintmax_t fileBytes) {
    if (info.arith_code) return true;
    std::uintmax_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        blocks += static_cast<std::uintmax_t>(comp.width_in_blocks) * comp.height_in_blocks;
    }
    return blocks <= fileBytes * 8;
}

// Decodes into `r`; false when it stopped (with `r.refusal` or libjpeg's
// message). The only locals after setjmp are not changed after it.
bool Decode(Reading* const r, std::FILE* const file, const std::uintmax_t fileBytes) {
    jpeg_decompress_struct* const info = &r->info;
    info->err = jpeg_std_error(&r->errors.manager);
    r->errors.manager.error_exit = Fail;
    r->errors.manager.emit_message = Message;
    if (setjmp(r->errors.jump) != 0) return false;
    jpeg_create_decompress(info);
    r->created = true;
    jpeg_stdio_src(info, file);
    jpeg_read_header(info, TRUE);
    if (info->image_width == 0 || info->image_height == 0 || info->image_width > kLargestSide ||
        info->image_height > kLargestSide) {
        r->refusal = "the image is empty or larger than 32768 pixels a side";
        return false;
    }
    if (!BlocksFitTheFile(*info, fileBytes)) {
        r->refusal = "the image claims " + std::to_string(info->image_width) + " x " +
                     std::to_string(info->image_height) + " pixels, more than its " + std::to_string(fileBytes) +
                     " bytes can hold";
        return false;
    }
    if (info->saw_JFIF_marker && (info->density_unit == 1 || info->density_unit == 2) && info->X_density > 0 &&
        info->Y_density > 0) {
        const double perInch = info->density_unit == 1 ? 1.0 : 2.54;
        r->resolution = ImageResolution{info->X_density * perInch, info->Y_density * perInch};
    }
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(info);
    const std::size_t width = info->output_width;
    r->image.width = static_cast<LONG>(info->output_width);
    r->image.height = static_cast<LONG>(info->output_height);
    try {
        r->image.rgb.resize(width * info->output_height * 3);
        if (cmyk) r->cmykRow.resize(width * 4);
    } catch (const std::bad_alloc&) {
        r->refusal = "not enough memory for its " + std::to_string(width) + " x " +
                     std::to_string(info->output_height) + " pixels";
        return false;
    }
    // Adobe's CMYK JPEGs hold the inks inverted, and say so by their
    // Adobe marker.
    const bool inverted = info->saw_Adobe_marker;
    while (info->output_scanline < info->output_height) {
        BYTE* out = r->image.rgb.data() + static_cast<std::size_t>(info->output_scanline) * width * 3;
        JSAMPROW row = cmyk ? r->cmykRow.data() : out;
        if (jpeg_read_scanlines(info, &row, 1) != 1) {
            r->refusal = "the image data ends early";
            return false;
        }
        if (!cmyk) continue;
        for (std::size_t x = 0; x < width; ++x) {
            const JSAMPLE* ink = &r->cmykRow[x * 4];
            const unsigned k = inverted ? ink[3] : 255u - ink[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned v = inverted ? ink[c] : 255u - ink[c];
                out[x * 3 + c] = static_cast<BYTE>((v * k + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

std::optional<Image> ReadJpegImage(const std::string& path, std::string& error,
                                   std::optional<ImageResolution>* resolution) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    std::unique_ptr<std::FILE, FileCloser> file(ec ? nullptr : std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "'" + path + "': the file cannot be read";
        return std::nullopt;
    }
    auto reading = std::make_unique<Reading>();
    const bool decoded = Decode(reading.get(), file.get(), bytes);
    if (reading->created) jpeg_destroy_decompress(&reading->info);
    if (!decoded) {
        const std::string why = reading->refusal.empty() ? "not a readable JPEG image: " + std::string(reading->errors.message)
                                                         : reading->refusal;
        error = "'" + path + "': " + why;
        return std::nullopt;
    }
    if (resolution != nullptr) *resolution = reading->resolution;
    return std::move(reading->image);
}

}  // namespace orvale::printhost
