// The driver's introduction to GDI: the user-mode query, the function
// table and the lifetime of the printer description cache.
#include "render/driver_entry.h"

#include "common/description_cache.h"

namespace orvale::render {

using namespace orvale::common;

namespace {

// Lets GDI identify the driver, then start and stop it. DrvQueryDriverInfo answers without any
// set-up; DrvEnableDriver hands over the table through which GDI reaches the page, band and
// drawing functions, and prepares the description cache; DrvDisableDriver frees that cache. The
// table is constant, and DriverFunctionTable gives out the same one.
template <typename F>
PFN Entry(F* function) {
    // GDI calls each entry through its own prototype.
    return reinterpret_cast<PFN>(reinterpret_cast<void*>(function));
}

// The array size and the count reported to GDI are one constant, so a new entry means raising it
// too: an extra row fails to compile, while a missing one would leave a zeroed row with a null
// function.
const DRVFN kFunctionTable[kDriverFunctionCount] = {
    {INDEX_DrvDisableDriver, Entry(&DrvDisableDriver)},
    {INDEX_DrvEnablePDEV, Entry(&DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Entry(&DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Entry(&DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Entry(&DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Entry(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Entry(&DrvDisableSurface)},
    {INDEX_DrvStartBanding, Entry(&DrvStartBanding)},
    {INDEX_DrvNextBand, Entry(&DrvNextBand)},
    {INDEX_DrvSendPage, Entry(&DrvSendPage)},
    {INDEX_DrvStartPage, Entry(&DrvStartPage)},
    {INDEX_DrvStartDoc, Entry(&DrvStartDoc)},
    {INDEX_DrvEndDoc, Entry(&DrvEndDoc)},
    {INDEX_DrvEscape, Entry(&DrvEscape)},
    {INDEX_DrvStrokePath, Entry(&DrvStrokePath)},
};

}  // namespace

const DRVFN* DriverFunctionTable() { return kFunctionTable; }

}  // namespace orvale::render

using namespace orvale::render;

BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
    if (dwMode != DRVQUERY_USERMODE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Set before the buffer is checked, so a caller passing a null buffer still learns that four
    // bytes are needed.
    if (pcbNeeded != nullptr) *pcbNeeded = sizeof(DWORD);
    if (pBuffer == nullptr || cbBuf < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *static_cast<DWORD*>(pBuffer) = 1;  // a user-mode driver
    return TRUE;
}

BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
    if (iEngineVersion < DDI_DRIVER_VERSION_NT4) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    if (cj < sizeof(DRVENABLEDATA) || pded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
    pded->c = kDriverFunctionCount;
    pded->pdrvfn = const_cast<DRVFN*>(kFunctionTable);
    // Comes after both checks, so a refused call sets up no cache that DrvDisableDriver would have
    // to free.
    InitPrinterDescriptionCache();
    return TRUE;
}

VOID DrvDisableDriver() { FreePrinterDescriptionCache(); }
