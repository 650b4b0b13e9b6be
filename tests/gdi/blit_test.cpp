// BitBlt and StretchBlt: pixel mapping, mirroring, raster operations,
// 24-bit DIB sections and overlapping copies.
#include "gdi_fixture.h"

namespace {

// A source DC over a 4 x 2 bitmap whose pixels encode their position:
// RGB(x * 40, y * 100, 7).
class Blits : public GdiCanvas {
protected:
    // The base SetUp runs first because it creates dc, which both calls below take as their model.
    // The 4 x 2 bitmap has to be selected into src before the loop, since SetPixel writes through
    // the DC.
    void SetUp() override {
        GdiCanvas::SetUp();
        src = CreateCompatibleDC(dc);
        srcBitmap = CreateCompatibleBitmap(dc, 4, 2);
        oldSrc = SelectObject(src, srcBitmap);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) SetPixel(src, x, y, Encode(x, y));
    }
    // Undoes SetUp in reverse. The old bitmap goes back into src first, because a bitmap that is
    // still selected into a DC is not deleted. The base class then releases dc.
    void TearDown() override {
        SelectObject(src, oldSrc);
        DeleteObject(srcBitmap);
        DeleteDC(src);
        GdiCanvas::TearDown();
    }
    // For example, (3, 1) gives RGB(120, 100, 7). The eight positions give eight different colours
    // and none is white, so a probe tells exactly which source pixel arrived, or that nothing was
    // drawn.
    static COLORREF Encode(int x, int y) { return RGB(x * 40, y * 100, 7); }
    HDC src = nullptr;
    HBITMAP srcBitmap = nullptr;
    HGDIOBJ oldSrc = nullptr;
};

