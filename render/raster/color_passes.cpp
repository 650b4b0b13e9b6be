// The colour pass table: pass rows and temporary files at page start, the
// replay of each collected pass with its colour's settings at page end, and
// the removal of the files.
#include "render/raster/color_passes.h"

#include "render/device_instance.h"
#include "render/output_stream.h"
#include "render/raster/raster_limits.h"

#include <algorithm>

namespace orvale::render {

namespace {

constexpr char kPassFilePrefix[] = "orv";
constexpr LONG kReplayChunk = 1024;

LONG ColorValue(const ColorMapEntry& entry) { return entry.Red * 65536 + entry.Green * 256 + entry.Blue; }

void WritePassSettings(DeviceInstance& instance, LONG color, LONG power, LONG speed, LONG frequency, LONG focus) {
    WriteFormatted(&instance, "\x1b&z#dC", color);
    WriteFormatted(&instance, "\x1b&y#dP", power);
    WriteFormatted(&instance, "\x1b&z#dS", speed);
    WriteFormatted(&instance, "\x1b&y#dR", frequency);
    WriteFormatted(&instance, "\x1b&y#dA", focus);
}

DWORD LastErrorOr(DWORD fallback) {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : fallback;
}

// A pass that cannot have its file would lose its colour's rows: the job
// fails instead, as it does when a pass buffer cannot be had.
void MakePassFile(DeviceInstance& instance, ColorPass& pass) {
    char folder[MAX_PATH];
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) {
        MarkJobFailed(instance, LastErrorOr(ERROR_PATH_NOT_FOUND));
        return;
    }
    char name[MAX_PATH];
    pass.Unique = GetTempFileNameA(folder, kPassFilePrefix, 0, name);
    if (pass.Unique == 0) {
        MarkJobFailed(instance, LastErrorOr(ERROR_CANNOT_MAKE));
        return;
    }
    OFSTRUCT info{};
    const HFILE file = OpenFile(name, &info, OF_CREATE | OF_READWRITE);
    if (file == HFILE_ERROR) {
        MarkJobFailed(instance, LastErrorOr(ERROR_CANNOT_MAKE));
        return;
    }
    pass.File = file;
    pass.HasFile = TRUE;
}

// Copies the whole rows of a pass file into the stream.
void CopyPassFile(DeviceInstance& instance, ColorPass& pass) {
    if (_llseek(pass.File, 0, 0) != 0) {
        MarkJobFailed(instance, LastErrorOr(ERROR_SEEK));
        return;
    }
    BYTE chunk[kReplayChunk];
    ULONGLONG left = pass.Written;
    while (left > 0) {
        const long want = static_cast<long>(std::min<ULONGLONG>(left, kReplayChunk));
        const long got = _hread(pass.File, chunk, want);
        if (got <= 0) {
            // A row cut short would turn the commands after it into row data.
            MarkJobFailed(instance, got < 0 ? LastErrorOr(ERROR_READ_FAULT) : ERROR_HANDLE_EOF);
            return;
        }
        WriteRaw(&instance, chunk, got);
        left -= static_cast<ULONGLONG>(got);
    }
}

}  // namespace

BOOL ColorPassFileName(UINT unique, char (&name)[MAX_PATH]) {
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return FALSE;
    return GetTempFileNameA(folder, kPassFilePrefix, unique, name) != 0 ? TRUE : FALSE;
}

void OpenColorPasses(DeviceInstance& instance, ULONG /*bandBytes*/) {
    // A page that never reached its end may have left its passes open.
    CloseColorPasses(instance);
    const JobRecord& record = instance.Record;
    ColorPassTable& table = instance.Passes;
    const LONG colors = std::clamp<LONG>(record.ColorCount, 0, kMaxColorCount);
    // Only one row of each pass is ever in use, so each pass holds one row
    // of the band rather than the whole band.
    const LONG width = std::clamp<LONG>(instance.PageWidthDots, 0, kMaxRowPixels);
    const std::size_t bytes = static_cast<std::size_t>(colors + 1) * static_cast<std::size_t>(width);
    table.pRows = static_cast<BYTE*>(LocalAlloc(LPTR, bytes == 0 ? 1 : bytes));
    if (table.pRows == nullptr) {
        // Without its rows the page cannot be sorted by colour: it fails
        // rather than lose colours unseen.
        MarkJobFailed(instance, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    table.Count = colors + 1;
    table.RowLength = width;
    for (LONG p = 0; p < table.Count; ++p) {
        ColorPass& pass = table.Pass[p];
        pass.pRow = table.pRows + static_cast<std::size_t>(p) * static_cast<std::size_t>(width);
        if (p > 0 && !JobHasFailed(instance)) MakePassFile(instance, pass);
    }
}

void ReplayColorPasses(DeviceInstance& instance) {
    const JobRecord& record = instance.Record;
    ColorPassTable& table = instance.Passes;
    const LONG colors = table.Count - 1;
    for (LONG p = 1; p < table.Count; ++p) {
        ColorPass& pass = table.Pass[p];
        if (!pass.HasFile) continue;
        if (pass.Rows != 0) {
            if (p < colors) {
                const ColorMapEntry& entry = record.ColorMap[p];
                WritePassSettings(instance, ColorValue(entry), entry.Power, entry.Speed, entry.Frequency, entry.Focus);
            } else {
                WritePassSettings(instance, 0, record.RasterPower, record.RasterSpeed, record.RasterFrequency, 0);
            }
            CopyPassFile(instance, pass);
        }
        _lclose(pass.File);
        pass.HasFile = FALSE;
    }
    WriteText(&instance, "\x1b*rC");
}

void CloseColorPasses(DeviceInstance& instance) {
    ColorPassTable& table = instance.Passes;
    for (ColorPass& pass : table.Pass) {
        if (pass.HasFile) _lclose(pass.File);
        char name[MAX_PATH];
        if (pass.Unique != 0 && ColorPassFileName(pass.Unique, name)) {
            OFSTRUCT info{};
            OpenFile(name, &info, OF_DELETE);
        }
    }
    if (table.pRows != nullptr) LocalFree(table.pRows);
    table = {};
}

}  // namespace orvale::render
