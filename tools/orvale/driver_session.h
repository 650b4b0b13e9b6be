// What every `orvale driver` sub-command shares: the options that set up
// the spooler printer and the regional values, and the driver user
// interface library loaded by name with its exports bound.
#pragma once

#include <windows.h>
#include <winddiui.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "spooler_setup.h"

namespace orvale::tool {

// The setup options, as `orvale settings merge` takes them.
struct DriverSetupOptions {
    std::optional<std::string> description;
    std::optional<std::string> printerDevMode;
    std::optional<std::string> country;
    std::optional<std::string> measure;
    bool notInstalled = false;  // the printer as added, without its install event
};

inline constexpr const char* kDriverSetupHelp =
    "  --description FILE     the printer description file, or its JSON source\n"
    "                         (default: the sample machine of the data folder)\n"
    "  --printer-devmode FILE the printer's default DEVMODE (any layout)\n"
    "  --country N            the regional country code (\"iCountry\") for the run\n"
    "  --measure N            the regional measure (\"iMeasure\") for the run\n"
    "  --not-installed        leave the printer as added: the install event\n"
    "                         (PRINTER_EVENT_INITIALIZE) is not sent, so \"Model\"\n"
    "                         and the machine's own forms are missing\n";

// Parses ARGS: the setup options, the sub-command's own valued options
// (flag -> slot) and positional arguments. A message on a bad argument.
struct ValuedOption {
    const char* flag;
    std::optional<std::string>* slot;
};
bool ParseDriverArgs(Args args, DriverSetupOptions& setup, const std::vector<ValuedOption>& own,
                     std::vector<std::string>& positional, const std::string& command, std::string& error);

// The start of `orvale driver COMMAND`: with --help anywhere prints `help`
// and the setup options' help; otherwise parses ARGS (ParseDriverArgs). False
// when the command is done with that, its exit status in `status` (0 after
// the help, the usage error's status after a bad argument).
bool ParseDriverCommand(Args args, const std::string& command, const char* help, DriverSetupOptions& setup,
                        const std::vector<ValuedOption>& own, std::vector<std::string>& positional, int& status);

// The printer of the run, the loaded library and its entry point `entry`.
// Valid() tells whether it could be set up; Error() says why not.
class DriverSession {
public:
    DriverSession(const DriverSetupOptions& options, const char* entry);
    ~DriverSession();
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    bool Valid() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    bool InputFault() const { return inputFault_; }  // the options were at fault, not the run
    HANDLE Printer() const { return printer_; }
    std::u16string PrinterName() const { return std::u16string(kRunPrinterName); }

    // The entry point, never null in a valid session.
    template <typename Proc>
    Proc Entry() const {
        return reinterpret_cast<Proc>(entry_);
    }

private:
    TemporaryFolder built_;
    std::optional<RunPrinter> runPrinter_;
    HMODULE module_ = nullptr;
    FARPROC entry_ = nullptr;
    HANDLE printer_ = nullptr;
    std::string error_;
    bool inputFault_ = false;
};

// Sets up the session of `orvale driver COMMAND` with its entry point bound.
// When that fails, says why and gives none with the exit status in
// `status`: a usage error when the setup options were at fault, else 1.
std::unique_ptr<DriverSession> OpenDriverSession(const DriverSetupOptions& setup, const std::string& command,
                                                 const char* entry, int& status);

// The library's file name as the system loads it: a 32-bit program loads
// the 32-bit deliverable.
inline constexpr const char16_t* kDriverLibraryName = sizeof(void*) == 4 ? u"OrvaleDrvUI32.dll" : u"OrvaleDrvUI64.dll";
inline constexpr const char* kDriverLibraryTarget = sizeof(void*) == 4 ? "OrvaleDrvUI32" : "OrvaleDrvUI64";

// A DEVMODE read from a file for an option, or a message.
std::optional<std::vector<BYTE>> ReadOptionalDevMode(const std::optional<std::string>& path, std::string& error);

// The symbolic name of a last-error value the library reports.
std::string LastErrorName(DWORD error);

}  // namespace orvale::tool
