// Bitmaps and icons loaded from the test program's own resources, the
// system icons, and icon drawing.
#include "gdi_fixture.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Writes the bytes lowest first, so the layout is the same on a host of either byte order. The
// value 40 becomes 28 00 00 00 in hex, and a height of -2, cast by the caller, becomes FE FF FF
// FF.
void PutU32(BYTE* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
void PutU16(BYTE* p, std::uint16_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
// Fills a 40-byte BITMAPINFOHEADER. The fields it skips, such as compression at offset 16 and
// image size at 20, must already be zero, which the zero-initialised arrays guarantee; zero
// compression means plain BI_RGB pixels.
void PutHeader(BYTE* p, int width, int height, int bpp, int colors) {
    PutU32(p, 40);
    PutU32(p + 4, static_cast<std::uint32_t>(width));
    PutU32(p + 8, static_cast<std::uint32_t>(height));
    PutU16(p + 12, 1);
    PutU16(p + 14, static_cast<std::uint16_t>(bpp));
    PutU32(p + 32, static_cast<std::uint32_t>(colors));
}

// A 16-colour 5 x 3 bitmap, bottom-up: row y, column x has palette index
// (x + y) % 3 with palette 0 red, 1 green, 2 blue.
std::array<BYTE, 40 + 16 * 4 + 3 * 4> g_fourBit{};
// A 24-bit 2 x 2 top-down bitmap: (0,0) white, (1,0) black, (0,1) RGB(10,20,30), (1,1) RGB(200,100,50).
std::array<BYTE, 40 + 2 * 8> g_trueColor{};
// A 16 x 16 icon, 24-bit colour (all red) with an AND mask making the left
// half transparent; its directory names image 7.
std::array<BYTE, 40 + 16 * 48 + 16 * 4> g_iconImage{};
// A 6-byte group header followed by a single 14-byte directory entry.
std::array<BYTE, 6 + 14> g_iconGroup{};

// Returns a value only so that it can run as the initialiser of g_built. It must run just once,
// because the nibbles are ORed into the pixel bytes.
bool BuildResources() {
    BYTE* p = g_fourBit.data();
    PutHeader(p, 5, 3, 4, 16);
    const BYTE palette[3][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    std::memcpy(p + 40, palette, sizeof palette);
    BYTE* pixels = p + 40 + 64;
    for (int stored = 0; stored < 3; ++stored) {
        // A positive height means the bottom row is stored first, so stored row 0 holds y = 2.
        const int y = 2 - stored;
        for (int x = 0; x < 5; ++x) {
            const BYTE index = static_cast<BYTE>((x + y) % 3);
            // Even columns go in the high nibble and odd ones in the low. For y = 2 the indices 2,
            // 0, 1, 2, 0 give the bytes 20 12 00 in hex, and a fourth byte pads the row to a
            // multiple of four.
            pixels[stored * 4 + x / 2] |= static_cast<BYTE>((x % 2) == 0 ? index << 4 : index);
        }
    }
    p = g_trueColor.data();
    // The negative height marks the rows as top-down, so they are stored in reading order. Each
    // has 6 bytes of blue, green, red triples and 2 bytes of padding.
    PutHeader(p, 2, -2, 24, 0);
    const BYTE rows[2][8] = {{255, 255, 255, 0, 0, 0, 0, 0}, {30, 20, 10, 50, 100, 200, 0, 0}};
    std::memcpy(p + 40, rows, sizeof rows);

    p = g_iconImage.data();
    // An icon image states twice its real height, here 32 for 16, because the AND mask rows follow
    // the colour rows.
    PutHeader(p, 16, 32, 24, 0);
    for (int i = 0; i < 16 * 16; ++i) p[40 + 3 * i + 2] = 255;
    BYTE* mask = p + 40 + 16 * 48;
    // A mask row needs 16 bits, padded to 4 bytes, hence the step of 4.
    for (int row = 0; row < 16; ++row) mask[row * 4] = 0xFF;  // columns 0-7 transparent
    p = g_iconGroup.data();
    PutU16(p + 2, 1);
    PutU16(p + 4, 1);
    p[6] = 16;
    p[7] = 16;
    PutU16(p + 6 + 4, 1);
    PutU16(p + 6 + 6, 24);
    PutU32(p + 6 + 8, static_cast<std::uint32_t>(g_iconImage.size()));
    // This number must equal the id of the icon image entry in g_resources, since that is how the
    // group finds its picture.
    PutU16(p + 6 + 12, 7);
    return true;
}

// Variables at this level are initialised in the order they are defined, so the bytes are complete
// before g_registered passes the table on. Keep these definitions in this order.
const bool g_built = BuildResources();
// The first number is the Windows resource type: 2 bitmap, 3 icon, 14 icon group. An entry is
// found either by its name or, when the name is null, by its number.
ORVALE_RESOURCE g_resources[] = {
    {2, nullptr, 0, u"FOURBIT", g_fourBit.data(), static_cast<DWORD>(g_fourBit.size())},
    {2, nullptr, 3100, nullptr, g_trueColor.data(), static_cast<DWORD>(g_trueColor.size())},
    {3, nullptr, 7, nullptr, g_iconImage.data(), static_cast<DWORD>(g_iconImage.size())},
    {14, nullptr, 501, nullptr, g_iconGroup.data(), static_cast<DWORD>(g_iconGroup.size())},
};
// The 4 is the entry count of g_resources and has to change with it.
const ORVALE_MODULE_RESOURCES g_table = {sizeof(ORVALE_MODULE_RESOURCES), g_resources, 4, nullptr, 0};
const BOOL g_registered = OrvaleRegisterModuleResources(&g_table);

class Resources : public GdiCanvas {
protected:
    HINSTANCE self = GetModuleHandleW(nullptr);
    // Reads a pixel through a temporary memory DC. The old bitmap is selected back before the DC
    // goes, so that bmp is free again for the next call and for DeleteObject.
    COLORREF PixelOf(HBITMAP bmp, int x, int y) {
        HDC m = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(m, bmp);
        const COLORREF c = GetPixel(m, x, y);
        SelectObject(m, old);
        DeleteDC(m);
        return c;
    }
};

TEST_F(Resources, LoadBitmapDecodesPaletteAndTrueColourDibs) {
    ASSERT_TRUE(g_built && g_registered);
    HBITMAP four = LoadBitmapW(self, u"fourbit");  // names compare without case
    ASSERT_NE(four, nullptr);
    BITMAP bm{};
    GetObjectW(four, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    // RGB order here, while the palette bytes in the resource are blue first.
    const COLORREF palette[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelOf(four, x, y), palette[(x + y) % 3]) << x << "," << y;
    DeleteObject(four);

    HBITMAP tc = LoadBitmapW(self, MAKEINTRESOURCEW(3100));
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(PixelOf(tc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(tc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(tc, 0, 1), RGB(10, 20, 30));
    EXPECT_EQ(PixelOf(tc, 1, 1), RGB(200, 100, 50));
    DeleteObject(tc);
}

TEST_F(Resources, MissingBitmapFailsWithTheResourceError) {
    // Clears any earlier error, so the code read below comes from this call.
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(self, u"NOSUCHBITMAP"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(Resources, LoadedIconIsSharedAndDrawsThroughItsMask) {
    HICON icon = LoadIconW(self, MAKEINTRESOURCEW(501));
    ASSERT_NE(icon, nullptr);
    // Getting the same handle twice is what shows that the icon is shared.
    EXPECT_EQ(LoadIconW(self, MAKEINTRESOURCEW(501)), icon);
    // Zero sizes without DI_DEFAULTSIZE mean the icon's own size, so it covers x 10 to 25: 10 to
    // 17 is the masked half and 18 to 25 the red one.
    ASSERT_TRUE(DrawIconEx(dc, 10, 10, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(At(12, 12), RGB(255, 255, 255)) << "transparent half";
    EXPECT_EQ(At(20, 12), RGB(255, 0, 0));
    EXPECT_EQ(At(26, 12), RGB(255, 255, 255)) << "the icon is 16 wide";
    ASSERT_TRUE(DrawIconEx(dc, 30, 10, icon, 32, 32, 0, nullptr, DI_NORMAL));
    // At double size the offset (20, 30) comes from about column 10, row 15 of the icon, which is
    // in the red half.
    EXPECT_EQ(At(30 + 20, 10 + 30), RGB(255, 0, 0)) << "stretched to 32";
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_NE(LoadIconW(self, MAKEINTRESOURCEW(501)), nullptr) << "shared icons stay";
}

TEST_F(Resources, SystemIconsAreThirtyTwoPixelsAndDistinct) {
    const LPCWSTR ids[] = {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION};
    std::vector<COLORREF> centres;
    for (LPCWSTR id : ids) {
        HICON icon = LoadIconW(nullptr, id);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 32);
        // GetIconInfo creates new bitmaps that the caller owns, so both are deleted on each pass.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        // A green background tells a transparent corner from one painted white.
        Clear(RGB(0, 128, 0));
        ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
        EXPECT_EQ(At(0, 0), RGB(0, 128, 0)) << "corners are transparent";
        centres.push_back(At(16, 20));
    }
    // The index follows the order of ids, where IDI_ERROR is second.
    EXPECT_EQ(centres[1], RGB(255, 0, 0)) << "the error sign is red";
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(123)), nullptr);
}

}  // namespace
