// Validating and merging incoming DEVMODEs into a job settings record.
#include "common/merge.h"

#include "common/default_record.h"
#include "common/devmode_convert.h"
#include "common/devmode_size.h"
#include "common/forms.h"

#include <platform/wstring.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace orvale::common {

namespace {

struct LocalFreeDeleter {
    void operator()(void* p) const { LocalFree(p); }
};
template <typename T>
using LocalPtr = std::unique_ptr<T, LocalFreeDeleter>;

// --- What the incoming DEVMODE asks for ---------------------------------------------

// The members the merge reads, each with the DM_* bit that asks for it and
// the end of the member in the public part.
struct MemberExtent {
    DWORD bit;
    std::size_t end;
};
constexpr MemberExtent kMergedMembers[] = {
    {DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation) + sizeof(SHORT)},
    {DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize) + sizeof(SHORT)},
    {DM_PAPERLENGTH, offsetof(DEVMODEW, dmPaperLength) + sizeof(SHORT)},
    {DM_PAPERWIDTH, offsetof(DEVMODEW, dmPaperWidth) + sizeof(SHORT)},
    {DM_COPIES, offsetof(DEVMODEW, dmCopies) + sizeof(SHORT)},
    {DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality) + sizeof(SHORT)},
    {DM_YRESOLUTION, offsetof(DEVMODEW, dmYResolution) + sizeof(SHORT)},
    {DM_FORMNAME, offsetof(DEVMODEW, dmFormName) + sizeof(DEVMODEW::dmFormName)},
};

