// Lines, shapes, brushes, pens, clipping, origins, saved states, edges and
// focus rectangles, checked by pixels at chosen points.
#include "gdi_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

struct Probe {
    int x;
    int y;
    COLORREF expected;
};

class Shapes : public GdiCanvas {
protected:
    // Uses EXPECT, so a wrong pixel does not stop the remaining probes, and each failure names its
    // point.
    void Expect(std::initializer_list<Probe> probes) {
        for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.expected) << "at (" << p.x << ", " << p.y << ")";
    }
    // Creates and selects a pen that the fixture then owns. It stays selected after the call and
    // is deleted in TearDown.
    void UsePen(int style, int width, COLORREF color) {
        HPEN pen = CreatePen(style, width, color);
        SelectObject(dc, pen);
        pens.push_back(pen);
    }
    // Takes ownership of the brush passed in, so a test must not delete it itself.
    void UseBrush(HBRUSH brush) {
        SelectObject(dc, brush);
        brushes.push_back(brush);
    }
    // Stock objects are selected first, because a pen or brush should not be deleted while a DC
    // still has it selected. The base TearDown comes last since these calls need dc.
    void TearDown() override {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        for (HPEN p : pens) DeleteObject(p);
        for (HBRUSH b : brushes) DeleteObject(b);
        GdiCanvas::TearDown();
    }
    std::vector<HPEN> pens;
    std::vector<HBRUSH> brushes;
};

TEST_F(Shapes, FillRectCoversLeftTopButNotRightBottom) {
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{10, 5, 20, 15};
    EXPECT_NE(FillRect(dc, &r, red), 0);
    // The right and bottom edges are exclusive: the last filled pixel is (19, 14), and both x = 20
    // and y = 15 stay white.
    Expect({{10, 5, kRed}, {19, 14, kRed}, {20, 14, kWhite}, {19, 15, kWhite}, {9, 5, kWhite}});
    DeleteObject(red);
}

TEST_F(Shapes, FillRectTakesASystemColourIndexPlusOne) {
    RECT r{0, 0, 4, 4};
    // Windows lets a small number stand in for a brush handle. The one is added so that colour
    // index 0 does not turn into a null handle. No object is created, so there is nothing to
    // delete.
    EXPECT_NE(FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1))), 0);
    Expect({{2, 2, GetSysColor(COLOR_BTNFACE)}});
}

TEST_F(Shapes, FrameRectDrawsOnePixelBorder) {
    HBRUSH blue = CreateSolidBrush(kBlue);
    RECT r{4, 4, 12, 10};
    FrameRect(dc, &r, blue);
    // The border lies inside the rectangle: right 12 and bottom 10 put its last column at 11 and
    // its last row at 9.
    Expect({{4, 4, kBlue}, {11, 4, kBlue}, {4, 9, kBlue}, {11, 9, kBlue}, {7, 4, kBlue}, {5, 5, kWhite},
            {12, 4, kWhite}, {4, 10, kWhite}});
    DeleteObject(blue);
}

TEST_F(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    UsePen(PS_SOLID, 1, kBlue);
    UseBrush(CreateSolidBrush(kRed));
    Rectangle(dc, 2, 2, 10, 8);
    // The outline runs along columns 2 and 9 and rows 2 and 7, leaving 3 to 8 by 3 to 6 for the
    // brush.
    Expect({{2, 2, kBlue}, {9, 7, kBlue}, {9, 2, kBlue}, {3, 3, kRed}, {8, 6, kRed}, {10, 8, kWhite}, {10, 5, kWhite}});
}

TEST_F(Shapes, RectangleWithoutPenFillsOnePixelLess) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    UseBrush(CreateSolidBrush(kRed));
    Rectangle(dc, 2, 2, 10, 8);
    // Without an outline the fill stops one pixel earlier than the pen would have reached, at
    // column 8 and row 6, so 9 and 7 stay white.
    Expect({{2, 2, kRed}, {8, 6, kRed}, {9, 6, kWhite}, {8, 7, kWhite}});
}

TEST_F(Shapes, HollowBrushLeavesTheInside) {
    UsePen(PS_SOLID, 1, kBlue);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 2, 2, 10, 8);
    Expect({{2, 2, kBlue}, {5, 5, kWhite}});
}

TEST_F(Shapes, WidePenIsCentredOnTheOutline) {
    UsePen(PS_SOLID, 3, kBlue);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 10, 10, 30, 30);
    // Three pixels centred on the edge x = 10 cover columns 9 to 11, so the line also reaches one
    // pixel outside the rectangle.
    Expect({{9, 20, kBlue}, {11, 20, kBlue}, {12, 20, kWhite}, {8, 20, kWhite}});
}

