// Shared setup of the spooler tests: a clean spooler per test, one printer
// with a driver and a memory port, and handles that close themselves.
#pragma once

#include "platform_test/spooler_control.h"
#include "winspool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvale::platform::test {

inline LPWSTR W(const char16_t* text) { return const_cast<LPWSTR>(text); }

// A printer handle closed at the end of its scope.
class PrinterHandle {
public:
    PrinterHandle() = default;
    explicit PrinterHandle(HANDLE handle) : handle_(handle) {}
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    PrinterHandle(PrinterHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    PrinterHandle& operator=(PrinterHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~PrinterHandle() {
        if (handle_ != nullptr) ClosePrinter(handle_);
    }
    HANDLE get() const { return handle_; }
    // Closes now and reports ClosePrinter's result.
    BOOL Close() {
        const BOOL closed = ClosePrinter(handle_);
        handle_ = nullptr;
        return closed;
    }

private:
    HANDLE handle_ = nullptr;
};

inline PrinterHandle Open(const char16_t* name, DWORD access = 0) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE handle = nullptr;
    EXPECT_TRUE(OpenPrinterW(W(name), &handle, access != 0 ? &defaults : nullptr)) << GetLastError();
    return PrinterHandle(handle);
}

inline TestDriver QuarneDriver() {
    TestDriver driver;
    driver.name = u"Quarne";
    driver.driverPath = u"C:\\Drivers\\OrvaleRender64.dll";
    driver.dataFile = u"C:\\Drivers\\QUARNE.PLT";
    driver.configFile = u"C:\\Drivers\\OrvaleDrvUI64.dll";
    driver.helpFile = u"C:\\Drivers\\quarneui.hlp";
    driver.dependentFiles = {u"ORVALESKINUI64.dll", u"QUARNE.PLT"};
    return driver;
}

// A DEVMODE of an odd size with recognisable bytes: the spooler keeps it as bytes.
inline std::vector<BYTE> SampleDevMode(std::size_t size = 2861) {
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 7 + 3);
    return bytes;
}

constexpr const char16_t* kPrinter = u"Quarne Laser";

class SpoolerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSpooler();
        TestPrinter printer;
        printer.name = kPrinter;
        printer.driver = QuarneDriver();
        printer.devMode = SampleDevMode();
        printer.comment = u"bed 24 x 12 in";
        printer.location = u"workshop";
        AddTestPrinter(printer);
    }
    void TearDown() override { ResetSpooler(); }
};

}  // namespace orvale::platform::test
