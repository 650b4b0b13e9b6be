// Opening printers and reading what the spooler knows of them: the printer
// information (levels 2 and 4), the driver information (levels 2 and 3) and
// the driver folder.
#include "buffer_packer.h"
#include "spooler_state.h"

#include "platform/wstring.h"

namespace orvale::platform::spooler {
namespace {

constexpr std::u16string_view kEnvironment = u"Windows x64";
constexpr std::u16string_view kEnvironment32 = u"Windows NT x86";

// RAW is the only datatype taken. A null or empty one counts as not specified and passes too.
bool DatatypeIsRaw(const WCHAR* datatype) {
    return datatype == nullptr || datatype[0] == u'\0' || EqualsNoCase(WideView(datatype), u"RAW");
}

// Fills a local record while the packer places the strings it points to, then stores the record
// last. Every pointer has to be known before Put, so a new field must be set above that call.
void PackPrinterInfo2(BufferPacker& packer, const PrinterState& printer) {
    const TestPrinter& setup = printer.setup;
    PRINTER_INFO_2W info{};
    // The record's place is claimed before any string or DEVMODE is packed; `at` remembers it for
    // the final Put.
    const std::size_t at = packer.Reserve(sizeof info, alignof(PRINTER_INFO_2W));
    // Without a default DEVMODE, pDevMode keeps the null from the zeroed record. The bytes
    // otherwise get the record's own alignment, because the caller reads them as a structure and
    // not as text.
    if (!setup.devMode.empty())
        info.pDevMode = static_cast<LPDEVMODEW>(packer.Bytes(setup.devMode, alignof(PRINTER_INFO_2W)));
    info.pServerName = nullptr;
    info.pPrinterName = packer.String(setup.name);
    info.pShareName = packer.String(u"");
    info.pPortName = packer.String(setup.port.name);
    // A printer without a driver still gets a string here, an empty one, whereas GetPrinterDriverW
    // fails for it.
    info.pDriverName = packer.String(setup.driver ? setup.driver->name : std::u16string{});
    info.pComment = packer.String(setup.comment);
    info.pLocation = packer.String(setup.location);
    info.pSepFile = packer.String(u"");
    info.pPrintProcessor = packer.String(u"WinPrint");
    info.pDatatype = packer.String(u"RAW");
    info.pParameters = packer.String(u"");
    info.pSecurityDescriptor = nullptr;
    info.Attributes = setup.attributes;
    info.Priority = 1;
    info.cJobs = printer.activeJobs;
    packer.Put(at, info);
}

void PackPrinterInfo4(BufferPacker& packer, const PrinterState& printer) {
    PRINTER_INFO_4W info{};
    const std::size_t at = packer.Reserve(sizeof info, alignof(PRINTER_INFO_4W));
    info.pPrinterName = packer.String(printer.setup.name);
    info.pServerName = nullptr;
    info.Attributes = printer.setup.attributes;
    packer.Put(at, info);
}

// Fills the members that DRIVER_INFO_2W and DRIVER_INFO_3W have in common, so both levels report
// them alike. It reserves room for the full Info but does not store it: the caller sets what
// remains and then calls Put with the returned position.
template <class Info>
std::size_t PackDriverInfo2Part(BufferPacker& packer, const TestDriver& driver, Info& info) {
    const std::size_t at = packer.Reserve(sizeof info, alignof(Info));
    info.cVersion = driver.version;
    info.pName = packer.String(driver.name);
    info.pEnvironment = packer.String(kEnvironment);
    info.pDriverPath = packer.String(driver.driverPath);
    info.pDataFile = packer.String(driver.dataFile);
    info.pConfigFile = packer.String(driver.configFile);
    return at;
}

void PackDriverInfo2(BufferPacker& packer, const TestDriver& driver) {
    DRIVER_INFO_2W info{};
    const std::size_t at = PackDriverInfo2Part(packer, driver, info);
    packer.Put(at, info);
}

// Level 3 adds its own members after the shared part and only then stores the record. An empty
// list of dependent files gives a null pointer instead of an empty list.
void PackDriverInfo3(BufferPacker& packer, const TestDriver& driver) {
    DRIVER_INFO_3W info{};
    const std::size_t at = PackDriverInfo2Part(packer, driver, info);
    info.pHelpFile = packer.OptionalString(driver.helpFile);
    info.pDependentFiles = driver.dependentFiles.empty() ? nullptr : packer.StringList(driver.dependentFiles);
    info.pMonitorName = packer.OptionalString(driver.monitorName);
    info.pDefaultDataType = packer.OptionalString(driver.defaultDataType);
    packer.Put(at, info);
}

// The folder of the 32-bit drivers sits beside the 64-bit one.
std::u16string DriverDirectoryFor(std::u16string_view folder, bool x86) {
    if (!x86) return std::u16string(folder);
    // The cut keeps the separator, so "C:\Windows\System32\spool\drivers\x64" becomes
    // "C:\Windows\System32\spool\drivers\" plus "W32X86". Either slash counts. A folder without
    // any separator has no parent, and the result is just "W32X86".
    const std::size_t cut = folder.find_last_of(u"\\/");
    const std::u16string_view parent = cut == std::u16string_view::npos ? std::u16string_view{} : folder.substr(0, cut + 1);
    return std::u16string(parent) + u"W32X86";
}

}  // namespace
}  // namespace orvale::platform::spooler

using namespace orvale::platform;
using namespace orvale::platform::spooler;

