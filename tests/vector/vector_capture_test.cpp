// DrvStrokePath through emission: what each kind of stroke leaves in the
// vector section body, byte for byte.
#include "platform/engine_paths.h"
#include "platform_test/base_control.h"
#include "platform_test/engine_control.h"
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/output_stream.h"
#include "render/vector/vector_buckets.h"
#include "render/vector/vector_capture.h"
#include "render/vector/vector_output.h"

#include <wingdi.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace orvale::render;

namespace orvale::test {
namespace {

using platform::PathFigure;

// Strokes go through DrvStrokePath into a device instance built in memory, and the text left in
// its output buffer is compared with the exact expected commands. VectorPage owns that instance: a
// test strokes first and calls Emit last, which writes out the captured records and returns the
// buffer. Some tests skip the capture and call EmitRecord or SelectLineType directly, using Emit
// just to read the text. Coordinates are given in whole dots and scaled by 16 to the fixed point
// of GDI paths. Engine controls such as the piece size and allocation faults outlive a page, so
// the Capture fixture resets them around each test.
POINTFIX Px(LONG x, LONG y) { return {x * 16, y * 16}; }

// A device instance as the page start leaves it, without a spooler.
class VectorPage {
public:
    explicit VectorPage(const JobRecord& record, LONG pageHeight = 6600) : instance_(std::make_unique<DeviceInstance>()) {
        DeviceInstance& d = *instance_;
        d.StartTag = kInstanceStartTag;
        d.Size = sizeof(DeviceInstance);
        d.EndTag = kInstanceEndTag;
        d.Record = record;
        d.Record.SendToLaser = 0;
        d.Record.SendToManager = 0;
        d.Queue.File = INVALID_HANDLE_VALUE;
        d.Resolution = record.dmPublic.dmPrintQuality;
        d.PageHeightDots = pageHeight;
        d.PageWidthDots = 5100;
        d.Band = {0, 0, pageHeight, pageHeight, 0, 0};
        d.Pen = {-1, 0};
        // The box starts inside out, minimum at the page's far corner and maximum at 0, so the
        // first point that extends it sets both sides.
        d.VectorBox = {5100, pageHeight, 0, 0};
        ObtainOutputBuffer(&d);
        // The surface carries the bare address of the instance, which therefore lives on the heap
        // for the page's whole life.
        surface_.dhpdev = reinterpret_cast<DHPDEV>(&d);
    }
    // Both calls still need the instance; the member that owns it is destroyed after this body has
    // run.
    ~VectorPage() {
        FreeBuckets(*instance_);
        ReleaseOutputBuffer(instance_.get());
    }

    DeviceInstance& Instance() { return *instance_; }

    // To be called before the strokes of each band, whose coordinates then count from the band's
    // top.
    void Band(LONG top, LONG height, bool bottomUp = false) {
        instance_->Band.Banding = 1;
        instance_->Band.BandTop = top;
        instance_->Band.BandHeight = height;
        instance_->Band.BottomUp = bottomUp ? 1 : 0;
    }

    // The path, the brush and the default attributes end with this call, while the records are
    // written later by Emit, so the capture has to keep what it needs.
    BOOL Stroke(const std::vector<PathFigure>& figures, ULONG color = 0, CLIPOBJ* clip = nullptr,
                LINEATTRS* attributes = nullptr) {
        auto path = platform::MakePath(figures);
        BRUSHOBJ brush{color, nullptr, 0};
        LINEATTRS solid{};
        POINTL brushOrigin{0, 0};
        // The low byte of the mix is the foreground and the high byte the background; copy pen in
        // both becomes 0xF0F0 in MixCode.
        return DrvStrokePath(&surface_, path.get(), clip, nullptr, &brush, &brushOrigin,
                             attributes != nullptr ? attributes : &solid, R2_COPYPEN | (R2_COPYPEN << 8));
    }

