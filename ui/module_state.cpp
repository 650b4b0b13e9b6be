// The module-wide state and the regional measurement system.
#include "ui/module_state.h"

#include <platform/modules.h>

#include "common/regional.h"

namespace orvale::ui {

ModuleState& Module() {
    static ModuleState state;
    return state;
}

HINSTANCE ModuleInstance() {
    ModuleState& state = Module();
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
        state.pfnDrvOrvaleUI = reinterpret_cast<DrvOrvaleUIProc>(GetProcAddress(state.hSkinLibrary, "DrvOrvaleUI"));
    }
    return true;
}

void FreeSkinLibrary() {
    ModuleState& state = Module();
    if (state.hSkinLibrary != nullptr) FreeLibrary(state.hSkinLibrary);
    state.hSkinLibrary = nullptr;
    state.pfnDrvOrvaleUI = nullptr;
}

}  // namespace orvale::ui
