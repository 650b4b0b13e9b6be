// The test controls: printers set up by tests and tools, what reached their
// ports, their jobs, the driver folder and the fault switches.
#include "builtin_forms.h"
#include "spooler_state.h"

#include "platform/wstring.h"
#include "winddiui.h"

#include <cstring>

namespace orvale::platform {

using spooler::PrinterState;
using spooler::SpoolerState;
using spooler::State;

// Gives tests and tools their hold on the one shared SpoolerState. Functions that touch it take
// state.lock, and InstallTestPrinter gives the lock up before it calls into the driver. Printers
// are found by their case-folded name, and a printer that is replaced or removed is flagged as
// removed, because open handles may still point to it. The queries return copies, so a result does
// not follow later changes. Write faults are only stored here; WritePrinter applies them as the
// bytes come in.
TestPort TestPort::Memory(std::u16string portName) {
    TestPort port;
    port.kind = Kind::Memory;
    port.name = std::move(portName);
    return port;
}

TestPort TestPort::File(std::string hostPath, bool appendJobs) {
    TestPort port;
    port.kind = Kind::File;
    // The name is converted before hostPath is moved from; the other way round it would be made
    // from a moved-from string.
    port.name = Utf8ToUtf16(hostPath);
    port.hostPath = std::move(hostPath);
    port.appendJobs = appendJobs;
    return port;
}

void AddTestPrinter(const TestPrinter& printer) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    auto fresh = std::make_shared<PrinterState>();
    fresh->setup = printer;
    // The lookup creates an empty slot for a new name, so a filled slot means the printer is being
    // replaced.
    auto& slot = state.printers[FoldCase(printer.name)];
    // Handles on the old printer keep the old object and see it as deleted; jobs, data, port bytes
    // and tap do not pass to the new one.
    if (slot) slot->removed = true;
    slot = std::move(fresh);
}

bool RemoveTestPrinter(std::u16string_view name) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    const auto found = state.printers.find(FoldCase(name));
    if (found == state.printers.end()) return false;
    // Flagged before erase, which drops the map's own reference and leaves the iterator unusable.
    found->second->removed = true;
    state.printers.erase(found);
    return true;
}

bool InstallTestPrinter(std::u16string_view name) {
    // Copied out under the lock, so that the path stays valid once the lock is released and the
    // printer may change.
    std::u16string configFile;
    {
        SpoolerState& state = State();
        std::lock_guard guard(state.lock);
        const auto printer = spooler::FindPrinter(state, name);
        if (!printer) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return false;
        }
        if (!printer->setup.driver) {
            SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
            return false;
        }
        configFile = printer->setup.driver->configFile;
    }
    // The driver is called without the spooler's lock: it opens the printer.
    HMODULE module = LoadLibraryW(configFile.c_str());
    // The last error is left as LoadLibraryW set it.
    if (module == nullptr) return false;
    const auto event = reinterpret_cast<PFN_DrvPrinterEvent>(GetProcAddress(module, "DrvPrinterEvent"));
    BOOL installed = FALSE;
    if (event == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
    } else {
        // The driver wants a writable, NUL-terminated name, and a string_view promises neither.
        std::u16string printerName(name);
        installed = event(printerName.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
    }
    // The function pointer belongs to the module, so the module is released only after the call
    // has returned.
    FreeLibrary(module);
    return installed != FALSE;
}

bool SetTestPrinterDevMode(std::u16string_view name, std::vector<BYTE> devMode) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    const auto printer = spooler::FindPrinter(state, name);
    if (!printer) return false;
    printer->setup.devMode = std::move(devMode);
    return true;
}

bool SetTestPrinterData(std::u16string_view printer, std::u16string_view valueName, PrinterDataValue value) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    const auto found = spooler::FindPrinter(state, printer);
    if (!found) return false;
    // The folded name is the key, and the pair keeps the spelling given last; setting "Tray" after
    // "TRAY" replaces both spelling and value.
    found->data.insert_or_assign(FoldCase(valueName), std::make_pair(std::u16string(valueName), std::move(value)));
    return true;
}

bool SetTestPrinterString(std::u16string_view printer, std::u16string_view valueName, std::u16string_view text) {
    PrinterDataValue value;
    value.type = REG_SZ;
    // resize fills with zeros, which supplies the NUL: "A4" takes 6 bytes, of which 4 are copied
    // over.
    value.data.resize((text.size() + 1) * sizeof(WCHAR));
    std::memcpy(value.data.data(), text.data(), text.size() * sizeof(WCHAR));
    return SetTestPrinterData(printer, valueName, std::move(value));
}

