// The default record byte by byte: every named value at its offset, every
// other byte zero. Built twice: against the 64-bit and the 32-bit flavour.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/record.h"

using namespace orvale::common;

namespace {

// The 32-bit build carries the same default record except VectorSortMode 1.
#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
constexpr std::uint32_t kExpectedSortMode = 1;
#else
constexpr std::uint32_t kExpectedSortMode = 0;
#endif

struct IntegerAt {
    std::size_t offset;
    std::size_t width;
    std::uint32_t value;
};

// Only the units of the text are listed. The terminator and the rest of the field stay unmarked
// and so must be zero.
struct Utf16TextAt {
    std::size_t offset;
    std::u16string text;
};

// The public part and the private integers of the default record.
const IntegerAt kIntegers[] = {
    {64, 2, 0x0401}, {66, 2, 0x0500}, {68, 2, 220},  {70, 2, 2640}, {72, 4, 0x661F}, {76, 2, 2},
    {78, 2, 1},      {80, 2, 2794},   {82, 2, 2159}, {84, 2, 100},  {86, 2, 1},      {88, 2, 7},
    {90, 2, 600},    {92, 2, 2},      {94, 2, 1},    {96, 2, 600},  {98, 2, 1},      {100, 2, 0},
    {224, 4, 4096},  {228, 4, 1},
    // ColorAdjustment: caSize, the three gammas and the reference white.
    {232, 2, 24},    {238, 2, 10000}, {240, 2, 10000}, {242, 2, 10000}, {246, 2, 10000},
    {256, 4, 50},    {260, 4, 50},    {264, 4, 50},  {268, 4, 50},  {272, 4, 2},
    {800, 4, 6},     {812, 4, 1},     {816, 4, 1},   {820, 4, 25},  {824, 4, 1},     {836, 4, 25},
    {1784, 4, 2},    {2300, 4, 1},    {2820, 4, 25}, {2824, 4, kExpectedSortMode},  {2828, 4, 1},    {2832, 4, 1},
};

const Utf16TextAt kTexts[] = {
    {0, u"Quarne"},
    {102, u"Letter "},
    {276, u"Default Setting"},
    {864, u"No File"},
    {1788, u"orvale\\engraving_setting"},
    {2308, u"orvale\\jobs"},
};

struct ColorAt {
    unsigned char red, green, blue;
};
const ColorAt kDefaultColors[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

// Works on a raw copy of the record. Integer marks the bytes it reads, and the test's last loop
// demands zero from the unmarked ones, so a new non-zero default needs a table entry or it fails
// there.
class DefaultRecordBytes : public ::testing::Test {
protected:
    void SetUp() override {
        const JobRecord record = DefaultJobRecord();
        bytes_.resize(sizeof record);
        // Copies the whole object, so any padding between fields is held to zero as well.
        std::memcpy(bytes_.data(), &record, sizeof record);
        named_.assign(bytes_.size(), false);
    }

    // Puts the bytes together lowest first, whatever the host's own order: 01 04 at offset 64
    // gives 0x0401. The result has 32 bits, so width may be at most 4.
    std::uint32_t Integer(std::size_t offset, std::size_t width) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= static_cast<std::uint32_t>(bytes_[offset + i]) << (8 * i);
            named_[offset + i] = true;
        }
        return value;
    }

    std::vector<unsigned char> bytes_;
    std::vector<bool> named_;  // bytes the checks below looked at
};

