// Reading a printer description file into its in-memory block.
#include "common/description.h"

#include <cstdint>
#include <cstring>

namespace orvale::common {

namespace {

// Closes a file handle when the loader leaves.
class FileCloser {
public:
    explicit FileCloser(HANDLE file) : file_(file) {}
    ~FileCloser() { CloseHandle(file_); }
    // Copying is barred because two owners would close the same handle twice.
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    HANDLE file_;
};

// Frees a block unless it was handed on.
class BlockOwner {
public:
    explicit BlockOwner(BYTE* block) : block_(block) {}
    ~BlockOwner() {
        if (block_ != nullptr) LocalFree(block_);
    }
    BlockOwner(const BlockOwner&) = delete;
    BlockOwner& operator=(const BlockOwner&) = delete;
    BYTE* get() const { return block_; }
    // Gives up ownership: the destructor then finds a null pointer and frees nothing. The caller
    // must free the block with LocalFree.
    BYTE* release() {
        BYTE* block = block_;
        block_ = nullptr;
        return block;
    }

private:
    BYTE* block_;
};

// Copies the bytes out because a value may lie at an address unsuited to its type. No byte order
// is converted, and no length is checked: the caller must have sizeof(T) bytes there.
template <typename T>
T ReadLittle(const BYTE* bytes) {
    T value{};
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The loader's shared way out: stores the fault if the caller asked for it, sets the thread's last
// error and returns the null result.
PrinterDescription* Fail(DescriptionFault why, DescriptionFault* fault, DWORD error) {
    if (fault != nullptr) *fault = why;
    SetLastError(error);
    return nullptr;
}

// ReadFile also succeeds when the file ends early, so the byte count has to be compared as well.
bool ReadExactly(HANDLE file, BYTE* buffer, DWORD size) {
    DWORD got = 0;
    return ReadFile(file, buffer, size, &got, nullptr) != FALSE && got == size;
}

// How a file's triple (count, entry size, offset) is kept.
enum class PartRule { First, Forms, Pens };

// False means the part is treated as absent, not that the file is bad. A form part with entry size
// 55, for example, is dropped and the rest of the file still loads.
bool KeepsPart(PartRule rule, WORD count, WORD entrySize, DWORD offset, DWORD flags) {
    if (offset == 0) return false;
    switch (rule) {
        case PartRule::First:
            return count == 1 && entrySize != 0;
        case PartRule::Forms:
            return count != 0 && entrySize == kDescriptionFormEntrySize;
        case PartRule::Pens:
            return (flags & kDescriptionRaster) == 0 && count != 0 && entrySize == kDescriptionPenEntrySize;
    }
    return false;
}

// Sets one part of the block from the file's triple at `tripleOffset`.
// A kept part must lie wholly inside the variable data; false when not.
bool AttachPart(BYTE* block, const BYTE* fileHeader, std::size_t tripleOffset, PartRule rule,
                DescriptionPart& part) {
    // A triple takes 8 bytes: count at 0, entry size at 2, offset at 4. The three triples at 232,
    // 240 and 248 thus fill the file header up to byte 256.
    const WORD count = ReadLittle<WORD>(fileHeader + tripleOffset);
    const WORD entrySize = ReadLittle<WORD>(fileHeader + tripleOffset + 2);
    const DWORD offset = ReadLittle<DWORD>(fileHeader + tripleOffset + 4);
    const DWORD flags = ReadLittle<DWORD>(fileHeader + offsetof(PrinterDescription, Flags));
    // Cleared first, so a part that is dropped has count 0 and a null pointer.
    part = DescriptionPart{};
    if (!KeepsPart(rule, count, entrySize, offset, flags)) return true;

    // The sum is made in 64 bits because it can pass 32. Offset 0xFFFFFFF0 with one 56-byte entry
    // would wrap to 40 and seem to lie inside the file.
    const std::uint64_t variableSize = ReadLittle<WORD>(fileHeader + offsetof(PrinterDescription, VariableSize));
    const std::uint64_t end = std::uint64_t{offset} + std::uint64_t{count} * entrySize;
    // Offsets count from the start of the file, so the variable data runs from 256 to 256 +
    // VariableSize. With 112 variable bytes, two forms at 256 end at 368 and just fit; at 257 they
    // end at 369 and the file is refused.
    if (offset < kDescriptionFileHeaderSize || end > kDescriptionFileHeaderSize + variableSize) return false;

    part.Count = count;
    part.EntrySize = entrySize;
    // Points into the block itself, so it holds only while the block lives and has to be moved
    // when the block is copied.
    part.pData = block + offset + kDescriptionOffsetShift;
    return true;
}

}  // namespace

std::string_view DescribeDescriptionFault(DescriptionFault fault) {
    switch (fault) {
        case DescriptionFault::None: return "no fault";
        case DescriptionFault::CannotOpen: return "the file cannot be opened";
        case DescriptionFault::ShortHeader: return "the file is shorter than its 256-byte header";
        case DescriptionFault::BadSignature: return "the signature is not \"Plot\"";
        case DescriptionFault::BadHeaderSize: return "the header size is not 256";
        case DescriptionFault::NoVariableData: return "the variable data size is 0";
        case DescriptionFault::ShortVariableData: return "the file ends before its declared variable data";
        case DescriptionFault::PartOutOfRange: return "a variable part lies outside the variable data";
        case DescriptionFault::NoMemory: return "there is not enough memory";
    }
    return "unknown fault";
}

PrinterDescription* LoadPrinterDescription(LPCWSTR pwszPath) { return LoadPrinterDescription(pwszPath, nullptr); }

PrinterDescription* LoadPrinterDescription(LPCWSTR pwszPath, DescriptionFault* fault) {
    // Reset at once, so that a success does not leave the fault of an earlier call in the caller's
    // variable.
    if (fault != nullptr) *fault = DescriptionFault::None;
    if (pwszPath == nullptr) return Fail(DescriptionFault::CannotOpen, fault, ERROR_INVALID_PARAMETER);

    // Sharing for reading only keeps writers out while the handle is open, so the header and the
    // variable data come from the same contents.
    HANDLE file = CreateFileW(pwszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(DescriptionFault::CannotOpen, fault, GetLastError());
    FileCloser closer(file);

    BYTE fileHeader[kDescriptionFileHeaderSize];
    if (!ReadExactly(file, fileHeader, sizeof fileHeader)) {
        return Fail(DescriptionFault::ShortHeader, fault, ERROR_INVALID_DATA);
    }
    if (std::memcmp(fileHeader, kDescriptionSignature, sizeof kDescriptionSignature) != 0) {
        return Fail(DescriptionFault::BadSignature, fault, ERROR_INVALID_DATA);
    }
    if (ReadLittle<WORD>(fileHeader + offsetof(PrinterDescription, HeaderSize)) != kDescriptionFileHeaderSize) {
        return Fail(DescriptionFault::BadHeaderSize, fault, ERROR_INVALID_DATA);
    }
    // A 16-bit size, so the allocation below can't exceed the header plus 65535 bytes.
    const WORD variableSize = ReadLittle<WORD>(fileHeader + offsetof(PrinterDescription, VariableSize));
    if (variableSize == 0) return Fail(DescriptionFault::NoVariableData, fault, ERROR_INVALID_DATA);

    // Owned from here on, so each later fault return frees the block.
    BlockOwner block(static_cast<BYTE*>(LocalAlloc(LPTR, kDescriptionHeaderSize + variableSize)));
    if (block.get() == nullptr) return Fail(DescriptionFault::NoMemory, fault, ERROR_NOT_ENOUGH_MEMORY);
    // The file position stands at 256 after the header read, so this takes the variable data and
    // puts it after the longer header in memory. Bytes beyond the declared size are not read.
    if (!ReadExactly(file, block.get() + kDescriptionHeaderSize, variableSize)) {
        return Fail(DescriptionFault::ShortVariableData, fault, ERROR_INVALID_DATA);
    }

    // Stops before the triples: from byte 232 on, the block holds parts with pointers, whose
    // layout differs from the file's.
    std::memcpy(block.get(), fileHeader, kDescriptionCopiedHeaderBytes);
    auto* description = reinterpret_cast<PrinterDescription*>(block.get());
    // The copied value is still the file's 256. It must be replaced before the correction, which
    // leaves a block with a wrong header size unchanged.
    description->HeaderSize = kDescriptionHeaderSize;
    // These are places in the file header, not in the block, where the parts lie further apart in
    // a 64-bit build. The first part out of range ends the load.
    if (!AttachPart(block.get(), fileHeader, 232, PartRule::First, description->FirstPart) ||
        !AttachPart(block.get(), fileHeader, 240, PartRule::Forms, description->FormPart) ||
        !AttachPart(block.get(), fileHeader, 248, PartRule::Pens, description->PenPart)) {
        return Fail(DescriptionFault::PartOutOfRange, fault, ERROR_INVALID_DATA);
    }

    // Runs last because it filters the forms and handles the pen table, which it reaches through
    // the parts attached above.
    CorrectPrinterDescription(description);
    return reinterpret_cast<PrinterDescription*>(block.release());
}

std::size_t PrinterDescriptionSize(const PrinterDescription& description) {
    return kDescriptionHeaderSize + description.VariableSize;
}

// After the plain copy the part pointers still lead into the source block. Each is set again at
// the same distance from the start of the copy: data 280 bytes into the source becomes `to` + 280.
// The two blocks must not overlap.
PrinterDescription* CopyPrinterDescription(const PrinterDescription& source, void* destination) {
    const auto* from = reinterpret_cast<const BYTE*>(&source);
    auto* to = static_cast<BYTE*>(destination);
    std::memcpy(to, from, PrinterDescriptionSize(source));
    auto* copy = static_cast<PrinterDescription*>(destination);
    for (DescriptionPart PrinterDescription::*part :
         {&PrinterDescription::FirstPart, &PrinterDescription::FormPart, &PrinterDescription::PenPart}) {
        const BYTE* data = (source.*part).pData;
        (copy->*part).pData = data == nullptr ? nullptr : to + (data - from);
    }
    return copy;
}

// Returns a copy, so changing it leaves the block as it was. The index is not checked here.
DescriptionFormEntry GetDescriptionForm(const PrinterDescription& description, std::size_t index) {
    DescriptionFormEntry entry{};
    std::memcpy(&entry, description.FormPart.pData + index * kDescriptionFormEntrySize, sizeof entry);
    return entry;
}

WORD GetDescriptionPen(const PrinterDescription& description, std::size_t index) {
    return ReadLittle<WORD>(description.PenPart.pData + index * kDescriptionPenEntrySize);
}

}  // namespace orvale::common
