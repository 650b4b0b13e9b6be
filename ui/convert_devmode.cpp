// DrvConvertDevMode: DEVMODEs between this driver's layouts, and the
// printer's default record in the current layout.
#include "ui/driver_exports.h"

#include "common/default_record.h"
#include "common/description_cache.h"
#include "common/devmode_convert.h"
#include "common/record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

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

// The input's bytes as its header announces them (at least the header),
// taken before the output is written: input and output may share memory.
std::vector<BYTE> InputBytes(const DEVMODEW& input) {
    constexpr std::size_t kHeaderBytes = offsetof(DEVMODEW, dmFields);
    const std::size_t size = std::max<std::size_t>(kHeaderBytes, std::size_t{input.dmSize} + input.dmDriverExtra);
    const auto* bytes = reinterpret_cast<const BYTE*>(&input);
    return std::vector<BYTE>(bytes, bytes + size);
}

// The conversion is made in a copy of the output and lands in the output
// only when it succeeds, so that a failed one leaves it as it was.
BOOL ConvertInto351(PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded) {
    if (pdmOut == nullptr || *pcbNeeded < kSize351) {
        *pcbNeeded = kSize351;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    *pcbNeeded = kSize351;
    if (pdmIn == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    const std::vector<BYTE> input = InputBytes(*pdmIn);
    std::vector<BYTE> output(reinterpret_cast<const BYTE*>(pdmOut), reinterpret_cast<const BYTE*>(pdmOut) + kSize351);
    auto* converted = reinterpret_cast<DEVMODEW*>(output.data());
    converted->dmSpecVersion = kSpecVersion351;
    converted->dmSize = kPublicSize351;
    converted->dmDriverVersion = kDriverVersion351;
    converted->dmDriverExtra = static_cast<WORD>(kPrivateSize);
    if (ConvertDevMode(reinterpret_cast<const DEVMODEW*>(input.data()), converted) < 0) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    std::memcpy(pdmOut, output.data(), output.size());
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
