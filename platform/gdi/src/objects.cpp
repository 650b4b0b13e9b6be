// The handle table, bitmap storage, stock objects and the object calls
// (GetStockObject, DeleteObject, GetObjectW, GetObjectType), brushes and pens.
#include "objects.h"

#include "dc.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace orvale::gdi {
namespace {

// Maps handle numbers to shared GDI objects, and builds the calls that create, describe and delete
// those objects on top of that map. New objects go in through AddObject, which hands back the
// number; later calls reach them through FindObject, whose shared pointer keeps an object alive
// even if its handle is removed meanwhile. The mutex guards the map and the counter, not the
// fields of the objects. Stock objects sit in the same map, are made on first request and carry a
// mark that makes DeleteObject leave them in place.
struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
    // The first handle is 0x10000 and the second 0x10004. The counter only goes up, which is what
    // keeps a deleted number from coming back.
    std::uintptr_t next = 0x10000;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // outlives every static destructor that frees objects
    return *table;
}

// Pixel buffers above this size are refused as Windows refuses them for lack
// of memory, rather than letting a bad size take the process down.
constexpr std::size_t kMaxBitmapBytes = std::size_t{512} << 20;

}  // namespace

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

// Null and unknown handles both give an empty pointer. No last error is set here, so the caller
// has to choose the code.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool RemoveObject(HGDIOBJ handle) {
    auto& table = Table();
    std::shared_ptr<GdiObject> doomed;  // released outside the lock
    // Locals are destroyed in reverse order, so the guard must come after doomed. Swapped, the
    // object's destructor would run while this non-recursive mutex is held, and a destructor that
    // used the table would deadlock.
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.objects.end()) return false;
    doomed = std::move(it->second);
    table.objects.erase(it);
    return true;
}

// Rows are padded to 4 bytes: 3 pixels at 24 bits make 72 bits, (72 + 31) / 32 = 3 words, so 12
// bytes rather than 9. Storage stays empty here; Row, Get and Put are usable only once NewBitmap
// has sized it.
Bitmap::Bitmap(int w, int h, int bitsPerPixel, bool fromDib, bool rowsBottomUp)
    : GdiObject(Kind::Bitmap),
      width(w),
      height(h),
      bpp(bitsPerPixel),
      widthBytes(((w * bitsPerPixel + 31) / 32) * 4),
      dib(fromDib),
      bottomUp(rowsBottomUp) {}

