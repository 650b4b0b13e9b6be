// Printer data values (the registry values a printer keeps for its driver).
// These calls report their status as the result, not through the last error.
#include "spooler_state.h"

#include "platform/wstring.h"

#include <cstring>

using namespace orvale::platform;
using namespace orvale::platform::spooler;

extern "C" {

// Copies one stored value out. The size and type are written before the capacity test, so a caller
// can pass nSize 0, get ERROR_MORE_DATA and allocate from *pcbNeeded. A name that is not stored
// leaves all outputs untouched.
DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindPrinterHandle(state, hPrinter);
    // FindPrinterHandle reports through the last error; this call hands that code back as its
    // result.
    if (handle == nullptr) return GetLastError();
    if (pValueName == nullptr || pcbNeeded == nullptr) return ERROR_INVALID_PARAMETER;
    DWORD error = 0;
    if (CallFails(state, SpoolerCall::GetPrinterData, error)) return error;
    const auto& data = handle->printer->data;
    const auto found = data.find(FoldCase(WideView(pValueName)));
    if (found == data.end()) return ERROR_FILE_NOT_FOUND;
    const PrinterDataValue& value = found->second.second;
    *pcbNeeded = static_cast<DWORD>(value.data.size());
    if (pType != nullptr) *pType = value.type;
    if (nSize < value.data.size()) return ERROR_MORE_DATA;
    // An empty value succeeds with a null pData, since there is nothing to copy.
    if (!value.data.empty()) {
        if (pData == nullptr) return ERROR_INVALID_PARAMETER;
        std::memcpy(pData, value.data.data(), value.data.size());
    }
    return ERROR_SUCCESS;
}

DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindPrinterHandle(state, hPrinter);
    if (handle == nullptr) return GetLastError();
    if (pValueName == nullptr || (pData == nullptr && cbData != 0)) return ERROR_INVALID_PARAMETER;
    // Changing a printer's configuration takes administrator rights.
    if ((handle->access & PRINTER_ACCESS_ADMINISTER) == 0) return ERROR_ACCESS_DENIED;
    DWORD error = 0;
    if (CallFails(state, SpoolerCall::SetPrinterData, error)) return error;
    const std::u16string name(WideView(pValueName));
    // A null pData gets here only with cbData 0, which gives an empty range and so an empty value.
    PrinterDataValue value{Type, std::vector<BYTE>(pData, pData + cbData)};
    // The folded key makes names that differ only in case share one entry. Setting "Tray" and then
    // "TRAY" leaves one value, with the later spelling, type and bytes.
    handle->printer->data.insert_or_assign(FoldCase(name), std::make_pair(name, std::move(value)));
    return ERROR_SUCCESS;
}

}  // extern "C"
