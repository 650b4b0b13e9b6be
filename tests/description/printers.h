// Spooler printers for the cache and form tests: each names a description
// file as its driver's data file.
#pragma once

#include "loading.h"

#include <platform_test/base_control.h>
#include <platform_test/spooler_control.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string>

namespace orvale::test {

inline void AddPrinter(const std::u16string& name, const std::u16string& dataFile,
                       const std::u16string& driverName = u"Quarne Laser") {
    platform::TestPrinter printer;
    printer.name = name;
    platform::TestDriver driver;
    driver.name = driverName;
    driver.driverPath = u"ORVALERENDER64.DLL";
    driver.configFile = u"ORVALEDRVUI64.DLL";
    driver.dataFile = dataFile;
    printer.driver = driver;
    platform::AddTestPrinter(printer);
}

// An open printer handle, closed at the end of its scope.
class OpenedPrinter {
public:
    explicit OpenedPrinter(std::u16string name, DWORD access = PRINTER_ACCESS_USE) : name_(std::move(name)) {
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
        EXPECT_TRUE(OpenPrinterW(name_.data(), &handle_, &defaults)) << "error " << GetLastError();
    }
    ~OpenedPrinter() {
        if (handle_ != nullptr) ClosePrinter(handle_);
    }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;
    HANDLE get() const { return handle_; }

private:
    std::u16string name_;
    HANDLE handle_ = nullptr;
};

}  // namespace orvale::test