TEST_F(Shapes, RoundRectAndEllipseCutTheCorners) {
    UsePen(PS_SOLID, 1, kBlue);
    UseBrush(CreateSolidBrush(kRed));
    RoundRect(dc, 0, 0, 30, 20, 12, 12);
    // The 12 x 12 corner ellipse gives a radius of 6. The corner pixels are therefore cut away,
    // while the middles of the edges keep the pen colour.
    Expect({{0, 0, kWhite}, {15, 0, kBlue}, {0, 10, kBlue}, {15, 10, kRed}, {29, 19, kWhite}, {15, 19, kBlue}});
    Clear(kWhite);
    Ellipse(dc, 0, 0, 40, 40);
    // The centre is near (20, 20) with a radius of about 20. The point (2, 2) is some 25 pixels
    // away and stays white.
    Expect({{2, 2, kWhite}, {20, 0, kBlue}, {0, 20, kBlue}, {20, 20, kRed}, {39, 20, kBlue}, {37, 37, kWhite}});
}

TEST_F(Shapes, LineToStopsBeforeItsEndAndMovesTheCurrentPosition) {
    UsePen(PS_SOLID, 1, kRed);
    POINT old{};
    MoveToEx(dc, 5, 5, &old);
    LineTo(dc, 15, 5);
    LineTo(dc, 15, 10);
    // A line leaves out its end point. Pixel (15, 5) is red only because the second line starts
    // there, and (15, 10), where nothing continues, stays white.
    Expect({{5, 5, kRed}, {14, 5, kRed}, {15, 5, kRed}, {15, 9, kRed}, {15, 10, kWhite}, {4, 5, kWhite}});
    POINT now{};
    // MoveToEx hands back the position it replaces, which serves here to read where the last line
    // ended.
    MoveToEx(dc, 0, 0, &now);
    EXPECT_EQ(now.x, 15);
    EXPECT_EQ(now.y, 10);
}

TEST_F(Shapes, DashedPenLeavesGapsInTransparentModeAndFillsThemOpaque) {
    UsePen(PS_DOT, 1, kRed);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 0, 1, nullptr);
    LineTo(dc, 12, 1);
    // The dot pattern is three pixels on and three off: 0 to 2 are red, 3 to 5 are a gap, and 6
    // starts the next dot.
    Expect({{0, 1, kRed}, {2, 1, kRed}, {3, 1, kWhite}, {5, 1, kWhite}, {6, 1, kRed}});
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, kBlue);
    MoveToEx(dc, 0, 3, nullptr);
    LineTo(dc, 12, 3);
    // The same gap at x = 3 now takes the background colour, not the white below it.
    Expect({{0, 3, kRed}, {3, 3, kBlue}, {6, 3, kRed}});
}

TEST_F(Shapes, XorPenDrawnTwiceRestoresThePixels) {
    // White XOR white is black, and black XOR white is white again, so the second pass undoes the
    // first.
    UsePen(PS_SOLID, 1, RGB(255, 255, 255));
    SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 10, 0);
    Expect({{5, 0, RGB(0, 0, 0)}});
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 10, 0);
    Expect({{5, 0, kWhite}});
    // SetROP2 returns the previous mode, which confirms that the XOR mode was in force.
    EXPECT_EQ(SetROP2(dc, R2_COPYPEN), R2_XORPEN);
}

TEST_F(Shapes, PatternBrushTilesFromTheBrushOrigin) {
    // A 2 x 1 pattern: red then blue.
    HBITMAP tile = CreateBitmap(2, 1, 1, 32, nullptr);
    HDC tdc = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(tdc, tile);
    SetPixel(tdc, 0, 0, kRed);
    SetPixel(tdc, 1, 0, kBlue);
    // The tile has to leave the memory DC before it is used for a brush and deleted.
    SelectObject(tdc, old);
    DeleteDC(tdc);
    HBRUSH pattern = CreatePatternBrush(tile);
    DeleteObject(tile);  // the brush keeps its own copy
    RECT r{0, 0, 6, 2};
    FillRect(dc, &r, pattern);
    // The pattern repeats every two columns, so even columns are red and odd ones blue. Its single
    // row repeats downwards.
    Expect({{0, 0, kRed}, {1, 0, kBlue}, {4, 1, kRed}, {5, 1, kBlue}});
    // With the origin at 1, column x shows pattern column (x - 1) modulo 2, so x = 0 turns blue
    // and x = 1 red.
    SetBrushOrgEx(dc, 1, 0, nullptr);
    RECT r2{0, 4, 6, 5};
    FillRect(dc, &r2, pattern);
    Expect({{0, 4, kBlue}, {1, 4, kRed}});
    LOGBRUSH lb{};
    GetObjectW(pattern, sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
    DeleteObject(pattern);
}

TEST_F(Shapes, ClippingLimitsEveryCall) {
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, kWidth, kHeight};
    EXPECT_EQ(IntersectClipRect(dc, 10, 10, 20, 20), SIMPLEREGION);
    // Cutting a hole out of the middle leaves more than one rectangle, hence COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(dc, 14, 14, 16, 16), COMPLEXREGION);
    FillRect(dc, &all, red);
    Expect({{10, 10, kRed}, {19, 19, kRed}, {9, 10, kWhite}, {20, 10, kWhite}, {15, 15, kWhite}});
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    // The clip box is the bounding rectangle, so the hole does not change its edges.
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 20);

    // A null region removes the clip, so the second half starts with the whole canvas available.
    SelectClipRgn(dc, nullptr);
    Clear(kWhite);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // The region a is both a source and the result. The union of the two overlapping squares holds
    // (12, 12) from b, but not (12, 2), which is in neither.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(a, 12, 12));
    EXPECT_FALSE(PtInRegion(a, 12, 2));
    SelectClipRgn(dc, a);
    FillRect(dc, &all, red);
    Expect({{2, 2, kRed}, {12, 12, kRed}, {12, 2, kWhite}, {2, 12, kWhite}});
    // SetPixel returns CLR_INVALID, which is -1, when the point is outside the clip.
    EXPECT_EQ(SetPixel(dc, 30, 30, kBlue), static_cast<COLORREF>(-1)) << "clipped away";
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(red);
}

