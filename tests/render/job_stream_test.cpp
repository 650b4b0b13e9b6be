// The job stream of whole documents printed through the driver library and
// the print host: the frame around the page content, byte for byte.
#include "platform/printhost.h"
#include "tests/render/render_test_support.h"

#include <thread>

namespace orvale::test {
namespace {

using printhost::PrintDocument;
using printhost::PrintOutcome;
using printhost::PrintRequest;

// Prints whole documents through PrintDocument and compares the bytes that reach the port, and in
// some tests the queue file, with a stream put together from small string builders. The builders
// follow the order of the stream: document start, page header, raster, vector section, page
// trailer and one closing filler. JobStream::Print turns a job record into a request, and the
// parameterised suites vary the record or the name and look for fragments or a prefix instead of
// the whole stream. Exact comparison works because PrinterFixture fixes the clock, which shows in
// the header and in the queue file names.
const std::string kEsc = "\x1b";

// The text after the name is exactly four bytes, CR LF ESC E; DocumentNames subtracts that 4 to
// find where the job line ends.
std::string DocumentStart(const std::string& name) { return kEsc + "%-12345X@PJL JOB NAME=" + name + "\r\n" + kEsc + "E"; }

// The header of a default-record page at 600 DPI on Letter.
std::string LetterHeader() {
    // The order matters as much as the values, since the whole string is compared. The digits in
    // &y20261217154833D are the fixture's fixed print time down to the second, and 6600 and 5100
    // are 11 and 8.5 inches at 600 DPI. HeaderVariants looks for altered fragments of this same
    // text, so a change here usually needs one there.
    return "@PJL ENTER LANGUAGE=PCL \r\n" + kEsc + "*v1280A" + kEsc + "&y" + std::string(kDeviceIdent) + "S" + kEsc +
           "&y20261217154833D" + kEsc + "&y0C" + kEsc + "&y0Z" + kEsc + "&l0U" + kEsc + "&l0Z" + kEsc + "&u600D" +
           kEsc + "*p0X" + kEsc + "*p0Y" + kEsc + "*t600R" + kEsc + "*r0F" + kEsc + "*s1T" + kEsc + "&z0C" + kEsc +
           "&y50P" + kEsc + "&z50S" + kEsc + "&y25R" + kEsc + "&y0A" + kEsc + "*r6600T" + kEsc + "*r5100S" + kEsc +
           "*b2M";
}

// A blank unbanded top-down page: one band with its commands and no rows.
std::string BlankRaster() { return kEsc + "&y0O" + kEsc + "*r1A" + kEsc + "*rC"; }
// Repeats the 50, 50 and 25 of the page header, the first two padded to three digits, between the
// switch to %1B and the return to %0B.
std::string VectorSection() { return kEsc + "%1BIN;YP050;ZS050;XR25;" + kEsc + "%0B"; }
// Closes each page, not just the document: a following page has to open a job of its own.
std::string PageTrailer() { return kEsc + "%1BPU" + kEsc + "E" + kEsc + "%-12345X@PJL EOJ \r\n"; }
// 4091 spaces and the five letters make 4096 bytes, sent once after the last page's trailer.
std::string Filler() { return std::string(4091, ' ') + "fiber"; }

class JobStream : public PrinterFixture {
protected:
    // Passing std::nullopt as the name leaves the document unnamed, which is a different input
    // from an empty string. The pages are all blank, so differences between streams come from the
    // record, the name or the page count.
    PrintOutcome Print(const JobRecord& record, std::size_t pages = 1,
                       std::optional<std::u16string> name = std::u16string(u"Test")) {
        PrintRequest request;
        request.printer = kTestPrinter;
        request.documentName = std::move(name);
        request.devMode = RecordBytes(record);
        for (std::size_t i = 0; i < pages; ++i) request.pages.push_back(printhost::BlankPage());
        return PrintDocument(request);
    }
};

TEST_F(JobStream, OneBlankCombinedPageIsTheWorkedExample) {
    const PrintOutcome out = Print(DocumentRecord());
    ASSERT_EQ(out.stoppedAt, printhost::PrintStage::Done) << out.error;
    EXPECT_TRUE(out.startDoc);
    EXPECT_TRUE(out.endDoc);
    EXPECT_FALSE(out.banded);
    const std::string expected =
        DocumentStart("Test") + LetterHeader() + BlankRaster() + VectorSection() + PageTrailer() + Filler();
    EXPECT_EQ(Bytes(out.portBytes), expected);

    // The same bytes wait in the print queue under the document's start time.
    const auto files = FilesIn(QueueFolder());
    ASSERT_EQ(files.size(), 1u);
    // The name is month, day, year, hour, minute, second and milliseconds run together: 12 17 2026
    // 15 48 33 123.
    EXPECT_EQ(files[0].filename(), "12172026154833123.prn");
    EXPECT_EQ(ReadAll(files[0]), expected);
}

// Only the two ends are compared, because the raster between them depends on how the fill is
// encoded.
TEST_F(JobStream, FilledPageKeepsTheFrame) {
    PrintRequest request;
    request.printer = kTestPrinter;
    request.documentName = u"Test";
    request.devMode = RecordBytes(DocumentRecord());
    auto page = std::make_shared<printhost::DisplayList>();
    page->AddFill({100, 100, 900, 400}, RGB(0, 0, 0));
    request.pages = {page};
    const std::string stream = Bytes(PrintDocument(request).portBytes);
    const std::string head = DocumentStart("Test") + LetterHeader();
    const std::string tail = VectorSection() + PageTrailer() + Filler();
    // Must stop the test when it fails: with a shorter stream the subtraction below could wrap
    // round and substr would throw. It also keeps head and tail from overlapping.
    ASSERT_GE(stream.size(), head.size() + tail.size());
    EXPECT_EQ(stream.substr(0, head.size()), head);
    EXPECT_EQ(stream.substr(stream.size() - tail.size()), tail);
}

TEST_F(JobStream, SecondPageAnnouncesItselfByNumber) {
    const PrintOutcome out = Print(DocumentRecord(), 2);
    const std::string page = LetterHeader() + BlankRaster() + VectorSection() + PageTrailer();
    // The second page repeats the full header and trailer but gets its own job line, named "Page
    // 2" in place of the document name. The filler still comes once, at the very end.
    const std::string expected = DocumentStart("Test") + page + "&NPg&\r\n" + kEsc +
                                 "%-12345X@PJL JOB NAME=Page 2\r\n" + kEsc + "E" + page + Filler();
    EXPECT_EQ(Bytes(out.portBytes), expected);
}

// One change to the default record and its visible effect. The change is a plain function pointer,
// so the lambdas below cannot capture anything. Fragments in `present` often include neighbouring
// commands, which pins the position of a setting as well as its value.
struct HeaderCase {
    const char* name;
    void (*change)(JobRecord&);
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class HeaderVariants : public JobStream, public ::testing::WithParamInterface<HeaderCase> {};

// Searches the whole stream, so a piece listed as absent must not occur in the header, the raster
// or the vector section.
TEST_P(HeaderVariants, CarryTheRecordsSettings) {
    JobRecord record = DocumentRecord();
    GetParam().change(record);
    const std::string stream = Bytes(Print(record).portBytes);
    for (const std::string& piece : GetParam().present) EXPECT_NE(stream.find(piece), std::string::npos) << piece;
    for (const std::string& piece : GetParam().absent) EXPECT_EQ(stream.find(piece), std::string::npos) << piece;
}

INSTANTIATE_TEST_SUITE_P(
    Record, HeaderVariants,
    ::testing::Values(
        HeaderCase{"ThreeCopies",
                   [](JobRecord& r) {
                       // The dmFields bit marks dmCopies as set. The count then appears between
                       // the end of the header and the start of the raster.
                       r.dmPublic.dmFields |= DM_COPIES;
                       r.dmPublic.dmCopies = 3;
                   },
                   {kEsc + "*b2M" + kEsc + "&l3X" + kEsc + "&y0O"},
                   {}},
        HeaderCase{"OneCopySendsNoCount", [](JobRecord&) {}, {}, {kEsc + "&l1X"}},
        HeaderCase{"ColorMappingWithoutColors",
                   [](JobRecord& r) {
                       // Mapping without any colors must print as if it were off: &y0C and a
                       // single set of values. The next case leaves ColorCount at its default and
                       // gets &y1C with values per color.
                       r.ColorMapping = 1;
                       r.ColorCount = 0;
                   },
                   {kEsc + "&y0C", kEsc + "&y0A" + kEsc + "*r6600T", kEsc + "%1BIN;YP050"},
                   {kEsc + "&z16711680C", "YC0;"}},
        HeaderCase{"ColorMappingActive",
                   [](JobRecord& r) { r.ColorMapping = 1; },
                   {kEsc + "&y1C", kEsc + "&z0C" + kEsc + "&y50P", kEsc + "&z16711680C" + kEsc + "&y50P",
                    kEsc + "%1BIN;YC0;YP050;ZS050;XR25;", kEsc + "*rC" + kEsc + "%1BIN"},
                   {}},
        HeaderCase{"SortingOffWhateverTheMode",
                   [](JobRecord& r) {
                       // The off switch wins over the mode: kSortOptimize alone gives *s2T, as the
                       // next case shows, but here *s0T is sent.
                       r.VectorSortingOff = 1;
                       r.VectorSortMode = kSortOptimize;
                   },
                   {kEsc + "*s0T"},
                   {kEsc + "*s2T", kEsc + "*s1T"}},
        HeaderCase{"OptimizeOrder", [](JobRecord& r) { r.VectorSortMode = kSortOptimize; }, {kEsc + "*s2T"}, {}},
        HeaderCase{"FrequencyAutomatic", [](JobRecord& r) { r.FrequencyAutomatic = 1; }, {"XR9999;"}, {"XR25;"}},
        HeaderCase{"RasterJobHasNoVectorSection", [](JobRecord& r) { r.JobType = kJobRaster; },
                   {kEsc + "*rC" + kEsc + "%1BPU"}, {kEsc + "%1BIN;", kEsc + "%0B"}},
        HeaderCase{"VectorJobHasNoRaster", [](JobRecord& r) { r.JobType = kJobVector; },
                   {kEsc + "*b2M" + kEsc + "%1BIN;"}, {kEsc + "*r1A"}},
        HeaderCase{"ThreeDimensionalRows", [](JobRecord& r) { r.Raster3D = 1; }, {kEsc + "*b7M"}, {kEsc + "*b2M"}},
        HeaderCase{"CentringOn",
                   [](JobRecord& r) {
                       // The expected 2550 and 3300 are half of the page's 5100 by 6600 dots. They
                       // are sent after the raster and before the vector section.
                       r.CenterEngraving = 1;
                       r.CenterMode = kCenterPage;
                   },
                   {kEsc + "&y1Z", kEsc + "*rC" + kEsc + "&l2550U" + kEsc + "&l3300Z" + kEsc + "&l1V" + kEsc +
                                       "&l1W" + kEsc + "%1BIN;"},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    std::optional<std::u16string> document;
    std::string announced;
};

class DocumentNames : public JobStream, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DocumentNames, ReachTheStreamOnlyAsPrintableText) {
    const std::string stream = Bytes(Print(DocumentRecord(), 1, GetParam().document).portBytes);
    // Compares a prefix only, as the rest of the stream does not depend on the name.
    EXPECT_EQ(stream.substr(0, DocumentStart(GetParam().announced).size()), DocumentStart(GetParam().announced));
    // Whatever the name held, the job line ends right after it.
    EXPECT_EQ(stream.find("\r\n"), DocumentStart(GetParam().announced).size() - 4);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DocumentNames,
    ::testing::Values(NameCase{"None", std::nullopt, "none"}, NameCase{"Empty", u"", "none"},
                      NameCase{"Plain", u"Plate 7", "Plate 7"},
                      NameCase{"Latin1", u"Gr\u00fc\u00dfe", "Gr\xfc\xdf" "e"},
                      NameCase{"InjectedCommands", u"x\r\n@PJL ENTER LANGUAGE=PCL \r\n\x1b" u"E",
                               "x??@PJL ENTER LANGUAGE=PCL ???E"},
                      NameCase{"NarrowsToControl", u"a\u0a0db\u010a", "a?b?"},
                      NameCase{"LongNameIsCut", std::u16string(300, u'n'), std::string(255, 'n')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobStream, TwoDocumentsAtOnceMatchTwoInTurn) {
    // Uses the same machine description as the first printer, so both streams can be compared with
    // one reference.
    AddPrinter(kOtherPrinter, PlainMachine());
    auto request = [](const char16_t* printer) {
        PrintRequest r;
        r.printer = printer;
        r.documentName = u"Test";
        r.devMode = RecordBytes(DocumentRecord());
        r.pages = {printhost::BlankPage(), printhost::BlankPage()};
        return r;
    };
    const std::string alone = Bytes(PrintDocument(request(kTestPrinter)).portBytes);
    // Removes the reference run's queue file, which would otherwise add to the count of two
    // expected below.
    std::filesystem::remove_all(QueueFolder());

    PrintOutcome first, second;
    std::thread a([&] { first = PrintDocument(request(kTestPrinter)); });
    std::thread b([&] { second = PrintDocument(request(kOtherPrinter)); });
    // Both threads must finish before their outcomes and the queue folder are read.
    a.join();
    b.join();
    EXPECT_EQ(Bytes(first.portBytes), alone);
    EXPECT_EQ(Bytes(second.portBytes), alone);
    // Started in the same millisecond, they still get a queue file each.
    const auto files = FilesIn(QueueFolder());
    // The clock is fixed, so both jobs ask for the same name and the later one moves on to the
    // next number, 124. Either thread may get either file, which does not matter because the
    // contents are equal.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "12172026154833123.prn");
    EXPECT_EQ(files[1].filename(), "12172026154833124.prn");
    EXPECT_EQ(ReadAll(files[0]), alone);
    EXPECT_EQ(ReadAll(files[1]), alone);
}

TEST_F(JobStream, CancelledJobStopsAndLeavesNoQueueFile) {
    PrintRequest request;
    request.printer = kTestPrinter;
    request.documentName = u"Test";
    request.devMode = RecordBytes(DocumentRecord());
    request.pages = {printhost::BlankPage(), printhost::BlankPage()};
    // The index counts from zero: page 0 still prints and page 1 is refused. Even the finished
    // page must not reach the port.
    request.cancelBeforePage = 1;
    const PrintOutcome out = PrintDocument(request);
    ASSERT_EQ(out.pageResults.size(), 2u);
    EXPECT_TRUE(out.pageResults[0]);
    EXPECT_FALSE(out.pageResults[1]);
    EXPECT_FALSE(out.endDoc);
    EXPECT_TRUE(out.portBytes.empty());
    EXPECT_TRUE(FilesIn(QueueFolder()).empty());
}

}  // namespace
}  // namespace orvale::test
