// `orvale driver`: the built program on the sample machine, through the
// real library.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/support/orvale_program.h"

namespace {

using orvale::test::RunOrvale;
using orvale::test::RunResult;

struct CommandCase {
    const char* name;
    const char* args;
    int status;
    const char* key;      // a JSON member to check, or ""
    // Compared as JSON text, so a string value carries its own quotes here while a number or false
    // does not.
    const char* value;    // its dump
};

// Status 0 is a positive answer, 1 a negative one that still prints JSON, and 2 a command line
// that was not accepted, where there is no member to check. The maximum extent is the packed pair
// 12192 * 65536 + 12192 = 799027104. The size of 2000 is too small because the record needs 2860
// bytes.
const CommandCase kCommandCases[] = {
    {"CapsResolutions", "driver caps DC_ENUMRESOLUTIONS", 0, "result", "7"},
    {"CapsCopiesByNumber", "driver caps 18", 0, "result", "99"},
    {"CapsUnknown", "driver caps 99", 1, "result", "-1"},
    // A packed value, not a count: nothing is sized by it.
    {"CapsMaxExtent", "driver caps DC_MAXEXTENT", 0, "result", "799027104"},
    {"CapsMediaReady", "driver caps DC_MEDIAREADY --country 1", 0, "result", "1"},
    {"CheckCurrentForm", "driver check", 0, "cchNeeded", "0"},
    {"CheckOtherForm", "driver check --form A2 --country 49", 1, "print", "false"},
    {"ConvertDefaultTooSmall", "driver convert CDM_DRIVER_DEFAULT -o /dev/null --size 2000", 1, "lastErrorName",
     "\"ERROR_INSUFFICIENT_BUFFER\""},
    {"EventInitialize", "driver event initialize", 0, "model", "\"Orvale Laser Driver\""},
    // On a printer as first added, before its install event added the forms.
    {"EventOtherModel", "driver event initialize --not-installed --model Other", 0, "forms", "[]"},
    {"BadCapability", "driver caps DC_NOTHING", 2, "", ""},
    {"BadMode", "driver convert CDM_SOMETHING -o x", 2, "", ""},
    {"BadCountry", "driver check --country north", 2, "", ""},
    {"SizeBeyondAnyDevMode", "driver convert CDM_DRIVER_DEFAULT -o /dev/null --size 4294967295", 2, "", ""},
};

class DriverCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DriverCommandTest, StatusAndAnswer) {
    const CommandCase& c = GetParam();
    const RunResult run = RunOrvale(c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    // Rows with an empty key are the rejected command lines; their output is not parsed.
    if (std::string(c.key).empty()) return;
    // With exceptions turned off, bad JSON comes back as a discarded value, so the test can fail
    // with the program's output shown.
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << run.out;
    EXPECT_EQ(json.at(c.key).dump(), c.value) << run.out;
}

INSTANTIATE_TEST_SUITE_P(OrvaleDriver, DriverCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrvaleDriverConvert, DefaultRecordRoundTripsThrough351) {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    const auto folder = std::filesystem::temp_directory_path() / ("orvale-drvcmd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto record = (folder / "default.dat").string();
    const auto old = (folder / "old.dat").string();
    // The second command reads the file this one writes, so the test stops here if it fails.
    ASSERT_EQ(RunOrvale("driver convert CDM_DRIVER_DEFAULT -o " + record).status, 0);
    // 220 bytes of public part and 2640 of private data, the Size and Extra that the driver
    // reports. The converted record below is 32 bytes shorter, 2828.
    EXPECT_EQ(std::filesystem::file_size(record), 2860u);
    const RunResult run = RunOrvale("driver convert CDM_CONVERT351 --devmode " + record + " -o " + old);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(std::filesystem::file_size(old), 2828u);
    std::filesystem::remove_all(folder);
}

// The limited query walks as many form positions as the output holds names,
// so it reaches the custom entry past the unmarked forms too.
TEST(OrvaleDriverCaps, LimitedPaperNamesReachTheCustomEntry) {
    const auto all = nlohmann::json::parse(RunOrvale("driver caps DC_PAPERNAMES").out, nullptr, false);
    const auto limited = nlohmann::json::parse(RunOrvale("driver caps 0xFFFF").out, nullptr, false);
    // Both outputs must have parsed before their members are read, since at() throws on a value
    // that is not an object.
    ASSERT_FALSE(all.is_discarded());
    ASSERT_FALSE(limited.is_discarded());
    EXPECT_EQ(limited.at("result"), all.at("result"));
    EXPECT_EQ(limited.at("output"), all.at("output"));
    EXPECT_EQ(limited.at("output").back(), "Custom Size");
}

// The run's printer is installed as the spooler installs one, so the
// machine's own forms are papers, the ready medium among them; without the
// install event the ready medium is offered but not loaded.
TEST(OrvaleDriverInstall, TheMachinesFormsAreLoaded) {
    const std::string bed = "Quarne Bed 24 x 12 in";
    // Both runs use country 1, so the install event is the only difference between them. The ready
    // medium is the same in both; whether the bed and the two other forms are listed as papers
    // must follow the flag.
    for (const bool installed : {true, false}) {
        const std::string setup = installed ? " --country 1" : " --country 1 --not-installed";
        const auto names = nlohmann::json::parse(RunOrvale("driver caps DC_PAPERNAMES" + setup).out, nullptr, false);
        const auto ready = nlohmann::json::parse(RunOrvale("driver caps DC_MEDIAREADY" + setup).out, nullptr, false);
        ASSERT_FALSE(names.is_discarded());
        ASSERT_FALSE(ready.is_discarded());
        EXPECT_EQ(ready.at("output"), nlohmann::json::array({bed})) << installed;
        const auto& list = names.at("output");
        const bool listed = std::find(list.begin(), list.end(), nlohmann::json(bed)) != list.end();
        EXPECT_EQ(listed, installed) << list.dump();
        for (const char* other : {"Tile 12 x 12 in", "Plate 100 x 50 mm"}) {
            EXPECT_EQ(std::find(list.begin(), list.end(), nlohmann::json(other)) != list.end(), installed) << other;
        }

        // The form name contains blanks, so it is quoted to reach the program as one argument.
        const RunResult check = RunOrvale("driver check --form '" + bed + "'" + setup);
        const auto verdict = nlohmann::json::parse(check.out, nullptr, false);
        ASSERT_FALSE(verdict.is_discarded()) << check.out;
        EXPECT_EQ(check.status, installed ? 0 : 1);
        // Without the install event the bed's name is not among the loaded forms, and the message
        // names country 1's regional paper, Letter with its trailing blank, instead of the form
        // asked for.
        EXPECT_EQ(verdict.at("message"), installed ? "" : "<Letter > Form not loaded in the quarne");
    }
}

TEST(OrvaleDriverHelp, EverySubcommandHasHelp) {
    // The names carry their own leading blank so that the empty one, the driver command itself,
    // gives "driver --help" without a doubled space.
    for (const char* sub : {"", " caps", " check", " convert", " event"}) {
        const RunResult run = RunOrvale(std::string("driver") + sub + " --help");
        EXPECT_EQ(run.status, 0) << sub;
        EXPECT_NE(run.out.find("Usage: orvale driver"), std::string::npos) << sub;
    }
}

}  // namespace
