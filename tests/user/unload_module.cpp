// A module for the unload tests: it registers a window class of its own,
// makes windows of it and subclasses other windows with its procedure.
#include "windows.h"
#include "winuser.h"

namespace {

HINSTANCE g_instance = nullptr;

LRESULT CALLBACK ModuleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

extern "C" DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    g_instance = instance;
    return TRUE;
}

extern "C" DECLSPEC_EXPORT BOOL RegisterModuleClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ModuleProc;
    windowClass.hInstance = g_instance;
    windowClass.lpszClassName = u"ModuleOwnedClass";
    return RegisterClassW(&windowClass) != 0;
}

extern "C" DECLSPEC_EXPORT HWND CreateModuleWindow() {
    return CreateWindowExW(0, u"ModuleOwnedClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, g_instance, nullptr);
}

extern "C" DECLSPEC_EXPORT void SubclassFromModule(HWND hwnd) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ModuleProc));
}

extern "C" DECLSPEC_EXPORT HINSTANCE ModuleInstance() { return g_instance; }
