// DrvEscape: the side door through which applications ask what the driver
// supports, set the copy count and send raw bytes to the engraver.
#include <winddi.h>
#include <winspool.h>

#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/entry_guard.h"
#include "render/output_stream.h"

#include <algorithm>
#include <cstring>

namespace orvale::render {

namespace {

bool CopiesAllowed(const DeviceInstance& instance) { return instance.pDescription->MaxCopies > 1; }

ULONG QueryEscapeSupport(const DeviceInstance& instance, ULONG cjIn, const void* pvIn) {
    if (pvIn == nullptr || cjIn != sizeof(DWORD)) return 0;
    DWORD escape = 0;
    std::memcpy(&escape, pvIn, sizeof escape);
    switch (escape) {
    case QUERYESCSUPPORT:
    case PASSTHROUGH:
        return 1;
    case SETCOPYCOUNT:
        return CopiesAllowed(instance) ? 1 : 0;
    default:
        return 0;
    }
}

// The count is held against the machine's maximum as a whole, and against
// what dmCopies (a signed 16-bit field) can hold: a count past 32767 would
// otherwise be stored negative (or wrap past 65535) and make one copy while
// reported as taken. A description without a maximum still leaves one copy.
ULONG SetCopyCount(DeviceInstance& instance, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
    if (pvIn == nullptr || cjIn < sizeof(DWORD)) return 0;
    DWORD count = 0;
    std::memcpy(&count, pvIn, sizeof count);
    if (count == 0) return 0;
    constexpr DWORD kMostCopiesHeld = 32767;
    count = std::min<DWORD>({count, std::max<WORD>(instance.pDescription->MaxCopies, 1), kMostCopiesHeld});
    instance.Record.dmPublic.dmCopies = static_cast<SHORT>(static_cast<WORD>(count));
    if (pvOut != nullptr && cjOut != 0) {
        const DWORD result = static_cast<WORD>(instance.Record.dmPublic.dmCopies);
        std::memcpy(pvOut, &result, std::min<ULONG>(cjOut, sizeof result));
    }
    return 1;
}

// For the laser the bytes go to the spooler at once, past the output buffer
// and the print queue: they are for the machine now, not part of the stored
// job. A job not sent to the laser is aborted at its end, so the spooler
// would drop them; they go where the job goes instead, into the job stream
// at this point, and so into the print-queue file.
ULONG PassThrough(DeviceInstance& instance, ULONG cjIn, const void* pvIn) {
    if (EngCheckAbort(instance.pso)) {
        MarkJobFailed(instance, ERROR_PRINT_CANCELLED);
        return 0;
    }
    if (pvIn == nullptr || cjIn <= 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto* in = static_cast<const BYTE*>(pvIn);
    const DWORD count = static_cast<DWORD>(in[0]) | static_cast<DWORD>(in[1]) << 8;
    if (count == 0 || count > cjIn - 2) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    if (!instance.Record.SendToLaser) return WriteRaw(&instance, in + 2, static_cast<LONG>(count)) < 0 ? 0 : count;
    DWORD written = 0;
    if (!WritePrinter(instance.hPrinter, const_cast<BYTE*>(in + 2), count, &written) || written != count) return 0;
    return count;
}

}  // namespace

}  // namespace orvale::render

using namespace orvale::render;

ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    return GuardEntry(HandleOf(pso), ULONG{0}, [&]() -> ULONG {
        DeviceInstance* instance = CheckInstance(pso);
        if (instance == nullptr) return 0;
        switch (iEsc) {
        case QUERYESCSUPPORT:
            return QueryEscapeSupport(*instance, cjIn, pvIn);
        case SETCOPYCOUNT:
            return SetCopyCount(*instance, cjIn, pvIn, cjOut, pvOut);
        case PASSTHROUGH:
            return PassThrough(*instance, cjIn, pvIn);
        default:
            SetLastError(ERROR_INVALID_FUNCTION);
            return 0;
        }
    });
}
