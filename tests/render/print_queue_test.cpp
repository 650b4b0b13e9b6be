// Routing of the job stream to the spooler and the print queue, and what
// the queue holds after failures.
#include "platform/printhost.h"
#include "tests/render/render_test_support.h"

namespace orvale::test {
namespace {

using printhost::PrintDocument;
using printhost::PrintOutcome;
using printhost::PrintRequest;

// A page that looks into the queue folder while GDI draws it.
class QueueWatcher : public printhost::PageSource {
public:
    explicit QueueWatcher(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void RenderBand(const printhost::BandTarget&) const override { seen = FilesIn(folder_); }
    mutable std::vector<std::filesystem::path> seen;

private:
    std::filesystem::path folder_;
};

class Routing : public PrinterFixture {
protected:
    // A small piece (1 x 1 inch at 75 DPI) keeps pages cheap, so that long
    // jobs are made of many pages.
    PrintRequest Request(JobRecord record, std::size_t pages) {
        PrintRequest r;
        r.printer = kTestPrinter;
        r.documentName = u"Queue";
        r.devMode = RecordBytes(record);
        for (std::size_t i = 0; i < pages; ++i) r.pages.push_back(printhost::BlankPage());
        return r;
    }
    static JobRecord Small() { return PieceRecord(254, 254, 75); }
    std::vector<platform::SpooledJob> Jobs() const { return platform::TestPrinterJobs(kTestPrinter); }
};

TEST_F(Routing, SendToLaserOffAbortsTheSpoolerJobAndKeepsTheQueueFile) {
    JobRecord record = Small();
    record.SendToLaser = 0;
    const PrintOutcome out = PrintDocument(Request(record, 1));
    EXPECT_FALSE(out.endDoc);
    EXPECT_TRUE(out.portBytes.empty());
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(Jobs()[0].state, platform::JobState::Cancelled);
    const auto files = FilesIn(QueueFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".prn");
    EXPECT_EQ(ReadAll(files[0]).substr(ReadAll(files[0]).size() - 5), "fiber");
}

TEST_F(Routing, BothSwitchesOffSendNothingAndStillEndTheDocument) {
    JobRecord record = Small();
    record.SendToLaser = 0;
    record.SendToManager = 0;
    const PrintOutcome out = PrintDocument(Request(record, 2));
    EXPECT_TRUE(out.startDoc);
    EXPECT_EQ(out.pageResults, (std::vector<BOOL>{TRUE, TRUE}));
    EXPECT_FALSE(out.endDoc);  // the spooler's copy is discarded
    EXPECT_TRUE(out.portBytes.empty());
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

TEST_F(Routing, QueueFileGainsItsExtensionOnlyAtTheEnd) {
    // About 300 bytes a page: 140 pages make a job of more than 40000 bytes.
    PrintRequest request = Request(Small(), 140);
    auto watcher = std::make_shared<QueueWatcher>(QueueFolder());
    request.pages.back() = watcher;
    const PrintOutcome out = PrintDocument(request);
    ASSERT_GT(out.portBytes.size(), 40000u);
    ASSERT_EQ(watcher->seen.size(), 1u);
    EXPECT_EQ(watcher->seen[0].filename(), "12172026154833123");
    const auto files = FilesIn(QueueFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "12172026154833123.prn");
    EXPECT_EQ(ReadAll(files[0]), Bytes(out.portBytes));
}

TEST_F(Routing, FullQueueFolderReceivesNothingForTheJob) {
    std::filesystem::create_directories(QueueFolder());
    const auto old = QueueFolder() / "01012026000000000.prn";
    { std::ofstream touch(old); }
    std::filesystem::resize_file(old, 101ull * 1024 * 1024);  // sparse: no real space taken
    const PrintOutcome out = PrintDocument(Request(Small(), 140));
    EXPECT_TRUE(out.endDoc);
    EXPECT_GT(out.portBytes.size(), 40000u);
    EXPECT_EQ(FilesIn(QueueFolder()), std::vector<std::filesystem::path>{old});
}

TEST_F(Routing, WritePrinterFailureMidJobLatchesAndDeletesTheQueueFile) {
    // The first 32768 bytes reach the spooler (and start the queue file);
    // the second piece fails: the job ends aborted, with the write's error.
    platform::FailWritePrinterAfterCalls(1);
    const PrintOutcome out = PrintDocument(Request(Small(), 240));
    EXPECT_FALSE(out.endDoc);
    ASSERT_TRUE(out.refusal.has_value());
    EXPECT_EQ(out.refusal->error, static_cast<DWORD>(ERROR_WRITE_FAULT));
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(Jobs()[0].bytes, 32768u);
    EXPECT_EQ(Jobs()[0].state, platform::JobState::Cancelled);
    EXPECT_TRUE(out.portBytes.empty()) << "the 32768 bytes taken never reach the machine";
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

TEST_F(Routing, ShortWriteIsAFailureToo) {
    platform::ShortWritePrinterAfterBytes(40000);
    PrintDocument(Request(Small(), 240));
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

TEST_F(Routing, QueueFileThatCannotBeCreatedLeavesTheSpoolerPathAlone) {
    platform::FailFileCreationMatching(u"*/PrintQueue/*");
    const PrintOutcome out = PrintDocument(Request(Small(), 1));
    EXPECT_TRUE(out.endDoc);
    EXPECT_FALSE(out.portBytes.empty());
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

TEST_F(Routing, MissingDataFolderIsCreatedLevelByLevel) {
    const auto profile = folder_ / "fresh" / "profile";
    ::setenv("APPDATA", profile.string().c_str(), 1);
    const PrintOutcome out = PrintDocument(Request(Small(), 1));
    EXPECT_TRUE(out.endDoc);
    const auto files = FilesIn(profile / "Orvale Laser" / "PrintQueue");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadAll(files[0]), Bytes(out.portBytes));
}

TEST_F(Routing, OnlyTheFirst256FilesCountTowardsTheLimit) {
    std::filesystem::create_directories(QueueFolder());
    for (int i = 0; i < 256; ++i) {
        std::ofstream small(QueueFolder() / ("a" + std::to_string(1000 + i) + ".prn"));
        small << "job";
    }
    // Listed after the first 256 names, so not counted.
    const auto big = QueueFolder() / "b.prn";
    { std::ofstream touch(big); }
    std::filesystem::resize_file(big, 101ull * 1024 * 1024);
    PrintDocument(Request(Small(), 1));
    EXPECT_TRUE(std::filesystem::exists(QueueFolder() / "12172026154833123.prn"));

    // The same large file among the first 256 stops the next job's file.
    std::filesystem::remove(QueueFolder() / "12172026154833123.prn");
    std::filesystem::rename(big, QueueFolder() / "a0999.prn");
    PrintDocument(Request(Small(), 1));
    EXPECT_FALSE(std::filesystem::exists(QueueFolder() / "12172026154833123.prn"));
    EXPECT_EQ(FilesIn(QueueFolder()).size(), 257u);
}

TEST_F(Routing, QueueFileThatLosesALoadIsDropped) {
    // The second buffer load cannot be written to the queue file: a file
    // missing a piece would be a broken job, so none is left; the spooler
    // still receives the whole job.
    platform::FailNthFileWrite(2);
    const PrintOutcome out = PrintDocument(Request(Small(), 240));
    EXPECT_TRUE(out.endDoc);
    EXPECT_GT(out.portBytes.size(), 2u * 32768u);
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

TEST_F(Routing, JobCancelledAfterItsQueueFileStartedLeavesNothingBehind) {
    PrintRequest request = Request(Small(), 240);
    request.cancelBeforePage = 200;  // the first 32768 bytes have started the file by then
    auto watcher = std::make_shared<QueueWatcher>(QueueFolder());
    request.pages[199] = watcher;
    const PrintOutcome out = PrintDocument(request);
    ASSERT_EQ(watcher->seen.size(), 1u);
    EXPECT_FALSE(out.pageResults.back());
    EXPECT_FALSE(out.endDoc);
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

}  // namespace
}  // namespace orvale::test
