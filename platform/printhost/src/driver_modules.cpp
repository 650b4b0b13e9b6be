// The process's loaded printer graphics drivers, shared by the documents
// printing through them.
#include "driver_modules.h"

#include <map>
#include <mutex>

namespace orvale::printhost {

namespace {

std::mutex& ModulesLock() {
    static std::mutex lock;
    return lock;
}

// Holds weak references, so the map itself does not keep a driver loaded; the documents using it
// do. Touch it only with ModulesLock held.
std::map<std::u16string, std::weak_ptr<DriverModule>>& Modules() {
    static std::map<std::u16string, std::weak_ptr<DriverModule>> modules;
    return modules;
}

// Folds ASCII capitals only, so two spellings that differ in their case share one driver.
std::u16string Key(const std::u16string& name) {
    std::u16string key = name;
    for (char16_t& c : key) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return key;
}

}  // namespace

DriverModule::~DriverModule() {
    // The driver's disable call has to come before FreeLibrary, which may unmap its code. With an
    // empty function table Function returns null and the call is skipped.
    if (auto disable = reinterpret_cast<PFN_DrvDisableDriver>(
            reinterpret_cast<void*>(Function(INDEX_DrvDisableDriver)))) disable();
    if (module != nullptr) FreeLibrary(module);
}

PFN DriverModule::Function(ULONG index) const {
    for (ULONG i = 0; i < enableData.c; ++i) {
        if (enableData.pdrvfn[i].iFunc == index) return enableData.pdrvfn[i].pfn;
    }
    return nullptr;
}

DriverLoad AcquireDriver(const std::u16string& library) {
    // Held through loading and enabling, so two documents starting together do not both enable the
    // library.
    std::lock_guard guard(ModulesLock());
    auto& slot = Modules()[Key(library)];
    if (auto existing = slot.lock()) return {existing, 0, true};

    auto driver = std::make_shared<DriverModule>();
    driver->module = LoadLibraryW(library.c_str());
    if (driver->module == nullptr) return {nullptr, GetLastError(), false};
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(
        reinterpret_cast<void*>(GetProcAddress(driver->module, "DrvEnableDriver")));
    if (enable == nullptr || !enable(DDI_DRIVER_VERSION_NT5, sizeof(DRVENABLEDATA), &driver->enableData)) {
        // Read before the driver object is destroyed on return, as unloading may change the last
        // error.
        const DWORD error = GetLastError();
        // Emptied so that the destructor does not disable a driver that was never enabled.
        driver->enableData = {};
        return {nullptr, error, true};
    }
    slot = driver;
    return {driver, 0, true};
}

}  // namespace orvale::printhost
