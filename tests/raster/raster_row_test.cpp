// The four row commands, into the job stream and into a pass file.
#include "render/raster/packbits.h"
#include "render/raster/raster_limits.h"
#include "render/raster/raster_row.h"
#include "raster_support.h"

#include <platform_test/base_control.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace orvale::render;

namespace {

using namespace orvale::test;

// Here count is the plain number of bytes in data and direction 1 asks for right to left; the
// minus sign appears only in expected. The data is already in the order sent.
struct RowCase {
    const char* name;
    LONG row, x, count, direction;
    Bytes data;
    std::string expected;
};

// Fills packed bytes with 0x80 to a multiple of 8: two bytes gain six, and an empty string stays
// empty, which matches \x1b*b0W.
std::string Pad(std::string bytes) {
    while (bytes.size() % 8 != 0) bytes.push_back('\x80');
    return bytes;
}

// A packed 00 announces one literal byte and 01 two. Trailing zeros are dropped from the data, yet
// the A command keeps the full count, so the reader can restore them: 07 00 00 00 is sent as 07
// with a count of 4. Strings with a zero byte are built with a length, as they would end at it
// otherwise.
std::vector<RowCase> RowCases() {
    return {
        {"one byte", 7, 8, 1, 0, {0x04}, "\x1b*p7Y\x1b*p8X\x1b*b1A\x1b*b8W" + Pad(std::string("\x00\x04", 2))},
        {"right to left carries a negative count", 1200, 0, 2, 1, {0x0F, 0xAA},
         "\x1b*p1200Y\x1b*p0X\x1b*b-2A\x1b*b8W" + Pad("\x01\x0F\xAA")},
        {"level row ending in zeros keeps its count", 3, 40, 4, 0, {0x07, 0x00, 0x00, 0x00},
         "\x1b*p3Y\x1b*p40X\x1b*b4A\x1b*b8W" + Pad(std::string("\x00\x07", 2))},
        {"all-zero level span has no data", 9, 5, 3, 1, {0, 0, 0}, "\x1b*p9Y\x1b*p5X\x1b*b-3A\x1b*b0W"},
    };
}

TEST(WriteRasterRow, IntoTheJobStream) {
    for (const RowCase& c : RowCases()) {
        SCOPED_TRACE(c.name);
        RasterInstance instance;
        Bytes packed(kMaxPackedRowBytes);
        const LONG length = PackBitsEncode(c.data.data(), c.count, packed.data());
        WriteRasterRow(*instance, c.row, c.x, c.count, c.direction, packed.data(), length);
        EXPECT_EQ(instance.TakeOutput(), c.expected);
    }
}

TEST(WriteRasterRow, AppendedToAPassFile) {
    TempFolder folder("rows");
    const std::string path = folder.Path() + "/pass.tmp";
    OFSTRUCT info{};
    const HFILE file = OpenFile(path.c_str(), &info, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    std::string expected;
    for (const RowCase& c : RowCases()) {
        Bytes packed(kMaxPackedRowBytes);
        const LONG length = PackBitsEncode(c.data.data(), c.count, packed.data());
        // The return value covers commands and data together. The first case has four commands of
        // 5 bytes and 8 data bytes, 28 in all.
        EXPECT_EQ(WriteRasterRow(file, c.row, c.x, c.count, c.direction, packed.data(), length),
                  static_cast<LONG>(c.expected.size()))
            << c.name;
        expected += c.expected;
    }
    // Closed before reading back; the file then holds the rows end to end with nothing between
    // them.
    _lclose(file);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
}

// A full disk seen as a short write, or a failed one: the row is reported
// as not taken.
TEST(WriteRasterRow, ReportsAPassFileThatDidNotTakeTheRow) {
    TempFolder folder("rowfaults");
    const Bytes packed = {0x00, 0x04, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    // For this row the commands take 20 bytes and the data 8, so a limit of 5 falls within the
    // commands and 25 within the data. The commands and the data are separate writes, which is why
    // failing the second one hits the data.
    const struct {
        const char* name;
        void (*fault)();
    } faults[] = {
        {"short write in the commands", [] { orvale::platform::ShortFileWritesAfter(5); }},
        {"short write in the data", [] { orvale::platform::ShortFileWritesAfter(25); }},
        {"failed write", [] { orvale::platform::FailNthFileWrite(1); }},
        {"failed data write", [] { orvale::platform::FailNthFileWrite(2); }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        OFSTRUCT info{};
        const HFILE file = OpenFile((folder.Path() + "/pass.tmp").c_str(), &info, OF_CREATE | OF_READWRITE);
        ASSERT_NE(file, HFILE_ERROR);
        // Set only once the file is open, and cleared before the close and the next round.
        f.fault();
        EXPECT_EQ(WriteRasterRow(file, 7, 8, 1, 0, packed.data(), 8), -1);
        orvale::platform::ClearFileWriteFaults();
        _lclose(file);
    }
}

}  // namespace
