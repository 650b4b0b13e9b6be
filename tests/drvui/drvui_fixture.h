// The driver user interface library loaded by name as the spooler loads it,
// its exports bound, and a spooler printer whose driver names a description
// file written for the test.
#pragma once

#include <windows.h>
#include <winddiui.h>
#include <winspool.h>

#include <platform/wstring.h>
#include <platform_test/base_control.h>
#include <platform_test/spooler_control.h>

#include <gtest/gtest.h>

#include "tests/support/description_builder.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvale::test {

inline constexpr char16_t kPrinter[] = u"Orvale Test Laser";
inline constexpr char16_t kDriverName[] = u"Orvale Laser Driver";

// A machine with a bed large enough for every case here and A4 as its
// first form (so the current form is A4), a roll that is no form, and a
// form of its own with margins.
inline DescriptionSource TestMachine() {
    DescriptionSource s = PlainMachine(609600, 609600);
    s.forms = {Form("A4", 210000, 297000), Form("Roll 600", 600000, 0),
               Form("Quarne Bed", 609600, 304800, {1000, 2000, 3000, 4000})};
    return s;
}

// The flavour of the library under test: OrvaleDrvUI32 where the test is
// built with the 32-bit flavour's common library, otherwise OrvaleDrvUI64.
// The flavour's skinned dialog library and product texts go with it.
#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
inline constexpr char16_t kDriverUiLibrary[] = u"OrvaleDrvUI32.dll";
inline constexpr char16_t kSkinUiLibrary[] = u"ORVALESKINUI32.dll";
inline constexpr std::u16string_view kProductName = u"Orvale Win32 (Fiber Laser) Driver\n";
inline constexpr std::u16string_view kProductVersion = u"8.05 Orvale Win32 (Fiber Laser) Driver\nProduction Version";
#else
inline constexpr char16_t kDriverUiLibrary[] = u"OrvaleDrvUI64.dll";
inline constexpr char16_t kSkinUiLibrary[] = u"ORVALESKINUI64.dll";
inline constexpr std::u16string_view kProductName = u"Orvale WinX64 (Fiber Laser) Driver\n";
inline constexpr std::u16string_view kProductVersion = u"8.08 Orvale WinX64 (Fiber Laser) Driver\nBeta Version";
#endif

class DriverLibrary {
public:
    DriverLibrary() {
        module = LoadLibraryW(kDriverUiLibrary);
        if (module == nullptr) return;
        documentSheets = Bind<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
        deviceSheets = Bind<PFN_DrvDevicePropertySheets>("DrvDevicePropertySheets");
        printerProperties = Bind<PFN_PrinterProperties>("PrinterProperties");
        convert = Bind<PFN_DrvConvertDevMode>("DrvConvertDevMode");
        printerEvent = Bind<PFN_DrvPrinterEvent>("DrvPrinterEvent");
        caps = Bind<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities");
        splCaps = Bind<PFN_DrvSplDeviceCaps>("DrvSplDeviceCaps");
        queryPrint = Bind<PFN_DevQueryPrintEx>("DevQueryPrintEx");
    }
    ~DriverLibrary() {
        if (module != nullptr) FreeLibrary(module);
    }
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    template <typename Proc>
    Proc Bind(const char* name) {
        return reinterpret_cast<Proc>(GetProcAddress(module, name));
    }

    HMODULE module = nullptr;
    PFN_DrvDocumentPropertySheets documentSheets = nullptr;
    PFN_DrvDevicePropertySheets deviceSheets = nullptr;
    PFN_PrinterProperties printerProperties = nullptr;
    PFN_DrvConvertDevMode convert = nullptr;
    PFN_DrvPrinterEvent printerEvent = nullptr;
    PFN_DrvDeviceCapabilities caps = nullptr;
    PFN_DrvSplDeviceCaps splCaps = nullptr;
    PFN_DevQueryPrintEx queryPrint = nullptr;
};

class DriverUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetSpooler();
        platform::ResetBaseControls();
        platform::SetInternationalValue(u"iCountry", u"49");
        folder_ = ScratchFolder("drvui");
        AddPrinter(WriteDescriptionFile(folder_ / "machine.plt", TestMachine()));
        library_ = std::make_unique<DriverLibrary>();
        ASSERT_NE(library_->module, nullptr) << "the driver user interface library not found, error " << GetLastError();
        ASSERT_NE(library_->caps, nullptr);
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        std::u16string name(kPrinter);
        ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, &defaults));
    }
    void TearDown() override {
        if (printer_ != nullptr) ClosePrinter(printer_);
        for (HANDLE handle : broken_) {
            if (handle != nullptr) ClosePrinter(handle);
        }
        library_.reset();
        platform::ResetSpooler();
        platform::ResetBaseControls();
        std::filesystem::remove_all(folder_);
    }

    static void AddPrinter(const std::filesystem::path& dataFile, const std::u16string& name = kPrinter) {
        platform::TestDriver driver;
        driver.name = kDriverName;
        driver.driverPath = u"ORVALERENDER64.DLL";
        driver.configFile = kDriverUiLibrary;
        driver.dataFile = platform::Utf8ToUtf16(dataFile.string());
        platform::TestPrinter printer;
        printer.name = name;
        printer.driver = driver;
        platform::AddTestPrinter(printer);
    }

    // A printer whose data file is no description: no context can be opened.
    HANDLE BrokenPrinter() {
        const auto path = WriteBytes(folder_ / "broken.plt", {'n', 'o', 'p', 'e'});
        AddPrinter(path, u"Broken Laser");
        std::u16string name(u"Broken Laser");
        HANDLE handle = nullptr;
        EXPECT_TRUE(OpenPrinterW(name.data(), &handle, nullptr));
        broken_.push_back(handle);
        return handle;
    }

    DriverLibrary& lib() { return *library_; }
    HANDLE printer() const { return printer_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<DriverLibrary> library_;
    HANDLE printer_ = nullptr;
    std::vector<HANDLE> broken_;
};

// A public-only DEVMODE asking for a piece size in tenths of a millimetre.
inline DEVMODEW PieceDevMode(SHORT width, SHORT length) {
    DEVMODEW dm{};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmPaperSize = 0;
    dm.dmPaperWidth = width;
    dm.dmPaperLength = length;
    return dm;
}

// A public-only DEVMODE asking for a form by name.
inline DEVMODEW FormDevMode(std::u16string_view name) {
    DEVMODEW dm{};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = DM_FORMNAME;
    name.copy(dm.dmFormName, name.size());
    return dm;
}

inline std::u16string Slot(const WCHAR* slot, std::size_t length) {
    std::size_t n = 0;
    while (n < length && slot[n] != u'\0') ++n;
    return std::u16string(slot, n);
}

}  // namespace orvale::test
