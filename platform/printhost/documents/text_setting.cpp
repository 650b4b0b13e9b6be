// Setting text: fontconfig names the font file of a family, FreeType
// renders each glyph unhinted at the em size asked (hinting would move the
// outlines at the low resolutions); glyphs sit on whole device pixels along
// a pen that advances by their unrounded widths and the font's kerning.
#include "text_setting.h"

#include "platform_test/documents_control.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <tuple>
#include <vector>

namespace orvale::printhost {

namespace {

// A rendered glyph as the cache holds it. The masks share the coverage, so it outlives the cache
// for as long as a display list uses it.
struct Glyph {
    std::shared_ptr<const Coverage> coverage;  // none: nothing to draw (a space)
    int left = 0;  // the coverage's top-left pixel from the pen on the baseline
    int top = 0;   // rows above the baseline
    // In device pixels with its fraction, so that rounding does not add up along a line.
    double advance = 0;
};

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// Strict UTF-8: no overlong forms, surrogates or values beyond U+10FFFF.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    // Each turn decodes one character and steps over its bytes. E2 82 AC gives 0x02, then 0x82,
    // then 0x20AC. On failure the characters decoded so far stay in out.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t c = 0, least = 0;
        if (lead < 0x80) {
            length = 1, c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, least = 0x10000;
        } else {
            // A continuation byte where a lead byte belongs, or a lead of 0xF8 and above.
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is refused.
        if (i + length > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3F);
        }
        // least is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Family names compare as fontconfig compares them: without regard to
// case or blanks.
bool SameFamily(const std::string& a, const std::string& b) {
    const auto folded = [](const std::string& s) {
        std::string out;
        for (const char c : s) {
            // Folds ASCII letters only, whatever the locale; bytes of other characters must match
            // exactly.
            if (c != ' ') out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
        return out;
    };
    return folded(a) == folded(b);
}

}  // namespace

// What the rendered glyphs of one description may hold in all.
std::atomic<std::size_t> glyphBudgetBytes{std::size_t{512} << 20};

// Whole MiB are rounded down, for use in messages: 1.5 MiB reads as "1 MiB".
std::string BytesText(std::size_t bytes) {
    return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

// The font state behind a TextSetter, kept from one Set call to the next. Faces stay open until
// the destructor, which lets their pointers serve as keys of the glyph cache.
struct TextSetter::Fonts {
    FT_Library library = nullptr;
    // The sum of the sizes estimated in Rendered. It only grows, and a glyph found in the cache is
    // not charged again.
    std::size_t glyphBytes = 0;
    std::map<std::string, FT_Face> faces;  // by the family asked for
    std::map<std::tuple<FT_Face, FT_UInt, FT_F26Dot6>, Glyph> glyphs;

    ~Fonts() {
        // Faces go before the library: FT_Done_FreeType also destroys the faces it still owns,
        // which would leave these pointers dangling.
        for (auto& [family, face] : faces) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }

    // The face of an installed family; none with `why`. Fontconfig always
    // answers with some font, so the one it answers must carry the family
    // asked for: a text never comes out in a font other than the one named.
    FT_Face Face(const std::string& family, std::string& why) {
        // Only successes are cached, so a family that failed is looked up again the next time.
        if (const auto found = faces.find(family); found != faces.end()) return found->second;
        if (library == nullptr && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            why = "the font engine cannot start";
            return nullptr;
        }
        if (!FcInit()) {
            why = "the font configuration cannot be read";
            return nullptr;
        }
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Fontconfig needs both substitutions, the configuration's and then the defaults, before a
        // match is asked for.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        bool same = false;
        FcChar8* file = nullptr;
        int index = 0;
        if (match != nullptr) {
            FcChar8* name = nullptr;
            // A font may carry several family names, for instance in several languages; any one of
            // them may match.
            for (int i = 0; !same && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
                same = SameFamily(reinterpret_cast<const char*>(name), family);
            }
            FcPatternGetString(match, FC_FILE, 0, &file);
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
        }
        FT_Face face = nullptr;
        const bool opened = same && file != nullptr &&
                            FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0;
        // file points into match, so the path is copied, and the face opened above, before match
        // is destroyed.
        const std::string path = file != nullptr ? reinterpret_cast<const char*>(file) : "";
        if (match != nullptr) FcPatternDestroy(match);
        if (!same) {
            why = "the font \"" + family + "\" is not on this machine ('fc-list : family' lists the families there are)";
            return nullptr;
        }
        if (!opened || !FT_IS_SCALABLE(face)) {
            // A face without outlines did open, and as it is not in faces yet, the destructor
            // would not close it.
            if (face != nullptr) FT_Done_Face(face);
            why = "the font \"" + family + "\" ('" + path + "') cannot be read as an outline font";
            return nullptr;
        }
        faces.emplace(family, face);
        return face;
    }

    // The glyph at the face's current size, rendered once.
    const Glyph* Rendered(FT_Face face, FT_UInt index, FT_F26Dot6 em, std::string& why) {
        // em serves only as part of the key here: the caller must already have set the face to
        // that size, or the glyph is cached under the wrong one. References into a std::map
        // survive later insertions, so the pointers returned stay good.
        const auto key = std::make_tuple(face, index, em);
        if (const auto found = glyphs.find(key); found != glyphs.end()) return &found->second;
        const auto failed = [&] {
            why = "glyph " + std::to_string(index) + " of the font cannot be rendered";
            return nullptr;
        };
        // Without embedded bitmaps the slot holds an outline, which the box below is measured
        // from.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return failed();
        // The glyph's outline box bounds its coverage: checked before it
        // is rendered.
        FT_BBox box{};
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        // The box is in 64ths of a pixel; the 2 extra pixels allow for both edges falling inside a
        // pixel. A box 672 wide and 700 high counts as (10 + 2) * (10 + 2) = 144 bytes, an empty
        // one as 4.
        const std::size_t bytes = static_cast<std::size_t>((box.xMax - box.xMin) / 64 + 2) *
                                  static_cast<std::size_t>((box.yMax - box.yMin) / 64 + 2);
        const std::size_t budget = glyphBudgetBytes.load();
        // The first test keeps the subtraction from wrapping below zero: SetTextGlyphBudgetBytes
        // may have lowered the budget under what is already charged.
        if (glyphBytes > budget || bytes > budget - glyphBytes) {
            why = "the text's glyphs need more than the " + BytesText(budget) +
                  " kept for them at this size and resolution";
            return nullptr;
        }
        glyphBytes += bytes;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return failed();
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph glyph;
        // FreeType gives the unhinted advance in 16.16 fixed point: 622592 is 9.5 pixels.
        glyph.advance = slot->linearHoriAdvance / 65536.0;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // A glyph with no pixels, such as a space, keeps a null coverage but still has its
        // advance.
        if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            auto coverage = std::make_shared<Coverage>();
            coverage->width = static_cast<LONG>(bitmap.width);
            coverage->height = static_cast<LONG>(bitmap.rows);
            coverage->alpha.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
            // Scales grey levels to 0..255, rounding to nearest. With 256 levels values stay as
            // they are; with 17, level 8 becomes (8 * 255 + 8) / 16 = 128.
            const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
            for (unsigned y = 0; y < bitmap.rows; ++y) {
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                // A negative pitch means the rows are stored bottom up: of 10 rows, row 0 is read
                // 9 strides in.
                if (bitmap.pitch < 0) row = bitmap.buffer + static_cast<std::ptrdiff_t>(bitmap.rows - 1 - y) * -bitmap.pitch;
                BYTE* out = coverage->alpha.data() + static_cast<std::size_t>(y) * bitmap.width;
                for (unsigned x = 0; x < bitmap.width; ++x) out[x] = static_cast<BYTE>((row[x] * 255 + levels / 2) / levels);
            }
            glyph.coverage = std::move(coverage);
        }
        return &glyphs.emplace(key, std::move(glyph)).first->second;
    }
};

namespace platform {
// Rendered reads the budget for each glyph not yet cached, so a change applies from the next one;
// cached glyphs are still served.
void SetTextGlyphBudgetBytes(std::size_t bytes) { glyphBudgetBytes = bytes; }
}  // namespace platform

TextSetter::TextSetter() : fonts_(std::make_unique<Fonts>()) {}
// Defined here because unique_ptr needs the complete Fonts type to delete it, and the header only
// declares it.
TextSetter::~TextSetter() = default;

// Checks the whole run first, then collects its masks, and touches the surface last, so that a
// failure at any point adds nothing. Empty text succeeds without a mask if its size and family are
// good.
bool TextSetter::Set(const TextRun& run, DisplayList& surface, std::string& why) {
    std::vector<char32_t> characters;
    if (!DecodeUtf8(run.text, characters)) return why = "\"text\" is not valid UTF-8", false;
    // Written as a negation so that NaN is refused too.
    if (!(run.emPixels > 0) || run.emPixels > kLargestEmPixels) {
        return why = "\"size\" is " + std::to_string(std::lround(run.emPixels)) +
                     " device pixels at this resolution; at most " + std::to_string(std::lround(kLargestEmPixels)) +
                     " are taken",
               false;
    }
    for (const char32_t c : characters) {
        // A carriage return passes here and is skipped below, so "\r\n" makes one line break. A
        // tab is refused.
        if ((c < 0x20 && c != '\n' && c != '\r') || (c >= 0x7F && c < 0xA0)) {
            return why = "\"text\" holds the control character " + CodePointName(c) + " (only \"\\n\" is taken)", false;
        }
    }
    FT_Face face = fonts_->Face(run.family, why);
    if (face == nullptr) return false;
    // FreeType takes sizes in 64ths: 12.5 pixels become 800.
    const FT_F26Dot6 em = static_cast<FT_F26Dot6>(std::lround(run.emPixels * 64));
    // At 72 dots per inch a point is a device pixel.
    if (FT_Set_Char_Size(face, 0, em, 72, 72) != 0) return why = "the font cannot be set at this size", false;
    // The font's line height scaled from font units to 64ths of a pixel, then to pixels. A height
    // of 2400 in a font of 2048 units per em, at 16 pixels, gives 1200 / 64 = 18.75.
    const double lineAdvance = FT_MulFix(face->height, face->size->metrics.y_scale) / 64.0;
    std::vector<Mask> masks;
    double pen = run.x, baseline = run.y;
    FT_UInt previous = 0;
    try {
        for (const char32_t c : characters) {
            if (c == '\r') continue;
            if (c == '\n') {
                pen = run.x;
                baseline += lineAdvance;
                // No kerning across a line break.
                previous = 0;
                continue;
            }
            const FT_UInt index = FT_Get_Char_Index(face, c);
            // Index 0 is the font's missing-glyph shape; the run is refused instead of drawing it.
            if (index == 0) {
                std::string character;
                if (c >= 0x20 && c < 0x80) character = "'" + std::string(1, static_cast<char>(c)) + "' ";
                return why = "the font \"" + run.family + "\" has no glyph for " + character + "(" + CodePointName(c) + ")",
                       false;
            }
            if (previous != 0 && FT_HAS_KERNING(face)) {
                FT_Vector kern{};
                // Unfitted kerning keeps its fraction: -48 moves the pen back 0.75 pixel.
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x / 64.0;
            }
            const Glyph* glyph = fonts_->Rendered(face, index, em, why);
            if (glyph == nullptr) return false;
            if (glyph->coverage) {
                // Only the placed position is rounded, not the pen: advances of 9.4 put glyphs at
                // 0, 9, 19 and 28. Rows count downwards, so top is subtracted: baseline 100.4 and
                // top 12 give row 88.
                const POINTL origin{static_cast<LONG>(std::lround(pen)) + glyph->left,
                                    static_cast<LONG>(std::lround(baseline)) - glyph->top};
                masks.push_back({glyph->coverage, origin, run.color});
            }
            pen += glyph->advance;
            previous = index;
        }
    } catch (const std::bad_alloc&) {
        return why = "not enough memory for the text's glyphs at this size", false;
    }
    for (Mask& mask : masks) surface.AddMask(std::move(mask));
    return true;
}

}  // namespace orvale::printhost
