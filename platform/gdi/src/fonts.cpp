// Font realisation: Windows face names to installed families, fontconfig
// matching, FreeType faces sized the way Windows sizes a LOGFONTW, glyph
// rendering with synthetic bold and italic, and per-character fallback.
#include "fonts.h"

#include "platform/wstring.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

namespace orvale::gdi {
namespace {

// Turns the LOGFONTW of a Font into a face that can measure and render. Creating a font only
// stores the request; Realize does the work on first use, choosing a family, matching and opening
// a file, and building a FreeTypeFont, or a BlankFont if no face opens. Fonts with equal requests
// share one result through a cache of weak pointers. Glyphs are rendered one by one when first
// asked for and kept with the realised font. FontLock guards realisation, and the text functions
// hold it while they use a font.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        FT_Init_FreeType(&lib);
        return lib;
    }();
    return library;
}

// What the match really delivered, which may differ from the request. FreeTypeFont compares the
// weight and slant with what was wanted to decide on synthetic styles; the defaults stand if
// fontconfig reports none.
struct FaceFile {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    std::string family;
};

// The installed face fontconfig picks for a family, weight and slant; with
// `ch`, one that has that character.
std::optional<FaceFile> MatchFace(const std::string& family, bool bold, bool italic, std::optional<char32_t> ch) {
    static bool initialised = FcInit() == FcTrue;
    if (!initialised) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (ch) {
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, static_cast<FcChar32>(*ch));
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        // The pattern holds its own reference to the set, so ours is released here.
        FcCharSetDestroy(set);
    }
    // Both substitutions have to run before FcFontMatch, which expects a pattern completed with
    // the configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return std::nullopt;
    FaceFile face;
    FcChar8* text = nullptr;
    // The returned strings belong to `match`, so they are copied before it is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) face.path = reinterpret_cast<char*>(text);
    if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) face.family = reinterpret_cast<char*>(text);
    FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &face.weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &face.slant);
    FcPatternDestroy(match);
    if (face.path.empty()) return std::nullopt;
    return face;
}

// Lets a unique_ptr own a FreeType face. The library object is never shut down, so a face can be
// released at any time, even late in the process.
struct FaceCloser {
    void operator()(FT_Face face) const {
        if (face != nullptr) FT_Done_Face(face);
    }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

FacePtr OpenFace(const FaceFile& file) {
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) return nullptr;
    return FacePtr(face);
}

class FreeTypeFont final : public RealizedFont {
public:
    // `face` must not be null, since Size reads it. Size comes last because it needs logFont and
    // synthBold_.
    FreeTypeFont(const LOGFONTW& lf, FaceFile file, FacePtr face) : file_(std::move(file)), face_(std::move(face)) {
        logFont = lf;
        wantBold_ = lf.lfWeight >= FW_SEMIBOLD;
        wantItalic_ = lf.lfItalic != 0;
        const bool mono = lf.lfQuality == NONANTIALIASED_QUALITY;
        loadFlags_ = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
        renderMode_ = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
        // Bold is synthesised only when the matched file is lighter than demibold, so a real bold
        // face is not thickened again. Italic follows the same idea with the slant.
        synthBold_ = wantBold_ && file_.weight < FC_WEIGHT_DEMIBOLD;
        synthItalic_ = wantItalic_ && file_.slant == FC_SLANT_ROMAN;
        Size();
    }

    const FontMetrics& Metrics() const override { return metrics_; }

    std::u16string FaceName() const override { return platform::Utf8ToUtf16(file_.family); }

