// Document and page entry points: DrvStartDoc, DrvStartPage, DrvSendPage,
// DrvEndDoc and the page end they share with the band calls.
#include <winspool.h>

#include "render/centering.h"
#include "render/raster/color_passes.h"
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/entry_guard.h"
#include "render/firmware.h"
#include "render/job_header.h"
#include "render/output_stream.h"
#include "render/document_lifecycle.h"
#include "render/page_trailer.h"
#include "render/print_queue.h"
#include "render/raster/raster_band.h"
#include "render/stamp/stamp.h"
#include "render/vector/vector_buckets.h"
#include "render/vector/vector_output.h"

#include <cstring>
#include <new>

namespace orvale::render {

namespace {

bool Firmware(const DeviceInstance& instance) { return instance.Record.UpdateFirmware != 0; }

bool PassesInUse(const JobRecord& record) { return ColorMappingActive(record) && record.JobType != kJobVector; }

// The whole surface, to its last byte: a surface whose size is not a
// multiple of eight would otherwise keep its last dot black, and that dot
// would be engraved on every page.
void Whiten(SURFOBJ* pso) {
    if (pso->pvBits == nullptr) return;
    std::memset(pso->pvBits, 0xFF, pso->cjBits);
}

}  // namespace

// Sends what the page collected. A page of a failed job sends nothing more:
// its collections are only released.
void SendPageContent(DeviceInstance& instance) {
    JobRecord& r = instance.Record;
    const bool stamp = r.RasterStamp != 0;
    if (stamp && r.JobType != kJobVector) FinishStampPage(instance);
    if (PassesInUse(r)) ReplayColorPasses(instance);
    if (r.CenterEngraving && !stamp) WriteCentering(instance);
    if (r.JobType != kJobRaster) {
        WriteVectorSectionStart(instance);
        try {
            EmitBuckets(instance);
        } catch (const std::bad_alloc&) {
            // The walk's index could not be had: the vectors not yet
            // written would be lost.
            MarkJobFailed(instance, ERROR_NOT_ENOUGH_MEMORY);
        }
        WriteVectorSectionEnd(instance);
    }
}

BOOL EndPage(DeviceInstance& instance) {
    if (!JobHasFailed(instance)) SendPageContent(instance);
    if (PassesInUse(instance.Record)) CloseColorPasses(instance);
    if (instance.Record.RasterStamp != 0) FreeStampPage(instance);
    FreeBuckets(instance);
    ++instance.PageCounter;
    ResetBoundingBoxes(instance);
    instance.Raster.Direction = 0;
    WritePageTrailer(instance);
    instance.Band.PageEnded = 1;
    return JobResult(instance);
}

}  // namespace orvale::render

using namespace orvale::render;

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD) {
    return GuardEntry(HandleOf(pso), FALSE, [&]() -> BOOL {
        DeviceInstance* instance = CheckInstance(pso);
        if (instance == nullptr) return FALSE;
        if (Firmware(*instance)) return TRUE;
        WriteDocumentStart(*instance, pwszDocName);
        return JobResult(*instance);
    });
}

BOOL DrvStartPage(SURFOBJ* pso) {
    return GuardEntry(HandleOf(pso), FALSE, [&]() -> BOOL {
        DeviceInstance* instance = CheckInstance(pso);
        if (instance == nullptr) return FALSE;
        if (Firmware(*instance)) return TRUE;
        if (JobHasFailed(*instance)) return JobResult(*instance);
        Whiten(pso);
        instance->Pen = {-1, 0};
        instance->Band.PageEnded = 0;
        instance->Raster.Direction = 0;
        WritePageJobName(*instance);
        if (instance->Record.RasterStamp) PrepareStampPage(*instance, pso);
        FreeBuckets(*instance);
        if (PassesInUse(instance->Record)) OpenColorPasses(*instance, pso->cjBits);
        WritePageHeader(*instance);
        ResetBoundingBoxes(*instance);
        return JobResult(*instance);
    });
}

BOOL DrvSendPage(SURFOBJ* pso) {
    return GuardEntry(HandleOf(pso), FALSE, [&]() -> BOOL {
        DeviceInstance* instance = CheckInstance(pso);
        if (instance == nullptr) return FALSE;
        if (Firmware(*instance)) return TRUE;
        // With banding the last band has already ended the page; ending it
        // a second time would repeat its trailer and count it twice, and
        // rows rendered after the trailer would belong to no page.
        if (instance->Band.PageEnded) return JobResult(*instance);
        if (!instance->Band.Banding) RenderBand(*instance, pso);
        return EndPage(*instance);
    });
}

namespace {

// A failed job ends aborted: nothing more is written, the queue file is
// removed and the spooler job is cancelled, so that no part of it reaches
// the machine or the job manager.
BOOL EndFailedDocument(DeviceInstance& instance) {
    DiscardQueueFile(instance);
    instance.Queue.Abandoned = 1;
    AbortPrinter(instance.hPrinter);
    return JobResult(instance);
}

}  // namespace

BOOL DrvEndDoc(SURFOBJ* pso, FLONG fl) {
    return GuardEntry(HandleOf(pso), FALSE, [&]() -> BOOL {
        DeviceInstance* instance = CheckInstance(pso);
        if (instance == nullptr) return FALSE;
        if (Firmware(*instance)) return SendFirmwareUpdate(*instance);
        if (JobHasFailed(*instance)) return EndFailedDocument(*instance);
        if (fl & ED_ABORTDOC) {
            // An abandoned document must not reach the job manager half-made.
            DiscardQueueFile(*instance);
            instance->Queue.Abandoned = 1;
        }
        WriteDocumentEnd(*instance);
        FlushOutput(instance);
        if (JobHasFailed(*instance)) return EndFailedDocument(*instance);
        if (instance->Record.SendToLaser) return TRUE;
        AbortPrinter(instance->hPrinter);
        return FALSE;
    });
}
