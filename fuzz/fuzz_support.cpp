// Scratch files, the printer and broken-promise reports for the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <winspool.h>

#include <platform/wstring.h>
#include <platform_test/spooler_control.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace orvale::fuzz {

namespace {

std::filesystem::path MakeScratchFolder() {
    std::error_code ec;
    // The memory-backed folder is preferred because a file is written for each input; without it
    // the system's temporary folder serves.
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    // The process id in the name keeps fuzz processes running side by side out of each other's
    // files.
    const auto folder = base / ("orvale-fuzz-" + std::to_string(static_cast<long>(::getpid())));
    // A folder left by an earlier process with the same id is emptied first; a failure here only
    // lands in `ec`.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return folder;
}

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = MakeScratchFolder();
    return folder;
}

std::u16string WriteInputFile(const std::uint8_t* data, std::size_t size, const char* name) {
    const std::filesystem::path path = ScratchFolder() / name;
    {
        // The inner block closes the stream before the path is returned, so a reader finds the
        // file written out. Truncation keeps the tail of a longer earlier input out of a shorter
        // one.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) Broken("the input file cannot be written");
    }
    return platform::Utf8ToUtf16(path.string());
}

HANDLE FuzzPrinter() {
    static const HANDLE printer = [] {
        platform::TestPrinter setup;
        setup.name = kFuzzPrinterName;
        // The printer has to be known to the spooler before it can be opened by name.
        platform::AddTestPrinter(setup);
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        // OpenPrinterW takes a non-const name, hence the local copy of the constant.
        std::u16string name = kFuzzPrinterName;
        HANDLE handle = nullptr;
        if (!OpenPrinterW(name.data(), &handle, &defaults)) Broken("the fuzz printer cannot be opened");
        return handle;
    }();
    return printer;
}

void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

}  // namespace orvale::fuzz