    const Glyph& GetGlyph(char32_t ch) override {
        auto it = cache_.find(ch);
        if (it != cache_.end()) return it->second;
        // References handed out stay valid as long as the font: entries are never removed, and an
        // unordered_map does not move its elements when it grows.
        return cache_.emplace(ch, Render(ch)).first->second;
    }

private:
    // Works out all metrics from the font's design units and sets the FreeType size. Heights
    // follow `em`; widths follow `xem`, which differs only when lfWidth is given.
    void Size() {
        FT_Face face = face_.get();
        const double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
        double winAscent = face->ascender, winDescent = -face->descender;
        double lineGap = face->height - (face->ascender - face->descender);
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // The OS/2 Windows extents define the cell where present, in place of the ascender and
        // descender. FreeType marks a missing table with version 0xFFFF.
        if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        const double cellUnits = winAscent + winDescent > 0 ? winAscent + winDescent : upem;
        LONG height = logFont.lfHeight;
        if (height == 0) height = 16;  // the default cell height, as the system font has
        double em;
        if (height < 0) {
            // A character height: the em is given; the cell takes whole
            // pixels above and below the baseline.
            em = -height;
            // With 1000 units per em, 900 up and 300 down, a height of -20 gives 18 + 6 = 24. The
            // 0.01 keeps rounding noise just above a whole number from adding a pixel.
            metrics_.ascent = static_cast<int>(std::ceil(winAscent * em / upem - 0.01));
            metrics_.descent = static_cast<int>(std::ceil(winDescent * em / upem - 0.01));
        } else {
            // A cell height: the em is scaled so that the cell is exactly it.
            em = height * upem / cellUnits;
            metrics_.ascent = static_cast<int>(std::lround(winAscent * em / upem));
            // Taken as the remainder and not rounded by itself, so that the two parts always add
            // up to the requested height.
            metrics_.descent = height - metrics_.ascent;
        }
        metrics_.height = metrics_.ascent + metrics_.descent;
        metrics_.internalLeading = std::max(0, metrics_.height - static_cast<int>(std::lround(em)));
        // The part of the line gap that the cell has not already taken up: with a gap of 150, a
        // cell of 1200 and 1100 from ascender to descender, 50 units are left. The clamp below
        // keeps the leading from going negative.
        const double gapUnits = lineGap - (cellUnits - (face->ascender - face->descender));
        metrics_.externalLeading = std::max(0, static_cast<int>(std::lround(gapUnits * em / upem)));

        const double naturalAverage =
            (os2 != nullptr && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2.0) * em / upem;
        double xem = em;
        // Stretches only horizontally: with a natural average of 9 pixels at an em of 20, a width
        // of 18 gives a horizontal em of 40.
        if (logFont.lfWidth > 0 && naturalAverage > 0) xem = em * logFont.lfWidth / naturalAverage;
        // Sizes are in 1/64 point, and at 72 dpi a point is one pixel, so the em goes in directly
        // as pixels.
        FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(xem * 64)),
                         static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
        // Kept so that fallback faces can be opened at the same size.
        xEm64_ = static_cast<FT_F26Dot6>(std::lround(xem * 64));
        yEm64_ = static_cast<FT_F26Dot6>(std::lround(em * 64));
        metrics_.aveCharWidth = std::max(1, static_cast<int>(std::lround(naturalAverage * xem / em)));
        metrics_.maxCharWidth = static_cast<int>(std::ceil(face->max_advance_width * xem / upem));
        if (synthBold_) {
            metrics_.maxCharWidth += 1;
        }
        const double underline = face->underline_position != 0 ? -face->underline_position : upem / 10.0;
        metrics_.underlinePosition = std::max(1, static_cast<int>(std::lround(underline * em / upem)));
        // Keeps the underline inside the cell: with a descent of 4 it lies at most 3 below the
        // baseline, the last row of the cell. It stays at least 1 below even when the descent is
        // smaller.
        metrics_.underlinePosition = std::min(metrics_.underlinePosition, std::max(1, metrics_.descent - 1));
        metrics_.underlineThickness =
            std::max(1, static_cast<int>(std::lround(face->underline_thickness * em / upem)));
        const double strike = os2 != nullptr && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem * 0.26;
        metrics_.strikeoutPosition = std::max(1, static_cast<int>(std::lround(strike * em / upem)));
    }

    // The face that draws `ch`: the chosen face, else an installed face that
    // has the character (CJK text in a Latin font), else the chosen face's
    // missing-glyph box.
    FT_Face FaceFor(char32_t ch) {
        if (FT_Get_Char_Index(face_.get(), ch) != 0) return face_.get();
        for (auto& [key, face] : fallbacks_)
            if (FT_Get_Char_Index(face.get(), ch) != 0) return face.get();
        auto match = MatchFace(file_.family, wantBold_, wantItalic_, ch);
        if (!match) match = MatchFace("sans-serif", wantBold_, wantItalic_, ch);
        if (match) {
            // A font collection holds several faces in one file, so the index is part of the key.
            const std::string key = match->path + "#" + std::to_string(match->index);
            // A key that is already present was tried in the loop above and lacks the character,
            // so it is not opened again.
            if (fallbacks_.count(key) == 0) {
                if (FacePtr face = OpenFace(*match)) {
                    FT_Set_Char_Size(face.get(), xEm64_, yEm64_, 72, 72);
                    FT_Face raw = face.get();
                    // Stored even if it turns out to lack `ch`, which saves opening the same file
                    // for the next missing character.
                    fallbacks_.emplace(key, std::move(face));
                    if (FT_Get_Char_Index(raw, ch) != 0) return raw;
                }
            }
        }
        return face_.get();
    }

    // A glyph that fails to load is returned empty; one that fails to render still keeps its
    // advance, so the text after it stays in place.
    Glyph Render(char32_t ch) {
        Glyph glyph;
        if (ch < 0x20 || ch == 0x7F) return glyph;  // controls take no room
        FT_Face face = FaceFor(ch);
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT | loadFlags_) != 0) return glyph;
        FT_GlyphSlot slot = face->glyph;
        // synthBold_ describes the chosen face only, so a fallback face is judged by its own style
        // flag.
        const bool faceIsBold = face == face_.get() ? !synthBold_ : (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        if (wantBold_ && !faceIsBold) FT_GlyphSlot_Embolden(slot);
        if (synthItalic_ && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) FT_GlyphSlot_Oblique(slot);
        // Read after emboldening, which widens the advance. FreeType counts in 1/64 pixel and
        // adding 32 rounds to the nearest: 480 (7.5 pixels) becomes 8.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, renderMode_) != 0) return glyph;
        const FT_Bitmap& bm = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bm.width);
        glyph.rows = static_cast<int>(bm.rows);
        // The pixels are copied into tightly packed rows, one byte each, because the slot's bitmap
        // is overwritten by the next glyph loaded from this face.
        glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
        for (int y = 0; y < glyph.rows; ++y) {
            // The pitch is signed and can exceed the width, so rows are found through it and not
            // through the width.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < glyph.width; ++x) {
                BYTE v = 0;
                // Monochrome rows hold eight pixels per byte, leftmost in the highest bit: x = 10
                // is bit 5 of byte 1.
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                    v = static_cast<BYTE>(bm.num_grays == 256 ? row[x] : row[x] * 255 / (bm.num_grays - 1));
                glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] = v;
            }
        }
        return glyph;
    }

    FaceFile file_;
    FacePtr face_;
    // Faces opened for characters the chosen face lacks, keyed by path and index and owned until
    // the font goes.
    std::map<std::string, FacePtr> fallbacks_;
    std::unordered_map<char32_t, Glyph> cache_;
    FontMetrics metrics_;
    FT_Int32 loadFlags_ = 0;
    FT_Render_Mode renderMode_ = FT_RENDER_MODE_NORMAL;
    FT_F26Dot6 xEm64_ = 0, yEm64_ = 0;
    bool wantBold_ = false, wantItalic_ = false, synthBold_ = false, synthItalic_ = false;
};

