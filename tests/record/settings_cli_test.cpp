// orvale settings as a user runs it: files created, shown and changed, and
// refusals that exit with status 2 and leave the file as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <string>

#include "scratch_folder.h"
#include "tests/support/orvale_program.h"

namespace {

using orvale::test::ReadBytes;
using orvale::test::RunOrvale;
using orvale::test::RunResult;
using orvale::test::ScratchFolder;
using orvale::test::WriteBytes;

// Runs the orvale program through the shell and checks exit status, output and the bytes of the
// files it leaves. Each test owns a fresh folder through folder_, and File quotes a path in it for
// the command line. The usual path is to create a file with settings new, change it with settings
// set and read it back, either as JSON from settings show or directly with ReadBytes. For refusals
// the tests keep the bytes from before and compare them afterwards.
class SettingsCommand : public ::testing::Test {
protected:
    // Runs orvale with `arguments` (already quoted for the shell).
    RunResult Orvale(const std::string& arguments) { return RunOrvale(arguments, {{}, folder_ / "stderr.txt"}); }

    // Single quotes keep spaces and special characters in the path away from the shell, so `name`
    // must not contain a single quote itself.
    std::string File(const std::string& name) const { return "'" + (folder_ / name).string() + "'"; }

    ScratchFolder folder_;
};

TEST_F(SettingsCommand, NewWritesTheDefaultRecordWithTheChangesAndShowReadsThemBack) {
    // The quotes around ColorMap[3] keep the shell from reading the brackets as a file name
    // pattern; those around the name hold its space together.
    const RunResult made = Orvale("settings new -o " + File("a.DAT") +
                            " --set RasterPower=80 --set 'ColorMap[3].Speed=20' --set 'ConfigurationName=Oak 3mm'");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ReadBytes(folder_ / "a.DAT").size(), 2860u);

    const RunResult shown = Orvale("settings show " + File("a.DAT"));
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto json = nlohmann::json::parse(shown.out);
    EXPECT_EQ(json["RasterPower"], 80);
    EXPECT_EQ(json["ColorMap"][3]["Speed"], 20);
    EXPECT_EQ(json["ColorMap"].size(), 17u);
    EXPECT_EQ(json["ConfigurationName"], "Oak 3mm");
    EXPECT_EQ(json["PrivateSignature"], "MDRO");
    EXPECT_EQ(json["dmPrintQuality"], 600);

    // The default record as shown without a file is the same record but
    // for the changed fields.
    const RunResult defaults = Orvale("settings show --default");
    ASSERT_EQ(defaults.status, 0) << defaults.err;
    // Starts from the program's own default output and edits just the three changed keys.
    // Comparing the whole documents then also catches a field that changed without being asked
    // for.
    auto expected = nlohmann::json::parse(defaults.out);
    expected["RasterPower"] = 80;
    expected["ColorMap"][3]["Speed"] = 20;
    expected["ConfigurationName"] = "Oak 3mm";
    EXPECT_EQ(json, expected);
}

