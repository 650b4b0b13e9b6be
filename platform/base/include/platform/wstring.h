// UTF-16 strings for the system's own code: conversion between UTF-16,
// UTF-8 and the system code page (Windows-1252), and names compared without
// regard to case as Windows compares file and module names.
#pragma once

#include "windef.h"

#include <span>
#include <string>
#include <string_view>

#ifndef ORV_PLATFORM_API
#define ORV_PLATFORM_API __attribute__((visibility("default")))
#endif

namespace orvale::platform {

// Ill-formed input (unpaired surrogates, bad UTF-8 sequences) becomes U+FFFD.
ORV_PLATFORM_API std::string Utf16ToUtf8(std::u16string_view text);
ORV_PLATFORM_API std::u16string Utf8ToUtf16(std::string_view text);

// Windows-1252, with the 0x80-0x9F block (euro sign, typographic quotes, ...).
// The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 controls of the same value, as Windows maps them, so every
// byte survives a round trip. Characters outside the code page become
// `defaultChar`; `usedDefault` (when given) reports whether that happened.
ORV_PLATFORM_API std::u16string Cp1252ToUtf16(std::string_view text);
ORV_PLATFORM_API std::string Utf16ToCp1252(std::u16string_view text, char defaultChar = '?',
                                           bool* usedDefault = nullptr);
ORV_PLATFORM_API std::string Utf8ToCp1252(std::string_view text, char defaultChar = '?');
ORV_PLATFORM_API std::string Cp1252ToUtf8(std::string_view text);
// One character; returns false when the code page has no byte for it.
ORV_PLATFORM_API bool Cp1252FromUnit(char16_t unit, unsigned char& byte);
ORV_PLATFORM_API char16_t Cp1252ToUnit(unsigned char byte);

// A NUL-terminated WCHAR string as a view (an empty view for nullptr).
inline std::u16string_view WideView(const WCHAR* text) {
    return text == nullptr ? std::u16string_view{} : std::u16string_view{text};
}

// Copies `text` into `buffer` with a terminator, truncating to fit; returns
// the characters copied without the terminator. An empty buffer gets nothing.
inline std::size_t CopyToBuffer(std::u16string_view text, std::span<WCHAR> buffer) {
    if (buffer.empty()) return 0;
    const std::size_t n = text.size() < buffer.size() - 1 ? text.size() : buffer.size() - 1;
    text.copy(buffer.data(), n);
    buffer[n] = u'\0';
    return n;
}

// Upper-case form of one UTF-16 unit for comparisons without case (Latin,
// Latin-1, Latin Extended-A, Greek and Cyrillic letters; others unchanged).
ORV_PLATFORM_API char16_t FoldCase(char16_t unit);
ORV_PLATFORM_API std::u16string FoldCase(std::u16string_view text);
ORV_PLATFORM_API bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// <0, 0, >0 as the folded texts order.
ORV_PLATFORM_API int CompareNoCase(std::u16string_view a, std::u16string_view b);
// `*` matches any run (also empty), `?` exactly one unit; without case.
// As on Windows, "*.*" matches every name, also names without a dot.
ORV_PLATFORM_API bool WildcardMatchNoCase(std::u16string_view pattern, std::u16string_view name);

}  // namespace orvale::platform
