// The driver's exports, its function table, GDIINFO and DEVINFO, and the
// device instance built from a spooler printer.
#include "render/device_caps.h"
#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "platform/engine_surface.h"
#include "tests/render/render_test_support.h"

#include <winspool.h>

#include <array>
#include <cstdint>
#include <cstring>

using namespace orvale::render;

namespace orvale::test {
namespace {

// Checks the driver's exports as GDI would call them, from the function table to surfaces and
// whole documents. The first tests call the version query and DrvEnableDriver directly. The rest
// share a fixture that enables the driver, opens a test printer and builds an instance from a job
// record; some go on to enable a surface and print pages into the queue folder. Failures are
// provoked through switches in the platform layer, whose counts of live palettes and surfaces then
// show whether anything was left behind. Teardown disables what the fixture still lists.
TEST(DrvQueryDriverInfo, AnswersUserModeInFourBytes) {
    struct Case {
        DWORD mode;
        DWORD bufferSize;
        bool withBuffer;
        BOOL result;
        DWORD error;
    };
    // A buffer size below four and a missing buffer give the same error, even when the stated size
    // would do. A mode other than DRVQUERY_USERMODE is refused as a bad parameter.
    const Case cases[] = {
        {DRVQUERY_USERMODE, 4, true, TRUE, 0},
        {DRVQUERY_USERMODE, 3, true, FALSE, ERROR_INSUFFICIENT_BUFFER},
        {DRVQUERY_USERMODE, 4, false, FALSE, ERROR_INSUFFICIENT_BUFFER},
        {2, 4, true, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // The filler differs from the expected answer of 1, so a call that succeeds without
        // writing the value is noticed.
        DWORD value = 0xDEAD;
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_EQ(DrvQueryDriverInfo(c.mode, c.withBuffer ? &value : nullptr, c.bufferSize, &needed), c.result);
        if (c.result) {
            EXPECT_EQ(value, 1u);
        } else {
            EXPECT_EQ(GetLastError(), c.error);
        }
        // The needed size is reported even when the call fails, so a caller can come back with a
        // large enough buffer.
        if (c.mode == DRVQUERY_USERMODE) {
            EXPECT_EQ(needed, 4u);
        }
    }
}

TEST(DrvEnableDriver, HandsOverTheFifteenEntriesInOrder) {
    DRVENABLEDATA data{};
    ASSERT_TRUE(DrvEnableDriver(DDI_DRIVER_VERSION_NT5, sizeof data, &data));
    EXPECT_EQ(data.iDriverVersion, 0x20000u);
    // Fatal, because the loop below reads fifteen entries from the driver's table.
    ASSERT_EQ(data.c, 15u);
    // These are the function indexes in table order, which is not numeric order; a new entry
    // changes both this list and the count.
    const ULONG order[] = {8, 0, 7, 1, 2, 3, 4, 57, 58, 32, 33, 35, 34, 24, 14};
    for (ULONG i = 0; i < 15; ++i) EXPECT_EQ(data.pdrvfn[i].iFunc, order[i]) << i;
    // DrvStrokePath has index 14 and also sits in slot 14, the last of the table.
    EXPECT_EQ(data.pdrvfn[14].pfn, reinterpret_cast<PFN>(reinterpret_cast<void*>(&DrvStrokePath)));
    DrvDisableDriver();
}

TEST(DrvEnableDriver, RefusesOldEnginesAndShortData) {
    DRVENABLEDATA data{};
    SetLastError(0);
    // 0x1FFFF is one below the lowest version accepted here, 0x20000.
    EXPECT_FALSE(DrvEnableDriver(0x1FFFF, sizeof data, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL));
    EXPECT_FALSE(DrvEnableDriver(DDI_DRIVER_VERSION_NT5, 15, &data));
    // The error was not cleared in between, but the earlier refusal left a different code, so this
    // one must be new.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A device instance of a test printer, as GDI makes one.
class Instance : public PrinterFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, as the test printer has to exist before a test calls
        // Enable.
        PrinterFixture::SetUp();
        DRVENABLEDATA data{};
        ASSERT_TRUE(DrvEnableDriver(DDI_DRIVER_VERSION_NT5, sizeof data, &data));
    }
    // Undoes the setup in reverse: instances go before the printer handles they were made with,
    // and the driver is disabled only after its last instance.
    void TearDown() override {
        for (DHPDEV d : instances_) DrvDisablePDEV(d);
        for (HANDLE h : printers_) ClosePrinter(h);
        DrvDisableDriver();
        PrinterFixture::TearDown();
    }
    // Builds an instance the way GDI does: open the printer, call DrvEnablePDEV, then
    // DrvCompletePDEV. Returns null when the driver refuses, which several tests expect. Results
    // the caller did not ask for go into locals.
    DHPDEV Enable(const JobRecord& record, GDIINFO* info = nullptr, ULONG cjCaps = sizeof(GDIINFO),
                  const char16_t* printer = kTestPrinter, DEVINFO* devInfo = nullptr, ULONG cPat = 0,
                  HSURF* patterns = nullptr) {
        std::u16string name(printer);
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
        // Listed before the instance is tried, so the handle is closed in teardown even if
        // DrvEnablePDEV fails.
        printers_.push_back(h);
        // DrvEnablePDEV takes a writable DEVMODE, so it gets a copy and the caller's record stays
        // as it was.
        JobRecord copy = record;
        GDIINFO local;
        DEVINFO localDevInfo;
        DHPDEV d = DrvEnablePDEV(&copy.dmPublic, nullptr, cPat, patterns, cjCaps,
                                 reinterpret_cast<ULONG*>(info ? info : &local), sizeof(DEVINFO),
                                 devInfo ? devInfo : &localDevInfo, hdev_, name.data(), h);
        // Only a real instance is completed and listed; a null one must not reach DrvDisablePDEV
        // in teardown.
        if (d != nullptr) {
            instances_.push_back(d);
            DrvCompletePDEV(d, hdev_);
        }
        return d;
    }
    // Every instance of a test gets this same handle, so a test that binds it to one instance has
    // to unbind it before binding another.
    HDEV hdev_ = reinterpret_cast<HDEV>(0x7700);
    std::vector<DHPDEV> instances_;
    std::vector<HANDLE> printers_;
};

TEST_F(Instance, GdiInfoAtTwelveHundredDpi) {
    GDIINFO info;
    // The size is in tenths of a millimetre: 215.9 by 279.4 mm is 8.5 by 11 inches, which gives
    // 10200 by 13200 dots at 1200 DPI. The size in whole millimetres drops the fraction, 215 and
    // 279.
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
    // The diagonal of 120 by 120 is 169.7, rounded to 170.
    EXPECT_EQ(info.ulAspectXY, 170u);
    // 1200 / 25 = 48; the 500 DPI test gets 20 by the same rule.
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
    // Called directly, because the GDIINFO filled in by DrvEnablePDEV would still describe 600
    // DPI.
    BuildGdiInfo(*instance, info);
    // 8.5 inches at 500 DPI are 4250 dots, so the page size still follows the resolution while the
    // logical pixels and aspect are zero.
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
    // The driver is told of 100 bytes although the buffer is larger, so a write past the stated
    // size lands in the 0xAB filler and shows.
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
    // Two instances of one printer may replace each other; the third belongs to another printer
    // and is refused below.
    EXPECT_TRUE(DrvResetPDEV(first, again));
    SetLastError(0);
    EXPECT_FALSE(DrvResetPDEV(first, other));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Instance, DevInfoDescribesAHalftoningPrinterWithItsPalette) {
    struct Case {
        const char16_t* printer;
        std::uint32_t descriptionFlags;
        FLONG caps;
    };
    // Bit 0x0002 in the machine description adds 0x0100 to the graphics capabilities; nothing else
    // differs between the two.
    const Case cases[] = {
        {u"Laser Plain", 0x0001, 0x2010},
        {u"Laser Opaque", 0x0003, 0x2110},
    };
    for (const Case& c : cases) {
        DescriptionSource machine = PlainMachine();
        machine.flags = c.descriptionFlags;
        AddPrinter(c.printer, machine);
        DEVINFO info;
        // With this filler in place, the zeros expected below must have been written by the
        // driver.
        std::memset(&info, 0xAB, sizeof info);
        DHPDEV d = Enable(DocumentRecord(), nullptr, sizeof(GDIINFO), c.printer, &info);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(info.flGraphicsCaps, c.caps);
        EXPECT_EQ(info.iDitherFormat, static_cast<ULONG>(BMF_8BPP));
        EXPECT_EQ(info.cxDither, 0);
        EXPECT_EQ(info.cyDither, 0);
        EXPECT_EQ(info.cFonts, 0u);
        EXPECT_EQ(info.flGraphicsCaps2, 0u);
        ASSERT_NE(info.hpalDefault, nullptr);
        EXPECT_EQ(info.hpalDefault, reinterpret_cast<DeviceInstance*>(d)->hpalDefault);
    }
    // Both instances stay enabled until teardown, and each owns one palette.
    EXPECT_EQ(platform::LivePaletteCount(), 2u);
}

TEST_F(Instance, OffersNoStandardPatterns) {
    constexpr ULONG kPatterns = 6;  // the standard hatch patterns GDI asks for
    HSURF patterns[kPatterns];
    // A non-null filler shows that the driver clears each slot itself.
    std::fill(std::begin(patterns), std::end(patterns), reinterpret_cast<HSURF>(0x99));
    ASSERT_NE(Enable(DocumentRecord(), nullptr, sizeof(GDIINFO), kTestPrinter, nullptr, kPatterns, patterns),
              nullptr);
    for (HSURF p : patterns) EXPECT_EQ(p, nullptr);
}

TEST_F(Instance, PrinterWithoutDriverInformationGetsNoInstance) {
    platform::FailSpoolerCall(platform::SpoolerCall::GetPrinterDriver, ERROR_ACCESS_DENIED);
    EXPECT_EQ(Enable(DocumentRecord()), nullptr);
    platform::ClearSpoolerCallFaults();
    // The refused instance must not leave a palette behind, as no DrvDisablePDEV will follow for
    // it.
    EXPECT_EQ(platform::LivePaletteCount(), 0u);
}

// The printable area is the form on the bed less the device margins; the
// page GDI draws is the form's imageable area inside it.
TEST_F(Instance, PageGeometryFollowsTheBedAndItsMargins) {
    struct Case {
        const char16_t* printer;
        std::int32_t bedWidth;
        std::int32_t bedLength;
        std::array<std::int32_t, 4> margins;  // left, top, right, bottom
        PageGeometry geometry;
        ULONG horzRes, vertRes;
        POINTL physOffset;
        SIZEL physSize;
    };
    // Lengths are in thousandths of a millimetre and dots are at 600 DPI, rounded to nearest. With
    // margins, 215900 - 1000 - 3000 = 211900 wide is 5005.5 dots, so 5006, and the left offset of
    // 1000 is 23.6, so 24. The narrow bed is smaller than the form, so the form is cut to 200000
    // by 250000 before the margins come off, leaving 198000, or 4677 dots.
    const Case cases[] = {
        {u"Laser Margins", 609600, 304800, {1000, 2000, 3000, 4000},
         {211900, 273400, 1000, 2000, 215900, 279400, 211900, 273400}, 5006, 6458, {24, 47}, {5100, 6600}},
        {u"Laser Bare", 609600, 304800, {}, {215900, 279400, 0, 0, 215900, 279400, 215900, 279400}, 5100, 6600,
         {0, 0}, {5100, 6600}},
        {u"Laser Narrow", 200000, 250000, {1000, 0, 1000, 0}, {198000, 250000, 1000, 0, 200000, 250000, 198000, 250000},
         4677, 5906, {24, 0}, {4724, 5906}},
    };
    for (const Case& c : cases) {
        DescriptionSource machine = PlainMachine(c.bedWidth, c.bedLength);
        machine.margins = c.margins;
        AddPrinter(c.printer, machine);
        GDIINFO info;
        DHPDEV d = Enable(DocumentRecord(), &info, sizeof info, c.printer);
        ASSERT_NE(d, nullptr);
        const PageGeometry& g = reinterpret_cast<DeviceInstance*>(d)->Geometry;
        EXPECT_EQ(g.PrintableWidth, c.geometry.PrintableWidth);
        EXPECT_EQ(g.PrintableHeight, c.geometry.PrintableHeight);
        EXPECT_EQ(g.ImageableLeft, c.geometry.ImageableLeft);
        EXPECT_EQ(g.ImageableTop, c.geometry.ImageableTop);
        EXPECT_EQ(g.FormWidth, c.geometry.FormWidth);
        EXPECT_EQ(g.FormHeight, c.geometry.FormHeight);
        EXPECT_EQ(g.ImageableWidth, c.geometry.ImageableWidth);
        EXPECT_EQ(g.ImageableHeight, c.geometry.ImageableHeight);
        EXPECT_EQ(info.ulHorzRes, c.horzRes);
        EXPECT_EQ(info.ulVertRes, c.vertRes);
        // Whole millimetres, fraction dropped: 211900 becomes 211.
        EXPECT_EQ(info.ulHorzSize, static_cast<ULONG>(c.geometry.ImageableWidth / 1000));
        EXPECT_EQ(info.ptlPhysOffset.x, c.physOffset.x);
        EXPECT_EQ(info.ptlPhysOffset.y, c.physOffset.y);
        EXPECT_EQ(info.szlPhysSize.cx, c.physSize.cx);
        EXPECT_EQ(info.szlPhysSize.cy, c.physSize.cy);
    }
}

TEST_F(Instance, PaletteFailureFailsTheInstance) {
    // Makes the first palette creation fail; the driver must then give up the whole instance, not
    // go on without a palette.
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
    // 67108864 / 28800 rows, far fewer than the page's 14400.
    EXPECT_EQ(so->sizlBitmap.cy, 2330);
    EXPECT_EQ(reinterpret_cast<DeviceInstance*>(d)->Band.Banding, 1);
    DrvDisableSurface(d);
    // The instance is still enabled here; DrvDisableSurface alone has to free the surface.
    EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

TEST_F(Instance, LetterAtTwelveHundredIsOnePageUnlessTheBitmapCannotBeHad) {
    DHPDEV d = Enable(PieceRecord(2159, 2794, 1200));  // 10200 x 13200 dots
    ASSERT_NE(d, nullptr);
    HSURF whole = DrvEnableSurface(d);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(EngLockSurface(whole)->sizlBitmap.cy, 13200);
    DrvDisableSurface(d);

    // The whole page needs 10200 x 13200 x 3 = 403920000 bytes, above this limit of 314572800. A
    // band of 6579 rows needs 201317400 and still fits, so the driver can fall back to banding.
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
    // The bitmap already exists when the association fails, so the driver has to delete it before
    // returning null.
    platform::FailNthAssociateSurface(1);
    EXPECT_EQ(DrvEnableSurface(d), nullptr);
    EXPECT_EQ(platform::LiveSurfaceCount(), 0u);
}

// An application that abandons its document (AbortDoc) must not hand the
// job manager half a job, whatever was already stored.
TEST_F(Instance, AbandonedDocumentLeavesNoQueueFile) {
    struct Case {
        std::size_t pages;  // about 300 bytes each
    };
    // One page stays in the output buffer, while 200 pages overflow it into a queue file; aborting
    // has to clean up in both situations.
    for (const Case c : {Case{1}, Case{200}}) {
        DHPDEV d = Enable(PieceRecord(254, 254, 75));
        ASSERT_NE(d, nullptr);
        platform::BindDevice(hdev_, d);
        HSURF hsurf = DrvEnableSurface(d);
        ASSERT_NE(hsurf, nullptr);
        SURFOBJ* so = EngLockSurface(hsurf);
        std::u16string document(u"Plate");
        ASSERT_TRUE(DrvStartDoc(so, document.data(), 1));
        for (std::size_t i = 0; i < c.pages; ++i) {
            ASSERT_TRUE(DrvStartPage(so));
            ASSERT_TRUE(DrvSendPage(so));
        }
        EXPECT_EQ(FilesIn(QueueFolder()).size(), c.pages > 100 ? 1u : 0u) << c.pages;
        EXPECT_TRUE(DrvEndDoc(so, ED_ABORTDOC));
        EXPECT_TRUE(FilesIn(QueueFolder()).empty()) << c.pages;
        DrvDisableSurface(d);
        // The next round binds the same handle to a new instance.
        platform::UnbindDevice(hdev_);
    }
}

// Once the job manager has taken a finished file away, a later document may
// be given the same name; disabling the instance of the finished document
// must leave that document's file alone.
TEST_F(Instance, FinishedDocumentNoLongerOwnsItsQueueName) {
    DHPDEV d = Enable(PieceRecord(254, 254, 75));
    ASSERT_NE(d, nullptr);
    platform::BindDevice(hdev_, d);
    HSURF hsurf = DrvEnableSurface(d);
    ASSERT_NE(hsurf, nullptr);
    SURFOBJ* so = EngLockSurface(hsurf);
    std::u16string document(u"Plate");
    ASSERT_TRUE(DrvStartDoc(so, document.data(), 1));
    ASSERT_TRUE(DrvStartPage(so));
    ASSERT_TRUE(DrvSendPage(so));
    ASSERT_TRUE(DrvEndDoc(so, 0));
    // A finished document's file ends in .prn; the later document below uses the same name without
    // the extension.
    const auto finished = QueueFolder() / "12172026154833123.prn";
    ASSERT_EQ(FilesIn(QueueFolder()), std::vector<std::filesystem::path>{finished});

    std::filesystem::remove(finished);  // picked up by the job manager
    const auto later = QueueFolder() / "12172026154833123";
    { std::ofstream other(later); other << "another document"; }
    DrvDisableSurface(d);
    DrvDisablePDEV(d);
    // The instance is already disabled, and teardown would otherwise disable it a second time.
    instances_.clear();
    platform::UnbindDevice(hdev_);
    EXPECT_EQ(ReadAll(later), "another document");
}

}  // namespace
}  // namespace orvale::test
