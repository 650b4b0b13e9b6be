// `orvale description build` and `show`: the JSON round trip of the
// shipped machine, refused files and sources, and help on every level.
#include "loading.h"
#include "tests/support/orvale_program.h"
#include "tests/support/quarne_description.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orvale::test {
namespace {

// Reads in binary so no line end is translated and the text equals the stored bytes. A file that
// cannot be opened gives an empty string, so a comparison with expected text also fails when the
// file has gone.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs orvale with `args`, each passed to it as one word.
RunResult RunOrvale(const std::vector<std::string>& args) {
    // Being static, the folder is made at the first call and then shared, so each run in this
    // process uses the same `err` path.
    static const auto folder = ScratchFolder("description-command-run");
    std::string arguments;
    // The space goes only between words: {"description", "show"} gives two quoted words with one
    // blank. ShellQuote keeps a path with blanks in it as a single argument.
    for (const auto& arg : args) arguments += (arguments.empty() ? "" : " ") + ShellQuote(arg);
    // The qualification is needed: this function hides the one of the same name in the enclosing
    // namespace, so a plain call would not find the version that takes a string.
    return orvale::test::RunOrvale(arguments, {{}, folder / "err"});
}

// The parser throws on a missing or malformed file, which GoogleTest reports as a failure of the
// running test.
nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

class DescriptionCommand : public testing::Test {
protected:
    void SetUp() override { folder_ = ScratchFolder("description-command"); }
    std::filesystem::path folder_;
};

TEST_F(DescriptionCommand, QuarneSurvivesBuildAndShowUnchanged) {
    // Kept as a string because the same path is passed as an argument to both runs.
    const auto file = (folder_ / "quarne.plt").string();
    const RunResult built = RunOrvale({"description", "build", QuarneSource().string(), "-o", file});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");  // no value of the shipped machine needs a correction
    // 536 bytes in all: the 256-byte header and five form entries of 56 bytes, which leaves no
    // room for pen entries or a first part.
    EXPECT_EQ(std::filesystem::file_size(file), 256u + 5 * 56);

    const RunResult shown = RunOrvale({"description", "show", file});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Both sides are parsed before they are compared, so key order and white space do not count,
    // but values and the order inside lists do.
    EXPECT_EQ(nlohmann::json::parse(shown.out), ReadJson(QuarneSource()));
}

TEST_F(DescriptionCommand, QuarneIsTheMachineLaterJobsPrintOn) {
    const auto d = LoadFile(BuildQuarneDescription(folder_));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->ModelName, "Quarne");
    // Lengths are in thousandths of a millimetre, 25400 to the inch: 24 in is 609600 and 12 in is
    // 304800, which agrees with the name of the first form.
    EXPECT_EQ(d->MaxWidth, 609600);
    EXPECT_EQ(d->MaxLength, 304800);
    EXPECT_NE(d->ColorInfo.Cyan.Y, 0);
    // Stops the test here on a wrong count, so entry 0 is read only when it exists.
    ASSERT_EQ(d->FormPart.Count, 5);
    EXPECT_STREQ(GetDescriptionForm(*d, 0).Name, "Quarne Bed 24 x 12 in");
}

TEST_F(DescriptionCommand, ShowPrintsTheCorrectedValues) {
    // The values set below are ones the loader changes or drops: the scale comes back as 10000, a
    // length of 0 as 15240000 (600 in), and missing colour data as a list of 30 numbers. "Tiny"
    // goes because it is under 1000 both ways, so "Kept" moves up to index 0.
    DescriptionSource s = PlainMachine();
    s.maxScale = 20000;
    s.maxLength = 0;
    s.colorInfo.reset();
    s.forms = {Form("Tiny", 10, 10), Form("Kept", 100000, 100000, {1, 2, 3, 4})};
    s.firstPart = {0xAB, 0x01};
    const auto file = WriteDescriptionFile(folder_ / "odd.plt", s);
    const RunResult shown = RunOrvale({"description", "show", file.string()});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto json = nlohmann::json::parse(shown.out);
    EXPECT_EQ(json["maxScale"], 10000);
    EXPECT_EQ(json["maxLength"], 15240000);
    EXPECT_EQ(json["devicePixelsPerInch"], 0);
    EXPECT_EQ(json["colorInfo"][0], 6380);
    EXPECT_EQ(json["colorInfo"].size(), 30u);
    ASSERT_EQ(json["forms"].size(), 1u);
    // Each inner pair starts with a string, so the JSON library builds an object from the outer
    // list, while the margins hold plain numbers and become an array.
    EXPECT_EQ(json["forms"][0], nlohmann::json({{"name", "Kept"}, {"width", 100000}, {"length", 100000},
                                                 {"margins", {1, 2, 3, 4}}}));
    // The first part is printed as lower-case hex, two digits a byte, so 0xAB 0x01 gives "ab01".
    EXPECT_EQ(json["firstPart"], "ab01");
    EXPECT_EQ(json["penEntries"], nullptr);
}

