// Document start, page job names, the 19 lines of the page header and the
// end-of-document filler.
#include "render/job_header.h"

#include "render/device_instance.h"
#include "render/output_stream.h"
#include "render/print_queue.h"

#include <cstdio>
#include <cstring>

namespace orvale::render {

namespace {

// Covers the C0 range below 0x20, DEL and the C1 range up to 0x9F; space and everything from 0xA0
// up pass. The parameter is an unsigned BYTE because a signed char would make bytes from 0x80 up
// compare as below 0x20.
bool IsControlByte(BYTE b) { return b < 0x20 || (b >= 0x7F && b <= 0x9F); }

// The identifier up to its first NUL and never beyond what the header's
// staging buffer carries.
std::string DeviceIdentText(const JobRecord& record) {
    // The field may be full with no NUL in it, so the index is checked before each byte is read.
    std::size_t n = 0;
    while (n < sizeof record.DeviceIdent && n < kMaxDeviceIdentLength && record.DeviceIdent[n] != '\0') ++n;
    return std::string(record.DeviceIdent, n);
}

void WriteSettings(DeviceInstance& instance, LONG power, LONG speed, LONG frequency, LONG focus) {
    WriteFormatted(&instance, "\x1b&y#dP", power);
    WriteFormatted(&instance, "\x1b&z#dS", speed);
    WriteFormatted(&instance, "\x1b&y#dR", frequency);
    WriteFormatted(&instance, "\x1b&y#dA", focus);
}

// Red lands in the high byte, the reverse of a Windows COLORREF: 255, 128, 0 gives 16711680 +
// 32768 + 0 = 16744448.
LONG ColorValue(const ColorMapEntry& entry) { return entry.Red * 65536 + entry.Green * 256 + entry.Blue; }

}  // namespace

std::string JobNameText(LPCWSTR documentName) {
    if (documentName == nullptr || documentName[0] == 0) return "none";
    std::string text;
    for (std::size_t i = 0; documentName[i] != 0 && text.size() < kMaxJobNameLength; ++i) {
        const WCHAR unit = documentName[i];
        // Each UTF-16 unit gives one character: U+0141 narrows to 0x41 and comes out as "A", while
        // U+010A narrows to a line feed and becomes "?".
        const BYTE narrowed = static_cast<BYTE>(unit & 0xFF);
        // A name must not end the PJL line early or smuggle commands in.
        const bool control = IsControlByte(narrowed) || (unit >= 0x7F && unit <= 0x9F);
        text.push_back(control ? '?' : static_cast<char>(narrowed));
    }
    return text;
}

void WriteDocumentStart(DeviceInstance& instance, LPCWSTR documentName) {
    instance.PageCounter = 1;
    // This also clears the abandoned mark, and it comes before the first write because a full
    // buffer is stored in the queue under the phase set at that moment.
    SetQueuePhase(instance, kQueueNoFile);
    const std::string name = JobNameText(documentName);
    WriteText(&instance, "\x1b%-12345X@PJL JOB NAME=");
    // Sent raw, because WriteFormatted would take a "#" in a document name for a placeholder.
    WriteRaw(&instance, name.data(), static_cast<LONG>(name.size()));
    // The literal is split because "\x1bE" would be read as a single hex escape.
    WriteText(&instance, "\r\n\x1b" "E");
}

void WritePageJobName(DeviceInstance& instance) {
    if (instance.PageCounter == 1) return;  // the first page carries the document's name
    // Only "#" is special to this formatter, so the "%" stands undoubled; counter 2 gives the name
    // "Page 2".
    WriteFormatted(&instance, "&NPg&\r\n\x1b%-12345X@PJL JOB NAME=Page #d", static_cast<LONG>(instance.PageCounter));
    WriteText(&instance, "\r\n\x1b" "E");
}

void WritePageHeader(DeviceInstance& instance) {
    const JobRecord& r = instance.Record;
    const DEVMODEW& dm = r.dmPublic;
    const bool mapping = ColorMappingActive(r);
    char staging[24];

    WriteText(&instance, "@PJL ENTER LANGUAGE=PCL \r\n");
    WriteFormatted(&instance, "\x1b*v#dA", 1280);
    // The longest identifier fills the buffer exactly: 3 bytes of prefix, 19 of text, the "S" and
    // the NUL make 24. One more character would cut off the "S" that ends the escape sequence.
    std::snprintf(staging, sizeof staging, "\x1b&y%sS", DeviceIdentText(r).c_str());
    WriteText(&instance, staging);
    SYSTEMTIME t;
    GetLocalTime(&t);
    std::snprintf(staging, sizeof staging, "\x1b&y%02u%02u%02u%02u%02u%02uD", t.wYear % 10000u, t.wMonth % 100u,
                  t.wDay % 100u, t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u);
    WriteText(&instance, staging);
    WriteFormatted(&instance, "\x1b&y#dC", mapping && !r.RasterStamp && !r.Raster3D ? 1 : 0);
    WriteFormatted(&instance, "\x1b&y#dZ", r.CenterEngraving ? 1 : 0);
    WriteText(&instance, "\x1b&l0U");
    WriteText(&instance, "\x1b&l0Z");
    WriteFormatted(&instance, "\x1b&u#dD", dm.dmPrintQuality);
    WriteText(&instance, "\x1b*p0X");
    WriteText(&instance, "\x1b*p0Y");
    WriteFormatted(&instance, "\x1b*t#dR", dm.dmPrintQuality);
    WriteText(&instance, "\x1b*r0F");
    if (r.VectorSortingOff) {
        WriteText(&instance, "\x1b*s0T");
    } else {
        WriteFormatted(&instance, "\x1b*s#dT", r.VectorSortMode == kSortOptimize ? 2 : 1);
    }
    WriteText(&instance, "\x1b&z0C");
    WriteSettings(instance, r.RasterPower, r.RasterSpeed, r.RasterFrequency, 0);
    if (mapping) {
        const ColorMapEntry& first = r.ColorMap[0];
        WriteFormatted(&instance, "\x1b&z#dC", ColorValue(first));
        WriteSettings(instance, first.Power, first.Speed, first.Frequency, first.Focus);
    }
    WriteFormatted(&instance, "\x1b*r#dT", DotsFromMicrometres(instance.Geometry.PrintableHeight, instance.Resolution));
    WriteFormatted(&instance, "\x1b*r#dS", DotsFromMicrometres(instance.Geometry.PrintableWidth, instance.Resolution));
    WriteText(&instance, r.Raster3D || r.RasterStamp ? "\x1b*b7M" : "\x1b*b2M");
    if (dm.dmCopies > 1) WriteFormatted(&instance, "\x1b&l#dX", dm.dmCopies);
}

void WriteDocumentEnd(DeviceInstance& instance) {
    instance.PageCounter = 0;
    // The phase must be set before the closing FlushOutput, which completes the queue file only
    // when it finds this phase.
    SetQueuePhase(instance, kQueueEnding);
    WriteDocumentFiller(instance);
}

void WriteDocumentFiller(DeviceInstance& instance) {
    char filler[kFillerSize];
    std::memset(filler, ' ', sizeof filler);
    // "fiber" takes offsets 4091 to 4095 and no NUL follows, so the block is written by length.
    std::memcpy(filler + kFillerSize - 5, "fiber", 5);
    WriteRaw(&instance, filler, kFillerSize);
}

}  // namespace orvale::render
