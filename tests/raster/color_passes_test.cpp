// The colour path of RenderBand and the colour passes: exact colour
// matching, pass 0 in the stream, the other passes in their files replayed
// with their settings, per-pass directions, lost pass files, cut writes,
// failed or short reads at replay and the removal of the files on every path.
#include "render/raster/color_passes.h"
#include "render/raster/raster_band.h"
#include "raster_support.h"

#include <platform_test/base_control.h>

#include <gtest/gtest.h>

#include <random>

using namespace orvale::render;

namespace {

using namespace orvale::test;

std::string Settings(long color, long power, long speed, long frequency, long focus) {
    return "\x1b&z" + std::to_string(color) + "C\x1b&y" + std::to_string(power) + "P\x1b&z" + std::to_string(speed) +
           "S\x1b&y" + std::to_string(frequency) + "R\x1b&y" + std::to_string(focus) + "A";
}

class ColorPasses : public testing::Test {
protected:
    ColorPasses() : folder_("passes") {
        orvale::platform::ResetBaseControls();
        JobRecord& r = instance_.Record();
        r.ColorMapping = 1;
        r.ColorCount = 2;
        r.RasterPower = 50;
        r.RasterSpeed = 50;
        r.RasterFrequency = 25;
        r.ColorMap[0] = {10, 20, 30, 11, 12, {}, 13, -4, 0, 0};
        r.ColorMap[1] = {40, 50, 60, 21, 22, {}, 23, 5, 0, 0};
    }
    ~ColorPasses() override { orvale::platform::ResetBaseControls(); }

    // Row 0: entry 0 at 0..7, entry 1 at 16..23, unmapped red at 32..39, a
    // colour one step off entry 0 at 48. Row 1: entry 1 at 8..15.
    BandSurface TwoRowBand() {
        BandSurface band(64, 2);
        band.Fill(0, 8, 0, 10, 20, 30);
        band.Fill(16, 24, 0, 40, 50, 60);
        band.Fill(32, 40, 0, 255, 0, 0);
        band.Set(48, 0, 10, 20, 31);
        band.Fill(8, 16, 1, 40, 50, 60);
        return band;
    }

    static std::string RowText(long row, long x, long count, const std::string& packed) {
        return "\x1b*p" + std::to_string(row) + "Y\x1b*p" + std::to_string(x) + "X\x1b*b" + std::to_string(count) +
               "A\x1b*b" + std::to_string(packed.size()) + "W" + packed;
    }
    static std::string Packed(std::initializer_list<int> bytes) {
        std::string s;
        for (int b : bytes) s.push_back(static_cast<char>(b));
        while (s.size() % 8 != 0) s.push_back('\x80');
        return s;
    }