    std::string Emit() {
        EmitBuckets(*instance_);
        // The string is built from the byte count, as the buffer need not end in a zero. Text
        // written before the call, as by EmitRecord, is included.
        return {reinterpret_cast<const char*>(instance_->pOutputBuffer), instance_->OutputCount};
    }

private:
    std::unique_ptr<DeviceInstance> instance_;
    SURFOBJ surface_{};
};

JobRecord Record(LONG jobType = kJobCombined, LONG sortingOff = 0, LONG sortMode = kSortInsideOut) {
    JobRecord r = DefaultJobRecord();
    r.JobType = jobType;
    r.VectorSortingOff = sortingOff;
    r.VectorSortMode = sortMode;
    // The page takes its resolution from here; at 600 a dash unit comes out as 24 dots.
    r.dmPublic.dmPrintQuality = 600;
    return r;
}

class EngineReset : public ::testing::Test {
protected:
    // Reset before as well as after, so that a control left set elsewhere cannot reach the first
    // test.
    void SetUp() override { platform::ResetEngineControls(); }
    void TearDown() override { platform::ResetEngineControls(); }
};

using Capture = EngineReset;

TEST_F(Capture, StrokesOfEachKind) {
    struct Case {
        const char* name;
        JobRecord record;
        std::vector<PathFigure> figures;
        std::optional<RECTL> clip;
        unsigned pieceSize;
        std::string body;
    };
    // PU moves to the first point and PD lists the others. A path closed by GDI gets its start
    // once more at the end; a square that already ends on its first point shows 0,0 twice, its own
    // last point and the closing return. Right and bottom clip edges are exclusive: x 20 to 50
    // leaves 20 to 49, and y 30 to 60 leaves 30 to 59.
    const Case cases[] = {
        {"hairline", Record(), {{{Px(100, 100), Px(500, 100)}}}, std::nullopt, 0, "LTPU100,100;PD500,100;"},
        {"GDI-closed rectangle", Record(), {{{Px(0, 0), Px(100, 0), Px(100, 50), Px(0, 50)}, true}}, std::nullopt, 0,
         "LTPU0,0;PD100,0,100,50,0,50,0,0;"},
        {"square closed by its first point", Record(), {{{Px(0, 0), Px(10, 0), Px(10, 10), Px(0, 10), Px(0, 0)}}},
         std::nullopt, 0, "LTPU0,0;PD10,0,10,10,0,10,0,0,0,0;"},
        {"a subpath in several pieces", Record(), {{{Px(1, 1), Px(2, 1), Px(3, 1), Px(4, 1), Px(5, 1)}}}, std::nullopt, 2,
         "LTPU1,1;PD2,1,3,1,4,1,5,1;"},
        {"two subpaths", Record(), {{{Px(1, 1), Px(2, 1)}}, {{Px(7, 7), Px(8, 8)}}}, std::nullopt, 0,
         "LTPU1,1;PD2,1;PU7,7;PD8,8;"},
        {"raster job takes and drops", Record(kJobRaster), {{{Px(1, 1), Px(2, 1)}}}, std::nullopt, 0, ""},
        {"rectangle clip holding the line", Record(), {{{Px(10, 10), Px(40, 10)}}}, RECTL{0, 0, 100, 100}, 0,
         "LTPU10,10;PD40,10;"},
        {"rectangle clip cutting the line", Record(), {{{Px(0, 10), Px(100, 10)}}}, RECTL{20, 0, 50, 100}, 0,
         "LTPU20,10;PD49,10;"},
        {"vertical line cut", Record(), {{{Px(5, 0), Px(5, 100)}}}, RECTL{0, 30, 50, 60}, 0, "LTPU5,30;PD5,59;"},
    };
    for (const Case& c : cases) {
        // Set for each case, zero included, so that the piece size of 2 does not carry over to the
        // cases after it.
        platform::SetPathPieceSize(c.pieceSize);
        // A new page per case starts with an empty buffer and no line type chosen, which is why
        // each body that has a line begins with LT.
        VectorPage page(c.record);
        platform::ClipObjectPtr clip(c.clip ? platform::CreateRectClip(*c.clip) : nullptr);
        // TRUE is expected even where the body is empty: a raster job accepts the stroke and keeps
        // nothing.
        EXPECT_TRUE(page.Stroke(c.figures, 0, clip.get())) << c.name;
        EXPECT_EQ(page.Emit(), c.body) << c.name;
    }
}

TEST_F(Capture, ComplexClipGoesThroughTheRunsAndCurvesAreRefused) {
    VectorPage page(Record());
    // The line from x 0 to 100 meets two rectangles with a gap between them, giving one run from 0
    // to 19 and another from 40 to 59.
    platform::ClipObjectPtr region(platform::CreateRegionClip({{0, 0, 20, 100}, {40, 0, 60, 100}}));
    EXPECT_TRUE(page.Stroke({{{Px(0, 10), Px(100, 10)}}}, 0, region.get()));
    // The last flag makes the four points a curve. The stroke must return FALSE and leave no trace
    // in the text below.
    PathFigure curve{{Px(0, 0), Px(10, 10), Px(20, 0), Px(30, 10)}, false, true};
    EXPECT_FALSE(page.Stroke({curve}, 0, region.get()));
    // Every run carries the box of what it cuts: neither holds the other,
    // so Inside-Out keeps them in the order of the path.
    EXPECT_EQ(page.Emit(), "LTPU0,10;PD19,10;PU40,10;PD59,10;");
}

TEST_F(Capture, ClosedSquareHasEqualEndpointsInOptimizeOrder) {
    VectorPage page(Record(kJobCombined, 0, kSortOptimize));
    page.Stroke({{{Px(10, 10), Px(20, 10), Px(20, 20), Px(10, 20)}, true}});
    // Without colour mapping the stroke lands in the unmapped bucket. The store exists because a
    // stroke has already been captured.
    const VectorTree& tree = page.Instance().Buckets.pStore->Trees[kUnmappedBucket];
    const auto layout = tree.Layout();
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_TRUE(layout[0].record->Closed());
    // The last path point is 10,20, yet End must equal Start, since a closed figure is finished
    // where it began. Both ends are then equally near and there is no reason to write it
    // backwards.
    EXPECT_EQ(layout[0].record->Start.x, layout[0].record->End.x);
    EXPECT_EQ(layout[0].record->Start.y, layout[0].record->End.y);
}

// A line from page row 150 to row 250 with bands of 100 rows is captured
// once: in the band of its first point top-down, of its bottom bottom-up.
TEST_F(Capture, ALineAcrossBandsIsCapturedOnce) {
    for (bool bottomUp : {false, true}) {
        VectorPage page(Record(), 300);
        const std::vector<LONG> tops = bottomUp ? std::vector<LONG>{200, 100, 0} : std::vector<LONG>{0, 100, 200};
        for (LONG top : tops) {
            page.Band(top, 100, bottomUp);
            platform::ClipObjectPtr band(platform::CreateRectClip({0, 0, 5100, 100}));
            // The same page line is sent in each band, shifted by the band's top: with top 100 it
            // runs from 50 to 150, with top 200 from -50 to 50. Bands that do not keep it must
            // still return TRUE.
            EXPECT_TRUE(page.Stroke({{{Px(30, 150 - top), Px(30, 250 - top)}}}, 0, band.get()));
        }
        // The line comes out whole although the clip of each band ends at row 100, and the band's
        // top has been added back: 50 + 100 is 150, and 150 + 100 is 250.
        EXPECT_EQ(page.Emit(), "LTPU30,150;PD30,250;") << bottomUp;
    }
}

TEST_F(Capture, DashedLineInsideARectangleClipTakesTheClippedPath) {
    VectorPage page(Record());
    FLOAT_LONG style[2];
    // With no geometric flag set, the style lengths are integers in style units, held in the l
    // member.
    style[0].l = 3;
    style[1].l = 1;
    LINEATTRS dashed{};
    dashed.cstyle = 2;
    dashed.pstyle = style;
    platform::ClipObjectPtr clip(platform::CreateRectClip({0, 0, 1000, 1000}));
    EXPECT_TRUE(page.Stroke({{{Px(10, 10), Px(200, 10)}}}, 0, clip.get(), &dashed));
    // The style array is the caller's; the record keeps its own copy.
    style[0].l = 99;
    // Units of 24 dots turn 3 and 1 into 72 and 24, and the 4 after LT1 is their sum in units. The
    // changed 99 would have shown as 2376.
    EXPECT_EQ(page.Emit(), "UL1,72,24LT1,4,1PU10,10;PD200,10;");
}

TEST_F(Capture, NestedSquaresInEachOrder) {
    struct Case {
        LONG sortingOff;
        LONG sortMode;
        std::string body;
    };
    const std::string outer = "PU0,0;PD100,0,100,100,0,100,0,0;";
    const std::string inner = "PU10,10;PD20,10,20,20,10,20,10,10;";
    const Case cases[] = {{0, kSortInsideOut, "LT" + inner + outer}, {1, kSortInsideOut, "LT" + outer + inner},
                          {0, kSortOptimize, "LT" + inner + outer}};
    for (const Case& c : cases) {
        VectorPage page(Record(kJobVector, c.sortingOff, c.sortMode));
        // The outer square is stroked first, so capture order and inside-out order differ and the
        // two modes can be told apart.
        page.Stroke({{{Px(0, 0), Px(100, 0), Px(100, 100), Px(0, 100)}, true}});
        page.Stroke({{{Px(10, 10), Px(20, 10), Px(20, 20), Px(10, 20)}, true}});
        EXPECT_EQ(page.Emit(), c.body) << c.sortingOff << " " << c.sortMode;
    }
}

// Red and blue have entries and green has none. The values differ between the entries, so a
// setting taken from the wrong colour shows in the text.
JobRecord MappedRecord(LONG raster3D = 0, LONG stamp = 0) {
    JobRecord r = Record();
    r.ColorMapping = 1;
    r.ColorCount = 2;
    r.Raster3D = raster3D;
    r.RasterStamp = stamp;
    r.ColorMap[0] = {};
    r.ColorMap[0].Red = 255;
    r.ColorMap[0].Power = 80;
    r.ColorMap[0].Speed = 20;
    r.ColorMap[0].Frequency = 30;
    r.ColorMap[0].Focus = 2;
    r.ColorMap[1] = {};
    r.ColorMap[1].Blue = 255;
    r.ColorMap[1].Power = 60;
    r.ColorMap[1].Speed = 40;
    r.ColorMap[1].Frequency = 10;
    r.ColorMap[1].Focus = -3;
    return r;
}

TEST_F(Capture, ColourBucketsWithAndWithoutMapping) {
    struct Case {
        const char* name;
        JobRecord record;
        std::string body;
    };
    // YC is the colour with red in the high byte, 255 * 65536 = 16711680, while blue is plain 255.
    // Power, speed, focus and frequency follow as YP, ZS, WF and XR.
    const std::string red = "YC16711680;YP80;ZS20;WF2;XR30;";
    const std::string blue = "YC255;YP60;ZS40;WF-3;XR10;";
    const std::string defaults = "YC0;YP50;ZS50;WF0;XR25;";
    const std::string r = "PU1,1;PD2,1;", g = "PU3,3;PD4,3;", b = "PU5,5;PD6,5;";
    // With mapping, the colours come in the order of the map and the unmapped green last, though
    // it was stroked second. Settings are written before the strokes they apply to, and LT appears
    // once because the line type stays solid.
    const Case cases[] = {
        {"mapped", MappedRecord(), red + "LT" + r + blue + b + defaults + g},
        {"mapping off", Record(), "LT" + r + g + b},
        // 3D pages write bucket 20 only: mapped strokes stay there, in
        // capture order, still with their colour's settings.
        {"3D", MappedRecord(1), red + "LT" + r + defaults + g + blue + b},
        {"stamp", MappedRecord(0, 1), red + "LT" + r + defaults + g + blue + b},
        // The job defaults carry the vector frequency even when the raster
        // frequency is automatic.
        {"mapped, automatic frequency", [] { JobRecord m = MappedRecord(); m.FrequencyAutomatic = 1; return m; }(),
         red + "LT" + r + blue + b + defaults + g},
    };
    for (const Case& c : cases) {
        VectorPage page(c.record);
        // The brush colour has red in its low byte, the reverse of the YC number, so 0x0000FF must
        // find the red entry.
        page.Stroke({{{Px(1, 1), Px(2, 1)}}}, 0x0000FF);
        page.Stroke({{{Px(3, 3), Px(4, 3)}}}, 0x00FF00);
        page.Stroke({{{Px(5, 5), Px(6, 5)}}}, 0xFF0000);
        EXPECT_EQ(page.Emit(), c.body) << c.name;
    }
}

TEST_F(Capture, NothingIsCapturedAfterTheJobFailedOrInFirmwareMode) {
    struct Case {
        const char* name;
        bool failed;
        bool firmware;
        std::optional<RECTL> clip;
        std::string body;
    };
    // The clip from x 20 to 50 cuts the line, which sends the stroke through the clipped capture;
    // the cases without a clip take the direct one.
    const Case cases[] = {
        {"job failed", true, false, std::nullopt, ""},
        {"firmware", false, true, std::nullopt, ""},
        {"firmware, clipped capture", false, true, RECTL{20, 0, 50, 100}, ""},
        // A failed job keeps nothing more, whichever capture the stroke takes.
        {"job failed, clipped capture", true, false, RECTL{20, 0, 50, 100}, ""},
    };
    for (const Case& c : cases) {
        VectorPage page(Record());
        if (c.failed) page.Instance().Status |= kJobFailed;
        page.Instance().Record.UpdateFirmware = c.firmware ? 1 : 0;
        platform::ClipObjectPtr clip(c.clip ? platform::CreateRectClip(*c.clip) : nullptr);
        EXPECT_TRUE(page.Stroke({{{Px(0, 10), Px(100, 10)}}}, 0, clip.get())) << c.name;
        // Both conditions are lifted before emission, so an empty body shows that nothing was
        // captured and not merely that writing was held back.
        page.Instance().Status &= ~kJobFailed;
        page.Instance().Record.UpdateFirmware = 0;
        EXPECT_EQ(page.Emit(), c.body) << c.name;
    }
}

// The buckets come from LocalAlloc when the page's first stroke arrives; a
// stroke that finds no room fails the job (a job missing a cut is never
// sent), and nothing later is kept.
TEST_F(Capture, AStrokeWithoutRoomFailsTheJob) {
    VectorPage page(Record());
    // Armed after the page is built, so that the failure counts from here and meets the first
    // stroke's request for the buckets.
    platform::FailNthLocalAlloc(1);
    // The stroke still returns TRUE; the failure is reported through the job's status and error
    // code.
    EXPECT_TRUE(page.Stroke({{{Px(1, 1), Px(2, 1)}}}));
    // Memory is available again before the second stroke, so the store that stays null below is
    // due to the failed job alone.
    platform::ClearAllocationFaults();
    EXPECT_EQ(page.Instance().Buckets.pStore, nullptr);
    EXPECT_TRUE(JobHasFailed(page.Instance()));
    EXPECT_EQ(page.Instance().FailureError, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_TRUE(page.Stroke({{{Px(3, 3), Px(4, 3)}}}));
    EXPECT_EQ(page.Instance().Buckets.pStore, nullptr);
}

TEST_F(Capture, OptimizeThroughTheDriver) {
    struct Case {
        const char* name;
        std::vector<std::vector<PathFigure>> strokes;
        std::string body;
    };
    // The joined line lists 100,0 twice, once from each stroke. The walk starts at 0,0, so the
    // line from 1000 to 100 is met at its end, 100 away against 1000, and is reversed. In the last
    // case the pen stops at x 1001, from where 1100 is 99 away and 2000 is 999, so the third
    // stroke precedes the second.
    const Case cases[] = {
        {"A and B joined when B is captured",
         {{{{Px(0, 0), Px(100, 0)}}}, {{{Px(100, 0), Px(200, 0)}}}},
         "LTPU0,0;PD100,0,100,0,200,0;"},
        {"end nearer than the start: written backwards", {{{{Px(1000, 0), Px(100, 0)}}}}, "LTPU100,0;PD1000,0;"},
        {"nearest first from where the last one stopped",
         {{{{Px(1000, 0), Px(1001, 0)}}}, {{{Px(2000, 0), Px(2001, 0)}}}, {{{Px(1100, 0), Px(1101, 0)}}}},
         "LTPU1000,0;PD1001,0;PU1100,0;PD1101,0;PU2000,0;PD2001,0;"},
    };
    for (const Case& c : cases) {
        VectorPage page(Record(kJobVector, 0, kSortOptimize));
        for (const auto& s : c.strokes) page.Stroke(s);
        EXPECT_EQ(page.Emit(), c.body) << c.name;
    }
}

// A record without a brush is black, or white when both its mixes are
// non-zero; it finds its colour's settings like any other.
TEST(EmitRecord, ColourOfARecordWithoutBrush) {
    JobRecord r = Record();
    r.ColorMapping = 1;
    r.ColorCount = 2;
    r.ColorMap[0] = {};
    // The first entry is white with power 11 and the second is black with power 22, so YP tells
    // which one was found.
    r.ColorMap[0].Red = r.ColorMap[0].Green = r.ColorMap[0].Blue = 255;
    r.ColorMap[0].Power = 11;
    r.ColorMap[1] = {};
    r.ColorMap[1].Power = 22;
    struct Case {
        const char* name;
        ULONG mix;
        std::optional<BrushCopy> brush;
        std::string settings;
    };
    // White needs both bytes of the mix to be non-zero: 0xF0F0 passes, while 0x00F0 and 0xFF00
    // each have a zero byte. With a brush present its colour counts, even over a zero mix, and the
    // non-solid value 0xFFFFFFFF yields no settings at all.
    const Case cases[] = {
        {"both mixes non-zero: white", 0xF0F0, std::nullopt, "YC16777215;YP11;ZS0;WF0;XR0;"},
        {"black background mix: black", 0x00F0, std::nullopt, "YC0;YP22;ZS0;WF0;XR0;"},
        {"black foreground mix: black", 0xFF00, std::nullopt, "YC0;YP22;ZS0;WF0;XR0;"},
        {"a brush decides", 0x0000, BrushCopy{0xFFFFFF, nullptr, 0}, "YC16777215;YP11;ZS0;WF0;XR0;"},
        {"a non-solid brush matches nothing", 0xF0F0, BrushCopy{0xFFFFFFFF, nullptr, 0}, ""},
    };
    for (const Case& c : cases) {
        VectorPage page(r);
        VectorRecord record;
        record.Flags = PD_BEGINSUBPATH | PD_ENDSUBPATH;
        record.Points = {Px(1, 2), Px(3, 4)};
        record.Mix = c.mix;
        record.Brush = c.brush;
        // The record goes straight to the output without entering a bucket, so it can hold
        // combinations that a stroke would not produce.
        EmitRecord(page.Instance(), record);
        EXPECT_EQ(page.Emit(), c.settings + "LTPU1,2;PD3,4;") << c.name;
    }
}

// A closed single point goes back to itself; a band origin is added to
// every point.
TEST(EmitRecord, LonePointAndBandOrigin) {
    struct Case {
        const char* name;
        POINTL origin;
        FLONG flags;
        std::vector<POINTFIX> points;
        std::string text;
    };
    // The return to the start needs the end flag as well as the close flag; without the end flag
    // the text stops at 5,0. In the last case y is 168 sixteenths, or 10.5, which rounds up to 11
    // and gives 311 with the origin of 300.
    const Case cases[] = {
        {"closed lone point", {0, 0}, PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, {Px(7, 8)}, "LTPU7,8;PD7,8;"},
        {"closed without its end: no return", {0, 0}, PD_BEGINSUBPATH | PD_CLOSEFIGURE, {Px(0, 0), Px(5, 0)},
         "LTPU0,0;PD5,0;"},
        {"band origin", {0, 300}, PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE,
         {Px(0, 0), Px(10, 0), {10 * 16, 10 * 16 + 8}}, "LTPU0,300;PD10,300,10,311,0,300;"},
    };
    for (const Case& c : cases) {
        VectorPage page(Record());
        VectorRecord record;
        record.Origin = c.origin;
        record.Flags = c.flags;
        record.Points = c.points;
        EmitRecord(page.Instance(), record);
        EXPECT_EQ(page.Emit(), c.text) << c.name;
    }
}

TEST_F(Capture, VectorBoxGrowsWhileCentring) {
    JobRecord r = Record();
    r.CenterEngraving = 1;
    VectorPage page(r);
    page.Stroke({{{Px(100, 200), Px(301, 401)}}});
    const BoundingBox& box = page.Instance().VectorBox;
    // The box holds the outermost points themselves, with nothing added for the width of the line.
    EXPECT_EQ(box.MinX, 100);
    EXPECT_EQ(box.MinY, 200);
    EXPECT_EQ(box.MaxX, 301);
    EXPECT_EQ(box.MaxY, 401);
}

// Stamp pages of a Combined job leave the box alone in the direct capture;
// the clipped capture extends it in every job, by what it cuts (the line
// ends at the clip's right edge, x 249).
TEST_F(Capture, VectorBoxInStampPages) {
    struct Case {
        const char* name;
        LONG jobType;
        bool clipped;
        bool grows;
    };
    const Case cases[] = {
        {"stamp, Combined, direct", kJobCombined, false, false},
        {"stamp, Vector, direct", kJobVector, false, true},
        {"stamp, Combined, clipped", kJobCombined, true, true},
    };
    // The line reaches x 301, but a clip whose exclusive right edge is 250 leaves 249 as its last
    // dot.
    auto right = [](const Case& c) { return c.clipped ? 249 : 301; };
    for (const Case& c : cases) {
        JobRecord r = Record(c.jobType);
        r.CenterEngraving = 1;
        r.RasterStamp = 1;
        VectorPage page(r);
        platform::ClipObjectPtr clip(c.clipped ? platform::CreateRectClip({0, 0, 250, 1000}) : nullptr);
        page.Stroke({{{Px(100, 200), Px(301, 200)}}}, 0, clip.get());
        const BoundingBox& box = page.Instance().VectorBox;
        EXPECT_EQ(box.MinX == 100 && box.MaxX == right(c), c.grows) << c.name;
        // 5100 and 0 are the starting values. Together with the check above, this rules out a box
        // that has changed on one side only.
        EXPECT_EQ(box.MinX == 5100 && box.MaxX == 0, !c.grows) << c.name;
    }
}

TEST(MixCode, Rop2ToRop3) {
    EXPECT_EQ(MixCode(R2_COPYPEN | (R2_COPYPEN << 8)), 0xF0F0u);
    // Each byte is converted by itself: black in the low byte gives 00 and white in the high byte
    // gives FF.
    EXPECT_EQ(MixCode(R2_BLACK | (R2_WHITE << 8)), 0xFF00u);
}

TEST(SelectLineType, PatternsPhasesAndLimits) {
    struct Case {
        const char* name;
        FLONG fl;
        std::vector<LONG> style;
        // The high word counts whole style units and the low word dots: (1 << 16) | 5 at 600 DPI
        // is 24 + 5 = 29 dots into the pattern.
        LONG state;
        LONG resolution;
        std::string text;
    };
    // The pattern is turned to start at the phase, and what was skipped returns at its end.
    // Lengths 72 and 24 with phase 10 give 62, 24, 10. Phase 80 falls 8 dots into the gap, so a
    // dash of length 0 comes first, then the remaining 16, the dash of 72 and the 8 skipped. In
    // the odd pattern 72, 24, 48 the last dash runs on into the first: phase 24 leaves 48, 24 and
    // 48 + 24 = 72.
    const Case cases[] = {
        {"3-1 at 600 DPI", 0, {3, 1}, 0, 600, "UL1,72,24LT1,4,1"},
        {"alternate", LA_ALTERNATE, {}, 0, 600, "UL1,24,24LT1,2,1"},
        {"start gap", LA_STARTGAP, {3, 1}, 0, 600, "UL1,0,72,24LT1,4,1"},
        {"phase inside the first entry", 0, {3, 1}, 10, 600, "UL1,62,24,10LT1,4,1"},
        {"phase past the first entry", 0, {3, 1}, 80, 600, "UL1,0,16,72,8LT1,4,1"},
        {"odd count with phase", 0, {3, 1, 2}, 1 << 16, 600, "UL1,48,24,72LT1,6,1"},
        // The first entry joins the last element before the wrap (both are
        // dashes of the odd pattern) and is not written again after it.
        {"odd count, phase in the second entry", 0, {3, 1, 2}, 80, 600, "UL1,0,16,120,8LT1,6,1"},
        {"odd count, phase in the last entry", 0, {3, 1, 2}, 100, 600, "UL1,116,24,4LT1,6,1"},
        {"phase on an entry's start", 0, {3, 1}, 72, 600, "UL1,0,24,72,0LT1,4,1"},
        {"phase from both words", 0, {3, 1}, (1 << 16) | 5, 600, "UL1,43,24,29LT1,4,1"},
        {"alternate at 300 DPI with a phase", LA_ALTERNATE, {}, 6, 300, "UL1,6,12,6LT1,2,1"},
        {"zero-length style is solid", 0, {0, 0}, 0, 600, "LT"},
        {"no style", 0, {}, 0, 600, "LT"},
    };
    for (const Case& c : cases) {
        JobRecord r = Record();
        VectorPage page(r);
        // Overrides the 600 of the record; at 300 a unit is 12 dots, so phase 6 splits the first
        // dash into 6 and 6.
        page.Instance().Resolution = c.resolution;
        LineAttrsCopy la;
        la.Attributes.fl = c.fl;
        // The count is kept equal to the number of entries copied below; the alternate style has
        // none and takes its pattern from the flag.
        la.Attributes.cstyle = static_cast<ULONG>(c.style.size());
        la.Attributes.elStyleState.l = c.state;
        for (LONG v : c.style) {
            FLOAT_LONG e;
            e.l = v;
            la.Style.push_back(e);
        }
        SelectLineType(page.Instance(), &la);
        EXPECT_EQ(page.Emit(), c.text) << c.name;
    }
}

TEST(SelectLineType, AtMostTwentyElementsAndSolidWrittenOnce) {
    VectorPage page(Record());
    LineAttrsCopy la;
    // More entries than the command takes, so the rest must be cut off.
    la.Attributes.cstyle = 24;
    la.Attributes.fl = LA_STARTGAP;
    for (int i = 0; i < 24; ++i) {
        FLOAT_LONG e;
        e.l = 1;
        la.Style.push_back(e);
    }
    SelectLineType(page.Instance(), &la);
    // The change from dashes back to solid writes LT once; the repeated call finds solid already
    // chosen and adds nothing.
    SelectLineType(page.Instance(), nullptr);
    SelectLineType(page.Instance(), nullptr);
    std::string expected = "UL1,0";
    for (int i = 0; i < 18; ++i) expected += ",24";  // 18 style entries, below the limit of 19
    // The total is 18 units, the entries actually written, and not the 24 of the full style.
    expected += "LT1,18,1LT";
    EXPECT_EQ(page.Emit(), expected);
}

}  // namespace
}  // namespace orvale::test
