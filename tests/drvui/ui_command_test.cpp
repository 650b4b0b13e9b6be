// `orvale ui sheet` and `orvale ui printer`: the built program driving the
// real sheets by a script, its report, its pictures and its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/description_builder.h"
#include "tests/support/orvale_program.h"

namespace orvale::test {
namespace {

// Runs the built program as a user would, with a JSON script, and checks its exit status, its JSON
// report and the files it leaves. Script writes the steps into the test's scratch folder and
// returns a quoted path for the command line; Run starts the program there and keeps standard
// output and error apart. A good run puts the report on standard output, while a bad script leaves
// that empty and explains itself on standard error. TearDown removes the folder with whatever a
// run has written.
class UiCommand : public ::testing::Test {
protected:
    void SetUp() override { folder_ = ScratchFolder("ui_command"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Script(const std::string& name, const std::string& text) {
        const auto path = folder_ / name;
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the program reads it.
        std::ofstream(path) << text;
        return ShellQuote(path.string());
    }
    RunResult Run(const std::string& arguments) {
        RunPlace place;
        place.folder = folder_;
        // Standard error goes to a file of its own, so that the report can be parsed as JSON
        // without messages mixed in.
        place.errFile = folder_ / "stderr.txt";
        return RunOrvale(arguments, place);
    }
    std::filesystem::path folder_;
};

TEST_F(UiCommand, SheetRunsTheScriptAndWritesTheAppliedRecord) {
    // The raster power starts at 40 and a page step adds 10, so the read gives 50%. A page can be
    // named by its title or its index. The "answer" step stands before the click that opens the
    // About box, because the box must find its answer waiting.
    const std::string script = Script("s.json", R"({"steps": [
        {"scroll": 3314, "request": "pageright"},
        {"read": 3318},
        {"page": "Advanced"},
        {"check": 3089, "checked": true},
        {"read": 3089},
        {"snapshot": "advanced"},
        {"page": 0},
        {"answer": "ok"},
        {"click": 3332},
        {"press": "ok"}]})");
    const auto out = folder_ / "out.DAT";
    // The "pics" folder does not exist yet; the command has to create it for the snapshot.
    const RunResult run = Run("ui sheet --without-skin --measure 0 --set RasterPower=40 --script " + script +
                              " --snapshot " + ShellQuote((folder_ / "pics").string()) + " -o " +
                              ShellQuote(out.string()));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    // The report gives the button's id: 1 is IDOK, and 2, as in the cancel test below, is
    // IDCANCEL.
    EXPECT_EQ(report["result"], 1);
    ASSERT_EQ(report["reads"].size(), 2u);
    EXPECT_EQ(report["reads"][0]["text"], "50%");
    // Steps count from 1, so the second entry of the script is step 2.
    EXPECT_EQ(report["reads"][0]["step"], 2);
    EXPECT_EQ(report["reads"][1]["checked"], true);
    ASSERT_EQ(report["shown"].size(), 1u);
    EXPECT_EQ(report["shown"][0]["kind"], "message");
    EXPECT_EQ(report["shown"][0]["caption"], "About");
    ASSERT_EQ(report["snapshots"].size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "pics" / "advanced.png"));
    // The output is the bare job record of 2860 bytes, with nothing before or after it.
    ASSERT_EQ(std::filesystem::file_size(out), 2860u);
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes(2860);
    in.read(bytes.data(), 2860);
    int power = 0, direction = 0;
    // Reads the raster power at byte 256, and below the engraving direction at byte 852. Both
    // offsets follow the record's layout and have to move with it.
    std::memcpy(&power, bytes.data() + 256, 4);
    std::memcpy(&direction, bytes.data() + 852, 4);
    EXPECT_EQ(power, 50);
    EXPECT_EQ(direction, 1);
}

TEST_F(UiCommand, DialogsTheSheetOpensTakeTheStepsWhileOpen) {
    // The click on 3347 opens the firmware dialog, and the steps after it act there until the
    // click on 1, its OK button, closes it. The read of 3331 is then back in the sheet.
    // "Allgemein" is the General page's title under Language=3.
    const std::string script = Script("s.json", R"({"steps": [
        {"page": 1},
        {"answer": "color", "rgb": [1, 2, 3]},
        {"click": 3094},
        {"page": "Allgemein"},
        {"click": 3347},
        {"read": 3351},
        {"check": 3349, "checked": true},
        {"click": 1},
        {"read": 3331},
        {"press": "ok"}]})");
    const RunResult run = Run("ui sheet --without-skin --set Language=3 --set ColorMapping=1 --script " + script);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    ASSERT_EQ(report["reads"].size(), 2u);
    EXPECT_EQ(report["reads"][0]["items"], nlohmann::json::array({"No File", "Load..."})) << "read in the firmware dialog";
    EXPECT_EQ(report["reads"][1]["enabled"], false) << "the pending firmware locks the selector";
    // The colour dialog is listed because an "answer" step served it; the firmware dialog, worked
    // by steps of its own, is not.
    ASSERT_EQ(report["shown"].size(), 1u);
    EXPECT_EQ(report["shown"][0]["kind"], "color");
    // The Windows colour dialog holds 16 custom colours.
    EXPECT_EQ(report["shown"][0]["customColors"].size(), 16u);
}

