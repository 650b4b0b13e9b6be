// Shared pieces of the fuzz targets: the input written to a file for the
// readers that take a path, a spooler printer to run against, and a check
// that stops the run when a reader's result breaks its own promises.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orvale::fuzz {

// A folder private to this process, removed when the process ends.
const std::filesystem::path& ScratchFolder();

// Replaces the file `name` in the scratch folder by the input bytes and
// returns its path as the platform's wide path.
std::u16string WriteInputFile(const std::uint8_t* data, std::size_t size, const char* name);

// A printer of the platform's spooler, opened once with full rights, with
// the spooler's built-in forms.
HANDLE FuzzPrinter();
inline constexpr char16_t kFuzzPrinterName[] = u"Orvale Fuzz Laser";

// Stops the run (a crash the fuzzer reports with the input) when a result
// breaks a promise of the code under test.
[[noreturn]] void Broken(const char* what);
inline void Expect(bool condition, const char* what) {
    if (!condition) Broken(what);
}

}  // namespace orvale::fuzz
