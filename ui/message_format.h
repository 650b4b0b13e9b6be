// The message formatter of the pre-print check: a wide message from a
// format with "%!" (a string resource of this module), "%s", "%c", "%d",
// "%u", "%x" and "%X", cut to the caller's buffer, with the length the whole
// message needs.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <span>
#include <type_traits>

namespace orvale::ui {

// One argument; the directive that takes it decides how it is read.
struct MessageArg {
    ULONG_PTR value = 0;
    const WCHAR* text = nullptr;

    template <typename T>
        requires std::is_integral_v<T>
    MessageArg(T number) : value(static_cast<ULONG_PTR>(number)) {}
    MessageArg(const WCHAR* string) : text(string) {}
};

// Formats into `pBuffer` (`cchBuffer` characters, the terminating zero
// included) and returns the characters written without the zero. With
// `pcchNeeded` the walk goes on past a full buffer and stores the characters
// the whole message needs, its zero included. A directive without an
// argument left reads 0 (or no string).
DWORD FormatMessageText(HINSTANCE hInstance, LPWSTR pBuffer, DWORD cchBuffer, DWORD* pcchNeeded, LPCWSTR pFormat,
                        std::span<const MessageArg> args);

inline DWORD FormatMessageText(HINSTANCE hInstance, LPWSTR pBuffer, DWORD cchBuffer, DWORD* pcchNeeded,
                               LPCWSTR pFormat, std::initializer_list<MessageArg> args) {
    return FormatMessageText(hInstance, pBuffer, cchBuffer, pcchNeeded, pFormat,
                             std::span<const MessageArg>(args.begin(), args.size()));
}

}  // namespace orvale::ui
