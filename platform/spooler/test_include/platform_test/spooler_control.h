// Test controls of platform/spooler: the printers that tests and tools set
// up (driver information, default DEVMODE, printer data, port), what reached
// each port, the jobs the spooler saw, and fault switches for the spooler
// calls. Tests and tools only; the system never calls these.
#pragma once

#include "winspool.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvale::platform {

// --- Printers --------------------------------------------------------------------

// What GetPrinterDriverW reports (levels 2 and 3). Empty optional strings
// (help file, monitor) are reported as NULL; dependent files become the
// published list of strings ending with an empty one.
struct TestDriver {
    std::u16string name;            // pName, also the printer's pDriverName
    std::u16string driverPath;      // the rendering driver
    std::u16string dataFile;        // the printer description file
    std::u16string configFile;      // the driver user interface
    std::u16string helpFile;
    std::vector<std::u16string> dependentFiles;
    std::u16string monitorName;
    std::u16string defaultDataType = u"RAW";
    DWORD version = 3;              // cVersion
};

// Where a printer's finished jobs go. A memory port keeps every delivered
// job's bytes, in order, for PortContents. A file port writes each job to
// `hostPath` (a path of this machine, not a Windows path): a new file per
// job, or appended when `appendJobs` is set. It writes the bytes as they
// arrive, into a file beside `hostPath`, and makes the job whole there
// when it ends; a cancelled or failed job leaves `hostPath` as it was.
struct TestPort {
    enum class Kind { Memory, File };
    Kind kind = Kind::Memory;
    std::u16string name = u"ORVMEM:";  // pPortName
    std::string hostPath;
    bool appendJobs = false;

    ORV_PLATFORM_API static TestPort Memory(std::u16string portName = u"ORVMEM:");
    ORV_PLATFORM_API static TestPort File(std::string hostPath, bool appendJobs = false);
};

struct TestPrinter {
    std::u16string name;                   // compared without case by OpenPrinterW
    std::optional<TestDriver> driver;      // none: GetPrinterDriverW fails with ERROR_UNKNOWN_PRINTER_DRIVER
    std::vector<BYTE> devMode;             // the default DEVMODE as bytes, any size; empty: pDevMode NULL
    TestPort port;
    std::u16string comment;
    std::u16string location;
    DWORD attributes = PRINTER_ATTRIBUTE_LOCAL;
};

// Adds or replaces (same name) a printer. Handles open on a replaced or
// removed printer fail later calls with ERROR_PRINTER_DELETED.
ORV_PLATFORM_API void AddTestPrinter(const TestPrinter& printer);
ORV_PLATFORM_API bool RemoveTestPrinter(std::u16string_view name);

// Installs an added printer as the spooler installs one: loads the driver
// user interface its driver names (configFile) and sends it
// PRINTER_EVENT_INITIALIZE through DrvPrinterEvent. False, with the last
// error, when the printer or its driver is unknown, the library cannot be
// loaded or has no DrvPrinterEvent, or the event fails.
ORV_PLATFORM_API bool InstallTestPrinter(std::u16string_view name);
ORV_PLATFORM_API bool SetTestPrinterDevMode(std::u16string_view name, std::vector<BYTE> devMode);

// --- Printer data ------------------------------------------------------------------
struct PrinterDataValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};
// Value names compare without case. Set returns false for an unknown printer.
ORV_PLATFORM_API bool SetTestPrinterData(std::u16string_view printer, std::u16string_view valueName,
                                         PrinterDataValue value);
// A REG_SZ value holding `text` with its terminating NUL.
ORV_PLATFORM_API bool SetTestPrinterString(std::u16string_view printer, std::u16string_view valueName,
                                           std::u16string_view text);
ORV_PLATFORM_API std::optional<PrinterDataValue> TestPrinterData(std::u16string_view printer,
                                                                 std::u16string_view valueName);

// --- Ports and jobs -------------------------------------------------------------------
// Every byte delivered to a memory port so far (empty for other ports).
ORV_PLATFORM_API std::vector<BYTE> PortContents(std::u16string_view printer);
ORV_PLATFORM_API void ClearPortContents(std::u16string_view printer);

