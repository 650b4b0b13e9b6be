// Object creation, selection and deletion, GetObjectW and stock objects.
#include "gdi_fixture.h"

namespace {

TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfEachKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // Two different objects of one kind, so that the handle SelectObject returns shows which of
    // them was selected before.
    struct Case {
        HGDIOBJ first;
        HGDIOBJ second;
        UINT type;
    } cases[] = {
        {CreateSolidBrush(RGB(1, 2, 3)), CreateSolidBrush(RGB(4, 5, 6)), OBJ_BRUSH},
        {CreatePen(PS_SOLID, 1, RGB(1, 2, 3)), CreatePen(PS_DASH, 1, 0), OBJ_PEN},
        {CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial"),
         CreateFontW(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial"), OBJ_FONT},
        {CreateCompatibleBitmap(dc, 4, 4), CreateCompatibleBitmap(dc, 8, 8), OBJ_BITMAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The DC's default object of this kind, kept so that it can be put back at the end.
        HGDIOBJ original = GetCurrentObject(dc, c.type);
        ASSERT_NE(original, nullptr);
        // The selections form a chain, original to first to second and back to original, and each
        // call must return what the one before put in. At the end neither test object is selected,
        // which the bitmap pair needs in order to be deleted.
        EXPECT_EQ(SelectObject(dc, c.first), original);
        EXPECT_EQ(GetCurrentObject(dc, c.type), c.first);
        EXPECT_EQ(SelectObject(dc, c.second), c.first);
        EXPECT_EQ(SelectObject(dc, original), c.second);
        EXPECT_EQ(GetObjectType(c.first), c.type);
        EXPECT_TRUE(DeleteObject(c.first));
        EXPECT_TRUE(DeleteObject(c.second));
        EXPECT_EQ(GetObjectType(c.first), 0u) << "a deleted handle is no object";
    }
    EXPECT_TRUE(DeleteDC(dc));
    // The first call ended the handle, so a second one has to fail.
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObjects, BitmapSelectedIntoADcIsNotDeletedAndNotSelectedTwice) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(a, 10, 10);
    HGDIOBJ old = SelectObject(a, bmp);
    ASSERT_NE(old, nullptr);
    // A bitmap can be in one DC at a time. While a holds it, b refuses it and DeleteObject fails;
    // once a gets its old bitmap back, both succeed.
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    EXPECT_FALSE(DeleteObject(bmp));
    SelectObject(a, old);
    EXPECT_NE(SelectObject(b, bmp), nullptr);
    DeleteDC(b);  // deleting the DC lets the bitmap go
    EXPECT_TRUE(DeleteObject(bmp));
    DeleteDC(a);
}

TEST(GdiObjects, SelectedBrushStaysUsableAfterItsHandleIsDeleted) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    // Unlike a bitmap, a selected brush can be deleted: the call succeeds and the DC goes on
    // painting with it. The red pixel read after PatBlt proves that.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 4, PATCOPY));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    // The bitmap must be out of the DC before DeleteObject, so the old objects go back first.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST(GdiObjects, GetObjectDescribesEachObject) {
    LOGBRUSH lb{};
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // GetObjectW returns the number of bytes it wrote, so comparing it with the structure's size
    // shows that the whole structure was filled before its fields are read.
    ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));

    LOGPEN lp{};
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

    LOGFONTW lf{};
    HFONT font = CreateFontW(-13, 0, 0, 0, 600, TRUE, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                             FF_SWISS, u"MS Sans Serif");
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    // The height comes back negative, as it was given, and is not turned into a cell height.
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, 600);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(std::u16string_view(lf.lfFaceName), u"MS Sans Serif");

    BITMAP bm{};
    HBITMAP ddb = CreateBitmap(7, 5, 1, 24, nullptr);
    ASSERT_EQ(GetObjectW(ddb, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(bm.bmHeight, 5);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    // 7 pixels of 3 bytes make 21, which rounds up to 24.
    EXPECT_EQ(bm.bmWidthBytes, 24) << "rows are padded to 4 bytes";
    // A null buffer asks how many bytes the description needs.
    EXPECT_EQ(GetObjectW(ddb, 0, nullptr), static_cast<int>(sizeof(BITMAP)));

    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    // No DC is needed here, as the colours are plain RGB and not indexes into a DC's palette.
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    DIBSECTION ds{};
    // The larger DIBSECTION can be requested because the bitmap is a DIB section. Its bmBits must
    // be the very pointer CreateDIBSection handed out.
    ASSERT_EQ(GetObjectW(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 2) << "bottom-up as created";

    // The casts give the list a single element type, since the handles have different types.
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(font),
                      static_cast<HGDIOBJ>(ddb), static_cast<HGDIOBJ>(dib)})
        EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject) {
    const struct {
        int index;
        UINT type;
    } stock[] = {{WHITE_BRUSH, OBJ_BRUSH}, {NULL_BRUSH, OBJ_BRUSH}, {BLACK_PEN, OBJ_PEN},
                 {NULL_PEN, OBJ_PEN},      {DEFAULT_GUI_FONT, OBJ_FONT}, {SYSTEM_FONT, OBJ_FONT}};
    for (const auto& s : stock) {
        HGDIOBJ h = GetStockObject(s.index);
        ASSERT_NE(h, nullptr) << s.index;
        EXPECT_EQ(GetObjectType(h), s.type);
        // Reports success but must leave the object alone: the same index still yields the same
        // handle, and the handle still has its type. Code that deletes a stock object by habit
        // therefore breaks nothing.
        EXPECT_TRUE(DeleteObject(h));
        EXPECT_EQ(GetStockObject(s.index), h);
        EXPECT_EQ(GetObjectType(h), s.type) << "still alive";
    }
    // An index with no stock object gives null.
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(GdiObjects, BadArgumentsAreRefusedWithTheirReason) {
    HDC dc = CreateCompatibleDC(nullptr);
    const struct {
        const char* what;
        // Returns true when the call failed in its own way, be it null, FALSE or 0, so one loop
        // can check them all. The lambdas capture nothing, which lets them convert to this plain
        // function pointer; those that need no DC ignore the argument.
        bool (*call)(HDC);
        DWORD error;
    } cases[] = {
        {"CreateBitmap 8 bpp", [](HDC) { return CreateBitmap(4, 4, 1, 8, nullptr) == nullptr; },
         ERROR_INVALID_PARAMETER},
        {"CreateBitmap 0 width", [](HDC) { return CreateBitmap(0, 4, 1, 32, nullptr) == nullptr; },
         ERROR_INVALID_PARAMETER},
        {"CreateCompatibleBitmap huge", [](HDC d) { return CreateCompatibleBitmap(d, 100000, 100000) == nullptr; },
         ERROR_NOT_ENOUGH_MEMORY},
        {"SelectObject bad handle",
         [](HDC d) { return SelectObject(d, reinterpret_cast<HGDIOBJ>(0x12345)) == nullptr; }, ERROR_INVALID_HANDLE},
        {"DeleteObject bad handle", [](HDC) { return DeleteObject(reinterpret_cast<HGDIOBJ>(0x777)) == FALSE; },
         ERROR_INVALID_HANDLE},
        {"CreatePen bad style", [](HDC) { return CreatePen(42, 1, 0) == nullptr; }, ERROR_INVALID_PARAMETER},
        {"SetBkMode bad mode", [](HDC d) { return SetBkMode(d, 7) == 0; }, ERROR_INVALID_PARAMETER},
        {"FillRect on a deleted DC", [](HDC) {
             // Deletes a DC of its own, because the one passed in is shared by all the cases.
             HDC gone = CreateCompatibleDC(nullptr);
             DeleteDC(gone);
             RECT r{0, 0, 1, 1};
             return FillRect(gone, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) == 0;
         }, ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Several neighbouring cases expect the same code, so without this reset a call that set
        // no error could pass on the previous one's.
        SetLastError(0);
        EXPECT_TRUE(c.call(dc));
        EXPECT_EQ(GetLastError(), c.error);
    }
    DeleteDC(dc);
}

TEST(GdiObjects, SystemColoursAreTheClassicSchemeWithPermanentBrushes) {
    const struct {
        int index;
        // The values are exact, so a change to the colour scheme has to be made here too.
        COLORREF color;
    } colors[] = {{COLOR_BTNFACE, RGB(212, 208, 200)}, {COLOR_WINDOW, RGB(255, 255, 255)},
                  {COLOR_WINDOWTEXT, RGB(0, 0, 0)},    {COLOR_HIGHLIGHT, RGB(10, 36, 106)},
                  {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, {COLOR_3DSHADOW, RGB(128, 128, 128)},
                  {COLOR_3DDKSHADOW, RGB(64, 64, 64)}, {COLOR_GRAYTEXT, RGB(128, 128, 128)}};
    for (const auto& c : colors) {
        EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
        // The brush must have the same colour as GetSysColor reports for that index.
        HBRUSH brush = GetSysColorBrush(c.index);
        LOGBRUSH lb{};
        ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
        EXPECT_EQ(lb.lbColor, c.color);
        // These brushes are shared, so deleting one reports success and leaves it alive, as with
        // stock objects.
        EXPECT_TRUE(DeleteObject(brush));
        EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    }
}

}  // namespace