// The fields the incoming DEVMODE asks for. A member past the end of its
// public part was never given: the working copy holds the record's own
// value there, which must not be read back as if it had been sent.
DWORD RequestedFields(WORD incomingSize, DWORD workingFields) {
    if (incomingSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return 0;
    DWORD fields = workingFields;
    for (const MemberExtent& member : kMergedMembers) {
        if (incomingSize < member.end) fields &= ~member.bit;
    }
    return fields;
}

// --- Public members -----------------------------------------------------------------------

bool IsResolution(SHORT dpi) { return std::find(std::begin(kResolutions), std::end(kResolutions), dpi) != std::end(kResolutions); }

bool FitsMachine(const PrinterDescription& d, LONG width, LONG length) {
    return (width <= d.MaxWidth && length <= d.MaxLength) || (length <= d.MaxWidth && width <= d.MaxLength);
}

DWORD MergeOrientation(const DEVMODEW& working, DWORD fields, DEVMODEW& record) {
    if ((fields & DM_ORIENTATION) == 0) return 0;
    if (working.dmOrientation != DMORIENT_PORTRAIT && working.dmOrientation != DMORIENT_LANDSCAPE) {
        return DM_ORIENTATION;
    }
    record.dmFields |= DM_ORIENTATION;
    record.dmOrientation = working.dmOrientation;
    return 0;
}

// A piece size typed in by the user (paper number 0 or DMPAPER_USER with
// both sizes). It is stored as asked, even when it fits only turned.
bool MergeCustomSize(const PrinterDescription& d, const DEVMODEW& working, DWORD fields, DEVMODEW& record,
                     SelectedForm* pSelectedForm) {
    constexpr DWORD kSizeFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    if ((fields & kSizeFields) != kSizeFields) return false;
    if (working.dmPaperSize != 0 && working.dmPaperSize != DMPAPER_USER) return false;
    const LONG width = LONG{working.dmPaperWidth} * 100;
    const LONG length = LONG{working.dmPaperLength} * 100;
    if (width < 1000 || length < 1000 || !FitsMachine(d, width, length)) return false;

    record.dmFields = (record.dmFields & ~static_cast<DWORD>(DM_FORMNAME)) | kSizeFields;
    record.dmPaperWidth = working.dmPaperWidth;
    record.dmPaperLength = working.dmPaperLength;
    record.dmPaperSize = DMPAPER_USER;
    std::memset(record.dmFormName, 0, sizeof record.dmFormName);
    if (pSelectedForm != nullptr) *pSelectedForm = WholePieceForm(width, length);
    return true;
}

// The position (1-based) of the form the incoming DEVMODE names among the
// marked forms, or 0: by paper number first, then by exact name.
DWORD FindRequestedForm(const DEVMODEW& working, DWORD fields, const FORM_INFO_1W* forms, DWORD count) {
    const auto suitable = [&](DWORD i) { return (forms[i].Flags & kFormSuitable) != 0; };
    if ((fields & DM_PAPERSIZE) != 0 && working.dmPaperSize >= 1 && static_cast<DWORD>(working.dmPaperSize) <= count &&
        suitable(static_cast<DWORD>(working.dmPaperSize) - 1)) {
        return static_cast<DWORD>(working.dmPaperSize);
    }
    if ((fields & DM_FORMNAME) != 0) {
        const std::u16string_view name = RecordText(working.dmFormName);
        for (DWORD i = 0; i < count; ++i) {
            if (suitable(i) && orvale::platform::WideView(forms[i].pName) == name) return i + 1;
        }
    }
    return 0;
}

void TakeForm(const FORM_INFO_1W& form, DWORD position, DEVMODEW& record, SelectedForm* pSelectedForm) {
    record.dmFields = (record.dmFields & ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE |
                      DM_FORMNAME;
    record.dmPaperSize = static_cast<SHORT>(position);
    record.dmPaperWidth = static_cast<SHORT>((form.Size.cx + 50) / 100);
    record.dmPaperLength = static_cast<SHORT>((form.Size.cy + 50) / 100);
    SetRecordText(record.dmFormName, orvale::platform::WideView(form.pName));
    if (pSelectedForm != nullptr) {
        *pSelectedForm = {form.Size.cx,           form.Size.cy,           form.ImageableArea.left,
                          form.ImageableArea.top, form.ImageableArea.right, form.ImageableArea.bottom};
    }
}

// A form of the spooler's list, by paper number or by name. False when no
// suitable form was named or the list cannot be read.
bool MergeForm(HANDLE hPrinter, const PrinterDescription& d, const DEVMODEW& working, DWORD fields,
               DEVMODEW& record, SelectedForm* pSelectedForm) {
    if ((fields & (DM_PAPERSIZE | DM_FORMNAME)) == 0) return false;
    FormEnumContext context{};
    context.pDescription = &d;
    if (!EnumPrinterForms(hPrinter, nullptr, &context)) return false;
    const LocalPtr<FORM_INFO_1W> forms(context.pForms);
    if (forms == nullptr) return false;
    const DWORD position = FindRequestedForm(working, fields, forms.get(), context.cForms);
    if (position == 0) return false;
    TakeForm(forms.get()[position - 1], position, record, pSelectedForm);
    return true;
}

DWORD MergeCopies(const PrinterDescription& d, const DEVMODEW& working, DWORD fields, DEVMODEW& record) {
    if ((fields & DM_COPIES) == 0) return 0;
    if (working.dmCopies < 1 || working.dmCopies > static_cast<int>(d.MaxCopies)) return DM_COPIES;
    record.dmFields |= DM_COPIES;
    record.dmCopies = working.dmCopies;
    return 0;
}

DWORD MergeResolution(DWORD bit, SHORT incoming, DWORD fields, DEVMODEW& record, SHORT& member) {
    if ((fields & bit) == 0) return 0;
    if (!IsResolution(incoming)) return bit;
    record.dmFields |= bit;
    member = incoming;
    return 0;
}

// --- Private part ---------------------------------------------------------------------------

void TakeIfInRange(LONG& to, LONG from, LONG low, LONG high) {
    if (from >= low && from <= high) to = from;
}

// An empty incoming text leaves the record's; a text that fills its field
// without a NUL is cut at the field end.
template <std::size_t N>
void TakeText(WCHAR (&to)[N], const WCHAR (&from)[N]) {
    const std::u16string_view text = RecordText(from);
    if (!text.empty()) SetRecordText(to, text);
}

// Fields taken as they come: the 32-bit fields from CenterEngraving to
// UpdateFirmware except ColorCount, and the later switches and settings.
constexpr LONG JobRecord::*kTakenAsTheyCome[] = {
    &JobRecord::CenterEngraving, &JobRecord::ColorMapping,     &JobRecord::ColorMapReserved,
    &JobRecord::Raster3D,        &JobRecord::RasterStamp,      &JobRecord::StampOption,
    &JobRecord::StampWidening,   &JobRecord::StampShoulder,    &JobRecord::StampMode,
    &JobRecord::StampMirror,     &JobRecord::FrequencyAutomatic, &JobRecord::RasterFrequency,
    &JobRecord::VectorSortingOff, &JobRecord::Reserved1,       &JobRecord::DitherMode,
    &JobRecord::EngraveDirection, &JobRecord::Language,        &JobRecord::UpdateFirmware,
    &JobRecord::CenterMode,      &JobRecord::NewUI,            &JobRecord::JobFolderOption,
    &JobRecord::VectorFrequency, &JobRecord::VectorSortMode,   &JobRecord::SendToLaser,
    &JobRecord::SendToManager,
};

// PrivateFlags, ColorAdjustment, DeviceIdent and the spare colour slot are
// the driver's own and never come from outside.
void MergePrivatePart(const JobRecord& working, JobRecord& record) {
    TakeIfInRange(record.RasterPower, working.RasterPower, kMinPower, kMaxPower);
    TakeIfInRange(record.VectorPower, working.VectorPower, kMinPower, kMaxPower);
    TakeIfInRange(record.RasterSpeed, working.RasterSpeed, kMinSpeed, kMaxSpeed);
    TakeIfInRange(record.VectorSpeed, working.VectorSpeed, kMinSpeed, kMaxSpeed);
    TakeIfInRange(record.JobType, working.JobType, kJobVector, kJobCombined);

    TakeText(record.ConfigurationName, working.ConfigurationName);
    TakeText(record.ConfigurationFolder, working.ConfigurationFolder);
    TakeText(record.JobFolder, working.JobFolder);
    TakeText(record.FirmwareFile, working.FirmwareFile);

    // Readers walk ColorCount entries of the map, so a count outside the
    // map (negative included) takes neither count nor map.
    if (working.ColorCount >= 0 && working.ColorCount <= kMaxColorCount) {
        record.ColorCount = working.ColorCount;
        std::memcpy(record.ColorMap, working.ColorMap, sizeof(ColorMapEntry) * kMaxColorCount);
    }

    for (LONG JobRecord::*field : kTakenAsTheyCome) record.*field = working.*field;
}

// --- The printer's default DEVMODE ---------------------------------------------------------

// The printer's PRINTER_INFO_2 by the spooler's two-call protocol, or none;
// `needed` is the size of the buffer that holds it and what it points to.
LocalPtr<PRINTER_INFO_2W> ReadPrinterInfo(HANDLE hPrinter, DWORD& needed) {
    needed = 0;
    if (GetPrinterW(hPrinter, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        needed < sizeof(PRINTER_INFO_2W)) {
        return nullptr;
    }
    LocalPtr<PRINTER_INFO_2W> info(static_cast<PRINTER_INFO_2W*>(LocalAlloc(LPTR, needed)));
    if (info == nullptr) return nullptr;
    DWORD reported = 0;
    if (!GetPrinterW(hPrinter, 2, reinterpret_cast<LPBYTE>(info.get()), needed, &reported) || reported != needed) {
        return nullptr;
    }
    return info;
}

// The printer's default DEVMODE when it lies whole inside the buffer the
// spooler filled: one whose header claims more than the buffer holds is not
// read at all.
const DEVMODEW* HeldPrinterDevMode(const PRINTER_INFO_2W& info, DWORD bufferSize) {
    const auto* begin = reinterpret_cast<const BYTE*>(&info);
    const auto* devMode = reinterpret_cast<const BYTE*>(info.pDevMode);
    if (devMode == nullptr || devMode < begin || devMode >= begin + bufferSize) return nullptr;
    const auto held = static_cast<std::size_t>(begin + bufferSize - devMode);
    return HoldsAnnouncedDevMode(devMode, held) ? info.pDevMode : nullptr;
}

}  // namespace

DWORD MergeDevMode(HANDLE hPrinter, const PrinterDescription* pDescription, const DEVMODEW* pIncoming,
                   JobRecord* pRecord, SelectedForm* pSelectedForm) {
    if (pDescription == nullptr || pIncoming == nullptr || pRecord == nullptr) return 0;
    const PrinterDescription& d = *pDescription;

    // The incoming header is read before the record is written: a caller
    // may merge a record into itself.
    const WORD incomingSize = pIncoming->dmSize;
    const WORD incomingExtra = pIncoming->dmDriverExtra;
    JobRecord working = *pRecord;
    if (ConvertDevMode(pIncoming, &working.dmPublic) < 0) return 0;

    const DEVMODEW& in = working.dmPublic;
    DEVMODEW& out = pRecord->dmPublic;
    const DWORD fields = RequestedFields(incomingSize, in.dmFields);

    DWORD result = MergeOrientation(in, fields, out);
    result |= fields & kPaperFields;
    if (MergeCustomSize(d, in, fields, out, pSelectedForm) || MergeForm(hPrinter, d, in, fields, out, pSelectedForm)) {
        result &= ~kPaperFields;
    }
    result |= MergeCopies(d, in, fields, out);
    result |= MergeResolution(DM_PRINTQUALITY, in.dmPrintQuality, fields, out, out.dmPrintQuality);
    result |= MergeResolution(DM_YRESOLUTION, in.dmYResolution, fields, out, out.dmYResolution);

    // A private part that is not whole, or not this driver's, is ignored as
    // a whole; a shorter one would otherwise mix with the record's bytes.
    if (incomingExtra == kPrivateSize && HasDriverPrivatePart(working)) MergePrivatePart(working, *pRecord);
    return result;
}

DWORD BuildJobRecord(HANDLE hPrinter, PrinterDescription* pDescription, LPCWSTR pDeviceName,
                     const DEVMODEW* pIncoming, JobRecord* pRecord, SelectedForm* pSelectedForm) {
    if (pDescription == nullptr || pRecord == nullptr) return 0;
    if (pDeviceName != nullptr) BuildDefaultRecord(hPrinter, pDescription, pDeviceName, pRecord, pSelectedForm);

    DWORD result = 0;
    DWORD infoSize = 0;
    if (const LocalPtr<PRINTER_INFO_2W> info = ReadPrinterInfo(hPrinter, infoSize); info != nullptr) {
        if (const DEVMODEW* printerDefaults = HeldPrinterDevMode(*info, infoSize); printerDefaults != nullptr) {
            result = MergeDevMode(hPrinter, pDescription, printerDefaults, pRecord, pSelectedForm);
        }
    }
    if (pIncoming != nullptr) result = MergeDevMode(hPrinter, pDescription, pIncoming, pRecord, pSelectedForm);
    return result;
}

}  // namespace orvale::common
