// The buffered writer, the "#" template formatter and the coordinate list
// writer.
#include "render/output_stream.h"

#include <winspool.h>

#include "render/device_instance.h"
#include "render/print_queue.h"
#include "render/vector/vector_record.h"

#include <algorithm>
#include <cstring>

namespace orvale::render {

namespace {

// Sends a buffer load to the spooler when the job goes to the laser.
// FALSE (the job latched as failed) when the spooler did not take it all.
bool SendToSpooler(DeviceInstance& instance, DWORD count) {
    // A job that skips the laser counts as delivered, so the caller goes on to store the load in
    // the print queue.
    if (!instance.Record.SendToLaser) return true;
    DWORD written = 0;
    // Cleared first so that a short write that sets no error is not blamed on a stale code; it is
    // latched as ERROR_WRITE_FAULT instead.
    SetLastError(ERROR_SUCCESS);
    if (WritePrinter(instance.hPrinter, instance.pOutputBuffer, count, &written) && written == count) return true;
    const DWORD error = GetLastError();
    MarkJobFailed(instance, error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT);
    if (instance.Record.SendToManager) DiscardQueueFile(instance);
    return false;
}

// Decimal text of a value: "-" for negatives, no leading zeros.
std::size_t FormatDecimal(LONG value, char (&text)[12]) {
    // A 32-bit value has at most 10 digits, so with the sign 11 of the 12 characters are used. No
    // NUL is added; callers must go by the returned length.
    char digits[12];
    std::size_t n = 0;
    // Work in 64 bits so that the most negative value has a magnitude.
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    // Digits come out lowest first and are copied back in reverse, 305 being held as 5, 0, 3. The
    // body runs at least once, so zero yields "0".
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t length = 0;
    if (value < 0) text[length++] = '-';
    while (n > 0) text[length++] = digits[--n];
    return length;
}

LONG WriteDecimal(DeviceInstance* instance, LONG value) {
    char text[12];
    return WriteRaw(instance, text, static_cast<LONG>(FormatDecimal(value, text)));
}

}  // namespace

// A buffer the instance already has keeps the bytes waiting in it: after
// ResetDC the new instance holds the open document's buffer.
BOOL ObtainOutputBuffer(DeviceInstance* instance) {
    if (instance->pOutputBuffer == nullptr) {
        instance->pOutputBuffer = static_cast<BYTE*>(LocalAlloc(LPTR, kOutputBufferSize + kOutputBufferSpare));
        if (instance->pOutputBuffer == nullptr) return FALSE;
        instance->OutputCount = 0;
    }
    return TRUE;
}

// Bytes still waiting are dropped, so FlushOutput has to run first if they matter. The cleared
// pointer makes later writes fail and a second release do nothing.
void ReleaseOutputBuffer(DeviceInstance* instance) {
    if (instance->pOutputBuffer != nullptr) LocalFree(instance->pOutputBuffer);
    instance->pOutputBuffer = nullptr;
    instance->OutputCount = 0;
}

LONG WriteRaw(DeviceInstance* instance, const void* bytes, LONG length) {
    if (length <= 0) return 0;
    const auto* from = static_cast<const BYTE*>(bytes);
    LONG remaining = length;
    while (remaining > 0) {
        if (JobHasFailed(*instance) || instance->pOutputBuffer == nullptr) return kWriteFailed;
        // A full buffer is sent only when another byte needs room. A successful write of at least
        // one byte therefore leaves something in the buffer, which FlushOutput needs in order to
        // complete the queue file.
        if (instance->OutputCount == kOutputBufferSize) {
            if (!SendToSpooler(*instance, kOutputBufferSize)) return kWriteFailed;
            // The queue gets the load only after the spooler took it. A failure to store is not
            // reported here, so it does not stop the print job.
            StoreInPrintQueue(*instance, instance->pOutputBuffer, kOutputBufferSize);
            instance->OutputCount = 0;
        }
        const DWORD room = kOutputBufferSize - instance->OutputCount;
        // With 32760 bytes waiting and 20 to add, 8 fill the buffer, the full load goes out, and
        // the other 12 start the next one.
        const DWORD take = std::min<DWORD>(room, static_cast<DWORD>(remaining));
        std::memcpy(instance->pOutputBuffer + instance->OutputCount, from, take);
        instance->OutputCount += take;
        from += take;
        remaining -= static_cast<LONG>(take);
    }
    return length;
}

LONG WriteText(DeviceInstance* instance, const char* text) {
    return WriteRaw(instance, text, static_cast<LONG>(std::strlen(text)));
}

LONG WriteFormattedValues(DeviceInstance* instance, const char* templ, std::span<const LONG> values) {
    LONG total = 0;
    bool failed = false;
    std::size_t next = 0;
    const char* run = templ;
    auto flushRun = [&](const char* end) {
        // An empty run counts as zero bytes. A refused write does not stop the scan; it only turns
        // the final result into kWriteFailed.
        const LONG n = WriteRaw(instance, run, static_cast<LONG>(end - run));
        if (n < 0) failed = true; else total += n;
    };
    const char* p = templ;
    while (*p != '\0') {
        if (*p != '#') {
            ++p;
            continue;
        }
        flushRun(p);
        const char letter = p[1];
        // A "#" at the very end of the template meets the NUL here and is rejected too. Text and
        // values before the bad placeholder have already been written by then.
        if ((letter != 'd' && letter != 'l' && letter != 'f') || next >= values.size()) return kBadTemplate;
        const LONG value = letter == 'f' ? RoundFix(values[next]) : values[next];
        ++next;
        const LONG n = WriteDecimal(instance, value);
        if (n < 0) failed = true; else total += n;
        p += 2;
        run = p;
    }
    flushRun(p);
    return failed ? kWriteFailed : total;
}

LONG WriteCoordinateList(DeviceInstance* instance, const POINTFIX* points, ULONG count, POINTFIX origin) {
    LONG total = 0;
    for (ULONG i = 0; i < count; ++i) {
        // The origin is added before rounding, so that two fractions are not rounded separately: 8
        // + 8 sixteenths make exactly 1.
        const LONG x = RoundFix(points[i].x + origin.x);
        const LONG y = RoundFix(points[i].y + origin.y);
        const LONG a = WriteFormatted(instance, "#d,", x);
        const LONG b = i + 1 < count ? WriteFormatted(instance, "#d,", y) : WriteFormatted(instance, "#d", y);
        if (a < 0 || b < 0) return kWriteFailed;
        total += a + b;
    }
    return total;
}

BOOL FlushOutput(DeviceInstance* instance) {
    if (JobHasFailed(*instance)) {
        if (instance->Record.SendToManager) DiscardQueueFile(*instance);
        return FALSE;
    }
    // Nothing waiting means the queue file is not touched, and so not completed either.
    if (instance->OutputCount == 0) return TRUE;
    if (!SendToSpooler(*instance, instance->OutputCount)) return FALSE;
    // The last argument allows completion, but it takes effect only in the phase WriteDocumentEnd
    // sets; in any other phase the load is just appended.
    StoreInPrintQueue(*instance, instance->pOutputBuffer, instance->OutputCount, true);
    instance->OutputCount = 0;
    return TRUE;
}

}  // namespace orvale::render
