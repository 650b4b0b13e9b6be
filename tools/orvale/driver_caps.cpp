// `orvale driver caps`: DrvDeviceCapabilities for one capability, its
// result and the output it wrote, as JSON.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <platform/wstring.h>

#include "driver_session.h"

namespace orvale::tool {
namespace {

// Looks up the requested capability by name or number, opens a driver session, calls the driver's
// entry point and decodes what it wrote. The table entry found by FindCapability carries an output
// kind, and ReadOutput uses it to choose the entry size and format. For capabilities that answer
// with a list, RunCaps calls the driver twice, first for the count and then with a buffer sized
// from it. A result of -1 means failure throughout.
constexpr const char* kCapsHelp =
    "Usage: orvale driver caps CAPABILITY [--devmode FILE] [setup options]\n"
    "\n"
    "Asks DrvDeviceCapabilities for CAPABILITY (a name such as DC_PAPERNAMES, or a\n"
    "number; 0xFFFF and 0xFFFE are the spooler's limited paper-name and ready-medium\n"
    "queries, which write at most as many names as the output has name slots) with\n"
    "the document's DEVMODE, and prints the result and the output as JSON. Exit\n"
    "status 0 when the capability is answered, 1 when the result is -1.\n"
    "\n"
    "  --devmode FILE         the document's DEVMODE (any layout)\n";

// Name slots of the output buffer when nothing is counted first; the limited
// queries get room for at least this many names and write at most as many.
constexpr std::size_t kFixedOutputSlots = 1024;
// With two-byte characters a slot is 128 bytes, so the default 1024 slots take 131072 bytes.
constexpr std::size_t kNameSlotBytes = 64 * sizeof(WCHAR);

// How the output of a capability is read back.
enum class OutputKind { None, Words, Points, Longs, Names64, Names32, Text };

// The name is empty for a number that the table doesn't list.
struct Capability {
    const char* name;
    WORD code;
    OutputKind kind;
};

// Searched by name first and by code second. The two spooler queries have no DC_ name, so their
// hexadecimal spelling serves as one.
constexpr Capability kCapabilities[] = {
    {"DC_FIELDS", DC_FIELDS, OutputKind::None},
    {"DC_PAPERS", DC_PAPERS, OutputKind::Words},
    {"DC_PAPERSIZE", DC_PAPERSIZE, OutputKind::Points},
    {"DC_MINEXTENT", DC_MINEXTENT, OutputKind::None},
    {"DC_MAXEXTENT", DC_MAXEXTENT, OutputKind::None},
    {"DC_BINS", DC_BINS, OutputKind::Words},
    {"DC_DUPLEX", DC_DUPLEX, OutputKind::None},
    {"DC_SIZE", DC_SIZE, OutputKind::None},
    {"DC_EXTRA", DC_EXTRA, OutputKind::None},
    {"DC_VERSION", DC_VERSION, OutputKind::None},
    {"DC_DRIVER", DC_DRIVER, OutputKind::None},
    {"DC_BINNAMES", DC_BINNAMES, OutputKind::Text},
    {"DC_ENUMRESOLUTIONS", DC_ENUMRESOLUTIONS, OutputKind::Longs},
    {"DC_FILEDEPENDENCIES", DC_FILEDEPENDENCIES, OutputKind::Text},
    {"DC_TRUETYPE", DC_TRUETYPE, OutputKind::None},
    {"DC_PAPERNAMES", DC_PAPERNAMES, OutputKind::Names64},
    {"DC_ORIENTATION", DC_ORIENTATION, OutputKind::None},
    {"DC_COPIES", DC_COPIES, OutputKind::None},
    {"DC_COLLATE", DC_COLLATE, OutputKind::None},
    {"DC_PERSONALITY", DC_PERSONALITY, OutputKind::Names32},
    {"DC_MEDIAREADY", DC_MEDIAREADY, OutputKind::Names64},
    {"DC_STAPLE", DC_STAPLE, OutputKind::None},
    {"DC_COLORDEVICE", DC_COLORDEVICE, OutputKind::None},
    {"DC_NUP", DC_NUP, OutputKind::None},
    {"0xFFFF", 0xFFFF, OutputKind::Names64},
    {"0xFFFE", 0xFFFE, OutputKind::Names64},
};

std::optional<Capability> FindCapability(const std::string& text) {
    for (const auto& c : kCapabilities) {
        if (text == c.name) return c;
    }
    // A number, decimal or 0x-hexadecimal, up to 0xFFFF.
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used, 0);
        // Refuses trailing text: "2x" parses as 2 with one character used out of two. "-1" wraps
        // to the largest unsigned long and fails the range test.
        if (used != text.size() || value > 0xFFFF) return std::nullopt;
        for (const auto& c : kCapabilities) {
            // A listed number takes on the table's name and kind, so "2" gives the same result as
            // DC_PAPERS.
            if (c.code == value) return c;
        }
        // An unlisted code has no known output format, so only its result is shown.
        return Capability{"", static_cast<WORD>(value), OutputKind::None};
    } catch (...) {
        // stoul throws for text that is no number and for one too large to hold; both count as not
        // found.
        return std::nullopt;
    }
}

// The length limit matters because a name that fills its whole field has no terminating null.
std::string Utf8(const WCHAR* text, std::size_t maxLength) {
    std::size_t n = 0;
    while (n < maxLength && text[n] != u'\0') ++n;
    return platform::Utf16ToUtf8(std::u16string_view(text, n));
}

