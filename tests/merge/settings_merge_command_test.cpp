// `orvale settings merge` run as a program: exit statuses, the JSON result
// and the settings file it writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/record.h"
#include "tests/support/orvale_program.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace orvale::common;

namespace {

namespace fs = std::filesystem;

using orvale::test::RunResult;

// Runs `orvale settings merge` with `arguments` (already quoted for the shell).
RunResult RunOrvale(const std::string& arguments) { return orvale::test::RunOrvale("settings merge " + arguments); }

// Writes the object's raw bytes, so T must be trivially copyable. A smaller size writes just the
// beginning, for short layouts and truncated files; a size above sizeof(T) would read past the
// value.
template <typename T>
void WriteBytes(const fs::path& path, const T& value, std::size_t size = sizeof(T)) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&value), static_cast<std::streamsize>(size));
}

// A file that cannot be opened gives an empty vector, which Written then reports as a wrong size.
std::vector<char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A description file of a machine 500 x 400 mm that makes at most 5 copies.
void WriteSmallMachine(const fs::path& path) {
    // Starts as all zeros, so whatever is not written below reads as 0 and the name is terminated
    // without further work.
    std::vector<unsigned char> file(256 + 4, 0);
    std::memcpy(file.data(), "Plot", 4);
    // Values go in through memcpy because the buffer is plain bytes: that needs no alignment and
    // stores them in the byte order of the machine running the test.
    const auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(file.data() + at, &v, 2); };
    const auto put32 = [&](std::size_t at, std::int32_t v) { std::memcpy(file.data() + at, &v, 4); };
    put32(4, 1);
    put16(8, 256);
    put16(10, 4);
    std::memcpy(file.data() + 12, "Small Q", 7);
    // Bed sizes are in thousandths of a millimetre: 500000 is 500 mm.
    put32(44, 500000);
    put32(48, 400000);
    put32(68, 1);
    put16(80, 1200);
    put16(86, 400);
    put16(90, 5);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program is started on it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// Each test gets a folder of its own, so input files and results of different tests cannot meet
// even when they run in parallel.
class SettingsMergeCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, hence the modifiable string, which holds
        // the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "orvale-merge-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Only the path is set. The file must not exist yet, because the bad-input test takes its
        // absence as proof that nothing was written.
        out = dir / "out.DAT";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Adds the output option itself, so callers pass only the other arguments. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    nlohmann::json RunOk(const std::string& arguments) {
        const RunResult r = RunOrvale(arguments + " -o " + out.string());
        EXPECT_EQ(r.status, 0) << arguments;
        // With exceptions switched off, bad output gives a discarded value that the next line
        // reports together with the text, where a throw would hide it.
        nlohmann::json json = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << r.out;
        return json;
    }
    JobRecord Written() {
        const std::vector<char> bytes = ReadBytes(out);
        JobRecord r{};
        EXPECT_EQ(bytes.size(), sizeof r);
        // The size is checked again before copying: a short file would be read past its end. The
        // caller then gets a zeroed record beside the reported failure.
        if (bytes.size() == sizeof r) std::memcpy(&r, bytes.data(), sizeof r);
        return r;
    }

    fs::path dir;
    fs::path out;
};

TEST_F(SettingsMergeCommandTest, DefaultRecordInAMetricCountry) {
    const nlohmann::json json = RunOk("--country 49");
    EXPECT_EQ(json["mask"], 0);
    // With nothing refused the key still holds an empty array.
    EXPECT_EQ(json["refused"], nlohmann::json::array());
    EXPECT_EQ(json["selectedForm"],
              (nlohmann::json{{"width", 210000}, {"length", 297000}, {"left", 0}, {"top", 0}, {"right", 210000}, {"bottom", 297000}}));
    const JobRecord r = Written();
    EXPECT_EQ(std::u16string_view(r.dmPublic.dmFormName), u"A4");
    EXPECT_EQ(std::u16string_view(r.dmPublic.dmDeviceName), u"Orvale Laser");
}