std::uint32_t Bitmap::Get(int x, int y) const {
    const BYTE* p = Row(y) + static_cast<std::size_t>(x) * (bpp / 8);
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// Row handles the vertical order, so y counts from the top in both layouts. Neither coordinate is
// checked. At 32 bits per pixel the fourth byte keeps its old value.
void Bitmap::Put(int x, int y, std::uint32_t pixel) {
    BYTE* p = Row(y) + static_cast<std::size_t>(x) * (bpp / 8);
    p[0] = static_cast<BYTE>(pixel);
    p[1] = static_cast<BYTE>(pixel >> 8);
    p[2] = static_cast<BYTE>(pixel >> 16);
}

// Registers the bitmap as its last step, so a failed call leaves no handle behind. Pixels start as
// zero, which is black.
HBITMAP NewBitmap(int width, int height, int bpp, bool dib, bool bottomUp, std::shared_ptr<Bitmap>* out) {
    if (width <= 0 || height <= 0 || (bpp != 24 && bpp != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    // Dividing the limit avoids the overflow that rowBytes * height could suffer. With 536870912
    // bytes allowed, 1000 rows may take at most 536870 bytes each. The height check above keeps
    // the divisor from being zero.
    if (rowBytes > kMaxBitmapBytes / static_cast<std::size_t>(height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>(width, height, bpp, dib, bottomUp);
    try {
        bitmap->storage.assign(rowBytes * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (out != nullptr) *out = bitmap;
    return static_cast<HBITMAP>(AddObject(bitmap));
}

HBITMAP DefaultBitmap() {
    // The initialiser runs once, so later calls return the same handle. The table keeps the bitmap
    // alive after the local pointer goes.
    static HBITMAP handle = [] {
        std::shared_ptr<Bitmap> bitmap;
        HBITMAP h = NewBitmap(1, 1, 32, false, false, &bitmap);
        bitmap->stock = true;
        bitmap->Put(0, 0, 0xFFFFFF);
        return h;
    }();
    return handle;
}

namespace {

HGDIOBJ StockBrush(COLORREF color, UINT style = BS_SOLID, bool dcBrush = false) {
    auto brush = std::make_shared<Brush>();
    brush->stock = true;
    brush->style = style;
    brush->color = color;
    brush->dcBrush = dcBrush;
    return AddObject(brush);
}

HGDIOBJ StockPen(COLORREF color, UINT style = PS_SOLID, bool dcPen = false) {
    auto pen = std::make_shared<Pen>();
    pen->stock = true;
    pen->style = style;
    pen->color = color;
    pen->dcPen = dcPen;
    return AddObject(pen);
}

HGDIOBJ StockFont(int height, int weight, BYTE pitchAndFamily, const char16_t* face) {
    auto font = std::make_shared<Font>();
    font->stock = true;
    font->logFont.lfHeight = height;
    font->logFont.lfWeight = weight;
    font->logFont.lfPitchAndFamily = pitchAndFamily;
    std::u16string_view name(face);
    // The LOGFONTW starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays terminated although copy writes no terminator.
    name.copy(font->logFont.lfFaceName, LF_FACESIZE - 1);
    return AddObject(font);
}

// Handles indexed by GetStockObject number. The array starts zeroed, so an index with no object,
// such as DEFAULT_PALETTE, reads back as null.
struct StockObjects {
    HGDIOBJ objects[DC_PEN + 1] = {};
    StockObjects() {
        objects[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
        objects[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
        objects[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
        objects[NULL_BRUSH] = StockBrush(0, BS_NULL);
        objects[WHITE_PEN] = StockPen(RGB(255, 255, 255));
        objects[BLACK_PEN] = StockPen(RGB(0, 0, 0));
        objects[NULL_PEN] = StockPen(0, PS_NULL);
        objects[OEM_FIXED_FONT] = StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Terminal");
        objects[ANSI_FIXED_FONT] = StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Courier");
        objects[ANSI_VAR_FONT] = StockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, u"MS Sans Serif");
        objects[SYSTEM_FONT] = StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, u"System");
        // Both indexes share one handle, so SYSTEM_FONT has to be filled first; in the other order
        // this would copy a null.
        objects[DEVICE_DEFAULT_FONT] = objects[SYSTEM_FONT];
        objects[SYSTEM_FIXED_FONT] = StockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Fixedsys");
        objects[DEFAULT_GUI_FONT] = StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, u"MS Shell Dlg");
        objects[DC_BRUSH] = StockBrush(RGB(255, 255, 255), BS_SOLID, true);
        objects[DC_PEN] = StockPen(RGB(0, 0, 0), PS_SOLID, true);
    }
};

}  // namespace

HGDIOBJ Stock(int index) {
    static StockObjects stock;
    if (index < 0 || index > DC_PEN) return nullptr;
    return stock.objects[index];
}

}  // namespace orvale::gdi

using namespace orvale::gdi;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int i) {
    // DEFAULT_PALETTE: palettes are not kept on these true-colour surfaces.
    return Stock(i);
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
    // DCs are tested first because they have no Kind value and could not be answered by the switch
    // below.
    if (IsDC(static_cast<HDC>(h))) return IsMemoryDC(static_cast<HDC>(h)) ? OBJ_MEMDC : OBJ_DC;
    auto object = FindObject(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (object->kind) {
        case Kind::Bitmap: return OBJ_BITMAP;
        case Kind::Brush: return OBJ_BRUSH;
        case Kind::Pen: return OBJ_PEN;
        case Kind::Font: return OBJ_FONT;
        case Kind::Region: return OBJ_REGION;
        case Kind::Icon: return 0;  // icons are user objects, not GDI objects
    }
    return 0;
}

// Icons are refused as invalid handles, while a stock object reports success with nothing removed.
// The pointer from the lookup keeps the object alive throughout the checks.
BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    auto object = FindObject(ho);
    if (!object || object->kind == Kind::Icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->stock) return TRUE;  // stock objects and system colour brushes stay
    if (object->kind == Kind::Bitmap && static_cast<Bitmap&>(*object).selectedInto != nullptr) {
        // Windows refuses to delete a bitmap that a DC still draws into.
        return FALSE;
    }
    // A pen, brush or font still selected stays alive in its DCs until
    // replaced; its handle is gone at once.
    return RemoveObject(ho) ? TRUE : FALSE;
}

int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
    auto object = FindObject(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null buffer asks for the size. A short buffer gets the leading part of the structure: c =
    // 10 copies 10 bytes and returns 10, and a zero or negative c copies nothing.
    auto copyOut = [&](const void* data, int size) {
        if (pv == nullptr) return size;
        const int n = c < size ? c : size;
        if (n <= 0) return 0;
        std::memcpy(pv, data, static_cast<std::size_t>(n));
        return n;
    };
    switch (object->kind) {
        case Kind::Bitmap: {
            const auto& b = static_cast<Bitmap&>(*object);
            DIBSECTION ds{};
            ds.dsBm.bmType = 0;
            ds.dsBm.bmWidth = b.width;
            ds.dsBm.bmHeight = b.height;
            ds.dsBm.bmWidthBytes = b.widthBytes;
            ds.dsBm.bmPlanes = 1;
            ds.dsBm.bmBitsPixel = static_cast<WORD>(b.bpp);
            if (!b.dib) return copyOut(&ds.dsBm, sizeof(BITMAP));
            // This is the live pixel storage, not a copy, so the pointer holds only as long as the
            // bitmap object does.
            ds.dsBm.bmBits = const_cast<BYTE*>(b.storage.data());
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = b.width;
            ds.dsBmih.biHeight = b.bottomUp ? b.height : -b.height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(b.bpp);
            ds.dsBmih.biCompression = BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b.storage.size());
            // The full DIBSECTION goes only to a buffer that can hold all of it; a smaller buffer
            // or a null size query gets the BITMAP part.
            if (pv != nullptr && c >= static_cast<int>(sizeof(DIBSECTION))) return copyOut(&ds, sizeof(DIBSECTION));
            return copyOut(&ds.dsBm, sizeof(BITMAP));
        }
        case Kind::Brush: {
            const auto& b = static_cast<Brush&>(*object);
            // A pattern brush reports colour 0, and its hatch field returns the bitmap handle
            // given at creation, even if that bitmap has been deleted since.
            LOGBRUSH lb{b.style, b.style == BS_PATTERN ? 0 : b.color, b.hatch};
            return copyOut(&lb, sizeof lb);
        }
        case Kind::Pen: {
            const auto& p = static_cast<Pen&>(*object);
            LOGPEN lp{p.style, POINT{p.width, 0}, p.color};
            return copyOut(&lp, sizeof lp);
        }
        case Kind::Font: return copyOut(&static_cast<Font&>(*object).logFont, sizeof(LOGFONTW));
        case Kind::Region:
        case Kind::Icon: break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto brush = std::make_shared<Brush>();
    brush->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(AddObject(brush));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
    auto source = FindBitmap(hbm);
    if (!source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The brush keeps its own copy: the caller may delete the bitmap at once.
    auto copy = std::make_shared<Bitmap>(*source);
    // The copy took over the source's fields too, so those tying it to a DC or to the stock set
    // are cleared.
    copy->selectedInto = nullptr;
    copy->stock = false;
    auto brush = std::make_shared<Brush>();
    brush->style = BS_PATTERN;
    brush->hatch = reinterpret_cast<ULONG_PTR>(hbm);
    brush->pattern = std::move(copy);
    return static_cast<HBRUSH>(AddObject(brush));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
    if (plbrush == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (plbrush->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
        // The shared stock brush is returned, so a later DeleteObject on it succeeds and removes
        // nothing.
        case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
        default:
            // Hatched and DIB-pattern brushes are not made on these surfaces.
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}

// Widths below 1 become 1. Dashed and dotted styles survive only at width 1: PS_DOT with width 3
// is stored as PS_SOLID with width 3. For PS_NULL the width and colour are ignored and the stock
// pen is returned.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (iStyle == PS_NULL) return static_cast<HPEN>(GetStockObject(NULL_PEN));
    auto pen = std::make_shared<Pen>();
    pen->style = static_cast<UINT>(iStyle);
    pen->width = cWidth < 1 ? 1 : cWidth;
    // Styled pens are cosmetic: wider than one pixel they draw solid.
    if (pen->width > 1 && iStyle >= PS_DASH && iStyle <= PS_DASHDOTDOT) pen->style = PS_SOLID;
    pen->color = color & 0xFFFFFF;
    return static_cast<HPEN>(AddObject(pen));
}

}  // extern "C"