// Copies the bytes out instead of casting the pointer, so alignment doesn't matter. The caller
// must keep the offset plus the size of T inside the buffer.
template <typename T>
T At(const std::vector<BYTE>& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// For the list kinds, count is the call's result and out must hold that many entries. None and
// Text ignore count: None gives a JSON null, and Text gives one string up to the first null.
nlohmann::json ReadOutput(OutputKind kind, const std::vector<BYTE>& out, DWORD count) {
    const auto* wide = reinterpret_cast<const WCHAR*>(out.data());
    if (kind == OutputKind::None) return nullptr;
    if (kind == OutputKind::Text) return Utf8(wide, out.size() / sizeof(WCHAR));
    nlohmann::json items = nlohmann::json::array();
    for (DWORD i = 0; i < count; ++i) {
        switch (kind) {
            case OutputKind::Words: items.push_back(At<WORD>(out, i * 2)); break;
            case OutputKind::Points:  // x and y in tenths of a millimetre
            case OutputKind::Longs:   // x and y dots per inch
                // Entries are pairs of four-byte values, so entry 1 is read at offsets 8 and 12.
                // The braces make each pair a two-number array.
                items.push_back({At<LONG>(out, i * 8), At<LONG>(out, i * 8 + 4)});
                break;
            // The step is in characters, not bytes, because wide is a character pointer.
            case OutputKind::Names64: items.push_back(Utf8(wide + i * 64, 64)); break;
            case OutputKind::Names32: items.push_back(Utf8(wide + i * 32, 32)); break;
            default: break;
        }
    }
    return items;
}

int RunCaps(Args args) {
    DriverSetupOptions setup;
    std::optional<std::string> devModePath;
    std::vector<std::string> positional;
    int status = kExitOk;
    if (!ParseDriverCommand(args, "caps", kCapsHelp, setup, {{"--devmode", &devModePath}}, positional, status)) {
        return status;
    }
    if (positional.size() != 1) return UsageError("driver caps: one CAPABILITY is needed (see --help)");
    const std::optional<Capability> capability = FindCapability(positional[0]);
    if (!capability) {
        return UsageError("driver caps: '" + positional[0] + "' is not a DC_ name or a number up to 0xFFFF");
    }
    std::string error;
    std::optional<std::vector<BYTE>> devMode = ReadOptionalDevMode(devModePath, error);
    // No value means the read failed, while an empty vector means no DEVMODE was given and becomes
    // a null pointer below.
    if (!devMode) return UsageError("driver caps: " + error);

    const auto session = OpenDriverSession(setup, "caps", "DrvDeviceCapabilities", status);
    if (!session) return status;
    const auto caps = session->Entry<PFN_DrvDeviceCapabilities>();
    auto* dm = devMode->empty() ? nullptr : reinterpret_cast<PDEVMODEW>(devMode->data());
    // Only the enumerated capabilities answer with a count of entries; the
    // others answer with a value (DC_MAXEXTENT packs two sizes) and write at
    // most a few fixed slots.
    const bool enumerated = capability->code == DC_PAPERS || capability->code == DC_PAPERSIZE ||
                            capability->code == DC_PAPERNAMES || capability->code >= 0xFFFE;
    std::size_t slots = kFixedOutputSlots;
    if (enumerated) {
        // The limited queries take their limit from the output buffer, and the counting call
        // passes none. They are counted through the matching plain capability instead.
        const WORD countCode = capability->code == 0xFFFF   ? DC_PAPERNAMES
                               : capability->code == 0xFFFE ? DC_MEDIAREADY
                                                            : capability->code;
        const DWORD count = caps(session->Printer(), nullptr, countCode, nullptr, dm);
        // The count can only raise the slots: 20 leaves 1024, and 1500 gives 1501. A failed count
        // keeps the default.
        if (count != static_cast<DWORD>(-1)) slots = std::max<std::size_t>(slots, std::size_t{count} + 1);
    }
    // One slot holds the largest entry, a 64-character name.
    std::vector<BYTE> out(slots * kNameSlotBytes, 0);
    if (capability->code >= 0xFFFE) {
        // The limited queries write at most as many names as the output has
        // name slots, as the spooler's own query asks.
        const DWORD limit = static_cast<DWORD>(slots);
        // The limit travels in the first four bytes of the output buffer, so it must be written
        // before the call.
        std::memcpy(out.data(), &limit, sizeof limit);
    }
    const DWORD result = caps(session->Printer(), nullptr, capability->code, out.data(), dm);
    const bool answered = result != static_cast<DWORD>(-1);
    nlohmann::ordered_json json = {{"capability", capability->name},
                                   {"code", capability->code},
                                   {"result", answered ? nlohmann::json(result) : nlohmann::json(-1)}};
    if (answered && capability->kind == OutputKind::None) {
        // Splits a packed result into its halves: 0x0B9A0834 shows low 2100 and high 2970.
        json["low"] = result & 0xFFFF;
        json["high"] = result >> 16;
    }
    json["output"] = answered ? ReadOutput(capability->kind, out, result) : nullptr;
    std::cout << json.dump(2) << "\n";
    return answered ? kExitOk : kExitFailed;
}

const SubcommandRegistration reg{{"driver", "caps", "DrvDeviceCapabilities as JSON", &RunCaps}};

}  // namespace
}  // namespace orvale::tool
