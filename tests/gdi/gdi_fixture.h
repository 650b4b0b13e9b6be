// A memory DC over a white 32-bit DIB section, with pixel reads, for the
// drawing tests.
#pragma once

#include "wingdi.h"

#include <gtest/gtest.h>

// Tests draw through dc and read the result back with At or InkBounds. The derived fixtures call
// this SetUp first and this TearDown last.
class GdiCanvas : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = kWidth;
        // A negative height stores the top row first, which lets At index rows directly by y.
        bmi.bmiHeader.biHeight = -kHeight;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        previous = SelectObject(dc, bitmap);
        Clear(RGB(255, 255, 255));
    }

    void TearDown() override {
        // The bitmap has to leave the DC before it can be deleted.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    void Clear(COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    // Straight from the DIB's memory, independent of GetPixel.
    COLORREF At(int x, int y) const {
        // 32-bit rows need no padding, so a row is exactly kWidth values. Red sits in bits 16-23
        // here but in the low byte of a COLORREF, hence the rebuild; the top byte is dropped.
        // Coordinates are not checked and must lie on the canvas.
        const std::uint32_t v = bits[y * kWidth + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

    // The bounding box of pixels that differ from `background`.
    RECT InkBounds(COLORREF background = RGB(255, 255, 255)) const {
        // Starts inside out, so the first differing pixel sets all four edges. Right and bottom
        // are exclusive. A blank canvas returns {64, 48, 0, 0}.
        RECT r{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    // Points into the bitmap's own memory, so it is valid until the bitmap is deleted.
    std::uint32_t* bits = nullptr;
};
