// Formatted text: DrawTextW (alignment in a rectangle, lines and word
// breaks, tab expansion, mnemonic prefixes, ellipses, measuring) and
// tabbed text (TabbedTextOutW, GetTabbedTextExtentW).
#include "raster.h"
#include "text_layout.h"

#include <algorithm>

using namespace orvale::gdi;

namespace {

// Lays out and paints runs of text on a device context. DrawTextW cuts its string into Line
// records: line breaks first, then prefix markers, then word wrapping, then ellipses. It measures
// every finished line and only then aligns and paints it. Layout carries the font and tab
// settings, so wrapping, shortening and painting all measure alike. The tabbed calls skip that
// path and share TabbedAdvances, which places tabs at stops the caller gives. The exported
// functions take FontLock before they fetch the font and hold it until they return.
struct Line {
    std::u16string text;
    int prefix = -1;  // index of the character to underline, -1 for none
};

// Removes the mnemonic markers: "&x" underlines x, "&&" is one "&".
Line StripPrefix(std::u16string_view text, bool process) {
    Line line;
    if (!process) {
        line.text = std::u16string(text);
        return line;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                line.text += u'&';
                // Skips the second "&" of the pair, which would otherwise be taken for a marker of
                // its own.
                ++i;
            } else if (i + 1 < text.size()) {
                line.prefix = static_cast<int>(line.text.size());
            }
            continue;
        }
        line.text += text[i];
    }
    return line;
}

// Measures text for DrawTextW. It keeps only a reference to the font, so it must not outlive the
// call that made it.
struct Layout {
    RealizedFont& font;
    bool expandTabs;
    int tabWidth;

    // Returns one advance per UTF-16 unit, so the result can be indexed like the text. Tabs depend
    // on the pen position, which is why `x` is summed along the way, always from 0 at the start of
    // the given text.
    std::vector<int> Advances(std::u16string_view text) const {
        std::vector<int> adv = UnitAdvances(font, text);
        int x = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A tab reaches the next multiple of tabWidth and is never empty: with stops every 48,
            // a tab at 10 is 38 wide and one at 48 is a full 48. The test for a positive width
            // prevents a division by zero, since DT_TABSTOP can ask for a tab size of 0.
            if (expandTabs && text[i] == u'\t' && tabWidth > 0) adv[i] = (x / tabWidth + 1) * tabWidth - x;
            x += adv[i];
        }
        return adv;
    }
    int Width(std::u16string_view text) const { return Sum(Advances(text)); }
};

// Splits at the line breaks (CR LF, LF or CR); a break at the very end
// starts no further line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Empty input still gives one empty line, because nothing has been pushed by then.
    if (start < text.size() || lines.empty()) lines.push_back(text.substr(start));
    return lines;
}

// Breaks one line between words so that each piece fits `width`; a word
// wider than the rectangle stays whole on its own line.
std::vector<Line> WrapLine(const Line& line, const Layout& layout, int width) {
    std::vector<Line> out;
    const std::u16string& t = line.text;
    const std::vector<int> adv = layout.Advances(t);
    std::size_t start = 0;
    while (start < t.size()) {
        int x = 0;
        std::size_t i = start, lastBreak = std::u16string::npos;
        while (i < t.size()) {
            // Noted before the width test, so the space just behind a word that exactly fits still
            // counts as a break.
            if (t[i] == u' ') lastBreak = i;
            // Spaces may hang over the right edge, as they are skipped at a break. Requiring `i >
            // start` takes at least one unit each round, so the outer loop moves on even when the
            // width is zero or negative.
            if (x + adv[i] > width && i > start && t[i] != u' ') break;
            x += adv[i];
            ++i;
        }
        std::size_t end = i, next = i;
        // A space at `start` itself does not count, since breaking there would give an empty
        // piece.
        if (i < t.size() && lastBreak != std::u16string::npos && lastBreak > start) {
            end = lastBreak;
            next = lastBreak;
        } else if (i < t.size()) {
            // No space to break at: keep the word whole up to its end.
            while (end < t.size() && t[end] != u' ') ++end;
            next = end;
        }
        while (next < t.size() && t[next] == u' ') ++next;
        Line piece;
        piece.text = t.substr(start, end - start);
        // The underline index is rebased to the piece that holds its character; the other pieces
        // keep -1.
        if (line.prefix >= static_cast<int>(start) && line.prefix < static_cast<int>(end))
            piece.prefix = line.prefix - static_cast<int>(start);
        out.push_back(std::move(piece));
        start = next;
    }
    // An empty line gives no pieces, yet has to stay so that it takes up its height.
    if (out.empty()) out.push_back(line);
    return out;
}

