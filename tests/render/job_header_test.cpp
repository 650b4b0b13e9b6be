// The page header, the vector section frame and the page job name, byte for
// byte, on instances built by hand.
#include "render/device_instance.h"
#include "render/job_header.h"
#include "render/output_stream.h"
#include "render/page_trailer.h"

#include "platform_test/base_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace orvale::render;

namespace {

// Command text with "~" standing for the escape byte.
std::string Esc(std::string text) {
    // Works on the by-value copy and replaces every tilde, so expected text cannot contain a
    // literal one. It also spares splitting literals where a hex digit follows the escape, as in
    // "~E".
    for (char& c : text) {
        if (c == '~') c = '\x1b';
    }
    return text;
}

// A Letter-sized instance at 600 DPI with both outputs off.
struct HeaderInstance {
    HeaderInstance() : block(std::make_unique<DeviceInstance>()) {
        DeviceInstance& i = *block;
        // Everything not set below stays zero, including the page counter.
        i = {};
        i.StartTag = kInstanceStartTag;
        i.Size = sizeof(DeviceInstance);
        i.EndTag = kInstanceEndTag;
        i.Record = DefaultJobRecord();
        i.Record.SendToLaser = 0;
        i.Record.SendToManager = 0;
        i.Queue.File = INVALID_HANDLE_VALUE;
        i.Resolution = 600;
        // 8.5 by 11 inches in thousandths of a millimetre; at 600 DPI the header turns them into
        // 5100 and 6600 dots.
        i.Geometry.PrintableWidth = 215900;
        i.Geometry.PrintableHeight = 279400;
        ObtainOutputBuffer(&i);
    }
    ~HeaderInstance() { ReleaseOutputBuffer(block.get()); }
    std::string Output() const { return {reinterpret_cast<const char*>(block->pOutputBuffer), block->OutputCount}; }
    std::unique_ptr<DeviceInstance> block;
};

class PageHeader : public ::testing::Test {
protected:
    // The header contains the local time, so the clock is fixed to make the whole output
    // predictable.
    void SetUp() override {
        SYSTEMTIME t{};
        t.wYear = 2026;
        t.wMonth = 12;
        t.wDay = 17;
        t.wHour = 15;
        t.wMinute = 48;
        t.wSecond = 33;
        orvale::platform::FixLocalTime(t);
    }
    // The fixed time is global to the platform layer and must not reach other tests.
    void TearDown() override { orvale::platform::ClearFixedLocalTime(); }
};

// These bytes open every page header; the cases below list only what follows them.
const std::string kLeadIn = "@PJL ENTER LANGUAGE=PCL \r\n" + Esc("~*v1280A");

TEST_F(PageHeader, CarriesEveryLineInItsOrder) {
    struct Case {
        const char* name;
        // Applied to a default instance, so the difference from the "defaults" text is the effect
        // of the change.
        void (*change)(DeviceInstance&);
        std::string afterLeadIn;
    };
    const Case cases[] = {
        {"defaults", [](DeviceInstance&) {},
         "~&yQRN4L7F2X9K0M5T3S~&y20261217154833D~&y0C~&y0Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s1T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~*r6600T~*r5100S~*b2M"},
        {"colour mapping active",
         [](DeviceInstance& i) {
             // Mapping turns y0C into y1C and adds a group for the colour, 16711680 being
             // 0xFF0000, with its own power, speed, frequency and focus. A negative focus is
             // written with its sign.
             i.Record.ColorMapping = 1;
             i.Record.ColorMap[0].Power = 70;
             i.Record.ColorMap[0].Speed = 30;
             i.Record.ColorMap[0].Frequency = 60;
             i.Record.ColorMap[0].Focus = -7;
         },
         "~&yQRN4L7F2X9K0M5T3S~&y20261217154833D~&y1C~&y0Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s1T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~&z16711680C~&y70P~&z30S~&y60R~&y-7A~*r6600T~*r5100S~*b2M"},
        {"colour mapping with 3D rows",
         [](DeviceInstance& i) {
             // With 3D rows the mapping flag goes back to y0C and the final b2M becomes b7M, yet
             // the colour group is still sent. 0x12, 0x34, 0x56 combine to 0x123456, which is
             // 1193046.
             i.Record.ColorMapping = 1;
             i.Record.Raster3D = 1;
             i.Record.ColorMap[0] = {0x12, 0x34, 0x56, 40, 20, {}, 10, 3, 0, 0};
         },
         "~&yQRN4L7F2X9K0M5T3S~&y20261217154833D~&y0C~&y0Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s1T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~&z1193046C~&y40P~&z20S~&y10R~&y3A~*r6600T~*r5100S~*b7M"},
        {"colour mapping in stamp mode",
         [](DeviceInstance& i) {
             // Stamp mode acts like 3D rows: y0C and b7M, with the colour group kept.
             i.Record.ColorMapping = 1;
             i.Record.RasterStamp = 1;
         },
         "~&yQRN4L7F2X9K0M5T3S~&y20261217154833D~&y0C~&y0Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s1T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~&z16711680C~&y50P~&z50S~&y25R~&y0A~*r6600T~*r5100S~*b7M"},
        {"colour mapping without colours",
         [](DeviceInstance& i) {
             // With no colours there is nothing to map, so the output equals the defaults.
             i.Record.ColorMapping = 1;
             i.Record.ColorCount = 0;
         },
         "~&yQRN4L7F2X9K0M5T3S~&y20261217154833D~&y0C~&y0Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s1T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~*r6600T~*r5100S~*b2M"},
        {"centring, three copies, optimize order",
         [](DeviceInstance& i) {
             // Centring sets y1Z and the optimize order s2T. The copy count is appended at the
             // very end, and only here; the single-copy cases have no such command.
             i.Record.CenterEngraving = 1;
             i.Record.dmPublic.dmCopies = 3;
             i.Record.VectorSortMode = kSortOptimize;
         },
         "~&yQRN4L7F2X9K0M5T3S~&y20261217154833D~&y0C~&y1Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s2T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~*r6600T~*r5100S~*b2M~&l3X"},
        {"sorting off whatever the order",
         [](DeviceInstance& i) {
             // The off switch wins over the sort mode, giving s0T.
             i.Record.VectorSortingOff = 1;
             i.Record.VectorSortMode = kSortOptimize;
         },
         "~&yQRN4L7F2X9K0M5T3S~&y20261217154833D~&y0C~&y0Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s0T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~*r6600T~*r5100S~*b2M"},
        {"raster settings and 1200 DPI",
         [](DeviceInstance& i) {
             // Twice the resolution doubles the page to 10200 by 13200 dots.
             i.Resolution = 1200;
             i.Record.dmPublic.dmPrintQuality = 1200;
             i.Record.RasterPower = 80;
             i.Record.RasterSpeed = 20;
             i.Record.RasterFrequency = 40;
         },
         "~&yQRN4L7F2X9K0M5T3S~&y20261217154833D~&y0C~&y0Z~&l0U~&l0Z~&u1200D~*p0X~*p0Y~*t1200R~*r0F~*s1T"
         "~&z0C~&y80P~&z20S~&y40R~&y0A~*r13200T~*r10200S~*b2M"},
        {"identifier cut to what the staging buffer carries",
         [](DeviceInstance& i) { std::memcpy(i.Record.DeviceIdent, "ABCDEFGHIJKLMNOPQRSTUVW", 24); },
         "~&yABCDEFGHIJKLMNOPQRSS~&y20261217154833D~&y0C~&y0Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s1T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~*r6600T~*r5100S~*b2M"},
        {"identifier up to its first NUL",
         [](DeviceInstance& i) { std::memcpy(i.Record.DeviceIdent, "AB\0CDEF", 8); },
         "~&yABS~&y20261217154833D~&y0C~&y0Z~&l0U~&l0Z~&u600D~*p0X~*p0Y~*t600R~*r0F~*s1T"
         "~&z0C~&y50P~&z50S~&y25R~&y0A~*r6600T~*r5100S~*b2M"},
    };
    for (const Case& c : cases) {
        // A fresh instance for each case keeps changes and output from adding up. In the two
        // identifier cases the last S is the command's own ending: 19 letters of the long name are
        // kept, and "AB" stops at its NUL.
        HeaderInstance made;
        c.change(*made.block);
        WritePageHeader(*made.block);
        EXPECT_EQ(made.Output(), kLeadIn + Esc(c.afterLeadIn)) << c.name;
    }
}

TEST_F(PageHeader, TimeStampIsZeroFilled) {
    SYSTEMTIME t{};
    t.wYear = 2027;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 4;
    t.wMinute = 7;
    t.wSecond = 9;
    // Replaces the time fixed in SetUp; single-digit parts must be padded, so month 3 is written
    // as 03.
    orvale::platform::FixLocalTime(t);
    HeaderInstance made;
    WritePageHeader(*made.block);
    EXPECT_NE(made.Output().find(Esc("~&yQRN4L7F2X9K0M5T3S~&y20270305040709D~&y0C")), std::string::npos);
}

TEST(VectorSectionStart, CarriesTheVectorSettings) {
    struct Case {
        LONG power, speed, frequency;
        LONG automatic;
        LONG mapping;
        const char* expected;
    };
    // Power and speed are padded to three digits, 5 becoming 005, while the frequency is not, 7
    // staying 7. Automatic frequency writes 9999 whatever the setting, and colour mapping puts YC0
    // ahead of the power.
    const Case cases[] = {
        {50, 50, 25, 0, 0, "~%1BIN;YP050;ZS050;XR25;"},
        {5, 100, 7, 0, 0, "~%1BIN;YP005;ZS100;XR7;"},
        {5, 100, 7, 1, 0, "~%1BIN;YP005;ZS100;XR9999;"},
        {0, 1, 100, 0, 1, "~%1BIN;YC0;YP000;ZS001;XR100;"},
        {60, 40, 25, 1, 1, "~%1BIN;YC0;YP060;ZS040;XR9999;"},
    };
    for (const Case& c : cases) {
        HeaderInstance made;
        JobRecord& r = made.block->Record;
        r.VectorPower = c.power;
        r.VectorSpeed = c.speed;
        r.VectorFrequency = c.frequency;
        r.FrequencyAutomatic = c.automatic;
        r.ColorMapping = c.mapping;
        WriteVectorSectionStart(*made.block);
        WriteVectorSectionEnd(*made.block);
        EXPECT_EQ(made.Output(), Esc(c.expected) + Esc("~%0B")) << c.expected;
    }
}

TEST(PageJobName, OnlyPagesAfterTheFirstAnnounceThemselves) {
    struct Case {
        DWORD counter;
        const char* expected;
    };
    // The first page writes nothing here. Later pages first close off the one before, then open a
    // job named with the plain page number.
    const Case cases[] = {
        {1, ""},
        {2, "&NPg&\r\n~%-12345X@PJL JOB NAME=Page 2\r\n~E"},
        {12, "&NPg&\r\n~%-12345X@PJL JOB NAME=Page 12\r\n~E"},
    };
    for (const Case& c : cases) {
        HeaderInstance made;
        made.block->PageCounter = c.counter;
        WritePageJobName(*made.block);
        EXPECT_EQ(made.Output(), Esc(c.expected)) << c.counter;
    }
}

TEST(PageTrailer, EndsThePageJobInTwentyEightBytes) {
    HeaderInstance made;
    WritePageTrailer(*made.block);
    EXPECT_EQ(made.Output(), Esc("~%1BPU~E~%-12345X@PJL EOJ \r\n"));
    // The parts are 6 bytes for the switch with PU, 2 for the reset, 9 for the escape back to PJL
    // and 11 for the EOJ line.
    EXPECT_EQ(made.Output().size(), 28u);
}

TEST(DocumentEnd, FillsFourKilobytesEndingInFiber) {
    HeaderInstance made;
    // A counter other than zero makes the reset to 0 below visible.
    made.block->PageCounter = 3;
    WriteDocumentEnd(*made.block);
    // 4091 spaces and the five letters make exactly 4096 bytes.
    EXPECT_EQ(made.Output(), std::string(4091, ' ') + "fiber");
    EXPECT_EQ(made.block->PageCounter, 0u);
    // Writing the document end also moves the queue into its ending phase, so the call changes
    // state besides adding bytes.
    EXPECT_EQ(made.block->Queue.Phase, kQueueEnding);
}

}  // namespace
