// Marking the spooler's forms for the machine, walking the suitable ones,
// and the machine's default form.
#include "common/forms.h"

#include "common/regional.h"

#include <platform/wstring.h>

#include <limits>
#include <cstdint>
#include <cstring>
#include <string>

namespace orvale::common {

namespace {

constexpr DWORD kFormOrigin = 0x3;  // low two bits of Flags: user, built-in or printer form

// The smallest piece the machine engraves, each way (1 mm, the minimum
// extent the capability queries give): a smaller form is no paper. The
// spooler keeps the paper numbers that the published list leaves unused
// (48 and 49) in their places as such forms.
constexpr LONG kSmallestPiece = 1000;  // micrometres

// Built-in positions (paper number - 1) of the envelope sizes: No. 9 to
// No. 14, DL to Personal, and Invitation.
bool IsEnvelopePosition(DWORD i) { return (i >= 18 && i <= 22) || (i >= 26 && i <= 37) || i == 46; }

bool FitsMachine(const PrinterDescription& d, const FORM_INFO_1W& form) {
    const LONG w = form.Size.cx;
    const LONG l = form.Size.cy;
    return (w <= d.MaxWidth && l <= d.MaxLength) || (l <= d.MaxWidth && w <= d.MaxLength);
}

// A printer form suits only when the description names it; a name the
// system code page cannot hold names no entry.
bool DescriptionNamesForm(const PrinterDescription& d, const WCHAR* pName) {
    bool lossy = false;
    const std::string name = orvale::platform::Utf16ToCp1252(orvale::platform::WideView(pName), '?', &lossy);
    if (lossy || d.FormPart.pData == nullptr) return false;
    for (WORD i = 0; i < d.FormPart.Count; ++i) {
        const DescriptionFormEntry entry = GetDescriptionForm(d, i);
        if (name == std::string(entry.Name, strnlen(entry.Name, sizeof entry.Name))) return true;
    }
    return false;
}

// Sets the marks of one form; true when it is marked suitable.
bool MarkForm(const PrinterDescription& d, FORM_INFO_1W& form, DWORD position) {
    form.Flags &= ~kFormMarks;
    if (form.Size.cx < kSmallestPiece || form.Size.cy < kSmallestPiece) return false;
    if (!FitsMachine(d, form)) return false;
    bool candidate = true;
    switch (form.Flags & kFormOrigin) {
        case FORM_BUILTIN:
            if (IsEnvelopePosition(position)) form.Flags |= kFormEnvelope;
            break;
        case FORM_PRINTER:
            candidate = DescriptionNamesForm(d, form.pName);
            break;
        default:
            break;
    }
    if (!candidate) return false;
    const bool suits = (d.Flags & kDescriptionFullWidthForms) == 0 || form.Size.cx == d.MaxWidth ||
                       form.Size.cy == d.MaxWidth;
    if (suits) form.Flags |= kFormSuitable;
    return suits;
}

// The spooler's level-1 form list in a LocalAlloc block, or NULL.
FORM_INFO_1W* ReadForms(HANDLE hPrinter, DWORD& count) {
    DWORD needed = 0;
    count = 0;
    if (EnumFormsW(hPrinter, 1, nullptr, 0, &needed, &count) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        needed == 0) {
        return nullptr;
    }
    auto* forms = static_cast<FORM_INFO_1W*>(LocalAlloc(LPTR, needed));
    if (forms == nullptr) return nullptr;
    if (!EnumFormsW(hPrinter, 1, reinterpret_cast<LPBYTE>(forms), needed, &needed, &count) ||
        std::size_t{count} * sizeof(FORM_INFO_1W) > needed) {
        LocalFree(forms);
        count = 0;
        return nullptr;
    }
    return forms;
}

// The maximum counts the calls (the entries written), so that a result
// area sized by the count of a call without one takes every entry; forms
// that are not marked pass without using any of it. The position after the
// last form is the custom-size entry.
DWORD WalkForms(FormEnumRoutine routine, FormEnumContext* context, FORM_INFO_1W* forms, DWORD count) {
    DWORD calls = 0;
    for (DWORD position = 0; position <= count && calls < context->cMaxEntries; ++position) {
        if (position == count) {
            routine(context, nullptr, position);
            ++calls;
        } else if ((forms[position].Flags & kFormSuitable) != 0) {
            routine(context, &forms[position], position);
            ++calls;
        }
    }
    return calls;
}

LONG ClampToLong(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<LONG>::min();
    constexpr std::int64_t hi = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(value < lo ? lo : value > hi ? hi : value);
}

void SetRegionalDefaultForm(FormInfo& info) {
    const bool metric = IsMetricCountry() != FALSE;
    orvale::platform::CopyToBuffer(metric ? u"A4" : u"Letter ", info.Name);
    info.Width = metric ? 210000 : 215900;
    info.Length = metric ? 297000 : 279400;
    info.ImageableLeft = 0;
    info.ImageableTop = 0;
    info.ImageableRight = info.Width;
    info.ImageableBottom = info.Length;
}

}  // namespace

BOOL EnumPrinterForms(HANDLE hPrinter, FormEnumRoutine pfnRoutine, FormEnumContext* pContext) {
    if (pContext == nullptr || pContext->pDescription == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pContext->cForms = 0;
    pContext->cResult = 0;
    pContext->pForms = nullptr;

    DWORD count = 0;
    FORM_INFO_1W* forms = ReadForms(hPrinter, count);
    if (forms == nullptr) return FALSE;

    DWORD marked = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (MarkForm(*pContext->pDescription, forms[i], i)) ++marked;
    }
    pContext->cForms = count;

    if (pfnRoutine == nullptr) {
        pContext->cResult = marked;
        pContext->pForms = forms;
        return TRUE;
    }
    pContext->cResult = pContext->pResult != nullptr ? WalkForms(pfnRoutine, pContext, forms, count) : marked + 1;
    LocalFree(forms);
    return TRUE;
}

BOOL GetDefaultFormInfo(const PrinterDescription* pDescription, FormInfo* pFormInfo) {
    if (pFormInfo == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pFormInfo = FormInfo{};
    if (pDescription == nullptr || pDescription->FormPart.pData == nullptr || pDescription->FormPart.Count == 0) {
        SetRegionalDefaultForm(*pFormInfo);
        return TRUE;
    }
    const DescriptionFormEntry entry = GetDescriptionForm(*pDescription, 0);
    const std::u16string name =
        orvale::platform::Cp1252ToUtf16(std::string_view(entry.Name, strnlen(entry.Name, sizeof entry.Name)));
    orvale::platform::CopyToBuffer(name, pFormInfo->Name);
    pFormInfo->Width = entry.Width;
    pFormInfo->Length = entry.Length;
    pFormInfo->ImageableLeft = entry.MarginLeft;
    pFormInfo->ImageableTop = entry.MarginTop;
    pFormInfo->ImageableRight = ClampToLong(std::int64_t{entry.Width} - entry.MarginRight);
    pFormInfo->ImageableBottom = ClampToLong(std::int64_t{entry.Length} - entry.MarginBottom);
    return TRUE;
}

}  // namespace orvale::common