// Shortens a line with "..." so that it fits `width`.
void AddEllipsis(Line& line, const Layout& layout, int width, UINT format) {
    if (layout.Width(line.text) <= width) return;
    const std::u16string dots = u"...";
    const std::u16string& t = line.text;
    auto fits = [&](const std::u16string& s) { return layout.Width(s) <= width; };
    if (format & DT_PATH_ELLIPSIS) {
        const std::size_t sep = t.find_last_of(u"\\/");
        if (sep != std::u16string::npos) {
            const std::u16string tail = t.substr(sep);
            // Keeps the last separator and what follows, and eats the text before it from the
            // right: "C:\docs\report.txt" is tried as "C:\doc...\report.txt", then
            // "C:\do...\report.txt". If even the dots and the tail are too wide, the cut at the
            // end below takes over.
            for (std::size_t k = sep; k-- > 0;) {
                std::u16string candidate = t.substr(0, k) + dots + tail;
                if (fits(candidate)) {
                    line.text = candidate;
                    // Characters from `k` on were dropped or have moved, so an underline there no
                    // longer has a valid index.
                    if (line.prefix >= static_cast<int>(k)) line.prefix = -1;
                    return;
                }
            }
        }
    }
    std::size_t k = t.size();
    while (k > 0) {
        --k;
        // For whole words only the cuts in front of a space, and the empty cut, are tried: "one
        // two three" becomes "one two...", then "one...", then "...".
        if ((format & DT_WORD_ELLIPSIS) && k > 0 && t[k] != u' ') continue;
        std::u16string candidate = t.substr(0, k);
        while ((format & DT_WORD_ELLIPSIS) && !candidate.empty() && candidate.back() == u' ') candidate.pop_back();
        if (fits(candidate + dots)) break;
    }
    // If nothing fitted, `k` is 0 and the line becomes the bare dots, even where those are wider
    // than `width`.
    std::u16string head = t.substr(0, k);
    if (format & DT_WORD_ELLIPSIS)
        while (!head.empty() && head.back() == u' ') head.pop_back();
    if (line.prefix >= static_cast<int>(head.size())) line.prefix = -1;
    line.text = head + dots;
}

// Both kinds of realised font keep aveCharWidth at 1 or more, so the result can be divided by.
int DefaultTabWidth(RealizedFont& font) { return 8 * font.Metrics().aveCharWidth; }

// Advances with tabs at the stops TabbedTextOutW describes, measured from
// `origin` (the pen starts at `start`).
std::vector<int> TabbedAdvances(RealizedFont& font, std::u16string_view text, int nTabs, const INT* tabs, int origin,
                                int start) {
    std::vector<int> adv = UnitAdvances(font, text);
    const int defaultStep = DefaultTabWidth(font);
    int x = start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\t') {
            int next = 0;
            const int rel = x - origin;
            if (nTabs <= 0 || tabs == nullptr || nTabs == 1) {
                // A single positive stop repeats: with a stop of 50, a tab at 120 from the origin
                // goes to 150. Without a usable stop the default step repeats in the same way.
                int step = (nTabs == 1 && tabs != nullptr && tabs[0] > 0) ? tabs[0] : defaultStep;
                next = origin + (rel / step + 1) * step;
            } else {
                next = -1;
                for (int k = 0; k < nTabs; ++k)
                    if (std::abs(tabs[k]) > rel) {
                        next = origin + std::abs(tabs[k]);
                        break;
                    }
                // Past the last stop the default step takes over, counted from the origin and not
                // from that stop: with stops 40 and 100 and a step of 56, a tab at 120 goes to
                // 168.
                if (next < 0) next = origin + (rel / defaultStep + 1) * defaultStep;
            }
            adv[i] = next - x;
        }
        x += adv[i];
    }
    return adv;
}

}  // namespace