extern "C" {

// Builds the handle privately and enters it in the state only after every check has passed, so a
// failed open leaves no entry behind and the caller's handle null.
BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
    if (phPrinter == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phPrinter = nullptr;
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    if (CallFailsWithLastError(state, SpoolerCall::OpenPrinter)) return FALSE;
    if (pDefault != nullptr && !DatatypeIsRaw(pDefault->pDatatype)) {
        SetLastError(ERROR_INVALID_DATATYPE);
        return FALSE;
    }
    const DWORD desired = pDefault != nullptr ? pDefault->DesiredAccess : 0;
    auto handle = std::make_unique<Handle>();
    const std::u16string_view name = WideView(pPrinterName);
    // An empty name opens the local print server. Its handle has no printer, so FindPrinterHandle
    // turns it away from the calls that need one.
    if (name.empty()) {
        handle->access = desired != 0 ? desired : SERVER_ACCESS_ENUMERATE;
    } else {
        // The handle shares ownership of the printer, so the PrinterState outlives its removal
        // from the map for as long as a handle is open. Later calls then see its `removed` flag
        // rather than freed memory.
        handle->printer = FindPrinter(state, name);
        if (!handle->printer) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return FALSE;
        }
        // Without requested rights the handle gets use access only, which is not enough for
        // SetPrinterDataW; a caller that wants to change data must ask for
        // PRINTER_ACCESS_ADMINISTER.
        handle->access = desired != 0 ? desired : PRINTER_ACCESS_USE;
    }
    // The handle value is a map key and not an address. Starting from 0x5000, the first opens get
    // 0x5000, 0x5004 and 0x5008.
    const ULONG_PTR id = state.nextHandle;
    state.nextHandle += 4;
    state.handles.emplace(id, std::move(handle));
    *phPrinter = reinterpret_cast<HANDLE>(id);
    return TRUE;
}

// Closing also ends a job that is still open. The handle is gone afterwards even when this returns
// FALSE for a failed delivery, so the caller must not close it again.
BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    // FindHandle and not FindPrinterHandle, because server handles and handles on removed printers
    // must be closable too.
    Handle* handle = FindHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    bool delivered = true;
    DWORD error = 0;
    if (handle->job) {
        delivered = FinishJob(*handle);
        // Saved now because destroying the handle below may change the thread's last error; it is
        // set again after the erase.
        if (!delivered) error = GetLastError();
    }
    // This destroys the Handle, so `handle` must not be used past this point.
    state.handles.erase(reinterpret_cast<ULONG_PTR>(hPrinter));
    if (!delivered) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindPrinterHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    if (pcbNeeded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Level != 2 && Level != 4) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    // Placed after the argument checks, so a call with a bad level or a null pcbNeeded neither
    // counts nor uses up a pending fault.
    if (CallFailsWithLastError(state, SpoolerCall::GetPrinter)) return FALSE;
    const PrinterState& printer = *handle->printer;
    return PackIntoBuffer(pPrinter, cbBuf, pcbNeeded, [&](BufferPacker& packer) {
        if (Level == 2)
            PackPrinterInfo2(packer, printer);
        else
            PackPrinterInfo4(packer, printer);
    });
}

BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindPrinterHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    if (pcbNeeded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Level != 2 && Level != 3) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const std::u16string_view environment = WideView(pEnvironment);
    // An empty environment means the 64-bit one.
    const bool local = environment.empty() || EqualsNoCase(environment, kEnvironment);
    if (!local && !EqualsNoCase(environment, kEnvironment32)) {
        SetLastError(ERROR_INVALID_ENVIRONMENT);
        return FALSE;
    }
    if (CallFailsWithLastError(state, SpoolerCall::GetPrinterDriver)) return FALSE;
    // The installed driver exists for the 64-bit environment only.
    const std::optional<TestDriver>& driver = handle->printer->setup.driver;
    // The 32-bit environment is a known name, so it passes the check above and fails here, as a
    // missing driver and not as an invalid environment.
    if (!driver || !local) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return FALSE;
    }
    return PackIntoBuffer(pDriverInfo, cbBuf, pcbNeeded, [&](BufferPacker& packer) {
        if (Level == 2)
            PackDriverInfo2(packer, *driver);
        else
            PackDriverInfo3(packer, *driver);
    });
}

// Works without a printer handle, so the folder comes from the shared state and is the same for
// all printers.
BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                       DWORD cbBuf, LPDWORD pcbNeeded) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    if (pcbNeeded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the local machine has a driver folder here.
    if (!WideView(pName).empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const std::u16string_view environment = WideView(pEnvironment);
    // Kept as a flag because both environments succeed here and differ only in the folder they
    // yield, unlike in GetPrinterDriverW.
    const bool x86 = EqualsNoCase(environment, kEnvironment32);
    if (!environment.empty() && !x86 && !EqualsNoCase(environment, kEnvironment)) {
        SetLastError(ERROR_INVALID_ENVIRONMENT);
        return FALSE;
    }
    if (CallFailsWithLastError(state, SpoolerCall::GetPrinterDriverDirectory)) return FALSE;
    const std::u16string folder = DriverDirectoryFor(state.driverDirectory, x86);
    // Level 1 is a bare string with no record in front, so nothing is reserved first.
    return PackIntoBuffer(pDriverDirectory, cbBuf, pcbNeeded,
                          [&](BufferPacker& packer) { packer.String(folder); });
}

}  // extern "C"