TEST_F(DefaultRecordBytes, MatchesTheTableAndIsZeroElsewhere) {
    // Must be fatal, since the offsets below index the copy without a bounds check.
    ASSERT_EQ(bytes_.size(), 2860u);
    for (const auto& expected : kIntegers) {
        EXPECT_EQ(Integer(expected.offset, expected.width), expected.value) << "offset " << expected.offset;
    }
    EXPECT_EQ(std::string(bytes_.begin() + 220, bytes_.begin() + 224), "MDRO");
    EXPECT_EQ(Integer(224, 4), 4096u);
    // 4096 is 0x1000, so the low byte 00 comes first and 10 second; this pins the byte order in
    // the record itself.
    EXPECT_EQ(bytes_[224], 0x00);
    EXPECT_EQ(bytes_[225], 0x10);
    // The signature was compared as characters and not through Integer, so its bytes are marked by
    // hand.
    for (std::size_t i = 220; i < 224; ++i) named_[i] = true;

    for (const auto& expected : kTexts) {
        for (std::size_t i = 0; i < expected.text.size(); ++i) {
            // Unit i takes two bytes at offset + 2 * i: the closing space of "Letter " is unit 6,
            // at 102 + 12 = 114.
            EXPECT_EQ(Integer(expected.offset + 2 * i, 2), expected.text[i])
                << "text at " << expected.offset << ", unit " << i;
        }
    }

    for (std::size_t entry = 0; entry < 6; ++entry) {
        // Entries are 24 bytes apart, so the sixth starts at 1376 + 120 = 1496. Bytes 5 to 7 and
        // 12 to 23 of an entry are not read here and must therefore be zero.
        const std::size_t at = 1376 + 24 * entry;
        EXPECT_EQ(Integer(at, 1), kDefaultColors[entry].red) << "entry " << entry;
        EXPECT_EQ(Integer(at + 1, 1), kDefaultColors[entry].green) << "entry " << entry;
        EXPECT_EQ(Integer(at + 2, 1), kDefaultColors[entry].blue) << "entry " << entry;
        EXPECT_EQ(Integer(at + 3, 1), 50u) << "power of entry " << entry;
        EXPECT_EQ(Integer(at + 4, 1), 50u) << "speed of entry " << entry;
        EXPECT_EQ(Integer(at + 8, 4), 25u) << "frequency of entry " << entry;
    }

    // Stops at the first zero byte. With 16 characters the text ends at 2852, and the 8 bytes left
    // in the record are checked as zero below.
    const std::string ident(reinterpret_cast<const char*>(&bytes_[2836]));
    EXPECT_EQ(ident.size(), 16u);
    for (char c : ident) {
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << "DeviceIdent " << ident;
    }
    for (std::size_t i = 0; i < ident.size(); ++i) named_[2836 + i] = true;

    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (!named_[i]) {
            EXPECT_EQ(bytes_[i], 0) << "byte " << i << " is not named and must be zero";
        }
    }
}

TEST(DefaultRecord, CarriesTheDriversPrivatePartAndOneIdentifier) {
    constexpr JobRecord record = DefaultJobRecord();  // built at compile time
    static_assert(HasDriverPrivatePart(record));
    EXPECT_EQ(RecordText(record.DeviceIdent), kDeviceIdent);
    EXPECT_EQ(static_cast<std::uint32_t>(record.VectorSortMode), kExpectedSortMode);

    // Each copy breaks one condition alone: a version one below 4096, a wrong last signature
    // letter, no extra bytes. Starting again from record keeps one change from masking the next.
    JobRecord foreign = record;
    foreign.PrivateVersion = 4095;
    EXPECT_FALSE(HasDriverPrivatePart(foreign));
    foreign = record;
    foreign.PrivateSignature[3] = 'X';
    EXPECT_FALSE(HasDriverPrivatePart(foreign));
    foreign = record;
    foreign.dmPublic.dmDriverExtra = 0;
    EXPECT_FALSE(HasDriverPrivatePart(foreign));
}

TEST(RecordText, CutsToTheFieldAndClearsItsTail) {
    JobRecord record = DefaultJobRecord();
    // 300 units are cut to 255, which leaves index 255 for the terminator.
    SetRecordText(record.ConfigurationName, std::u16string(300, u'x'));
    EXPECT_EQ(RecordText(record.ConfigurationName).size(), 255u);
    EXPECT_EQ(record.ConfigurationName[255], u'\0');

    SetRecordText(record.ConfigurationName, u"ab");
    EXPECT_EQ(RecordText(record.ConfigurationName), u"ab");
    // RecordText stops at the first NUL and would miss leftovers of the long text, so the units
    // behind "ab" are checked one by one.
    for (std::size_t i = 2; i < kRecordTextLength; ++i) ASSERT_EQ(record.ConfigurationName[i], u'\0') << i;

    // A foreign record without a NUL inside the field reads up to its end.
    for (auto& unit : record.dmPublic.dmFormName) unit = u'F';
    EXPECT_EQ(RecordText(record.dmPublic.dmFormName).size(), 32u);
}

}  // namespace