TEST_F(SettingsMergeCommandTest, LayersAndRefusals) {
    // The printer asks for A4 by number and 300 dpi; the document, in the
    // 188-byte layout, for a 100 x 50 mm piece, 450 dpi and orientation 3.
    JobRecord printer = DefaultJobRecord();
    printer.dmPublic.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY;
    printer.dmPublic.dmPaperSize = DMPAPER_A4;
    printer.dmPublic.dmPrintQuality = 300;
    // A private member, set to show that the printer's layer passes on its private part. The
    // document has no driver extra and so cannot change it.
    printer.RasterPower = 15;
    WriteBytes(dir / "printer.bin", printer);
    DEVMODEW document{};
    document.dmSpecVersion = 0x0320;
    document.dmSize = 188;
    document.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PRINTQUALITY | DM_ORIENTATION;
    document.dmPaperSize = DMPAPER_USER;
    document.dmPaperWidth = 1000;
    document.dmPaperLength = 500;
    document.dmPrintQuality = 450;
    document.dmOrientation = 3;
    // Writes just the 188 bytes that dmSize announces, although the structure in memory is larger.
    WriteBytes(dir / "document.bin", document, 188);

    const nlohmann::json json = RunOk("--printer-devmode " + (dir / "printer.bin").string() + " --devmode " +
                                      (dir / "document.bin").string() + " --device-name Bench");
    EXPECT_EQ(json["mask"], DM_ORIENTATION | DM_PRINTQUALITY);
    // The names follow the order of their bits, lowest first, and not the order in which the
    // members were set.
    EXPECT_EQ(json["refused"], (nlohmann::json{"DM_ORIENTATION", "DM_PRINTQUALITY"}));
    // 1000 tenths of a millimetre are 100000 thousandths: the document's piece has replaced the
    // printer's A4.
    EXPECT_EQ(json["selectedForm"]["width"], 100000);
    EXPECT_EQ(json["selectedForm"]["length"], 50000);
    const JobRecord r = Written();
    EXPECT_EQ(r.dmPublic.dmPrintQuality, 300);  // the printer's, the document's was refused
    EXPECT_EQ(r.dmPublic.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(r.RasterPower, 15);
    EXPECT_EQ(std::u16string_view(r.dmPublic.dmDeviceName), u"Bench");
}

TEST_F(SettingsMergeCommandTest, DescriptionFileSetsTheLimits) {
    WriteSmallMachine(dir / "small.bin");
    DEVMODEW document{};
    document.dmSpecVersion = 0x0401;
    document.dmSize = 220;
    document.dmFields = DM_COPIES | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    // One more than the five copies the small machine allows.
    document.dmCopies = 6;
    // Number 0 together with both sizes asks for a custom piece, so a refusal covers all three
    // size bits.
    document.dmPaperSize = 0;
    document.dmPaperWidth = 5500;  // 550 mm: wider than the bed and longer than it, so no fit either way
    document.dmPaperLength = 100;
    WriteBytes(dir / "document.bin", document);
    const nlohmann::json json = RunOk("--description " + (dir / "small.bin").string() + " --devmode " +
                                      (dir / "document.bin").string() + " --country 1");
    EXPECT_EQ(json["mask"], DM_COPIES | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH);
    EXPECT_EQ(json["refused"], (nlohmann::json{"DM_PAPERSIZE", "DM_PAPERLENGTH", "DM_PAPERWIDTH", "DM_COPIES"}));
    // Country 1 starts from Letter, 215.9 mm wide, and the refused piece must not show up in the
    // reported form.
    EXPECT_EQ(json["selectedForm"]["width"], 215900);  // the regional default stays
}

struct BadRun {
    const char* name;
    std::string arguments;  // {dir} is the test folder
};

TEST_F(SettingsMergeCommandTest, BadInputsExitWithStatus2AndWriteNothing) {
    JobRecord whole = DefaultJobRecord();
    // The file ends in the private part, well after the header, so the program has to compare the
    // file's length with the announced one.
    WriteBytes(dir / "truncated.bin", whole, 1000);  // its header announces 2860
    // Forty bytes end inside the device name, before dmSize, so there is not even a size to read.
    WriteBytes(dir / "tiny.bin", whole, 40);
    std::ofstream(dir / "notdescription.bin") << "not a description";
    const std::string d = dir.string();
    const BadRun runs[] = {
        {"MissingDevMode", "--devmode " + d + "/missing.bin -o " + out.string()},
        {"MissingPrinterDevMode", "--printer-devmode " + d + "/missing.bin -o " + out.string()},
        {"TruncatedDevMode", "--devmode " + d + "/truncated.bin -o " + out.string()},
        {"TinyDevMode", "--devmode " + d + "/tiny.bin -o " + out.string()},
        {"MissingDescription", "--description " + d + "/missing.bin -o " + out.string()},
        {"NotADescription", "--description " + d + "/notdescription.bin -o " + out.string()},
        {"NoOutput", ""},
        {"UnknownArgument", "--colour red -o " + out.string()},
        {"CountryNotANumber", "--country US -o " + out.string()},
    };
    // All runs share one output path. They go on after a failure, so if one run writes the file,
    // the later ones fail their existence check too; look at the first failing name.
    for (const BadRun& run : runs) {
        SCOPED_TRACE(run.name);
        EXPECT_EQ(RunOrvale(run.arguments).status, 2);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(SettingsMergeCommandTest, HelpDescribesTheCommand) {
    // Help needs no output path and ends with 0, whereas an empty argument list is an error with
    // status 2.
    const RunResult r = RunOrvale("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--printer-devmode"), std::string::npos);
}

}  // namespace
