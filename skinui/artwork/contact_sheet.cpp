// Layout of the contact sheet and its PNG file.
#include "skinui/artwork/contact_sheet.h"

#include "skinui/artwork/catalogue.h"
#include "skinui/artwork/pixel_font.h"
#include "skinui/artwork/theme.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace orvale::artwork {
namespace {

// Lays out the contact sheet in memory and writes an image as an RGB PNG. Runs of catalogue
// entries that share a set become blocks of previews; each block is rendered to its own image, and
// these are flowed into rows. The sheet is created after that, because its height depends on where
// the last row ends. The mock-up is assembled from the same map of bitmaps, and names absent from
// the map are skipped. Writing the file is a separate step that a caller runs on the finished
// image.
constexpr int kSheetWidth = 1500;
constexpr int kMargin = 16;
constexpr int kGap = 10;
constexpr Rgb kSheetBackground = {176, 180, 188};
constexpr Rgb kLabel = {16, 20, 28};
constexpr std::array<const char*, 4> kStateLabels = {"IDLE", "HOT", "PRESSED", "DISABLED"};

// Repeats the tile from the top left corner, so the right and bottom edges may cut it off. The
// early return for an empty tile is needed because the loop takes coordinates modulo its width and
// height.
Image Tiled(const Image& tile, int width, int height) {
    Image out(width, height);
    if (tile.Width() == 0 || tile.Height() == 0) return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.Set(x, y, tile.At(x % tile.Width(), y % tile.Height()));
    return out;
}

// Integer division maps a square of zoom by zoom pixels to one source pixel: at zoom 2, output
// columns 6 and 7 both read column 3. Hard edges are kept, as nothing is interpolated.
Image Zoomed(const Image& image, int zoom) {
    Image out(image.Width() * zoom, image.Height() * zoom);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Set(x, y, image.At(x / zoom, y / zoom));
    return out;
}

// How a bitmap is shown: thin tiles are repeated to a visible patch, small
// bitmaps are doubled.
Image Preview(const Image& image) {
    Image shown = image;
    // The thin direction alone is extended, so a 1 by 29 tile becomes 96 by 29 and a 100 by 4 tile
    // becomes 100 by 16.
    if (image.Width() < 8 || image.Height() < 8)
        shown = Tiled(image, image.Width() < 8 ? 96 : image.Width(), image.Height() < 8 ? 16 : image.Height());
    // Measured after tiling: a 20 by 4 bitmap is first tiled to 20 by 16 and then doubled to 40 by
    // 32, while a patch 96 wide stays as it is.
    const int zoom = std::max(shown.Width(), shown.Height()) <= 64 ? 2 : 1;
    return zoom == 1 ? shown : Zoomed(shown, zoom);
}

// One group on the sheet: a label above a row of pictures. A picture with an empty caption still
// reserves the caption line.
struct Block {
    std::string label;
    std::vector<std::pair<std::string, Image>> images;  // caption under each, picture
};

// Works in two passes, one to measure and one to draw. Both advance by the wider of picture and
// caption plus a gap; if the two formulas differ, the last picture is cut off or space is left
// over.
Image RenderBlock(const Block& block) {
    int width = TextWidth(block.label);
    int height = 0;
    for (const auto& [caption, image] : block.images) {
        height = std::max(height, image.Height());
    }
    int row = 0;
    for (const auto& [caption, image] : block.images) row += std::max(image.Width(), TextWidth(caption)) + kGap;
    // Takes off the gap after the last picture. Two pictures 40 wide with shorter captions give a
    // row of 100 and a width of 90, unless the label is wider.
    width = std::max(width, row - kGap);
    // From top to bottom: label, 4 pixels, the tallest picture, 4 pixels, caption. The captions
    // therefore share one line even when the pictures differ in height.
    Image out(width, kGlyphHeight + 4 + height + 4 + kGlyphHeight, kSheetBackground);
    DrawText(out, 0, 0, block.label, kLabel);
    int x = 0;
    for (const auto& [caption, image] : block.images) {
        out.Paste(image, x, kGlyphHeight + 4);
        DrawText(out, x, kGlyphHeight + 8 + height, caption, kLabel);
        x += std::max(image.Width(), TextWidth(caption)) + kGap;
    }
    return out;
}

// Points into the map, so the result is good for as long as that entry exists. Null means the name
// is absent, which callers treat as nothing to draw.
const Image* Find(const std::map<std::string, Image>& bitmaps, const std::string& name) {
    const auto found = bitmaps.find(name);
    return found == bitmaps.end() ? nullptr : &found->second;
}

// Centres the caption in the box at double size, one pixel further right and down when pressed. A
// text 60 wide in a box 100 wide starts 20 pixels in, or 21 when pressed.
void CaptionOn(Image& image, int x, int y, int w, int h, const std::string& caption, bool pressed) {
    const int tw = TextWidth(caption, 2);
    const int shift = pressed ? 1 : 0;
    DrawText(image, x + (w - tw) / 2 + shift, y + (h - 2 * kGlyphHeight) / 2 + shift, caption, colours::kCaption, 2);
}

// A missing bitmap drops its caption too, so the mock-up can be made from an incomplete map. The
// caption is centred on the bitmap's own size.
void PasteNamed(Image& target, const std::map<std::string, Image>& bitmaps, const std::string& name, int x, int y,
                const std::string& caption = "", bool pressed = false) {
    const Image* image = Find(bitmaps, name);
    if (image == nullptr) return;
    target.Paste(*image, x, y);
    if (!caption.empty()) CaptionOn(target, x, y, image->Width(), image->Height(), caption, pressed);
}

// The dialog in small: title bar with its buttons, the tab strip, part of
// a page, and OK and Cancel on the background.
Image MockUp(const std::map<std::string, Image>& bitmaps) {
    constexpr int w = 560;
    constexpr int h = 485;
    Image mock(w, h);
    // Replaces the whole picture, so it has to come before anything is pasted. What follows relies
    // on the same painting order, later pieces covering earlier ones.
    if (const Image* background = Find(bitmaps, "MAINBK")) mock = Tiled(*background, w, h);
    if (const Image* title = Find(bitmaps, "BARTOP")) mock.Paste(Tiled(*title, w, title->Height()), 0, 0);
    DrawText(mock, 12, 11, "ORVALE ENGRAVER", colours::kCaption, 2);
    PasteNamed(mock, bitmaps, "BTINFOIDLE", w - 70, 4);
    PasteNamed(mock, bitmaps, "BTXHOT", w - 36, 4);
    const int stripX = 6;
    const int stripY = 29;
    // The strip goes down before the tabs that lie on it. Its width of w - 12 leaves 6 pixels on
    // either side, matching stripX.
    if (const Image* bar = Find(bitmaps, "BARBK")) mock.Paste(Tiled(*bar, w - 12, bar->Height()), stripX, stripY);
    PasteNamed(mock, bitmaps, "BARBTHOT", stripX, stripY, "GENERAL");
    PasteNamed(mock, bitmaps, "BARBTIDLE", stripX + 104, stripY, "COLOR");
    PasteNamed(mock, bitmaps, "BARBTDIS", stripX + 208, stripY, "ADVANCED");
    const int pageY = stripY + 37;
    const int pageBottom = 420;
    Fill(mock, Rect(stripX, pageY, w - 6, pageBottom), colours::kPage);
    // A setting row: spin buttons around a slider channel.
    PasteNamed(mock, bitmaps, "SPINCOLDDN", 20, pageY + 14);
    // The outer rectangle is a border two pixels wide around an inside from x 56 to 214. The tiled
    // channel covers the first 110 of those 158 pixels and the light fill takes the remaining 48.
    if (const Image* channel = Find(bitmaps, "SLIDERCHANNELBAR")) {
        Fill(mock, Rect(54, pageY + 25, 216, pageY + 33), {150, 160, 176});
        mock.Paste(Tiled(*channel, 110, 4), 56, pageY + 27);
        Fill(mock, Rect(166, pageY + 27, 214, pageY + 31), {200, 204, 210});
    }
    PasteNamed(mock, bitmaps, "SPINHOTUP", 222, pageY + 14);
    PasteNamed(mock, bitmaps, "RES600IDLE", 270, pageY + 10);
    PasteNamed(mock, bitmaps, "BTCENCENTERHOT", 380, pageY + 10);
    PasteNamed(mock, bitmaps, "DITHERFSIDLE", 20, pageY + 60);
    PasteNamed(mock, bitmaps, "BTDIRDNIDLE", 160, pageY + 64);
    PasteNamed(mock, bitmaps, "BTVSOPIDLE", 200, pageY + 56);
    // A list header and a row with a value bar.
    const int headerY = pageY + 130;
    // The span is laid first so that the start piece and the three column ends, at x 118, 218 and
    // 318, are drawn over it.
    if (const Image* span = Find(bitmaps, "LISTHEADERSPAN")) mock.Paste(Tiled(*span, 400, span->Height()), 20, headerY);
    PasteNamed(mock, bitmaps, "LISTHEADERSTART", 20, headerY);
    for (int column = 1; column <= 3; ++column) {
        PasteNamed(mock, bitmaps, "LISTHEADEREND", 20 + column * 100 - 2, headerY);
        DrawText(mock, 20 + column * 100 - 70, headerY + 5,
                 column == 1   ? "COLOR"
                 : column == 2 ? "SPEED"
                               : "POWER",
                 kLabel);
    }
    if (const Image* bar = Find(bitmaps, "LISTPERCENTBAR")) {
        Fill(mock, Rect(121, headerY + 19, 219, headerY + 39), {120, 130, 146});
        Fill(mock, Rect(122, headerY + 20, 218, headerY + 38), {212, 208, 200});
        // The bar covers 60 of the 96 pixels between x 122 and 218, which is 62.5 percent and
        // agrees with the 62 drawn on it. Change the two together.
        mock.Paste(Tiled(*bar, 60, bar->Height()), 122, headerY + 20);
        DrawText(mock, 160, headerY + 26, "62", kLabel);
    }
    PasteNamed(mock, bitmaps, "+IDLE", 440, pageY + 120);
    PasteNamed(mock, bitmaps, "MODIFYHOT", 440, pageY + 158);
    PasteNamed(mock, bitmaps, "BTUPDN", 440, pageY + 196);
    PasteNamed(mock, bitmaps, "BTDNDIS", 440, pageY + 234);
    PasteNamed(mock, bitmaps, "BTIDLEIN", 20, pageY + 280, "BROWSE");
    PasteNamed(mock, bitmaps, "BTHOTIN", 134, pageY + 280, "LOAD");
    PasteNamed(mock, bitmaps, "BTDOWNIN", 248, pageY + 280, "SAVE", true);
    PasteNamed(mock, bitmaps, "BTDISIN", 362, pageY + 280, "LOAD");
    PasteNamed(mock, bitmaps, "APPLOGO", 20, pageY + 200);
    PasteNamed(mock, bitmaps, "BTIDLE", w - 340, h - 50, "OK");
    PasteNamed(mock, bitmaps, "BTHOT", w - 230, h - 50, "CANCEL");
    PasteNamed(mock, bitmaps, "BTDIS", w - 120, h - 50, "CANCEL");
    return mock;
}

// The PNG calls proper; libpng reports errors by jumping back here.
bool EncodeRows(png_structp png, png_infop info, std::FILE* file, const Image& image, std::vector<png_byte>& row) {
    // Returns zero when first called; a libpng error jumps back here with another value and ends
    // the encoding. The row buffer belongs to the caller, so that the jump does not skip its
    // destructor.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb pixel = image.At(x, y);
            // Red, green, blue, as PNG_COLOR_TYPE_RGB expects. The caller must size the buffer to
            // three bytes per pixel of width.
            row[3 * x] = pixel.r;
            row[3 * x + 1] = pixel.g;
            row[3 * x + 2] = pixel.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Image ContactSheet(const std::map<std::string, Image>& bitmaps, const Image& captions) {
    std::vector<Block> blocks;
    std::map<std::string, bool> shown;
    const std::vector<Artwork> catalogue = Catalogue();
    for (std::size_t i = 0; i < catalogue.size();) {
        // A set is a run of neighbouring entries. If its members were separated in the catalogue,
        // they would come out as separate blocks.
        std::size_t end = i;
        while (end < catalogue.size() && catalogue[end].set == catalogue[i].set) ++end;
        Block block;
        const bool single = end - i == 1;
        // Name and size come from the first entry and stand for the whole set.
        block.label = (single ? catalogue[i].name : catalogue[i].name + " ...") + "  " +
                      std::to_string(catalogue[i].width) + "x" + std::to_string(catalogue[i].height);
        for (std::size_t k = i; k < end; ++k) {
            if (const Image* image = Find(bitmaps, catalogue[k].name)) {
                // The state comes from the place in the set, not from the number of bitmaps found,
                // so when the second one is missing the third is still labelled PRESSED. The
                // modulo keeps the index inside the four labels.
                block.images.emplace_back(single ? "" : kStateLabels[(k - i) % 4], Preview(*image));
                shown[catalogue[k].name] = true;
            }
        }
        if (!block.images.empty()) blocks.push_back(std::move(block));
        i = end;
    }
    for (const auto& [name, image] : bitmaps)
        if (!shown.contains(name)) blocks.push_back({name + " (unknown)", {{"", Preview(image)}}});

    // Flow the blocks into rows, then the mock-up below them.
    std::vector<Image> rendered;
    for (const Block& block : blocks) rendered.push_back(RenderBlock(block));
    // Top left corner of each rendered block, under the same index as in `rendered`.
    std::vector<std::pair<int, int>> at;
    int x = kMargin;
    int y = kMargin;
    int rowHeight = 0;
    for (const Image& image : rendered) {
        // Wraps when the block would pass x 1484. The first condition keeps a block that is too
        // wide for any row at the start of the current one, instead of leaving an empty row above
        // it.
        if (x > kMargin && x + image.Width() > kSheetWidth - kMargin) {
            x = kMargin;
            y += rowHeight + 2 * kGap;
            rowHeight = 0;
        }
        at.emplace_back(x, y);
        x += image.Width() + 3 * kGap;
        rowHeight = std::max(rowHeight, image.Height());
    }
    const Image mock = MockUp(bitmaps);
    // y is still the top of the last row, so that row's height is added here. With no blocks at
    // all this gives 16 + 0 + 30 = 46.
    const int mockY = y + rowHeight + 3 * kGap;
    // These sums repeat the offsets used for drawing below; a change to one needs the same change
    // to the other.
    const int captionsY = mockY + kGlyphHeight + 4 + mock.Height() + 3 * kGap;
    const int height = captions.Height() > 0 ? captionsY + kGlyphHeight + 4 + captions.Height() + kMargin
                                             : mockY + kGlyphHeight + 4 + mock.Height() + kMargin;
    // Captions wider than 1468 pixels widen the sheet, so that both margins remain.
    Image sheet(std::max(kSheetWidth, captions.Width() + 2 * kMargin), height, kSheetBackground);
    for (std::size_t i = 0; i < rendered.size(); ++i) sheet.Paste(rendered[i], at[i].first, at[i].second);
    DrawText(sheet, kMargin, mockY, "MOCK-UP OF THE DIALOG", kLabel);
    sheet.Paste(mock, kMargin, mockY + kGlyphHeight + 4);
    if (captions.Height() > 0) {
        DrawText(sheet, kMargin, captionsY, "CAPTIONS IN THE DIALOG FONTS - LANGUAGES 0 TO 7", kLabel);
        sheet.Paste(captions, kMargin, captionsY + kGlyphHeight + 4);
    }
    return sheet;
}

// Writes to a temporary name beside the target and renames it once the file has been closed
// without error. A failed encoding therefore leaves whatever was at the target path untouched.
bool WritePng(const Image& image, const std::string& path, std::string& error) {
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<std::size_t>(image.Width()) * 3);
    // If either libpng structure could not be created, info is null and the encoding is skipped;
    // the cleanup below still runs.
    bool written = info != nullptr && EncodeRows(png, info, file, image, row);
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even after a failed encoding. Its result
    // counts, because buffered data may fail to reach the disk only at this point.
    written = std::fclose(file) == 0 && written;
    std::error_code code;
    if (written) std::filesystem::rename(temporary, path, code);
    if (!written || code) {
        // Reusing the error code keeps a failed removal from throwing; its value is not read
        // again.
        std::filesystem::remove(temporary, code);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace orvale::artwork
