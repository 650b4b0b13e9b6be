// DrvDeviceCapabilities and DrvSplDeviceCaps: what the laser bed can do,
// answered from the record built for the caller's DEVMODE, the machine's
// default form and the spooler's forms that suit the machine.
#include "ui/driver_exports.h"

#include "common/forms.h"
#include "ui/module_state.h"
#include "ui/resource_ids.h"
#include "ui/sheet_context.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace orvale::ui {

using namespace orvale::common;

namespace {

// Answers capability queries by opening a sheet context for the caller's printer and DEVMODE,
// reading the reply from it and closing it again. The paper queries walk the printer's forms with
// a callback that writes one entry at a time through a cursor; the others come straight from the
// record, the description or the constants here. The spooler's entry point takes two name queries
// only. When it has a buffer, it stores a slot limit in the buffer's first bytes and forwards
// under a private code, which reads the limit back before names overwrite it.
constexpr DWORD kNotAnswered = static_cast<DWORD>(-1);  // GDI_ERROR

// Codes the spooler's own queries use (DrvSplDeviceCaps) to pass a limit in
// the first 32-bit value of the output.
constexpr WORD kPaperNamesWithLimit = 0xFFFF;
constexpr WORD kMediaReadyWithLimit = 0xFFFE;

// DC_PAPERNAMES callers step through the output in slots of this size, so entry n starts at byte n
// * 128. It is also the size of the scratch array in WriteNameSlot, so no slot length passed there
// may exceed it.
constexpr std::size_t kPaperNameLength = 64;   // characters per name slot
constexpr std::size_t kPersonalityLength = 32;
constexpr DWORD kUnlimitedEntries = 2147483647;

constexpr SHORT kMinExtent = 10;      // tenths of a millimetre
// 1219.2 mm, which is 48 inches; the value has to stay within a SHORT because PackExtent puts two
// of them in one DWORD.
constexpr SHORT kMaxExtent = 12192;
constexpr POINT kCustomPaperSize = {2159, 2794};
constexpr std::u16string_view kBinName = u"Laser Bed";
constexpr std::u16string_view kPersonalities[] = {u"HP-GL/2", u"HPPCL"};
constexpr LONG kResolutions[] = {75, 150, 200, 300, 400, 600, 1200};

// The most copies a job gets, as the merge takes them: the description's
// maximum copies; a description that names none (0) gets the one copy of
// the default record.
DWORD MostCopies(const PrinterDescription& description) { return std::max<DWORD>(description.MaxCopies, 1); }

// x goes in the low word and y in the high word. The cast through WORD keeps a negative x from
// spreading its sign bits into y's half. 12192 is 0x2FA0, so the largest extent packs to
// 0x2FA02FA0.
DWORD PackExtent(SHORT x, SHORT y) { return static_cast<DWORD>(static_cast<WORD>(x)) | (static_cast<DWORD>(y) << 16); }

// The enumeration cursor: the form walk's context first, so the per-entry
// routine finds the cursor from the context it is handed.
struct EnumCursor {
    FormEnumContext Walk;
    WORD Capability;
    // Next free byte of the caller's buffer, moved on by each entry written; null when the caller
    // only wants the count.
    BYTE* pOutput;
};

// Writes `text` into a name slot of `length` characters: at most length - 1
// characters, the rest of the slot zero.
void WriteNameSlot(BYTE* slot, std::u16string_view text, std::size_t length) {
    // The zeroed array supplies both the terminator and the padding, so no old bytes of the
    // caller's buffer remain in the slot. A 70-character name in a 64-character slot keeps its
    // first 63 characters and a zero.
    WCHAR name[kPaperNameLength] = {};
    text.copy(name, std::min(text.size(), length - 1));
    std::memcpy(slot, name, length * sizeof(WCHAR));
}

std::u16string CustomSizeName() {
    WCHAR name[kPaperNameLength] = {};
    // The returned length leaves out the terminator; a failed load returns 0 and gives an empty
    // name, so the custom entry still fills its slot.
    const int n = LoadStringW(ModuleInstance(), kStrCustomSize, name, static_cast<int>(kPaperNameLength));
    return std::u16string(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// One entry of the asked kind at the cursor; the custom-size entry comes
// without a form.
void WriteFormEntry(FormEnumContext* pContext, const FORM_INFO_1W* pForm, DWORD iForm) {
    // Valid only because EnumerateForms passes the address of Walk inside an EnumCursor and Walk
    // is the first member.
    auto* cursor = reinterpret_cast<EnumCursor*>(pContext);
    if (cursor->pOutput == nullptr) return;
    switch (cursor->Capability) {
        case DC_PAPERS: {
            // Paper numbers count from 1 while the form index counts from 0, so the form at index
            // 0 is reported as paper 1. Names, sizes and numbers come from the same walk, which
            // keeps entry n of each list about the same form.
            const WORD paper = pForm != nullptr ? static_cast<WORD>(iForm + 1) : static_cast<WORD>(DMPAPER_USER);
            std::memcpy(cursor->pOutput, &paper, sizeof paper);
            cursor->pOutput += sizeof paper;
            break;
        }
        case DC_PAPERSIZE: {
            POINT size = kCustomPaperSize;
            // Form sizes are in thousandths of a millimetre and the answer is in tenths; adding 50
            // rounds to the nearest. A width of 215900 becomes 2159, and 210050 becomes 2101 where
            // plain division would give 2100.
            if (pForm != nullptr) size = {(pForm->Size.cx + 50) / 100, (pForm->Size.cy + 50) / 100};
            std::memcpy(cursor->pOutput, &size, sizeof size);
            cursor->pOutput += sizeof size;
            break;
        }
        default: {  // paper names
            const std::u16string name =
                pForm != nullptr ? std::u16string(pForm->pName != nullptr ? pForm->pName : u"") : CustomSizeName();
            // A form without a name still takes up a whole slot, so the later names stay at their
            // own index.
            WriteNameSlot(cursor->pOutput, name, kPaperNameLength);
            cursor->pOutput += kPaperNameLength * sizeof(WCHAR);
            break;
        }
    }
}

DWORD EnumerateForms(const SheetContext& context, WORD capability, PVOID pOutput, DWORD maxEntries) {
    EnumCursor cursor{};
    cursor.Walk.pDescription = context.pDescription;
    cursor.Walk.pResult = pOutput;
    cursor.Walk.cMaxEntries = maxEntries;
    cursor.Capability = capability;
    cursor.pOutput = static_cast<BYTE*>(pOutput);
    // A failed walk is reported as not answered even if some entries have already been written, so
    // the buffer means nothing in that case.
    if (!EnumPrinterForms(context.hPrinter, &WriteFormEntry, &cursor.Walk)) return kNotAnswered;
    return cursor.Walk.cResult;
}

DWORD ReadLimit(PVOID pOutput) {
    // Copied byte by byte, so the buffer needs no DWORD alignment. Call this before anything is
    // written, because the first name slot covers the same four bytes.
    DWORD limit = 0;
    std::memcpy(&limit, pOutput, sizeof limit);
    return limit;
}

DWORD MediaReady(const SheetContext& context, PVOID pOutput) {
    if (pOutput != nullptr) {
        WriteNameSlot(static_cast<BYTE*>(pOutput), RecordText(context.CurrentForm.Name), kPaperNameLength);
    }
    return 1;
}

// The return value is a count, a flag or the value itself, depending on the query. Counts must be
// the same with and without a buffer, since callers ask with null first to size the buffer for the
// second call.
DWORD Answer(const SheetContext& context, WORD capability, PVOID pOutput) {
    const DEVMODEW& dm = context.Record.dmPublic;
    auto* out = static_cast<BYTE*>(pOutput);
    switch (capability) {
        case DC_FIELDS:
            return dm.dmFields;
        case DC_PAPERS:
        case DC_PAPERSIZE:
        case DC_PAPERNAMES:
            return EnumerateForms(context, capability, pOutput, kUnlimitedEntries);
        case DC_MINEXTENT:
            return PackExtent(kMinExtent, kMinExtent);
        case DC_MAXEXTENT:
            return PackExtent(kMaxExtent, kMaxExtent);
        case DC_BINS:
            if (out != nullptr) {
                const WORD bin = DMBIN_AUTO;
                std::memcpy(out, &bin, sizeof bin);
            }
            return 1;
        // Zero says that the feature is absent, while kNotAnswered says that the query itself got
        // no answer.
        case DC_DUPLEX:
        case DC_ORIENTATION:
        case DC_COLLATE:
        case DC_STAPLE:
        case DC_NUP:
            return 0;
        case DC_SIZE:
            return dm.dmSize;
        case DC_EXTRA:
            return dm.dmDriverExtra;
        case DC_VERSION:
            return dm.dmSpecVersion;
        case DC_DRIVER:
            return dm.dmDriverVersion;
        case DC_BINNAMES:
            if (out != nullptr) {
                // Writes nine characters and a terminator, 20 bytes in all, and leaves the rest of
                // the slot as it was, unlike WriteNameSlot.
                std::memcpy(out, kBinName.data(), kBinName.size() * sizeof(WCHAR));
                std::memset(out + kBinName.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
            }
            return 1;
        case DC_ENUMRESOLUTIONS:
            if (out != nullptr) {
                for (LONG dpi : kResolutions) {
                    // Each entry is a horizontal and a vertical value, so the seven resolutions
                    // fill 56 bytes.
                    const LONG pair[2] = {dpi, dpi};
                    std::memcpy(out, pair, sizeof pair);
                    out += sizeof pair;
                }
            }
            return static_cast<DWORD>(std::size(kResolutions));
        case DC_FILEDEPENDENCIES:
            if (out != nullptr) std::memset(out, 0, sizeof(WCHAR));
            return 0;
        case DC_TRUETYPE:
        case DC_COLORDEVICE:
            return 1;
        case DC_COPIES:
            return MostCopies(*context.pDescription);
        case DC_PERSONALITY:
            if (out != nullptr) {
                for (std::u16string_view name : kPersonalities) {
                    WriteNameSlot(out, name, kPersonalityLength);
                    out += kPersonalityLength * sizeof(WCHAR);
                }
            }
            return static_cast<DWORD>(std::size(kPersonalities));
        case DC_MEDIAREADY:
            return MediaReady(context, pOutput);
        case kPaperNamesWithLimit:
            if (pOutput == nullptr) return kNotAnswered;
            return EnumerateForms(context, DC_PAPERNAMES, pOutput, ReadLimit(pOutput));
        case kMediaReadyWithLimit:
            if (pOutput == nullptr) return kNotAnswered;
            // A slot takes 128 bytes, so nothing may be written when the limit leaves room for
            // none.
            if (ReadLimit(pOutput) == 0) return 0;
            return MediaReady(context, pOutput);
        default:
            return kNotAnswered;
    }
}

}  // namespace
}  // namespace orvale::ui

DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR /*pszDeviceName*/, WORD Capability, PVOID pOutput,
                                   PDEVMODEW pDevmode) {
    using namespace orvale::ui;
    SheetContext* context = OpenSheetContext(hPrinter, pDevmode, nullptr, 0);
    if (context == nullptr) return kNotAnswered;
    const DWORD result = Answer(*context, Capability, pOutput);
    CloseSheetContext(context);
    return result;
}

DWORD WINAPI DrvSplDeviceCaps(HANDLE hPrinter, PWSTR pszDeviceName, WORD Capability, PVOID pOutput,
                              DWORD cchBufSize, PDEVMODEW pDevmode) {
    using namespace orvale::ui;
    if (Capability != DC_PAPERNAMES && Capability != DC_MEDIAREADY) return kNotAnswered;
    // Without a buffer there is nowhere to put a limit, so the ordinary code is forwarded and
    // returns the count; cchBufSize is not looked at.
    if (pOutput == nullptr) return DrvDeviceCapabilities(hPrinter, pszDeviceName, Capability, nullptr, pDevmode);
    if (cchBufSize < kPaperNameLength) return kNotAnswered;
    // The size is in characters and is rounded down to whole slots: 200 characters hold 3 names.
    // The check above makes this at least 1 and also ensures room for the limit itself.
    const DWORD fits = static_cast<DWORD>(cchBufSize / kPaperNameLength);
    std::memcpy(pOutput, &fits, sizeof fits);
    return DrvDeviceCapabilities(hPrinter, pszDeviceName,
                                 Capability == DC_PAPERNAMES ? kPaperNamesWithLimit : kMediaReadyWithLimit, pOutput,
                                 pDevmode);
}
