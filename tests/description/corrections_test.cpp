// The correction rules of a loaded description, one case per rule and
// boundary: out-of-range values are corrected, never refused.
#include "loading.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace orvale::test {
namespace {

// One row of the table. `setup` changes the description before it is turned into bytes, `patch`
// changes the finished bytes, and `check` looks at what the loader made of them.
struct CorrectionCase {
    // Also becomes the name of the test, so two rows must not differ in punctuation or spaces
    // alone.
    const char* name;
    // May be null as well, in which case the plain machine is used unchanged.
    std::function<void(DescriptionSource&)> setup;
    // Meant for header fields that would otherwise follow from the contents, such as the count,
    // entry size and offset of a part. The positions it writes to are byte offsets in the file.
    std::function<void(std::vector<std::uint8_t>&)> patch;  // may be empty
    // Runs only after the description has loaded, so it can rely on a valid reference.
    std::function<void(const PrinterDescription&)> check;
};

// Most limits come with a neighbour on the other side, such as length 999 and 1000. Lengths are in
// thousandths of a millimetre: 600 inches are 600 * 25400 = 15240000. Flags without bit 0 gain
// 0x202, so 0x80 becomes 0x282. With bit 0 set the device is a raster device, without it a pen
// device, which is why the pen cases set the flags themselves. A value at 228 above 15 is replaced
// by one taken from the resolution: 1200 dpi gives 11, 1199 gives 9.
const CorrectionCase kCases[] = {
    {"model name without NUL is cut at 31 bytes", nullptr,
     [](auto& f) { std::memset(f.data() + 12, 'M', 32); },
     [](const PrinterDescription& d) { EXPECT_EQ(std::string(d.ModelName), std::string(31, 'M')); }},
    {"version kept", [](auto& s) { s.version = 0xDEADBEEF; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Version, 0xDEADBEEFu); }},
    {"width raised to the margins plus 1000",
     [](auto& s) { s.maxWidth = 100; s.margins = {5000, 0, 7000, 0}; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxWidth, 13000); }},
    {"width exactly the margins plus 1000 kept",
     [](auto& s) { s.maxWidth = 13000; s.margins = {5000, 0, 7000, 0}; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxWidth, 13000); }},
    {"huge margins do not overflow the width",
     [](auto& s) { s.maxWidth = 5; s.margins = {INT32_MAX, 0, INT32_MAX, 0}; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxWidth, INT32_MAX); }},
    {"length 0 becomes 600 inches", [](auto& s) { s.maxLength = 0; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxLength, 15240000); }},
    {"length 999 becomes 600 inches", [](auto& s) { s.maxLength = 999; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxLength, 15240000); }},
    {"length 1000 kept", [](auto& s) { s.maxLength = 1000; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxLength, 1000); }},
    {"length raised to the margins plus 1000",
     [](auto& s) { s.maxLength = 15000; s.margins = {0, 10000, 0, 10000}; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxLength, 21000); }},
    {"margins kept", [](auto& s) { s.margins = {1, 2, 3, 4}; }, nullptr,
     [](const PrinterDescription& d) {
         // The source lists the margins as left, top, right, bottom. The width therefore takes the
         // first and third, 5000 + 7000 + 1000 = 13000 in the case above, and the length the
         // second and fourth, 10000 + 10000 + 1000 = 21000.
         EXPECT_EQ(d.MarginLeft, 1); EXPECT_EQ(d.MarginTop, 2);
         EXPECT_EQ(d.MarginRight, 3); EXPECT_EQ(d.MarginBottom, 4);
     }},
    {"flags keep their low 14 bits", [](auto& s) { s.flags = 0xFFFFFFFF; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Flags, 0x3FFFu); }},
    {"flags without bit 0 get bits 1 and 9", [](auto& s) { s.flags = 0x80; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Flags, 0x282u); }},
    {"flags with bit 0 unchanged", [](auto& s) { s.flags = 0x81; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Flags, 0x81u); }},
    {"value at 76 follows 72", [](auto& s) { s.value72 = 7; s.value76 = 9; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value72, 7u); EXPECT_EQ(d.Value76, 7u); }},
    {"value at 82 follows the resolution", [](auto& s) { s.maxResolution = 600; s.maxResolutionY = 300; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxResolution, 600); EXPECT_EQ(d.MaxResolutionY, 600); }},
    {"value at 84 at most 3", [](auto& s) { s.value84 = 9; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value84, 3); }},
    {"value at 84 of 2 kept", [](auto& s) { s.value84 = 2; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value84, 2); }},
    {"scale at most 10000", [](auto& s) { s.maxScale = 20000; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxScale, 10000); }},
    {"pens at most 32 on a pen device", [](auto& s) { s.flags = 0; s.pens = 40; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Pens, 32); }},
    {"pens unlimited on a raster device", [](auto& s) { s.flags = 1; s.pens = 40; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Pens, 40); }},
    {"copies kept", [](auto& s) { s.maxCopies = 65535; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxCopies, 65535); }},
    {"path points below 3 become 0", [](auto& s) { s.maxPathPoints = 2; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxPathPoints, 0); }},
    {"path points of 3 kept", [](auto& s) { s.maxPathPoints = 3; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.MaxPathPoints, 3); }},
    {"value at 94 at most 4", [](auto& s) { s.value94 = 7; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value94, 4); }},
    {"roll without flag bit 8 cleared", [](auto& s) { s.rollWidth = 5; s.rollLength = 6; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.RollWidth, 0); EXPECT_EQ(d.RollLength, 0); }},
    {"roll with flag bit 8 becomes the bed", [](auto& s) { s.flags = 0x101; s.rollWidth = 5; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.RollWidth, 609600); EXPECT_EQ(d.RollLength, 304800); }},
    {"roll width equal to the bed width kept",
     [](auto& s) { s.flags = 0x101; s.rollWidth = 609600; s.rollLength = 7; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.RollWidth, 609600); EXPECT_EQ(d.RollLength, 7); }},
    {"roll length equal to the bed width kept",
     [](auto& s) { s.flags = 0x101; s.rollWidth = 3; s.rollLength = 609600; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.RollWidth, 3); EXPECT_EQ(d.RollLength, 609600); }},
    {"own COLORINFO and pixels per inch kept", nullptr, nullptr,
     [](const PrinterDescription& d) {
         // The 120 bytes are the whole COLORINFO, 30 values of 4 bytes. The 600 pixels per inch
         // stay because they lie between 30 and the resolution.
         EXPECT_EQ(0, std::memcmp(&d.ColorInfo, OwnColorInfo().data(), 120));
         EXPECT_EQ(d.DevicePelsDPI, 600u);
     }},
    {"no cyan luminance gives the default COLORINFO and no pixels per inch",
     [](auto& s) { (*s.colorInfo)[11] = 0; }, nullptr,
     [](const PrinterDescription& d) {
         // Index 11 is the third value of the fourth colour, the luminance of cyan. When it is 0
         // the whole block is replaced, not just that value, and the pixels per inch go with it
         // although 600 is within its own limits.
         EXPECT_EQ(0, std::memcmp(&d.ColorInfo, &DefaultColorInfo(), sizeof(COLORINFO)));
         EXPECT_EQ(d.DevicePelsDPI, 0u);
     }},
    {"pixels per inch below 30 become 0", [](auto& s) { s.devicePixelsPerInch = 29; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.DevicePelsDPI, 0u); }},
    {"pixels per inch of 30 kept", [](auto& s) { s.devicePixelsPerInch = 30; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.DevicePelsDPI, 30u); }},
    {"pixels per inch above the resolution become 0", [](auto& s) { s.devicePixelsPerInch = 1201; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.DevicePelsDPI, 0u); }},
    {"value at 228 of 15 kept", [](auto& s) { s.value228 = 15; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value228, 15u); }},
    {"value at 228 from 2400 dpi", [](auto& s) { s.value228 = 16; s.maxResolution = 2400; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value228, 15u); }},
    {"value at 228 from 1800 dpi", [](auto& s) { s.value228 = 99; s.maxResolution = 1800; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value228, 13u); }},
    {"value at 228 from 1200 dpi", [](auto& s) { s.value228 = 99; s.maxResolution = 1200; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value228, 11u); }},
    {"value at 228 from 1199 dpi", [](auto& s) { s.value228 = 99; s.maxResolution = 1199; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value228, 9u); }},
    {"value at 228 from 400 dpi", [](auto& s) { s.value228 = 99; s.maxResolution = 400; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value228, 7u); }},
    {"value at 228 from 180 dpi", [](auto& s) { s.value228 = 99; s.maxResolution = 180; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value228, 5u); }},
    {"value at 228 from 179 dpi", [](auto& s) { s.value228 = 99; s.maxResolution = 179; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.Value228, 3u); }},
    {"first part kept with count 1", [](auto& s) { s.firstPart = {9, 8, 7}; }, nullptr,
     [](const PrinterDescription& d) {
         // The assertion comes first because the third check reads through the pointer. A part
         // that was dropped by mistake then fails the case instead of crashing the test program.
         ASSERT_NE(d.FirstPart.pData, nullptr);
         EXPECT_EQ(d.FirstPart.Count, 1); EXPECT_EQ(d.FirstPart.EntrySize, 3);
         EXPECT_EQ(d.FirstPart.pData[2], 7);
     }},
    {"first part with count 2 dropped", [](auto& s) { s.firstPart = {9, 8, 7}; },
     [](auto& f) { Patch<std::uint16_t>(f, 232, 2); },
     [](const PrinterDescription& d) {
         // Pointer, count and entry size are cleared together, so code that looks at any one of
         // them finds no part. The three bytes themselves are still in the file; the count of 2
         // alone is enough to drop them.
         EXPECT_EQ(d.FirstPart.pData, nullptr); EXPECT_EQ(d.FirstPart.Count, 0); EXPECT_EQ(d.FirstPart.EntrySize, 0);
     }},
    {"first part with offset 0 dropped", [](auto& s) { s.firstPart = {9, 8, 7}; },
     [](auto& f) { Patch<std::uint32_t>(f, 236, 0); },
     [](const PrinterDescription& d) { EXPECT_EQ(d.FirstPart.pData, nullptr); }},
    {"forms with entry size 50 dropped", [](auto& s) { s.forms = {Form("A", 100000, 100000)}; },
     [](auto& f) { Patch<std::uint16_t>(f, 242, 50); },
     [](const PrinterDescription& d) { EXPECT_EQ(d.FormPart.pData, nullptr); EXPECT_EQ(d.FormPart.Count, 0); }},
    {"forms with count 0 dropped, whatever their offset", nullptr,
     [](auto& f) { Patch<std::uint16_t>(f, 242, 56); Patch<std::uint32_t>(f, 244, 0xFFFFFF00u); },
     [](const PrinterDescription& d) { EXPECT_EQ(d.FormPart.pData, nullptr); }},
    {"pens dropped on a raster device", [](auto& s) { s.flags = 1; s.penEntries = {1, 2}; }, nullptr,
     [](const PrinterDescription& d) { EXPECT_EQ(d.PenPart.pData, nullptr); EXPECT_EQ(d.PenPart.Count, 0); }},
    {"pens with entry size 4 dropped", [](auto& s) { s.flags = 0; s.penEntries = {1, 2}; },
     [](auto& f) { Patch<std::uint16_t>(f, 250, 4); },
     [](const PrinterDescription& d) { EXPECT_EQ(d.PenPart.pData, nullptr); }},
    {"pen numbers above 10 become 0 within the number of pens",
     [](auto& s) { s.flags = 0; s.pens = 3; s.penEntries = {10, 11, 65535, 12}; }, nullptr,
     [](const PrinterDescription& d) {
         // With 3 pens only the first three entries are corrected: 10 is the highest number
         // allowed and stays, 11 and 65535 become 0. The fourth entry lies beyond the number of
         // pens, so its 12 stays although it is above 10, and the count remains 4.
         ASSERT_EQ(d.PenPart.Count, 4);
         EXPECT_EQ(GetDescriptionPen(d, 0), 10); EXPECT_EQ(GetDescriptionPen(d, 1), 0);
         EXPECT_EQ(GetDescriptionPen(d, 2), 0); EXPECT_EQ(GetDescriptionPen(d, 3), 12);
     }},
    {"more pens than pen entries touch only the entries",
     [](auto& s) { s.flags = 0; s.pens = 30; s.penEntries = {20, 5}; s.forms = {Form("Next", 100000, 100000)}; },
     nullptr,
     [](const PrinterDescription& d) {
         // The correction has to stop at the smaller of 30 pens and 2 entries. Running on to 30
         // would write zeros past the pen data, and the form is there to show such damage: its
         // name must still read "Next". Within the entries, 20 becomes 0 and 5 stays.
         ASSERT_EQ(d.PenPart.Count, 2);
         EXPECT_EQ(GetDescriptionPen(d, 0), 0); EXPECT_EQ(GetDescriptionPen(d, 1), 5);
         EXPECT_STREQ(GetDescriptionForm(d, 0).Name, "Next");
     }},
};

