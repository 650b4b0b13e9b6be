// The library's entry point: the module handle and the printer description
// cache live as long as the library is loaded. The 32-bit build's entry
// point is QuarneUIDLLEntryFunc, which also loads the library's own file
// once more, so that it stays loaded for the rest of the process.
#include "ui/driver_exports.h"

#include "common/description_cache.h"
#include "ui/module_state.h"

using namespace orvale::common;

#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
namespace {

// A second reference to the library's own file, never released. A failed
// load leaves the library working, only unloadable by its callers.
void PinOwnFile(HINSTANCE hModule) {
    WCHAR path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(hModule, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    LoadLibraryW(path);
}

}  // namespace

const char OrvaleModuleEntryPoint[] = "QuarneUIDLLEntryFunc";

BOOL WINAPI QuarneUIDLLEntryFunc(HINSTANCE hModule, DWORD dwReason, LPVOID /*lpReserved*/) {
    switch (dwReason) {
        case DLL_PROCESS_ATTACH:
            orvale::ui::Module().hModule = hModule;
            PinOwnFile(hModule);
            InitPrinterDescriptionCache();
            break;
        case DLL_PROCESS_DETACH:
            FreePrinterDescriptionCache();
            break;
        default:
            break;
    }
    return TRUE;
}

#else

BOOL WINAPI DllMain(HINSTANCE hModule, DWORD dwReason, LPVOID /*lpReserved*/) {
    switch (dwReason) {
        case DLL_PROCESS_ATTACH:
            orvale::ui::Module().hModule = hModule;
            InitPrinterDescriptionCache();
            break;
        case DLL_PROCESS_DETACH:
            FreePrinterDescriptionCache();
            break;
        default:
            break;
    }
    return TRUE;
}

#endif
