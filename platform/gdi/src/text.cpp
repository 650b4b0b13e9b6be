// Text output and measurement: TextOutW and ExtTextOutW with the text
// alignment and background modes, extents and text metrics.
#include "raster.h"
#include "text_layout.h"

#include "platform/wstring.h"

namespace orvale::gdi {

// Every caller in these functions takes FontLock first and keeps it while it uses the returned
// reference; a new caller must do the same.
RealizedFont& FontOf(const DeviceContext& dc) { return Realize(*dc.state.font); }

// Gives one advance per UTF-16 unit, not per character, so the result lines up with the arrays
// callers pass and receive. A surrogate pair puts its whole advance on the first unit and 0 on the
// second.
std::vector<int> UnitAdvances(RealizedFont& font, std::u16string_view text) {
    std::vector<int> advances(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Joins the halves of a pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. A surrogate without its partner does not get here and is looked up as it
            // stands.
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            advances[i] = font.GetGlyph(ch).advance;
            ++i;
            continue;
        }
        advances[i] = font.GetGlyph(ch).advance;
    }
    return advances;
}

int Sum(const std::vector<int>& advances) {
    int total = 0;
    for (int a : advances) total += a;
    return total;
}

void FillSolid(const Canvas& canvas, const RECT& r, COLORREF color, const RectList& clip) {
    // Works on a copy so that the clip can be replaced without changing the caller's canvas; the
    // fill still lands in the same bitmap.
    Canvas limited = canvas;
    limited.clip = clip;
    Brush brush;
    brush.color = color;
    FillWithBrush(limited, r, brush);
}

// Expects penX, baseline and clip in bitmap pixels and one advance for each unit of the text.
// Glyphs are drawn first and the lines after, because the lines need the final pen position.
void DrawRun(const Canvas& canvas, RealizedFont& font, int penX, int baseline, std::u16string_view text,
             const std::vector<int>& advances, COLORREF color, const RectList& clip) {
    Bitmap& bmp = *canvas.bitmap;
    const std::uint32_t pixel = ToPixel(color);
    int x = penX;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        int advance = advances[i];
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            // Both halves count. UnitAdvances leaves the second at 0, but spacing supplied by the
            // caller may put width on either.
            advance += advances[i];
        }
        const Glyph& g = font.GetGlyph(ch);
        // The glyph's box hangs from the pen position and the baseline: g.top counts upwards, so
        // it is subtracted.
        const int gx = x + g.left, gy = baseline - g.top;
        // Coverage is indexed from the glyph's own corner and not from the clipped area, so a
        // glyph cut by the clip shows the right part. Each coverage value serves as the alpha for
        // the text colour.
        for (const RECT& c : clip) {
            const RECT r = Intersect(c, RECT{gx, gy, gx + g.width, gy + g.rows});
            for (int y = r.top; y < r.bottom; ++y)
                for (int px = r.left; px < r.right; ++px)
                    BlendPixel(bmp, px, y, pixel,
                               g.coverage[static_cast<std::size_t>(y - gy) * g.width + (px - gx)]);
        }
        x += advance;
    }
    const LOGFONTW& lf = font.LogFont();
    const FontMetrics& m = font.Metrics();
    if (lf.lfUnderline) {
        // The underline is centred on its position below the baseline. With baseline 20, position
        // 4 and thickness 3 it starts at 20 + 4 - 1 = 23 and fills rows 23 to 25. It runs from
        // penX to the end of the last advance, spaces included.
        const int top = baseline + m.underlinePosition - m.underlineThickness / 2;
        FillSolid(canvas, RECT{penX, top, x, top + m.underlineThickness}, color, clip);
    }
    if (lf.lfStrikeOut) {
        // Measured upwards from the baseline, and drawn with the underline's thickness.
        const int top = baseline - m.strikeoutPosition;
        FillSolid(canvas, RECT{penX, top, x, top + m.underlineThickness}, color, clip);
    }
}

}  // namespace orvale::gdi

using namespace orvale::gdi;

