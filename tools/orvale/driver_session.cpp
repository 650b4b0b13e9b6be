// The shared setup of the `orvale driver` sub-commands.
#include "driver_session.h"

#include <platform_test/base_control.h>

#include <iostream>

namespace orvale::tool {

// Prepares what a driver sub-command needs before it can call the library. Arguments become setup
// options, and OpenDriverSession turns those into a DriverSession, whose constructor works through
// input files, regional values, printer, library and entry point in that order. The first step to
// fail leaves a message in error_ and ends the setup, and the destructor releases what had been
// acquired. Whether the input or the run was at fault decides between a usage error and a plain
// failure.
bool ParseDriverArgs(Args args, DriverSetupOptions& setup, const std::vector<ValuedOption>& own,
                     std::vector<std::string>& positional, const std::string& command, std::string& error) {
    std::vector<ValuedOption> valued = {{"--description", &setup.description},
                                        {"--printer-devmode", &setup.printerDevMode},
                                        {"--country", &setup.country},
                                        {"--measure", &setup.measure}};
    // The sub-command's options go last and the search stops at the first match, so a shared
    // option wins if both lists use the same flag.
    valued.insert(valued.end(), own.begin(), own.end());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--not-installed") {
            setup.notInstalled = true;
            continue;
        }
        // A lone "-" is too short to be an option and counts as a positional argument.
        if (arg.size() > 1 && arg[0] == '-') {
            bool known = false;
            for (const auto& v : valued) {
                if (arg != v.flag) continue;
                // The next argument is taken as the value even if it starts with a dash:
                // "--country --measure" stores "--measure" as the country, which the decimal check
                // after the loop then refuses. A repeated option keeps its last value.
                if (i + 1 >= args.size()) return error = "'" + arg + "' needs a value", false;
                *v.slot = args[++i];
                known = true;
                break;
            }
            if (!known) {
                return error = "unknown option '" + arg + "' (see 'orvale driver " + command + " --help')", false;
            }
            continue;
        }
        positional.push_back(arg);
    }
    for (const auto* value : {&setup.country, &setup.measure}) {
        if (*value && !IsDecimal(**value)) {
            return error = "'" + **value + "' is not a decimal number (--country and --measure take one)", false;
        }
    }
    return true;
}

bool ParseDriverCommand(Args args, const std::string& command, const char* help, DriverSetupOptions& setup,
                        const std::vector<ValuedOption>& own, std::vector<std::string>& positional, int& status) {
    // Help is looked for before anything is parsed, so it is printed even when other arguments are
    // wrong.
    for (const auto& arg : args) {
        if (IsHelp(arg)) {
            std::cout << help << kDriverSetupHelp;
            status = kExitOk;
            return false;
        }
    }
    std::string error;
    if (!ParseDriverArgs(args, setup, own, positional, command, error)) {
        status = UsageError("driver " + command + ": " + error);
        return false;
    }
    return true;
}

// Failures are recorded rather than thrown, so the object is always complete enough for its
// destructor to run. Callers must check Valid() before using the handle or the entry point.
DriverSession::DriverSession(const DriverSetupOptions& options, const char* entry) {
    std::vector<BYTE> printerDevMode;
    if (options.printerDevMode) {
        auto bytes = ReadDevModeFile("--printer-devmode", *options.printerDevMode, error_);
        if (!bytes) {
            inputFault_ = true;
            return;
        }
        printerDevMode = std::move(*bytes);
    }
    const std::optional<std::string> descriptionPath = PrepareDescription(options.description, built_, error_);
    if (!descriptionPath) {
        inputFault_ = true;
        return;
    }
    // The regional values are in place before the install event is sent and before the library is
    // loaded.
    SetRegionalValues(options.country, options.measure);
    runPrinter_.emplace(*descriptionPath, std::move(printerDevMode));
    if (!options.notInstalled && !InstallRunPrinter(error_)) return;
    module_ = LoadLibraryW(kDriverLibraryName);
    if (module_ == nullptr) {
        error_ = std::string("the driver library ") + kDriverLibraryTarget + " cannot be loaded (error " +
                 std::to_string(GetLastError()) + ")";
        return;
    }
    // OpenPrinterW takes a pointer to writable characters, hence the local copy of the constant
    // name.
    std::u16string name(kRunPrinterName);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &printer_, &defaults)) {
        // Back to null, so that the destructor does not close a handle that was never opened.
        printer_ = nullptr;
        error_ = "the printer of the run cannot be opened";
        return;
    }
    entry_ = GetProcAddress(module_, entry);
    if (entry_ == nullptr) error_ = std::string("the library has no ") + entry;
}

// On success `status` is left as the caller had it; it is written only when no session is
// returned.
std::unique_ptr<DriverSession> OpenDriverSession(const DriverSetupOptions& setup, const std::string& command,
                                                 const char* entry, int& status) {
    auto session = std::make_unique<DriverSession>(setup, entry);
    if (session->Valid()) return session;
    if (session->InputFault()) {
        status = UsageError("driver " + command + ": " + session->Error());
    } else {
        std::cerr << "orvale: driver " << command << ": " << session->Error() << "\n";
        status = kExitFailed;
    }
    return nullptr;
}

// The members go after this body in reverse order of declaration, so the run's printer is removed
// before the temporary folder that may hold its description.
DriverSession::~DriverSession() {
    if (printer_ != nullptr) ClosePrinter(printer_);
    if (module_ != nullptr) FreeLibrary(module_);
}

std::optional<std::vector<BYTE>> ReadOptionalDevMode(const std::optional<std::string>& path, std::string& error) {
    // No path is not an error: it gives an empty buffer, while an empty optional is left to mean
    // that the file could not be read.
    if (!path) return std::vector<BYTE>{};
    return ReadDevModeFile("--devmode", *path, error);
}

std::string LastErrorName(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS: return "ERROR_SUCCESS";
        case ERROR_INVALID_HANDLE: return "ERROR_INVALID_HANDLE";
        case ERROR_INVALID_DATA: return "ERROR_INVALID_DATA";
        case ERROR_INVALID_PARAMETER: return "ERROR_INVALID_PARAMETER";
        case ERROR_INSUFFICIENT_BUFFER: return "ERROR_INSUFFICIENT_BUFFER";
        case ERROR_BAD_DRIVER_LEVEL: return "ERROR_BAD_DRIVER_LEVEL";
        default: return std::to_string(error);
    }
}

}  // namespace orvale::tool
