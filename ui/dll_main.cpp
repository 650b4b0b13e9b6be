// The library's entry point: the module handle and the printer description
// cache live as long as the library is loaded.
#include "ui/driver_exports.h"

#include "common/description_cache.h"
#include "ui/module_state.h"

using namespace orvale::common;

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
