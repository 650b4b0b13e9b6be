// The spooler's shared state, handle lookup, fault switches and the
// delivery of finished jobs to their port.
#include "spooler_state.h"

#include "platform/wstring.h"


namespace orvale::platform::spooler {

SpoolerState& State() {
    // Built on first use; the language makes that thread-safe, but not later access, which needs
    // `lock`.
    static SpoolerState state;
    return state;
}

std::u16string DefaultDriverDirectory() { return u"C:\\Windows\\System32\\spool\\drivers\\x64"; }

bool CallFails(SpoolerState& state, SpoolerCall call, DWORD& error) {
    const auto index = static_cast<std::size_t>(call);
    ++state.callCounts[index];
    CallFault& fault = state.callFaults[index];
    if (fault.always) {
        error = fault.error;
        return true;
    }
    // Counts down to the failing call and then stays off at 0. With nth 2, the first call makes it
    // 1 and passes, the second makes it 0 and fails, later ones pass.
    if (fault.nth != 0 && --fault.nth == 0) {
        error = fault.error;
        return true;
    }
    return false;
}

bool CallFailsWithLastError(SpoolerState& state, SpoolerCall call) {
    DWORD error = 0;
    if (!CallFails(state, call, error)) return false;
    SetLastError(error);
    return true;
}

Handle* FindHandle(SpoolerState& state, HANDLE handle) {
    // The value is only looked up, never dereferenced, so a closed or made-up handle ends in
    // ERROR_INVALID_HANDLE.
    const auto found = state.handles.find(reinterpret_cast<ULONG_PTR>(handle));
    if (found == state.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second.get();
}

Handle* FindPrinterHandle(SpoolerState& state, HANDLE handle) {
    Handle* found = FindHandle(state, handle);
    if (found == nullptr) return nullptr;
    if (!found->printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (found->printer->removed) {
        SetLastError(ERROR_PRINTER_DELETED);
        return nullptr;
    }
    return found;
}

// Sets no last error when the name is unknown; the caller picks one.
std::shared_ptr<PrinterState> FindPrinter(SpoolerState& state, std::u16string_view name) {
    const auto found = state.printers.find(FoldCase(name));
    return found == state.printers.end() ? nullptr : found->second;
}

namespace {

bool DeliverToPort(PrinterState& printer, Job& job) {
    // A memory job's bytes join the port only here, in one piece, so a cancelled job leaves none
    // there.
    if (job.file) return job.file->Commit();
    printer.portBytes.insert(printer.portBytes.end(), job.bytes.begin(), job.bytes.end());
    return true;
}

}  // namespace

// The handle must have a job.
bool FinishJob(Handle& handle) {
    Job job = std::move(*handle.job);
    // Moving from the optional leaves it engaged; the reset frees the handle of its job whatever
    // the outcome below.
    handle.job.reset();
    PrinterState& printer = *handle.printer;
    SpooledJob& spooled = printer.jobs[job.entry];
    if (job.cancelled) {
        spooled.state = JobState::Cancelled;
        return true;
    }
    // The count is unsigned and would wrap below zero.
    if (printer.activeJobs > 0) --printer.activeJobs;
    // Reachable because ClosePrinter accepts handles on removed printers; the job then fails
    // undelivered.
    if (printer.removed) {
        spooled.state = JobState::Failed;
        SetLastError(ERROR_PRINTER_DELETED);
        return false;
    }
    if (!DeliverToPort(printer, job)) {
        spooled.state = JobState::Failed;
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    spooled.state = JobState::Printed;
    return true;
}

}  // namespace orvale::platform::spooler
