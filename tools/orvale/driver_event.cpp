// `orvale driver event initialize`: DrvPrinterEvent for a printer being
// installed, and the printer data and forms it left behind.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <platform/wstring.h>
#include <platform_test/spooler_control.h>

#include "driver_session.h"

namespace orvale::tool {
namespace {

// Turns the arguments into one driver call and prints its outcome as JSON. RunEvent parses the
// options, opens a session that prepares the printer and loads the library, then calls the entry
// point itself. Only after that call do ModelValue and PrinterForms query the spooler, so the
// output shows the state the event left. The session must outlive both the call and the queries,
// because it holds the library and the printer handle.
constexpr const char* kEventHelp =
    "Usage: orvale driver event initialize [--model TEXT] [setup options]\n"
    "\n"
    "Sends PRINTER_EVENT_INITIALIZE to the library, as the spooler does when the\n"
    "printer is installed, and prints the result, the printer data value \"Model\"\n"
    "afterwards and the printer forms the spooler then holds, as JSON. The printer\n"
    "of the run is installed already (with the same event); --not-installed sends\n"
    "the event to a printer as the spooler first adds it.\n"
    "\n"
    "  --model TEXT           a \"Model\" value the printer holds before the event\n";

// Null means the printer has no such value, which the output keeps apart from an empty string.
nlohmann::json ModelValue(const std::u16string& printer) {
    const auto value = platform::TestPrinterData(printer, u"Model");
    if (!value) return nullptr;
    std::u16string text(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / sizeof(char16_t));
    // The stored data may include its terminator, so the text ends at the first NUL; otherwise the
    // NUL would show up in the JSON string.
    if (const auto nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    return platform::Utf16ToUtf8(text);
}

nlohmann::json PrinterForms(HANDLE hPrinter) {
    nlohmann::json forms = nlohmann::json::array();
    DWORD needed = 0, count = 0;
    // The first call only asks for the size. Success without a buffer means there are no forms,
    // and an error other than a short buffer also gives an empty array.
    if (EnumFormsW(hPrinter, 1, nullptr, 0, &needed, &count) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return forms;
    std::vector<BYTE> buffer(needed);
    if (!EnumFormsW(hPrinter, 1, buffer.data(), needed, &needed, &count)) return forms;
    // The name pointers in the list point into the buffer too, so it has to live until the last
    // name is converted.
    const auto* list = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if ((list[i].Flags & 0x3) != FORM_PRINTER) continue;
        const RECTL& area = list[i].ImageableArea;
        forms.push_back({{"name", platform::Utf16ToUtf8(platform::WideView(list[i].pName))},
                         {"width", list[i].Size.cx},
                         {"length", list[i].Size.cy},
                         {"imageableArea", {area.left, area.top, area.right, area.bottom}}});
    }
    return forms;
}

int RunEvent(Args args) {
    DriverSetupOptions setup;
    std::optional<std::string> model;
    std::vector<std::string> positional;
    int status = kExitOk;
    if (!ParseDriverCommand(args, "event", kEventHelp, setup, {{"--model", &model}}, positional, status)) {
        return status;
    }
    if (positional.size() != 1 || positional[0] != "initialize") {
        return UsageError("driver event: the event to send is 'initialize' (see --help)");
    }
    const auto session = OpenDriverSession(setup, "event", "DrvPrinterEvent", status);
    if (!session) return status;
    const auto event = session->Entry<PFN_DrvPrinterEvent>();
    std::u16string printerName = session->PrinterName();
    // This comes after the session is opened, so the given value replaces whatever the printer's
    // setup stored and is what the event finds.
    if (model) platform::SetTestPrinterString(printerName, u"Model", platform::Utf8ToUtf16(*model));
    const BOOL ok = event(printerName.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
    const nlohmann::ordered_json json = {{"event", "initialize"},
                                         {"result", ok != FALSE},
                                         {"model", ModelValue(printerName)},
                                         {"forms", PrinterForms(session->Printer())}};
    std::cout << json.dump(2) << "\n";
    return ok ? kExitOk : kExitFailed;
}

const SubcommandRegistration reg{{"driver", "event", "DrvPrinterEvent and what it left", &RunEvent}};

}  // namespace
}  // namespace orvale::tool
