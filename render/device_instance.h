// The device instance (GDI's PDEV): one block per job holding the merged
// settings record, the page geometry, the output buffer, the band position
// and every piece of per-job state, with the tags by which each entry point
// finds it again.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "common/description.h"
#include "common/forms.h"
#include "common/record.h"
#include "common/selected_form.h"
#include "render/print_queue_state.h"
#include "render/raster/color_pass_state.h"
#include "render/raster/raster_state.h"
#include "render/stamp/stamp_state.h"
#include "render/vector/vector_state.h"

namespace orvale::render {

using namespace orvale::common;

inline constexpr DWORD kInstanceStartTag = 0x746F6C50;  // "Plot"
inline constexpr DWORD kInstanceEndTag = 0x56454450;    // "PDEV"

// Status flags.
inline constexpr DWORD kJobFailed = 0x80000000u;

// Page geometry in micrometres, computed once per enable from the
// description and the selected form.
struct PageGeometry {
    LONG PrintableWidth;
    LONG PrintableHeight;
    LONG ImageableLeft;
    LONG ImageableTop;
    LONG FormWidth;
    LONG FormHeight;
    LONG ImageableWidth;
    LONG ImageableHeight;
};

// HP-GL/2 pen state of the vector section.
struct PenState {
    LONG ColorIndex;  // -1: the job's default settings
    LONG LineType;
};

// Where GDI is on the page while banding.
struct BandControl {
    LONG Banding;
    LONG BandTop;
    LONG PageHeight;
    LONG BandHeight;
    LONG BottomUp;
    LONG PageEnded;  // the page end has run for the current page
};

struct BoundingBox {
    LONG MinX;
    LONG MinY;
    LONG MaxX;
    LONG MaxY;
};

// Trails the instance in the same block; reset by every DrvEnableSurface.
struct BandState {
    BYTE Flag;
    DWORD Count;
    BYTE* pBuffer;
    BYTE Marker;
};

struct DeviceInstance {
    DWORD StartTag;
    DWORD Size;
    DWORD Status;
    DWORD FailureError;  // the last error of the failure that latched kJobFailed
    HDEV hdev;
    HSURF hsurf;
    HPALETTE hpalDefault;
    SURFOBJ* pso;               // the surface last passed to the instance check
    HANDLE hPrinter;
    PrinterDescription* pDescription;  // the copy behind the band state
    BandState* pBandState;
    BYTE* pOutputBuffer;
    DWORD OutputCount;
    JobRecord Record;
    SelectedForm Form;
    FormInfo CurrentForm;
    PageGeometry Geometry;
    LONG Resolution;
    LONG PageHeightDots;
    LONG PageWidthDots;
    PenState Pen;
    BandControl Band;
    RasterState Raster;
    StampPageState Stamp;
    ColorPassTable Passes;
    VectorBuckets Buckets;
    BoundingBox VectorBox;
    BoundingBox RasterBox;
    // Per-job state kept here rather than process-wide, so that several
    // documents may print at once in one spooler process.
    DWORD PageCounter;
    PrintQueueState Queue;
    DWORD EndTag;
};

// dots = ((um / 100) x DPI + 127) / 254 in 32-bit arithmetic: tenths of a
// millimetre are the working unit.
constexpr LONG DotsFromMicrometres(LONG micrometres, LONG dpi) { return ((micrometres / 100) * dpi + 127) / 254; }

// The instance behind a surface, or NULL (ERROR_INVALID_HANDLE for a
// surface that is not this driver's; a cancelled job latches the failure).
DeviceInstance* CheckInstance(SURFOBJ* pso);

// The instance behind a DHPDEV when its tags match, else NULL.
DeviceInstance* InstanceFromHandle(DHPDEV dhpdev);

inline bool JobHasFailed(const DeviceInstance& instance) { return (instance.Status & kJobFailed) != 0; }
// Latches the job's failure with the error that caused it (the first one
// is kept); JobHasFailed holds from then on.
inline void MarkJobFailed(DeviceInstance& instance, DWORD error) {
    if (!JobHasFailed(instance)) instance.FailureError = error;
    instance.Status |= kJobFailed;
}
// What a document, page or band call answers: TRUE while the job stands;
// once it has failed, FALSE with the failure's error as the last error, so
// that a job that lost work never ends as if whole.
inline BOOL JobResult(const DeviceInstance& instance) {
    if (!JobHasFailed(instance)) return TRUE;
    SetLastError(instance.FailureError);
    return FALSE;
}

// Colour mapping counts only with at least one entry.
inline bool ColorMappingActive(const JobRecord& record) { return record.ColorMapping != 0 && record.ColorCount > 0; }

// Both boxes empty: minima at the far corner, maxima zero.
void ResetBoundingBoxes(DeviceInstance& instance);

}  // namespace orvale::render
