// Drawing objects: pens, brushes (solid and pattern), fonts and bitmaps, with
// their temporary wrappers for handles no object owns.
#include "afxwin.h"

namespace {

// Half of the temporary map's key. One handle may be wrapped both as a plain CGdiObject and as,
// say, a CPen, and these must be separate objects.
enum Kind { kAnyObject = 0, kPen = 1, kBrush = 2, kFont = 3, kBitmap = 4 };

}  // namespace

// Finds or creates the temporary wrapper behind each FromHandle. The map keeps ownership, and the
// pointer is good until DeleteTempMap.
template <typename T>
T* CGdiObject::TemporaryOf(HGDIOBJ object, int kind) {
    if (object == nullptr) return nullptr;
    auto& map = AfxGetModuleState()->temporaryObjects;
    auto& slot = map[{object, kind}];
    if (!slot) {
        auto wrapper = std::make_unique<T>();
        wrapper->m_hObject = object;
        slot = std::move(wrapper);
    }
    // The cast holds because each FromHandle pairs its type with its own kind. A new wrapper class
    // needs a new Kind value, or it could receive an object of another type.
    return static_cast<T*>(slot.get());
}

// Deletes whatever handle is still held, so a wrapper around a borrowed handle must be detached
// before it dies.
CGdiObject::~CGdiObject() { DeleteObject(); }

// Also the success test of the Create functions: a null handle from GDI becomes FALSE.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (object == nullptr || m_hObject != nullptr) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    // The object is empty afterwards even if GDI refuses, as it does for a pen still selected in a
    // device context.
    const BOOL deleted = ::DeleteObject(Detach());
    return deleted;
}

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObjectW(m_hObject, size, buffer); }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return TemporaryOf<CGdiObject>(object, kAnyObject); }

void CGdiObject::DeleteTempMap() {
    auto& map = AfxGetModuleState()->temporaryObjects;
    // Without this the destructors run by clear would delete handles these wrappers do not own.
    for (auto& [key, object] : map) object->Detach();
    map.clear();
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

CPen* CPen::FromHandle(HPEN pen) { return TemporaryOf<CPen>(pen, kPen); }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

BOOL CBrush::CreatePatternBrush(CBitmap* pattern) {
    if (pattern == nullptr || pattern->m_hObject == nullptr) return FALSE;
    // The brush does not depend on the bitmap afterwards, so the bitmap may be deleted first.
    return Attach(::CreatePatternBrush(*pattern));
}

BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }

CBrush* CBrush::FromHandle(HBRUSH brush) { return TemporaryOf<CBrush>(brush, kBrush); }

// A negative height asks for a character height, a positive one for a cell height that includes
// internal leading.
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }

int CFont::GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }

CFont* CFont::FromHandle(HFONT font) { return TemporaryOf<CFont>(font, kFont); }

BOOL CBitmap::LoadBitmap(LPCTSTR name) { return Attach(::LoadBitmapW(AfxGetResourceHandle(), name)); }

// Pass a window's context here: a new memory context holds a monochrome bitmap, and a bitmap made
// to match it would be monochrome too.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc != nullptr ? dc->m_hDC : nullptr, width, height));
}

// Rows in bits are padded to 16 bits: a monochrome row 17 pixels wide takes 4 bytes.
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

int CBitmap::GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }

CSize CBitmap::GetSize() const {
    BITMAP info{};
    // An empty object or a failed query gives a default CSize instead of half-filled data.
    if (m_hObject == nullptr || GetBitmap(&info) == 0) return CSize();
    return CSize(info.bmWidth, info.bmHeight);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return TemporaryOf<CBitmap>(bitmap, kBitmap); }
