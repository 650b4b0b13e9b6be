// Device contexts: the wrapper and its temporary map, memory device
// contexts, the paint and client device contexts of a window.
#include "afxwin.h"

// Wraps a device-context handle in a CDC whose drawing members pass their arguments on to GDI with
// m_hDC. How the handle is given up depends on release_: this destructor deletes it just for
// Release::Delete, while paint and client contexts hand theirs back in their own destructors and
// detach it, so that this one then finds null. Wrappers made by FromHandle sit in the module state
// and stay valid until DeleteTempMap.
CDC::~CDC() {
    if (m_hDC != nullptr && release_ == Release::Delete) ::DeleteDC(m_hDC);
}

// Refuses null and refuses a second handle, so a failed create call passed straight in gives FALSE
// and leaves the object empty.
BOOL CDC::Attach(HDC dc) {
    if (dc == nullptr || m_hDC != nullptr) return FALSE;
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return dc;
}

// The same handle yields the same wrapper until DeleteTempMap runs. The map owns it, so callers
// must neither delete it nor keep it beyond that point.
CDC* CDC::FromHandle(HDC dc) {
    if (dc == nullptr) return nullptr;
    auto& slot = AfxGetModuleState()->temporaryDCs[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->Attach(dc);
    }
    return slot.get();
}

void CDC::DeleteTempMap() {
    auto& map = AfxGetModuleState()->temporaryDCs;
    // Detaching first keeps the wrappers' destructors from touching handles that belong to someone
    // else.
    for (auto& [hdc, dc] : map) dc->Detach();
    map.clear();
}

// A null dc asks for a memory context that matches the screen.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
    release_ = Release::Delete;
    return Attach(::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr) return FALSE;
    // Detach empties the object before the delete, so the destructor cannot delete the handle
    // again.
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

// Returns the previously selected pen as a temporary wrapper. Select it back before the new pen is
// destroyed, since GDI does not delete a pen that is still selected.
CPen* CDC::SelectObject(CPen* pen) {
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen != nullptr ? pen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush != nullptr ? brush->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font != nullptr ? font->m_hObject : nullptr)));
}

// GDI accepts a bitmap in memory contexts alone, and in one at a time; otherwise the result is
// null.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(
        static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap != nullptr ? bitmap->m_hObject : nullptr)));
}

CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
UINT CDC::SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }

CPoint CDC::SetBrushOrg(int x, int y) {
    POINT old{};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

BOOL CDC::TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format);
}

CSize CDC::GetTextExtent(const CString& text) const {
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, text, text.GetLength(), &size);
    return size;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRICW metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    // The brush is never selected into the context, so it can be deleted straight after the fill.
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // Right and bottom lie just outside the filled area: 10, 20, 30, 5 becomes the rectangle 10,
    // 20, 40, 25.
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    ::FrameRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
// Drawn by XOR, so a second call with the same rectangle erases it.
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
BOOL CDC::Rectangle(LPCRECT rect) { return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }

// corner holds the full width and height of the corner ellipse: 8 by 8 rounds with a radius of 4.
BOOL CDC::RoundRect(LPCRECT rect, POINT corner) {
    return ::RoundRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

// The end point itself is not painted.
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source != nullptr ? source->m_hDC : nullptr, xSource, ySource, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                     int sourceHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source != nullptr ? source->m_hDC : nullptr, xSource, ySource,
                        sourceWidth, sourceHeight, rop);
}

int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

CPaintDC::CPaintDC(CWnd* window) : hwnd_(window->m_hWnd) {
    // Set before Attach so that the base destructor never treats a paint handle as one to delete.
    release_ = Release::EndPaint;
    Attach(::BeginPaint(hwnd_, &m_ps));
}

CPaintDC::~CPaintDC() {
    // Null here means BeginPaint failed, and then there is no paint to end.
    if (m_hDC != nullptr) {
        ::EndPaint(hwnd_, &m_ps);
        Detach();
    }
}

// A null window gives the context of the whole screen.
CClientDC::CClientDC(CWnd* window) : hwnd_(window != nullptr ? window->m_hWnd : nullptr) {
    release_ = Release::ReleaseToWindow;
    Attach(::GetDC(hwnd_));
}

CClientDC::~CClientDC() {
    if (m_hDC != nullptr) ::ReleaseDC(hwnd_, Detach());
}
