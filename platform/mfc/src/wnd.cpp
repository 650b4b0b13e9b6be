// Windows: handle maps, subclassing, the module's window procedure, message
// dispatch to the virtual handlers and reflection of notifications to the
// control objects.
#include "afxwin.h"

namespace {

// The message being dispatched, as AfxWndProc received it. Default() and ReflectLastMsg() read it
// back, so handlers that get decoded arguments can still pass on the raw wParam and lParam.
struct LastMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Module-wide, not per thread: the class library's windows live on the
// caller's user-interface thread, and a library that keeps thread storage
// cannot be unloaded cleanly (the driver user interface frees the skinned
// dialog library while the process goes on).
LastMessage t_last;
// The object waiting for its window: AfxHookWindowCreate sets it and AfxDlgProc takes it on the
// first message of a handle that no object owns. There is one slot, so a second hook before that
// message replaces the first.
CWnd* t_windowInit = nullptr;

bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

// --- Handle maps ----------------------------------------------------------------------------

CWnd::~CWnd() {
    // A temporary wrapper owns no window and skips this. DestroyWindow sends WM_NCDESTROY, which
    // normally reaches OnNcDestroyed and clears m_hWnd, hence the second test before Detach. The
    // derived part of the object is already gone, so overrides there do not see these messages.
    if (m_hWnd != nullptr && permanent_) {
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        if (m_hWnd != nullptr) Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    auto& map = AfxGetModuleState()->permanentWindows;
    const auto found = map.find(hwnd);
    return found == map.end() ? nullptr : found->second;
}

// Gives the owning object when there is one, else a plain CWnd wrapper kept in the temporary map.
// The caller must not keep the wrapper: DeleteTempMap frees it, and so does Attach for the same
// handle. A null or dead handle gives null.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (CWnd* permanent = FromHandlePermanent(hwnd)) return permanent;
    if (hwnd == nullptr || !::IsWindow(hwnd)) return nullptr;
    auto& slot = AfxGetModuleState()->temporaryWindows[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

void CWnd::DeleteTempMap() {
    auto& map = AfxGetModuleState()->temporaryWindows;
    for (auto& [hwnd, window] : map) window->m_hWnd = nullptr;
    map.clear();
}

BOOL CWnd::Attach(HWND hwnd) {
    // One object has one handle and one handle has one owner: an object already holding a window,
    // or a handle with an owner, is refused before anything is changed.
    if (hwnd == nullptr || m_hWnd != nullptr || !::IsWindow(hwnd) || FromHandlePermanent(hwnd) != nullptr) return FALSE;
    AFX_MODULE_STATE* state = AfxGetModuleState();
    // A temporary wrapper of the handle gives way to the owner.
    if (auto temporary = state->temporaryWindows.find(hwnd); temporary != state->temporaryWindows.end()) {
        temporary->second->m_hWnd = nullptr;
        state->temporaryWindows.erase(temporary);
    }
    state->permanentWindows[hwnd] = this;
    m_hWnd = hwnd;
    permanent_ = true;
    return TRUE;
}

// Breaks the tie without touching the window or its procedure, and hands the handle back to the
// caller. A second call finds m_hWnd null and returns null.
HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr && permanent_) {
        auto& map = AfxGetModuleState()->permanentWindows;
        const auto found = map.find(hwnd);
        if (found != map.end() && found->second == this) map.erase(found);
    }
    m_hWnd = nullptr;
    permanent_ = false;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    // The map entry must exist before the procedure is swapped: AfxWndProc sends messages of an
    // unknown handle to the system's DefWindowProcW, which would bypass the control's own
    // procedure.
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window whose procedure is already AfxWndProc has nothing to save; storing it would make
    // DefWindowProc call back into AfxWndProc without end.
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (parent == nullptr) return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == nullptr) return nullptr;
    if (m_pfnSuper != nullptr) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::OnNcDestroyed() {
    // The old procedure is restored only while AfxWndProc is still the current one. If someone
    // subclassed the window after this object, their procedure stays.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc && m_pfnSuper != nullptr)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    // Comes last because an override may delete the object; after it neither this method nor
    // AfxWndProc touches the object.
    PostNcDestroy();
}

BOOL CWnd::DestroyWindow() { return m_hWnd != nullptr && ::DestroyWindow(m_hWnd); }

// Call it just before creating a dialog whose procedure is AfxDlgProc, so that the first message
// finds the object to bind.
void AfxHookWindowCreate(CWnd* window) { t_windowInit = window; }

// Matters when the creation fails before a message arrives: the slot would still name the object,
// and the next dialog would be bound to it.
void AfxUnhookWindowCreate() { t_windowInit = nullptr; }

// --- The window procedures ------------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The module state comes first, because the handle maps looked up below belong to it.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CWnd* window = CWnd::FromHandlePermanent(hwnd);
    if (window == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // A handler can send messages that come back through here. Saving and restoring t_last lets
    // the outer handler call Default() afterwards and still get its own message instead of the
    // nested one.
    const LastMessage saved = t_last;
    t_last = {hwnd, message, wParam, lParam};
    const LRESULT result = window->WindowProc(message, wParam, lParam);
    t_last = saved;
    // The object is released only after its handlers have seen WM_NCDESTROY. The second lookup
    // compares pointers without using the object, since a handler may have detached or deleted it
    // meanwhile.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == window) window->OnNcDestroyed();
    return result;
}

// Binds a new dialog to the object left by AfxHookWindowCreate, on the first message that arrives.
// Once bound it answers FALSE, so the dialog manager goes on with its default handling when the
// old procedure asks it.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CWnd::FromHandlePermanent(hwnd) != nullptr) return FALSE;  // its messages come through AfxWndProc
    CWnd* window = t_windowInit;
    if (window == nullptr) return FALSE;
    // Taken before subclassing, so that windows created while the object handles this message do
    // not find it again.
    t_windowInit = nullptr;
    if (!window->SubclassWindow(hwnd)) return FALSE;
    // The first message reaches the object too.
    const LRESULT result = AfxWndProc(hwnd, message, wParam, lParam);
    // For these messages the dialog manager takes the return value itself, such as the brush for
    // WM_CTLCOLOREDIT; for others it reads DWLP_MSGRESULT when the procedure returns TRUE.
    if (message == WM_INITDIALOG || IsCtlColor(message)) return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Repeats the current message with its original parameters, so changes a handler makes to its own
// arguments have no effect here. Call it only while the message is being dispatched.
LRESULT CWnd::Default() { return DefWindowProc(t_last.message, t_last.wParam, t_last.lParam); }

// Turns raw parameters into typed arguments and calls the handler. FALSE sends the message on to
// DefWindowProc. Handlers that return nothing give the result 0, whatever Default() got, and TRUE
// keeps the message from reaching the old procedure twice.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const CPoint point(lParam);
    const UINT keys = static_cast<UINT>(wParam);
    LRESULT answer = 0;
    switch (message) {
        case WM_COMMAND:
            if (!OnCommand(wParam, lParam)) return FALSE;
            answer = 0;
            break;
        case WM_NOTIFY: {
            LRESULT notifyResult = 0;
            if (!OnNotify(wParam, lParam, &notifyResult)) return FALSE;
            answer = notifyResult;
            break;
        }
        case WM_DRAWITEM:
            OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            answer = TRUE;
            break;
        case WM_MEASUREITEM:
            OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            answer = TRUE;
            break;
        case WM_DELETEITEM:
            OnDeleteItem(static_cast<int>(wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
            answer = TRUE;
            break;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            // The last argument counts from the message box: WM_CTLCOLOREDIT is 0x0133 and becomes
            // 1, WM_CTLCOLORSTATIC is 0x0138 and becomes 6.
            answer = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                          CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                                          message - WM_CTLCOLORMSGBOX));
            break;
        case WM_PAINT:
            OnPaint();
            break;
        case WM_ERASEBKGND:
            answer = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
            break;
        case WM_TIMER:
            OnTimer(wParam);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(keys, point);
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown(keys, point);
            break;
        case WM_LBUTTONUP:
            OnLButtonUp(keys, point);
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(keys, point);
            break;
        case WM_MOUSEHOVER:
            OnMouseHover(keys, point);
            break;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            break;
        case WM_SETFOCUS:
            OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
            break;
        case WM_KILLFOCUS:
            OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
            break;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_KEYUP:
            OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SHOWWINDOW:
            OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
            break;
        case WM_HSCROLL:
            // The low word is the scroll code and the high word the thumb position, 16 bits only.
            // lParam is null for the window's own scroll bar, so the handler then gets no control.
            OnHScroll(LOWORD(wParam), HIWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
            break;
        case WM_VSCROLL:
            OnVScroll(LOWORD(wParam), HIWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
            break;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        default:
            return FALSE;
    }
    if (result != nullptr) *result = answer;
    return TRUE;
}

// --- Reflection -----------------------------------------------------------------------------

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    // Offers the parent's current message to the object attached to the child; temporary wrappers
    // are not asked. Because it reads t_last, it must be called while the parent's handler for
    // that message is running.
    CWnd* control = FromHandlePermanent(child);
    if (control == nullptr) return FALSE;
    LRESULT local = 0;
    return control->OnChildNotify(t_last.message, t_last.wParam, t_last.lParam, result != nullptr ? result : &local);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

// Splits the parent's message into the reflect handlers. TRUE stops the parent's own handling.
// Messages without a case, such as WM_DRAWITEM or WM_HSCROLL, give FALSE and go back to the
// parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_COMMAND:
            if (!OnCommandReflect(HIWORD(wParam))) return FALSE;
            if (result != nullptr) *result = 0;
            return TRUE;
        case WM_NOTIFY:
            return OnNotifyReflect(reinterpret_cast<NMHDR*>(lParam), result);
        default:
            if (IsCtlColor(message)) {
                HBRUSH brush = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), message - WM_CTLCOLORMSGBOX);
                // A null brush means that the control has no colour of its own, and the parent
                // goes on to its default.
                if (brush == nullptr) return FALSE;
                if (result != nullptr) *result = reinterpret_cast<LRESULT>(brush);
                return TRUE;
            }
            return FALSE;
    }
}

