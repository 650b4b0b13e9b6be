// The engine's surfaces, palettes and abort check, with their fault switches.
#include <winddi.h>

#include "platform/engine_surface.h"
#include "platform_test/engine_control.h"

#include <gtest/gtest.h>

namespace {

using namespace orvale::platform;

// Calls the engine functions directly, without the driver, and compares their results with what
// the control header's counters and queries report. The tests either take a handle through
// creation, use and deletion, or arm a fault and watch which call it hits. The switches and abort
// flags are set through free functions rather than held in the fixture, so teardown resets them
// after each test.
class Engine : public ::testing::Test {
protected:
    void TearDown() override { ResetEngineControls(); }
};

// A row takes three bytes a pixel, rounded up to a multiple of four: 5 pixels need 15 bytes and
// get 16, while 4 pixels need exactly 12. The width argument is 8 in both cases, so the stride has
// to come from the pixel width.
TEST_F(Engine, BitmapsPadRowsToFourBytesAndStartWhereAsked) {
    struct Case {
        LONG cx, cy;
        FLONG fl;
        LONG delta;
    };
    const Case cases[] = {{5, 3, BMF_TOPDOWN, 16}, {4, 2, BMF_TOPDOWN, 12}, {5, 3, 0, -16}};
    for (const Case& c : cases) {
        HBITMAP bitmap = EngCreateBitmap({c.cx, c.cy}, 8, BMF_24BPP, c.fl, nullptr);
        ASSERT_NE(bitmap, nullptr);
        auto hsurf = reinterpret_cast<HSURF>(bitmap);
        SURFOBJ* so = EngLockSurface(hsurf);
        EXPECT_EQ(so->lDelta, c.delta);
        EXPECT_EQ(so->cjBits, static_cast<ULONG>((c.delta < 0 ? -c.delta : c.delta) * c.cy));
        EXPECT_EQ(so->iBitmapFormat, static_cast<ULONG>(BMF_24BPP));
        EXPECT_EQ(static_cast<BYTE*>(so->pvBits)[0], 0);
        if (c.delta > 0) {
            EXPECT_EQ(so->pvScan0, so->pvBits);
        } else {
            // Bottom-up, the first scan line lies last in memory. For 5 by 3 that is 2 * 16 = 32
            // bytes past pvBits, and the negative lDelta steps back from there.
            EXPECT_EQ(so->pvScan0, static_cast<BYTE*>(so->pvBits) + (c.cy - 1) * -c.delta);
        }
        EXPECT_TRUE(EngDeleteSurface(hsurf));
        EXPECT_FALSE(EngDeleteSurface(hsurf));
    }
    EXPECT_EQ(LiveSurfaceCount(), 0u);
}

TEST_F(Engine, RefusesBitmapsAboveTheSwitchSize) {
    FailBitmapsAbove(1000);
    SetLastError(0);
    // Twenty rows of 60 bytes make 1200, above the limit of 1000.
    EXPECT_EQ(EngCreateBitmap({20, 20}, 24, BMF_24BPP, BMF_TOPDOWN, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    HBITMAP small = EngCreateBitmap({10, 10}, 24, BMF_24BPP, BMF_TOPDOWN, nullptr);  // 320 bytes
    ASSERT_NE(small, nullptr);
    EngDeleteSurface(reinterpret_cast<HSURF>(small));
    EXPECT_EQ(EngCreateBitmap({0, 10}, 0, BMF_24BPP, 0, nullptr), nullptr);
}

TEST_F(Engine, AssociationCarriesTheDeviceAndItsInstance) {
    auto hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({8, 8}, 8, BMF_24BPP, BMF_TOPDOWN, nullptr));
    const auto hdev = reinterpret_cast<HDEV>(0x4400);
    const auto dhpdev = reinterpret_cast<DHPDEV>(0x8800);
    BindDevice(hdev, dhpdev);
    FailNthAssociateSurface(1);
    // The armed failure is used up by this call, so the same association succeeds on the next
    // line.
    EXPECT_FALSE(EngAssociateSurface(hsurf, hdev, HOOK_STROKEPATH));
    EXPECT_TRUE(EngAssociateSurface(hsurf, hdev, HOOK_STROKEPATH));
    EXPECT_TRUE(EngMarkBandingSurface(hsurf));
    const SurfaceFacts facts = QuerySurface(hsurf);
    EXPECT_TRUE(facts.valid && facts.banding);
    EXPECT_EQ(facts.hooks, static_cast<FLONG>(HOOK_STROKEPATH));
    EXPECT_EQ(EngLockSurface(hsurf)->dhpdev, dhpdev);
    EXPECT_EQ(EngLockSurface(hsurf)->hdev, hdev);
    UnbindDevice(hdev);
    EngDeleteSurface(hsurf);
    EXPECT_FALSE(QuerySurface(hsurf).valid);
    EXPECT_FALSE(EngAssociateSurface(hsurf, hdev, 0));
}

TEST_F(Engine, AbortIsPerJobOrAfterChecks) {
    SURFOBJ a{}, b{};
    a.hdev = reinterpret_cast<HDEV>(0x10);
    b.hdev = reinterpret_cast<HDEV>(0x20);
    EXPECT_FALSE(EngCheckAbort(&a));
    SetJobAborted(a.hdev, true);
    EXPECT_TRUE(EngCheckAbort(&a));
    EXPECT_FALSE(EngCheckAbort(&b));
    SetJobAborted(a.hdev, false);
    // The count runs across surfaces: the first check passes, the second aborts, and later checks
    // stay aborted, even for a, whose own flag was cleared.
    AbortAfterChecks(2);
    EXPECT_FALSE(EngCheckAbort(&b));
    EXPECT_TRUE(EngCheckAbort(&b));
    EXPECT_TRUE(EngCheckAbort(&a));
}

TEST_F(Engine, PalettesComeAndGo) {
    const unsigned before = LivePaletteCount();
    HPALETTE p = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LivePaletteCount(), before + 1);
    EXPECT_TRUE(EngDeletePalette(p));
    EXPECT_FALSE(EngDeletePalette(p));
    FailNthCreatePalette(1);
    EXPECT_EQ(EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(LivePaletteCount(), before);
}

}  // namespace
