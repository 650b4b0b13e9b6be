// `orvale ui skin`: the built program calling the real skinned dialog
// library by a script, the record it writes on OK only, its report and its
// refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/record.h"
#include "tests/support/description_builder.h"
#include "tests/support/orvale_program.h"

namespace orvale::test {
namespace {

// Drives `ui skin` end to end. A test writes its steps as JSON into a scratch folder, passes the
// quoted path on the command line, and then checks the exit status, the JSON report and the output
// record. Status 0 covers a dialog that ran, whether it ended by OK or not, and the report's
// "result" tells the two apart; status 2 is a refusal with a message in the error text. The folder
// is made before each test and removed after it, so records and scripts do not leak from one test
// into another.
class UiSkinCommand : public ::testing::Test {
protected:
    void SetUp() override { folder_ = ScratchFolder("ui_skin_command"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Each script in a file of its own, so that a table of cases can hold several.
    std::string Script(const std::string& text) {
        // The counter goes up before it is used, so a test gets script1.json, script2.json and so
        // on. With one fixed name, a table that builds all its command lines first would run every
        // case with the last script.
        const auto path = folder_ / ("script" + std::to_string(++scripts_) + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the program is started to read it.
        std::ofstream(path) << text;
        // The path comes back already quoted for the shell; callers paste it into the arguments as
        // it is and must not quote it again.
        return ShellQuote(path.string());
    }
    RunResult Run(const std::string& arguments) {
        RunPlace place;
        place.folder = folder_;
        place.errFile = folder_ / "stderr.txt";
        return RunOrvale("ui skin " + arguments, place);
    }
    std::vector<char> Bytes(const std::filesystem::path& path) {
        // A file that cannot be opened gives an empty vector, so a missing record shows up as a
        // failed size or content check.
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path folder_;
    int scripts_ = 0;
};

TEST_F(UiSkinCommand, OkWritesTheRecordAndTheReportCarriesWhatTheScriptSaw) {
    // Controls are looked for on the shown tab first; the Color Mapping tab
    // has no 1123 of its own (the General tab's is a spin button), so there
    // 1123 is the title bar.
    const std::string script = Script(R"({"steps": [
        {"page": 1},
        {"read": 1123},
        {"page": "Erweitert"},
        {"hover": 1158},
        {"snapshot": "advanced"},
        {"page": 0},
        {"press": "ok"}]})");
    const auto out = folder_ / "out.DAT";
    // The title holds a space and needs its own quotes. It comes back in the report because the
    // script reads 1123 while tab 1 is shown.
    const RunResult run = Run("--set Language=3 --set RasterPower=40 --parent-title 'Job settings' --script " + script +
                              " --snapshot " + ShellQuote((folder_ / "pics").string()) + " -o " + ShellQuote(out.string()));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["result"], 1);
    ASSERT_EQ(report["reads"].size(), 1u);
    EXPECT_EQ(report["reads"][0]["text"], "Job settings");
    ASSERT_EQ(report["snapshots"].size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "pics" / "advanced.png"));
    const std::vector<char> written = Bytes(out);
    // This has to stop the test: the memcpy below takes sizeof record bytes and would read past
    // the end of a shorter file.
    ASSERT_EQ(written.size(), sizeof(common::JobRecord));
    common::JobRecord record{};
    std::memcpy(&record, written.data(), sizeof record);
    EXPECT_EQ(record.Language, 3);
    EXPECT_EQ(record.RasterPower, 40);
}

TEST_F(UiSkinCommand, CancelCloseAndAnEndedScriptReturnZeroAndWriteNothing) {
    // The first two steps dismiss the dialog; the third only changes the tab, so the script runs
    // out with the dialog still open. As no round may create out.DAT, the rounds can share its
    // name.
    for (const std::string steps : {R"({"press": "cancel"})", R"({"press": "close"})", R"({"page": 2})"}) {
        const auto out = folder_ / "out.DAT";
        const RunResult run = Run("--script " + Script(R"({"steps": [)" + steps + "]}") + " -o " + ShellQuote(out.string()));
        ASSERT_EQ(run.status, 0) << steps << ": " << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["result"], 0) << steps;
        EXPECT_FALSE(std::filesystem::exists(out)) << steps;
    }
}

TEST_F(UiSkinCommand, TheInformationButtonsAboutBoxTakesTheNextSteps) {
    // The first "ok" closes the about box and the second the dialog under it. Result 1 shows that
    // the second one got there, since a script that ends with the dialog open reports 0.
    const RunResult run = Run("--script " + Script(R"({"steps": [
        {"press": "info"}, {"read": 1161}, {"press": "ok"}, {"press": "ok"}]})"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["result"], 1);
    ASSERT_EQ(report["reads"].size(), 1u);
    EXPECT_EQ(report["reads"][0]["text"], "9.02 Production");
}