    TempFolder folder_;
    RasterInstance instance_;
};

TEST_F(ColorPasses, EntryZeroInTheStreamOthersInTheirFilesUnmatchedLast) {
    OpenColorPasses(*instance_, 0);
    EXPECT_EQ(folder_.PassFiles().size(), 2u);
    BandSurface band = TwoRowBand();
    RenderBand(*instance_, &band);
    EXPECT_EQ(instance_.TakeOutput(), "\x1b&y0O\x1b*r1A" + RowText(0, 0, 1, Packed({0x00, 0xFF})));

    ReplayColorPasses(*instance_);
    const std::string expected =
        Settings(40 * 65536 + 50 * 256 + 60, 21, 22, 23, 5) + RowText(0, 16, 1, Packed({0x00, 0xFF})) +
        RowText(1, 8, -1, Packed({0x00, 0xFF})) +  // the pass's own second row runs right to left
        Settings(0, 50, 50, 25, 0) + RowText(0, 32, 3, Packed({0x02, 0xFF, 0x00, 0x80})) + "\x1b*rC";
    EXPECT_EQ(instance_.TakeOutput(), expected);
    EXPECT_EQ(instance_->Passes.Pass[0].Direction, 1);
    EXPECT_EQ(instance_->Passes.Pass[1].Direction, 0);
    EXPECT_EQ(instance_->Passes.Pass[2].Direction, 1);

    CloseColorPasses(*instance_);
    EXPECT_TRUE(folder_.PassFiles().empty());
}

TEST_F(ColorPasses, AllPassesOfARowShareOneDitherAdvance) {
    instance_.Record().DitherMode = kDitherStandard;
    OpenColorPasses(*instance_, 0);
    BandSurface band = TwoRowBand();
    const std::uint32_t before = OrderedDitherRow();
    RenderBand(*instance_, &band);
    EXPECT_EQ(OrderedDitherRow() - before, 2u);
}

// A pass that cannot have its file would lose its colour's rows: the job
// fails at the page start with the error of the file, before any row.
TEST_F(ColorPasses, PassWithoutFileFailsTheJob) {
    const struct {
        const char* name;
        void (*fault)();
        std::size_t filesWhileOpen;
    } faults[] = {
        {"no file can be made", [] { orvale::platform::FailFileCreationMatching(u"*/orv*"); }, 0},
        {"made but not opened", [] { orvale::platform::FailNthFileCreation(2); }, 1},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        instance_->Status &= ~kJobFailed;
        f.fault();
        OpenColorPasses(*instance_, 0);
        orvale::platform::ClearFileCreationFaults();
        EXPECT_TRUE(JobHasFailed(*instance_));
        EXPECT_EQ(instance_->FailureError, static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(folder_.PassFiles().size(), f.filesWhileOpen);
        BandSurface band = TwoRowBand();
        RenderBand(*instance_, &band);
        ReplayColorPasses(*instance_);
        EXPECT_EQ(instance_.TakeOutput(), "") << "nothing of the page reaches the stream";
        CloseColorPasses(*instance_);
        EXPECT_TRUE(folder_.PassFiles().empty());
    }
}

// A file that stops taking rows would lose the rest of its colour: the job
// fails at the row that did not fit, and nothing more is sent.
TEST_F(ColorPasses, ACutWriteFailsTheJob) {
    OpenColorPasses(*instance_, 0);
    // The first row of pass 1 takes 29 bytes; the first of pass 2 is cut.
    orvale::platform::ShortFileWritesAfter(39);
    BandSurface band = TwoRowBand();
    RenderBand(*instance_, &band);
    orvale::platform::ClearFileWriteFaults();
    EXPECT_TRUE(JobHasFailed(*instance_));
    EXPECT_EQ(instance_->FailureError, static_cast<DWORD>(ERROR_WRITE_FAULT));
    instance_.TakeOutput();
    ReplayColorPasses(*instance_);
    EXPECT_EQ(instance_.TakeOutput(), "");
    CloseColorPasses(*instance_);
    EXPECT_TRUE(folder_.PassFiles().empty());
}

TEST_F(ColorPasses, FilesOfAPageThatNeverEndedGoWithTheInstance) {
    OpenColorPasses(*instance_, 0);
    BandSurface band = TwoRowBand();
    RenderBand(*instance_, &band);
    EXPECT_EQ(folder_.PassFiles().size(), 2u);
    ReleaseRasterState(*instance_);
    EXPECT_TRUE(folder_.PassFiles().empty());
    // A new page start closes what an earlier one left open.
    OpenColorPasses(*instance_, 0);
    OpenColorPasses(*instance_, 0);
    EXPECT_EQ(folder_.PassFiles().size(), 2u);
    CloseColorPasses(*instance_);
    EXPECT_TRUE(folder_.PassFiles().empty());
}

// Passes whose files took no rows are only closed: no settings, no rows.
TEST_F(ColorPasses, PassesWithoutRowsSendNothing) {
    OpenColorPasses(*instance_, 0);
    BandSurface band(64, 2);
    band.Fill(0, 8, 1, 10, 20, 30);  // entry 0 only
    RenderBand(*instance_, &band);
    EXPECT_EQ(instance_.TakeOutput(), "\x1b&y0O\x1b*r1A" + RowText(1, 0, 1, Packed({0x00, 0xFF})));
    ReplayColorPasses(*instance_);
    EXPECT_EQ(instance_.TakeOutput(), "\x1b*rC");
    EXPECT_FALSE(instance_->Passes.Pass[1].HasFile);
    EXPECT_FALSE(instance_->Passes.Pass[2].HasFile);
    CloseColorPasses(*instance_);
    EXPECT_TRUE(folder_.PassFiles().empty());
}

// Every pass's rows widen the box: entry 0 spans 0..8 on row 10, entry 1
// 16..24 on row 10 and 8..16 on row 11, the last pass 32..56 on row 10.
// (A page without its pass files fails instead: PassWithoutFileFailsTheJob.)
TEST_F(ColorPasses, RasterBoxTakesTheRowsOfEveryPass) {
    const struct {
        const char* name;
        void (*fault)();
    } cases[] = {
        {"pass files", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        instance_.Record().CenterEngraving = 1;
        instance_->RasterBox = {1000000, 1000000, 0, 0};
        instance_->Band.BandTop = 10;
        c.fault();
        OpenColorPasses(*instance_, 0);
        orvale::platform::ClearFileCreationFaults();
        BandSurface band = TwoRowBand();
        RenderBand(*instance_, &band);
        const BoundingBox& box = instance_->RasterBox;
        EXPECT_EQ(box.MinX, 0);
        EXPECT_EQ(box.MinY, 10);
        EXPECT_EQ(box.MaxX, 56);
        EXPECT_EQ(box.MaxY, 11);
        CloseColorPasses(*instance_);
        instance_.TakeOutput();
    }
}

// A pass file of many reads comes back whole and in order: with no entry
// matching, the last pass carries exactly the rows the basic path sends.
TEST_F(ColorPasses, LongPassFileReplaysWhole) {
    constexpr LONG kRows = 120;
    BandSurface band(64, kRows);
    std::mt19937 random(5);
    for (LONG y = 0; y < kRows; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            if (random() % 2 != 0) band.Set(x, y, 0, 0, 0);
        }
    }
    RasterInstance basic;
    RenderBand(*basic, &band);
    std::string rows = basic.TakeOutput();
    const std::string head = "\x1b&y0O\x1b*r1A";
    ASSERT_EQ(rows.compare(0, head.size(), head), 0);
    ASSERT_EQ(rows.substr(rows.size() - 4), "\x1b*rC");
    rows = rows.substr(head.size(), rows.size() - head.size() - 4);
    ASSERT_GT(rows.size(), 4u * 1024u);

    instance_.Record().ColorCount = 1;
    OpenColorPasses(*instance_, 0);
    RenderBand(*instance_, &band);
    EXPECT_EQ(instance_.TakeOutput(), head);
    ReplayColorPasses(*instance_);
    EXPECT_EQ(instance_.TakeOutput(), Settings(0, 50, 50, 25, 0) + rows + "\x1b*rC");
    EXPECT_FALSE(JobHasFailed(*instance_));
    CloseColorPasses(*instance_);
}

// A pass file that cannot be read back in full fails the job at the point
// of the fault: what came before stays as it was, nothing follows (not even
// the raster end), and every pass file is still closed and removed.
TEST_F(ColorPasses, PassFileReadFaultsFailTheJobWhereTheyStrike) {
    const std::string pass1 = Settings(40 * 65536 + 50 * 256 + 60, 21, 22, 23, 5);
    const std::string row0 = RowText(0, 16, 1, Packed({0x00, 0xFF}));
    const std::string row1 = RowText(1, 8, -1, Packed({0x00, 0xFF}));
    const std::string pass2 = Settings(0, 50, 50, 25, 0);
    // Either the nth read fails, or reads stop short after that many bytes.
    const struct {
        const char* name;
        unsigned failRead;
        std::size_t shortAfter;
        std::string output;
    } faults[] = {
        {"first pass read fails", 1, 0, pass1},
        {"second pass read fails", 2, 0, pass1 + row0 + row1 + pass2},
        {"first pass stops after its first row", 0, row0.size(), pass1 + row0},
        {"first pass stops inside its second row", 0, row0.size() + 5, pass1 + row0 + row1.substr(0, 5)},
        {"nothing can be read", 0, 0, pass1},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        instance_->Status &= ~kJobFailed;  // the previous case failed the job
        OpenColorPasses(*instance_, 0);
        BandSurface band = TwoRowBand();
        RenderBand(*instance_, &band);
        instance_.TakeOutput();
        if (f.failRead != 0) orvale::platform::FailNthFileRead(f.failRead);
        else orvale::platform::ShortFileReadsAfter(f.shortAfter);
        ReplayColorPasses(*instance_);
        orvale::platform::ClearFileReadFaults();
        EXPECT_EQ(instance_.TakeOutput(), f.output);
        EXPECT_TRUE(JobHasFailed(*instance_));
        EXPECT_FALSE(instance_->Passes.Pass[1].HasFile);
        EXPECT_FALSE(instance_->Passes.Pass[2].HasFile);
        CloseColorPasses(*instance_);
        EXPECT_TRUE(folder_.PassFiles().empty());
    }
}

// The same in a pass file of several 1024-byte pieces: the pieces before
// the fault are replayed whole and in order, none after it.
TEST_F(ColorPasses, LongPassFileReadFaultsStopAtTheirPiece) {
    constexpr LONG kRows = 120;
    BandSurface band(64, kRows);
    std::mt19937 random(7);
    for (LONG y = 0; y < kRows; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            if (random() % 2 != 0) band.Set(x, y, 0, 0, 0);
        }
    }
    instance_.Record().ColorCount = 1;
    OpenColorPasses(*instance_, 0);
    RenderBand(*instance_, &band);
    const ULONGLONG written = instance_->Passes.Pass[1].Written;
    ASSERT_GT(written, 3u * 1024u);
    CloseColorPasses(*instance_);
    instance_.TakeOutput();

    // The whole file, for the expected prefixes.
    OpenColorPasses(*instance_, 0);
    RenderBand(*instance_, &band);
    instance_.TakeOutput();
    ReplayColorPasses(*instance_);
    const std::string settings = Settings(0, 50, 50, 25, 0);
    const std::string whole = instance_.TakeOutput();
    ASSERT_EQ(whole.size(), settings.size() + written + 4);
    const std::string rows = whole.substr(settings.size(), written);
    CloseColorPasses(*instance_);

    const struct {
        const char* name;
        void (*fault)();
        std::size_t delivered;
    } faults[] = {
        {"third piece fails", [] { orvale::platform::FailNthFileRead(3); }, 2048},
        {"short inside the second piece", [] { orvale::platform::ShortFileReadsAfter(1500); }, 1500},
        {"short at a piece boundary", [] { orvale::platform::ShortFileReadsAfter(1024); }, 1024},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        instance_->Status &= ~kJobFailed;  // the previous case failed the job
        OpenColorPasses(*instance_, 0);
        RenderBand(*instance_, &band);
        instance_.TakeOutput();
        f.fault();
        ReplayColorPasses(*instance_);
        orvale::platform::ClearFileReadFaults();
        EXPECT_EQ(instance_.TakeOutput(), settings + rows.substr(0, f.delivered));
        EXPECT_TRUE(JobHasFailed(*instance_));
        CloseColorPasses(*instance_);
        EXPECT_TRUE(folder_.PassFiles().empty());
    }
}

// Pass rows that cannot be had fail the job rather than lose colours
// unseen; no file is left behind.
TEST_F(ColorPasses, PassRowsThatCannotBeHadFailTheJob) {
    orvale::platform::FailNthLocalAlloc(1);
    OpenColorPasses(*instance_, 0);
    orvale::platform::ClearAllocationFaults();
    EXPECT_TRUE(JobHasFailed(*instance_));
    EXPECT_EQ(instance_->Passes.Count, 0);
    EXPECT_TRUE(folder_.PassFiles().empty());
    BandSurface band = TwoRowBand();
    RenderBand(*instance_, &band);
    EXPECT_EQ(instance_.TakeOutput(), "");
    CloseColorPasses(*instance_);
}

TEST_F(ColorPasses, BandWiderThanThePassRowsIsRefused) {
    RasterInstance narrow(32);
    narrow.Record() = instance_.Record();
    OpenColorPasses(*narrow, 0);
    BandSurface band = TwoRowBand();
    RenderBand(*narrow, &band);
    EXPECT_TRUE(JobHasFailed(*narrow));
    EXPECT_TRUE(ReadRows(narrow.TakeOutput()).empty());
    CloseColorPasses(*narrow);
}

}  // namespace
