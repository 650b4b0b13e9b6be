// The print host: display lists drawn clipped to bands, banding as GDI does
// it with the real driver, and the errors it reports.
#include "platform/printhost.h"
#include "tests/render/render_test_support.h"

namespace orvale::test {
namespace {

using namespace printhost;

// Checks drawing into a band directly, then whole print requests through their recorded outcome:
// the stage reached, the bands used and the bytes sent to the port. In the drawing test the fill
// is cut to columns 0 and 1 of row 11, and of the image only the first pixel of its second row
// shows, at column 3 of row 10. The buffer's third row must stay white.
TEST(DisplayList, DrawsOnlyInsideTheBandAndThePage) {
    std::vector<BYTE> bits(4 * 3 * 3, 0xFF);  // 4 pixels x 3 rows
    BandTarget band{bits.data(), 12, 4, 2, 10};  // page rows 10 and 11 (row 12 lies beyond the page)
    DisplayList list;
    list.AddFill({-5, 11, 2, 30}, RGB(1, 2, 3));
    Image image;
    image.origin = {3, 9};
    image.width = 2;
    image.height = 2;
    image.rgb = {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25};
    list.AddImage(image);
    list.RenderBand(band);
    const std::vector<BYTE> expected = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 20,   21,   22,    // row 10
        1,    2,    3,    1,    2,    3,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // row 11
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // not drawn
    };
    EXPECT_EQ(bits, expected);
}

class Host : public PrinterFixture {};

TEST_F(Host, BandsThePageWhenTheWholeBitmapCannotBeHad) {
    // At 3 bytes a dot the whole page would take 403,920,000 bytes, above this limit of
    // 314,572,800, while the 6579 rows expected below take 201,317,400.
    platform::FailBitmapsAbove(300u * 1024 * 1024);
    PrintRequest request;
    request.printer = kTestPrinter;
    request.documentName = u"Bands";
    request.devMode = RecordBytes(PieceRecord(2159, 2794, 1200));  // 10200 x 13200 dots
    request.pages = {BlankPage()};
    const PrintOutcome out = PrintDocument(request);
    ASSERT_EQ(out.stoppedAt, PrintStage::Done);
    EXPECT_TRUE(out.banded);
    EXPECT_EQ(out.surfaceSize.cy, 6579);
    ASSERT_EQ(out.bandOrigins.size(), 1u);
    // The third band starts at 13158 and has only 42 of the 13200 rows left; the pair of -1 closes
    // the list.
    const std::vector<std::pair<LONG, LONG>> expected = {{0, 0}, {0, 6579}, {0, 13158}, {-1, -1}};
    ASSERT_EQ(out.bandOrigins[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out.bandOrigins[0][i].x, expected[i].first);
        EXPECT_EQ(out.bandOrigins[0][i].y, expected[i].second);
    }
    // Each band carries its own band commands; the page ends once.
    const std::string stream = Bytes(out.portBytes);
    // The page is blank, so the three bands' commands follow each other with nothing between them.
    const std::string band = "\x1b&y0O\x1b*r1A\x1b*rC";
    EXPECT_NE(stream.find(band + band + band + "\x1b%1BIN;"), std::string::npos);
    EXPECT_EQ(stream.find("@PJL EOJ"), stream.rfind("@PJL EOJ"));
}

TEST_F(Host, ReportsWhereItStopped) {
    struct Case {
        std::u16string printer;
        std::u16string library;
        PrintStage stage;
    };
    // Each case gets one name wrong, so the stage reported tells which lookup failed.
    const Case cases[] = {
        {u"No Such Printer", u"OrvaleRender64.dll", PrintStage::OpenPrinter},
        {kTestPrinter, u"NoSuchDriver.dll", PrintStage::LoadDriver},
    };
    for (const Case& c : cases) {
        PrintRequest request;
        request.printer = c.printer;
        request.driverLibrary = c.library;
        request.pages = {BlankPage()};
        EXPECT_EQ(PrintDocument(request).stoppedAt, c.stage);
    }
}

TEST_F(Host, PrinterWithoutDescriptionFailsTheInstance) {
    platform::TestPrinter printer;
    printer.name = u"No Description";
    platform::TestDriver driver;
    driver.name = u"Quarne";
    // Nothing here creates this data file. The printer itself is registered and can be opened, so
    // the failure shows only when the device is enabled, before any byte reaches the port.
    driver.dataFile = Wide(folder_ / "missing.plt");
    printer.driver = driver;
    platform::AddTestPrinter(printer);
    PrintRequest request;
    request.printer = u"No Description";
    request.pages = {BlankPage()};
    const PrintOutcome out = PrintDocument(request);
    EXPECT_EQ(out.stoppedAt, PrintStage::EnablePDEV);
    EXPECT_TRUE(out.portBytes.empty());
}

}  // namespace
}  // namespace orvale::test
