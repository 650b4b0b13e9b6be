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

// Flashing the machine with anything but a whole S-record file would leave
// it with broken firmware, so the whole file is checked before the machine
// is told to flash: every line one S-record (type, byte count, address,
// data and checksum in hexadecimal, the count and checksum agreeing), and
// at least one data record (S1, S2 or S3) among them.
struct FirmwareCheck {
    bool passed = false;
    unsigned long line = 0;  // the first line that failed, counted from 1; 0 for the file as a whole
    const char* why = "";
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The address bytes of each record type; 0 for a type that does not exist.
int AddressBytes(char type) {
    switch (type) {
    case '0': case '1': case '5': case '9': return 2;
    case '2': case '6': case '8': return 3;
    case '3': case '7': return 4;
    default: return 0;
    }
}

// Why one line (without its line end) is not an S-record, or null.
const char* SRecordFault(const char* line, std::size_t length) {
    if (length < 4 || line[0] != 'S') return "not an S-record";
    const int addressBytes = AddressBytes(line[1]);
    if (addressBytes == 0) return "not an S-record type";
    if ((length - 2) % 2 != 0) return "an odd number of hexadecimal digits";
    unsigned sum = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 2; i < length; i += 2, ++bytes) {
        const int high = HexDigit(line[i]), low = HexDigit(line[i + 1]);
        if (high < 0 || low < 0) return "not hexadecimal";
        sum += static_cast<unsigned>(high * 16 + low);
    }
    const std::size_t count = static_cast<std::size_t>(HexDigit(line[2]) * 16 + HexDigit(line[3]));
    if (count != bytes - 1) return "its byte count does not match its length";
    if (count < static_cast<std::size_t>(addressBytes) + 1) return "too short for its address";
    // Count, address, data and checksum add up to 0xFF in their low byte.
    if ((sum & 0xFF) != 0xFF) return "a wrong checksum";
    return nullptr;
}

// A NUL byte means the file is something else than text (and would hide
// from the line reader what follows it on its line).
bool HoldsOnlyText(FILE* file) {
    char block[4096];
    bool text = true;
    for (std::size_t n; text && (n = std::fread(block, 1, sizeof block, file)) > 0;)
        text = std::memchr(block, 0, n) == nullptr;
    const bool readable = std::ferror(file) == 0;
    std::rewind(file);
    return text && readable;
}

FirmwareCheck CheckFirmwareFile(FILE* file) {
    FirmwareCheck check;
    if (!HoldsOnlyText(file)) return check.why = "something that is not S-record text", check;
    // An S-record is at most 2 + 2 * 256 characters: a line that does not
    // fit the line buffer is not one.
    char line[kFirmwareLineBuffer];
    bool data = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        ++check.line;
        std::size_t length = std::strlen(line);
        const bool ends = length > 0 && line[length - 1] == '\n';
        if (!ends && std::feof(file) == 0) return check.why = "longer than any S-record", check;
        if (ends) --length;
        if (length > 0 && line[length - 1] == '\r') --length;
        if (const char* fault = SRecordFault(line, length)) return check.why = fault, check;
        data = data || line[1] == '1' || line[1] == '2' || line[1] == '3';
    }
    if (std::ferror(file) != 0) return check.line = 0, check.why = "nothing readable", check;
    if (!data) return check.line = 0, check.why = "no data record", check;
    std::rewind(file);
    check.passed = true;
    return check;
}

// The user sees the warning box; standard error (the console of a command
// that prints, nothing inside the spooler) says where the file failed.
void ReportRefusedFile(const FirmwareCheck& check) {
    ReportUnreadableFile();
    if (check.line != 0) {
        std::fprintf(stderr, "Fail to open the firmware hex file! Line %lu: %s.\n", check.line, check.why);
    } else {
        std::fprintf(stderr, "Fail to open the firmware hex file! The file holds %s.\n", check.why);
    }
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
    if (file == nullptr) {
        ReportUnreadableFile();
        return TRUE;
    }
    if (const FirmwareCheck check = CheckFirmwareFile(file.get()); !check.passed) {
        ReportRefusedFile(check);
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
