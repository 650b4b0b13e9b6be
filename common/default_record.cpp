// Building a printer's default record.
#include "common/default_record.h"

#include "common/forms.h"
#include "common/regional.h"

#include <platform/wstring.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace orvale::common {

namespace {

struct RegionalPaper {
    std::u16string_view name;
    LONG width;   // micrometres
    LONG length;  // micrometres
};

// Letter carries the trailing blank of the default record's form name, so
// that a record built for a Letter country names its paper as the default
// record does.
constexpr RegionalPaper kA4{u"A4", 210000, 297000};
constexpr RegionalPaper kLetter{kDefaultFormName, 215900, 279400};

SHORT TenthsOfMillimetre(LONG micrometres) { return static_cast<SHORT>((micrometres + 50) / 100); }

// The device name as given, cut to what dmDeviceName holds. The caller's
// text is read no further than that, terminated or not.
std::u16string_view DeviceNameText(LPCWSTR pDeviceName) {
    std::size_t length = 0;
    while (length < CCHDEVICENAME - 1 && pDeviceName[length] != u'\0') ++length;
    return {pDeviceName, length};
}

void StoreModelName(PrinterDescription& description, std::u16string_view name) {
    const std::string text = orvale::platform::Utf16ToCp1252(name);
    const std::size_t length = std::min(text.size(), sizeof description.ModelName - 1);
    std::memset(description.ModelName, 0, sizeof description.ModelName);
    std::memcpy(description.ModelName, text.data(), length);
}

std::u16string ModelNameOf(const PrinterDescription& description) {
    return orvale::platform::Cp1252ToUtf16(
        std::string_view(description.ModelName, strnlen(description.ModelName, sizeof description.ModelName)));
}

const RegionalPaper& RegionalDefaultPaper() { return IsMetricCountry() ? kA4 : kLetter; }

// As given or turned by a quarter, as a custom piece must fit.
bool FitsBed(const PrinterDescription& d, LONG width, LONG length) {
    return (width <= d.MaxWidth && length <= d.MaxLength) || (length <= d.MaxWidth && width <= d.MaxLength);
}

// The machine's own default form (its first form entry) in place of a
// regional paper the bed cannot take. A roll (no length) names no piece
// size, so then the regional paper stays.
void SetMachineDefaultForm(const PrinterDescription& d, JobRecord& record, SelectedForm* pSelectedForm) {
    FormInfo form{};
    if (!GetDefaultFormInfo(&d, &form) || form.Length == 0) return;
    DEVMODEW& dm = record.dmPublic;
    dm.dmPaperSize = 0;
    dm.dmPaperWidth = TenthsOfMillimetre(form.Width);
    dm.dmPaperLength = TenthsOfMillimetre(form.Length);
    SetRecordText(dm.dmFormName, RecordText(form.Name));
    if (pSelectedForm != nullptr) {
        *pSelectedForm = {form.Width,        form.Length,         form.ImageableLeft,
                          form.ImageableTop, form.ImageableRight, form.ImageableBottom};
    }
}

void ApplyScaleLimit(DEVMODEW& dm, WORD maxScale) {
    if (maxScale == 0) {
        dm.dmFields &= ~static_cast<DWORD>(DM_SCALE);
    } else if (dm.dmScale > static_cast<int>(maxScale)) {
        dm.dmScale = static_cast<SHORT>(maxScale);
    }
}

}  // namespace

BOOL BuildDefaultRecord(HANDLE /*hPrinter*/, PrinterDescription* pDescription, LPCWSTR pDeviceName,
                        JobRecord* pRecord, SelectedForm* pSelectedForm) {
    if (pDescription == nullptr || pRecord == nullptr) return FALSE;

    std::u16string name;
    if (pDeviceName != nullptr) {
        name = DeviceNameText(pDeviceName);
        StoreModelName(*pDescription, name);
    } else {
        name = ModelNameOf(*pDescription);
    }

    *pRecord = DefaultJobRecord();
    SetRecordText(pRecord->dmPublic.dmDeviceName, name);
    ApplyScaleLimit(pRecord->dmPublic, pDescription->MaxScale);
    SetDefaultForm(pRecord, pSelectedForm);
    const RegionalPaper& paper = RegionalDefaultPaper();
    if (!FitsBed(*pDescription, paper.width, paper.length)) SetMachineDefaultForm(*pDescription, *pRecord, pSelectedForm);
    return TRUE;
}

void SetDefaultForm(JobRecord* pRecord, SelectedForm* pSelectedForm) {
    if (pRecord == nullptr) return;
    const RegionalPaper& paper = RegionalDefaultPaper();
    DEVMODEW& dm = pRecord->dmPublic;
    dm.dmPaperSize = 0;
    dm.dmPaperWidth = TenthsOfMillimetre(paper.width);
    dm.dmPaperLength = TenthsOfMillimetre(paper.length);
    SetRecordText(dm.dmFormName, paper.name);
    if (pSelectedForm != nullptr) *pSelectedForm = WholePieceForm(paper.width, paper.length);
}

}  // namespace orvale::common
