// DrvEscape: the support query, the copy count held against the machine's
// maximum, and raw bytes that go to the spooler at once, past the output
// buffer and the print queue.
#include "tests/escape/driver_job.h"
#include "tests/render/render_test_support.h"

#include <cstring>
#include <optional>

namespace orvale::test {
namespace {

// Opens a driver job on a printer with a chosen copy limit, sends it escapes and looks at three
// places for the effect: the job's own record, the bytes at the port and the file in the print
// queue. The value-parameterised suites cover single calls, with the expected answer written in
// each case. The plain tests place an escape between document calls, where its order against the
// page matters. Port bytes are read only after the spooler job has ended, which happens when the
// DriverJob goes out of scope or when the test ends it by hand.
constexpr char16_t kThreeCopies[] = u"Laser Three Copies";
constexpr char16_t kOneCopy[] = u"Laser One Copy";
constexpr char16_t kNoMaximum[] = u"Laser Without Copy Limit";
constexpr char16_t kMostCopies[] = u"Laser With 65535 Copies";

// Starts from the plain machine and changes nothing but the maximum, so a difference between two
// of these printers comes from the copy limit alone.
DescriptionSource MachineWithCopies(std::uint16_t maxCopies) {
    DescriptionSource machine = PlainMachine();
    machine.maxCopies = maxCopies;
    return machine;
}

// One inch square at 600 DPI keeps the surface small.
JobRecord SmallPiece() { return PieceRecord(254, 254, 600); }

// Adds four printers that differ in their copy limit to what the base fixture provides. The tests
// that do not depend on such a limit use kTestPrinter.
class Escapes : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        AddPrinter(kThreeCopies, MachineWithCopies(3));
        AddPrinter(kOneCopy, MachineWithCopies(1));
        AddPrinter(kNoMaximum, MachineWithCopies(0));
        AddPrinter(kMostCopies, MachineWithCopies(65535));
    }

    // Gives an empty string for no file and also for more than one, so a caller has to check for
    // an empty result before reading anything into a missing piece of text.
    std::string QueuedJob() const {
        const auto files = FilesIn(QueueFolder());
        return files.size() == 1 ? ReadAll(files[0]) : std::string();
    }
};

// --- QUERYESCSUPPORT ---------------------------------------------------------------

struct QueryCase {
    const char* name;
    const char16_t* printer;
    std::optional<DWORD> asked;  // none: no input at all
    // The length told to the driver. The buffer is cut or zero-filled to match it, except when
    // there is no input: then the pointer is null while the length stays 4.
    ULONG cjIn;
    ULONG supported;
};

class QueryEscapeSupport : public Escapes, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryEscapeSupport, AnswersForTheEscapesTheDriverTakes) {
    const QueryCase& c = GetParam();
    DriverJob job(c.printer, SmallPiece());
    ASSERT_TRUE(job.Ready());
    std::vector<BYTE> in;
    if (c.asked) in = DwordBytes(*c.asked);
    in.resize(c.asked ? c.cjIn : 0, 0);
    // Calls the entry point directly because DriverJob::Escape takes the length from its vector
    // and so could not pair a null pointer with a length of 4.
    EXPECT_EQ(DrvEscape(job.Surface(), QUERYESCSUPPORT, c.cjIn, c.asked ? in.data() : nullptr, 0, nullptr),
              c.supported);
}

