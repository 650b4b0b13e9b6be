// The PJL job wrapper and the PCL settings header that opens every page,
// and the filler that closes a document.
#pragma once

#include <windows.h>

#include <string>

namespace orvale::render {

struct DeviceInstance;

inline constexpr std::size_t kMaxJobNameLength = 255;
inline constexpr std::size_t kMaxDeviceIdentLength = 19;
inline constexpr DWORD kFillerSize = 4096;

// The document name as it may appear in the job stream: each character
// narrowed to its low byte, control characters (and characters that narrow
// to one) replaced by "?", at most 255 characters; "none" for no name.
std::string JobNameText(LPCWSTR documentName);

void WriteDocumentStart(DeviceInstance& instance, LPCWSTR documentName);
void WritePageJobName(DeviceInstance& instance);
void WritePageHeader(DeviceInstance& instance);
void WriteDocumentEnd(DeviceInstance& instance);
// The filler that closes every document, a firmware update's included:
// 4096 bytes, spaces ending in "fiber".
void WriteDocumentFiller(DeviceInstance& instance);

}  // namespace orvale::render
