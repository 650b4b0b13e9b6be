// Whole-process figures of `orvale print`: a one-page Letter PDF at 600
// DPI against `pdftoppm -r 600` of the same page (Poppler's renderer
// alone), and the peak memory of printing a 48 x 48 inch piece at 1200 DPI.
// Each iteration runs the programs as child processes; times are wall
// clock, memory is the child's peak resident size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/print/pdf_writer.h"

namespace {

namespace fs = std::filesystem;

struct ChildRun {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// Runs `argv` with standard output and error sent to /dev/null.
ChildRun Run(const std::vector<std::string>& argv) {
    ChildRun result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

fs::path BinFolder() { return fs::canonical("/proc/self/exe").parent_path(); }

fs::path Scratch() {
    const fs::path p = fs::temp_directory_path() / ("orvale-print-bench-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

// A page of the kind a user engraves: a title and lines of text, filled
// shapes, a greyscale photo and hairline outlines, spread over the page.
std::string BusyPage(double widthPt, double heightPt, bool photo = true) {
    std::string c;
    const double sx = widthPt / 612, sy = heightPt / 792;
    c += "q " + std::to_string(sx) + " 0 0 " + std::to_string(sy) + " 0 0 cm\n";
    c += "0 g BT /F1 36 Tf 72 700 Td (Orvale Laser Works) Tj ET\n";
    for (int i = 0; i < 20; ++i) {
        c += "BT /F1 11 Tf 72 " + std::to_string(660 - i * 14) + " Td (Line " + std::to_string(i + 1) +
             ": engraved text at eleven points, with serifs absent and numbers 0123456789.) Tj ET\n";
    }
    for (int i = 0; i < 6; ++i) {
        c += "0 g " + std::to_string(80 + i * 80) + " 260 60 60 re f 1 g " + std::to_string(95 + i * 80) +
             " 275 30 30 re f\n";
    }
    if (photo) c += "q 200 0 0 150 330 60 cm /Im1 Do Q\n";
    c += "0 w 1 0 0 RG 36 36 540 720 re S 0 0 1 RG 60 60 m 300 60 300 200 60 200 c h S\n";
    c += "Q\n";
    return c;
}

orvale::test::PdfPicture Photo() {
    orvale::test::PdfPicture p{400, 300, true, {}};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) p.pixels.push_back(static_cast<std::uint8_t>((x * 255 / p.width + y) & 0xFF));
    }
    return p;
}

void BM_LetterPageAgainstPdftoppm(benchmark::State& state) {
    const fs::path dir = Scratch();
    const fs::path pdf = orvale::test::WritePdf(dir / "letter.pdf", {{612, 792, BusyPage(612, 792)}}, {Photo()});
    const std::string orvale = (BinFolder() / "orvale").string();
    double printTotal = 0, rendererTotal = 0;
    for (auto _ : state) {
        const ChildRun print = Run({orvale, "print", pdf.string(), "--quiet", "-o", (dir / "letter.prn").string(),
                                    "--set", "SendToManager=0", "--set", "dmPrintQuality=600", "--set",
                                    "dmYResolution=600"});
        const ChildRun renderer = Run({"pdftoppm", "-r", "600", pdf.string()});
        if (!print.ok || !renderer.ok) {
            state.SkipWithError("a program failed");
            break;
        }
        printTotal += print.seconds;
        rendererTotal += renderer.seconds;
        state.SetIterationTime(print.seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["orvale_print_s"] = printTotal / n;
    state.counters["pdftoppm_s"] = rendererTotal / n;
    state.counters["ratio"] = printTotal / rendererTotal;
    fs::remove_all(dir);
}
BENCHMARK(BM_LetterPageAgainstPdftoppm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The shipped machine's bed is 24 x 12 inches; this piece needs a machine
// of 48 x 48 inches. Argument 1 adds the photo, which the page scales to
// 15000 x 11000 dots: Splash scales an image to its whole size on the
// device before it draws the part a slice shows.
std::string LargeMachine() {
    std::ifstream in(std::string(ORVALE_BENCH_DATA_DIR) + "/machines/quarne.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* key : {"\"maxWidth\": 609600", "\"maxLength\": 304800"}) {
        const auto at = text.find(key);
        if (at != std::string::npos) text.replace(at + std::string(key).find(':') + 2, 6, "1219200");
    }
    return text;
}

void BM_Piece48x48InchesAt1200(benchmark::State& state) {
    const fs::path dir = Scratch();
    const double side = 48 * 72.0;
    const fs::path pdf =
        orvale::test::WritePdf(dir / "bed.pdf", {{side, side, BusyPage(side, side, state.range(0) != 0)}}, {Photo()});
    std::ofstream(dir / "large.json") << LargeMachine();
    const std::string orvale = (BinFolder() / "orvale").string();
    ChildRun last;
    for (auto _ : state) {
        last = Run({orvale, "print", pdf.string(), "--quiet", "-o", (dir / "bed.prn").string(), "--description",
                    (dir / "large.json").string(), "--set", "SendToManager=0", "--set", "dmOrientation=1", "--set",
                    "dmPaperSize=256", "--set", "dmPaperWidth=12192", "--set", "dmPaperLength=12192", "--set",
                    "dmPrintQuality=1200", "--set", "dmYResolution=1200"});
        if (!last.ok) {
            state.SkipWithError("orvale print failed");
            break;
        }
        state.SetIterationTime(last.seconds);
    }
    state.counters["peak_MiB"] = last.peakMiB;
    std::error_code ec;
    state.counters["job_MiB"] = static_cast<double>(fs::file_size(dir / "bed.prn", ec)) / (1 << 20);
    fs::remove_all(dir);
}
BENCHMARK(BM_Piece48x48InchesAt1200)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
