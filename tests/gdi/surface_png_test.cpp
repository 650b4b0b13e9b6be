// Window DCs over a caller's bitmap (origin and clip) and PNG snapshots
// written and read back with libpng.
#include "gdi_fixture.h"

#include "platform/gdi_surface.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

TEST(SurfaceDc, DrawsAtTheOriginAndOnlyInsideTheClip) {
    HBITMAP backing = CreateCompatibleBitmap(nullptr, 40, 30);
    ASSERT_NE(backing, nullptr);
    // The origin and the clip are both given in bitmap pixels; the clip covers x 10 to 29 and y 5
    // to 24.
    HDC dc = orvale::platform::CreateSurfaceDC(backing, POINT{10, 5}, RECT{10, 5, 30, 25});
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Far larger than the bitmap, so the clip alone decides what gets painted.
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, red);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // GetClipBox answers in logical units, so the origin is subtracted: 10 - 10 = 0 on the left
    // and 30 - 10 = 20 on the right.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(SelectObject(dc, CreateCompatibleBitmap(nullptr, 2, 2)), nullptr) << "the window keeps its pixels";

    orvale::platform::SurfaceDCInfo info{};
    ASSERT_TRUE(orvale::platform::GetSurfaceDCInfo(dc, info));
    EXPECT_EQ(info.bitmap, backing);
    // A window DC reports OBJ_DC, where a memory DC would report OBJ_MEMDC.
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    EXPECT_TRUE(DeleteDC(dc));

    orvale::platform::BitmapPixels px{};
    ASSERT_TRUE(orvale::platform::GetBitmapPixels(backing, px));
    // Steps down by whole strides from the top row, and swaps the stored blue, green, red order
    // into an RGB value.
    auto at = [&](int x, int y) {
        const BYTE* p = px.bits + y * px.stride + x * (px.bitsPerPixel / 8);
        return RGB(p[2], p[1], p[0]);
    };
    // These two points are opposite corners of the clip. The black probes below lie one pixel
    // outside it, to the left, right and bottom.
    EXPECT_EQ(at(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(at(29, 24), RGB(255, 0, 0));
    EXPECT_EQ(at(9, 5), RGB(0, 0, 0)) << "left of the clip";
    EXPECT_EQ(at(30, 24), RGB(0, 0, 0));
    EXPECT_EQ(at(29, 25), RGB(0, 0, 0));
    EXPECT_TRUE(DeleteObject(backing)) << "a window DC does not hold its bitmap";
    DeleteObject(red);
}

// Holds three bytes per pixel without row padding, top row first.
struct ReadBack {
    int width = 0, height = 0;
    std::vector<BYTE> rgb;
};

// Reads in two steps with libpng's simplified API. The first call reads the header, and only then
// are the size and format known that PNG_IMAGE_SIZE needs for the buffer. The row stride of 0 asks
// for packed rows. When the second step fails, out already has its size but no valid pixels.
bool ReadPng(const std::string& path, ReadBack& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

class Snapshot : public GdiCanvas {
protected:
    // The test name in the path keeps the tests of this fixture from sharing a directory. It is
    // available here because the fixture object is created while its test is current.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gdi_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        GdiCanvas::SetUp();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        GdiCanvas::TearDown();
    }
};

TEST_F(Snapshot, PngHasTheBitmapSizeAndPixels) {
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    SetPixel(dc, 63, 47, RGB(0, 0, 255));
    // Three different channel values and unequal coordinates reveal swapped channels or swapped
    // axes.
    SetPixel(dc, 10, 20, RGB(1, 2, 3));
    const struct {
        const char* name;
        bool viaDc;
    } ways[] = {{"bitmap.png", false}, {"dc.png", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string path = (dir / way.name).string();
        ASSERT_TRUE(way.viaDc ? orvale::platform::WriteDCPng(dc, path) : orvale::platform::WriteBitmapPng(bitmap, path));
        ReadBack png;
        ASSERT_TRUE(ReadPng(path, png));
        EXPECT_EQ(png.width, kWidth);
        EXPECT_EQ(png.height, kHeight);
        auto rgb = [&](int x, int y) {
            // Three bytes per pixel, so (10, 20) starts at byte 3 * (20 * kWidth + 10).
            const BYTE* p = &png.rgb[static_cast<std::size_t>(y * kWidth + x) * 3];
            return RGB(p[0], p[1], p[2]);
        };
        EXPECT_EQ(rgb(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(rgb(63, 47), RGB(0, 0, 255));
        EXPECT_EQ(rgb(10, 20), RGB(1, 2, 3));
        EXPECT_EQ(rgb(5, 5), RGB(255, 255, 255));
        // No file with the .partial ending may remain beside the finished picture.
        EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    }
}

TEST_F(Snapshot, FailedWriteLeavesNoFileAndSaysWhy) {
    // The subdirectory is never created, so the file cannot be opened.
    const std::string path = (dir / "missing" / "x.png").string();
    SetLastError(0);
    EXPECT_FALSE(orvale::platform::WriteBitmapPng(bitmap, path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(std::filesystem::exists(path));
    SetLastError(0);
    // The number is not a handle from any call, while the directory does exist, so the error has
    // to come from the bitmap.
    EXPECT_FALSE(orvale::platform::WriteBitmapPng(reinterpret_cast<HBITMAP>(0x4321), (dir / "y.png").string()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
