// ResetDC during a document, through the print host as GDI calls it (new
// instance, DrvResetPDEV, old surface and instance disabled, new surface):
// the document reaches the port and the print queue whole, each page with
// its own instance's settings.
#include "jobstream/job.h"
#include "platform/printhost.h"
#include "tests/printhost_strokes/strokes_helpers.h"
#include "tests/render/render_test_support.h"

namespace orvale::test {
namespace {

// Letter at 300 DPI (2550 x 3300 dots; the driver draws both orientations
// on the same piece), portrait with raster power 50 and landscape with 80,
// so that each page's header shows the instance it was printed with.
JobRecord Piece(SHORT orientation) {
    JobRecord r = PieceRecord(2159, 2794, 300);
    r.dmPublic.dmPaperSize = DMPAPER_LETTER;
    r.RasterPower = orientation == DMORIENT_LANDSCAPE ? 80 : 50;
    r.JobType = kJobCombined;
    r.VectorSortingOff = 1;
    r.dmPublic.dmFields |= DM_ORIENTATION;
    r.dmPublic.dmOrientation = orientation;
    return r;
}

class ResetDc : public PrinterFixture {};

TEST_F(ResetDc, ADocumentWhoseOrientationChangesBetweenPagesReachesThePortWhole) {
    auto page = std::make_shared<printhost::DisplayList>();
    page->AddFill({10, 10, 60, 20}, RGB(0, 0, 0));
    page->AddStroke(Polyline({{100, 100}, {400, 100}}));
    printhost::PrintRequest request;
    request.printer = kTestPrinter;
    request.documentName = u"Turned";
    request.devMode = RecordBytes(Piece(DMORIENT_PORTRAIT));
    request.pages = {page, page, page};
    // Landscape from the second page on, portrait again for the third.
    request.resetBeforePage[1] = RecordBytes(Piece(DMORIENT_LANDSCAPE));
    request.resetBeforePage[2] = RecordBytes(Piece(DMORIENT_PORTRAIT));
    const printhost::PrintOutcome out = printhost::PrintDocument(request);
    ASSERT_EQ(out.stoppedAt, printhost::PrintStage::Done) << out.error;
    EXPECT_EQ(out.resets, 2u);
    EXPECT_TRUE(out.startDoc);
    EXPECT_EQ(out.pageResults, (std::vector<BOOL>{TRUE, TRUE, TRUE}));
    EXPECT_TRUE(out.endDoc);

    jobstream::Job job;
    jobstream::DecodeError error;
    ASSERT_TRUE(jobstream::DecodeWholeJob(out.portBytes, job, error)) << error.offset << ": " << error.message;
    ASSERT_EQ(job.pages.size(), 3u);
    const long long power[] = {50, 80, 50};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const jobstream::Page& p = job.pages[i];
        EXPECT_EQ(p.header.raster.power, power[i]);
        EXPECT_EQ(p.rows.size(), 10u);
        ASSERT_EQ(p.vectors.size(), 1u);
        EXPECT_EQ(p.vectors[0].points, (std::vector<jobstream::Point>{{100, 100}, {400, 100}}));
    }
    const std::string stream = Bytes(out.portBytes);
    EXPECT_EQ(stream.rfind("\x1b%-12345X@PJL JOB NAME=Turned\r\n", 0), 0u) << "the document start of the first instance";

    // The print queue holds the same job, in one file.
    const auto files = FilesIn(QueueFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadAll(files[0]), stream);
}

}  // namespace
}  // namespace orvale::test