HBRUSH CWnd::CtlColor(CDC* dc, UINT ctlColor) {
    (void)dc, (void)ctlColor;
    return nullptr;
}

BOOL CWnd::OnNotifyReflect(NMHDR* header, LRESULT* result) {
    (void)header, (void)result;
    return FALSE;
}

BOOL CWnd::OnCommandReflect(UINT code) {
    (void)code;
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    // lParam is null for a menu or accelerator command, which has no control to ask. A control
    // that takes its own notification ends the matter before OnCmdMsg.
    if (control != nullptr && ReflectLastMsg(control)) return TRUE;
    // The code is taken as signed 16 bits: 0xFFFF becomes -1.
    return OnCmdMsg(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
}

BOOL CWnd::OnCmdMsg(UINT id, int code) {
    (void)id, (void)code;
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    (void)wParam;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    return header != nullptr && header->hwndFrom != nullptr && ReflectLastMsg(header->hwndFrom, result);
}

// --- Default handlers -----------------------------------------------------------------------

void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    return static_cast<BOOL>(Default());
}

HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
    (void)dc, (void)ctlColor;
    LRESULT result = 0;
    if (control != nullptr && ReflectLastMsg(control->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
    (void)id;
    if (item != nullptr && ReflectLastMsg(item->hwndItem)) return;
    Default();
}

void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item) {
    (void)id;
    if (item != nullptr && item->CtlType != ODT_MENU) {
        // The structure carries no window handle, only the control's id, so the child is looked up
        // first. Menus have no such child and are left out.
        if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)); control && ReflectLastMsg(control)) return;
    }
    Default();
}

