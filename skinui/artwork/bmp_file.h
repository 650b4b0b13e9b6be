// 24-bit BMP files: a file header, a BITMAPINFOHEADER and bottom-up rows of
// blue, green, red padded to 4 bytes.
#pragma once

#include "skinui/artwork/image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvale::artwork {

inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::size_t kBmpInfoHeaderSize = 40;

std::vector<std::uint8_t> EncodeBmp(const Image& image);
// The picture of a 24-bit uncompressed BMP file; nullopt with the reason in
// `error` for anything else.
std::optional<Image> DecodeBmp(const std::vector<std::uint8_t>& bytes, std::string& error);

// Whole files: written under a temporary name and renamed, so a failed
// write leaves no partial file. False with the reason in `error`.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::string& error);

}  // namespace orvale::artwork
