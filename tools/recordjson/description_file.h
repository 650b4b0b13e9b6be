// Writing printer description files: the fields of a description as plain
// values and their file image (a 256-byte header, then the variable data:
// the first variable part, the form entries and the pen entries, each at a
// four-byte boundary). Used by `orvale description build` and by tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace orvale::tool {

struct DescriptionFormSource {
    std::string name;  // system code page bytes, at most 31
    std::int32_t width = 0;
    std::int32_t length = 0;
    std::array<std::int32_t, 4> margins{};  // left, top, right, bottom
};

struct DescriptionSource {
    std::string model;  // system code page bytes, at most 31
    std::uint32_t version = 1;
    std::int32_t maxWidth = 0;
    std::int32_t maxLength = 0;
    std::array<std::int32_t, 4> margins{};  // left, top, right, bottom
    std::uint32_t flags = 0;
    std::uint32_t value72 = 0;
    std::optional<std::uint32_t> value76;         // none: as value72
    std::uint16_t maxResolution = 0;
    std::optional<std::uint16_t> maxResolutionY;  // none: as maxResolution
    std::uint16_t value84 = 0;
    std::uint16_t maxScale = 0;
    std::uint16_t pens = 0;
    std::uint16_t maxCopies = 0;
    std::uint16_t maxPathPoints = 0;
    std::uint16_t value94 = 0;
    std::int32_t rollWidth = 0;
    std::int32_t rollLength = 0;
    std::optional<std::array<std::int32_t, 30>> colorInfo;  // none: all zero
    std::uint32_t devicePixelsPerInch = 0;
    std::uint32_t value228 = 0;
    std::vector<std::uint8_t> firstPart;  // empty: none
    std::vector<DescriptionFormSource> forms;
    std::vector<std::uint16_t> penEntries;
};

inline constexpr std::size_t kDescriptionFileHeaderBytes = 256;
inline constexpr std::size_t kDescriptionMaxVariableBytes = 0xFFFF;

namespace detail {

inline void Put(std::vector<std::uint8_t>& file, std::size_t offset, const void* value, std::size_t size) {
    std::memcpy(file.data() + offset, value, size);  // the file is little-endian, as this machine is
}
template <typename T>
inline void Put(std::vector<std::uint8_t>& file, std::size_t offset, T value) {
    Put(file, offset, &value, sizeof value);
}
inline void PutText(std::vector<std::uint8_t>& file, std::size_t offset, const std::string& text) {
    Put(file, offset, text.data(), text.size() < 31 ? text.size() : 31);
}
inline std::size_t Aligned(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

}  // namespace detail

// The size of the variable data the source needs (never 0: a description
// without variable parts carries four zero bytes).
inline std::size_t DescriptionVariableSize(const DescriptionSource& s) {
    std::size_t size = detail::Aligned(s.firstPart.size()) + s.forms.size() * 56 + detail::Aligned(s.penEntries.size() * 2);
    return size == 0 ? 4 : size;
}

// The file image; empty when the variable data would exceed 65535 bytes
// or a part would have more than 65535 entries.
inline std::vector<std::uint8_t> EncodeDescriptionFile(const DescriptionSource& s) {
    using detail::Put;
    const std::size_t variableSize = DescriptionVariableSize(s);
    if (variableSize > kDescriptionMaxVariableBytes || s.forms.size() > 0xFFFF || s.penEntries.size() > 0xFFFF) {
        return {};
    }
    std::vector<std::uint8_t> file(kDescriptionFileHeaderBytes + variableSize, 0);
    Put(file, 0, "Plot", 4);
    Put<std::uint32_t>(file, 4, s.version);
    Put<std::uint16_t>(file, 8, 256);
    Put<std::uint16_t>(file, 10, static_cast<std::uint16_t>(variableSize));
    detail::PutText(file, 12, s.model);
    Put<std::int32_t>(file, 44, s.maxWidth);
    Put<std::int32_t>(file, 48, s.maxLength);
    for (std::size_t i = 0; i < 4; ++i) Put<std::int32_t>(file, 52 + 4 * i, s.margins[i]);
    Put<std::uint32_t>(file, 68, s.flags);
    Put<std::uint32_t>(file, 72, s.value72);
    Put<std::uint32_t>(file, 76, s.value76.value_or(s.value72));
    Put<std::uint16_t>(file, 80, s.maxResolution);
    Put<std::uint16_t>(file, 82, s.maxResolutionY.value_or(s.maxResolution));
    Put<std::uint16_t>(file, 84, s.value84);
    Put<std::uint16_t>(file, 86, s.maxScale);
    Put<std::uint16_t>(file, 88, s.pens);
    Put<std::uint16_t>(file, 90, s.maxCopies);
    Put<std::uint16_t>(file, 92, s.maxPathPoints);
    Put<std::uint16_t>(file, 94, s.value94);
    Put<std::int32_t>(file, 96, s.rollWidth);
    Put<std::int32_t>(file, 100, s.rollLength);
    if (s.colorInfo) Put(file, 104, s.colorInfo->data(), 120);
    Put<std::uint32_t>(file, 224, s.devicePixelsPerInch);
    Put<std::uint32_t>(file, 228, s.value228);

    std::size_t at = kDescriptionFileHeaderBytes;
    if (!s.firstPart.empty()) {
        Put<std::uint16_t>(file, 232, 1);
        Put<std::uint16_t>(file, 234, static_cast<std::uint16_t>(s.firstPart.size()));
        Put<std::uint32_t>(file, 236, static_cast<std::uint32_t>(at));
        Put(file, at, s.firstPart.data(), s.firstPart.size());
        at += detail::Aligned(s.firstPart.size());
    }
    if (!s.forms.empty()) {
        Put<std::uint16_t>(file, 240, static_cast<std::uint16_t>(s.forms.size()));
        Put<std::uint16_t>(file, 242, 56);
        Put<std::uint32_t>(file, 244, static_cast<std::uint32_t>(at));
        for (const auto& form : s.forms) {
            detail::PutText(file, at, form.name);
            Put<std::int32_t>(file, at + 32, form.width);
            Put<std::int32_t>(file, at + 36, form.length);
            for (std::size_t i = 0; i < 4; ++i) Put<std::int32_t>(file, at + 40 + 4 * i, form.margins[i]);
            at += 56;
        }
    }
    if (!s.penEntries.empty()) {
        Put<std::uint16_t>(file, 248, static_cast<std::uint16_t>(s.penEntries.size()));
        Put<std::uint16_t>(file, 250, 2);
        Put<std::uint32_t>(file, 252, static_cast<std::uint32_t>(at));
        for (std::uint16_t pen : s.penEntries) {
            Put<std::uint16_t>(file, at, pen);
            at += 2;
        }
    }
    return file;
}

}  // namespace orvale::tool
