// Spooler jobs: a document started on a printer handle collects the bytes
// of WritePrinter and hands them to the printer's port when it ends, so that
// a job cancelled with AbortPrinter never reaches the port. A file port
// writes the bytes as they come and makes the job whole when it ends; a
// printer's port tap sees them as they are accepted.
#include "spooler_state.h"

#include "platform/wstring.h"

#include <algorithm>
#include <cstring>

namespace orvale::platform::spooler {
namespace {

// Printing takes the use right on the handle.
bool MayPrint(const Handle& handle) { return (handle.access & PRINTER_ACCESS_USE) != 0; }

DWORD StartJob(SpoolerState& state, Handle& handle, std::u16string_view document) {
    PrinterState& printer = *handle.printer;
    Job job;
    job.id = state.nextJobId++;
    job.entry = printer.jobs.size();
    if (printer.setup.port.kind == TestPort::Kind::File) job.file = std::make_unique<FilePortJob>(printer.setup.port, job.id);
    printer.jobs.push_back({job.id, std::u16string(document), 0, 0, JobState::Spooling});
    ++printer.activeJobs;
    handle.job = std::move(job);
    return handle.job->id;
}

// A job cancelled by AbortPrinter takes no more pages or bytes: true, with
// the last error set, when the handle's job is one.
bool RefusedAsCancelled(const Handle& handle) {
    if (!handle.job || !handle.job->cancelled) return false;
    SetLastError(ERROR_PRINT_CANCELLED);
    return true;
}

// How many of `count` bytes the fault switches let through now; nullopt when
// the call must fail.
std::optional<std::size_t> BytesAllowed(WriteFaults& faults, std::size_t count) {
    const unsigned call = faults.calls++;
    if (faults.failAfterCalls && call >= *faults.failAfterCalls) return std::nullopt;
    if (faults.failAfterBytes && faults.bytes + count > *faults.failAfterBytes) return std::nullopt;
    std::size_t allowed = count;
    if (faults.shortAfterBytes) {
        const std::size_t left = *faults.shortAfterBytes > faults.bytes ? *faults.shortAfterBytes - faults.bytes : 0;
        allowed = std::min(allowed, left);
    }
    faults.bytes += allowed;
    return allowed;
}

// A printer handle with an open job, or nullptr with the last error set.
Handle* FindJobHandle(SpoolerState& state, HANDLE hPrinter) {
    Handle* handle = FindPrinterHandle(state, hPrinter);
    if (handle == nullptr) return nullptr;
    if (!handle->job) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return handle;
}

}  // namespace
}  // namespace orvale::platform::spooler

using namespace orvale::platform;
using namespace orvale::platform::spooler;

extern "C" {

DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindPrinterHandle(state, hPrinter);
    if (handle == nullptr) return 0;
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return 0;
    }
    if (pDocInfo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!MayPrint(*handle)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (handle->job) {
        SetLastError(ERROR_INVALID_PRINTER_STATE);
        return 0;
    }
    DOC_INFO_1W info;
    std::memcpy(&info, pDocInfo, sizeof info);
    // Jobs go to the printer's port; redirecting one into a file of the
    // caller's choosing is not offered.
    if (!WideView(info.pOutputFile).empty()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    const std::u16string_view datatype = WideView(info.pDatatype);
    if (!datatype.empty() && !EqualsNoCase(datatype, u"RAW")) {
        SetLastError(ERROR_INVALID_DATATYPE);
        return 0;
    }
    if (CallFailsWithLastError(state, SpoolerCall::StartDocPrinter)) return 0;
    return StartJob(state, *handle, WideView(info.pDocName));
}

BOOL WINAPI EndDocPrinter(HANDLE hPrinter) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindJobHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    if (CallFailsWithLastError(state, SpoolerCall::EndDocPrinter)) return FALSE;
    return FinishJob(*handle) ? TRUE : FALSE;
}

BOOL WINAPI StartPagePrinter(HANDLE hPrinter) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindJobHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    if (RefusedAsCancelled(*handle)) return FALSE;
    ++handle->printer->jobs[handle->job->entry].pages;
    return TRUE;
}

BOOL WINAPI EndPagePrinter(HANDLE hPrinter) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindJobHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    if (RefusedAsCancelled(*handle)) return FALSE;
    return TRUE;
}

BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindPrinterHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    if (pcWritten == nullptr || (pBuf == nullptr && cbBuf != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcWritten = 0;
    if (!MayPrint(*handle)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (RefusedAsCancelled(*handle)) return FALSE;
    const std::optional<std::size_t> allowed = BytesAllowed(state.writeFaults, cbBuf);
    if (!allowed) {
        SetLastError(state.writeFaults.error);
        return FALSE;
    }
    // Bytes without a started document open a job, as GDI-started jobs do.
    if (!handle->job) StartJob(state, *handle, u"");
    Job& job = *handle->job;
    const BYTE* bytes = static_cast<const BYTE*>(pBuf);
    if (job.file) {
        job.file->Write({bytes, *allowed}, state.writeFaults.filePortBytesLeft);
    } else {
        job.bytes.insert(job.bytes.end(), bytes, bytes + *allowed);
    }
    handle->printer->jobs[job.entry].bytes += *allowed;
    if (handle->printer->tap && *allowed > 0) handle->printer->tap(job.id, {bytes, *allowed});
    *pcWritten = static_cast<DWORD>(*allowed);
    return TRUE;
}

BOOL WINAPI AbortPrinter(HANDLE hPrinter) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindJobHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    if (CallFailsWithLastError(state, SpoolerCall::AbortPrinter)) return FALSE;
    Job& job = *handle->job;
    job.cancelled = true;
    job.bytes.clear();
    job.bytes.shrink_to_fit();
    if (job.file) job.file->Discard();
    // A cancelled job no longer counts as queued, though the handle keeps it
    // until EndDocPrinter or ClosePrinter.
    PrinterState& printer = *handle->printer;
    printer.jobs[job.entry].state = JobState::Cancelled;
    if (printer.activeJobs > 0) --printer.activeJobs;
    return TRUE;
}

}  // extern "C"