TEST_F(SettingsCommand, SetChangesFieldsInPlaceOrRefusesAndLeavesTheFile) {
    ASSERT_EQ(Orvale("settings new -o " + File("a.DAT")).status, 0);
    const RunResult changed = Orvale("settings set " + File("a.DAT") + " JobType=Vector dmPaperWidth=3000");
    ASSERT_EQ(changed.status, 0) << changed.err;
    // Kept as the reference for the refusals below, each of which must leave exactly these bytes.
    const auto bytes = ReadBytes(folder_ / "a.DAT");
    ASSERT_EQ(bytes.size(), 2860u);
    EXPECT_EQ(bytes[272], 0);                  // JobType
    // Little-endian: 3000 is 0x0BB8, stored as B8 0B, and the shift binds tighter than the '|'.
    EXPECT_EQ(bytes[82] | bytes[83] << 8, 3000);  // dmPaperWidth

    struct Refusal {
        const char* assignments;
        const char* message;
    };
    // In the second row RasterPower=10 is fine by itself. It must still not reach the file,
    // because one refused assignment rejects the whole command.
    const Refusal refusals[] = {
        {"RasterPower=101", "RasterPower: '101' is not allowed (allowed values: 0..100)"},
        {"RasterPower=10 JobType=5", "JobType: '5' is not allowed (allowed values: 0 (Vector), 1 (Raster), 2 (Combined))"},
        {"Speed=10", "unknown field 'Speed'"},
    };
    for (const auto& r : refusals) {
        const RunResult refused = Orvale("settings set " + File("a.DAT") + " " + r.assignments);
        EXPECT_EQ(refused.status, 2) << r.assignments;
        EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
        EXPECT_EQ(ReadBytes(folder_ / "a.DAT"), bytes) << r.assignments;
    }
    // The folder holds nothing but the settings file, so neither a temporary file nor the captured
    // stderr.txt may remain after a run.
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"a.DAT"});
}

// No two colour-map entries in use share a colour: a change that would make
// two the same is refused with both entry numbers, nothing written.
TEST_F(SettingsCommand, TwoMapEntriesOfOneColourAreRefused) {
    // Entry 0 is (255, 0, 0) by default, so turning entry 3 red makes the clash. Three assignments
    // are needed, as each colour part is a field of its own.
    const std::string red = " --set 'ColorMap[3].Red=255' --set 'ColorMap[3].Green=0' --set 'ColorMap[3].Blue=0'";
    const RunResult made = Orvale("settings new -o " + File("dup.DAT") + red);
    EXPECT_EQ(made.status, 2);
    EXPECT_NE(made.err.find("ColorMap[0] and ColorMap[3] have the same colour (255, 0, 0)"), std::string::npos) << made.err;
    // The check has to come before the output is created: a refused `new` leaves not even an empty
    // file.
    EXPECT_TRUE(folder_.Names().empty());

    ASSERT_EQ(Orvale("settings new -o " + File("a.DAT")).status, 0);
    // An entry past ColorCount is not in use: it may repeat a colour ...
    ASSERT_EQ(Orvale("settings set " + File("a.DAT") + " 'ColorMap[7].Red=0' 'ColorMap[7].Green=0' 'ColorMap[7].Blue=255'")
                  .status,
              0);
    // Taken after entry 7 was given the blue of entry 2, so the file compared below already holds
    // a repeat outside the used range.
    const auto bytes = ReadBytes(folder_ / "a.DAT");
    struct Refusal {
        const char* assignments;
        const char* message;
    };
    // ColorCount=8 puts indexes 0 to 7 in use, which brings in entry 7. In the other row entry 5
    // goes from (0, 255, 255) to (255, 0, 255), the colour of entry 4, and the valid
    // RasterPower=10 is dropped with it.
    const Refusal refusals[] = {
        // ... until the count takes it in.
        {"ColorCount=8", "ColorMap[2] and ColorMap[7] have the same colour (0, 0, 255)"},
        {"RasterPower=10 'ColorMap[5].Red=255' 'ColorMap[5].Green=0'",
         "ColorMap[4] and ColorMap[5] have the same colour (255, 0, 255)"},
    };
    for (const auto& r : refusals) {
        const RunResult refused = Orvale("settings set " + File("a.DAT") + " " + r.assignments);
        EXPECT_EQ(refused.status, 2) << r.assignments;
        EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
        EXPECT_EQ(ReadBytes(folder_ / "a.DAT"), bytes) << r.assignments;
    }
    // Two entries swapped in one go are taken: the result has no repeat.
    const RunResult swapped = Orvale("settings set " + File("a.DAT") +
                                     " 'ColorMap[0].Red=0' 'ColorMap[0].Blue=255' 'ColorMap[2].Red=255' 'ColorMap[2].Blue=0'");
    // Applied one by one, the first two assignments make entry 0 (0, 0, 255) while entry 2 still
    // has that colour. The swap can only succeed if colours are compared after the last
    // assignment, not after each one.
    EXPECT_EQ(swapped.status, 0) << swapped.err;
}

