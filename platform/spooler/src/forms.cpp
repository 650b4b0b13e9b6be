// The form database: the built-in forms followed by the forms added with
// AddFormW (one list for the whole machine, as the spooler keeps them).
#include "buffer_packer.h"
#include "builtin_forms.h"
#include "spooler_state.h"

#include "platform/wstring.h"

#include <algorithm>

namespace orvale::platform::spooler {
namespace {

// Serves one form list made of BuiltinForms() followed by state.addedForms, and lets callers
// change only the second part. Each entry point holds state.lock throughout, resolves the handle,
// checks its arguments and then consults the fault switch before it does its work; adding and
// deleting also check the handle's rights. Names are compared without case against both parts, so
// an added form cannot share a name with a built-in one.
bool IsBuiltinName(std::u16string_view name) {
    const auto forms = BuiltinForms();
    return std::any_of(forms.begin(), forms.end(),
                       [&](const BuiltinForm& form) { return EqualsNoCase(form.name, name); });
}

// Returns end() when no form matches. The iterator holds only until addedForms changes, so callers
// use it under the same lock.
std::vector<AddedForm>::iterator FindAddedForm(SpoolerState& state, std::u16string_view name) {
    return std::find_if(state.addedForms.begin(), state.addedForms.end(),
                        [&](const AddedForm& form) { return EqualsNoCase(form.name, name); });
}

// Runs twice for one enumeration, first to measure and then to write. Both runs must reserve the
// same room, which holds because the list cannot change under the lock.
void PackForms(BufferPacker& packer, const SpoolerState& state) {
    const auto builtin = BuiltinForms();
    const std::size_t count = builtin.size() + state.addedForms.size();
    // The whole array is reserved before any string, so the structures lie side by side at the
    // start of the buffer and the names follow them.
    const std::size_t arrayAt = packer.Reserve(count * sizeof(FORM_INFO_1W), alignof(FORM_INFO_1W));
    std::size_t slot = 0;
    for (const BuiltinForm& form : builtin) {
        FORM_INFO_1W info{};
        info.Flags = FORM_BUILTIN;
        // The string is placed before the structure is copied out, since the structure has to
        // carry its address; in the measuring run the address is null and Put writes nothing.
        info.pName = packer.String(form.name);
        info.Size = {form.width, form.length};
        info.ImageableArea = {0, 0, form.width, form.length};
        packer.Put(arrayAt + slot++ * sizeof(FORM_INFO_1W), info);
    }
    // slot runs on from the first loop, so the first added form lands right behind the last
    // built-in one.
    for (const AddedForm& form : state.addedForms) {
        FORM_INFO_1W info{};
        info.Flags = form.flags;
        info.pName = packer.String(form.name);
        info.Size = form.size;
        info.ImageableArea = form.imageableArea;
        packer.Put(arrayAt + slot++ * sizeof(FORM_INFO_1W), info);
    }
}

// Changing the form database takes administrator rights on the handle.
bool MayChangeForms(const Handle& handle) {
    // A handle without a printer is a server handle and needs the server's own right.
    const DWORD needed = handle.printer ? PRINTER_ACCESS_ADMINISTER : SERVER_ACCESS_ADMINISTER;
    return (handle.access & needed) != 0;
}

// A handle of the server or of a printer that still exists.
Handle* FindFormsHandle(SpoolerState& state, HANDLE hPrinter) {
    Handle* handle = FindHandle(state, hPrinter);
    // A handle keeps its printer object after the printer is removed, so finding the handle is not
    // enough.
    if (handle != nullptr && handle->printer && handle->printer->removed) {
        SetLastError(ERROR_PRINTER_DELETED);
        return nullptr;
    }
    return handle;
}

}  // namespace
}  // namespace orvale::platform::spooler

using namespace orvale::platform;
using namespace orvale::platform::spooler;

extern "C" {

BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                       LPDWORD pcReturned) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    if (FindFormsHandle(state, hPrinter) == nullptr) return FALSE;
    if (pcbNeeded == nullptr || pcReturned == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcReturned = 0;
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (CallFailsWithLastError(state, SpoolerCall::EnumForms)) return FALSE;
    // When the buffer is missing or too small, the needed size is reported and the returned count
    // stays 0.
    if (!PackIntoBuffer(pForm, cbBuf, pcbNeeded, [&](BufferPacker& packer) { PackForms(packer, state); }))
        return FALSE;
    *pcReturned = static_cast<DWORD>(BuiltinForms().size() + state.addedForms.size());
    return TRUE;
}

BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindFormsHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (pForm == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FORM_INFO_1W info;
    // Copied bytewise because pForm is a plain byte pointer and may not be aligned for the
    // structure.
    std::memcpy(&info, pForm, sizeof info);
    // Only the two low bits are looked at and later stored. FORM_BUILTIN is refused, so a caller
    // cannot add a form that passes for a built-in one.
    const DWORD origin = info.Flags & 3;
    if (origin != FORM_USER && origin != FORM_PRINTER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string_view name = WideView(info.pName);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_FORM_NAME);
        return FALSE;
    }
    if (info.Size.cx <= 0 || info.Size.cy <= 0) {
        SetLastError(ERROR_INVALID_FORM_SIZE);
        return FALSE;
    }
    if (!MayChangeForms(*handle)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (CallFailsWithLastError(state, SpoolerCall::AddForm)) return FALSE;
    if (IsBuiltinName(name) || FindAddedForm(state, name) != state.addedForms.end()) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    // The name is copied, as the view points into the caller's memory. New forms go to the end, so
    // forms already listed keep their positions.
    state.addedForms.push_back({origin, std::u16string(name), info.Size, info.ImageableArea});
    return TRUE;
}

BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName) {
    SpoolerState& state = State();
    std::lock_guard guard(state.lock);
    Handle* handle = FindFormsHandle(state, hPrinter);
    if (handle == nullptr) return FALSE;
    // A null name is treated like an empty one and refused below.
    const std::u16string_view name = WideView(pFormName);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!MayChangeForms(*handle)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (CallFailsWithLastError(state, SpoolerCall::DeleteForm)) return FALSE;
    // The built-in forms belong to the system and cannot be removed.
    if (IsBuiltinName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto found = FindAddedForm(state, name);
    // An unknown name gives a different error from a built-in one, so the caller can tell the two
    // apart.
    if (found == state.addedForms.end()) {
        SetLastError(ERROR_INVALID_FORM_NAME);
        return FALSE;
    }
    // Added forms behind the erased one move up a place in the next enumeration.
    state.addedForms.erase(found);
    return TRUE;
}

}  // extern "C"