enum class JobState {
    Spooling,   // started, not yet ended
    Printed,    // its bytes reached the port
    Cancelled,  // AbortPrinter: nothing reached the port
    Failed,     // the port could not take the bytes
};
struct SpooledJob {
    DWORD id = 0;
    std::u16string document;
    std::size_t bytes = 0;   // bytes accepted by WritePrinter
    unsigned pages = 0;      // StartPagePrinter calls
    JobState state = JobState::Spooling;
};
// The printer's jobs since it was set up, oldest first.
ORV_PLATFORM_API std::vector<SpooledJob> TestPrinterJobs(std::u16string_view printer);

// A printer's port tap sees the bytes of each of its jobs as WritePrinter
// accepts them for the port, in order, with the job's id (SpooledJob::id):
// what a tool counts of a job while it is written, for a memory or a file
// port alike. A cancelled or failed job's bytes were seen too; its state in
// TestPrinterJobs says what became of them. The tap is called with the
// spooler's lock held and must not call the spooler.
using PortTap = std::function<void(DWORD job, std::span<const BYTE> bytes)>;
// Sets the printer's tap, or with an empty one removes it; false for an
// unknown printer. A printer added again starts without one.
ORV_PLATFORM_API bool SetTestPortTap(std::u16string_view printer, PortTap tap);

// What GetPrinterDriverDirectoryW reports for "Windows x64" (the default
// environment); "Windows NT x86" gets the sibling folder "W32X86".
// Default "C:\Windows\System32\spool\drivers\x64".
ORV_PLATFORM_API void SetPrinterDriverDirectory(std::u16string_view folder);

// --- Fault switches ------------------------------------------------------------------------
// Counts start when a switch is set and cover every printer.
//
// FailWritePrinterAfterCalls: n more WritePrinter calls succeed, then every
// call fails (FALSE, `error`, nothing written). FailWritePrinterAfterBytes:
// once n more bytes have been accepted, the call that would go past n and
// every later one fail and write nothing. ShortWritePrinterAfterBytes: the
// call that crosses n more bytes writes only up to n, later calls write
// nothing, each returning TRUE with the short count in *pcWritten.
ORV_PLATFORM_API void FailWritePrinterAfterCalls(unsigned n, DWORD error = ERROR_WRITE_FAULT);
ORV_PLATFORM_API void FailWritePrinterAfterBytes(std::size_t n, DWORD error = ERROR_WRITE_FAULT);
ORV_PLATFORM_API void ShortWritePrinterAfterBytes(std::size_t n);
// FailFilePortAfterBytes: the file ports take n more bytes, then cannot
// write (a full disk). WritePrinter still accepts the bytes; the job fails
// when it ends (ERROR_WRITE_FAULT) and the port's file is left as it was
// before the job. Cleared with the other switches.
ORV_PLATFORM_API void FailFilePortAfterBytes(std::size_t n);
ORV_PLATFORM_API void ClearWritePrinterFaults();

// The other spooler calls. FailNthSpoolerCall: only the nth call from now
// fails (n = 1: the next one). FailSpoolerCall: every call fails until
// cleared. A failed call changes nothing and sets (or, for the printer data
// calls, returns) `error`.
enum class SpoolerCall {
    OpenPrinter,
    GetPrinter,
    GetPrinterDriver,
    GetPrinterDriverDirectory,
    EnumForms,
    AddForm,
    DeleteForm,
    GetPrinterData,
    SetPrinterData,
    StartDocPrinter,
    EndDocPrinter,
    AbortPrinter,
};
ORV_PLATFORM_API void FailNthSpoolerCall(SpoolerCall call, unsigned n, DWORD error);
ORV_PLATFORM_API void FailSpoolerCall(SpoolerCall call, DWORD error);
ORV_PLATFORM_API void ClearSpoolerCallFaults();
// Calls since the last reset that got past their argument checks, which
// is where the switches apply (failed ones included).
ORV_PLATFORM_API unsigned SpoolerCallCount(SpoolerCall call);

// --- Forms ---------------------------------------------------------------------------------
// Removes every form added with AddFormW; the built-in forms stay.
ORV_PLATFORM_API void ResetAddedForms();

// Everything back to the start: no printers, no added forms, no faults,
// counts zero, the default driver folder; open handles become invalid.
ORV_PLATFORM_API void ResetSpooler();

}  // namespace orvale::platform
