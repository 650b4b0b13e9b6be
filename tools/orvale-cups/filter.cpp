// orvale-cups: the CUPS filter of the laser. CUPS runs it as
//   orvale-cups JOB-ID USER TITLE COPIES OPTIONS [FILE]
// with the queue's PPD in $PPD and the PDF in FILE or on standard input; it
// writes the job stream on standard output, exactly as `orvale print`
// writes it for the same document and settings, and reports on standard
// error with CUPS's prefixes.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <platform/wstring.h>

#include "command.h"
#include "cups_options.h"
#include "cups_ppd.h"
#include "cups_record.h"
#include "print_job.h"
#include "spooler_setup.h"

namespace orvale::cups {

using namespace orvale::common;
namespace {

constexpr const char* kUsage =
    "Usage: orvale-cups JOB-ID USER TITLE COPIES OPTIONS [FILE]\n"
    "\n"
    "The CUPS filter of the Orvale laser: prints the PDF in FILE (or on\n"
    "standard input) through the rendering driver and writes the job stream\n"
    "on standard output. The queue's PPD ($PPD, written by 'orvale cups ppd')\n"
    "names the printer description and the settings folder; OPTIONS are the\n"
    "job's printer options (see the PPD), COPIES reaches the record's dmCopies.\n"
    "Messages go to standard error as INFO:, PAGE: and ERROR: lines; the exit\n"
    "status is 0 when the job was written and 1 when it failed (nothing is\n"
    "written on standard output then).\n";

// Returns the exit status, so that a caller can report and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "ERROR: " << message << "\n";
    return 1;
}

// The document as a file of its own: PDF pages are read in any order.
bool CopyStandardInput(const std::filesystem::path& to, std::string& error) {
    std::ofstream out(to, std::ios::binary);
    char chunk[1 << 16];
    while (true) {
        // Zero bytes mean the end of the document. A read interrupted by a signal is tried again
        // rather than taken for a failure.
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return error = std::string("the document cannot be read from standard input: ") + std::strerror(errno),
                   false;
        }
        out.write(chunk, n);
    }
    // Closing flushes the last buffered bytes, so a full disk shows in the stream's state before
    // it is tested.
    out.close();
    if (!out) return error = "the document cannot be stored for printing (" + to.string() + ")", false;
    return true;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text
// cannot loop. The searched text must not be empty.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

int RunFilter(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    // argv counts the program itself: 6 means the five fixed arguments with the document on
    // standard input, 7 adds FILE.
    if (argc < 6 || argc > 7) {
        std::cerr << kUsage;
        return 1;
    }
    const std::string title = argv[3];
    long copies = 0;
    const std::string_view copiesText = argv[4];
    // The whole text must be used up: "2" passes, while "2x", "+2" and an empty text are refused.
    // "-1" parses here and is refused by BuildCupsRecord's range check.
    const auto [end, ec] = std::from_chars(copiesText.data(), copiesText.data() + copiesText.size(), copies);
    if (ec != std::errc() || end != copiesText.data() + copiesText.size()) {
        return Fail("copies '" + std::string(copiesText) + "': not a whole number");
    }

    const char* ppdPath = std::getenv("PPD");
    if (ppdPath == nullptr || *ppdPath == '\0') return Fail("no PPD for the queue ($PPD is not set)");
    std::string error;
    const auto ppd = ReadPpd(ppdPath, error);
    if (!ppd) return Fail(error);

    // Declared at function level so that it outlasts the uses of descriptionPath, from the load
    // below to the print request.
    tool::TemporaryFolder builtDescription;
    const auto descriptionPath = tool::PrepareDescription(ppd->places.description, builtDescription, error);
    if (!descriptionPath) return Fail(error);
    // Owns the loaded description and releases it with LocalFree on every way out of the function.
    struct LoadedDescription {
        PrinterDescription* p;
        ~LoadedDescription() {
            if (p != nullptr) LocalFree(p);
        }
    } description{LoadPrinterDescription(platform::Utf8ToUtf16(*descriptionPath).c_str())};
    if (description.p == nullptr) return Fail("the printer description '" + *descriptionPath + "' cannot be loaded");

    CupsJob job;
    job.options = ParseCupsOptions(argv[5]);
    job.copies = copies;
    // The record is complete before the document is read, so a refused option ends the job without
    // spooling anything.
    const auto record = BuildCupsRecord(*description.p, *ppd, job, error);
    if (!record) return Fail(error);

    // Stays in scope until the job has run, because the input may lie in it. The folder is created
    // just for a document from standard input; a FILE argument is read where it is.
    tool::TemporaryFolder spool;
    std::string input;
    if (argc == 7) {
        input = argv[6];
    } else {
        if (!spool.Create()) return Fail("no temporary folder for the document");
        input = (spool.path / "document.pdf").string();
        if (!CopyStandardInput(input, error)) return Fail(error);
    }

    tool::PrintJobRequest request;
    request.input = input;
    // "-" sends the job stream to standard output, which is why the messages go to standard error:
    // a line of text would end up inside the stream.
    request.output = "-";
    request.description = *descriptionPath;
    // The record is handed over as a plain copy of its bytes, exactly sizeof(JobRecord) of them.
    const auto* bytes = reinterpret_cast<const BYTE*>(&*record);
    request.devMode.assign(bytes, bytes + sizeof(JobRecord));
    request.documentName = title;
    request.onBand = [](std::size_t page, std::size_t pages, int band, const printhost::BandTarget&) {
        // The callback gets a band number with each page; reporting at band 1 gives a page one
        // line however many bands it has.
        if (band == 1) std::cerr << "INFO: Engraving page " << page << " of " << pages << "\n";
    };
    const tool::PrintJobOutcome outcome = tool::RunPrintJob(request);
    for (const std::string& warning : outcome.warnings) std::cerr << "WARNING: " << warning << "\n";
    if (outcome.status != tool::kExitOk) {
        // The spool file's name means nothing to the person printing.
        return Fail(Replaced(outcome.message, "'" + input + "'", "the document"));
    }
    // CUPS counts pages from these lines, each a page number and its copies: three pages in two
    // copies give "1 2", "2 2" and "3 2". They come after the status check, so a failed job
    // reports none.
    for (std::size_t page = 1; page <= outcome.pages; ++page) std::cerr << "PAGE: " << page << " " << copies << "\n";
    std::cerr << "INFO: " << outcome.message << "\n";
    return 0;
}

}  // namespace
}  // namespace orvale::cups

int main(int argc, char** argv) { return orvale::cups::RunFilter(argc, argv); }
