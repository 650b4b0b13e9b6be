// Building, checking and freeing the device instance of a job.
#include <winspool.h>

#include "common/description_cache.h"
#include "common/merge.h"
#include "render/device_caps.h"
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/entry_guard.h"
#include "render/output_stream.h"
#include "render/print_queue.h"
#include "render/stamp/stamp.h"
#include "render/vector/vector_buckets.h"

#include <algorithm>
#include <cstring>

namespace orvale::render {

using namespace orvale::common;

namespace {

// The printable rectangle is the form clamped to the bed, less the device
// margins; the imageable area is the form's own imageable rectangle inside it.
PageGeometry ComputePageGeometry(const PrinterDescription& description, const SelectedForm& form) {
    // For example, a form 600000 wide on a bed of 500000 with margins of 5000 on both sides gives
    // a right edge of 495000 and a PrintableWidth of 490000.
    PageGeometry g{};
    const LONG width = std::min(form.Width, description.MaxWidth);
    const LONG height = std::min(form.Length, description.MaxLength);
    const LONG printableRight = width - description.MarginRight;
    const LONG printableBottom = height - description.MarginBottom;
    g.PrintableWidth = printableRight - description.MarginLeft;
    g.PrintableHeight = printableBottom - description.MarginTop;
    // Left and top are measured from the form's corner, not from the printable rectangle: a form
    // edge at 0 with a margin of 5000 gives 5000.
    g.ImageableLeft = std::max(form.ImageableLeft, description.MarginLeft);
    g.ImageableTop = std::max(form.ImageableTop, description.MarginTop);
    const LONG right = std::min(form.ImageableRight, printableRight);
    const LONG bottom = std::min(form.ImageableBottom, printableBottom);
    g.FormWidth = width;
    g.FormHeight = height;
    g.ImageableWidth = right - g.ImageableLeft;
    g.ImageableHeight = bottom - g.ImageableTop;
    return g;
}

// Keeps at most CCHDEVICENAME - 1 characters and zeroes the rest of the field, so the name is
// always terminated; a null name leaves the field all zero.
void CopyDeviceName(JobRecord& record, LPCWSTR name) {
    WCHAR* field = record.dmPublic.dmDeviceName;
    std::size_t i = 0;
    for (; name != nullptr && i + 1 < CCHDEVICENAME && name[i] != 0; ++i) field[i] = name[i];
    for (; i < CCHDEVICENAME; ++i) field[i] = 0;
}

DeviceInstance* AllocateInstance(const PrinterDescription& description) {
    // One zeroed block holds the instance, its band state and its copy of the printer description,
    // in that order. The last two are never freed on their own; they go with the instance.
    const std::size_t bytes = sizeof(DeviceInstance) + sizeof(BandState) + PrinterDescriptionSize(description);
    auto* instance = static_cast<DeviceInstance*>(LocalAlloc(LPTR, bytes));
    if (instance == nullptr) return nullptr;
    instance->StartTag = kInstanceStartTag;
    instance->Size = sizeof(DeviceInstance);
    instance->EndTag = kInstanceEndTag;
    auto* behind = reinterpret_cast<BYTE*>(instance) + sizeof(DeviceInstance);
    instance->pBandState = reinterpret_cast<BandState*>(behind);
    instance->pBandState->Marker = 255;
    instance->pDescription = CopyPrinterDescription(description, behind + sizeof(BandState));
    // The zero left by the allocation would pass for an open file, since the queue code tests
    // against INVALID_HANDLE_VALUE.
    instance->Queue.File = INVALID_HANDLE_VALUE;
    return instance;
}

// ResetDC during a document: the new instance takes over what the open
// document carries (the bytes waiting in the output buffer, the print-queue
// file, the page count, the failure latch, and the collections of a page
// still open), so that the old instance's disable frees none of it.
void HandOverDocument(DeviceInstance& from, DeviceInstance& to) {
    // Owned resources are swapped, not copied, so each keeps exactly one owner; whatever the new
    // instance held goes to the old one and is freed with it. The plain values below can simply be
    // copied.
    std::swap(from.pOutputBuffer, to.pOutputBuffer);
    std::swap(from.OutputCount, to.OutputCount);
    std::swap(from.Queue, to.Queue);
    to.PageCounter = from.PageCounter;
    to.Status = from.Status;
    to.FailureError = from.FailureError;
    std::swap(from.Buckets, to.Buckets);
    std::swap(from.Passes, to.Passes);
    std::swap(from.Stamp, to.Stamp);
    to.VectorBox = from.VectorBox;
    to.RasterBox = from.RasterBox;
}

// Everything the instance refers to must be released before the final LocalFree, because the
// pointers and handles live in that same block.
void FreeInstance(DeviceInstance* instance) {
    if (instance->hpalDefault != nullptr) EngDeletePalette(instance->hpalDefault);
    if (instance->pBandState->pBuffer != nullptr) LocalFree(instance->pBandState->pBuffer);
    // Raster buffers and any colour pass files of a page that never ended.
    ReleaseRasterState(*instance);
    FreeStampPage(*instance);
    // Vector buckets of a page that never reached its end.
    FreeBuckets(*instance);
    // A document that never reached its end leaves no partial queue file.
    DiscardQueueFile(*instance);
    ReleaseOutputBuffer(instance);
    // Wiped before the block is freed, so that the released memory no longer carries the marks of
    // a live instance.
    instance->StartTag = 0;
    instance->EndTag = 0;
    LocalFree(instance);
}

}  // namespace

}  // namespace orvale::render

