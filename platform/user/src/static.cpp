// Static controls: text (left, centred, right, simple), icons, bitmaps,
// owner-drawn statics, frames and etched lines. A picture static (SS_BITMAP
// or SS_ICON) created with a text takes the text as the name of the bitmap
// or icon resource of its instance ("#123" for a number) and shows it; a
// bitmap it loaded itself is deleted with it.
#include "window_manager.h"

namespace orvale::user {
namespace {

struct StaticState : ControlState {
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    // True only for a bitmap loaded from the creation text. One handed over through STM_SETIMAGE
    // stays the caller's to delete.
    bool ownsBitmap = false;
    // The icon is left alone: LoadIconW returns a shared icon that must not be destroyed, and an
    // icon set by message belongs to its sender.
    ~StaticState() override {
        if (ownsBitmap && bitmap) DeleteObject(bitmap);
    }
};

// The picture a picture static's creation text names.
void LoadNamedPicture(const Window& window, StaticState& state) {
    // The type is a number within the masked bits, not a set of flags, so it must be compared for
    // equality.
    const DWORD type = window.style & SS_TYPEMASK;
    if (window.text.empty() || (type != SS_BITMAP && type != SS_ICON)) return;
    if (type == SS_BITMAP) {
        state.bitmap = LoadBitmapW(window.instance, window.text.c_str());
        // A failed load leaves the control with no bitmap and nothing owned, and Paint then shows
        // just the background.
        state.ownsBitmap = state.bitmap != nullptr;
    } else {
        state.icon = LoadIconW(window.instance, window.text.c_str());
    }
}

void Paint(HWND hwnd, HDC dc) {
    Window* window = Find(hwnd);
    StaticState* state = StateOf<StaticState>(hwnd);
    if (!window || !state) return;
    RECT client = ClientRectOf(*window);
    const DWORD type = window->style & SS_TYPEMASK;
    // The parent draws everything in this case, background included, so it is neither asked for a
    // colour nor is anything filled beforehand.
    if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(window->id), 0, ODA_DRAWENTIRE,
                            (window->style & WS_DISABLED) ? static_cast<UINT>(ODS_DISABLED) : 0u, hwnd, dc, client, 0};
        Send(window->parent, WM_DRAWITEM, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&item));
        return;
    }
    // The colour answer decides how the text meets the background: its
    // SetBkMode is kept (a fresh answer leaves the text opaque in the
    // answer's background colour).
    SetBkMode(dc, OPAQUE);
    HBRUSH brush = ControlColor(hwnd, WM_CTLCOLORSTATIC, dc);
    // Rectangles, frames and etched lines return from this switch before the background fill, so
    // the inside of a frame keeps what was there. Icons, bitmaps and text go on below.
    switch (type) {
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            FillRect(dc, &client, GetSysColorBrush(type == SS_BLACKRECT ? COLOR_WINDOWFRAME
                                                   : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW));
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            FrameRect(dc, &client, GetSysColorBrush(type == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                                                    : type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW));
            return;
        case SS_ETCHEDHORZ: {
            // Only the top edge of a strip two units high is drawn, so the line lies at the top of
            // the control however tall it is.
            RECT line{client.left, 0, client.right, 2};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            return;
        }
        case SS_ETCHEDVERT: {
            RECT line{0, client.top, 2, client.bottom};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
            return;
        }
        case SS_ETCHEDFRAME:
            DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
            return;
        default:
            break;
    }
    if (brush) FillRect(dc, &client, brush);
    if (type == SS_ICON) {
        // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
        if (state->icon) DrawIconEx(dc, 0, 0, state->icon, 0, 0, 0, nullptr, 0x0003 /* DI_NORMAL */);
        return;
    }
    if (type == SS_BITMAP) {
        if (!state->bitmap) return;
        BITMAP info{};
        GetObjectW(state->bitmap, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, state->bitmap);
        int x = 0;
        int y = 0;
        if (window->style & SS_CENTERIMAGE) {
            // A bitmap larger than the control gets a negative offset and is cropped equally on
            // both sides: 140 wide in 100 starts at -20.
            x = (client.right - info.bmWidth) / 2;
            y = (client.bottom - info.bmHeight) / 2;
        }
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before that is deleted, since a bitmap can be
        // selected into only one DC at a time and cannot be deleted while selected.
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    // Comes after the colour answer on purpose, so that grey replaces the text colour the parent
    // chose.
    if (window->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = DT_EXPANDTABS;
    if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) format |= DT_LEFT | DT_SINGLELINE;
    else format |= DT_LEFT | DT_WORDBREAK;
    if (window->style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DrawTextW centres vertically only for a single line, so word wrapping is given up here.
    if (window->style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // SS_WORDELLIPSIS has both ellipsis bits set and serves as the mask. Testing the
    // SS_ENDELLIPSIS bit alone would also match the word style.
    if ((window->style & SS_WORDELLIPSIS) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    DrawTextW(dc, window->text.c_str(), static_cast<int>(window->text.size()), &client, format);
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* state = EnsureState<StaticState>(hwnd);
    Window* window = Find(hwnd);
    if (!state || !window) return 0;
    switch (message) {
        case WM_CREATE:
            LoadNamedPicture(*window, *state);
            return 0;
        case WM_NCHITTEST:
            // Without SS_NOTIFY the control is transparent to the mouse, and clicks go to the
            // window of the same thread beneath it.
            return (window->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_LBUTTONDOWN:
            if (window->style & SS_NOTIFY) NotifyParentCommand(hwnd, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (window->style & SS_NOTIFY) NotifyParentCommand(hwnd, STN_DBLCLK);
            return 0;
        case WM_ENABLE:
            if (window->style & SS_NOTIFY) NotifyParentCommand(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
            // The text colour depends on the enabled state, so the control is repainted whether or
            // not the parent is notified.
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        // The previous icon goes back to the caller, and a null handle leaves the control without
        // one.
        case STM_SETICON: {
            HICON old = state->icon;
            state->icon = reinterpret_cast<HICON>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(state->icon);
        case STM_SETIMAGE: {
            // The icon handle comes in lParam here but STM_SETICON expects it in wParam. Every
            // other image type is handled as a bitmap.
            if (wParam == IMAGE_ICON) return StaticProc(hwnd, STM_SETICON, static_cast<WPARAM>(lParam), 0);
            // A bitmap the static loaded itself passes to the caller with the answer.
            HBITMAP old = state->bitmap;
            state->bitmap = reinterpret_cast<HBITMAP>(lParam);
            // Neither bitmap is the control's to delete now: the old one leaves with the answer
            // and the new one remains the caller's.
            state->ownsBitmap = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE:
            return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state->icon) : reinterpret_cast<LRESULT>(state->bitmap);
        case WM_ERASEBKGND:
            // Erasing is declined because Paint fills the background itself with the brush from
            // the colour answer.
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintControl(hwnd, message, wParam, Paint);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace orvale::user