std::optional<PrinterDataValue> TestPrinterData(std::u16string_view printer, std::u16string_view valueName) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    const auto found = spooler::FindPrinter(state, printer);
    if (!found) return std::nullopt;
    // An unknown value and an unknown printer both give nullopt.
    const auto value = found->data.find(FoldCase(valueName));
    if (value == found->data.end()) return std::nullopt;
    return value->second.second;
}

// An unknown printer gives the same empty result as a port that has received nothing.
std::vector<BYTE> PortContents(std::u16string_view printer) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    const auto found = spooler::FindPrinter(state, printer);
    return found ? found->portBytes : std::vector<BYTE>{};
}

void ClearPortContents(std::u16string_view printer) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    if (const auto found = spooler::FindPrinter(state, printer)) found->portBytes.clear();
}

// Cancelled jobs and jobs still spooling are in the list too, each with its state.
std::vector<SpooledJob> TestPrinterJobs(std::u16string_view printer) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    const auto found = spooler::FindPrinter(state, printer);
    return found ? found->jobs : std::vector<SpooledJob>{};
}

// WritePrinter calls the tap while it holds state.lock, and only for writes that let at least one
// byte through.
bool SetTestPortTap(std::u16string_view printer, PortTap tap) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    const auto found = spooler::FindPrinter(state, printer);
    if (!found) return false;
    found->tap = std::move(tap);
    return true;
}

void SetPrinterDriverDirectory(std::u16string_view folder) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.driverDirectory = folder;
}

// Starts from cleared write faults, so any other write fault is dropped. With n = 2 two calls
// pass, and the third and later ones fail.
void FailWritePrinterAfterCalls(unsigned n, DWORD error) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.writeFaults = {};
    state.writeFaults.failAfterCalls = n;
    state.writeFaults.error = error;
}

// A write that would cross the bound fails whole and is not counted. With n = 100, after 60 bytes
// a write of 50 fails, but one of 40 still passes.
void FailWritePrinterAfterBytes(std::size_t n, DWORD error) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.writeFaults = {};
    state.writeFaults.failAfterBytes = n;
    state.writeFaults.error = error;
}

// The calls still succeed but report fewer bytes: with n = 100, two writes of 60 report 60 and 40,
// and later ones 0.
void ShortWritePrinterAfterBytes(std::size_t n) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.writeFaults = {};
    state.writeFaults.shortAfterBytes = n;
}

// Set this after the other write faults, since each of those clears it. The bound is shared by all
// file port jobs, and WritePrinter still reports success; the failure shows at Commit.
void FailFilePortAfterBytes(std::size_t n) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.writeFaults.filePortBytesLeft = n;
}

void ClearWritePrinterFaults() {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.writeFaults = {};
}

void FailNthSpoolerCall(SpoolerCall call, unsigned n, DWORD error) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.callFaults[static_cast<std::size_t>(call)] = {n, false, error};
}

// The flag takes the place of a call number, which stays 0; an earlier fault for the same call is
// overwritten.
void FailSpoolerCall(SpoolerCall call, DWORD error) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.callFaults[static_cast<std::size_t>(call)] = {0, true, error};
}

void ClearSpoolerCallFaults() {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    for (auto& fault : state.callFaults) fault = {};
}

// Clearing the call faults leaves this count alone; ResetSpooler sets it back to zero.
unsigned SpoolerCallCount(SpoolerCall call) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    return state.callCounts[static_cast<std::size_t>(call)];
}

void ResetAddedForms() {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    state.addedForms.clear();
}

void ResetSpooler() {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    // Flagged before the map lets go, as in RemoveTestPrinter, for holders of the shared object.
    for (auto& [name, printer] : state.printers) printer->removed = true;
    state.printers.clear();
    // Handle numbers keep counting, so a handle from before never matches a new one.
    state.handles.clear();
    state.nextJobId = 1;
    state.addedForms.clear();
    state.driverDirectory = spooler::DefaultDriverDirectory();
    for (auto& fault : state.callFaults) fault = {};
    for (auto& count : state.callCounts) count = 0;
    state.writeFaults = {};
}

}  // namespace orvale::platform
