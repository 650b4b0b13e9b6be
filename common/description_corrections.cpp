// The correction rules a loaded printer description goes through: values
// out of range are clamped or derived rather than refused, unsuitable form
// entries are removed, and a missing colour description gets the default.
#include "common/description.h"

#include <algorithm>
#include <limits>
#include <cstdint>
#include <cstring>

namespace orvale::common {

namespace {

constexpr LONG kMinimumSize = 1000;           // micrometres: the smallest usable length
constexpr LONG kDefaultMaxLength = 15240000;  // 600 inches
constexpr WORD kMaxValue84 = 3;
constexpr WORD kMaxScale = 10000;
constexpr WORD kMaxPens = 32;
constexpr WORD kMinPathPoints = 3;
constexpr WORD kMaxValue94 = 4;
constexpr DWORD kMinDevicePelsDPI = 30;
constexpr DWORD kMaxValue228 = 15;
constexpr WORD kMaxPenValue = 10;

// Sums of file values are formed in 64 bits so that no value can overflow,
// and a result beyond the 32-bit range stops at its end.
LONG ClampToLong(std::int64_t value) {
    return static_cast<LONG>(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

void CorrectSizes(PrinterDescription& d) {
    const std::int64_t minWidth = std::int64_t{d.MarginLeft} + d.MarginRight + kMinimumSize;
    if (d.MaxWidth < minWidth) d.MaxWidth = ClampToLong(minWidth);
    if (d.MaxLength < kMinimumSize) d.MaxLength = kDefaultMaxLength;
    const std::int64_t minLength = std::int64_t{d.MarginTop} + d.MarginBottom + kMinimumSize;
    if (d.MaxLength < minLength) d.MaxLength = ClampToLong(minLength);
}

void CorrectFlags(PrinterDescription& d) {
    d.Flags &= kDescriptionFlagMask;
    if ((d.Flags & kDescriptionRaster) == 0) d.Flags |= kDescriptionOpaqueRect | kDescriptionPenDevice;
}

void CorrectLimits(PrinterDescription& d) {
    d.Value76 = d.Value72;
    d.MaxResolutionY = d.MaxResolution;
    d.Value84 = std::min(d.Value84, kMaxValue84);
    d.MaxScale = std::min(d.MaxScale, kMaxScale);
    if ((d.Flags & kDescriptionRaster) == 0) d.Pens = std::min(d.Pens, kMaxPens);
    if (d.MaxPathPoints < kMinPathPoints) d.MaxPathPoints = 0;
    d.Value94 = std::min(d.Value94, kMaxValue94);
}

void CorrectRoll(PrinterDescription& d) {
    if ((d.Flags & kDescriptionFullWidthForms) == 0) {
        d.RollWidth = 0;
        d.RollLength = 0;
    } else if (d.RollWidth != d.MaxWidth && d.RollLength != d.MaxWidth) {
        d.RollWidth = d.MaxWidth;
        d.RollLength = d.MaxLength;
    }
}

// The COLORINFO counts as given when its cyan luminance is set.
void CorrectColor(PrinterDescription& d) {
    const bool replaced = d.ColorInfo.Cyan.Y == 0;
    if (replaced) d.ColorInfo = DefaultColorInfo();
    if (replaced || d.DevicePelsDPI < kMinDevicePelsDPI || d.DevicePelsDPI > d.MaxResolution) d.DevicePelsDPI = 0;
}

DWORD DerivedValue228(WORD resolution) {
    if (resolution >= 2400) return 15;
    if (resolution >= 1800) return 13;
    if (resolution >= 1200) return 11;
    if (resolution >= 900) return 9;
    if (resolution >= 400) return 7;
    if (resolution >= 180) return 5;
    return 3;
}

void CorrectValue228(PrinterDescription& d) {
    if (d.Value228 > kMaxValue228) d.Value228 = DerivedValue228(std::min(d.MaxResolution, d.MaxResolutionY));
}

// A form fits the bed as it comes when its width is at most the bed's
// width (its length runs along the feed), or turned by a quarter when its
// length is at most the bed's width and its width at most the bed's length.
bool FitsBed(const PrinterDescription& d, const DescriptionFormEntry& form) {
    if (form.Width <= d.MaxWidth) return true;
    return form.Length <= d.MaxWidth && form.Width <= d.MaxLength;
}

// Whether an entry stays; it may be changed (name terminated, a too
// short length turned into a roll).
bool KeepFormEntry(const PrinterDescription& d, DescriptionFormEntry& form) {
    form.Name[sizeof form.Name - 1] = '\0';
    if (form.Length != 0 && form.Length < kMinimumSize) form.Length = 0;
    if (!FitsBed(d, form)) return false;
    if (form.Length != 0 && std::int64_t{form.Length} - form.MarginTop - form.MarginBottom < kMinimumSize) return false;
    if (form.Width < kMinimumSize) return false;
    if (std::int64_t{form.Width} - form.MarginLeft - form.MarginRight < kMinimumSize) return false;
    if (form.Length == 0 && (d.Flags & kDescriptionRollForms) == 0) return false;
    return true;
}

// Keeps the suitable entries in their order, packed at the part's start.
void FilterFormEntries(PrinterDescription& d) {
    DescriptionPart& part = d.FormPart;
    if (part.pData == nullptr) return;
    WORD kept = 0;
    for (WORD i = 0; i < part.Count; ++i) {
        DescriptionFormEntry form = GetDescriptionForm(d, i);
        if (!KeepFormEntry(d, form)) continue;
        std::memcpy(part.pData + std::size_t{kept} * kDescriptionFormEntrySize, &form, sizeof form);
        ++kept;
    }
    part.Count = kept;
    if (kept == 0) part = DescriptionPart{};
}

// Pen numbers above 10 are cleared; only entries the part really holds
// are touched, whatever the number of pens claims.
void CorrectPenEntries(PrinterDescription& d) {
    DescriptionPart& part = d.PenPart;
    if (part.pData == nullptr) return;
    const std::size_t count = std::min<std::size_t>(d.Pens, part.Count);
    for (std::size_t i = 0; i < count; ++i) {
        if (GetDescriptionPen(d, i) > kMaxPenValue) {
            const WORD zero = 0;
            std::memcpy(part.pData + i * kDescriptionPenEntrySize, &zero, sizeof zero);
        }
    }
}

}  // namespace

const COLORINFO& DefaultColorInfo() {
    static const COLORINFO info = {
        {6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0}, {2000, 2450, 0}, {5210, 2100, 0},
        {4750, 5100, 0}, {3127, 3290, 0}, 12500,          12500,          12500,
        585,             120,             0,              0,              0,
        10000,
    };
    return info;
}

void CorrectPrinterDescription(PrinterDescription* pDescription) {
    if (pDescription == nullptr) return;
    PrinterDescription& d = *pDescription;
    if (std::memcmp(d.Signature, kDescriptionSignature, sizeof d.Signature) != 0) return;
    if (d.HeaderSize != kDescriptionHeaderSize) return;

    d.ModelName[sizeof d.ModelName - 1] = '\0';
    CorrectSizes(d);
    CorrectFlags(d);
    CorrectLimits(d);
    CorrectRoll(d);
    CorrectColor(d);
    CorrectValue228(d);
    FilterFormEntries(d);
    CorrectPenEntries(d);
}

}  // namespace orvale::common