// Support for SETCOPYCOUNT depends on the machine: a maximum of 3 answers 1, a maximum of 1
// answers 0. PASSTHROUGH is supported on both. The input has to be exactly four bytes, so
// PASSTHROUGH asked with 2 or 8 bytes answers 0 although the escape itself is supported.
INSTANTIATE_TEST_SUITE_P(
    Escapes, QueryEscapeSupport,
    ::testing::Values(QueryCase{"QueryItself", kTestPrinter, QUERYESCSUPPORT, 4, 1},
                      QueryCase{"PassThrough", kTestPrinter, PASSTHROUGH, 4, 1},
                      QueryCase{"CopyCountWithManyCopies", kTestPrinter, SETCOPYCOUNT, 4, 1},
                      QueryCase{"CopyCountWithThreeCopies", kThreeCopies, SETCOPYCOUNT, 4, 1},
                      QueryCase{"CopyCountWithOneCopy", kOneCopy, SETCOPYCOUNT, 4, 0},
                      QueryCase{"PassThroughWithOneCopy", kOneCopy, PASSTHROUGH, 4, 1},
                      QueryCase{"UnknownEscape", kTestPrinter, 4096, 4, 0},
                      QueryCase{"DrawPatternRect", kTestPrinter, 25, 4, 0},
                      QueryCase{"ShortInput", kTestPrinter, PASSTHROUGH, 2, 0},
                      QueryCase{"LongInput", kTestPrinter, PASSTHROUGH, 8, 0},
                      QueryCase{"NoInput", kTestPrinter, std::nullopt, 4, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- SETCOPYCOUNT ---------------------------------------------------------------------

struct CopyCase {
    const char* name;
    const char16_t* printer;
    std::optional<DWORD> count;  // none: no input
    // Room for the answer. At 0 the test also passes a null pointer.
    ULONG cjOut;
    ULONG result;
    SHORT copies;               // dmCopies afterwards (the record's 1 when unchanged)
    std::vector<BYTE> out;      // pvOut afterwards, 8 bytes starting as 0xEE
};

class SetCopyCount : public Escapes, public ::testing::WithParamInterface<CopyCase> {};

// The record has to start at one copy, or a case that expects no change would prove nothing. The
// 0xEE filling shows exactly which answer bytes were written, including any past the announced
// size.
TEST_P(SetCopyCount, StoresTheCountWithinTheMachinesMaximum) {
    const CopyCase& c = GetParam();
    DriverJob job(c.printer, SmallPiece());
    ASSERT_TRUE(job.Ready());
    ASSERT_EQ(job.Instance().Record.dmPublic.dmCopies, 1);
    std::vector<BYTE> out(8, 0xEE);
    const std::vector<BYTE> in = c.count ? DwordBytes(*c.count) : std::vector<BYTE>{};
    EXPECT_EQ(job.Escape(SETCOPYCOUNT, in, c.cjOut, c.cjOut ? out.data() : nullptr), c.result);
    EXPECT_EQ(job.Instance().Record.dmPublic.dmCopies, c.copies);
    EXPECT_EQ(out, c.out);
}

// The expected buffer when no answer is written, either because the count was refused or because
// the caller gave no room for it.
const std::vector<BYTE> kUntouched(8, 0xEE);

// The answer is the count taken, not the count asked for, low byte first: 5 against a maximum of 3
// stores 3 and answers 3, 0, 0, 0. With one byte of room, 0x0203 (515) is held to 99 and only the
// byte 99 is written. The one-copy machine still returns 1 here, although the support query
// answers 0 for it.
INSTANTIATE_TEST_SUITE_P(
    Counts, SetCopyCount,
    ::testing::Values(
        CopyCase{"FiveAgainstThree", kThreeCopies, 5, 4, 1, 3, {3, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        CopyCase{"TwoAgainstThree", kThreeCopies, 2, 4, 1, 2, {2, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        CopyCase{"ExactlyTheMaximum", kThreeCopies, 3, 4, 1, 3, {3, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        CopyCase{"WithoutAnswerBuffer", kThreeCopies, 2, 0, 1, 2, kUntouched},
        CopyCase{"AnswerCutToItsBuffer", kTestPrinter, 0x0203, 1, 1, 99,
                 {99, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        CopyCase{"AnswerNeverPastFourBytes", kTestPrinter, 7, 8, 1, 7, {7, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        CopyCase{"ZeroChangesNothing", kThreeCopies, 0, 4, 0, 1, kUntouched},
        CopyCase{"NoInput", kThreeCopies, std::nullopt, 4, 0, 1, kUntouched},
        CopyCase{"OneCopyMachine", kOneCopy, 4, 4, 1, 1, {1, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        // A description that names no maximum still leaves one copy, never
        // a job of zero copies reported as set.
        CopyCase{"MachineWithoutAMaximum", kNoMaximum, 4, 4, 1, 1, {1, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        // Counts past 16 bits stay at the maximum instead of wrapping.
        CopyCase{"PastSixteenBits", kTestPrinter, 0x10000, 4, 1, 99, {99, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        CopyCase{"LargeCount", kTestPrinter, 40000, 4, 1, 99, {99, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        // dmCopies holds at most 32767 whatever the machine allows: the
        // count taken is that, and the answer says so.
        CopyCase{"PastWhatTheRecordHolds", kMostCopies, 40000, 4, 1, 32767, {0xFF, 0x7F, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        CopyCase{"JustWithinTheRecord", kMostCopies, 32767, 4, 1, 32767, {0xFF, 0x7F, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        CopyCase{"PastSixteenBitsOnAManyCopyMachine", kMostCopies, 0x18000, 4, 1, 32767,
                 {0xFF, 0x7F, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two bytes cannot hold the DWORD count, so they are refused rather than read as a count of 2.
TEST_F(Escapes, CopyCountShortInputIsNoInput) {
    DriverJob job(kThreeCopies, SmallPiece());
    ASSERT_TRUE(job.Ready());
    EXPECT_EQ(job.Escape(SETCOPYCOUNT, {2, 0}), 0u);
    EXPECT_EQ(job.Instance().Record.dmPublic.dmCopies, 1);
}

TEST_F(Escapes, CopyCountReachesTheNextPageHeader) {
    {
        DriverJob job(kThreeCopies, SmallPiece());
        ASSERT_TRUE(job.Ready());
        ASSERT_TRUE(DrvStartDoc(job.Surface(), nullptr, 1));
        // Sent after the document start and before the page, so the count has to be read when the
        // page header is built. Five is held to the maximum, hence the 3 in the header text below.
        ASSERT_EQ(job.Escape(SETCOPYCOUNT, DwordBytes(5)), 1u);
        ASSERT_TRUE(job.PrintBlankPage());
        EXPECT_TRUE(DrvEndDoc(job.Surface(), 0));
    }
    // The job went out of scope at the brace above. Its destructor ended the spooler job, and only
    // that delivers the bytes to the port.
    const std::string port = Bytes(platform::PortContents(kThreeCopies));
    EXPECT_NE(port.find("\x1b*b2M\x1b&l3X\x1b&y0O"), std::string::npos);
}

TEST_F(Escapes, ACopyCountPastTheRecordReachesTheHeaderAsTheCountTaken) {
    {
        DriverJob job(kMostCopies, SmallPiece());
        ASSERT_TRUE(job.Ready());
        ASSERT_TRUE(DrvStartDoc(job.Surface(), nullptr, 1));
        std::vector<BYTE> out(4, 0);
        // 50000 does not fit a signed 16-bit dmCopies and would wrap to -15536.
        ASSERT_EQ(job.Escape(SETCOPYCOUNT, DwordBytes(50000), 4, out.data()), 1u);
        DWORD taken = 0;
        std::memcpy(&taken, out.data(), 4);
        EXPECT_EQ(taken, 32767u);
        ASSERT_TRUE(job.PrintBlankPage());
        EXPECT_TRUE(DrvEndDoc(job.Surface(), 0));
    }
    const std::string port = Bytes(platform::PortContents(kMostCopies));
    EXPECT_NE(port.find("\x1b&l32767X"), std::string::npos);
    // A wrapped count would show up here as a minus sign in the copy command.
    EXPECT_EQ(port.find("\x1b&l-"), std::string::npos);
}

// --- PASSTHROUGH ---------------------------------------------------------------------------

struct PassCase {
    const char* name;
    std::optional<std::vector<BYTE>> in;  // none: no input pointer
    // The number of raw bytes sent, without the two count bytes; 0 means the block was refused.
    ULONG result;
    DWORD error;        // the last error for a refused block
    std::string sent;   // what WritePrinter took
};

class PassThrough : public Escapes, public ::testing::WithParamInterface<PassCase> {};

// No document has been started, so the port holds the raw bytes and nothing else. A refused block
// must also leave the job going, which is why the failure latch is checked in every case.
TEST_P(PassThrough, SendsTheAnnouncedBytesOrRefusesTheBlock) {
    const PassCase& c = GetParam();
    DriverJob job(kTestPrinter, SmallPiece());
    ASSERT_TRUE(job.Ready());
    SetLastError(ERROR_SUCCESS);
    // Without a pointer the length still claims 6, a count and four bytes, so the refusal has to
    // come from the null pointer and not from a short length.
    const ULONG cjIn = c.in ? static_cast<ULONG>(c.in->size()) : 6;
    const ULONG result =
        DrvEscape(job.Surface(), PASSTHROUGH, cjIn, c.in ? const_cast<BYTE*>(c.in->data()) : nullptr, 0, nullptr);
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_FALSE(JobHasFailed(job.Instance()));
    // The port is read while the job object still exists, so the spooler job is ended by hand.
    // This also clears the printer handle, which keeps the destructor from closing it again.
    job.EndSpoolerJob();
    EXPECT_EQ(Bytes(platform::PortContents(kTestPrinter)), c.sent);
}

// The count may be smaller than the data, in which case the rest is dropped, but a count past the
// data refuses the whole block instead of sending part of it. At least one byte must follow the
// count, so a two-byte block is a bad parameter. The count 0x0101 is 257 and would send a single
// byte if its high half were ignored. The binary case gives its length explicitly because the
// string contains a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PassThrough,
    ::testing::Values(
        PassCase{"FourOfFour", PassThroughBlock(4, "ABCD"), 4, 0, "ABCD"},
        PassCase{"CountPastTheInput", PassThroughBlock(5, "ABCD"), 0, ERROR_INVALID_DATA, ""},
        PassCase{"FewerThanTheInput", PassThroughBlock(2, "ABCD"), 2, 0, "AB"},
        PassCase{"ZeroCount", PassThroughBlock(0, "ABCD"), 0, ERROR_INVALID_DATA, ""},
        PassCase{"OnlyTheCount", PassThroughBlock(1, ""), 0, ERROR_INVALID_PARAMETER, ""},
        PassCase{"OneByte", std::vector<BYTE>{1}, 0, ERROR_INVALID_PARAMETER, ""},
        PassCase{"NoInput", std::nullopt, 0, ERROR_INVALID_PARAMETER, ""},
        PassCase{"HighByteOfTheCount", PassThroughBlock(0x0101, std::string(0x0101, 'z')), 0x0101, 0,
                 std::string(0x0101, 'z')},
        PassCase{"BinaryBytes", PassThroughBlock(3, std::string("\x1b\0\xff", 3)), 3, 0,
                 std::string("\x1b\0\xff", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Escapes, PassThroughGoesAheadOfBufferedBytesAndStaysOutOfTheQueue) {
    {
        DriverJob job(kTestPrinter, SmallPiece());
        ASSERT_TRUE(job.Ready());
        ASSERT_TRUE(DrvStartDoc(job.Surface(), nullptr, 1));
        ASSERT_TRUE(job.PrintBlankPage());
        // The page waits in the output buffer; the raw bytes do not.
        ASSERT_EQ(job.Escape(PASSTHROUGH, PassThroughBlock(4, "RAW!")), 4u);
        // Four bytes at this point means that the raw data alone has reached the spooler, while
        // the page printed before it is still waiting.
        EXPECT_EQ(platform::TestPrinterJobs(kTestPrinter).back().bytes, 4u);
        EXPECT_TRUE(DrvEndDoc(job.Surface(), 0));
    }
    const std::string port = Bytes(platform::PortContents(kTestPrinter));
    const std::string queued = QueuedJob();
    ASSERT_FALSE(queued.empty());
    // The queue file holds the same job stream as the port, apart from the raw bytes in front.
    EXPECT_EQ(port, "RAW!" + queued);
    EXPECT_EQ(queued.find("RAW!"), std::string::npos);
}

TEST_F(Escapes, WithoutTheLaserPassThroughGoesWhereTheJobGoes) {
    // A job not for the laser is aborted at its end, so bytes handed to the
    // spooler would be lost; they go into the job stream where they are
    // passed, and so into the print-queue file.
    JobRecord record = SmallPiece();
    record.SendToLaser = 0;
    {
        DriverJob job(kTestPrinter, record);
        ASSERT_TRUE(job.Ready());
        ASSERT_TRUE(DrvStartDoc(job.Surface(), nullptr, 1));
        ASSERT_EQ(job.Escape(PASSTHROUGH, PassThroughBlock(4, "RAW!")), 4u);
        ASSERT_TRUE(job.PrintBlankPage());
        // Returns false because a job that is not for the laser is aborted at its end.
        EXPECT_FALSE(DrvEndDoc(job.Surface(), 0));
    }
    const auto jobs = platform::TestPrinterJobs(kTestPrinter);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].bytes, 0u) << "nothing reaches the spooler";
    const std::string queued = QueuedJob();
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // begins with the job header.
    EXPECT_EQ(queued.rfind("\x1b%-12345X@PJL JOB NAME=none", 0), 0u);
    const std::size_t raw = queued.find("RAW!");
    ASSERT_NE(raw, std::string::npos) << "the queue copy holds the passed bytes";
    // A second match would mean the bytes had been written to the stream twice.
    EXPECT_EQ(queued.find("RAW!", raw + 1), std::string::npos);
    // After the document start, before the page that followed the escape.
    EXPECT_LT(raw, queued.find("\x1b*b2M"));
}

struct PassFaultCase {
    const char* name;
    void (*fault)();
    bool jobFails;  // the job-failed latch afterwards
};

class PassThroughFaults : public Escapes, public ::testing::WithParamInterface<PassFaultCase> {};

TEST_P(PassThroughFaults, ReturnZero) {
    DriverJob job(kTestPrinter, SmallPiece());
    ASSERT_TRUE(job.Ready());
    // Armed only once the job is ready, so calls made while it is being set up can neither use up
    // the count nor fail.
    GetParam().fault();
    EXPECT_EQ(job.Escape(PASSTHROUGH, PassThroughBlock(4, "ABCD")), 0u);
    EXPECT_EQ(JobHasFailed(job.Instance()), GetParam().jobFails);
    // The job's destructor still has to run after this, so the faults are cleared first and do not
    // disturb the closing calls.
    platform::ClearWritePrinterFaults();
    platform::ResetEngineControls();
}

// Write faults and cancels differ in what they leave behind. A write that fails at once, or takes
// only 3 of the 4 bytes, returns 0 but does not set the latch; a cancel sets it, whether the first
// or the second abort check reports it.
INSTANTIATE_TEST_SUITE_P(
    Faults, PassThroughFaults,
    ::testing::Values(
        // A failed pass-through leaves the job going.
        PassFaultCase{"WriteFails", [] { platform::FailWritePrinterAfterCalls(0); }, false},
        PassFaultCase{"ShortWrite", [] { platform::ShortWritePrinterAfterBytes(3); }, false},
        // The instance check passes; the escape's own look at the job sees
        // the cancel.
        PassFaultCase{"CancelledWhileSending", [] { platform::AbortAfterChecks(2); }, true},
        PassFaultCase{"CancelledBefore", [] { platform::AbortAfterChecks(1); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Any other escape, and foreign surfaces ------------------------------------------------

TEST_F(Escapes, OtherEscapesAreRefusedAsFunctions) {
    DriverJob job(kTestPrinter, SmallPiece());
    ASSERT_TRUE(job.Ready());
    // The input is a well-formed DWORD, so the refusal is due to the escape number alone.
    for (const ULONG escape : {0ul, 1ul, 16ul, 18ul, 20ul, 4122ul}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(job.Escape(escape, DwordBytes(1)), 0u) << escape;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION)) << escape;
    }
}

TEST_F(Escapes, ForeignSurfaceIsRefused) {
    DeviceInstance stranger{};
    SURFOBJ so{};
    // The pointer is not null but leads to a zeroed instance that DrvEnablePDEV never returned, so
    // a null test alone would let it through. The query itself is valid and would answer 1 on a
    // real job.
    so.dhpdev = reinterpret_cast<DHPDEV>(&stranger);
    std::vector<BYTE> in = DwordBytes(QUERYESCSUPPORT);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(DrvEscape(&so, QUERYESCSUPPORT, 4, in.data(), 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(DrvEscape(nullptr, QUERYESCSUPPORT, 4, in.data(), 0, nullptr), 0u);
}

}  // namespace
}  // namespace orvale::test
