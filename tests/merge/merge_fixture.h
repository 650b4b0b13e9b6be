// A spooler printer, a machine description and a default record for the
// merge tests, with the platform's switches reset around every test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <platform_test/base_control.h>
#include <platform_test/spooler_control.h>

#include "common/default_record.h"
#include "common/description.h"
#include "common/merge.h"
#include "common/record.h"

#include <cstring>
#include <string>
#include <vector>

using namespace orvale::common;

namespace merge_test {

inline constexpr char16_t kPrinterName[] = u"Orvale Test Laser";

// A machine 400 mm wide and 600 mm long: wider pieces can still fit turned.
inline PrinterDescription MachineDescription() {
    PrinterDescription d{};
    std::memcpy(d.Signature, kDescriptionSignature, sizeof d.Signature);
    d.HeaderSize = kDescriptionHeaderSize;
    d.VariableSize = 4;
    std::strcpy(d.ModelName, "Quarne Q4");
    d.MaxWidth = 400000;
    d.MaxLength = 600000;
    d.Flags = kDescriptionRaster;
    d.MaxResolution = 1200;
    d.MaxResolutionY = 1200;
    d.MaxScale = 400;
    d.MaxCopies = 99;
    return d;
}

template <typename T>
std::vector<BYTE> BytesOf(const T& value, std::size_t size = sizeof(T)) {
    const auto* p = reinterpret_cast<const BYTE*>(&value);
    return std::vector<BYTE>(p, p + size);
}

// A document DEVMODE that carries only what a test puts in: the record's
// layout with no fields asked for.
inline JobRecord IncomingRecord() {
    JobRecord r = DefaultJobRecord();
    r.dmPublic.dmFields = 0;
    return r;
}

class MergeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        orvale::platform::ResetBaseControls();
        orvale::platform::ResetSpooler();
        orvale::platform::SetInternationalValue(u"iCountry", u"1");
        AddPrinter({});
        description = MachineDescription();
        ASSERT_TRUE(BuildDefaultRecord(printer, &description, kPrinterName, &record, &selected));
        before = record;
    }

    void TearDown() override {
        if (printer != nullptr) ClosePrinter(printer);
        orvale::platform::ResetSpooler();
        orvale::platform::ResetBaseControls();
    }

    // (Re)creates the printer with the given default DEVMODE bytes and
    // opens it with administrator rights (tests add forms).
    void AddPrinter(std::vector<BYTE> devMode) {
        if (printer != nullptr) ClosePrinter(printer);
        printer = nullptr;
        orvale::platform::TestPrinter setup;
        setup.name = kPrinterName;
        setup.devMode = std::move(devMode);
        orvale::platform::AddTestPrinter(setup);
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        std::u16string name = kPrinterName;
        ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &defaults));
    }

    // Adds a user form to the spooler's form database through the printer.
    bool AddUserForm(std::u16string& name, SIZEL size, RECTL imageableArea) {
        FORM_INFO_1W form{};
        form.Flags = FORM_USER;
        form.pName = name.data();
        form.Size = size;
        form.ImageableArea = imageableArea;
        return AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)) != FALSE;
    }

    DWORD Merge(const JobRecord& incoming) {
        return MergeDevMode(printer, &description, &incoming.dmPublic, &record, &selected);
    }

    HANDLE printer = nullptr;
    PrinterDescription description{};
    JobRecord record{};
    JobRecord before{};
    SelectedForm selected{};
};

inline bool SameBytes(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

}  // namespace merge_test
