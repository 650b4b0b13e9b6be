// The spooler's process-wide state: printers, open handles with their jobs,
// the forms added at run time, fault switches and call counts. Everything is
// guarded by one lock, taken by every entry point for its whole call.
#pragma once

#include "file_port.h"
#include "platform_test/spooler_control.h"
#include "winspool.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvale::platform::spooler {

struct PrinterState {
    TestPrinter setup;
    // Keyed by the folded value name; the value keeps its name as given.
    std::map<std::u16string, std::pair<std::u16string, PrinterDataValue>> data;
    std::vector<BYTE> portBytes;
    std::vector<SpooledJob> jobs;
    PortTap tap;
    unsigned activeJobs = 0;
    bool removed = false;
};

struct Job {
    DWORD id = 0;
    std::size_t entry = 0;  // index into the printer's jobs
    std::vector<BYTE> bytes;  // for a memory port; a file port's go to its file
    std::unique_ptr<FilePortJob> file;
    bool cancelled = false;
};

struct Handle {
    std::shared_ptr<PrinterState> printer;  // none: the local print server
    DWORD access = 0;
    std::optional<Job> job;
};

struct AddedForm {
    DWORD flags = FORM_USER;
    std::u16string name;
    SIZEL size{};
    RECTL imageableArea{};
};

struct CallFault {
    unsigned nth = 0;     // 0: off; counts down to the failing call
    bool always = false;
    DWORD error = 0;
};

struct WriteFaults {
    std::optional<unsigned> failAfterCalls;
    std::optional<std::size_t> failAfterBytes;
    std::optional<std::size_t> shortAfterBytes;
    DWORD error = ERROR_WRITE_FAULT;
    unsigned calls = 0;       // counted since the switch was set
    std::size_t bytes = 0;    // accepted since the switch was set
    std::optional<std::size_t> filePortBytesLeft;  // what the file ports may still take
};

std::u16string DefaultDriverDirectory();

constexpr std::size_t kCallKinds = static_cast<std::size_t>(SpoolerCall::AbortPrinter) + 1;

struct SpoolerState {
    std::mutex lock;
    std::map<std::u16string, std::shared_ptr<PrinterState>> printers;  // keyed by folded name
    std::map<ULONG_PTR, std::unique_ptr<Handle>> handles;
    ULONG_PTR nextHandle = 0x5000;
    DWORD nextJobId = 1;
    std::vector<AddedForm> addedForms;
    std::u16string driverDirectory = DefaultDriverDirectory();
    CallFault callFaults[kCallKinds];
    unsigned callCounts[kCallKinds] = {};
    WriteFaults writeFaults;
};

// The one instance; callers hold `lock` while they use it.
SpoolerState& State();

// Counts the call and tells whether its fault switch makes it fail now; on
// true `error` holds the error to report. Call with the lock held.
bool CallFails(SpoolerState& state, SpoolerCall call, DWORD& error);
// As CallFails, for the entry points that report the error as the thread's
// last error.
bool CallFailsWithLastError(SpoolerState& state, SpoolerCall call);

// The open handle behind `handle`, or nullptr with the last error set
// (ERROR_INVALID_HANDLE). Call with the lock held.
Handle* FindHandle(SpoolerState& state, HANDLE handle);
// As FindHandle, and the handle must be a printer's that still exists
// (ERROR_INVALID_HANDLE for the server, ERROR_PRINTER_DELETED otherwise).
Handle* FindPrinterHandle(SpoolerState& state, HANDLE handle);

std::shared_ptr<PrinterState> FindPrinter(SpoolerState& state, std::u16string_view name);

// Ends the handle's job: a cancelled job is only closed, any other one is
// delivered to the port. False (last error set) when delivery failed.
bool FinishJob(Handle& handle);

}  // namespace orvale::platform::spooler
