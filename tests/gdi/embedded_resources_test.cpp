// Resources embedded from files at build time: icons (PNG) and bitmaps (BMP)
// by number and by name, as LoadIconW, LoadBitmapW and FindResourceW see them.
#include <windows.h>

#include <gdi_user_drawing.h>
#include <wingdi.h>
#include <platform/embedded_resources.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Gathers the records into one contiguous array, built on the first call. Being static, it
// outlives the tests, so the pointer kept in g_table stays valid.
const std::vector<ORVALE_RESOURCE>& Table() {
    static const std::vector<ORVALE_RESOURCE> all(orvale::platform::EmbeddedResources().begin(),
                                                  orvale::platform::EmbeddedResources().end());
    return all;
}

// Must stay above g_registered: variables in one file are initialised in the order they are
// defined, and registration reads this table.
const ORVALE_MODULE_RESOURCES g_table = {sizeof(ORVALE_MODULE_RESOURCES), Table().data(),
                                         static_cast<DWORD>(Table().size()), nullptr, 0};
// Registration happens during static initialisation, before any test runs, so its result is stored
// and asserted in a test.
const BOOL g_registered = OrvaleRegisterModuleResources(&g_table);

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

TEST(EmbeddedResources, IconsByNumberAndByName) {
    ASSERT_TRUE(g_registered);
    // A resource name parameter carries either a string or a small number packed into the pointer;
    // both forms must lead to an icon.
    for (LPCWSTR name : {static_cast<LPCWSTR>(MAKEINTRESOURCEW(501)), static_cast<LPCWSTR>(u"LOGO")}) {
        HICON icon = LoadIconW(Self(), name);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        ASSERT_TRUE(GetObjectW(info.hbmColor, sizeof colour, &colour));
        EXPECT_EQ(colour.bmWidth, 32);
        EXPECT_EQ(colour.bmHeight, 32);
        // GetIconInfo creates both bitmaps for the caller, who has to delete them.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    // A number with no icon behind it gives null and no substitute.
    EXPECT_EQ(LoadIconW(Self(), MAKEINTRESOURCEW(502)), nullptr);
}

TEST(EmbeddedResources, BitmapsKeepTheirPixels) {
    for (LPCWSTR name : {static_cast<LPCWSTR>(MAKEINTRESOURCEW(3100)), static_cast<LPCWSTR>(u"swatch")}) {
        HBITMAP bitmap = LoadBitmapW(Self(), name);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
        EXPECT_EQ(info.bmWidth, 4);
        EXPECT_EQ(info.bmHeight, 3);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The file's pixel (x, y) is (x * 60, y * 100, 200), top row first.
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 200));
        // The corner opposite the origin, (3 * 60, 2 * 100, 200), would show swapped rows or
        // columns.
        EXPECT_EQ(GetPixel(dc, 3, 2), RGB(180, 200, 200));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

TEST(EmbeddedResources, RawDataIsTheWholeFile) {
    HRSRC found = FindResourceW(Self(), MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(10));
    ASSERT_NE(found, nullptr);
    // 90 bytes: the 14-byte file header, the 40-byte info header and three rows of 12 bytes. The
    // file header counts here, and its "BM" mark comes first in the data.
    EXPECT_EQ(SizeofResource(Self(), found), 14u + 40u + 3u * 12u);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(Self(), found)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "BM", 2), 0);
}

}  // namespace
