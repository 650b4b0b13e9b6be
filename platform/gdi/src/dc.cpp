// Device context calls: creation and deletion, object selection, the
// attribute setters, origins, saved states, and window DCs over a bitmap.
#include "dc.h"

#include "platform/gdi_surface.h"

#include <mutex>
#include <unordered_map>

namespace orvale::gdi {
namespace {

// Keeps a process-wide table from HDC values to shared DeviceContext objects and implements the
// calls that create, change and delete them. A handle is first turned into a shared pointer by
// FindDC or RequireDC, and the call then reads or writes the DC's DcState. Drawing code goes
// through MakeCanvas, which combines the selected bitmap, the clip and the origins into bitmap
// pixels. Memory DCs own their bitmap selection through the bitmap's selectedInto mark, while
// surface DCs draw into a caller's bitmap and leave that mark alone. The mutex guards the table,
// not the fields of a DC.
struct DcTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<DeviceContext>> dcs;
    std::uintptr_t next = 0x40000000;
};

// The table is allocated once and never deleted, so DC calls made from destructors of static
// objects at exit still find it.
DcTable& Dcs() {
    static DcTable* table = new DcTable;
    return *table;
}

// Handles are numbers, not addresses: the first is 0x40000000, the next 0x40000004. Since next
// only goes up, the value of a deleted DC is not handed out to a later one. The handle is stored
// in the DC before the pointer is moved into the table.
HDC AddDC(std::shared_ptr<DeviceContext> dc) {
    auto& table = Dcs();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t value = table.next;
    table.next += 4;
    dc->handle = reinterpret_cast<HDC>(value);
    table.dcs.emplace(value, std::move(dc));
    return reinterpret_cast<HDC>(value);
}

// Each selected object is held as a pair: the handle, which goes back to callers, and the shared
// pointer, which drawing uses. Both must change together. The bitmap pair is left for the caller
// to fill, because it differs between memory and surface DCs.
void InitialState(DcState& s) {
    s.hBrush = GetStockObject(WHITE_BRUSH);
    s.brush = FindBrush(s.hBrush);
    s.hPen = GetStockObject(BLACK_PEN);
    s.pen = FindPen(s.hPen);
    s.hFont = GetStockObject(SYSTEM_FONT);
    s.font = FindFont(s.hFont);
}

// Clears the mark that ties a bitmap to one DC, so that SelectObject accepts it again. Stock
// bitmaps carry no such mark and are skipped.
void ReleaseBitmap(DcState& s) {
    if (s.bitmap && !s.bitmap->stock) s.bitmap->selectedInto = nullptr;
}

}  // namespace

// Returns a share of the DC, taken under the lock. A call that is still working on the DC keeps it
// alive even if DeleteDC removes the handle meanwhile.
std::shared_ptr<DeviceContext> FindDC(HDC hdc) {
    auto& table = Dcs();
    std::lock_guard lock(table.mutex);
    auto it = table.dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
    return it == table.dcs.end() ? nullptr : it->second;
}

bool IsDC(HDC hdc) { return FindDC(hdc) != nullptr; }

// False for an unknown handle as well as for a surface DC.
bool IsMemoryDC(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc && !dc->surface;
}

