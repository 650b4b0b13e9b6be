// Setting up the spooler printer a command runs against: the description
// file (a binary file or its JSON source), DEVMODE files of any layout, the
// regional values of the run, and the printer itself with its driver.
#pragma once

#include <windows.h>

#include <platform_test/spooler_control.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvale::common {
struct PrinterDescription;
}  // namespace orvale::common

namespace orvale::tool {

using common::PrinterDescription;

// The printer every such command sets up.
inline constexpr std::u16string_view kRunPrinterName = u"Orvale Laser";
inline constexpr std::u16string_view kRunDriverName = u"Orvale Laser Driver";

bool IsDecimal(const std::string& text);

// A DEVMODE file of any layout, as long as it holds what its header
// announces (dmSize + dmDriverExtra) and no more than two 16-bit sizes
// can. `option` names it in the message.
std::optional<std::vector<BYTE>> ReadDevModeFile(const std::string& option, const std::string& path,
                                                 std::string& error);

// The sample machine of the data folder.
std::string DefaultDescriptionSource();

// A private folder (mkdtemp) removed with everything in it at the end.
// The temporary folder is the platform's (TMPDIR, TMP, TEMP, /tmp); when it
// cannot be used, Create fails and `reason` names the folder and why.
struct TemporaryFolder {
    std::filesystem::path path;
    std::string reason;
    bool Create();
    ~TemporaryFolder();
};

// The description file to install: `given` (or the sample machine) itself,
// or built from its JSON source into `built`. Checked as the driver loads it;
// the absolute path, or a message.
std::optional<std::string> PrepareDescription(const std::optional<std::string>& given, TemporaryFolder& built,
                                              std::string& error);

// Sets "iCountry" and "iMeasure" for the run when given.
void SetRegionalValues(const std::optional<std::string>& country, const std::optional<std::string>& measure);

// Adds the run's printer with its driver (`descriptionPath` as the data
// file), default DEVMODE and port; removed again at the end of the scope.
class RunPrinter {
public:
    RunPrinter(const std::string& descriptionPath, std::vector<BYTE> printerDevMode,
               platform::TestPort port = platform::TestPort::Memory());
    ~RunPrinter();
    RunPrinter(const RunPrinter&) = delete;
    RunPrinter& operator=(const RunPrinter&) = delete;
};

// Installs the run's printer as the spooler installs one: the driver user
// interface library gets PRINTER_EVENT_INITIALIZE, so that "Model" and the
// machine's own forms are there. False with a message.
bool InstallRunPrinter(std::string& error);

// The run's printer opened, with its description found through the
// description cache as the driver finds it; all released at the end of
// the scope. handle() or description() is null when that step failed.
class RunPrinterDescription {
public:
    RunPrinterDescription();
    ~RunPrinterDescription();
    RunPrinterDescription(const RunPrinterDescription&) = delete;
    RunPrinterDescription& operator=(const RunPrinterDescription&) = delete;

    HANDLE handle() const { return handle_; }
    PrinterDescription* description() const { return description_; }

private:
    struct Cache {
        Cache();
        ~Cache();
    };
    Cache cache_;
    HANDLE handle_ = nullptr;
    PrinterDescription* description_ = nullptr;
};

}  // namespace orvale::tool
