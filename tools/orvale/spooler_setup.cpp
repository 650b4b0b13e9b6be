// The spooler printer of a run and the files it is set up from.
#include "spooler_setup.h"

#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <platform/paths.h>
#include <platform/wstring.h>
#include <platform_test/base_control.h>
#include <platform_test/spooler_control.h>

#include "common/description.h"
#include "common/description_cache.h"
#include "common/devmode_size.h"
#include "tools/recordjson/bounded_file.h"
#include "tools/recordjson/description_json.h"

namespace orvale::tool {

using namespace orvale::common;

// Accepts an optional minus sign followed by digits: '44' and '-5' pass, while the empty text, a
// lone '-', '+44' and ' 44' do not. The sign is skipped only when something follows it, so a lone
// '-' fails as a non-digit.
bool IsDecimal(const std::string& text) {
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // The limit of ten characters counts the sign, so '-123456789' is the longest negative number
    // taken.
    return text.size() <= 10;
}


std::optional<std::vector<BYTE>> ReadDevModeFile(const std::string& option, const std::string& path,
                                                 std::string& error) {
    std::string reason;
    std::optional<std::vector<BYTE>> bytes = ReadFileAtMost(path, kDevModeFileLimit, reason);
    if (!bytes) return error = option + " '" + path + "': " + reason, std::nullopt;
    // Must come before the header is examined, because the size fields can be read only when the
    // whole header is there.
    if (bytes->size() < kDevModeHeaderBytes) {
        return error = option + " '" + path + "': " + std::to_string(bytes->size()) +
                       " bytes, shorter than a DEVMODE header (" + std::to_string(kDevModeHeaderBytes) + " bytes)",
               std::nullopt;
    }
    if (!HoldsAnnouncedDevMode(bytes->data(), bytes->size())) {
        // The header is copied into a zeroed local structure, so only kDevModeHeaderBytes are read
        // from the file's bytes and they need no particular alignment. With dmSize 220 and
        // dmDriverExtra 1000, a file of 900 bytes is refused with 1220 as the announced size.
        DEVMODEW header{};
        std::memcpy(&header, bytes->data(), kDevModeHeaderBytes);
        return error = option + " '" + path + "': " + std::to_string(bytes->size()) + " bytes, but its header says " +
                       std::to_string(AnnouncedDevModeSize(header)) + " (dmSize " + std::to_string(header.dmSize) +
                       " + dmDriverExtra " + std::to_string(header.dmDriverExtra) + ")",
               std::nullopt;
    }
    return bytes;
}

std::string DefaultDescriptionSource() {
    // The environment is asked first, at run time, and an empty variable counts as unset. The
    // folder compiled in comes next, and without one the path is relative to the working
    // directory.
    if (const char* dir = std::getenv("ORVALE_DATA_DIR"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/machines/quarne.json";
    }
#ifdef ORVALE_DATA_DIR
    return std::string(ORVALE_DATA_DIR) + "/machines/quarne.json";
#else
    return "data/machines/quarne.json";
#endif
}

bool TemporaryFolder::Create() {
    const std::filesystem::path folder = platform::TempFolder();
    // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
    // string and is what becomes the path afterwards.
    std::string pattern = (folder / "orvale-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        reason = "the temporary folder '" + folder.string() + "' cannot be used: " + std::strerror(errno);
        return false;
    }
    // Set only on success, so the destructor has nothing to remove when Create failed or was not
    // called.
    path = pattern;
    return true;
}

TemporaryFolder::~TemporaryFolder() {
    if (!path.empty()) {
        // The error code overload reports a failed removal here instead of throwing, which a
        // destructor must not let out.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

std::optional<std::string> PrepareDescription(const std::optional<std::string>& given, TemporaryFolder& built,
                                              std::string& error) {
    // Messages below name this path even when a built file is used, since the temporary name would
    // mean nothing to the user.
    const std::string path = given.value_or(DefaultDescriptionSource());
    std::string reason;
    const std::optional<std::vector<BYTE>> bytes = ReadFileAtMost(path, kDescriptionFileLimit, reason);
    if (!bytes) return error = "description '" + path + "': " + reason, std::nullopt;
    std::string descriptionPath = path;
    // The content decides, not the file extension. A file shorter than four bytes cannot carry the
    // signature and is taken for JSON source.
    const bool binary = bytes->size() >= 4 && std::memcmp(bytes->data(), kDescriptionSignature, 4) == 0;
    if (!binary) {
        // The folder belongs to the caller, so the returned path stays valid only as long as the
        // caller keeps `built`.
        if (!built.Create()) return error = "no temporary folder for the description: " + built.reason, std::nullopt;
        descriptionPath = (built.path / "description.bin").string();
        std::string buildError;
        if (!BuildDescriptionFile(path, descriptionPath, buildError)) {
            return error = "description '" + path + "': " + buildError, std::nullopt;
        }
    }
    DescriptionFault fault = DescriptionFault::None;
    const std::u16string wide = platform::Utf8ToUtf16(std::filesystem::absolute(descriptionPath).string());
    // A trial load: the result is freed at once and only the path is returned, so a bad
    // description is reported here with its fault and not later as a printer that cannot be
    // opened.
    PrinterDescription* loaded = LoadPrinterDescription(wide.c_str(), &fault);
    if (loaded == nullptr) {
        return error = "description '" + path + "': " + std::string(DescribeDescriptionFault(fault)), std::nullopt;
    }
    LocalFree(loaded);
    return std::filesystem::absolute(descriptionPath).string();
}

void SetRegionalValues(const std::optional<std::string>& country, const std::optional<std::string>& measure) {
    if (country) platform::SetInternationalValue(u"iCountry", platform::Utf8ToUtf16(*country));
    if (measure) platform::SetInternationalValue(u"iMeasure", platform::Utf8ToUtf16(*measure));
}

// Both the driver and the printer are described in full before the single call that adds them. The
// name is fixed, so two of these objects should not be alive at the same time.
RunPrinter::RunPrinter(const std::string& descriptionPath, std::vector<BYTE> printerDevMode, platform::TestPort port) {
    platform::TestDriver driver;
    driver.name = std::u16string(kRunDriverName);
    driver.driverPath = u"ORVALERENDER64.DLL";
    // The driver user interface of the program's width.
    driver.configFile = sizeof(void*) == 4 ? u"ORVALEDRVUI32.DLL" : u"ORVALEDRVUI64.DLL";
    driver.dataFile = platform::Utf8ToUtf16(descriptionPath);
    platform::TestPrinter setup;
    setup.name = std::u16string(kRunPrinterName);
    setup.driver = driver;
    setup.devMode = std::move(printerDevMode);
    setup.port = std::move(port);
    platform::AddTestPrinter(setup);
}

RunPrinter::~RunPrinter() { platform::RemoveTestPrinter(kRunPrinterName); }

// Works by name on the printer that a RunPrinter has added, so that object must be alive. The last
// error is read straight after the failure, before other calls can change it.
bool InstallRunPrinter(std::string& error) {
    if (platform::InstallTestPrinter(kRunPrinterName)) return true;
    error = "the printer of the run cannot be installed: the driver library's printer event failed (error " +
            std::to_string(GetLastError()) + ")";
    return false;
}

// Tied to a member so that the cache exists before the constructor body of RunPrinterDescription
// uses it and is freed after its destructor body has released the description.
RunPrinterDescription::Cache::Cache() { InitPrinterDescriptionCache(); }
RunPrinterDescription::Cache::~Cache() { FreePrinterDescriptionCache(); }

RunPrinterDescription::RunPrinterDescription() {
    // OpenPrinterW takes a pointer to writable text, so the constant name is copied first.
    std::u16string name(kRunPrinterName);
    // Reset to null on failure, so that null is the one sign of a failed open for the callers and
    // for the destructor.
    if (!OpenPrinterW(name.data(), &handle_, nullptr)) handle_ = nullptr;
    if (handle_ != nullptr) description_ = GetPrinterDescription(handle_, nullptr, 0);
}

RunPrinterDescription::~RunPrinterDescription() {
    // The description goes back before the handle is closed, the reverse of how they were
    // obtained; cache_ is destroyed after both.
    if (description_ != nullptr) ReleasePrinterDescription(description_);
    if (handle_ != nullptr) ClosePrinter(handle_);
}

}  // namespace orvale::tool