TEST_F(UiSkinCommand, TheRecordComesFromASettingsFile) {
    common::JobRecord record = common::DefaultJobRecord();
    record.VectorSpeed = 12;
    const auto in = folder_ / "in.DAT";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(&record), sizeof record);
    const auto out = folder_ / "out.DAT";
    const RunResult run = Run("--devmode " + ShellQuote(in.string()) + " --script " + Script(R"({"steps": [{"press": "ok"}]})") +
                              " -o " + ShellQuote(out.string()));
    ASSERT_EQ(run.status, 0) << run.err;
    // The General page stores the piece size as a user-defined size.
    record.dmPublic.dmPaperSize = 256;
    // The whole record is compared byte for byte, so apart from dmPaperSize the dialog must hand
    // back each field as it was read from the file.
    const std::vector<char> expected(reinterpret_cast<const char*>(&record), reinterpret_cast<const char*>(&record) + sizeof record);
    EXPECT_EQ(Bytes(out), expected);
}

TEST_F(UiSkinCommand, TheSheetWithNewUiHandsOverToTheSkinnedDialog) {
    // The fixture's Run puts "ui skin" in front of its arguments, so this test fills in the
    // RunPlace itself to start `ui sheet`.
    RunPlace place;
    place.folder = folder_;
    place.errFile = folder_ / "stderr.txt";
    const auto out = folder_ / "out.DAT";
    const RunResult run = RunOrvale("ui sheet --set NewUI=1 --set Language=2 --script " +
                                        Script(R"({"steps": [{"read": 1030}, {"press": "ok"}]})") + " -o " +
                                        ShellQuote(out.string()),
                                    place);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    ASSERT_EQ(report["reads"].size(), 1u);
    EXPECT_EQ(report["reads"][0]["text"], "Général") << "the skinned dialog's first tab, in French";
    EXPECT_TRUE(std::filesystem::exists(out));
}

TEST_F(UiSkinCommand, RefusesWhatIsNotThere) {
    struct Case {
        std::string arguments;
        // Only a part of the message is needed, which leaves the wording after "step 1:" free.
        std::string error;
    };
    const auto shortFile = folder_ / "short.DAT";
    // Inserting a std::string writes its full length, so all 300 zero bytes reach the file; a C
    // string would stop at the first one.
    std::ofstream(shortFile, std::ios::binary) << std::string(300, '\0');
    // All the scripts are written while this array is built, before the first run. Page 3 is just
    // past the last tab, as page 2 is accepted in the cancel test above.
    const Case cases[] = {
        {"--script " + Script(R"({"steps": [{"page": "Nowhere"}]})"), "step 1: the dialog has no tab \"Nowhere\""},
        {"--script " + Script(R"({"steps": [{"page": 3}]})"), "step 1: the dialog has no tab 3"},
        {"--script " + Script(R"({"steps": [{"press": "apply"}]})"), "step 1:"},
        {"--script " + Script(R"({"steps": [{"hover": 4242}]})"), "step 1:"},
        {"--script " + Script(R"({"steps": [{"press": "later"}]})"), "\"press\" takes"},
        {"--devmode " + ShellQuote(shortFile.string()), "holds 300 bytes"},
        {"--without-skin", "--without-skin"},
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.arguments << " said: " << run.err;
    }
}

TEST_F(UiSkinCommand, ScriptsReachTheControlsOfTheShownTabFirst) {
    // 1123 is the title bar of the main dialog and the General tab's vector
    // frequency increase button; 1043 the Color Mapping tab's delete button.
    const std::string script = Script(R"({"steps": [
        {"click": 1123},
        {"page": 1},
        {"check": 1040, "checked": true},
        {"click": 1043},
        {"press": "ok"}]})");
    const auto out = folder_ / "out.DAT";
    // Starting from 30, one click on the General tab's button gives 31. Had the title bar been
    // taken for 1123, the value would still be 30.
    const RunResult run = Run("--set VectorFrequency=30 --script " + script + " -o " + ShellQuote(out.string()));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<char> written = Bytes(out);
    ASSERT_EQ(written.size(), sizeof(common::JobRecord));
    common::JobRecord record{};
    std::memcpy(&record, written.data(), sizeof record);
    EXPECT_EQ(record.VectorFrequency, 31);
    EXPECT_EQ(record.ColorMapping, 1);
    EXPECT_EQ(record.ColorCount, 5);
}

}  // namespace
}  // namespace orvale::test
