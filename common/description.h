// The printer description: the machine's bed, margins, limits, colour
// description and form entries, read from the driver's data file and kept
// as one block (a 280-byte header followed by the file's variable data).
#pragma once

#include <windows.h>

#include <colorinfo.h>

#include <cstddef>
#include <string_view>

namespace orvale::common {

// Sizes and places of the file and of the block in memory.
inline constexpr std::size_t kDescriptionFileHeaderSize = 256;
// The block's header holds a pointer per variable part: 280 bytes in a
// 64-bit build, 256 in a 32-bit build (ORV_LAYOUT, windef.h).
inline constexpr std::size_t kDescriptionHeaderSize = ORV_LAYOUT(256, 280);
// A variable part at file offset X lies at X + 24 in the block (X in a 32-bit build).
inline constexpr std::size_t kDescriptionOffsetShift = kDescriptionHeaderSize - kDescriptionFileHeaderSize;
// The block's header starts with the file's first 232 bytes.
inline constexpr std::size_t kDescriptionCopiedHeaderBytes = 232;
inline constexpr std::size_t kDescriptionFormEntrySize = 56;
inline constexpr std::size_t kDescriptionPenEntrySize = 2;
inline constexpr char kDescriptionSignature[4] = {'P', 'l', 'o', 't'};

// Capability flags (the low 14 bits are meaningful).
inline constexpr DWORD kDescriptionRaster = 0x0001;        // no pens: pen limits do not apply
inline constexpr DWORD kDescriptionOpaqueRect = 0x0002;    // the device fills opaque rectangles
inline constexpr DWORD kDescriptionRollForms = 0x0080;     // continuous rolls are offered as forms
inline constexpr DWORD kDescriptionFullWidthForms = 0x0100;  // only forms as wide (or long) as the bed suit
inline constexpr DWORD kDescriptionPenDevice = 0x0200;     // set with 0x0002 on every pen device
inline constexpr DWORD kDescriptionFlagMask = 0x3FFF;

// One variable part of the block: its entry count and size and where its
// entries lie inside the block (nullptr when the part is absent). Entries
// may lie at any byte offset, so read them with the accessors below.
struct DescriptionPart {
    WORD Count;
    WORD EntrySize;
    BYTE* pData;
};

// The block header. Offsets 0 to 231 are the file's own header bytes; the
// three parts replace the file's count, size and offset triples.
struct PrinterDescription {
    char Signature[4];        // "Plot"
    DWORD Version;
    WORD HeaderSize;          // 280 in memory (256 in the file)
    WORD VariableSize;        // bytes of variable data after the header
    char ModelName[32];       // system code page, NUL-terminated
    LONG MaxWidth;            // micrometres
    LONG MaxLength;
    LONG MarginLeft;
    LONG MarginTop;
    LONG MarginRight;
    LONG MarginBottom;
    DWORD Flags;
    DWORD Value72;            // carried; 76 mirrors it
    DWORD Value76;
    WORD MaxResolution;       // dots per inch
    WORD MaxResolutionY;      // mirrors MaxResolution
    WORD Value84;             // carried, at most 3
    WORD MaxScale;            // percent
    WORD Pens;                // number of pens
    WORD MaxCopies;
    WORD MaxPathPoints;
    WORD Value94;             // carried, at most 4
    LONG RollWidth;
    LONG RollLength;
    COLORINFO ColorInfo;
    DWORD DevicePelsDPI;
    DWORD Value228;           // carried, at most 15
    DescriptionPart FirstPart;
    DescriptionPart FormPart;
    DescriptionPart PenPart;
};

static_assert(sizeof(PrinterDescription) == kDescriptionHeaderSize);
static_assert(offsetof(PrinterDescription, HeaderSize) == 8);
static_assert(offsetof(PrinterDescription, VariableSize) == 10);
static_assert(offsetof(PrinterDescription, ModelName) == 12);
static_assert(offsetof(PrinterDescription, MaxWidth) == 44);
static_assert(offsetof(PrinterDescription, MaxLength) == 48);
static_assert(offsetof(PrinterDescription, MarginLeft) == 52);
static_assert(offsetof(PrinterDescription, MarginBottom) == 64);
static_assert(offsetof(PrinterDescription, Flags) == 68);
static_assert(offsetof(PrinterDescription, Value72) == 72);
static_assert(offsetof(PrinterDescription, Value76) == 76);
static_assert(offsetof(PrinterDescription, MaxResolution) == 80);
static_assert(offsetof(PrinterDescription, MaxResolutionY) == 82);
static_assert(offsetof(PrinterDescription, Value84) == 84);
static_assert(offsetof(PrinterDescription, MaxScale) == 86);
static_assert(offsetof(PrinterDescription, Pens) == 88);
static_assert(offsetof(PrinterDescription, MaxCopies) == 90);
static_assert(offsetof(PrinterDescription, MaxPathPoints) == 92);
static_assert(offsetof(PrinterDescription, Value94) == 94);
static_assert(offsetof(PrinterDescription, RollWidth) == 96);
static_assert(offsetof(PrinterDescription, RollLength) == 100);
static_assert(offsetof(PrinterDescription, ColorInfo) == 104);
static_assert(offsetof(PrinterDescription, ColorInfo.Cyan.Y) == 148);
static_assert(offsetof(PrinterDescription, DevicePelsDPI) == 224);
static_assert(offsetof(PrinterDescription, Value228) == 228);
static_assert(offsetof(PrinterDescription, FirstPart) == kDescriptionCopiedHeaderBytes);
static_assert(offsetof(PrinterDescription, FormPart) == ORV_LAYOUT(240, 248));
static_assert(offsetof(PrinterDescription, PenPart) == ORV_LAYOUT(248, 264));

// A description form entry (56 bytes, as in the file).
struct DescriptionFormEntry {
    char Name[32];            // system code page, NUL-terminated
    LONG Width;               // micrometres
    LONG Length;              // 0: a continuous roll
    LONG MarginLeft;
    LONG MarginTop;
    LONG MarginRight;
    LONG MarginBottom;
};
static_assert(sizeof(DescriptionFormEntry) == kDescriptionFormEntrySize);

// Why a description file gave no description.
enum class DescriptionFault {
    None,
    CannotOpen,          // the file cannot be opened
    ShortHeader,         // fewer than 256 bytes
    BadSignature,        // not "Plot"
    BadHeaderSize,       // header size is not 256
    NoVariableData,      // variable data size is 0
    ShortVariableData,   // fewer variable bytes than declared
    PartOutOfRange,      // a variable part lies outside the variable data
    NoMemory,
};

// A sentence for the user naming the fault ("the header size is not 256").
std::string_view DescribeDescriptionFault(DescriptionFault fault);

// Reads, checks and corrects a description file. The block comes from
// LocalAlloc and belongs to the caller (the cache frees it with LocalFree).
// Without a description the thread's last error says why (ERROR_INVALID_DATA
// for a file that is not a description) and `fault`, when given, names it.
PrinterDescription* LoadPrinterDescription(LPCWSTR pwszPath);
PrinterDescription* LoadPrinterDescription(LPCWSTR pwszPath, DescriptionFault* fault);

// Applies the correction rules to a freshly built block: clamps and
// derived values, the default COLORINFO, form filtering and the pen table.
// A block whose signature or header size is wrong is left unchanged.
void CorrectPrinterDescription(PrinterDescription* pDescription);

// The COLORINFO a description without its own colour description gets.
const COLORINFO& DefaultColorInfo();

// Bytes of the whole block (header and variable data).
std::size_t PrinterDescriptionSize(const PrinterDescription& description);

// Copies the whole block to `destination` (PrinterDescriptionSize bytes)
// and moves the three part pointers into the copy.
PrinterDescription* CopyPrinterDescription(const PrinterDescription& source, void* destination);

// Entry `index` of the form part (index < FormPart.Count).
DescriptionFormEntry GetDescriptionForm(const PrinterDescription& description, std::size_t index);
// Entry `index` of the pen part (index < PenPart.Count).
WORD GetDescriptionPen(const PrinterDescription& description, std::size_t index);

}  // namespace orvale::common
