// The firmware-update job: at the end of the document the S-record file
// named in the record goes to the engraver line by line, each line its own
// flushed piece, between the flash prologue and the terminator.
#include "render/firmware.h"

#include <winuser.h>

#include "render/device_instance.h"
#include "render/job_header.h"
#include "render/output_stream.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace orvale::render {

namespace {

constexpr char kFlashCommand[] = "FLASH\r\n";
constexpr char kHeaderRecord[] = "S00600004844521B\r\n";
constexpr BYTE kTerminator[] = {'.', '\r', '\n', 0};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FirmwareFile = std::unique_ptr<FILE, FileCloser>;

void ReportUnreadableFile() { MessageBoxA(nullptr, "Fail to open the firmware hex file!", "Warning", MB_OK); }

FirmwareFile OpenFirmwareFile(const JobRecord& record) {
    // The record's path need not be terminated within its field.
    WCHAR path[kRecordTextLength + 1] = {};
    std::memcpy(path, record.FirmwareFile, sizeof record.FirmwareFile);
    return FirmwareFile(_wfopen(path, u"r"));
}

// An S-record file is text; a NUL byte means the file is something else,
// and flashing the machine with it would leave it with broken firmware.
// The whole file is checked before the machine is told to flash.
bool HoldsOnlyText(FILE* file) {
    char block[4096];
    bool text = true;
    for (std::size_t n; text && (n = std::fread(block, 1, sizeof block, file)) > 0;)
        text = std::memchr(block, 0, n) == nullptr;
    const bool readable = std::ferror(file) == 0;
    std::rewind(file);
    return text && readable;
}

void WritePiece(DeviceInstance& instance, const void* bytes, LONG length) {
    WriteRaw(&instance, bytes, length);
    FlushOutput(&instance);
}

// Each line reaches the machine ending in CR LF, as one flushed piece. A
// line longer than the line buffer arrives in several reads; its parts are
// written back to back and the piece is flushed only at its end, so the
// machine still sees one line.
void SendLines(DeviceInstance& instance, FILE* file) {
    char line[kFirmwareLineBuffer];
    bool lineOpen = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::size_t length = std::strlen(line);
        const bool ends = length > 0 && line[length - 1] == '\n';
        if (ends) --length;
        WriteRaw(&instance, line, static_cast<LONG>(length));
        lineOpen = !ends;
        if (ends) WritePiece(instance, "\r\n", 2);
    }
    if (lineOpen) WritePiece(instance, "\r\n", 2);
}

}  // namespace

BOOL SendFirmwareUpdate(DeviceInstance& instance) {
    FirmwareFile file = OpenFirmwareFile(instance.Record);
    if (file == nullptr || !HoldsOnlyText(file.get())) {
        ReportUnreadableFile();
        return TRUE;
    }
    WritePiece(instance, kFlashCommand, sizeof kFlashCommand - 1);
    WritePiece(instance, kHeaderRecord, sizeof kHeaderRecord - 1);
    SendLines(instance, file.get());
    WriteRaw(&instance, kTerminator, sizeof kTerminator);
    WriteDocumentFiller(instance);
    FlushOutput(&instance);
    return TRUE;
}

}  // namespace orvale::render
