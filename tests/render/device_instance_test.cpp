// The instance check and the centring commands, on instances built by hand.
#include "render/centering.h"
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "render/output_stream.h"

#include "platform_test/engine_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace orvale::render;

namespace {

// A zeroed instance with its tags, a buffer and both outputs off.
struct HandMadeInstance {
    HandMadeInstance() : block(std::make_unique<DeviceInstance>()) {
        DeviceInstance& i = *block;
        // Zeroing comes first, since it would wipe the tags and settings made below.
        i = {};
        i.StartTag = kInstanceStartTag;
        i.Size = sizeof(DeviceInstance);
        i.EndTag = kInstanceEndTag;
        i.Record = DefaultJobRecord();
        i.Record.SendToLaser = 0;
        i.Record.SendToManager = 0;
        // The zeroing left a null handle here; the queue file is marked as not open with
        // INVALID_HANDLE_VALUE instead.
        i.Queue.File = INVALID_HANDLE_VALUE;
        i.Resolution = 600;
        ObtainOutputBuffer(&i);
        surface.dhpdev = reinterpret_cast<DHPDEV>(&i);
    }
    // The destructor body runs before the members are destroyed, so the instance still exists
    // while its buffer is released.
    ~HandMadeInstance() { ReleaseOutputBuffer(block.get()); }
    std::string Output() const {
        // The length comes from OutputCount, not from a terminating NUL.
        return {reinterpret_cast<const char*>(block->pOutputBuffer), block->OutputCount};
    }
    std::unique_ptr<DeviceInstance> block;
    SURFOBJ surface{};
};

TEST(InstanceCheck, RefusesAForeignSurface) {
    struct Case {
        const char* name;
        // Each entry damages one field of an otherwise valid instance, so a refusal can be traced
        // to that field alone.
        void (*spoil)(DeviceInstance&);
    };
    const Case cases[] = {
        {"start tag", [](DeviceInstance& i) { i.StartTag = 0x746F6C51; }},
        {"size", [](DeviceInstance& i) { i.Size -= 4; }},
        {"end tag", [](DeviceInstance& i) { i.EndTag = 0; }},
    };
    for (const Case& c : cases) {
        HandMadeInstance made;
        c.spoil(*made.block);
        // Clearing the error first keeps one case's code from passing for the next one's.
        SetLastError(0);
        EXPECT_FALSE(DrvStartPage(&made.surface)) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.name;
        // A refused call must not have written anything to the buffer.
        EXPECT_EQ(made.block->OutputCount, 0u) << c.name;
    }
    // Here dhpdev is null, so there is no instance to check at all.
    SURFOBJ none{};
    EXPECT_FALSE(DrvStartPage(&none));
    EXPECT_FALSE(DrvStartPage(nullptr));
}

TEST(InstanceCheck, RemembersTheSurfaceAndLatchesACancelledJob) {
    HandMadeInstance made;
    EXPECT_EQ(CheckInstance(&made.surface), made.block.get());
    // A successful check also stores the surface in the instance.
    EXPECT_EQ(made.block->pso, &made.surface);
    EXPECT_FALSE(JobHasFailed(*made.block));
    made.surface.hdev = reinterpret_cast<HDEV>(0x5150);
    // The abort is set for the handle in the surface's hdev, and the next CheckInstance picks it
    // up from there.
    orvale::platform::SetJobAborted(made.surface.hdev, true);
    EXPECT_EQ(CheckInstance(&made.surface), nullptr);
    EXPECT_TRUE(JobHasFailed(*made.block));
    // Once the failure is latched, writing is refused as well and returns -1.
    EXPECT_EQ(WriteText(made.block.get(), "x"), -1);
    // The abort flag lives outside the instance and would otherwise carry over into later tests.
    orvale::platform::ResetEngineControls();
}

TEST(Centering, WritesTheChosenPointAndTheBoxCorner) {
    struct Case {
        LONG mode;
        LONG jobType;
        BoundingBox vector;
        BoundingBox raster;
        const char* expected;
    };
    // Boxes read left, top, right, bottom; U and Z carry the chosen point, V and W the box's top
    // and left. For {100, 200, 301, 401} the middle is 401 / 2 = 200 across and 601 / 2 = 300
    // down, halves dropped. A combined job takes the union of both boxes, {10, 50, 200, 90}, whose
    // centre is 105, 70. Job type 7 uses neither box, so all four numbers are zero.
    const Case cases[] = {
        {kCenterLeft, kJobVector, {100, 200, 301, 401}, {}, "\x1b&l100U\x1b&l300Z\x1b&l200V\x1b&l100W"},
        {kCenterTop, kJobVector, {100, 200, 301, 401}, {}, "\x1b&l200U\x1b&l200Z\x1b&l200V\x1b&l100W"},
        {kCenterCenter, kJobRaster, {}, {10, 20, 31, 41}, "\x1b&l20U\x1b&l30Z\x1b&l20V\x1b&l10W"},
        {kCenterCenter, kJobCombined, {100, 50, 200, 60}, {10, 80, 150, 90}, "\x1b&l105U\x1b&l70Z\x1b&l50V\x1b&l10W"},
        {kCenterCenter, 7, {100, 50, 200, 60}, {10, 80, 150, 90}, "\x1b&l0U\x1b&l0Z\x1b&l0V\x1b&l0W"},
    };
    for (const Case& c : cases) {
        HandMadeInstance made;
        made.block->Record.CenterMode = c.mode;
        made.block->Record.JobType = c.jobType;
        made.block->VectorBox = c.vector;
        made.block->RasterBox = c.raster;
        WriteCentering(*made.block);
        EXPECT_EQ(made.Output(), c.expected) << c.mode << " " << c.jobType;
    }
}

TEST(Centering, PageCenterUsesThePrintableArea) {
    HandMadeInstance made;
    made.block->Record.CenterMode = kCenterPage;
    made.block->Record.JobType = kJobVector;
    // 215900 thousandths of a millimetre are 8.5 inches, or 5100 dots at 600 DPI, and half of that
    // is 2550; the height gives 6600 / 2 = 3300. The corner is written as 1, 1 although both boxes
    // are zero here.
    made.block->Geometry.PrintableWidth = 215900;
    made.block->Geometry.PrintableHeight = 279400;
    WriteCentering(*made.block);
    EXPECT_EQ(made.Output(), "\x1b&l2550U\x1b&l3300Z\x1b&l1V\x1b&l1W");
}

}  // namespace