TEST_F(Blits, BitBltCopiesTheSourceRectangle) {
    ASSERT_TRUE(BitBlt(dc, 10, 20, 3, 2, src, 1, 0, SRCCOPY));
    // The copy starts at source column 1, so destination (12, 21), offset (2, 1), shows source (3,
    // 1). The three white probes lie one pixel right of, left of and below the 3 x 2 target and
    // catch a copy that spills over.
    const struct {
        int x, y;
        COLORREF expected;
    } probes[] = {{10, 20, Encode(1, 0)}, {12, 21, Encode(3, 1)}, {13, 20, RGB(255, 255, 255)},
                  {9, 20, RGB(255, 255, 255)}, {10, 22, RGB(255, 255, 255)}};
    for (const auto& p : probes) EXPECT_EQ(At(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(Blits, StretchBltMapsEachDestinationPixelToItsSource) {
    const struct {
        const char* what;
        int w, h;  // destination extents (negative mirrors)
        int x, y;  // destination pixel probed, relative to the blit's left/top pixel
        // Source pixel expected at the probe. Doubling the width maps x = 7 to column 3. Halving
        // it keeps the second column of each pair, so x = 0 shows column 1 and x = 1 shows column
        // 3. Mirroring puts column 3 at the left.
        int sx, sy;
    } cases[] = {
        {"double width", 8, 2, 0, 0, 0, 0}, {"double width", 8, 2, 1, 0, 0, 0},
        {"double width", 8, 2, 2, 1, 1, 1}, {"double width", 8, 2, 7, 1, 3, 1},
        {"triple height", 4, 6, 3, 2, 3, 0}, {"triple height", 4, 6, 3, 3, 3, 1},
        {"half width", 2, 2, 0, 0, 1, 0},   {"half width", 2, 2, 1, 0, 3, 0},
        {"mirrored", -4, 2, 0, 0, 3, 0},    {"mirrored", -4, 2, 3, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a probe could pass on pixels left by the case before it.
        Clear(RGB(255, 255, 255));
        const int x0 = 20, y0 = 10;
        // With a negative width the x passed in is the rightmost pixel and the blit runs
        // leftwards. For w = -4 it is 20 + 4 - 1 = 23, covering 23 down to 20, so x0 stays the
        // leftmost pixel and the probes work the same way for mirrored cases.
        ASSERT_TRUE(StretchBlt(dc, c.w < 0 ? x0 - c.w - 1 : x0, y0, c.w, c.h, src, 0, 0, 4, 2, SRCCOPY));
        EXPECT_EQ(At(x0 + c.x, y0 + c.y), Encode(c.sx, c.sy)) << "probe " << c.x << "," << c.y;
    }
}

TEST_F(Blits, StretchBltStretchesAOnePixelStripAcrossAnArea) {
    // As a tiled background strip is stretched across a header.
    ASSERT_TRUE(StretchBlt(dc, 0, 0, 30, 2, src, 2, 0, 1, 2, SRCCOPY));
    // Source column 2 fills all 30 columns while the two rows keep their height, so the far end
    // still shows the row it came from. Column 30 is the first one outside.
    EXPECT_EQ(At(0, 0), Encode(2, 0));
    EXPECT_EQ(At(29, 1), Encode(2, 1));
    EXPECT_EQ(At(30, 0), RGB(255, 255, 255));
}

TEST_F(Blits, HalftoneAveragesWhenShrinking) {
    // The call returns the mode it replaces, which also pins BLACKONWHITE as the default of a new
    // DC.
    EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
    ASSERT_TRUE(StretchBlt(dc, 0, 0, 1, 1, src, 0, 0, 2, 1, SRCCOPY));
    // The two source pixels are RGB(0, 0, 7) and RGB(40, 0, 7). Their mean has red 20, whereas
    // picking one pixel would give 0 or 40.
    EXPECT_EQ(At(0, 0), RGB(20, 0, 7));
}

TEST_F(Blits, RasterOperationsCombineSourceDestinationAndPattern) {
    const struct {
        // Operands that an operation ignores are left at 0. MERGECOPY is source AND pattern: 0xFF
        // & 0x0F = 0x0F in red and 0xFF & 0x00 = 0 in blue. PATINVERT is destination XOR pattern:
        // 0xFF ^ 0x0F = 0xF0 in red.
        DWORD rop;
        COLORREF dest, source, pattern, expected;
    } cases[] = {
        {SRCCOPY, RGB(1, 2, 3), RGB(200, 100, 50), 0, RGB(200, 100, 50)},
        {SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x00), 0, RGB(0x30, 0x0C, 0x00)},
        {SRCPAINT, RGB(0xF0, 0x0F, 0x00), RGB(0x0F, 0x00, 0x01), 0, RGB(0xFF, 0x0F, 0x01)},
        {SRCINVERT, RGB(0xFF, 0x00, 0x0F), RGB(0x0F, 0x0F, 0x0F), 0, RGB(0xF0, 0x0F, 0x00)},
        {NOTSRCCOPY, RGB(0, 0, 0), RGB(0x00, 0xFF, 0x10), 0, RGB(0xFF, 0x00, 0xEF)},
        {MERGECOPY, RGB(0, 0, 0), RGB(0xFF, 0x0F, 0xFF), RGB(0x0F, 0xFF, 0x00), RGB(0x0F, 0x0F, 0x00)},
        {PATINVERT, RGB(0xFF, 0x00, 0x00), 0, RGB(0x0F, 0x0F, 0x00), RGB(0xF0, 0x0F, 0x00)},
        {WHITENESS, RGB(1, 2, 3), 0, 0, RGB(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rop);
        // Both pixels are set again for each case, because the previous blit left its result in
        // the destination.
        SetPixel(dc, 0, 0, c.dest);
        SetPixel(src, 0, 0, c.source);
        HBRUSH brush = CreateSolidBrush(c.pattern);
        // The pattern operand is whatever brush is selected into the destination DC; BitBlt has no
        // parameter for it.
        HGDIOBJ old = SelectObject(dc, brush);
        ASSERT_TRUE(BitBlt(dc, 0, 0, 1, 1, src, 0, 0, c.rop));
        EXPECT_EQ(At(0, 0), c.expected);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
}

TEST_F(Blits, TwentyFourBitBottomUpDibSectionKeepsWindowsRowOrder) {
    BITMAPINFO bmi{};
    // A positive height of 2 asks for bottom-up storage, the opposite of the canvas in the base
    // fixture.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    BYTE* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC d24 = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(d24, dib);
    ASSERT_TRUE(BitBlt(d24, 0, 0, 3, 2, src, 0, 0, SRCCOPY));
    // Rows are 12 bytes (9 padded to 4); the top row is stored last.
    const BYTE* top = bits + 12;
    // Each pixel is stored as blue, green, red, so x = 2 starts at byte 6 and its red is byte 8.
    // The bottom row comes first in memory, so the green of (1, 1) is simply bits[4].
    EXPECT_EQ(top[3 * 2 + 0], 7);        // blue of (2, 0)
    EXPECT_EQ(top[3 * 2 + 2], 80);       // red of (2, 0)
    EXPECT_EQ(bits[3 * 1 + 1], 100);     // green of (1, 1)
    // GetPixel counts y from the top whatever the storage order, so it has to agree with the raw
    // bytes.
    EXPECT_EQ(GetPixel(d24, 1, 1), Encode(1, 1));
    SelectObject(d24, old);
    DeleteDC(d24);
    DeleteObject(dib);
}

TEST_F(Blits, OverlappingCopyWithinOneBitmapReadsTheOriginalPixels) {
    for (int x = 0; x < 6; ++x) SetPixel(dc, x, 0, RGB(x * 10, 0, 0));
    // Source and destination overlap by four pixels. A plain left-to-right copy would read pixels
    // it had just written and spread the red 0 of pixel 0 over the whole row; the correct result
    // is 0, 10, 20, 30, 40 at x = 1 to 5.
    ASSERT_TRUE(BitBlt(dc, 1, 0, 5, 1, dc, 0, 0, SRCCOPY));
    for (int x = 1; x < 6; ++x) EXPECT_EQ(At(x, 0), RGB((x - 1) * 10, 0, 0)) << x;
}

TEST_F(Blits, BlitWithoutASourceDcFailsWhenTheOperationNeedsOne) {
    // Clearing the error first ensures the code read below comes from this BitBlt.
    SetLastError(0);
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // BLACKNESS uses no source pixels, so the same null source DC is accepted.
    EXPECT_TRUE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(At(0, 0), RGB(0, 0, 0));
}

}  // namespace
