// Device contexts: their state (selected objects, colours, modes, origins,
// clipping), the DC table, and the canvas a drawing call works on.
#pragma once

#include "objects.h"

#include <memory>
#include <optional>
#include <vector>

namespace orvale::gdi {

struct DcState {
    HGDIOBJ hBitmap = nullptr;
    std::shared_ptr<Bitmap> bitmap;
    HGDIOBJ hBrush = nullptr;
    std::shared_ptr<Brush> brush;
    HGDIOBJ hPen = nullptr;
    std::shared_ptr<Pen> pen;
    HGDIOBJ hFont = nullptr;
    std::shared_ptr<Font> font;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewportOrg{};
    POINT windowOrg{};
    POINT brushOrg{};
    POINT currentPos{};
    bool hasClip = false;
    RectList clip;  // device coordinates, when hasClip
};

struct DeviceContext {
    HDC handle = nullptr;
    bool surface = false;  // a window DC over a caller's bitmap
    POINT origin{};        // device (0, 0) in bitmap pixels
    RECT surfaceClip{};    // bitmap pixels
    DcState state;
    std::vector<DcState> saved;
};

std::shared_ptr<DeviceContext> FindDC(HDC hdc);
bool IsDC(HDC hdc);
bool IsMemoryDC(HDC hdc);
// Finds the DC or sets ERROR_INVALID_HANDLE.
std::shared_ptr<DeviceContext> RequireDC(HDC hdc);

// Everything a drawing call needs: the target bitmap, the clip in bitmap
// pixels, and the shift from logical coordinates to bitmap pixels.
struct Canvas {
    std::shared_ptr<DeviceContext> dc;
    Bitmap* bitmap = nullptr;
    RectList clip;
    int dx = 0;  // bitmap x = logical x + dx
    int dy = 0;
    DcState& State() const { return dc->state; }
    // Device coordinates (brush alignment) of a bitmap pixel.
    int DeviceX(int bx) const { return bx - dc->origin.x; }
    int DeviceY(int by) const { return by - dc->origin.y; }
};
// nullopt with ERROR_INVALID_HANDLE for a bad DC.
std::optional<Canvas> MakeCanvas(HDC hdc);

// The effective clip of a DC in bitmap pixels.
RectList ClipInBitmap(const DeviceContext& dc, const Bitmap& bitmap);

// Colour of a brush at a device position, or nullopt for a hollow brush.
std::optional<std::uint32_t> BrushPixel(const Brush& brush, const DcState& state, int deviceX, int deviceY);
std::uint32_t PenPixel(const Pen& pen, const DcState& state);

// Rectangle algebra on disjoint rectangle lists.
RECT Normalized(RECT r);
bool IsEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RectList Intersect(const RectList& list, const RECT& r);
RectList Subtract(const RectList& list, const RECT& r);
RectList Combine(const RectList& a, const RectList& b, int mode);
RECT Bounds(const RectList& list);
RectList Offset(RectList list, int x, int y);

}  // namespace orvale::gdi
