// A printer's default record: device name, model name, scale limit and the
// regional default paper.
#include "merge_fixture.h"

#include <platform/wstring.h>

namespace merge_test {
namespace {

using orvale::platform::SetInternationalValue;
using orvale::platform::WideView;

// The fixture's SetUp has already built a default record for country 1 with a scale limit of 400,
// so each test starts from that result and not from an empty record.
class DefaultRecordTest : public MergeFixture {};

// The DEVMODE sizes are in tenths of a millimetre and the form sizes in thousandths, so the same
// A4 width is 2100 in one and 210000 in the other.
struct RegionalCase {
    const char16_t* country;
    const char16_t* formName;
    SHORT width, length;
    LONG formWidth, formLength;
};

// The Letter name ends in a space, and the comparison includes it.
const RegionalCase kRegionalCases[] = {
    {u"49", u"A4", 2100, 2970, 210000, 297000},
    {u"33", u"A4", 2100, 2970, 210000, 297000},
    {u"1", u"Letter ", 2159, 2794, 215900, 279400},
    {u"52", u"Letter ", 2159, 2794, 215900, 279400},
};

TEST_F(DefaultRecordTest, RegionalPaperIsASizeWithoutPaperNumber) {
    for (const RegionalCase& c : kRegionalCases) {
        SCOPED_TRACE(orvale::platform::Utf16ToUtf8(c.country));
        // Must come before the build, which picks the paper from this setting.
        SetInternationalValue(u"iCountry", c.country);
        ASSERT_TRUE(BuildDefaultRecord(printer, &description, kPrinterName, &record, &selected));
        const DEVMODEW& dm = record.dmPublic;
        EXPECT_EQ(WideView(dm.dmFormName), c.formName);
        EXPECT_EQ(dm.dmPaperSize, 0);
        EXPECT_EQ(dm.dmPaperWidth, c.width);
        EXPECT_EQ(dm.dmPaperLength, c.length);
        EXPECT_EQ(dm.dmFields, DefaultJobRecord().dmPublic.dmFields);  // fields are left as they are
        EXPECT_EQ(selected.Width, c.formWidth);
        EXPECT_EQ(selected.Length, c.formLength);
        // The imageable area is the whole sheet, with no margins taken off.
        EXPECT_EQ(selected.ImageableLeft, 0);
        EXPECT_EQ(selected.ImageableTop, 0);
        EXPECT_EQ(selected.ImageableRight, c.formWidth);
        EXPECT_EQ(selected.ImageableBottom, c.formLength);
    }
}

TEST_F(DefaultRecordTest, MissingCountryGivesLetter) {
    // SetUp stores a country, so it has to be removed to reach the case where none is set.
    orvale::platform::ClearInternationalValue(u"iCountry");
    SetDefaultForm(&record, nullptr);
    EXPECT_EQ(WideView(record.dmPublic.dmFormName), u"Letter ");
}

TEST_F(DefaultRecordTest, SetDefaultFormClearsTheWholeFormName) {
    SetInternationalValue(u"iCountry", u"49");
    // Longer than "A4" on purpose: if only the new name and its terminator were written, the tail
    // of this text would remain and the comparison of the full array would fail.
    SetRecordText(record.dmPublic.dmFormName, std::u16string_view(u"A very long form name indeed"));
    SetDefaultForm(&record, nullptr);
    DEVMODEW expected{};
    SetRecordText(expected.dmFormName, std::u16string_view(u"A4"));
    EXPECT_TRUE(SameBytes(record.dmPublic.dmFormName, expected.dmFormName, sizeof expected.dmFormName));
}

// Checks the record that SetUp built, which is why no build call appears here.
TEST_F(DefaultRecordTest, EverythingElseIsTheDefaultRecord) {
    JobRecord expected = DefaultJobRecord();
    SetRecordText(expected.dmPublic.dmDeviceName, std::u16string_view(kPrinterName));
    expected.dmPublic.dmPaperSize = 0;  // Letter as a size, as the regional default puts it
    EXPECT_TRUE(SameBytes(&record, &expected, sizeof expected));
}

TEST_F(DefaultRecordTest, DeviceNameIsCutTo31AndBecomesTheModelName) {
    // The accented letter is one byte in the system code page but two in UTF-8, so the byte at
    // index 3 of the model name tells which conversion was used.
    const std::u16string longName = u"Caf\u00e9 laser with a name of forty characters";
    ASSERT_GT(longName.size(), 31u);
    ASSERT_TRUE(BuildDefaultRecord(printer, &description, longName.c_str(), &record, nullptr));
    EXPECT_EQ(WideView(record.dmPublic.dmDeviceName), longName.substr(0, 31));
    EXPECT_EQ(record.dmPublic.dmDeviceName[31], u'\0');
    EXPECT_EQ(std::string(description.ModelName), orvale::platform::Utf16ToCp1252(longName.substr(0, 31)));
    EXPECT_EQ(static_cast<unsigned char>(description.ModelName[3]), 0xE9);  // the system code page
    EXPECT_EQ(description.ModelName[31], '\0');
}

TEST_F(DefaultRecordTest, WithoutDeviceNameTheModelNameIsUsed) {
    // The build in SetUp replaced the model name with the printer's name, so this test puts in its
    // own before building without a device name.
    std::strcpy(description.ModelName, "Quarne \xE9");
    ASSERT_TRUE(BuildDefaultRecord(printer, &description, nullptr, &record, nullptr));
    EXPECT_EQ(WideView(record.dmPublic.dmDeviceName), u"Quarne \u00e9");
    EXPECT_STREQ(description.ModelName, "Quarne \xE9");
}

struct ScaleCase {
    WORD maxScale;
    bool scaleField;
    SHORT scale;
};

TEST_F(DefaultRecordTest, ScaleFollowsTheMachineLimit) {
    // The scale is the smaller of 100 and the machine's limit, so 50 gives 50 and 400 gives 100. A
    // limit of 0 means no scaling: the field bit, which SetUp's build left set, must be cleared
    // while the value stays 100.
    const ScaleCase cases[] = {{0, false, 100}, {50, true, 50}, {100, true, 100}, {400, true, 100}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.maxScale);
        description.MaxScale = c.maxScale;
        ASSERT_TRUE(BuildDefaultRecord(printer, &description, kPrinterName, &record, nullptr));
        EXPECT_EQ((record.dmPublic.dmFields & DM_SCALE) != 0, c.scaleField);
        EXPECT_EQ(record.dmPublic.dmScale, c.scale);
    }
}

TEST_F(DefaultRecordTest, MissingDescriptionOrRecordWritesNothing) {
    // A copy of the already built record, so any partial write before the refusal would show.
    JobRecord untouched = record;
    EXPECT_FALSE(BuildDefaultRecord(printer, nullptr, kPrinterName, &record, nullptr));
    EXPECT_TRUE(SameBytes(&record, &untouched, sizeof record));
    EXPECT_FALSE(BuildDefaultRecord(printer, &description, kPrinterName, nullptr, nullptr));
}

}  // namespace
}  // namespace merge_test