TEST_F(Shapes, ViewportOriginShiftsDrawingAndSaveRestoreBringsStateBack) {
    const int saved = SaveDC(dc);
    ASSERT_GT(saved, 0);
    SetViewportOrgEx(dc, 10, 20, nullptr);
    // The offset is added to the current origin, giving (11, 21).
    OffsetViewportOrgEx(dc, 1, 1, nullptr);
    SetTextColor(dc, kRed);
    // The clip is given in logical units, so it has to follow the origin change to land on device
    // pixels 11 to 12 by 21 to 22.
    IntersectClipRect(dc, 0, 0, 2, 2);
    SetPixel(dc, 0, 0, kBlue);
    SetPixel(dc, 5, 5, kBlue);  // outside the clip
    // Probes use device coordinates: logical (0, 0) appears at (11, 21), and the clipped (5, 5)
    // would have been at (16, 26).
    Expect({{11, 21, kBlue}, {16, 26, kWhite}});
    // A level of -1 means the most recently saved state.
    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    POINT org{};
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(org.x, 0);
    // This point is outside the earlier clip and would move under the earlier origin, so it checks
    // that both were restored.
    SetPixel(dc, 40, 40, kBlue);
    Expect({{40, 40, kBlue}});
    EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing left to restore";
}

TEST_F(Shapes, DrawEdgePaintsClassicSunkenAndRaisedRings) {
    const struct {
        UINT edge;
        COLORREF outerTopLeft, innerTopLeft, innerBottomRight, outerBottomRight;
    } cases[] = {
        {EDGE_SUNKEN, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT),
         GetSysColor(COLOR_3DHILIGHT)},
        {EDGE_RAISED, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW),
         GetSysColor(COLOR_3DDKSHADOW)},
        {EDGE_ETCHED, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW),
         GetSysColor(COLOR_3DHILIGHT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        Clear(kRed);
        // Set again on each pass because BF_ADJUST makes DrawEdge shrink the rectangle.
        RECT r{10, 10, 30, 30};
        EXPECT_TRUE(DrawEdge(dc, &r, c.edge, BF_RECT | BF_ADJUST | BF_MIDDLE));
        // Row 20 crosses all four edge columns: 10 and 11 on the left, 28 and 29 on the right.
        // BF_MIDDLE fills what lies between with the face colour.
        Expect({{10, 20, c.outerTopLeft}, {11, 20, c.innerTopLeft}, {28, 20, c.innerBottomRight},
                {29, 20, c.outerBottomRight}, {20, 20, GetSysColor(COLOR_3DFACE)}, {9, 20, kRed}});
        // Each side moves in by the two-pixel edge: left 10 becomes 12 and bottom 30 becomes 28.
        EXPECT_EQ(r.left, 12);
        EXPECT_EQ(r.bottom, 28);
    }
}

TEST_F(Shapes, FocusRectangleIsDottedAndDrawingItTwiceRemovesIt) {
    RECT r{4, 4, 20, 12};
    DrawFocusRect(dc, &r);
    // Every other pixel of the border is inverted, which turns white into black at x = 4 and 6 but
    // not at 5.
    Expect({{4, 4, RGB(0, 0, 0)}, {5, 4, kWhite}, {6, 4, RGB(0, 0, 0)}, {8, 8, kWhite}});
    DrawFocusRect(dc, &r);
    // The drawing is an XOR, so a second pass with the same rectangle brings back the white
    // canvas.
    EXPECT_EQ(InkBounds().right, 0) << "no pixel left changed";
}

TEST_F(Shapes, PatBltCombinesPatternAndDestination) {
    UseBrush(CreateSolidBrush(kRed));
    EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 4, PATCOPY));
    EXPECT_TRUE(PatBlt(dc, 2, 2, 4, 4, DSTINVERT));
    EXPECT_TRUE(PatBlt(dc, 10, 0, 2, 2, BLACKNESS));
    // The inverted square covers 2 to 5 both ways. At (3, 3) it meets the red square and gives
    // cyan, and at (5, 5) it meets white and gives black.
    Expect({{0, 0, kRed}, {3, 3, RGB(0, 255, 255)}, {5, 5, RGB(0, 0, 0)}, {10, 0, RGB(0, 0, 0)}});
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, SRCCOPY)) << "PatBlt has no source";
}

}  // namespace
