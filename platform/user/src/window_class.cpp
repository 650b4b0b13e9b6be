// Window classes: registration, lookup by name and module (a module's own
// class before a global or system one), class names.
#include "window_registry.h"

#include "platform_test/user_control.h"
#include "winerror.h"

#include <algorithm>
#include <cstring>

namespace orvale::user {
namespace {

// Keeps the list of window classes and resolves names against it. Names are stored in upper case,
// and lookup and registration fold their input the same way before comparing. FindClass searches
// twice, first for the module's own class and then, through this test, for a system class, a
// global class or, if no module is given, any class of that name. FindClass and RegisterClassExW
// both see to it that the system classes are in the list before they use it.
bool ClassMatches(const WindowClass& windowClass, const std::u16string& upper, HINSTANCE instance) {
    if (windowClass.name != upper) return false;
    return windowClass.system || (windowClass.style & CS_GLOBALCLASS) || instance == nullptr ||
           windowClass.instance == instance;
}

}  // namespace

// Folds only a to z. Other letters stay as they are, so names that differ in the case of an
// accented letter remain different.
std::u16string UpperCase(std::u16string_view text) {
    std::u16string upper(text);
    for (auto& ch : upper) {
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
    }
    return upper;
}

std::shared_ptr<WindowClass> FindClass(const std::u16string& name, HINSTANCE instance) {
    EnsureSystemClasses();
    const std::u16string upper = UpperCase(name);
    auto& classes = Windows().classes;
    // A module's own class wins over a global or system class of the same name.
    for (auto& windowClass : classes) {
        // This needs a pass of its own because the system classes enter the list first: a single
        // pass would find the system EDIT before a module's own class of that name.
        if (!windowClass->system && windowClass->name == upper && windowClass->instance == instance) return windowClass;
    }
    for (auto& windowClass : classes) {
        // If several classes qualify, the one registered first is returned.
        if (ClassMatches(*windowClass, upper, instance)) return windowClass;
    }
    return nullptr;
}

void RegisterSystemClass(LPCWSTR name, WNDPROC proc, UINT style, HBRUSH background) {
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = UpperCase(name);
    windowClass->proc = proc;
    // The global style and the system flag each make the class visible to every module. Duplicates
    // are not checked for, so each name should be registered just once.
    windowClass->style = style | CS_GLOBALCLASS;
    windowClass->background = background;
    windowClass->system = true;
    Windows().classes.push_back(std::move(windowClass));
}

std::u16string ClassName(const Window& window) { return window.windowClass ? window.windowClass->name : u""; }

// The name must already be in upper case, as it is compared unchanged with the stored one. A
// handle that is not found gives false.
bool IsClass(HWND hwnd, std::u16string_view upperName) {
    Window* window = Find(hwnd);
    return window && window->windowClass && window->windowClass->name == upperName;
}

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
    for (auto& existing : Windows().classes) {
        // Only the same name from the same module is a duplicate. Two modules may use one name,
        // and a program may register a class under a system class's name, which FindClass then
        // prefers for that module.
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
    Windows().classes.push_back(std::move(windowClass));
    return Windows().nextAtom++;
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
    // Checked here because the members are read below, before RegisterClassExW can test anything.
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
    auto& classes = Windows().classes;
    const std::u16string upper = UpperCase(name);
    auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& c) {
        // System classes are passed over, and the module must match exactly, even for a global
        // class.
        return !c->system && c->name == upper && c->instance == instance;
    });
    if (it == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // This drops the list's reference only; a class still held through another shared pointer
    // stays alive.
    classes.erase(it);
    return TRUE;
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW out) {
    if (!name || IS_INTRESOURCE(name) || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Uses the same search order as FindClass's other callers. The name placed in the result is
    // the caller's own pointer, so it lasts only as long as the caller's string.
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
    // Names are stored folded, so the customary spelling of a system class has to come from the
    // table. A program's own class named BUTTON is not respelled.
    if (window->windowClass->system) {
        for (auto& [upper, spelled] : kSpelling) {
            if (name == upper) name = spelled;
        }
    }
    // One place is reserved for the terminator, and a longer name is cut: size 4 turns Button into
    // But and returns 3.
    const int n = std::min<int>(size - 1, static_cast<int>(name.size()));
    std::memcpy(buffer, name.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return n;
}

}  // extern "C"
