// The module-wide state and the regional measurement system.
#include "ui/module_state.h"

#include <winuser.h>

#include <platform/modules.h>

#include "common/regional.h"

namespace orvale::ui {

// Keeps one state object for the whole library, built on the first call to Module(), and fills
// parts of it on demand: the module handle, the measurement system, and the skin library with its
// entry. IsClassicMode only reads the state, so LoadSkinLibrary has to run first if the skinned
// dialog is to be chosen.
ModuleState& Module() {
    static ModuleState state;
    return state;
}

HINSTANCE ModuleInstance() {
    ModuleState& state = Module();
    // An address inside this library identifies it, whichever program has loaded it; the handle is
    // then kept for later calls.
    if (state.hModule == nullptr) state.hModule = platform::ModuleFromAddress(reinterpret_cast<const void*>(&Module));
    return state.hModule;
}

DWORD ReadMeasurementSystem() {
    constexpr long kInches = 1;  // what a missing value is read as
    const DWORD measure = static_cast<DWORD>(ReadInternationalNumber(u"iMeasure").value_or(kInches));
    Module().MeasurementSystem = measure;
    return measure;
}

LPCWSTR SkinLibraryName() {
#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
    return u"ORVALESKINUI32.dll";
#else
    return u"ORVALESKINUI64.dll";
#endif
}

bool LoadSkinLibrary() {
    ModuleState& state = Module();
    if (state.hSkinLibrary == nullptr) {
        state.hSkinLibrary = LoadLibraryW(SkinLibraryName());
        if (state.hSkinLibrary == nullptr) return false;
        // Looked up only right after loading. A missing entry still returns true, and
        // IsClassicMode tests the entry separately.
        state.pfnDrvOrvaleUI = reinterpret_cast<DrvOrvaleUIProc>(GetProcAddress(state.hSkinLibrary, "DrvOrvaleUI"));
    }
    return true;
}

void FreeSkinLibrary() {
    ModuleState& state = Module();
    if (state.hSkinLibrary != nullptr) FreeLibrary(state.hSkinLibrary);
    // Clearing both makes IsClassicMode true again and lets the next LoadSkinLibrary load afresh.
    state.hSkinLibrary = nullptr;
    state.pfnDrvOrvaleUI = nullptr;
}

bool IsWindowsXPOrLater() {
    OSVERSIONINFOEXW extended{};
    extended.dwOSVersionInfoSize = sizeof extended;
    OSVERSIONINFOW basic{};
    const OSVERSIONINFOW* version = reinterpret_cast<OSVERSIONINFOW*>(&extended);
    if (!GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&extended))) {
        basic.dwOSVersionInfoSize = sizeof basic;
        if (!GetVersionExW(&basic)) return false;
        version = &basic;
    }
    if (version->dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
    // 5.0 (Windows 2000) fails; 5.1 and 6.0 pass.
    return version->dwMajorVersion > 5 || (version->dwMajorVersion == 5 && version->dwMinorVersion != 0);
}

bool IsClassicMode() {
    const ModuleState& state = Module();
    return !IsWindowsXPOrLater() || state.hSkinLibrary == nullptr || state.pfnDrvOrvaleUI == nullptr;
}

}  // namespace orvale::ui