TEST_F(SettingsCommand, FilesThatFailTheAcceptanceTestAreReportedWithTheClassicText) {
    ASSERT_EQ(Orvale("settings new -o " + File("good.DAT")).status, 0);
    auto bytes = ReadBytes(folder_ / "good.DAT");
    // One byte too many, 2861 in all, for the size check. The byte is taken off again below so
    // that the next file differs from a good one in its version alone.
    bytes.push_back(0);
    WriteBytes(folder_ / "long.DAT", bytes);
    bytes.pop_back();
    // The version is a little-endian number at offset 224. FF 0F with the two zero bytes behind it
    // is 0x0FFF = 4095, one below the 4096 that is accepted.
    bytes[224] = 0xFF;
    bytes[225] = 0x0F;
    WriteBytes(folder_ / "v4095.DAT", bytes);

    // The cases tell the three refusals apart: a wrong size is unknown data, a wrong version
    // counts as a failed read, and a missing file cannot be opened.
    const std::pair<std::string, const char*> cases[] = {
        {"settings show " + File("long.DAT"), "Unknown Data!"},
        {"settings set " + File("v4095.DAT") + " RasterPower=1", "Fail to read data from the file!"},
        {"settings show " + File("missing.DAT"), "Fail to open the file!"},
    };
    for (const auto& [arguments, message] : cases) {
        const RunResult run = Orvale(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        // Nothing may go to standard output on failure, so that a caller reading JSON from it
        // never gets part of a document.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // `bytes` still holds what was written to v4095.DAT, so this shows that the refused `set` did
    // not rewrite the file.
    EXPECT_EQ(ReadBytes(folder_ / "v4095.DAT"), bytes);
}

// A public member set through --set carries its dmFields bit, as an
// application sets it; a value with a name may be given by its name.
TEST_F(SettingsCommand, SetFieldsCarryTheirDmFieldsBitAndTakeNames) {
    // Contains none of the bits 0x100, 0x800 and 0x8000 that the first two rows add, so their
    // appearance can only come from the assignment. For dmCopies the mask goes from 0x661F to
    // 0x671F.
    constexpr unsigned kDefaultFields = 0x661F;
    struct Case {
        const char* sets;
        std::size_t offset;
        std::size_t width;
        unsigned value;
    };
    // Offset 72 is the dmFields mask; the other offsets are the fields that were set. The two rows
    // with dmFields=0 differ only in order, which shows that assignments work from left to right.
    const Case cases[] = {
        {"--set dmCopies=3", 72, 4, kDefaultFields | 0x100},            // DM_COPIES joins the mask
        {"--set dmCollate=1 --set dmColor=color", 72, 4, kDefaultFields | 0x8000 | 0x800},
        {"--set dmFields=0 --set dmCopies=2", 72, 4, 0x100},            // the mask as given, then the bit
        {"--set dmCopies=2 --set dmFields=0", 72, 4, 0},                // a mask given last is kept whole
        {"--set RasterPower=10", 72, 4, kDefaultFields},                // private fields leave the mask
        {"--set dmPaperSize=A4", 78, 2, 9},
        {"--set dmPaperSize=letter", 78, 2, 1},
        {"--set dmPaperSize=100", 78, 2, 100},
        {"--set JobType=Raster", 272, 4, 1},
        {"--set DitherMode=Jarvis", 848, 4, 5},
        {"--set 'DitherMode=Floyd Steinberg'", 848, 4, 2},
        {"--set DitherMode=floyd-steinberg", 848, 4, 2},
        {"--set EngraveDirection=BottomUp", 852, 4, 1},
        {"--set 'StampMode=whole width'", 824, 4, 2},
    };
    for (const auto& c : cases) {
        // Removes the file of the previous row, so the bytes read below can only come from this
        // run.
        std::filesystem::remove(folder_ / "a.DAT");
        const RunResult made = Orvale("settings new -o " + File("a.DAT") + " " + c.sets);
        ASSERT_EQ(made.status, 0) << c.sets << ": " << made.err;
        const auto bytes = ReadBytes(folder_ / "a.DAT");
        unsigned value = 0;
        // Each byte is widened to unsigned before the shift. The mask 0x671F is stored as 1F 67 00
        // 00 and comes back as 0x1F | 0x67 << 8.
        for (std::size_t i = 0; i < c.width; ++i) value |= unsigned{bytes[c.offset + i]} << (8 * i);
        EXPECT_EQ(value, c.value) << c.sets;
    }
    // settings set takes the same bits and names on a file.
    ASSERT_EQ(Orvale("settings set " + File("a.DAT") + " dmFields=0 dmScale=50 dmPaperSize=A3").status, 0);
    const auto bytes = ReadBytes(folder_ / "a.DAT");
    // The mask is cleared first, so just the bits of the two fields set after it remain: 0x12.
    // Only its low two bytes are looked at.
    EXPECT_EQ(bytes[72] | bytes[73] << 8, 0x10 | 0x2);  // DM_SCALE | DM_PAPERSIZE
    EXPECT_EQ(bytes[78], 8);

    const RunResult refused = Orvale("settings set " + File("a.DAT") + " DitherMode=Sharp");
    EXPECT_EQ(refused.status, 2);
    // Looks for the start of the list only, which is enough to show that numbers and names are
    // both offered.
    EXPECT_NE(refused.err.find("DitherMode: 'Sharp' is not allowed (allowed values: 0 (none), 1 (Standard), 2 (Floyd Steinberg)"),
              std::string::npos)
        << refused.err;
}

TEST_F(SettingsCommand, ShowKeepsTheNumbersAndAddsTheNames) {
    ASSERT_EQ(Orvale("settings new -o " + File("a.DAT") +
                     " --set JobType=Raster --set DitherMode=Jarvis --set dmPaperSize=A4 --set CenterMode=3")
                  .status,
              0);
    const RunResult shown = Orvale("settings show " + File("a.DAT"));
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto json = nlohmann::json::parse(shown.out);
    // The first four were set above, three by name and CenterMode by number. The last two come
    // from the default record, so names are added whether or not a field was changed.
    const std::tuple<const char*, int, const char*> named[] = {
        {"JobType", 1, "Raster"},        {"DitherMode", 5, "Jarvis"},   {"dmPaperSize", 9, "A4"},
        {"CenterMode", 3, "Page-Center"}, {"dmOrientation", 2, "landscape"}, {"EngraveDirection", 0, "Top-Down"},
    };
    for (const auto& [field, value, name] : named) {
        EXPECT_EQ(json[field], value) << field;
        // The name sits in a key of its own, the field's key with "Name" added, and the field
        // itself stays a number for programs that read it.
        EXPECT_EQ(json[std::string(field) + "Name"], name) << field;
    }
    // On/off fields and plain numbers get no name beside them.
    for (const char* field : {"CenterEngravingName", "RasterPowerName", "dmPrintQualityName", "ColorMappingName"}) {
        EXPECT_FALSE(json.contains(field)) << field;
    }
    // A paper index without a usual name is named null.
    ASSERT_EQ(Orvale("settings set " + File("a.DAT") + " dmPaperSize=100").status, 0);
    const auto other = nlohmann::json::parse(Orvale("settings show " + File("a.DAT")).out);
    EXPECT_EQ(other["dmPaperSize"], 100);
    // Null tells a reader that the field has names but this value has none, unlike the fields
    // above, which have no such key.
    EXPECT_TRUE(other["dmPaperSizeName"].is_null());
}

TEST_F(SettingsCommand, FieldsListsMeaningUnitAndValues) {
    const RunResult run = Orvale("settings fields");
    ASSERT_EQ(run.status, 0) << run.err;
    // Pieces that span a line break also fix the order: the description has to follow directly
    // below the field's own line. The offset for ColorMap[16].Speed is 1376 + 16 * 24 + 4 = 1764.
    for (const char* text : {
             "RasterPower  offset 256, 4 bytes: 0..100\n    raster laser power; unit: percent\n",
             "dmPaperWidth  offset 82, 2 bytes: 10..12192\n    piece size, horizontal; unit: tenths of a millimetre; "
             "setting it sets its dmFields bit\n",
             "dmPaperSize  offset 78, 2 bytes: 0..256; by name Letter (1),",
             "A4 (9)",
             "JobType  offset 272, 4 bytes: 0 (Vector), 1 (Raster), 2 (Combined)\n",
             "ColorMap[16].Speed  offset 1764, 1 bytes: 1..100\n    speed for this colour; unit: percent",
         }) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

// The conventions of every command: the version, help by name, values
// after '=' and joined to -o, messages naming the file and the reason.
TEST_F(SettingsCommand, CommandLineConventions) {
    const RunResult version = Orvale("--version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the very start, so this tests a prefix and leaves
    // the rest of the version open.
    EXPECT_EQ(version.out.rfind("orvale 1.0", 0), 0u) << version.out;

    const RunResult help = Orvale("help settings new");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, Orvale("settings new --help").out);
    EXPECT_NE(help.out.find("Usage: orvale settings new"), std::string::npos);

    // The shell joins -o and the quoted path into one argument. In --set=JobType=Raster the first
    // '=' ends the option name and the second one separates field and value, so the option must be
    // split at the first only.
    ASSERT_EQ(Orvale("settings new -o" + File("joined.DAT") + " --set=JobType=Raster --set=dmCopies=2").status, 0);
    const auto bytes = ReadBytes(folder_ / "joined.DAT");
    ASSERT_EQ(bytes.size(), 2860u);
    EXPECT_EQ(bytes[272], 1);
    // Offset 86 is the low byte of dmCopies.
    EXPECT_EQ(bytes[86], 2);
    ASSERT_EQ(Orvale("settings new --output=" + File("long.DAT")).status, 0);
    EXPECT_EQ(ReadBytes(folder_ / "long.DAT").size(), 2860u);

    const RunResult missing = Orvale("job info " + File("none.prn"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.prn': the file cannot be read (there is no such file)"), std::string::npos)
        << missing.err;
}

// description show takes the JSON source as well as the built file.
TEST_F(SettingsCommand, DescriptionShowReadsASource) {
    const std::string source = std::string(ORVALE_SOURCE_DIR) + "/data/machines/quarne.json";
    const RunResult fromSource = Orvale("description show '" + source + "'");
    ASSERT_EQ(fromSource.status, 0) << fromSource.err;
    ASSERT_EQ(Orvale("description build '" + source + "' -o " + File("q.bin")).status, 0);
    const RunResult fromFile = Orvale("description show " + File("q.bin"));
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    // Both forms must print the same text, so building the file may not lose or reorder anything
    // that `show` displays.
    EXPECT_EQ(fromSource.out, fromFile.out);
    EXPECT_EQ(nlohmann::json::parse(fromSource.out)["model"], "Quarne");
}

TEST_F(SettingsCommand, EveryLevelHasHelp) {
    for (const char* arguments : {"settings --help", "settings new --help", "settings show --help",
                                  "settings set --help", "settings fields --help"}) {
        const RunResult run = Orvale(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_NE(run.out.find("Usage: orvale settings"), std::string::npos) << arguments;
    }
    // An unknown subcommand and a missing required option end with status 2, the same as a refused
    // value.
    EXPECT_EQ(Orvale("settings frobnicate").status, 2);
    EXPECT_EQ(Orvale("settings new").status, 2);  // no output file
}

}  // namespace