// Without any installed scalable font text still measures (a cell of the
// requested height, average-width characters) but draws nothing.
class BlankFont final : public RealizedFont {
public:
    explicit BlankFont(const LOGFONTW& lf) {
        logFont = lf;
        const int height = lf.lfHeight == 0 ? 16 : std::abs(static_cast<int>(lf.lfHeight));
        metrics_.height = height;
        // The descent takes the remainder, so the two add up to the height: 16 gives 12 and 4.
        metrics_.ascent = height * 4 / 5;
        metrics_.descent = height - metrics_.ascent;
        metrics_.aveCharWidth = std::max(1, height / 2);
        metrics_.maxCharWidth = height;
        blank_.advance = metrics_.aveCharWidth;
    }
    const FontMetrics& Metrics() const override { return metrics_; }
    const Glyph& GetGlyph(char32_t ch) override { return ch < 0x20 ? control_ : blank_; }
    std::u16string FaceName() const override { return u""; }

private:
    FontMetrics metrics_;
    Glyph blank_, control_;
};

// Realised fonts are shared by every font object with the same LOGFONTW.
std::string CacheKey(const LOGFONTW& lf) {
    return std::string(reinterpret_cast<const char*>(&lf), sizeof lf);
}

}  // namespace

// Recursive, so that Realize can take it again under a caller that already holds it. The mutex is
// never deleted and therefore stays usable while static objects are destroyed at exit.
std::recursive_mutex& FontLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

// A known name wins, then any other name as given; pitch and family count only when the name is
// empty.
std::string SubstituteFamily(std::u16string_view faceName, BYTE pitchAndFamily) {
    // The Windows user-interface faces and their metric-compatible free
    // stand-ins; other names go to fontconfig as they are.
    static const std::pair<std::u16string_view, const char*> kSubstitutes[] = {
        {u"MS SANS SERIF", "Liberation Sans"},   {u"MS SHELL DLG", "Liberation Sans"},
        {u"MS SHELL DLG 2", "Liberation Sans"},  {u"MICROSOFT SANS SERIF", "Liberation Sans"},
        {u"ARIAL", "Liberation Sans"},           {u"HELVETICA", "Liberation Sans"},
        {u"TAHOMA", "Liberation Sans"},          {u"SYSTEM", "Liberation Sans"},
        {u"SEGOE UI", "Liberation Sans"},        {u"VERDANA", "DejaVu Sans"},
        {u"TIMES NEW ROMAN", "Liberation Serif"}, {u"TIMES", "Liberation Serif"},
        {u"MS SERIF", "Liberation Serif"},       {u"COURIER NEW", "Liberation Mono"},
        {u"COURIER", "Liberation Mono"},         {u"FIXEDSYS", "Liberation Mono"},
        {u"TERMINAL", "Liberation Mono"},        {u"LUCIDA CONSOLE", "Liberation Mono"},
    };
    const std::u16string folded = platform::FoldCase(faceName);
    for (const auto& [name, family] : kSubstitutes)
        if (folded == name) return family;
    if (!faceName.empty()) return platform::Utf16ToUtf8(faceName);
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return "Liberation Mono";
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
    return "Liberation Sans";
}

