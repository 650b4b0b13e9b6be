// Windows: classes, creation and destruction (children first, WM_DESTROY
// then WM_NCDESTROY), the window's data, geometry, text, enabling and showing.
#include "window_manager.h"

#include "platform_test/user_control.h"
#include "winerror.h"

#include <algorithm>
#include <cstring>

namespace orvale::user {
namespace {

struct Registry {
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ULONG_PTR nextHandle = 0x10010;
    ATOM nextAtom = 0xC000;
};

Registry& State() {
    static Registry registry;
    return registry;
}

void RemoveFromParent(Window& window) {
    if (Window* parent = Find(window.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    }
}

bool ClassMatches(const WindowClass& windowClass, const std::u16string& upper, HINSTANCE instance) {
    if (windowClass.name != upper) return false;
    return windowClass.system || (windowClass.style & CS_GLOBALCLASS) || instance == nullptr ||
           windowClass.instance == instance;
}

}  // namespace

std::u16string UpperCase(std::u16string_view text) {
    std::u16string upper(text);
    for (auto& ch : upper) {
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
    }
    return upper;
}

Window* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& windows = State().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

Window* Require(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

std::shared_ptr<WindowClass> FindClass(const std::u16string& name, HINSTANCE instance) {
    EnsureSystemClasses();
    const std::u16string upper = UpperCase(name);
    auto& classes = State().classes;
    // A module's own class wins over a global or system class of the same name.
    for (auto& windowClass : classes) {
        if (!windowClass->system && windowClass->name == upper && windowClass->instance == instance) return windowClass;
    }
    for (auto& windowClass : classes) {
        if (ClassMatches(*windowClass, upper, instance)) return windowClass;
    }
    return nullptr;
}

void RegisterSystemClass(LPCWSTR name, WNDPROC proc, UINT style, HBRUSH background) {
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = UpperCase(name);
    windowClass->proc = proc;
    windowClass->style = style | CS_GLOBALCLASS;
    windowClass->background = background;
    windowClass->system = true;
    State().classes.push_back(std::move(windowClass));
}

std::u16string ClassName(const Window& window) { return window.windowClass ? window.windowClass->name : u""; }

bool IsClass(HWND hwnd, std::u16string_view upperName) {
    Window* window = Find(hwnd);
    return window && window->windowClass && window->windowClass->name == upperName;
}

RECT NonClientInsets(DWORD style, DWORD exStyle) {
    RECT insets{0, 0, 0, 0};
    auto grow = [&](int n) {
        insets.left += n;
        insets.top += n;
        insets.right += n;
        insets.bottom += n;
    };
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME) ||
        (style & WS_THICKFRAME)) {
        grow(3);
    } else if (style & WS_BORDER) {
        grow(1);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += 18;
    if (exStyle & WS_EX_CLIENTEDGE) grow(2);
    if (exStyle & WS_EX_STATICEDGE) grow(1);
    if (style & WS_VSCROLL) insets.right += 16;
    if (style & WS_HSCROLL) insets.bottom += 16;
    return insets;
}

RECT ClientRectOf(const Window& window) {
    const RECT insets = NonClientInsets(window.style, window.exStyle);
    const LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    const LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    return RECT{0, 0, std::max<LONG>(0, width), std::max<LONG>(0, height)};
}

POINT ClientOriginOnScreen(const Window& window) {
    const RECT insets = NonClientInsets(window.style, window.exStyle);
    POINT origin{window.rect.left + insets.left, window.rect.top + insets.top};
    if (Window* parent = Find(window.parent)) {
        const POINT parentOrigin = ClientOriginOnScreen(*parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

HWND TopLevelOf(HWND hwnd) {
    Window* window = Find(hwnd);
    while (window && (window->style & WS_CHILD) && Find(window->parent)) window = Find(window->parent);
    return window ? window->handle : nullptr;
}

bool IsVisibleChain(HWND hwnd) {
    for (Window* window = Find(hwnd); window; window = Find(window->parent)) {
        if (!(window->style & WS_VISIBLE)) return false;
        if (!(window->style & WS_CHILD)) break;
    }
    return Find(hwnd) != nullptr;
}

void EnumTopLevel(const std::function<void(HWND)>& visit) {
    std::vector<HWND> tops;
    for (auto& [handle, window] : State().windows) {
        if (!(window->style & WS_CHILD) && (window->style & WS_VISIBLE)) tops.push_back(handle);
    }
    for (HWND top : tops) {
        if (Find(top)) visit(top);
    }
}

HWND TopLevelAt(POINT screen) {
    HWND active = GetActiveWindow();
    RECT rect;
    if (active && IsWindowVisible(active) && GetWindowRect(active, &rect) && PtInRect(&rect, screen)) return active;
    HWND found = nullptr;
    for (auto& [handle, window] : State().windows) {
        if ((window->style & WS_CHILD) || !(window->style & WS_VISIBLE)) continue;
        if (PtInRect(&window->rect, screen)) found = handle;
    }
    return found;
}

HWND DeepestAt(HWND hwnd, POINT screen) {
    Window* window = Find(hwnd);
    if (!window || !(window->style & WS_VISIBLE)) return nullptr;
    POINT client = screen;
    ScreenToClient(hwnd, &client);
    const RECT clientRect = ClientRectOf(*window);
    if (PtInRect(&clientRect, client)) {
        const std::vector<HWND> children = window->children;
        for (HWND child : children) {
            Window* c = Find(child);
            if (!c || !(c->style & WS_VISIBLE) || !PtInRect(&c->rect, client)) continue;
            // A disabled child takes no mouse input: the point belongs to its
            // parent (a disabled title bar lets presses reach its dialog).
            if (c->style & WS_DISABLED) return hwnd;
            // Group boxes and other transparent children let the point through.
            if (Send(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) continue;
            if (HWND deeper = DeepestAt(child, screen)) return deeper;
        }
    }
    return hwnd;
}

namespace {

void DestroyTree(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window || window->destroying) return;
    window->destroying = true;
    if (window->style & WS_VISIBLE) {
        window->style &= ~WS_VISIBLE;
    }
    if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) {
        HWND parent = window->parent;
        SetFocus(parent && Find(parent) && !Find(parent)->destroying ? parent : nullptr);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    Send(hwnd, WM_DESTROY);
    // Children are destroyed after the parent's WM_DESTROY and before its
    // WM_NCDESTROY, each with its own pair.
    std::vector<HWND> children = Find(hwnd) ? Find(hwnd)->children : std::vector<HWND>{};
    for (HWND child : children) DestroyTree(child);
    // Owned top-level windows go too.
    std::vector<HWND> owned;
    for (auto& [handle, other] : State().windows) {
        if (other->owner == hwnd && !(other->style & WS_CHILD)) owned.push_back(handle);
    }
    for (HWND other : owned) DestroyTree(other);
    Send(hwnd, WM_NCDESTROY);
    KillTimersFor(hwnd);
    ForgetInputFor(hwnd);
    window = Find(hwnd);
    if (!window) return;
    if (window->backing) DeleteObject(window->backing);
    if (window->dialog && window->dialog->ownsFont && window->dialog->font) DeleteObject(window->dialog->font);
    RemoveFromParent(*window);
    State().windows.erase(hwnd);
}

}  // namespace
}  // namespace orvale::user

using namespace orvale::user;

extern "C" {

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || !wc->lpfnWndProc ||
        IS_INTRESOURCE(wc->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    EnsureSystemClasses();
    const std::u16string upper = UpperCase(wc->lpszClassName);
    for (auto& existing : State().classes) {
        if (!existing->system && existing->name == upper && existing->instance == wc->hInstance) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = upper;
    windowClass->proc = wc->lpfnWndProc;
    windowClass->style = wc->style;
    windowClass->classExtra = wc->cbClsExtra;
    windowClass->windowExtra = wc->cbWndExtra;
    windowClass->instance = wc->hInstance;
    windowClass->icon = wc->hIcon;
    windowClass->cursor = wc->hCursor;
    windowClass->background = wc->hbrBackground;
    State().classes.push_back(std::move(windowClass));
    return State().nextAtom++;
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                   wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

BOOL WINAPI UnregisterClassW(LPCWSTR name, HINSTANCE instance) {
    if (!name || IS_INTRESOURCE(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& classes = State().classes;
    const std::u16string upper = UpperCase(name);
    auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& c) {
        return !c->system && c->name == upper && c->instance == instance;
    });
    if (it == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    classes.erase(it);
    return TRUE;
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW out) {
    if (!name || IS_INTRESOURCE(name) || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto windowClass = FindClass(name, instance);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = WNDCLASSW{windowClass->style, windowClass->proc, windowClass->classExtra, windowClass->windowExtra,
                     windowClass->instance, windowClass->icon, windowClass->cursor, windowClass->background,
                     nullptr, name};
    return TRUE;
}

int WINAPI GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
    Window* window = Require(hwnd);
    if (!window || !buffer || size <= 0) return 0;
    std::u16string name = window->windowClass->name;
    // System classes report their usual spelling.
    static const std::pair<std::u16string_view, std::u16string_view> kSpelling[] = {
        {u"BUTTON", u"Button"}, {u"STATIC", u"Static"}, {u"EDIT", u"Edit"}, {u"LISTBOX", u"ListBox"},
        {u"COMBOBOX", u"ComboBox"}, {u"SCROLLBAR", u"ScrollBar"}, {u"MSCTLS_TRACKBAR32", u"msctls_trackbar32"},
        {u"SYSLISTVIEW32", u"SysListView32"}, {u"SYSHEADER32", u"SysHeader32"},
        {u"MSCTLS_PROGRESS32", u"msctls_progress32"}};
    if (window->windowClass->system) {
        for (auto& [upper, spelled] : kSpelling) {
            if (name == upper) name = spelled;
        }
    }
    const int n = std::min<int>(size - 1, static_cast<int>(name.size()));
    std::memcpy(buffer, name.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return n;
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (!className || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto windowClass = FindClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((style & WS_CHILD) && !Find(parent)) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;

    auto window = std::make_unique<Window>();
    const HWND hwnd = reinterpret_cast<HWND>(State().nextHandle);
    State().nextHandle += 4;
    window->handle = hwnd;
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    window->style = style;
    window->exStyle = exStyle;
    window->instance = instance;
    window->extra.assign(std::max(0, windowClass->windowExtra), 0);
    window->rect = RECT{x, y, x + width, y + height};
    if (style & WS_CHILD) {
        window->parent = parent;
        window->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        window->owner = parent ? TopLevelOf(parent) : nullptr;
    }
    Window* raw = window.get();
    State().windows.emplace(hwnd, std::move(window));
    if (Window* parentWindow = (style & WS_CHILD) ? Find(parent) : nullptr) {
        parentWindow->children.push_back(hwnd);
    }
    // Visible is set only after WM_CREATE, as Windows does.
    raw->style &= ~WS_VISIBLE;

    CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!Find(hwnd)) return nullptr;
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(raw->id)),
             reinterpret_cast<LPARAM>(hwnd));
    }
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return Find(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    if ((window->style & WS_CHILD) && !(window->exStyle & WS_EX_NOPARENTNOTIFY) && Find(window->parent)) {
        Send(window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(window->id)),
             reinterpret_cast<LPARAM>(hwnd));
    }
    if (Window* parent = Find(window->parent)) InvalidateRect(parent->handle, &window->rect, TRUE);
    DestroyTree(hwnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
    Window* window = Find(hwnd);
    while (window && (window->style & WS_CHILD)) {
        if (window->parent == parent) return parent != nullptr;
        window = Find(window->parent);
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND hwnd) {
    Window* window = Require(hwnd);
    if (!window) return nullptr;
    return (window->style & WS_CHILD) ? window->parent : window->owner;
}

HWND WINAPI SetParent(HWND child, HWND newParent) {
    Window* window = Require(child);
    if (!window) return nullptr;
    HWND old = window->parent;
    RemoveFromParent(*window);
    window->parent = newParent;
    if (Window* parent = Find(newParent)) {
        parent->children.push_back(child);
        window->style |= WS_CHILD;
        window->style &= ~WS_POPUP;
    } else {
        window->style &= ~WS_CHILD;
    }
    return old;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
    Window* window = Require(hwnd);
    if (!window) return nullptr;
    switch (flags) {
        case GA_PARENT:
            return (window->style & WS_CHILD) ? window->parent : nullptr;
        case GA_ROOT:
            return TopLevelOf(hwnd);
        case GA_ROOTOWNER: {
            HWND root = TopLevelOf(hwnd);
            while (Window* top = Find(root)) {
                if (!top->owner) break;
                root = TopLevelOf(top->owner);
            }
            return root;
        }
        default:
            return nullptr;
    }
}

HWND WINAPI GetWindow(HWND hwnd, UINT command) {
    Window* window = Require(hwnd);
    if (!window) return nullptr;
    if (command == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    if (command == GW_OWNER) return (window->style & WS_CHILD) ? nullptr : window->owner;
    Window* parent = Find(window->parent);
    if (!parent || !(window->style & WS_CHILD)) return command == GW_HWNDFIRST || command == GW_HWNDLAST ? hwnd : nullptr;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (command) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            return (it != siblings.end() && it + 1 != siblings.end()) ? *(it + 1) : nullptr;
        case GW_HWNDPREV:
            return (it != siblings.end() && it != siblings.begin()) ? *(it - 1) : nullptr;
        default:
            return nullptr;
    }
}

HWND WINAPI GetDesktopWindow() { return nullptr; }

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    Window* window = Find(parent);
    if (!window || !proc) return FALSE;
    const std::vector<HWND> children = window->children;
    for (HWND child : children) {
        if (!Find(child)) continue;
        if (!proc(child, param)) return FALSE;
        if (!EnumChildWindows(child, proc, param) && Find(child) && !Find(child)->children.empty()) return FALSE;
    }
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* window = Require(dialog);
    if (!window) return nullptr;
    for (HWND child : window->children) {
        Window* control = Find(child);
        if (control && static_cast<int>(control->id) == id) return child;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
    Window* window = Require(hwnd);
    return window && (window->style & WS_CHILD) ? static_cast<int>(window->id) : 0;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
    Window* window = Require(hwnd);
    if (!window) return 0;
    if (index >= 0) {
        if (window->dialog) {
            if (index == DWLP_MSGRESULT) return window->dialog->msgResult;
            if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(window->dialog->proc);
            if (index == DWLP_USER) return window->dialog->user;
        }
        if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR value;
        std::memcpy(&value, window->extra.data() + index, sizeof value);
        return value;
    }
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(window->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(window->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>((window->style & WS_CHILD) ? window->parent : window->owner);
        case GWLP_ID:
            return window->id;
        case GWL_STYLE:
            return static_cast<LONG>(window->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(window->exStyle);
        case GWLP_USERDATA:
            return window->userData;
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* window = Require(hwnd);
    if (!window) return 0;
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    if (index >= 0) {
        if (window->dialog && (index == DWLP_MSGRESULT || index == DWLP_DLGPROC || index == DWLP_USER)) {
            if (index == DWLP_MSGRESULT) window->dialog->msgResult = value;
            if (index == DWLP_DLGPROC) window->dialog->proc = reinterpret_cast<DLGPROC>(value);
            if (index == DWLP_USER) window->dialog->user = value;
            return old;
        }
        if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        std::memcpy(window->extra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
        case GWLP_WNDPROC:
            window->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            window->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_HWNDPARENT:
            if (window->style & WS_CHILD)
                SetParent(hwnd, reinterpret_cast<HWND>(value));
            else
                window->owner = reinterpret_cast<HWND>(value);
            break;
        case GWLP_ID:
            window->id = value;
            break;
        case GWL_STYLE: {
            STYLESTRUCT change{window->style, static_cast<DWORD>(value)};
            Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
            const DWORD visible = window->style & WS_VISIBLE;
            window->style = (change.styleNew & ~WS_VISIBLE) | visible;
            Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
            break;
        }
        case GWL_EXSTYLE:
            window->exStyle = static_cast<DWORD>(value);
            break;
        case GWLP_USERDATA:
            window->userData = value;
            break;
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
    }
    return old;
}

LONG WINAPI GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    Window* window = Require(hwnd);
    if (!window || !name) return FALSE;
    std::u16string key = IS_INTRESOURCE(name) ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                              : UpperCase(name);
    window->props[key] = data;
    return TRUE;
}

HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name) {
    Window* window = Find(hwnd);
    if (!window || !name) return nullptr;
    std::u16string key = IS_INTRESOURCE(name) ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                              : UpperCase(name);
    auto it = window->props.find(key);
    return it == window->props.end() ? nullptr : it->second;
}

HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name) {
    HANDLE data = GetPropW(hwnd, name);
    if (Window* window = Find(hwnd); window && name) {
        std::u16string key = IS_INTRESOURCE(name) ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                                  : UpperCase(name);
        window->props.erase(key);
    }
    return data;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    const BOOL wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        window->style &= ~WS_DISABLED;
        Send(hwnd, WM_ENABLE, TRUE);
        InvalidateRect(hwnd, nullptr, TRUE);
    } else if (!enable && !wasDisabled) {
        Send(hwnd, WM_CANCELMODE);
        window = Find(hwnd);
        if (!window) return FALSE;
        window->style |= WS_DISABLED;
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
        Send(hwnd, WM_ENABLE, FALSE);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    Window* window = Find(hwnd);
    return window && !(window->style & WS_DISABLED);
}

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    const BOOL wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE && command != SW_MINIMIZE;
    if (show == static_cast<bool>(wasVisible)) return wasVisible;
    Send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    window = Find(hwnd);
    if (!window) return wasVisible;
    if (show) {
        window->style |= WS_VISIBLE;
        InvalidateRect(hwnd, nullptr, TRUE);
    } else {
        window->style &= ~WS_VISIBLE;
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) {
            SetFocus((window->style & WS_CHILD) ? window->parent : nullptr);
        }
        if (Window* parent = Find(window->parent)) InvalidateRect(parent->handle, &window->rect, TRUE);
    }
    WINDOWPOS pos{hwnd, nullptr, 0, 0, 0, 0, static_cast<UINT>((show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER)};
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (show && !(window->style & WS_CHILD) && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) {
        SetActiveWindow(hwnd);
    }
    return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) { return IsVisibleChain(hwnd) ? TRUE : FALSE; }

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* window = Require(hwnd);
    if (!window) return FALSE;
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        pos.x = window->rect.left;
        pos.y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = window->rect.right - window->rect.left;
        pos.cy = window->rect.bottom - window->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    window = Find(hwnd);
    if (!window) return FALSE;
    const RECT old = window->rect;
    const bool moved = pos.x != old.left || pos.y != old.top;
    const bool sized = pos.cx != old.right - old.left || pos.cy != old.bottom - old.top;
    if (Window* parent = Find(window->parent); parent && (moved || sized) && !(flags & SWP_NOREDRAW)) {
        InvalidateRect(parent->handle, &old, TRUE);
    }
    window->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    if (!(flags & SWP_NOZORDER) && (window->style & WS_CHILD)) {
        if (Window* parent = Find(window->parent)) {
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
            if (insertAfter == HWND_BOTTOM) {
                siblings.push_back(hwnd);
            } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                siblings.insert(siblings.begin(), hwnd);
            } else {
                auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
                siblings.insert(it == siblings.end() ? siblings.end() : it + 1, hwnd);
            }
        }
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    window = Find(hwnd);
    if (!window) return TRUE;
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (moved) {
        const RECT insets = NonClientInsets(window->style, window->exStyle);
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(pos.x + insets.left, pos.y + insets.top));
    }
    if (sized) {
        const RECT client = ClientRectOf(*window);
        Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    if ((moved || sized) && !(flags & SWP_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window* window = Require(hwnd);
    if (!window || !rect) return FALSE;
    *rect = ClientRectOf(*window);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* window = Require(hwnd);
    if (!window || !rect) return FALSE;
    *rect = window->rect;
    if (Window* parent = Find(window->parent); parent && (window->style & WS_CHILD)) {
        const POINT origin = ClientOriginOnScreen(*parent);
        OffsetRect(rect, origin.x, origin.y);
    }
    return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    if (from) {
        Window* window = Require(from);
        if (!window) return 0;
        fromOrigin = ClientOriginOnScreen(*window);
    }
    if (to) {
        Window* window = Require(to);
        if (!window) return 0;
        toOrigin = ClientOriginOnScreen(*window);
    }
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* window = Require(hwnd);
    if (!window || !point) return FALSE;
    const POINT origin = ClientOriginOnScreen(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* window = Require(hwnd);
    if (!window || !point) return FALSE;
    const POINT origin = ClientOriginOnScreen(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

HWND WINAPI WindowFromPoint(POINT point) {
    HWND top = TopLevelAt(point);
    return top ? DeepestAt(top, point) : nullptr;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
    Window* window = Find(parent);
    if (!window) return nullptr;
    const RECT client = ClientRectOf(*window);
    if (!PtInRect(&client, point)) return nullptr;
    for (HWND child : window->children) {
        Window* c = Find(child);
        if (c && PtInRect(&c->rect, point)) return child;
    }
    return parent;
}

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!Require(hwnd)) return FALSE;
    return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (!Require(hwnd)) return 0;
    return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
    if (!Require(hwnd)) return 0;
    return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH));
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return 1920;
        case SM_CYSCREEN:
            return 1080;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVSCROLL:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK:
            return 13;
        default:
            return 0;
    }
}

BOOL WINAPI SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
BOOL WINAPI SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL WINAPI CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}
BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
BOOL WINAPI IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL WINAPI PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    if (IsRectEmpty(a)) {
        *dst = *b;
    } else if (IsRectEmpty(b)) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(dst);
}

}  // extern "C"

namespace orvale::platform {

void ResetWindowManager() {
    std::vector<HWND> tops;
    for (auto& [handle, window] : State().windows) {
        if (!(window->style & WS_CHILD)) tops.push_back(handle);
    }
    for (HWND top : tops) {
        if (Find(top)) DestroyWindow(top);
    }
    ResetInputState();
}

}  // namespace orvale::platform
