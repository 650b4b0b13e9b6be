// `orvale driver check`: DevQueryPrintEx, the spooler's pre-print check of
// a queued job against the printer's current form.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <platform/wstring.h>

#include "common/record.h"
#include "driver_session.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

// Prepares a DEVMODE, from a file or as a plain default, optionally puts a form name into it, and
// passes it to the driver's DevQueryPrintEx through a DEVQUERYPRINT_INFO. That structure carries
// both input and output: the driver's message and needed length come back through it. The exit
// status follows the answer, and the JSON is printed for a refusal as well.
constexpr const char* kCheckHelp =
    "Usage: orvale driver check [--devmode FILE] [--form NAME] [setup options]\n"
    "\n"
    "Runs DevQueryPrintEx for a job with the document's DEVMODE against the\n"
    "printer's current form (the machine's default form) and prints whether it\n"
    "may print, the message and cchNeeded as JSON. Exit status 0 when the job may\n"
    "print, 1 when not.\n"
    "\n"
    "  --devmode FILE         the job's DEVMODE (any layout); default: a plain\n"
    "                         220-byte DEVMODE asking for nothing\n"
    "  --form NAME            the form the job asks for by name (dmFormName with\n"
    "                         DM_FORMNAME), put into the job's DEVMODE\n";

// Sizes the message buffer and is also the capacity told to the driver, so the two stay equal.
constexpr DWORD kMessageLength = 256;

int RunCheck(Args args) {
    DriverSetupOptions setup;
    std::optional<std::string> devModePath;
    std::optional<std::string> form;
    std::vector<std::string> positional;
    int status = kExitOk;
    if (!ParseDriverCommand(args, "check", kCheckHelp, setup, {{"--devmode", &devModePath}, {"--form", &form}}, positional,
                            status)) {
        return status;
    }
    if (!positional.empty()) return UsageError("driver check: unexpected argument '" + positional[0] + "'");
    std::string error;
    std::optional<std::vector<BYTE>> devMode = ReadOptionalDevMode(devModePath, error);
    if (!devMode) return UsageError("driver check: " + error);
    // Empty means no --devmode was given. The plain record has dmFields at zero, so it asks for
    // nothing, and it is long enough for --form to be applied.
    if (devMode->empty()) {
        DEVMODEW plain{};
        plain.dmSpecVersion = DM_SPECVERSION;
        plain.dmSize = sizeof(DEVMODEW);
        devMode->assign(reinterpret_cast<const BYTE*>(&plain), reinterpret_cast<const BYTE*>(&plain) + sizeof plain);
    }
    if (form) {
        const std::u16string name = platform::Utf8ToUtf16(*form);
        // CCHFORMNAME is 32 and includes the terminating null. The length is counted in UTF-16
        // units, so 31 passes and 32 is refused.
        if (name.empty() || name.size() >= CCHFORMNAME) {
            return UsageError("driver check: --form needs a name of 1 to 31 characters");
        }
        // Shorter DEVMODE layouts can end before dmFormName. The whole field must lie inside the
        // buffer before anything is written to it.
        if (devMode->size() < offsetof(DEVMODEW, dmFormName) + sizeof(DEVMODEW::dmFormName)) {
            return UsageError("driver check: the --devmode layout has no form name to set");
        }
        auto* dm = reinterpret_cast<DEVMODEW*>(devMode->data());
        // The flag marks the name as set; the other fields the job asks for stay as they were.
        dm->dmFields |= DM_FORMNAME;
        SetRecordText(dm->dmFormName, name);
    }

    const auto session = OpenDriverSession(setup, "check", "DevQueryPrintEx", status);
    if (!session) return status;
    const auto query = session->Entry<PFN_DevQueryPrintEx>();
    // Starts zeroed, so a message the driver leaves untouched prints as an empty string.
    std::vector<WCHAR> message(kMessageLength, u'\0');
    DEVQUERYPRINT_INFO info{};
    info.cbSize = sizeof info;
    info.Level = 1;
    info.hPrinter = session->Printer();
    info.pDevMode = reinterpret_cast<DEVMODEW*>(devMode->data());
    info.pszErrorStr = message.data();
    info.cchErrorStr = kMessageLength;
    const BOOL mayPrint = query(&info);
    const nlohmann::ordered_json json = {{"print", mayPrint != FALSE},
                                         {"message", platform::Utf16ToUtf8(platform::WideView(message.data()))},
                                         {"cchNeeded", info.cchNeeded}};
    std::cout << json.dump(2) << "\n";
    return mayPrint ? kExitOk : kExitFailed;
}

const SubcommandRegistration reg{{"driver", "check", "DevQueryPrintEx against the current form", &RunCheck}};

}  // namespace
}  // namespace orvale::tool