using namespace orvale::render;

namespace orvale::render {
namespace {

void SetUpInstance(DeviceInstance* instance, DEVMODEW* pdm, LPWSTR pwszDeviceName, HANDLE hDriver);

}  // namespace
}  // namespace orvale::render

DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                     ULONG cjDevInfo, DEVINFO* pdi, HDEV, LPWSTR pwszDeviceName, HANDLE hDriver) {
    DeviceInstance* instance = GuardEntry(nullptr, static_cast<DeviceInstance*>(nullptr), [&]() -> DeviceInstance* {
        PrinterDescription* cached = GetPrinterDescription(hDriver, nullptr, 0);
        if (cached == nullptr) return nullptr;
        DeviceInstance* made = AllocateInstance(*cached);
        // The instance has its own copy of the description by now, so the cached one is given back
        // whether or not the allocation succeeded.
        ReleasePrinterDescription(cached);
        if (made == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        try {
            SetUpInstance(made, pdm, pwszDeviceName, hDriver);
        } catch (...) {
            // Nobody else knows the instance yet, so it must be freed here before the exception
            // travels on to GuardEntry.
            FreeInstance(made);
            throw;
        }
        return made;
    });
    if (instance == nullptr) return nullptr;


    GDIINFO gdiInfo;
    BuildGdiInfo(*instance, gdiInfo);
    if (cjCaps != 0 && pdevcaps != nullptr) {
        // The caller states how much room it has, which may differ from the size of the structure
        // here; the smaller of the two is copied.
        std::memcpy(pdevcaps, &gdiInfo, std::min<std::size_t>(cjCaps, sizeof gdiInfo));
    }
    if (cjDevInfo != 0 && pdi != nullptr) {
        DEVINFO devInfo;
        if (!BuildDevInfo(*instance, devInfo)) {
            // GDI gets no handle when this call fails and so will not disable the device later,
            // which makes this the last chance to free the instance.
            FreeInstance(instance);
            return nullptr;
        }
        std::memcpy(pdi, &devInfo, std::min<std::size_t>(cjDevInfo, sizeof devInfo));
    }
    if (cPat != 0 && phsurfPatterns != nullptr) {
        std::fill_n(phsurfPatterns, cPat, nullptr);  // no standard patterns
    }
    // The handle GDI passes to later calls is the instance's own address.
    return reinterpret_cast<DHPDEV>(instance);
}

VOID DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    // GDI's own handle for the device is settled only once DrvEnablePDEV has returned, so it is
    // stored here.
    if (DeviceInstance* instance = InstanceFromHandle(dhpdev)) instance->hdev = hdev;
}

BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    return GuardEntry(dhpdevOld, FALSE, [&]() -> BOOL {
        DeviceInstance* oldInstance = InstanceFromHandle(dhpdevOld);
        DeviceInstance* newInstance = InstanceFromHandle(dhpdevNew);
        // All checks come before the handover, so a refused reset leaves both instances as they
        // were. An instance must not be handed to itself.
        if (oldInstance != nullptr && newInstance != nullptr && oldInstance != newInstance) {
            const DEVMODEW& a = oldInstance->Record.dmPublic;
            const DEVMODEW& b = newInstance->Record.dmPublic;
            // An open document moves only between instances with the same driver version and
            // device name.
            if (a.dmDriverVersion == b.dmDriverVersion &&
                RecordText(a.dmDeviceName) == RecordText(b.dmDeviceName)) {
                HandOverDocument(*oldInstance, *newInstance);
                return TRUE;
            }
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    });
}

VOID DrvDisablePDEV(DHPDEV dhpdev) {
    GuardVoidEntry(nullptr, [&] {
        // After a successful DrvResetPDEV the old instance holds only what it got in exchange, so
        // freeing it leaves the open document's buffer and queue file alone.
        if (DeviceInstance* instance = InstanceFromHandle(dhpdev)) FreeInstance(instance);
    });
}

namespace orvale::render {
namespace {

void SetUpInstance(DeviceInstance* instance, DEVMODEW* pdm, LPWSTR pwszDeviceName, HANDLE hDriver) {
    // WritePrinter later sends the job through this handle; FreeInstance does not close it.
    instance->hPrinter = hDriver;
    GetDefaultFormInfo(instance->pDescription, &instance->CurrentForm);
    CopyDeviceName(instance->Record, pwszDeviceName);
    BuildJobRecord(hDriver, instance->pDescription, pwszDeviceName, pdm, &instance->Record, &instance->Form);
    // Resolution and geometry are derived from the record and the form that BuildJobRecord fills
    // in, so both must come after it.
    instance->Resolution = instance->Record.dmPublic.dmPrintQuality;
    instance->Geometry = ComputePageGeometry(*instance->pDescription, instance->Form);
}

}  // namespace
}  // namespace orvale::render
