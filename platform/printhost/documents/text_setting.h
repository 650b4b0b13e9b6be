// Text of page descriptions: a family found by fontconfig, glyphs rendered
// by FreeType at the job's resolution into coverage masks that the display
// list draws in the text's colour, one mask per distinct glyph.
#pragma once

#include <windows.h>

#include "platform/page_source.h"

#include <memory>
#include <string>

namespace orvale::printhost {

struct TextRun {
    std::string text;  // UTF-8; "\n" starts a new line
    double x = 0;      // the first line's baseline starts here, in device pixels
    double y = 0;
    double emPixels = 0;  // the em square's height in device pixels
    std::string family;
    COLORREF color = 0;
};

class TextSetter {
public:
    TextSetter();
    ~TextSetter();
    TextSetter(const TextSetter&) = delete;
    TextSetter& operator=(const TextSetter&) = delete;

    // Adds the run's glyphs to `surface`; false with `why` (a family that
    // is not on the machine, a character its font lacks, text that is not
    // UTF-8) and nothing added.
    bool Set(const TextRun& run, DisplayList& surface, std::string& why);

private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
};

// The largest em the setter renders, in device pixels.
inline constexpr double kLargestEmPixels = 16384.0;

}  // namespace orvale::printhost
