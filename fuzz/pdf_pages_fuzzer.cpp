// Any bytes as a PDF printed through the print host and the rendering
// driver: refused with a reason when Poppler cannot open it, otherwise its
// first pages print as a whole job that decodes again, whatever the pages
// hold. Each input is bounded by design: at most two pages, onto a piece of
// 10 x 5 mm at 75 dpi, so the driver's surface is a few hundred pixels and
// what Poppler reads is what the file holds.
#include "common/record.h"
#include "fuzz/fuzz_support.h"
#include "jobstream/job.h"
#include "platform/pdf_pages.h"
#include "platform/printhost.h"
#include "tools/recordjson/description_json.h"

#include <platform/wstring.h>
#include <platform_test/spooler_control.h>

#include <cstring>
#include <string>
#include <vector>

using orvale::fuzz::Expect;

namespace {

constexpr int kDpi = 75;
constexpr int kMostPages = 2;
constexpr char16_t kPdfPrinter[] = u"Orvale PDF Fuzz Laser";

// The shipped machine's description file, built once.
const std::u16string& DescriptionFile() {
    static const std::u16string path = [] {
        const auto file = orvale::fuzz::ScratchFolder() / "quarne.plt";
        std::string error;
        if (!orvale::tool::BuildDescriptionFile(std::string(ORVALE_DATA_DIR) + "/machines/quarne.json", file.string(),
                                                error)) {
            orvale::fuzz::Broken("the Quarne description cannot be built");
        }
        return orvale::platform::Utf8ToUtf16(file.string());
    }();
    return path;
}

// The print host loads and frees the driver for every job; held here once
// for the process, it stays mapped, and so do the coverage counters the
// fuzzer reads after each input.
void HoldDriver() {
    static const HMODULE held = LoadLibraryW(u"OrvaleRender64.dll");
    if (held == nullptr) orvale::fuzz::Broken("the rendering driver cannot be loaded");
}

// A fresh printer for every input: the memory port starts empty.
void SetUpPrinter() {
    HoldDriver();
    orvale::platform::RemoveTestPrinter(kPdfPrinter);
    orvale::platform::TestDriver driver;
    driver.name = u"Quarne";
    driver.driverPath = u"OrvaleRender64.dll";
    driver.dataFile = DescriptionFile();
    driver.configFile = u"OrvaleDrvUI64.dll";
    orvale::platform::TestPrinter printer;
    printer.name = kPdfPrinter;
    printer.driver = driver;
    printer.port = orvale::platform::TestPort::Memory();
    orvale::platform::AddTestPrinter(printer);
}

// The small piece at a low resolution, a combined job, nothing queued.
std::vector<BYTE> SmallPiece() {
    using namespace orvale::common;
    JobRecord record = DefaultJobRecord();
    DEVMODEW& dm = record.dmPublic;
    dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PRINTQUALITY | DM_YRESOLUTION;
    dm.dmPaperSize = 0;
    dm.dmPaperWidth = 100;
    dm.dmPaperLength = 50;
    dm.dmPrintQuality = kDpi;
    dm.dmYResolution = kDpi;
    record.JobType = kJobCombined;
    record.SendToManager = 0;
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    return {bytes, bytes + sizeof record};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = orvale::platform::Utf16ToUtf8(orvale::fuzz::WriteInputFile(data, size, "input.pdf"));
    std::string error;
    const auto document = orvale::printhost::PdfDocument::Open(path, error);
    if (!document) {
        Expect(!error.empty(), "a refused PDF without a reason");
        return 0;
    }
    Expect(document->PageCount() >= 1, "an opened PDF without pages");

    SetUpPrinter();
    orvale::printhost::PrintRequest request;
    request.printer = kPdfPrinter;
    request.documentName = u"fuzz";
    request.devMode = SmallPiece();
    for (int i = 0; i < document->PageCount() && i < kMostPages; ++i) request.pages.push_back(document->Page(i, kDpi));
    const orvale::printhost::PrintOutcome outcome = orvale::printhost::PrintDocument(request);
    Expect(outcome.stoppedAt == orvale::printhost::PrintStage::Done, "the driver refused the job of a PDF");
    for (const BOOL page : outcome.pageResults) Expect(page != FALSE, "the driver failed a page of a PDF");

    orvale::jobstream::Job job;
    orvale::jobstream::DecodeError decodeError;
    Expect(orvale::jobstream::DecodeWholeJob(outcome.portBytes, job, decodeError), "the job of a PDF does not decode");
    Expect(job.pages.size() == request.pages.size(), "the job has other pages than the PDF printed");
    return 0;
}
