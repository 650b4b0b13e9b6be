// Loading description images through a scratch file, for the tests here.
#pragma once

#include "common/description.h"
#include "tests/support/description_builder.h"

#include <platform/wstring.h>

#include <memory>

namespace orvale::test {

using namespace orvale::common;

// The loaded block is given back with LocalFree, not delete. unique_ptr skips the deleter for
// null, so a refused load needs no special care.
struct LocalFreeDeleter {
    void operator()(void* block) const { LocalFree(block); }
};
using DescriptionPtr = std::unique_ptr<PrinterDescription, LocalFreeDeleter>;

inline std::u16string WidePath(const std::filesystem::path& path) { return platform::Utf8ToUtf16(path.string()); }

// The temporary UTF-16 path lives until the call returns; the loader is only lent the pointer.
inline DescriptionPtr LoadFile(const std::filesystem::path& path, DescriptionFault* fault = nullptr) {
    return DescriptionPtr(LoadPrinterDescription(WidePath(path).c_str(), fault));
}

// The folder is made on the first call and kept, and later calls write to the same image.plt.
inline DescriptionPtr LoadBytes(const std::vector<std::uint8_t>& bytes, DescriptionFault* fault = nullptr) {
    static const auto folder = ScratchFolder("description-load");
    return LoadFile(WriteBytes(folder / "image.plt", bytes), fault);
}

inline DescriptionPtr Load(const DescriptionSource& source, DescriptionFault* fault = nullptr) {
    return LoadBytes(DescriptionBytes(source), fault);
}

}  // namespace orvale::test
