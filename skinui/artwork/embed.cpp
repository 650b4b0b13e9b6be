// Writing the source of embedded bitmap resources.
#include "skinui/artwork/embed.h"

#include "skinui/artwork/bmp_file.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>

namespace orvale::artwork {
namespace {

// Builds the text of a C++ source in memory and writes it with a single call at the end, so a bad
// name or bitmap is reported before the output is touched. For each bitmap it emits a byte array,
// then a table that refers to the arrays by index, then the function that returns the table.
// Resource names go unescaped into a comment and a string literal, which is why quotes,
// backslashes, spaces and control characters are refused first.
bool ValidName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c < 0x21 || c > 0x7E || c == '"' || c == '\\') return false;
    return true;
}

// The cast matters because isalnum is undefined for negative char values.
bool ValidFunction(const std::string& function) {
    if (function.empty() || function.starts_with(":") || function.ends_with(":")) return false;
    for (char c : function)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':')) return false;
    return true;
}

// "a::b::F" as its namespace "a::b" and its name "F".
std::pair<std::string, std::string> SplitQualified(const std::string& function) {
    // Splits at the last separator. A name without one gets an empty namespace, and the caller
    // then writes no namespace around the function.
    const std::size_t at = function.rfind("::");
    if (at == std::string::npos) return {"", function};
    return {function.substr(0, at), function.substr(at + 2)};
}

// Writes decimal numbers, 24 to a line, starting at offset `from`. The comma after the last one is
// allowed in an initializer.
void WriteBytes(std::ostringstream& out, const std::vector<std::uint8_t>& bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i) {
        out << static_cast<unsigned>(bytes[i]) << ',';
        if ((i - from) % 24 == 23) out << '\n';
    }
}

}  // namespace

bool WriteEmbeddedSource(const std::string& function, const std::vector<NamedFile>& bitmaps, const std::string& output,
                         std::string& error) {
    if (!ValidFunction(function)) {
        error = "bad function name \"" + function + "\"";
        return false;
    }
    std::ostringstream out;
    out << "// Bitmap resources made from the files named on the command line of\n"
           "// generate_artwork; rebuilt with them.\n"
           "#include <windows.h>\n\n#include <span>\n\nnamespace {\n\n";
    std::set<std::string> seen;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const NamedFile& bitmap = bitmaps[i];
        // The insertion doubles as the test for repeats, and is reached only by names that passed
        // the first check.
        if (!ValidName(bitmap.name) || !seen.insert(bitmap.name).second) {
            error = "bad or repeated resource name \"" + bitmap.name + "\"";
            return false;
        }
        auto bytes = ReadFileBytes(bitmap.path, error);
        if (!bytes) return false;
        // Decoded purely as a check; the bytes embedded are those read from the file.
        if (!DecodeBmp(*bytes, error)) {
            error = bitmap.path + ": " + error;
            return false;
        }
        // Arrays are numbered and not named after the resource, since a name such as +IDLE is no
        // C++ identifier. The alignment suits the 32-bit fields of the bitmap header.
        out << "// " << bitmap.name << "\nalignas(4) const unsigned char kBitmap" << i << "[] = {\n";
        WriteBytes(out, *bytes, kBmpFileHeaderSize);
        out << "};\n\n";
    }
    out << "const ORVALE_RESOURCE kBitmaps[] = {\n";
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
        out << "    {2 /* RT_BITMAP */, nullptr, 0, u\"" << bitmaps[i].name << "\", kBitmap" << i << ", sizeof kBitmap"
            << i << "},\n";
    // An array cannot have zero elements, so an empty list gets a filler entry. The span below is
    // given a count of 0 and does not expose it.
    if (bitmaps.empty()) out << "    {0, nullptr, 0, nullptr, nullptr, 0},\n";
    out << "};\n\n}  // namespace\n\n";
    const auto [space, name] = SplitQualified(function);
    if (!space.empty()) out << "namespace " << space << " {\n\n";
    out << "std::span<const ORVALE_RESOURCE> " << name << "() { return std::span<const ORVALE_RESOURCE>(kBitmaps, "
        << bitmaps.size() << "); }\n";
    if (!space.empty()) out << "\n}  // namespace " << space << "\n";
    const std::string text = out.str();
    return WriteFileBytes(output, std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

}  // namespace orvale::artwork