TEST_F(UiCommand, ScriptEndingWithoutButtonCancelsAndWritesNothing) {
    const std::string script = Script("s.json", R"({"steps": [{"click": 3310}]})");
    const auto out = folder_ / "out.DAT";
    const RunResult run = Run("ui sheet --without-skin --script " + script + " -o " + ShellQuote(out.string()));
    // A script without a closing button is no error: the status is 0, the sheet counts as
    // cancelled and no output file appears.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["result"], 2);
    EXPECT_FALSE(std::filesystem::exists(out));
}

struct BadScriptCase {
    const char* name;
    const char* script;
    // A part of the expected text on standard error, not the whole message.
    const char* message;
};

// The step named is the one at fault, which need not be the last one run: the unfitting answer is
// reported as step 1, though the mismatch shows when the click in step 2 opens the box. The
// scripts whose step 2 is wrong start with a valid read, which proves the counting.
const BadScriptCase kBadScripts[] = {
    {"NotJson", "{steps", "not valid JSON"},
    {"UnknownAction", R"({"steps": [{"read": 3301}, {"jump": 1}]})", "step 2: a step needs exactly one of"},
    {"NoSuchControl", R"({"steps": [{"read": 3301}, {"click": 9999}]})", "step 2: no control 9999"},
    {"NoSuchPage", R"({"steps": [{"page": "Colours"}]})", "step 1: the sheet has no page \"Colours\""},
    {"SnapshotWithoutFolder", R"({"steps": [{"snapshot": "x"}]})", "step 1: a snapshot needs --snapshot DIR"},
    {"SnapshotNameLeavesTheFolder", R"({"steps": [{"snapshot": "../x"}]})", "step 1: \"snapshot\" takes a plain"},
    {"WrongAnswerForTheBox", R"({"steps": [{"answer": "file", "path": "x"}, {"click": 3332}]})",
     "step 1: the answer \"file\" does not fit the message"},
};

class UiCommandBadScript : public UiCommand, public ::testing::WithParamInterface<BadScriptCase> {};

TEST_P(UiCommandBadScript, IsReportedWithItsStep) {
    const RunResult run = Run("ui sheet --without-skin --script " + Script("bad.json", GetParam().script));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Even where a read came before the bad step, no partial report may be printed.
    EXPECT_TRUE(run.out.empty()) << run.out;
}

INSTANTIATE_TEST_SUITE_P(UiCommand, UiCommandBadScript, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiCommand, PrinterSheetOk) {
    const RunResult run = Run("ui printer --script " + Script("p.json", R"({"steps": [{"read": 3203}, {"press": "ok"}]})"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["result"], 1);
    // Compares the first five characters, so the rest of the note can change freely.
    EXPECT_EQ(report["reads"][0]["text"].get<std::string>().substr(0, 5), "Note:");
}

TEST_F(UiCommand, HelpDescribesTheScript) {
    const RunResult run = Run("ui sheet --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--script FILE.json"), std::string::npos);
    EXPECT_NE(run.out.find("--without-skin"), std::string::npos);
}

}  // namespace
}  // namespace orvale::test
