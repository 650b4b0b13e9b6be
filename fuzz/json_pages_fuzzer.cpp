// Any text as a JSON page description: it is refused with the page and
// item that are wrong, or gives pages of fills, text and strokes. Images are
// looked for in an empty folder, so a named image is a refusal too.
#include "platform/json_pages.h"

#include "fuzz/fuzz_support.h"

#include <string>

using orvale::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        const auto images = orvale::fuzz::ScratchFolder() / "images";
        std::filesystem::create_directories(images);
        return images.string();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    for (const int dpi : {600, 1200}) {
        const auto pages = orvale::printhost::ParsePageDescription(text, folder, dpi, error);
        if (!pages) {
            Expect(!error.empty(), "a refused description without a reason");
            continue;
        }
        Expect(!pages->empty(), "a description without pages");
        for (const auto& page : *pages) {
            for (const auto& stroke : page->ThinStrokes()) {
                Expect(!stroke.figures.empty(), "a stroke without a figure");
                for (const auto& figure : stroke.figures) Expect(figure.points.size() >= 2, "a stroke of one point");
            }
        }
    }
    return 0;
}
