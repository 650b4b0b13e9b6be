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
        LineCase{"LastLineWithoutLineFeed", "S1060000AABBCCC8\nS9030000FC",
                 {"S1060000AABBCCC8\r\n", "S9030000FC\r\n"}},
        // Read as text, a CR LF line end arrives as one LF.
        LineCase{"WindowsLineEnds", "S1060000AABBCCC8\r\nS9030000FC\r\n", {"S1060000AABBCCC8\r\n", "S9030000FC\r\n"}},
        LineCase{"EveryRecordType", "S00600004844521B\nS107001001020304de\nS206123456DEADD2\nS5030003F9\nS9030000FC\n",
                 {"S00600004844521B\r\n", "S107001001020304de\r\n", "S206123456DEADD2\r\n", "S5030003F9\r\n",
                  "S9030000FC\r\n"}}),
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

// Flashing the machine with anything but whole S-records would leave it
// with broken firmware: such a file is refused before the machine is told
// to flash, with the warning box, and the line that failed on standard
// error.
struct RefusedCase {
    const char* name;
    std::string file;
    std::string reason;  // on standard error
};

class RefusedFirmware : public FirmwareJob, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFirmware, NothingReachesTheMachine) {
    const JobRecord record = FirmwareRecord(WriteFirmware(GetParam().file));
    ::testing::internal::CaptureStderr();
    const PrintOutcome out = Print(record);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(out.endDoc);
    EXPECT_TRUE(out.portBytes.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, u"Warning");
    EXPECT_EQ(boxes_[0].text, u"Fail to open the firmware hex file!");
    EXPECT_NE(said.find("Fail to open the firmware hex file! " + GetParam().reason), std::string::npos) << said;
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFirmware,
    ::testing::Values(
        RefusedCase{"NotText", std::string("S1060000AABBCCC8\nS1\0\x07\n", 22), "The file holds something that is not S-record text."},
        RefusedCase{"EmptyFile", "", "The file holds no data record."},
        RefusedCase{"OnlyAnEndRecord", "S9030000FC\n", "The file holds no data record."},
        RefusedCase{"PlainText", "hello machine\n", "Line 1: not an S-record."},
        RefusedCase{"EmptyLine", "S1060000AABBCCC8\n\nS9030000FC\n", "Line 2: not an S-record."},
        RefusedCase{"WrongChecksum", "S1060000AABBCCC8\nS1060000AABBCCC9\n", "Line 2: a wrong checksum."},
        RefusedCase{"CountDisagrees", "S1070000AABBCCC8\n", "Line 1: its byte count does not match its length."},
        RefusedCase{"NotHexadecimal", "S1060000AABBCCG8\n", "Line 1: not hexadecimal."},
        RefusedCase{"OddDigits", "S1060000AABBCCC8F\n", "Line 1: an odd number of hexadecimal digits."},
        RefusedCase{"ReservedType", "S4030000FC\n", "Line 1: not an S-record type."},
        RefusedCase{"TooShortForItsAddress", "S301FE\n", "Line 1: too short for its address."},
        RefusedCase{"LineLongerThanTheBuffer", "S1060000AABBCCC8\n" + std::string(10000, 'B') + "\n",
                    "Line 2: longer than any S-record."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirmwareJob, UnreadablePathIsReported) {
    // A folder opens but cannot be read as a file.
    const PrintOutcome out = Print(FirmwareRecord(folder_));
    EXPECT_TRUE(out.portBytes.empty());
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(FirmwareJob, WithoutSendToLaserTheBytesGoNowhere) {
    JobRecord record = FirmwareRecord(WriteFirmware("S1060000AABBCCC8\nS9030000FC\n"));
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
    const std::u16string path = Wide(WriteFirmware("S1060000AABBCCC8\n"));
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
    EXPECT_EQ(bytes, kPrologue + kHeaderRecord + "S1060000AABBCCC8\r\n" + kClosing);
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
