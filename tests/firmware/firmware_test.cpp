// The firmware-update job printed through the driver library: no page
// reaches the machine, the S-record file does, line by line between the
// flash prologue and the terminator, each line its own flushed piece.
#include "platform/printhost.h"
#include "platform/user_hooks.h"
#include "platform_test/engine_control.h"
#include "tests/render/render_test_support.h"

#include <fstream>
#include <numeric>

namespace orvale::test {
namespace {

using printhost::PrintDocument;
using printhost::PrintOutcome;
using printhost::PrintRequest;

const std::string kPrologue = "FLASH\r\n";
const std::string kHeaderRecord = "S00600004844521B\r\n";
const std::string kClosing = std::string(".\r\n\0", 4) + std::string(4091, ' ') + "fiber";

struct ShownBox {
    HWND owner;
    std::u16string caption;
    std::u16string text;
    UINT flags;
};

class FirmwareJob : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        platform::SetModalHook([this](platform::ModalTurn& turn) {
            boxes_.push_back({turn.owner, turn.caption, turn.text, turn.flags});
            turn.button = IDOK;
            turn.answered = true;
            return true;
        });
    }
    void TearDown() override {
        platform::SetModalHook(nullptr);
        PrinterFixture::TearDown();
    }

    std::filesystem::path WriteFirmware(const std::string& bytes) const {
        const auto path = folder_ / "update.hex";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static JobRecord FirmwareRecord(const std::filesystem::path& file) {
        JobRecord record = DocumentRecord();
        record.UpdateFirmware = 1;
        const std::u16string path = Wide(file);
        std::fill(std::begin(record.FirmwareFile), std::end(record.FirmwareFile), u'\0');
        std::copy(path.begin(), path.end(), record.FirmwareFile);
        return record;
    }

    // A drawn page, to show that nothing of it is sent.
    static PrintOutcome Print(const JobRecord& record) {
        PrintRequest request;
        request.printer = kTestPrinter;
        request.documentName = u"Firmware";
        request.devMode = RecordBytes(record);
        auto page = std::make_shared<printhost::DisplayList>();
        page->AddFill({10, 10, 200, 200}, RGB(0, 0, 0));
        request.pages = {page, printhost::BlankPage()};
        return PrintDocument(request);
    }

    std::vector<ShownBox> boxes_;
};

struct LineCase {
    const char* name;
    std::string file;
    std::vector<std::string> lines;  // the pieces between the prologue and the closing
};

class FirmwareLines : public FirmwareJob, public ::testing::WithParamInterface<LineCase> {
protected:
    std::vector<std::string> Pieces() const {
        std::vector<std::string> pieces{kPrologue, kHeaderRecord};
        pieces.insert(pieces.end(), GetParam().lines.begin(), GetParam().lines.end());
        pieces.push_back(kClosing);
        return pieces;
    }
};

TEST_P(FirmwareLines, ReachTheMachineBetweenPrologueAndTerminator) {
    const PrintOutcome out = Print(FirmwareRecord(WriteFirmware(GetParam().file)));
    ASSERT_EQ(out.stoppedAt, printhost::PrintStage::Done) << out.error;
    EXPECT_TRUE(out.startDoc);
    EXPECT_TRUE(out.endDoc);
    const std::vector<std::string> pieces = Pieces();
    EXPECT_EQ(Bytes(out.portBytes), std::accumulate(pieces.begin(), pieces.end(), std::string()));
    EXPECT_TRUE(boxes_.empty());
    // A firmware update is never stored for the job manager.
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

TEST_P(FirmwareLines, LeaveAsOneFlushedPieceEach) {
    // With WritePrinter failing after n calls, the spooler holds exactly the
    // first n pieces: each piece was one call.
    const std::vector<std::string> pieces = Pieces();
    const JobRecord record = FirmwareRecord(WriteFirmware(GetParam().file));
    std::size_t expected = 0;
    for (std::size_t n = 1; n <= pieces.size(); ++n) {
        expected += pieces[n - 1].size();
        platform::FailWritePrinterAfterCalls(static_cast<unsigned>(n));
        const PrintOutcome out = Print(record);
        platform::ClearWritePrinterFaults();
        // A failing machine does not change what the document end reports.
        EXPECT_TRUE(out.endDoc) << n;
        const auto jobs = platform::TestPrinterJobs(kTestPrinter);
        ASSERT_FALSE(jobs.empty());
        EXPECT_EQ(jobs.back().bytes, expected) << "after " << n << " pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FirmwareLines,
    ::testing::Values(
        LineCase{"TwoLines", "S1130000285F245F2212226A000424290008237C2A\nS9030000FC\n",
                 {"S1130000285F245F2212226A000424290008237C2A\r\n", "S9030000FC\r\n"}},
        LineCase{"LastLineWithoutLineFeed", "S1070000AABBCC0F\nS9030000FC",
                 {"S1070000AABBCC0F\r\n", "S9030000FC\r\n"}},
        // Read as text, a CR LF line end arrives as one LF.
        LineCase{"WindowsLineEnds", "S107\r\nS903\r\n", {"S107\r\n", "S903\r\n"}},
        LineCase{"EmptyLine", "S107\n\nS903\n", {"S107\r\n", "\r\n", "S903\r\n"}},
        LineCase{"EmptyFile", "", {}},
        // Lines longer than the 4096-byte line buffer still leave as one
        // line with one CR LF.
        LineCase{"LineFillingTheBuffer", std::string(4095, 'A') + "\nS9\n", {std::string(4095, 'A') + "\r\n", "S9\r\n"}},
        LineCase{"LineLongerThanTheBuffer", std::string(10000, 'B') + "\nS9\n",
                 {std::string(10000, 'B') + "\r\n", "S9\r\n"}},
        LineCase{"LongLastLineWithoutLineFeed", "S1\n" + std::string(8190, 'C'),
                 {"S1\r\n", std::string(8190, 'C') + "\r\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirmwareJob, MissingFileIsReportedAndNothingIsSent) {
    const PrintOutcome out = Print(FirmwareRecord(folder_ / "no-such.hex"));
    EXPECT_TRUE(out.endDoc);
    EXPECT_TRUE(out.portBytes.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].owner, nullptr);
    EXPECT_EQ(boxes_[0].caption, u"Warning");
    EXPECT_EQ(boxes_[0].text, u"Fail to open the firmware hex file!");
    EXPECT_EQ(boxes_[0].flags, static_cast<UINT>(MB_OK));
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

// Flashing the machine with something that is not an S-record text would
// leave it with broken firmware: such a file is refused before the machine
// is told to flash.
TEST_F(FirmwareJob, FileThatIsNotTextIsRefusedWhole) {
    const PrintOutcome out = Print(FirmwareRecord(WriteFirmware(std::string("S107\nS1\0\x07\n", 10))));
    EXPECT_TRUE(out.endDoc);
    EXPECT_TRUE(out.portBytes.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, u"Fail to open the firmware hex file!");
}

TEST_F(FirmwareJob, UnreadablePathIsReported) {
    // A folder opens but cannot be read as a file.
    const PrintOutcome out = Print(FirmwareRecord(folder_));
    EXPECT_TRUE(out.portBytes.empty());
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(FirmwareJob, WithoutSendToLaserTheBytesGoNowhere) {
    JobRecord record = FirmwareRecord(WriteFirmware("S107\nS903\n"));
    record.SendToLaser = 0;
    const PrintOutcome out = Print(record);
    EXPECT_TRUE(out.endDoc);
    EXPECT_TRUE(out.portBytes.empty());
    const auto jobs = platform::TestPrinterJobs(kTestPrinter);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].bytes, 0u);
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
    EXPECT_TRUE(boxes_.empty());
}

// A page too large for one bitmap is banded; the firmware job must still
// end each page after one band instead of leaving GDI asking for more.
TEST_F(FirmwareJob, BandedPagesEndAndOnlyTheFirmwareIsSent) {
    platform::FailBitmapsAbove(300u * 1024 * 1024);
    JobRecord record = PieceRecord(2159, 2794, 1200);  // 10200 x 13200 dots: banded
    record.UpdateFirmware = 1;
    const std::u16string path = Wide(WriteFirmware("S107\n"));
    std::copy(path.begin(), path.end(), record.FirmwareFile);
    record.FirmwareFile[path.size()] = u'\0';
    const PrintOutcome out = Print(record);
    platform::FailBitmapsAbove(SIZE_MAX);
    EXPECT_TRUE(out.banded);
    ASSERT_EQ(out.bandOrigins.size(), 2u);
    for (const auto& origins : out.bandOrigins) {
        ASSERT_EQ(origins.size(), 2u);
        EXPECT_EQ(origins.back().x, -1);
        EXPECT_EQ(origins.back().y, -1);
    }
    EXPECT_TRUE(out.endDoc);
    const std::string bytes(out.portBytes.begin(), out.portBytes.end());
    EXPECT_EQ(bytes, kPrologue + kHeaderRecord + "S107\r\n" + kClosing);
}

TEST_F(FirmwareJob, WithNobodyToAnswerTheWarningGoesToStandardError) {
    platform::SetModalHook(nullptr);
    ::testing::internal::CaptureStderr();
    const PrintOutcome out = Print(FirmwareRecord(folder_ / "gone.hex"));
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(out.endDoc);
    EXPECT_NE(shown.find("Warning: Fail to open the firmware hex file!"), std::string::npos) << shown;
}

}  // namespace
}  // namespace orvale::test
