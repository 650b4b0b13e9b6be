// The row commands, written back to back without separators.
#include "render/raster/raster_row.h"

#include "render/device_instance.h"
#include "render/output_stream.h"

#include <cstdio>

namespace orvale::render {

namespace {

// Four commands of at most 17 bytes each.
struct RowCommands {
    char Text[80];
    // Characters written by snprintf, without the terminating null; the file overload uses it as
    // the byte count.
    LONG Length;
};

RowCommands FormatRowCommands(LONG row, LONG x, LONG count, LONG direction, LONG packedLength) {
    RowCommands c{};
    // The sign carries the direction: 5 bytes sent right to left become -5, while x stays the left
    // edge and packedLength stays positive.
    const LONG signedCount = direction != 0 ? -count : count;
    c.Length = std::snprintf(c.Text, sizeof c.Text, "\x1b*p%dY\x1b*p%dX\x1b*b%dA\x1b*b%dW", static_cast<int>(row),
                             static_cast<int>(x), static_cast<int>(signedCount), static_cast<int>(packedLength));
    return c;
}

}  // namespace

void WriteRasterRow(DeviceInstance& instance, LONG row, LONG x, LONG count, LONG direction, const BYTE* packed,
                    LONG packedLength) {
    const RowCommands c = FormatRowCommands(row, x, count, direction, packedLength);
    WriteText(&instance, c.Text);
    // Packed data can contain zero bytes, so its length goes with it.
    WriteRaw(&instance, packed, packedLength);
}

LONG WriteRasterRow(HFILE file, LONG row, LONG x, LONG count, LONG direction, const BYTE* packed,
                    LONG packedLength) {
    const RowCommands c = FormatRowCommands(row, x, count, direction, packedLength);
    // A short write leaves its partial bytes in the file, so the caller must stop appending after
    // -1.
    if (_hwrite(file, c.Text, c.Length) != c.Length) return -1;
    // Zero lengths are skipped because _hwrite with a count of zero truncates or extends the file
    // at its current position.
    if (packedLength > 0 && _hwrite(file, reinterpret_cast<LPCCH>(packed), packedLength) != packedLength) return -1;
    return c.Length + packedLength;
}

}  // namespace orvale::render
