// `orvale driver convert`: DrvConvertDevMode in one of its modes, with the
// result, the size it reported and the last error.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_session.h"
#include "tools/recordjson/output_file.h"

namespace orvale::tool {
namespace {

// Checks the mode, files and size, prepares an input DEVMODE and an output buffer, then calls
// DrvConvertDevMode and reports the outcome as JSON. For CDM_CONVERT the output file is read
// first, since its present DEVMODE names the target layout, and is replaced only after a
// successful call. The size is passed by pointer: it goes in as the buffer size and comes back as
// the size the driver reports.
constexpr const char* kConvertHelp =
    "Usage: orvale driver convert MODE [--devmode FILE] -o OUT [--size N] [setup options]\n"
    "\n"
    "Runs DrvConvertDevMode and prints the result, the size it reported and the\n"
    "last error as JSON; OUT receives the converted DEVMODE (as many bytes as the\n"
    "size says) only when the call succeeds. MODE is one of:\n"
    "  CDM_CONVERT         FILE into the layout of the DEVMODE that OUT holds now\n"
    "  CDM_CONVERT351      FILE into the 188-byte layout of the older spoolers\n"
    "  CDM_DRIVER_DEFAULT  the printer's default record (FILE is not read)\n"
    "\n"
    "  --devmode FILE         the DEVMODE to convert (any layout)\n"
    "  -o, --output OUT       the file to write\n"
    "  --size N               the buffer size handed to the call (default: the\n"
    "                         layout of OUT for CDM_CONVERT, else 2860)\n"
    "\n"
    "Exit status 0 when the call succeeds, 1 when it fails, 2 for bad arguments.\n";

std::optional<DWORD> ModeByName(const std::string& name) {
    if (name == "CDM_CONVERT") return CDM_CONVERT;
    if (name == "CDM_CONVERT351") return CDM_CONVERT351;
    if (name == "CDM_DRIVER_DEFAULT") return CDM_DRIVER_DEFAULT;
    return std::nullopt;
}

int RunConvert(Args args) {
    DriverSetupOptions setup;
    std::optional<std::string> devModePath, output, size;
    std::vector<std::string> positional;
    int status = kExitOk;
    // Both spellings of the output option fill the same variable.
    if (!ParseDriverCommand(args, "convert", kConvertHelp, setup,
                            {{"--devmode", &devModePath}, {"-o", &output}, {"--output", &output}, {"--size", &size}},
                            positional, status)) {
        return status;
    }
    if (positional.size() != 1) return UsageError("driver convert: one MODE is needed (see --help)");
    const std::optional<DWORD> mode = ModeByName(positional[0]);
    if (!mode) {
        return UsageError("driver convert: '" + positional[0] +
                          "' is not a mode (CDM_CONVERT, CDM_CONVERT351 or CDM_DRIVER_DEFAULT)");
    }
    if (!output) return UsageError("driver convert: an output file is needed ('-o OUT')");
    if (*mode != CDM_DRIVER_DEFAULT && !devModePath) {
        return UsageError("driver convert: " + positional[0] + " needs the DEVMODE to convert ('--devmode FILE')");
    }
    // No DEVMODE is larger than its two 16-bit sizes allow, and the buffer
    // handed to the call is really that large.
    constexpr unsigned long kLargestDevMode = 2ul * 0xFFFF;
    // The order matters: the digit and length tests run before stoul, so it can't throw. The limit
    // 131070 has six digits; 999999 passes the length test and is refused by the comparison.
    if (size && (!IsDecimal(*size) || (*size)[0] == '-' || (*size).size() > 6 || std::stoul(*size) > kLargestDevMode)) {
        return UsageError("driver convert: --size takes a byte count of 0 to " + std::to_string(kLargestDevMode) +
                          " ('" + *size + "')");
    }
    std::string error;
    // The default mode passes no path, so a given --devmode file isn't even opened.
    std::optional<std::vector<BYTE>> input = ReadOptionalDevMode(*mode == CDM_DRIVER_DEFAULT ? std::nullopt : devModePath, error);
    if (!input) return UsageError("driver convert: " + error);

    // The output buffer: for CDM_CONVERT it starts as the DEVMODE OUT holds,
    // which names the layout to convert into.
    std::vector<BYTE> buffer;
    if (*mode == CDM_CONVERT) {
        auto target = ReadDevModeFile("-o (the target layout)", *output, error);
        if (!target) return UsageError("driver convert: CDM_CONVERT converts into the layout OUT holds; " + error);
        const auto* dm = reinterpret_cast<const DEVMODEW*>(target->data());
        // Cuts or zero-extends the file's bytes to the size its own header states: 220 plus 640
        // gives 860. The resize may move the data, so dm must not be used afterwards.
        target->resize(std::size_t{dm->dmSize} + dm->dmDriverExtra);
        buffer = std::move(*target);
    }
    const LONG requested = size ? static_cast<LONG>(std::stoul(*size))
                                : (*mode == CDM_CONVERT ? static_cast<LONG>(buffer.size()) : 2860);
    // The buffer only grows. With an 860-byte target and --size 100 it keeps all 860 bytes, while
    // the driver is told 100.
    buffer.resize(std::max<std::size_t>(buffer.size(), static_cast<std::size_t>(requested)), 0);

    const auto session = OpenDriverSession(setup, "convert", "DrvConvertDevMode", status);
    if (!session) return status;
    const auto convert = session->Entry<PFN_DrvConvertDevMode>();
    // A copy of its own, because the call takes a pointer to writable characters.
    std::u16string printerName = session->PrinterName();
    LONG reported = requested;
    // Cleared first, so a failure that sets no error shows zero instead of a leftover from earlier
    // calls.
    SetLastError(ERROR_SUCCESS);
    // With --size 0 the buffer stays empty outside CDM_CONVERT, and the driver gets a null output
    // pointer.
    const BOOL ok = convert(printerName.data(), input->empty() ? nullptr : reinterpret_cast<PDEVMODEW>(input->data()),
                            buffer.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(buffer.data()), &reported, *mode);
    // Read straight after the call, before anything else can change it.
    const DWORD lastError = ok ? ERROR_SUCCESS : GetLastError();
    if (ok) {
        // Keeps the length within the buffer: a reported 860 writes 860 bytes, a negative size
        // writes none, and a size beyond the buffer writes the whole buffer.
        const std::size_t bytes = std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(std::max<LONG>(reported, 0)));
        std::string why;
        if (!WriteOutputBytes(*output, std::span(buffer.data(), bytes), why)) {
            std::cerr << "orvale: driver convert: " << why << "\n";
            // A failed write ends here, so no JSON is printed for it.
            return kExitFailed;
        }
    }
    // When OUT is "-", the JSON goes to standard error, so that standard output stays free of it.
    const nlohmann::ordered_json json = {{"mode", positional[0]},
                                         {"result", ok != FALSE},
                                         {"size", reported},
                                         {"lastError", lastError},
                                         {"lastErrorName", LastErrorName(lastError)}};
    (*output == "-" ? std::cerr : std::cout) << json.dump(2) << "\n";
    return ok ? kExitOk : kExitFailed;
}

const SubcommandRegistration reg{{"driver", "convert", "DrvConvertDevMode", &RunConvert}};

}  // namespace
}  // namespace orvale::tool
