// `orvale driver`: the driver user interface library's entry points, run
// the way the spooler and applications call them, for people who install
// and support the driver.
#include <iostream>

#include "command.h"

namespace orvale::tool {
namespace {

// Answers the bare command, its help and unknown names; the work itself is done by handlers such
// as caps, check and convert, which register themselves under "driver" with a
// SubcommandRegistration.
constexpr const char* kDriverHelp =
    "Usage: orvale driver SUBCOMMAND [ARGS...]\n"
    "\n"
    "Calls the driver user interface library (OrvaleDrvUI64; OrvaleDrvUI32 in the\n"
    "32-bit build) on a printer set up for the run from a printer description\n"
    "and a default DEVMODE, and installed as the spooler installs one\n"
    "(PRINTER_EVENT_INITIALIZE).\n"
    "\n"
    "Subcommands:\n"
    "  caps CAPABILITY [--devmode FILE]           DrvDeviceCapabilities as JSON\n"
    "  check [--devmode FILE] [--form NAME]       DevQueryPrintEx: may the job print?\n"
    "  convert MODE --devmode FILE -o OUT [--size N]  DrvConvertDevMode\n"
    "  event initialize [--model TEXT]            DrvPrinterEvent and what it left\n"
    "\n"
    "Every subcommand takes --description FILE, --printer-devmode FILE,\n"
    "--country N, --measure N and --not-installed; 'orvale driver SUBCOMMAND\n"
    "--help' says more.\n";

int RunDriver(Args args) {
    if (args.empty()) {
        // A missing subcommand is a usage error, so the text goes to standard error; requested
        // help goes to standard output with success.
        std::cerr << kDriverHelp;
        return kExitUsage;
    }
    if (IsHelp(args[0])) {
        std::cout << kDriverHelp;
        return kExitOk;
    }
    // Calls no handler and refuses every other name, so registered subcommands have to be matched
    // before RunDriver is reached. A new one needs its own registration and a line in the help
    // text.
    return UsageError("driver: unknown subcommand '" + args[0] + "' (see 'orvale driver --help')");
}

const CommandRegistration reg{{"driver", "call the driver user interface library (caps, check, convert, event)",
                               &RunDriver}};

}  // namespace
}  // namespace orvale::tool