void CWnd::OnDeleteItem(int id, LPDELETEITEMSTRUCT item) {
    (void)id;
    if (item != nullptr && ReflectLastMsg(item->hwndItem)) return;
    Default();
}

void CWnd::OnTimer(UINT_PTR id) {
    (void)id;
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }

void CWnd::OnHScroll(UINT, UINT, CWnd* control) {
    if (control != nullptr && ReflectLastMsg(control->m_hWnd)) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CWnd* control) {
    if (control != nullptr && ReflectLastMsg(control->m_hWnd)) return;
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDestroy() { Default(); }

// --- State and geometry ---------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD style = GetStyle();
    // Bits are removed first, so one named in both arguments ends up set: 0x50000000 with
    // 0x10000000 in both stays 0x50000000, and the answer is FALSE for no change.
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // Windows caches frame data, so a border change shows only after SetWindowPos with
    // SWP_FRAMECHANGED in flags; size, place and order are kept.
    if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPTSTR buffer, int size) const { return ::GetWindowTextW(m_hWnd, buffer, size); }

void CWnd::GetWindowText(CString& text) const {
    // One more than the length leaves room for the terminating null, which GetWindowTextW counts
    // in its limit: a title of 5 characters needs 6. ReleaseBuffer then cuts the string back to
    // the text.
    const int length = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, text.GetBufferSetLength(length + 1), length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    // Emptied first, so that a missing control leaves no old text behind.
    text.Empty();
    if (control == nullptr) return 0;
    const int length = ::GetWindowTextLengthW(control);
    ::GetWindowTextW(control, text.GetBufferSetLength(length + 1), length + 1);
    text.ReleaseBuffer();
    return text.GetLength();
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    // Right and bottom are exclusive: {10, 20, 110, 70} becomes 100 wide and 50 high at (10, 20).
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // A null insertAfter is the same value as HWND_TOP, so the window goes to the top unless flags
    // has SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, insertAfter != nullptr ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }

void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT update, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, update, region, flags); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
    // The control does not take ownership, so the font must outlive its use there. A null font
    // makes it draw with the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font != nullptr ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* dc) {
    if (dc == nullptr) return 0;
    HDC hdc = dc->m_hDC;
    auto& map = AfxGetModuleState()->temporaryDCs;
    // Only a wrapper held by the temporary map is freed; a CDC object of the caller's stays.
    // Erasing destroys dc, which is why its handle was copied first and is detached before the
    // erase.
    if (auto found = map.find(hdc); found != map.end() && found->second.get() == dc) {
        dc->Detach();
        map.erase(found);
    }
    return ::ReleaseDC(m_hWnd, hdc);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
