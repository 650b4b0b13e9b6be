// Outputs written by the orvale command: a link followed and its file
// replaced whole, a pipe written in place, "-" as standard output and
// standard input, and a failed write that keeps the old content.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.h"
#include "tests/support/orvale_program.h"
#include "tools/recordjson/output_file.h"

namespace {

namespace fs = std::filesystem;
using orvale::test::ReadBytes;
using orvale::test::RunOrvale;
using orvale::test::RunResult;
using orvale::test::ScratchFolder;
using orvale::test::WriteBytes;

constexpr std::size_t kRecordSize = 2860;
constexpr std::size_t kRasterPowerOffset = 256;

class OutputFiles : public ::testing::Test {
protected:
    RunResult Orvale(const std::string& arguments) {
        return RunOrvale(arguments, {folder_.path(), folder_ / "stderr.txt"});
    }
    std::string Text(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    ScratchFolder folder_;
};

// Each way of naming an existing file: the file that changes is the one the
// name leads to, the links stay links, and nothing is left beside them.
TEST_F(OutputFiles, LinksAreFollowedAndTheirFileReplaced) {
    fs::create_directories(folder_ / "sub");
    WriteBytes(folder_ / "sub" / "real.DAT", {1, 2, 3});
    fs::create_symlink("sub/real.DAT", folder_ / "one.DAT");   // relative
    fs::create_symlink("one.DAT", folder_ / "two.DAT");        // a link to a link
    fs::create_symlink(folder_ / "sub" / "new.DAT", folder_ / "dangling.DAT");  // its file made
    struct Case {
        const char* output;
        const char* file;
        int power;
    };
    const Case cases[] = {
        {"one.DAT", "sub/real.DAT", 11},
        {"two.DAT", "sub/real.DAT", 12},
        {"dangling.DAT", "sub/new.DAT", 13},
    };
    for (const auto& c : cases) {
        const RunResult run = Orvale("settings new -o " + std::string(c.output) + " --set RasterPower=" +
                                     std::to_string(c.power));
        ASSERT_EQ(run.status, 0) << c.output << ": " << run.err;
        EXPECT_TRUE(fs::is_symlink(folder_ / c.output)) << c.output;
        const auto bytes = ReadBytes(folder_ / c.file);
        ASSERT_EQ(bytes.size(), kRecordSize) << c.output;
        EXPECT_EQ(bytes[kRasterPowerOffset], c.power) << c.output;
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder_ / "sub")) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"new.DAT", "real.DAT"}));

    // settings set changes the file a link leads to, in place.
    ASSERT_EQ(Orvale("settings set two.DAT RasterPower=14").status, 0);
    EXPECT_TRUE(fs::is_symlink(folder_ / "two.DAT"));
    EXPECT_EQ(ReadBytes(folder_ / "sub" / "real.DAT")[kRasterPowerOffset], 14);
}

TEST_F(OutputFiles, AReplacedFileKeepsItsPermissions) {
    WriteBytes(folder_ / "a.DAT", {1});
    fs::permissions(folder_ / "a.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Orvale("settings new -o a.DAT").status, 0);
    EXPECT_EQ(fs::status(folder_ / "a.DAT").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReadBytes(folder_ / "a.DAT").size(), kRecordSize);
}

// A named pipe stays a pipe: the record goes through it to its reader.
TEST_F(OutputFiles, APipeIsWrittenInPlace) {
    const fs::path fifo = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Text(fifo); });
    const RunResult run = Orvale("settings new -o pipe --set RasterPower=21");
    reader.join();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    ASSERT_EQ(received.size(), kRecordSize);
    EXPECT_EQ(received[kRasterPowerOffset], 21);
    for (const auto& name : folder_.Names()) EXPECT_EQ(name.find(".pipe"), std::string::npos) << name;
}

// "-" is standard output for -o and standard input for a job to read.
TEST_F(OutputFiles, DashIsStandardOutputAndStandardInput) {
    const RunResult record = Orvale("settings new -o - --set RasterPower=33");
    ASSERT_EQ(record.status, 0) << record.err;
    ASSERT_EQ(record.out.size(), kRecordSize);
    EXPECT_EQ(record.out[kRasterPowerOffset], 33);
    EXPECT_FALSE(fs::exists(folder_ / "-"));

    const RunResult merged = Orvale("settings merge -o - > merged.DAT");
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(ReadBytes(folder_ / "merged.DAT").size(), kRecordSize);
    EXPECT_NE(merged.err.find("\"refused\""), std::string::npos) << "the result on standard error";
}

// A name whose folder does not exist, or that is a folder: a message naming
// it and the reason, and nothing changed.
TEST_F(OutputFiles, AnOutputThatCannotBeWrittenIsReportedAndChangesNothing) {
    fs::create_directories(folder_ / "dir");
    fs::create_symlink(folder_ / "missing" / "x.DAT", folder_ / "lost.DAT");
    struct Case {
        const char* output;
        const char* message;
    };
    const Case cases[] = {
        {"lost.DAT", "lost.DAT: Fail to save data in the file! ('lost.DAT': No such file or directory (no new file can be made in '"},
        {"dir", "dir: Fail to save data in the file! ('dir' is a folder; give a file name)"},
        {"missing/x.DAT", "('missing/x.DAT': No such file or directory (no new file can be made in 'missing'))"},
    };
    for (const auto& c : cases) {
        const RunResult run = Orvale("settings new -o " + std::string(c.output));
        EXPECT_EQ(run.status, 1) << c.output;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_symlink(folder_ / "lost.DAT"));
    EXPECT_TRUE(fs::is_empty(folder_ / "dir"));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// The writer itself: content that cannot be made whole leaves the old file
// byte for byte, through a link too, and no temporary file behind.
TEST(OutputWriter, AFailedWriteKeepsTheOldContent) {
    ScratchFolder folder;
    WriteBytes(folder / "old.bin", {7, 7, 7});
    fs::create_symlink("old.bin", folder / "link.bin");
    for (const char* name : {"old.bin", "link.bin"}) {
        std::string error;
        const bool written = orvale::tool::WriteOutput(
            (folder / name).string(),
            [](std::FILE* out, std::string& why) {
                std::fputs("half of it", out);
                why = "the picture cannot be made";
                return false;
            },
            error);
        EXPECT_FALSE(written) << name;
        EXPECT_EQ(error, "the picture cannot be made");
        EXPECT_EQ(ReadBytes(folder / "old.bin"), (std::vector<unsigned char>{7, 7, 7})) << name;
        EXPECT_EQ(folder.Names().size(), 2u) << name;
    }
    // And a whole one replaces it.
    std::string error;
    const std::vector<std::uint8_t> bytes = {1, 2};
    ASSERT_TRUE(orvale::tool::WriteOutputBytes((folder / "link.bin").string(), bytes, error)) << error;
    EXPECT_EQ(ReadBytes(folder / "old.bin"), (std::vector<unsigned char>{1, 2}));
    EXPECT_TRUE(fs::is_symlink(folder / "link.bin"));
}

}  // namespace