std::shared_ptr<DeviceContext> RequireDC(HDC hdc) {
    auto dc = FindDC(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

RectList ClipInBitmap(const DeviceContext& dc, const Bitmap& bitmap) {
    RECT area{0, 0, bitmap.width, bitmap.height};
    // A memory DC may touch the whole bitmap; a surface DC is held to its own rectangle of it.
    if (dc.surface) area = Intersect(area, dc.surfaceClip);
    // An empty area gives an empty list, not a list holding one empty rectangle.
    if (!dc.state.hasClip) return IsEmpty(area) ? RectList{} : RectList{area};
    // The clip is kept in device coordinates, so it is shifted by the origin before it is cut
    // against an area in bitmap pixels.
    return Intersect(Offset(dc.state.clip, dc.origin.x, dc.origin.y), area);
}

std::optional<Canvas> MakeCanvas(HDC hdc) {
    auto dc = RequireDC(hdc);
    if (!dc || !dc->state.bitmap) return std::nullopt;
    Canvas c;
    // A plain pointer: the bitmap stays alive through the DC held in the canvas, as long as it
    // remains selected there.
    c.bitmap = dc->state.bitmap.get();
    c.clip = ClipInBitmap(*dc, *c.bitmap);
    // With viewportOrg.x 10, windowOrg.x 3 and origin.x 100, dx is 107, so logical x 5 lands on
    // bitmap x 112.
    c.dx = dc->state.viewportOrg.x - dc->state.windowOrg.x + dc->origin.x;
    c.dy = dc->state.viewportOrg.y - dc->state.windowOrg.y + dc->origin.y;
    // Moved last, because the lines above still read through dc.
    c.dc = std::move(dc);
    return c;
}

std::optional<std::uint32_t> BrushPixel(const Brush& brush, const DcState& state, int deviceX, int deviceY) {
    switch (brush.style) {
        // The DC brush takes its colour from the state at drawing time, so SetDCBrushColor takes
        // effect without selecting the brush again.
        case BS_SOLID: return ToPixel(brush.dcBrush ? state.dcBrushColor : brush.color);
        case BS_PATTERN: {
            const Bitmap& p = *brush.pattern;
            // The pattern repeats from brushOrg. In C++ the remainder keeps the sign of the
            // dividend, so positions left of or above the origin need the correction below:
            // deviceX 3 with origin 5 and width 8 gives -2, which becomes column 6.
            int px = (deviceX - state.brushOrg.x) % p.width;
            int py = (deviceY - state.brushOrg.y) % p.height;
            if (px < 0) px += p.width;
            if (py < 0) py += p.height;
            return p.Get(px, py);
        }
        default: return std::nullopt;
    }
}

std::uint32_t PenPixel(const Pen& pen, const DcState& state) {
    return ToPixel(pen.dcPen ? state.dcPenColor : pen.color);
}

}  // namespace orvale::gdi

using namespace orvale::gdi;

namespace orvale::platform {

// The DC shares ownership of the bitmap but does not set selectedInto, so the bitmap is not
// claimed as it would be by SelectObject. The clip is normalized here because later code subtracts
// its edges and intersects with it.
HDC CreateSurfaceDC(HBITMAP bitmap, POINT origin, const RECT& clip) {
    auto bmp = FindBitmap(bitmap);
    if (!bmp) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>();
    dc->surface = true;
    dc->origin = origin;
    dc->surfaceClip = Normalized(clip);
    InitialState(dc->state);
    dc->state.hBitmap = bitmap;
    dc->state.bitmap = std::move(bmp);
    return AddDC(std::move(dc));
}

// Uses FindDC, not RequireDC, so asking about an unknown handle or a memory DC returns false
// without setting the last error.
bool GetSurfaceDCInfo(HDC hdc, SurfaceDCInfo& info) {
    auto dc = FindDC(hdc);
    if (!dc || !dc->surface) return false;
    info.bitmap = static_cast<HBITMAP>(dc->state.hBitmap);
    info.origin = dc->origin;
    info.clip = dc->surfaceClip;
    return true;
}

bool GetBitmapPixels(HBITMAP bitmap, BitmapPixels& pixels) {
    auto bmp = FindBitmap(bitmap);
    if (!bmp) return false;
    pixels.bits = bmp->Row(0);
    pixels.width = bmp->width;
    pixels.height = bmp->height;
    pixels.bitsPerPixel = bmp->bpp;
    // A bottom-up bitmap gets a negative stride, so that bits + y * stride walks the rows in
    // order. With widthBytes 64, row 2 starts 128 bytes before bits.
    pixels.stride = bmp->bottomUp ? -static_cast<std::ptrdiff_t>(bmp->widthBytes) : bmp->widthBytes;
    return true;
}

}  // namespace orvale::platform

extern "C" {

// The given DC is only checked; nothing is copied from it, and null is accepted. The new DC starts
// with the default bitmap selected.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (hdc != nullptr && !IsDC(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>();
    InitialState(dc->state);
    dc->state.hBitmap = DefaultBitmap();
    dc->state.bitmap = FindBitmap(dc->state.hBitmap);
    return AddDC(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    // Declared outside the locked block so that the DC, if this is its last reference, is
    // destroyed after the mutex is released.
    std::shared_ptr<DeviceContext> doomed;
    {
        auto& table = Dcs();
        std::lock_guard lock(table.mutex);
        auto it = table.dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
        if (it == table.dcs.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        doomed = std::move(it->second);
        table.dcs.erase(it);
    }
    // Saved states can hold bitmaps other than the current one, so their marks are cleared too. A
    // surface DC never set a mark on its bitmap.
    if (!doomed->surface) {
        ReleaseBitmap(doomed->state);
        for (auto& s : doomed->saved) ReleaseBitmap(s);
    }
    return TRUE;
}

// The copy shares the selected objects and keeps them alive. The result is the new depth, which is
// also the positive number RestoreDC takes for this state; 0 means failure.
int WINAPI SaveDC(HDC hdc) {
    auto dc = RequireDC(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    auto dc = RequireDC(hdc);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // Positive numbers count from the oldest state, negative ones from the newest. With three
    // saved, 3 and -1 both give index 2, and 1 gives index 0. Zero gives -1 and is rejected.
    const int index = nSavedDC < 0 ? depth + nSavedDC : nSavedDC - 1;  // -1: the last saved
    if (index < 0 || index >= depth) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcState restored = dc->saved[static_cast<std::size_t>(index)];
    // When the bitmap changes, the selectedInto mark has to move with it: off the current bitmap,
    // then onto the restored one.
    if (!dc->surface && restored.bitmap != dc->state.bitmap) {
        ReleaseBitmap(dc->state);
        if (!restored.bitmap->stock) restored.bitmap->selectedInto = hdc;
    }
    dc->state = std::move(restored);
    // Drops the restored state and all states saved after it, so each can be restored only once.
    dc->saved.resize(static_cast<std::size_t>(index));
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    auto dc = RequireDC(hdc);
    if (!dc) return 0;
    switch (index) {
        // A surface DC reports the size of its clip rectangle, a memory DC that of its selected
        // bitmap.
        case HORZRES: return dc->surface ? dc->surfaceClip.right - dc->surfaceClip.left : dc->state.bitmap->width;
        case VERTRES: return dc->surface ? dc->surfaceClip.bottom - dc->surfaceClip.top : dc->state.bitmap->height;
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        default: return 0;
    }
}

// Returns the handle that was selected before, so that the caller can put it back later. The
// object's kind decides which handle and pointer pair is replaced, and makes the static casts
// valid.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    auto dc = RequireDC(hdc);
    if (!dc) return nullptr;
    auto object = FindObject(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcState& s = dc->state;
    HGDIOBJ previous = nullptr;
    switch (object->kind) {
        case Kind::Bitmap: {
            auto bitmap = std::static_pointer_cast<Bitmap>(object);
            if (dc->surface) return nullptr;  // a window DC keeps the window's pixels
            // Must come before the check below: a bitmap already in this DC carries this DC's mark
            // and would otherwise be refused.
            if (bitmap == s.bitmap) return h;
            if (!bitmap->stock && bitmap->selectedInto != nullptr) return nullptr;  // one DC at a time
            ReleaseBitmap(s);
            if (!bitmap->stock) bitmap->selectedInto = hdc;
            previous = s.hBitmap;
            s.hBitmap = h;
            s.bitmap = std::move(bitmap);
            // A new surface resets the clip region to the whole bitmap.
            s.hasClip = false;
            s.clip.clear();
            return previous;
        }
        case Kind::Brush:
            previous = s.hBrush;
            s.hBrush = h;
            s.brush = std::static_pointer_cast<Brush>(object);
            return previous;
        case Kind::Pen:
            previous = s.hPen;
            s.hPen = h;
            s.pen = std::static_pointer_cast<Pen>(object);
            return previous;
        case Kind::Font:
            previous = s.hFont;
            s.hFont = h;
            s.font = std::static_pointer_cast<Font>(object);
            return previous;
        case Kind::Region: {
            // Regions are not kept as a selected object. The result is the region type from
            // SelectClipRgn, cast to a handle, not a previous handle.
            const int type = SelectClipRgn(hdc, static_cast<HRGN>(h));
            return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(type));
        }
        case Kind::Icon: break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    auto dc = RequireDC(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_BITMAP: return dc->state.hBitmap;
        case OBJ_BRUSH: return dc->state.hBrush;
        case OBJ_PEN: return dc->state.hPen;
        case OBJ_FONT: return dc->state.hFont;
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// Generates a setter and getter pair for attributes that accept any value. The setter returns the
// old value, and both return `invalid` for a bad DC.
#define ORV_DC_ATTRIBUTE(Type, Setter, Getter, member, invalid)   \
    Type WINAPI Setter(HDC hdc, Type value) {                      \
        auto dc = RequireDC(hdc);                                  \
        if (!dc) return invalid;                                   \
        Type previous = dc->state.member;                          \
        dc->state.member = value;                                  \
        return previous;                                           \
    }                                                              \
    Type WINAPI Getter(HDC hdc) {                                  \
        auto dc = RequireDC(hdc);                                  \
        return dc ? dc->state.member : invalid;                    \
    }

ORV_DC_ATTRIBUTE(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
ORV_DC_ATTRIBUTE(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
ORV_DC_ATTRIBUTE(UINT, SetTextAlign, GetTextAlign, textAlign, static_cast<UINT>(GDI_ERROR))
#undef ORV_DC_ATTRIBUTE

// The DC's drawing modes take only the values of their published range;
// anything else leaves the mode as it was.
static int SetMode(HDC hdc, int DcState::*member, int mode, int lowest, int highest) {
    auto dc = RequireDC(hdc);
    if (!dc) return 0;
    if (mode < lowest || mode > highest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int previous = dc->state.*member;
    dc->state.*member = mode;
    return previous;
}

static int GetMode(HDC hdc, int DcState::*member) {
    auto dc = RequireDC(hdc);
    return dc ? dc->state.*member : 0;
}

int WINAPI SetBkMode(HDC hdc, int mode) { return SetMode(hdc, &DcState::bkMode, mode, TRANSPARENT, OPAQUE); }
int WINAPI GetBkMode(HDC hdc) { return GetMode(hdc, &DcState::bkMode); }
int WINAPI SetROP2(HDC hdc, int rop2) { return SetMode(hdc, &DcState::rop2, rop2, R2_BLACK, R2_WHITE); }
int WINAPI GetROP2(HDC hdc) { return GetMode(hdc, &DcState::rop2); }
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    return SetMode(hdc, &DcState::stretchMode, mode, BLACKONWHITE, HALFTONE);
}
int WINAPI GetStretchBltMode(HDC hdc) { return GetMode(hdc, &DcState::stretchMode); }

// The DC brush and pen colours keep only the RGB bytes.
static COLORREF SetStockColor(HDC hdc, COLORREF DcState::*member, COLORREF color) {
    auto dc = RequireDC(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->state.*member;
    dc->state.*member = color & 0xFFFFFF;
    return previous;
}

COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) { return SetStockColor(hdc, &DcState::dcBrushColor, color); }
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) { return SetStockColor(hdc, &DcState::dcPenColor, color); }

// Shared by the origin setters and MoveToEx. The old point is written out before p, a reference
// into the state, is overwritten. With offset set, (10, 20) moved by (5, -3) becomes (15, 17).
static BOOL SetPoint(HDC hdc, POINT DcState::*member, int x, int y, LPPOINT previous, bool offset) {
    auto dc = RequireDC(hdc);
    if (!dc) return FALSE;
    POINT& p = dc->state.*member;
    if (previous != nullptr) *previous = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

// A null out pointer fails without setting the last error; only a bad DC sets it.
static BOOL GetPoint(HDC hdc, POINT DcState::*member, LPPOINT out) {
    auto dc = RequireDC(hdc);
    if (!dc || out == nullptr) return FALSE;
    *out = dc->state.*member;
    return TRUE;
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return SetPoint(hdc, &DcState::brushOrg, x, y, lppt, false);
}
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return SetPoint(hdc, &DcState::viewportOrg, x, y, lppt, false);
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return SetPoint(hdc, &DcState::viewportOrg, x, y, lppt, true);
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) { return GetPoint(hdc, &DcState::viewportOrg, lppoint); }
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return SetPoint(hdc, &DcState::windowOrg, x, y, lppt, false);
}
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) { return GetPoint(hdc, &DcState::windowOrg, lppoint); }

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return SetPoint(hdc, &DcState::currentPos, x, y, lppt, false);
}

}  // extern "C"