extern "C" {

int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return 0;
    if (lprc == nullptr || (lpchText == nullptr && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count means the string ends at its NUL. A null pointer gets this far only with a
    // count of 0 and stands for empty text.
    const std::u16string_view whole = lpchText == nullptr ? std::u16string_view{}
                                      : cchText < 0        ? std::u16string_view(lpchText)
                                                           : std::u16string_view(lpchText, static_cast<std::size_t>(cchText));
    int tabChars = 8;
    if (format & DT_TABSTOP) {
        // The tab size travels in bits 8-15, in place of the flags there.
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        // The bits must be cleared, or the size would be read as flags: a tab size of 4 is 0x0400,
        // the same bit as DT_CALCRECT.
        format &= ~static_cast<UINT>(0xFF00);
    }
    DcState& s = canvas->State();
    std::lock_guard lock(FontLock());
    RealizedFont& font = FontOf(*canvas->dc);
    const FontMetrics& m = font.Metrics();
    const Layout layout{font, (format & DT_EXPANDTABS) != 0, tabChars * m.aveCharWidth};
    const bool single = (format & DT_SINGLELINE) != 0;
    const int rectWidth = lprc->right - lprc->left;
    const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);

    std::vector<Line> lines;
    if (!whole.empty()) {
        // On a single line, break characters stay in the text and DT_WORDBREAK has no effect.
        const std::vector<std::u16string_view> pieces = single ? std::vector{whole} : SplitLines(whole);
        for (std::u16string_view piece : pieces) {
            Line line = StripPrefix(piece, (format & DT_NOPREFIX) == 0);
            if ((format & DT_WORDBREAK) && !single) {
                for (Line& wrapped : WrapLine(line, layout, rectWidth)) lines.push_back(std::move(wrapped));
            } else {
                lines.push_back(std::move(line));
            }
        }
    }
    const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
    // Not done while measuring, so DT_CALCRECT reports the full width of the text.
    if (ellipsis && !(format & DT_CALCRECT))
        for (Line& line : lines) AddEllipsis(line, layout, rectWidth, format);
    // Only a NUL-terminated string is written to, because a counted one need not have room for the
    // terminator.
    if (ellipsis && (format & DT_MODIFYSTRING) && cchText < 0 && lines.size() == 1 && !(format & DT_CALCRECT)) {
        // The shortened text goes back into the caller's string, never past
        // the string's own length.
        const std::size_t room = whole.size();
        const std::u16string& shown = lines.front().text;
        const std::size_t n = std::min(room, shown.size());
        std::copy_n(shown.data(), n, const_cast<WCHAR*>(lpchText));
        const_cast<WCHAR*>(lpchText)[n] = u'\0';
    }

    int maxWidth = 0;
    std::vector<std::vector<int>> advances;
    for (const Line& line : lines) {
        advances.push_back(layout.Advances(line.text));
        maxWidth = std::max(maxWidth, Sum(advances.back()));
    }
    const int total = static_cast<int>(lines.size()) * lineHeight;
    int y = lprc->top;
    if (single && (format & DT_VCENTER)) y = lprc->top + (lprc->bottom - lprc->top - total) / 2;
    else if (single && (format & DT_BOTTOM)) y = lprc->bottom - total;
    // For centred or bottom text the result runs from the top of the rectangle to the bottom of
    // the text: 16 pixels of text centred in 40 start at 12 and give 28.
    const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y - lprc->top + total : total;

    // Only the right and bottom sides change. Wrapping has already used the old width, so the
    // caller has to pass a meaningful one.
    if (format & DT_CALCRECT) {
        lprc->right = lprc->left + maxWidth;
        lprc->bottom = lprc->top + total;
        return result;
    }
    RectList clip = canvas->clip;
    // The rectangle is moved by the canvas offset first, because the clip list is in canvas
    // coordinates.
    if (!(format & DT_NOCLIP))
        clip = Intersect(clip, RECT{lprc->left + canvas->dx, lprc->top + canvas->dy, lprc->right + canvas->dx,
                                    lprc->bottom + canvas->dy});
    for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        const Line& line = lines[i];
        const int width = Sum(advances[i]);
        int x = lprc->left;
        if (format & DT_CENTER) x = lprc->left + (rectWidth - width) / 2;
        else if (format & DT_RIGHT) x = lprc->right - width;
        const int bx = x + canvas->dx, by = y + canvas->dy;
        if (!(format & DT_PREFIXONLY)) {
            // The background covers the font height only, so external leading between lines stays
            // unpainted.
            if (s.bkMode == OPAQUE && width > 0)
                FillSolid(*canvas, RECT{bx, by, bx + width, by + m.height}, s.bkColor, clip);
            DrawRun(*canvas, font, bx, by + m.ascent, line.text, advances[i], s.textColor, clip);
        }
        if (line.prefix >= 0 && !(format & DT_HIDEPREFIX)) {
            int ux = bx;
            // The underline starts after the advances of all characters before it, which is why
            // `prefix` must index the finished line.
            for (int k = 0; k < line.prefix; ++k) ux += advances[i][static_cast<std::size_t>(k)];
            const int uy = by + m.ascent + m.underlinePosition;
            FillSolid(*canvas, RECT{ux, uy, ux + advances[i][static_cast<std::size_t>(line.prefix)], uy + 1},
                      s.textColor, clip);
        }
    }
    return result;
}

