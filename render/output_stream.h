// The job output stream: every byte of a job passes through the 32 KiB
// buffer of its device instance on its way to the spooler and the print
// queue. Writers return byte counts, -1 for a refused write and -2 for a bad
// template; write failures are latched in the instance.
#pragma once

#include <windows.h>
#include <winddi.h>

#include <initializer_list>
#include <span>

namespace orvale::render {

struct DeviceInstance;

inline constexpr DWORD kOutputBufferSize = 32768;
inline constexpr DWORD kOutputBufferSpare = 16;

inline constexpr LONG kWriteFailed = -1;
inline constexpr LONG kBadTemplate = -2;

LONG WriteRaw(DeviceInstance* instance, const void* bytes, LONG length);
LONG WriteText(DeviceInstance* instance, const char* text);

// A template with "#d" and "#l" (decimal) and "#f" (28.4 fixed point,
// rounded) placeholders, each taking the next value.
LONG WriteFormattedValues(DeviceInstance* instance, const char* templ, std::span<const LONG> values);

template <typename... Values>
LONG WriteFormatted(DeviceInstance* instance, const char* templ, Values... values) {
    const LONG list[sizeof...(Values) + 1] = {static_cast<LONG>(values)..., 0};
    return WriteFormattedValues(instance, templ, std::span<const LONG>(list, sizeof...(Values)));
}

// Points in 28.4 fixed point, each offset by `origin` (same unit), written
// as whole units "x,y,x,y,...".
LONG WriteCoordinateList(DeviceInstance* instance, const POINTFIX* points, ULONG count, POINTFIX origin);

// Sends what the buffer holds; at the end of a document this completes the
// queue file. FALSE when the job has failed.
BOOL FlushOutput(DeviceInstance* instance);

BOOL ObtainOutputBuffer(DeviceInstance* instance);
void ReleaseOutputBuffer(DeviceInstance* instance);

}  // namespace orvale::render