namespace {

// "MS Sans Serif" is a bitmap face on Windows: its smallest size is 8
// points, a 13-pixel cell (11 pixels of character height), and a smaller
// request gets that size, since a bitmap face is never shrunk. The scalable
// stand-in is sized the same way, so small text stays as legible as it is
// there.
LOGFONTW WithBitmapFaceMinimum(LOGFONTW lf, std::u16string_view face) {
    constexpr LONG kSmallestCell = 13, kSmallestCharacter = 11;
    if (platform::FoldCase(face) != u"MS SANS SERIF") return lf;
    if (lf.lfHeight > 0 && lf.lfHeight < kSmallestCell) lf.lfHeight = kSmallestCell;
    if (lf.lfHeight < 0 && -lf.lfHeight < kSmallestCharacter) lf.lfHeight = -kSmallestCharacter;
    return lf;
}

}  // namespace

RealizedFont& Realize(Font& font) {
    std::lock_guard lock(FontLock());
    // The first result sticks to the Font, so changing its logFont afterwards has no effect.
    if (font.realized) return *font.realized;
    // Weak pointers let a realised font go with the last Font that uses it; an expired entry is
    // simply filled again.
    static std::map<std::string, std::weak_ptr<RealizedFont>> cache;
    const std::string key = CacheKey(font.logFont);
    if (auto existing = cache[key].lock()) {
        font.realized = existing;
        return *existing;
    }
    const std::u16string_view whole(font.logFont.lfFaceName, LF_FACESIZE);
    // A name that fills the whole array has no NUL; find then returns npos, and min limits the
    // view to the array.
    const std::u16string_view face = whole.substr(0, std::min(whole.find(u'\0'), whole.size()));
    const LOGFONTW lf = WithBitmapFaceMinimum(font.logFont, face);
    const std::string family = SubstituteFamily(face, lf.lfPitchAndFamily);
    const bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
    std::optional<FaceFile> file = MatchFace(family, bold, italic, std::nullopt);
    FacePtr ftFace = file ? OpenFace(*file) : nullptr;
    // Reached when nothing matched and also when the matched file would not open.
    if (!ftFace) {
        // Whatever the name, text must still be drawn: take the default sans.
        file = MatchFace("Liberation Sans", bold, italic, std::nullopt);
        if (!file) file = MatchFace("sans-serif", bold, italic, std::nullopt);
        if (file) ftFace = OpenFace(*file);
    }
    std::shared_ptr<RealizedFont> realized;
    if (ftFace)
        realized = std::make_shared<FreeTypeFont>(lf, std::move(*file), std::move(ftFace));
    else
        realized = std::make_shared<BlankFont>(lf);
    // The key comes from the request before the minimum size was applied, the same form the lookup
    // above uses.
    cache[key] = realized;
    font.realized = realized;
    return *realized;
}

}  // namespace orvale::gdi

using namespace orvale::gdi;

extern "C" {

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
    if (lplf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->logFont = *lplf;
    // Cuts an unterminated name in the stored copy; the caller's structure stays as it was.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = u'\0';
    return static_cast<HFONT>(AddObject(font));
}

HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
    // Zeroed first, so the bytes behind a short name are equal from call to call and CacheKey
    // finds the shared font.
    LOGFONTW lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    // Compared with 0 before narrowing, as a nonzero value such as 256 would become 0 in a BYTE.
    // The other two flags need the same.
    lf.lfItalic = static_cast<BYTE>(bItalic != 0);
    lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    // A null name leaves the field empty, and SubstituteFamily then goes by pitch and family.
    if (pszFaceName != nullptr) orvale::platform::CopyToBuffer(orvale::platform::WideView(pszFaceName), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

}  // extern "C"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig's configuration parser loses a few bytes once per process
// while reading its XML files; that is the library's own and not a leak of
// ours, so sanitizer runs of any program drawing text leave it out.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    // The rule matches on the library's name in the allocation stack, so it also hides fontconfig
    // objects that our own code fails to destroy, such as a pattern in MatchFace.
    return "leak:libfontconfig.so\n";
}
#endif
