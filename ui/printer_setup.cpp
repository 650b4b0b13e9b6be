// "Model" and the description's forms on a printer being installed.
#include "ui/printer_setup.h"

#include <winspool.h>

#include <platform/wstring.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace orvale::ui {
namespace {

constexpr DWORD kModelBufferBytes = 68;
WCHAR kModelValueName[] = u"Model";

LONG ClampToLong(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<LONG>::min();
    constexpr std::int64_t hi = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(value < lo ? lo : value > hi ? hi : value);
}

// True when "Model" names a device other than the record's: a value read
// that differs, or one too long for the buffer (longer than any device
// name). A value that cannot be read names none.
bool ModelNamesOtherDevice(HANDLE hPrinter, const JobRecord& record) {
    WCHAR value[kModelBufferBytes / sizeof(WCHAR) + 1] = {};
    DWORD type = REG_NONE;
    DWORD needed = 0;
    const DWORD status = GetPrinterDataW(hPrinter, kModelValueName, &type, reinterpret_cast<LPBYTE>(value),
                                         kModelBufferBytes, &needed);
    if (status == ERROR_MORE_DATA) return true;
    if (status != ERROR_SUCCESS) return false;
    // The value ends at its first NUL or at the bytes read, whichever is first.
    const std::size_t units = (needed < kModelBufferBytes ? needed : kModelBufferBytes) / sizeof(WCHAR);
    std::u16string_view text(value, units);
    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string_view::npos) text = text.substr(0, nul);
    return text != RecordText(record.dmPublic.dmDeviceName);
}

bool WriteModel(HANDLE hPrinter, const JobRecord& record) {
    const std::u16string name(RecordText(record.dmPublic.dmDeviceName));
    const DWORD bytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    return SetPrinterDataW(hPrinter, kModelValueName, REG_SZ,
                           reinterpret_cast<LPBYTE>(const_cast<char16_t*>(name.c_str())), bytes) == ERROR_SUCCESS;
}

void AddDescriptionForms(HANDLE hPrinter, const PrinterDescription& description, bool replaceForms) {
    if (description.FormPart.pData == nullptr) return;
    for (WORD i = 0; i < description.FormPart.Count; ++i) {
        const DescriptionFormEntry entry = GetDescriptionForm(description, i);
        if (entry.Length == 0) continue;  // a roll is no form
        std::u16string name = platform::Cp1252ToUtf16(std::string_view(entry.Name, strnlen(entry.Name, sizeof entry.Name)));
        FORM_INFO_1W form{};
        form.Flags = FORM_PRINTER;
        form.pName = name.data();
        form.Size = {entry.Width, entry.Length};
        form.ImageableArea = {entry.MarginLeft, entry.MarginTop, ClampToLong(std::int64_t{entry.Width} - entry.MarginRight),
                              ClampToLong(std::int64_t{entry.Length} - entry.MarginBottom)};
        if (replaceForms) DeleteFormW(hPrinter, name.data());
        // A form that exists already stays as it is.
        AddFormW(hPrinter, 1, reinterpret_cast<LPBYTE>(&form));
    }
}

}  // namespace

BOOL InstallModelAndForms(HANDLE hPrinter, SheetContext& context, bool replaceForms) {
    if (ModelNamesOtherDevice(hPrinter, context.Record)) return TRUE;
    if (!WriteModel(hPrinter, context.Record)) {
        context.ModeFlags &= static_cast<BYTE>(~kModeMayWriteOutput);
        return FALSE;
    }
    context.ModeFlags |= kModeMayWriteOutput;
    AddDescriptionForms(hPrinter, *context.pDescription, replaceForms);
    return TRUE;
}

}  // namespace orvale::ui