extern "C" {

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                        const INT* lpDx) {
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return FALSE;
    // A null string is allowed with a count of 0, so a caller can use the call just to fill a
    // rectangle through ETO_OPAQUE.
    if (lpString == nullptr && c > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcState& s = canvas->State();
    // Stays locked to the end of the function, because font, its metrics and its glyphs are used
    // by reference until DrawRun is done.
    std::lock_guard lock(FontLock());
    RealizedFont& font = FontOf(*canvas->dc);
    const FontMetrics& m = font.Metrics();
    const std::u16string_view text(lpString == nullptr ? u"" : lpString, c);
    std::vector<int> advances = UnitAdvances(font, text);
    // The caller's spacing replaces the measured advances, one entry for each of the c units. It
    // is applied before the sum, so alignment, background and current position all follow it.
    if (lpDx != nullptr)
        for (std::size_t i = 0; i < advances.size(); ++i) advances[i] = lpDx[i];
    const int width = Sum(advances);

    const bool updateCp = (s.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position.
    if (updateCp) {
        x = s.currentPos.x;
        y = s.currentPos.y;
    }
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so the whole value is compared first; testing
    // TA_RIGHT first would treat centred text as right-aligned. For x = 100 and a width of 50,
    // left becomes 75 when centred, 50 when right-aligned and 100 otherwise.
    if ((s.textAlign & TA_CENTER) == TA_CENTER) left = x - width / 2;
    else if (s.textAlign & TA_RIGHT) left = x - width;
    int baseline = y + m.ascent;
    // TA_BASELINE likewise contains the bit of TA_BOTTOM and has to be tested first. With neither,
    // y is the top of the text and the baseline lies one ascent below it.
    if ((s.textAlign & TA_BASELINE) == TA_BASELINE) baseline = y;
    else if (s.textAlign & TA_BOTTOM) baseline = y - m.descent;

    // A working copy, which ETO_CLIPPED narrows for this call only; the canvas keeps its own clip.
    RectList clip = canvas->clip;
    RECT box{};
    if (lprect != nullptr) box = Normalized(RECT{lprect->left + canvas->dx, lprect->top + canvas->dy,
                                                 lprect->right + canvas->dx, lprect->bottom + canvas->dy});
    // Painting goes from back to front: the rectangle, then the strip behind the text, then the
    // glyphs. ETO_OPAQUE fills the rectangle whatever the background mode is.
    if (lprect != nullptr && (options & ETO_OPAQUE)) FillSolid(*canvas, box, s.bkColor, clip);
    if (lprect != nullptr && (options & ETO_CLIPPED)) clip = Intersect(clip, box);

    const int bx = left + canvas->dx, bBase = baseline + canvas->dy;
    if (s.bkMode == OPAQUE && width > 0)
        FillSolid(*canvas, RECT{bx, bBase - m.ascent, bx + width, bBase + m.descent}, s.bkColor, clip);
    DrawRun(*canvas, font, bx, bBase, text, advances, s.textColor, clip);

    // The current position follows the text, except for centred text.
    if (updateCp && (s.textAlign & TA_CENTER) != TA_CENTER)
        s.currentPos.x = (s.textAlign & TA_RIGHT) ? x - width : x + width;
    return TRUE;
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    // A negative count has to be stopped here, since the cast to UINT below would turn it into a
    // huge length.
    if (c < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    // The limit of 0 has no effect on the size, because the fit it decides is not asked for.
    return GetTextExtentExPointW(hdc, lpString, c, 0, nullptr, nullptr, psizl);
}

BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                  LPINT lpnDx, LPSIZE lpSize) {
    auto dc = RequireDC(hdc);
    if (!dc) return FALSE;
    if (cchString < 0 || lpSize == nullptr || (lpszString == nullptr && cchString > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(FontLock());
    RealizedFont& font = FontOf(*dc);
    const std::u16string_view text(lpszString == nullptr ? u"" : lpszString, static_cast<std::size_t>(cchString));
    const std::vector<int> advances = UnitAdvances(font, text);
    int total = 0, fit = 0;
    // Fills lpnDx with running totals for the whole string, even past the limit, so it needs room
    // for cchString entries. With three advances of 10 and a limit of 25 the totals are 10, 20 and
    // 30, and fit ends at 2. The second half of a surrogate pair adds 0, so the limit does not
    // split a pair.
    for (std::size_t i = 0; i < advances.size(); ++i) {
        total += advances[i];
        if (lpnDx != nullptr) lpnDx[i] = total;
        if (total <= nMaxExtent) fit = static_cast<int>(i) + 1;
    }
    if (lpnFit != nullptr) *lpnFit = fit;
    lpSize->cx = total;
    // The height comes from the font alone, so an empty string has a width of 0 but still a full
    // line height.
    lpSize->cy = font.Metrics().height;
    return TRUE;
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    auto dc = RequireDC(hdc);
    if (!dc) return FALSE;
    if (lptm == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(FontLock());
    RealizedFont& font = FontOf(*dc);
    const FontMetrics& m = font.Metrics();
    const LOGFONTW& lf = font.LogFont();
    // Filled in locally and copied out at the end, with fields not set here left at zero.
    TEXTMETRICW tm{};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    // A weight of 0 means the font was requested with no preference, so it is reported as
    // FW_NORMAL.
    tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    // TMPF_FIXED_PITCH set means a variable-pitch font, as Windows has it.
    const bool fixed = (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH;
    // The low two bits of the requested value hold the pitch and the high four the family. Only
    // the family is carried over; the low bits are rebuilt as TMPF flags.
    tm.tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR |
                                            (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = lf.lfCharSet;
    *lptm = tm;
    return TRUE;
}

int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    auto dc = RequireDC(hdc);
    if (!dc) return 0;
    const LOGFONTW& lf = dc->state.font->logFont;
    // The name ends at its first null character, so the unused rest of the fixed array is not
    // copied.
    std::u16string name(lf.lfFaceName, std::u16string_view(lf.lfFaceName).size());
    // A font requested without a name reports the face that was chosen for it, and only this path
    // needs the font lock.
    if (name.empty()) {
        std::lock_guard lock(FontLock());
        name = FontOf(*dc).FaceName();
    }
    // A null buffer asks for the size needed, with the terminator counted: "Arial" gives 6. This
    // comes before the check of c, so the count does not matter in such a query.
    if (lpName == nullptr) return static_cast<int>(name.size()) + 1;
    if (c <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<int>(orvale::platform::CopyToBuffer(name, std::span<WCHAR>(lpName, static_cast<std::size_t>(c)))) + 1;
}

}  // extern "C"
