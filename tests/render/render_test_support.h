// Test machinery for the rendering driver: a machine description with no
// margins and a bed larger than Letter, spooler printers using it, the
// fixed print time, a private print-queue folder, and job settings records
// as document DEVMODEs.
#pragma once

#include <windows.h>

#include "common/record.h"
#include "platform/wstring.h"
#include "platform_test/base_control.h"
#include "platform_test/engine_control.h"
#include "platform_test/spooler_control.h"
#include "tests/support/description_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace orvale::test {

using namespace orvale::common;

inline constexpr char16_t kTestPrinter[] = u"Laser Test";
inline constexpr char16_t kOtherPrinter[] = u"Laser Other";

// 17 December 2026, 15:48:33.123.
inline SYSTEMTIME PrintTime() {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 17;
    t.wDayOfWeek = 4;
    t.wHour = 15;
    t.wMinute = 48;
    t.wSecond = 33;
    t.wMilliseconds = 123;
    return t;
}

inline std::u16string Wide(const std::filesystem::path& path) { return platform::Utf8ToUtf16(path.string()); }

inline std::vector<BYTE> RecordBytes(const JobRecord& record) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    return {bytes, bytes + sizeof record};
}

// The default record as a document sends it.
inline JobRecord DocumentRecord() { return DefaultJobRecord(); }

// A document record asking for a piece of `width` x `length` tenths of a
// millimetre at `dpi`.
inline JobRecord PieceRecord(SHORT width, SHORT length, SHORT dpi) {
    JobRecord r = DefaultJobRecord();
    r.dmPublic.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PRINTQUALITY | DM_YRESOLUTION;
    r.dmPublic.dmPaperSize = 256;
    r.dmPublic.dmPaperWidth = width;
    r.dmPublic.dmPaperLength = length;
    r.dmPublic.dmPrintQuality = dpi;
    r.dmPublic.dmYResolution = dpi;
    return r;
}

inline std::string Bytes(const std::vector<BYTE>& bytes) { return {bytes.begin(), bytes.end()}; }

inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Printers on a bed of 24 x 12 inches without margins, a private queue
// folder (APPDATA), a US locale and the fixed time.
class PrinterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetSpooler();
        platform::ResetBaseControls();
        platform::ResetEngineControls();
        platform::SetInternationalValue(u"iCountry", u"1");
        platform::SetInternationalValue(u"iMeasure", u"1");
        platform::FixLocalTime(PrintTime());
        folder_ = ScratchFolder(std::string("render-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ::setenv("APPDATA", folder_.string().c_str(), 1);
        AddPrinter(kTestPrinter, PlainMachine());
    }
    void TearDown() override {
        platform::ResetSpooler();
        platform::ResetBaseControls();
        platform::ResetEngineControls();
        std::filesystem::remove_all(folder_);
    }

    void AddPrinter(std::u16string name, const DescriptionSource& machine) {
        const auto file = WriteDescriptionFile(folder_ / (platform::Utf16ToUtf8(name) + ".plt"), machine);
        platform::TestPrinter printer;
        printer.name = name;
        platform::TestDriver driver;
        driver.name = u"Quarne";
        driver.driverPath = u"OrvaleRender64.dll";
        driver.dataFile = Wide(file);
        driver.configFile = u"OrvaleDrvUI64.dll";
        printer.driver = driver;
        printer.port = platform::TestPort::Memory();
        platform::AddTestPrinter(printer);
    }

    std::filesystem::path QueueFolder() const { return folder_ / "Orvale Laser" / "PrintQueue"; }

    std::filesystem::path folder_;
};

}  // namespace orvale::test