LONG WINAPI TabbedTextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int chCount, int nTabPositions,
                           const INT* lpnTabStopPositions, int nTabOrigin) {
    auto canvas = MakeCanvas(hdc);
    if (!canvas) return 0;
    if (chCount < 0 || (lpString == nullptr && chCount > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DcState& s = canvas->State();
    std::lock_guard lock(FontLock());
    RealizedFont& font = FontOf(*canvas->dc);
    const FontMetrics& m = font.Metrics();
    const bool updateCp = (s.textAlign & TA_UPDATECP) != 0;
    // The current position replaces the caller's x and y before the tabs are worked out, since the
    // distance to each stop depends on it.
    if (updateCp) {
        x = s.currentPos.x;
        y = s.currentPos.y;
    }
    const std::u16string_view text(lpString == nullptr ? u"" : lpString, static_cast<std::size_t>(chCount));
    const std::vector<int> adv = TabbedAdvances(font, text, nTabPositions, lpnTabStopPositions, nTabOrigin, x);
    const int width = Sum(adv);
    int baseline = y + m.ascent;
    // TA_BASELINE includes the TA_BOTTOM bit, so it is compared in full and tested first;
    // otherwise baseline text would be placed as bottom text.
    if ((s.textAlign & TA_BASELINE) == TA_BASELINE) baseline = y;
    else if (s.textAlign & TA_BOTTOM) baseline = y - m.descent;
    const int bx = x + canvas->dx, bBase = baseline + canvas->dy;
    if (s.bkMode == OPAQUE && width > 0)
        FillSolid(*canvas, RECT{bx, bBase - m.ascent, bx + width, bBase + m.descent}, s.bkColor, canvas->clip);
    DrawRun(*canvas, font, bx, bBase, text, adv, s.textColor, canvas->clip);
    if (updateCp) s.currentPos.x = x + width;
    // Width goes in the low word and height in the high word, so only the low 16 bits of each
    // survive.
    return MAKELONG(width, m.height);
}

DWORD WINAPI GetTabbedTextExtentW(HDC hdc, LPCWSTR lpString, int chCount, int nTabPositions,
                                  const INT* lpnTabStopPositions) {
    auto dc = RequireDC(hdc);
    if (!dc) return 0;
    if (chCount < 0 || (lpString == nullptr && chCount > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(FontLock());
    RealizedFont& font = FontOf(*dc);
    const std::u16string_view text(lpString == nullptr ? u"" : lpString, static_cast<std::size_t>(chCount));
    // Origin and start are both 0, so the stops count from the beginning of the text.
    const int width = Sum(TabbedAdvances(font, text, nTabPositions, lpnTabStopPositions, 0, 0));
    return static_cast<DWORD>(MAKELONG(width, font.Metrics().height));
}

}  // extern "C"
