// The driver's exports, its function table, GDIINFO and DEVINFO, and the
// device instance built from a spooler printer.
#include "render/device_caps.h"
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "tests/render/render_test_support.h"

#include <winspool.h>

#include <cstring>

namespace orvale::test {
namespace {

TEST(DrvQueryDriverInfo, AnswersUserModeInFourBytes) {
    struct Case {
        DWORD mode;
        DWORD bufferSize;
        bool withBuffer;
        BOOL result;
        DWORD error;
    };
    const Case cases[] = {
        {DRVQUERY_USERMODE, 4, true, TRUE, 0},
        {DRVQUERY_USERMODE, 3, true, FALSE, ERROR_INSUFFICIENT_BUFFER},
        {DRVQUERY_USERMODE, 4, false, FALSE, ERROR_INSUFFICIENT_BUFFER},
        {2, 4, true, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        DWORD value = 0xDEAD;
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_EQ(DrvQueryDriverInfo(c.mode, c.withBuffer ? &value : nullptr, c.bufferSize, &needed), c.result);
        if (c.result) {
            EXPECT_EQ(value, 1u);
        } else {
            EXPECT_EQ(GetLastError(), c.error);
        }
        if (c.mode == DRVQUERY_USERMODE) {
            EXPECT_EQ(needed, 4u);
        }
    }
}

TEST(DrvEnableDriver, HandsOverTheFifteenEntriesInOrder) {
    DRVENABLEDATA data{};
    ASSERT_TRUE(DrvEnableDriver(DDI_DRIVER_VERSION_NT5, sizeof data, &data));
    EXPECT_EQ(data.iDriverVersion, 0x20000u);
    ASSERT_EQ(data.c, 15u);
    const ULONG order[] = {8, 0, 7, 1, 2, 3, 4, 57, 58, 32, 33, 35, 34, 24, 14};
    for (ULONG i = 0; i < 15; ++i) EXPECT_EQ(data.pdrvfn[i].iFunc, order[i]) << i;
    EXPECT_EQ(data.pdrvfn[14].pfn, reinterpret_cast<PFN>(reinterpret_cast<void*>(&DrvStrokePath)));
    DrvDisableDriver();
}

TEST(DrvEnableDriver, RefusesOldEnginesAndShortData) {
    DRVENABLEDATA data{};
    SetLastError(0);
    EXPECT_FALSE(DrvEnableDriver(0x1FFFF, sizeof data, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL));
    EXPECT_FALSE(DrvEnableDriver(DDI_DRIVER_VERSION_NT5, 15, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A device instance of a test printer, as GDI makes one.
class Instance : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        DRVENABLEDATA data{};
        ASSERT_TRUE(DrvEnableDriver(DDI_DRIVER_VERSION_NT5, sizeof data, &data));
    }
    void TearDown() override {
        for (DHPDEV d : instances_) DrvDisablePDEV(d);
        for (HANDLE h : printers_) ClosePrinter(h);
        DrvDisableDriver();
        PrinterFixture::TearDown();
    }
    DHPDEV Enable(const JobRecord& record, GDIINFO* info = nullptr, ULONG cjCaps = sizeof(GDIINFO),
                  const char16_t* printer = kTestPrinter) {
        std::u16string name(printer);
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
        printers_.push_back(h);
        JobRecord copy = record;
        GDIINFO local;
        DEVINFO devInfo;
        DHPDEV d = DrvEnablePDEV(&copy.dmPublic, nullptr, 0, nullptr, cjCaps,
                                 reinterpret_cast<ULONG*>(info ? info : &local), sizeof devInfo, &devInfo,
                                 hdev_, name.data(), h);
        if (d != nullptr) {
            instances_.push_back(d);
            DrvCompletePDEV(d, hdev_);
        }
        return d;
    }
    HDEV hdev_ = reinterpret_cast<HDEV>(0x7700);
    std::vector<DHPDEV> instances_;
    std::vector<HANDLE> printers_;
};

TEST_F(Instance, GdiInfoAtTwelveHundredDpi) {
    GDIINFO info;
    ASSERT_NE(Enable(PieceRecord(2159, 2794, 1200), &info), nullptr);
    EXPECT_EQ(info.ulVersion, 0x500u);
    EXPECT_EQ(info.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
    EXPECT_EQ(info.ulHorzSize, 215u);
    EXPECT_EQ(info.ulVertSize, 279u);
    EXPECT_EQ(info.ulHorzRes, 10200u);
    EXPECT_EQ(info.ulVertRes, 13200u);
    EXPECT_EQ(info.cBitsPixel, 24u);
    EXPECT_EQ(info.ulNumColors, 0x1000000u);
    EXPECT_EQ(info.ulLogPixelsX, 1200u);
    EXPECT_EQ(info.ulAspectX, 120u);
    EXPECT_EQ(info.ulAspectY, 120u);
    EXPECT_EQ(info.ulAspectXY, 170u);
    EXPECT_EQ(info.denStyleStep, 48);
    EXPECT_EQ(info.szlPhysSize.cx, 10200);
    EXPECT_EQ(info.ulNumPalReg, 256u);
    EXPECT_EQ(info.ulDevicePelsDPI, 600u);
    EXPECT_EQ(info.ulPrimaryOrder, static_cast<ULONG>(PRIMARY_ORDER_CBA));
    EXPECT_EQ(info.ciDevice.Red.x, OwnColorInfo()[0]);
}

TEST_F(Instance, GdiInfoAtFiveHundredDpiHasNoLogicalPixelsOrAspect) {
    // The merge keeps 500 DPI out of a record, so the instance is set to it
    // after the fact.
    DHPDEV d = Enable(PieceRecord(2159, 2794, 600));
    ASSERT_NE(d, nullptr);
    auto* instance = reinterpret_cast<DeviceInstance*>(d);
    instance->Resolution = 500;
    GDIINFO info;
    BuildGdiInfo(*instance, info);
    EXPECT_EQ(info.ulHorzRes, 4250u);
    EXPECT_EQ(info.denStyleStep, 20);
    EXPECT_EQ(info.ulLogPixelsX, 0u);
    EXPECT_EQ(info.ulLogPixelsY, 0u);
    EXPECT_EQ(info.ulAspectX, 0u);
    EXPECT_EQ(info.ulAspectXY, 0u);
}

TEST_F(Instance, ShortCapsBufferGetsOnlyItsBytes) {
    BYTE buffer[sizeof(GDIINFO)];
    std::memset(buffer, 0xAB, sizeof buffer);
    ASSERT_NE(Enable(DocumentRecord(), reinterpret_cast<GDIINFO*>(buffer), 100), nullptr);
    EXPECT_EQ(reinterpret_cast<GDIINFO*>(buffer)->ulVersion, 0x500u);
    for (std::size_t i = 100; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << i;
}

TEST_F(Instance, ResetAcrossPrintersIsRefused) {
    AddPrinter(kOtherPrinter, PlainMachine());
    DHPDEV first = Enable(DocumentRecord());
    DHPDEV again = Enable(DocumentRecord());
    DHPDEV other = Enable(DocumentRecord(), nullptr, sizeof(GDIINFO), kOtherPrinter);
    ASSERT_TRUE(first && again && other);
    EXPECT_TRUE(DrvResetPDEV(first, again));
    SetLastError(0);
    EXPECT_FALSE(DrvResetPDEV(first, other));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Instance, PaletteFailureFailsTheInstance) {
    platform::FailNthCreatePalette(1);
    EXPECT_EQ(Enable(DocumentRecord()), nullptr);
    EXPECT_EQ(platform::LivePaletteCount(), 0u);
}

TEST_F(Instance, BigBedIsBandedInBandsOfWholeRows) {
    DHPDEV d = Enable(PieceRecord(6096, 3048, 1200));  // 28800 x 14400 dots
    ASSERT_NE(d, nullptr);
    HSURF hsurf = DrvEnableSurface(d);
    ASSERT_NE(hsurf, nullptr);
    const SURFOBJ* so = EngLockSurface(hsurf);
    EXPECT_EQ(so->sizlBitmap.cx, 28800);
    EXPECT_EQ(so->sizlBitmap.cy, 2330);
    EXPECT_EQ(reinterpret_cast<DeviceInstance*>(d)->Band.Banding, 1);
    DrvDisableSurface(d);
    EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

TEST_F(Instance, LetterAtTwelveHundredIsOnePageUnlessTheBitmapCannotBeHad) {
    DHPDEV d = Enable(PieceRecord(2159, 2794, 1200));  // 10200 x 13200 dots
    ASSERT_NE(d, nullptr);
    HSURF whole = DrvEnableSurface(d);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(EngLockSurface(whole)->sizlBitmap.cy, 13200);
    DrvDisableSurface(d);

    platform::FailBitmapsAbove(300u * 1024 * 1024);
    HSURF banded = DrvEnableSurface(d);
    ASSERT_NE(banded, nullptr);
    EXPECT_EQ(EngLockSurface(banded)->sizlBitmap.cy, 67108864 / 10200);
    EXPECT_EQ(reinterpret_cast<DeviceInstance*>(d)->Band.Banding, 1);
    DrvDisableSurface(d);
}

TEST_F(Instance, AssociationFailureLeavesNoSurface) {
    DHPDEV d = Enable(PieceRecord(254, 254, 75));
    ASSERT_NE(d, nullptr);
    platform::FailNthAssociateSurface(1);
    EXPECT_EQ(DrvEnableSurface(d), nullptr);
    EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

}  // namespace
}  // namespace orvale::test
