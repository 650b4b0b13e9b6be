// Turns BMP files into a C++ source that carries them as named RT_BITMAP
// resources (the DIB without its file header, as Windows keeps bitmap
// resources) and a function returning their resource entries.
#pragma once

#include <string>
#include <vector>

namespace orvale::artwork {

struct NamedFile {
    std::string name;
    std::string path;
};

// `function` is a qualified name such as "orvale::skinui::SkinBitmapResources";
// the source defines it as std::span<const ORVALE_RESOURCE> function().
// Every file must be a 24-bit BMP and every name printable ASCII without
// quotes or backslashes; the source is written whole or not at all.
bool WriteEmbeddedSource(const std::string& function, const std::vector<NamedFile>& bitmaps, const std::string& output,
                         std::string& error);

}  // namespace orvale::artwork
