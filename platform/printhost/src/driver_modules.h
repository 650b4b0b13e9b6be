// Printer graphics drivers loaded by the print host: loaded and enabled on
// first use, disabled and unloaded when the last document is done, as GDI
// keeps a driver while any device uses it.
#pragma once

#include <winddi.h>

#include <memory>
#include <string>

namespace orvale::printhost {

class DriverModule {
public:
    ~DriverModule();
    PFN Function(ULONG index) const;

    HMODULE module = nullptr;
    DRVENABLEDATA enableData{};
};

struct DriverLoad {
    std::shared_ptr<DriverModule> driver;
    DWORD error = 0;
    bool loaded = false;  // the library was found (enabling may still have failed)
};

DriverLoad AcquireDriver(const std::u16string& library);

}  // namespace orvale::printhost
