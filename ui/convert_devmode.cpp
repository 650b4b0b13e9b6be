// DrvConvertDevMode: DEVMODEs between this driver's layouts, and the
// printer's default record in the current layout.
#include "ui/driver_exports.h"

#include "common/default_record.h"
#include "common/description_cache.h"
#include "common/devmode_convert.h"
#include "common/record.h"

using namespace orvale::common;

namespace {

// The older layout the spooler asks for with CDM_CONVERT351: the 188-byte
// public part with the same private part.
constexpr WORD kSpecVersion351 = 0x0320;
constexpr WORD kPublicSize351 = 188;
constexpr WORD kDriverVersion351 = 0x0350;
constexpr LONG kSize351 = kPublicSize351 + static_cast<LONG>(kPrivateSize);
constexpr LONG kCurrentSize = static_cast<LONG>(kJobRecordSize);

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL ConvertIntoOutputLayout(PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded) {
    if (pdmOut == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    const LONG outputSize = LONG{pdmOut->dmSize} + pdmOut->dmDriverExtra;
    if (*pcbNeeded < outputSize) return Fail(ERROR_INVALID_PARAMETER);
    // A conversion that cannot be made (no input, or an input that is not a
    // DEVMODE) is a failure, not a converted DEVMODE.
    if (ConvertDevMode(pdmIn, pdmOut) < 0) return Fail(ERROR_INVALID_PARAMETER);
    *pcbNeeded = outputSize;
    return TRUE;
}

BOOL ConvertInto351(PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded) {
    if (pdmOut == nullptr || *pcbNeeded < kSize351) {
        *pcbNeeded = kSize351;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    pdmOut->dmSpecVersion = kSpecVersion351;
    pdmOut->dmSize = kPublicSize351;
    pdmOut->dmDriverVersion = kDriverVersion351;
    pdmOut->dmDriverExtra = static_cast<WORD>(kPrivateSize);
    *pcbNeeded = kSize351;
    if (ConvertDevMode(pdmIn, pdmOut) < 0) return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

BOOL WriteDriverDefault(LPWSTR pPrinterName, PDEVMODEW pdmOut, PLONG pcbNeeded) {
    if (pdmOut == nullptr || *pcbNeeded < kCurrentSize) {
        *pcbNeeded = kCurrentSize;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    *pcbNeeded = kCurrentSize;
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(pPrinterName, &hPrinter, nullptr)) return Fail(ERROR_INVALID_DATA);
    PrinterDescription* description = GetPrinterDescription(hPrinter, pdmOut->dmDeviceName, CCHDEVICENAME);
    if (description == nullptr) {
        ClosePrinter(hPrinter);
        return Fail(ERROR_INVALID_DATA);
    }
    BuildDefaultRecord(hPrinter, description, pdmOut->dmDeviceName, reinterpret_cast<JobRecord*>(pdmOut), nullptr);
    ReleasePrinterDescription(description);
    ClosePrinter(hPrinter);
    return TRUE;
}

}  // namespace

BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded, DWORD fMode) {
    if (pcbNeeded == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    switch (fMode) {
        case CDM_CONVERT:
            return ConvertIntoOutputLayout(pdmIn, pdmOut, pcbNeeded);
        case CDM_CONVERT351:
            return ConvertInto351(pdmIn, pdmOut, pcbNeeded);
        case CDM_DRIVER_DEFAULT:
            return WriteDriverDefault(pPrinterName, pdmOut, pcbNeeded);
        default:
            return FALSE;
    }
}