TEST_F(DescriptionCommand, BuildNotesTheValuesTheDriverCorrects) {
    auto source = ReadJson(QuarneSource());
    source["maxScale"] = 20000;
    // The temporary stream closes at the end of this statement, so the JSON is on disk before
    // orvale starts.
    std::ofstream(folder_ / "scaled.json") << source.dump();
    const RunResult built =
        RunOrvale({"description", "build", (folder_ / "scaled.json").string(), "-o", (folder_ / "s.plt").string()});
    // A corrected value is only a note on the error output; the build still succeeds. Compare the
    // scale of 70000 further down, which does not fit 16 bits and is refused.
    EXPECT_EQ(built.status, 0);
    EXPECT_NE(built.err.find("'maxScale' loads as 10000"), std::string::npos) << built.err;
}

TEST_F(DescriptionCommand, RefusedFilesNameTheReason) {
    // Each case spoils one thing in a copy of a good file, so the reason printed can only come
    // from that change.
    auto good = DescriptionBytes(PlainMachine());
    auto wrongSize = good;
    // The header size is the 16-bit value at offset 8; the only one a file may carry is 256.
    Patch<std::uint16_t>(wrongSize, 8, 260);
    auto wrongSignature = good;
    wrongSignature[0] = 'X';
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"short", std::vector<std::uint8_t>(good.begin(), good.begin() + 255), "shorter than its 256-byte header"},
        {"size", wrongSize, "header size is not 256"},
        {"signature", wrongSignature, "signature is not \"Plot\""},
    };
    for (const Case& c : cases) {
        const auto file = WriteBytes(folder_ / (std::string(c.name) + ".plt"), c.bytes);
        const RunResult shown = RunOrvale({"description", "show", file.string()});
        EXPECT_EQ(shown.status, 2) << c.name;
        EXPECT_NE(shown.err.find(c.reason), std::string::npos) << shown.err;
        // A refused file leaves standard output empty, so a caller reading the JSON never gets a
        // partial object.
        EXPECT_EQ(shown.out, "") << c.name;
    }
    const RunResult missing = RunOrvale({"description", "show", (folder_ / "none.plt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
}

TEST_F(DescriptionCommand, BadSourcesAreRefusedAndLeaveTheOutputAlone) {
    const auto output = folder_ / "keep.plt";
    // The earlier content shows whether a refused build touched its output: opening the file for
    // writing too early would already have emptied it.
    std::ofstream(output) << "previous";
    struct Case {
        const char* name;
        std::string json;
        const char* message;
    } cases[] = {
        {"not JSON", "{", "is not valid JSON"},
        {"unknown key", R"({"model":"X","maxWidth":1,"maxLength":1,"bedWidth":3})", "'bedWidth' is not a description key"},
        {"missing width", R"({"model":"X","maxLength":1})", "'maxWidth' is missing"},
        {"width not a number", R"({"model":"X","maxWidth":"wide","maxLength":1})", "'maxWidth' must be an integer"},
        {"scale out of range", R"({"model":"X","maxWidth":1,"maxLength":1,"maxScale":70000})",
         "'maxScale' must be an integer from 0 to 65535"},
        {"long model", R"({"model":"0123456789012345678901234567890123","maxWidth":1,"maxLength":1})",
         "'model' must be at most 31 characters"},
        {"model outside the code page", R"({"model":"\u4e2d","maxWidth":1,"maxLength":1})",
         "'model' has characters outside Windows-1252"},
        {"short colour list", R"({"model":"X","maxWidth":1,"maxLength":1,"colorInfo":[1,2]})",
         "'colorInfo' must be null or a list of 30 integers"},
        {"three margins", R"({"model":"X","maxWidth":1,"maxLength":1,"margins":[1,2,3]})", "'margins' must be a list of 4"},
        {"form without length", R"({"model":"X","maxWidth":1,"maxLength":1,"forms":[{"name":"A","width":5}]})",
         "'forms[0]' needs width and length"},
        {"form with a stray key",
         R"({"model":"X","maxWidth":1,"maxLength":1,"forms":[{"name":"A","width":5,"length":5,"depth":1}]})",
         "'forms[0].depth' is not a form key"},
    };
    for (const Case& c : cases) {
        // The same source file is overwritten in each round, and its stream is closed before the
        // build reads it.
        const auto source = folder_ / "bad.json";
        std::ofstream(source) << c.json;
        const RunResult built = RunOrvale({"description", "build", source.string(), "-o", output.string()});
        EXPECT_EQ(built.status, 2) << c.name;
        EXPECT_NE(built.err.find(c.message), std::string::npos) << c.name << ": " << built.err;
        // Checked after each case, so the first one that alters the output is named.
        EXPECT_EQ(Slurp(output), "previous") << c.name;
    }
}

TEST_F(DescriptionCommand, HelpOnEveryLevel) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--help"}, "description"},
        {{"description", "--help"}, "build SOURCE.json -o FILE"},
        {{"description", "build", "--help"}, "Usage: orvale description build"},
        {{"description", "show", "--help"}, "Usage: orvale description show"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunOrvale(c.args);
        EXPECT_EQ(r.status, 0) << c.args.back();
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
    // Help asked for exits with 0 on standard output, while an incomplete or unknown command exits
    // with 2, the status refused files give as well. The third call lacks `-o` and the last one
    // its file.
    EXPECT_EQ(RunOrvale({"description"}).status, 2);
    EXPECT_EQ(RunOrvale({"description", "paint"}).status, 2);
    EXPECT_EQ(RunOrvale({"description", "build", "only.json"}).status, 2);
    EXPECT_EQ(RunOrvale({"description", "show"}).status, 2);
}

}  // namespace
}  // namespace orvale::test