// Adds nothing to the base class; TEST_P needs a fixture type that carries the parameter.
class Correction : public testing::TestWithParam<CorrectionCase> {};

TEST_P(Correction, Applies) {
    DescriptionSource source = PlainMachine();
    // A std::function made from nullptr is empty, and calling it would throw, so both optional
    // steps are tested first.
    if (GetParam().setup) GetParam().setup(source);
    auto file = DescriptionBytes(source);
    // The patch has to follow the conversion to bytes, since it alters fields that the conversion
    // has just written.
    if (GetParam().patch) GetParam().patch(file);
    const auto d = LoadBytes(file);
    // Each row must load, whatever its values; a null here means the loader refused what it should
    // have corrected.
    ASSERT_NE(d, nullptr);
    GetParam().check(*d);
}

// Test names may hold only letters, digits and underscores, so every other character is replaced:
// "length 0 becomes 600 inches" runs as length_0_becomes_600_inches. Names must also be unique, or
// the suite cannot be registered.
INSTANTIATE_TEST_SUITE_P(Description, Correction, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // std::isalnum is undefined for negative values, which a plain char can have, hence the cast.
    for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(DefaultColorInfo, HoldsThePublishedValuesInMemberOrder) {
    // Seven colours of three values each (x, y and luminance) come first, then three gammas and
    // six dye corrections, 30 in all. They have four implied decimals, so 12500 is a gamma of
    // 1.25. The type is fixed at 32 bits because the comparison goes byte by byte over the
    // members.
    const std::int32_t expected[30] = {6380, 3350, 0, 2345, 6075, 0, 1410, 932, 0,     2000, 2450, 0, 5210, 2100, 0,
                                       4750, 5100, 0, 3127, 3290, 0, 12500, 12500, 12500, 585, 120,  0, 0,    0,    10000};
    EXPECT_EQ(0, std::memcmp(&DefaultColorInfo(), expected, sizeof expected));
}

TEST(CorrectPrinterDescription, LeavesABlockWithAWrongHeaderAlone) {
    const auto d = Load(PlainMachine());
    ASSERT_NE(d, nullptr);
    // Set after loading, since the loader would already have brought it down to 10000. It shows
    // whether a later correction did anything.
    d->MaxScale = 20000;
    // 280 is the header size the correction accepts. With 256 it must return without touching any
    // field.
    d->HeaderSize = 256;
    CorrectPrinterDescription(d.get());
    EXPECT_EQ(d->MaxScale, 20000);
    // The size is put right again so that the signature is the only thing wrong in the second try.
    d->HeaderSize = 280;
    d->Signature[0] = 'X';
    CorrectPrinterDescription(d.get());
    EXPECT_EQ(d->MaxScale, 20000);
    // With size and signature both right the same call now corrects the scale, which proves that
    // the two calls before it stopped at the header.
    d->Signature[0] = 'P';
    CorrectPrinterDescription(d.get());
    EXPECT_EQ(d->MaxScale, 10000);
}

}  // namespace
}  // namespace orvale::test
