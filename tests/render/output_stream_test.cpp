// The "#" template formatter, the coordinate writer and the 32 KiB buffer.
#include "render/device_instance.h"
#include "render/output_stream.h"
#include "tests/render/render_test_support.h"

#include <winspool.h>

#include <memory>

using namespace orvale::render;

namespace orvale::test {
namespace {

// Checks the output buffer by writing into a heap-allocated DeviceInstance and reading back the
// bytes it still holds. StreamInstance turns off both destinations, obtains the buffer and
// releases it on destruction, so formatting tests need no printer. The Buffer tests then set a
// printer handle and SendToLaser to follow bytes from the buffer to the spooler, including the
// failure state that blocks later writes.
struct StreamInstance {
    StreamInstance() : block(std::make_unique<DeviceInstance>()) {
        block->Record = DefaultJobRecord();
        block->Record.SendToLaser = 0;
        block->Record.SendToManager = 0;
        block->Queue.File = INVALID_HANDLE_VALUE;
        ObtainOutputBuffer(block.get());
    }
    ~StreamInstance() { ReleaseOutputBuffer(block.get()); }
    // Shows only what is still buffered; bytes already flushed are no longer included.
    std::string Output() const { return {reinterpret_cast<const char*>(block->pOutputBuffer), block->OutputCount}; }
    DeviceInstance* get() const { return block.get(); }
    std::unique_ptr<DeviceInstance> block;
};

TEST(WriteFormatted, PlaceholdersAndBadTemplates) {
    struct Case {
        const char* templ;
        std::vector<LONG> values;
        LONG result;
        const char* written;
    };
    // The result is the number of characters written, or -2 for an unknown placeholder, a lone #
    // or too few values; text before the fault stays in the buffer. #f takes sixteenths and rounds
    // halves upwards: 24 is 1.5 and gives 2, while -24 is -1.5 and gives -1.
    const Case cases[] = {
        {"PU#d,#d;", {-5, 12}, 8, "PU-5,12;"},
        {"#l", {0}, 1, "0"},
        {"#d", {-2147483647 - 1}, 11, "-2147483648"},
        {"#f", {24}, 1, "2"},
        {"#f", {23}, 1, "1"},
        {"#f", {-24}, 2, "-1"},
        {"100%d#d%", {7}, 7, "100%d7%"},
        {"#q", {1}, -2, ""},
        {"AB#q", {1}, -2, "AB"},
        {"AB#", {}, -2, "AB"},
        {"#d#d", {1}, -2, "1"},
        {"plain", {}, 5, "plain"},
    };
    for (const Case& c : cases) {
        StreamInstance s;
        EXPECT_EQ(WriteFormattedValues(s.get(), c.templ, c.values), c.result) << c.templ;
        EXPECT_EQ(s.Output(), c.written) << c.templ;
    }
}

TEST(WriteCoordinateList, OffsetsRoundsAndSeparates) {
    StreamInstance s;
    const POINTFIX points[] = {{0, 0}, {24, -24}, {160, 23}};
    // The offset is added before rounding: (24, -24) becomes (40, 8), or 2.5 and 0.5, written as
    // 3,1. The 12 counts the commas too.
    EXPECT_EQ(WriteCoordinateList(s.get(), points, 3, POINTFIX{16, 32}), 12);
    EXPECT_EQ(s.Output(), "1,2,3,1,11,3");
}

TEST(WriteRaw, RefusesEverythingOnceTheJobFailed) {
    StreamInstance s;
    EXPECT_EQ(WriteRaw(s.get(), "ab", 0), 0);
    EXPECT_EQ(WriteRaw(s.get(), "ab", -3), 0);
    // From here even a flush with nothing buffered reports failure.
    s.block->Status |= kJobFailed;
    EXPECT_EQ(WriteRaw(s.get(), "ab", 2), -1);
    EXPECT_EQ(WriteFormatted(s.get(), "x#d", 3), -1);
    EXPECT_EQ(s.Output(), "");
    EXPECT_FALSE(FlushOutput(s.get()));
}

class Buffer : public PrinterFixture {};

TEST_F(Buffer, AFullBufferLeavesOnlyWhenTheNextByteArrives) {
    std::u16string name(kTestPrinter);
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    StreamInstance s;
    s.block->hPrinter = printer;
    s.block->Record.SendToLaser = 1;
    const std::vector<char> full(kOutputBufferSize, 'x');
    // Exactly filling the buffer sends nothing, and no spooler job exists yet. The next byte
    // forces out the 32768 and stays behind alone.
    EXPECT_EQ(WriteRaw(s.get(), full.data(), static_cast<LONG>(full.size())), 32768);
    EXPECT_EQ(s.block->OutputCount, 32768u);
    EXPECT_TRUE(platform::TestPrinterJobs(kTestPrinter).empty());
    EXPECT_EQ(WriteText(s.get(), "y"), 1);
    ASSERT_EQ(platform::TestPrinterJobs(kTestPrinter).size(), 1u);
    EXPECT_EQ(platform::TestPrinterJobs(kTestPrinter)[0].bytes, 32768u);
    EXPECT_EQ(s.Output(), "y");
    EXPECT_TRUE(FlushOutput(s.get()));
    // The flush adds its one byte to the same job instead of starting another.
    EXPECT_EQ(platform::TestPrinterJobs(kTestPrinter)[0].bytes, 32769u);
    EndDocPrinter(printer);
    ClosePrinter(printer);
}

TEST_F(Buffer, FailedWritePrinterLatchesTheJob) {
    std::u16string name(kTestPrinter);
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    StreamInstance s;
    s.block->hPrinter = printer;
    s.block->Record.SendToLaser = 1;
    // Zero lets no call through, so the first write to the spooler fails.
    platform::FailWritePrinterAfterCalls(0);
    // Still succeeds, because the bytes only enter the buffer; the error appears at the flush and
    // then refuses later writes.
    EXPECT_EQ(WriteText(s.get(), "abc"), 3);
    EXPECT_FALSE(FlushOutput(s.get()));
    EXPECT_TRUE(JobHasFailed(*s.block));
    EXPECT_EQ(WriteText(s.get(), "d"), -1);
    ClosePrinter(printer);
}

TEST(OutputBuffer, ObtainingFailsOnlyWhenMemoryDoes) {
    DeviceInstance instance{};
    platform::FailNthLocalAlloc(1);
    EXPECT_FALSE(ObtainOutputBuffer(&instance));
    platform::ClearAllocationFaults();
    EXPECT_TRUE(ObtainOutputBuffer(&instance));
    // The allocation is 16 bytes larger than the 32768 the buffer holds.
    EXPECT_EQ(LocalSize(instance.pOutputBuffer), 32784u);
    ReleaseOutputBuffer(&instance);
}

}  // namespace
}  // namespace orvale::test
