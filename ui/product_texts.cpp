// Product texts by build flavour, and the build stamp taken when this file
// is compiled.
#include "ui/product_texts.h"

#include <array>

namespace orvale::ui {
namespace {

// The compiler's stamps are narrow ASCII; widened once at compile time.
template <std::size_t N>
constexpr std::array<char16_t, N> Widen(const char (&text)[N]) {
    std::array<char16_t, N> wide{};
    for (std::size_t i = 0; i < N; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return wide;
}

constexpr auto kBuildDate = Widen(__DATE__);
constexpr auto kBuildTime = Widen(__TIME__);

}  // namespace

std::u16string_view ProductName() {
#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
    return u"Orvale Win32 (Fiber Laser) Driver\n";
#else
    return u"Orvale WinX64 (Fiber Laser) Driver\n";
#endif
}

std::u16string_view ProductVersion() {
#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
    return u"8.05 Orvale Win32 (Fiber Laser) Driver\nProduction Version";
#else
    return u"8.08 Orvale WinX64 (Fiber Laser) Driver\nBeta Version";
#endif
}

std::u16string_view BuildDate() { return {kBuildDate.data(), kBuildDate.size() - 1}; }
std::u16string_view BuildTime() { return {kBuildTime.data(), kBuildTime.size() - 1}; }

}  // namespace orvale::ui
