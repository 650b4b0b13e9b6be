// The product texts the library shows (About page and About box) and the
// build stamp of the library itself.
#pragma once

#include <windows.h>

#include <string_view>

namespace orvale::ui {

// "Orvale WinX64 (Fiber Laser) Driver\n" (the 32-bit build names Win32).
std::u16string_view ProductName();
// The version text, two lines.
std::u16string_view ProductVersion();
// The compiler's stamps of this library: "Mmm dd yyyy" and "hh:mm:ss".
std::u16string_view BuildDate();
std::u16string_view BuildTime();

}  // namespace orvale::ui
