// Lays out a spooler answer in the caller's buffer: the fixed structures
// first, then the strings and DEVMODE bytes they point to. A packer without
// a buffer only measures, so the size of the first call of the two-call
// protocol is the same layout as the second call writes.
#pragma once

#include "windows.h"

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace orvale::platform::spooler {

class BufferPacker {
public:
    BufferPacker() = default;  // measures only
    explicit BufferPacker(BYTE* buffer) : base_(buffer) {}

    std::size_t Used() const { return used_; }
    bool Writing() const { return base_ != nullptr; }

    // Room for `bytes` at an offset aligned to `align`; returns the offset.
    std::size_t Reserve(std::size_t bytes, std::size_t align) {
        used_ = (used_ + align - 1) / align * align;
        const std::size_t at = used_;
        used_ += bytes;
        return at;
    }

    // A structure copied in whole (the caller's buffer need not be aligned
    // for its type, so it is copied bytewise).
    template <class T>
    void Put(std::size_t offset, const T& value) {
        if (Writing()) std::memcpy(base_ + offset, &value, sizeof(T));
    }

    WCHAR* String(std::u16string_view text) {
        const std::size_t at = Reserve((text.size() + 1) * sizeof(WCHAR), alignof(WCHAR));
        if (!Writing()) return nullptr;
        std::memcpy(base_ + at, text.data(), text.size() * sizeof(WCHAR));
        std::memset(base_ + at + text.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
        return reinterpret_cast<WCHAR*>(base_ + at);
    }

    // NULL for an empty text, as the spooler reports members it has no value for.
    WCHAR* OptionalString(std::u16string_view text) { return text.empty() ? nullptr : String(text); }

    // Strings one after another, each with its NUL, closed by an empty one.
    template <class Range>
    WCHAR* StringList(const Range& texts) {
        std::size_t units = 1;
        for (const auto& text : texts) units += text.size() + 1;
        const std::size_t at = Reserve(units * sizeof(WCHAR), alignof(WCHAR));
        if (!Writing()) return nullptr;
        std::size_t pos = at;
        for (const auto& text : texts) {
            std::memcpy(base_ + pos, text.data(), text.size() * sizeof(WCHAR));
            pos += text.size() * sizeof(WCHAR);
            std::memset(base_ + pos, 0, sizeof(WCHAR));
            pos += sizeof(WCHAR);
        }
        std::memset(base_ + pos, 0, sizeof(WCHAR));
        return reinterpret_cast<WCHAR*>(base_ + at);
    }

    void* Bytes(std::span<const BYTE> bytes, std::size_t align) {
        const std::size_t at = Reserve(bytes.size(), align);
        if (!Writing()) return nullptr;
        if (!bytes.empty()) std::memcpy(base_ + at, bytes.data(), bytes.size());
        return base_ + at;
    }

private:
    BYTE* base_ = nullptr;
    std::size_t used_ = 0;
};

// The two-call protocol around a layout function `fill(BufferPacker&)`:
// measure, report the size, and fill only when the buffer holds it all.
// Returns TRUE, or FALSE with the last error set.
template <class Fill>
BOOL PackIntoBuffer(BYTE* buffer, DWORD cbBuf, DWORD* pcbNeeded, Fill&& fill) {
    BufferPacker measure;
    fill(measure);
    const std::size_t needed = measure.Used();
    *pcbNeeded = static_cast<DWORD>(needed);
    if (buffer == nullptr || cbBuf < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    BufferPacker writer(buffer);
    fill(writer);
    return TRUE;
}

}  // namespace orvale::platform::spooler
