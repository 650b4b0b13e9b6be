// The regional measure and the machine's default form.
#include "common/default_record.h"
#include "common/forms.h"
#include "common/regional.h"
#include "loading.h"

#include <gtest/gtest.h>
#include <platform_test/base_control.h>

#include <cstdlib>
#include <optional>

namespace orvale::test {

using namespace orvale::common;

namespace {

// Sets the locale variables for one test and puts them back afterwards.
class LocaleOverride {
public:
    // Each old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer hold once the environment changes. A variable that was not set is kept as
    // nullopt, which stays distinct from one set to empty text.
    explicit LocaleOverride(const char* locale) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            setenv(name, locale, 1);
        }
    }
    // Entry i of saved_ belongs to kNames[i]. A variable that was unset is removed again rather
    // than set to empty text, so later tests see the environment as it was.
    ~LocaleOverride() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }

private:
    // The constructor and destructor both walk this array in order, which is what ties a saved
    // value to its name.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_PAPER", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// Tests here change process-wide international values. Resetting before and after keeps them from
// meeting values left by an earlier test and from leaving their own behind.
class Regional : public testing::Test {
protected:
    void SetUp() override { platform::ResetBaseControls(); }
    void TearDown() override { platform::ResetBaseControls(); }
};

struct CountryCase {
    const char16_t* value;
    bool metric;
};

// The rows sit on the edges of the ranges: 50, 52 and 59 are not metric while 49 and 60 are; 500
// and 599 are not while 499 and 600 are. Text is read as a number first, so " 52" and "52x" count
// as 52, and empty text or "abc" counts as 0, which is metric.
TEST_F(Regional, CountryDecidesMetric) {
    const CountryCase cases[] = {
        {u"1", false},   {u"2", false},   {u"52", false}, {u"50", false}, {u"59", false}, {u"500", false},
        {u"599", false}, {u"49", true},   {u"44", true},  {u"60", true},  {u"3", true},   {u"499", true},
        {u"600", true},  {u"7", true},    {u" 52", false}, {u"52x", false}, {u"", true},  {u"abc", true},
    };
    for (const CountryCase& c : cases) {
        platform::SetInternationalValue(u"iCountry", c.value);
        EXPECT_EQ(IsMetricCountry() != FALSE, c.metric) << platform::Utf16ToUtf8(c.value);
    }
}

// Both regional numbers are read the same way: blanks and a sign first,
// then the leading digits.
TEST_F(Regional, InternationalNumbersReadAsTheRuntimeReadsThem) {
    // Text without leading digits reads as 0, which is still an answer. The fourteen-digit text
    // gives its first nine digits, 123456789, and not an overflowed number; the fifteen-digit one
    // further down gives no answer at all.
    const struct {
        const char16_t* text;
        long value;
    } cases[] = {{u"0", 0}, {u"1", 1}, {u" 1", 1}, {u"\t0", 0}, {u"+1", 1}, {u"-2", -2}, {u"12ab", 12}, {u"", 0}, {u"abc", 0},
                 {u"12345678901234", 123456789}};
    for (const char16_t* name : {u"iMeasure", u"iCountry"}) {
        for (const auto& c : cases) {
            platform::SetInternationalValue(name, c.text);
            EXPECT_EQ(ReadInternationalNumber(name), std::optional<long>(c.value))
                << platform::Utf16ToUtf8(name) << " " << platform::Utf16ToUtf8(c.text);
        }
    }
    // A name with no value gives nullopt, so a caller can tell it from a stored 0.
    EXPECT_EQ(ReadInternationalNumber(u"sNoSuchValue"), std::nullopt);
    platform::SetInternationalValue(u"iMeasure", u"123456789012345");  // longer than any number the system stores
    EXPECT_EQ(ReadInternationalNumber(u"iMeasure"), std::nullopt);
}

// Missing differs from empty: empty text reads as 0 and is metric, as the table above has it,
// while a missing value gives Letter. The locale is overridden as well, since a known territory
// could supply a country after the value is cleared.
TEST_F(Regional, MissingCountryIsLetter) {
    platform::ClearInternationalValue(u"iCountry");
    LocaleOverride unknownTerritory("xx_ZZ.UTF-8");  // no country code: the value is missing
    EXPECT_FALSE(IsMetricCountry());
}

// A description without forms and a null description must give the same answer, so both run for
// each country. Sizes are in micrometres: A4 is 210000 x 297000, and the imageable area is the
// whole sheet.
TEST_F(Regional, DefaultFormWithoutFormEntriesFollowsTheCountry) {
    const auto d = Load(PlainMachine());
    ASSERT_NE(d, nullptr);
    struct Case {
        const char16_t* country;
        const char16_t* name;
        LONG width, length;
    } cases[] = {{u"49", u"A4", 210000, 297000}, {u"1", u"Letter ", 215900, 279400}};
    for (const Case& c : cases) {
        platform::SetInternationalValue(u"iCountry", c.country);
        for (const PrinterDescription* description : {static_cast<const PrinterDescription*>(d.get()), static_cast<const PrinterDescription*>(nullptr)}) {
            FormInfo info;
            // The filler makes a member that the call leaves alone show up as a wrong value. On
            // zeroed memory the checks for 0 below would pass without the call writing anything.
            std::memset(&info, 0xAB, sizeof info);
            ASSERT_TRUE(GetDefaultFormInfo(description, &info));
            EXPECT_EQ(std::u16string(info.Name), c.name);
            EXPECT_EQ(info.Width, c.width);
            EXPECT_EQ(info.Length, c.length);
            EXPECT_EQ(info.ImageableLeft, 0);
            EXPECT_EQ(info.ImageableTop, 0);
            EXPECT_EQ(info.ImageableRight, c.width);
            EXPECT_EQ(info.ImageableBottom, c.length);
            EXPECT_EQ(info.Name[CCHFORMNAME - 1], 0);  // the rest of the name is cleared
        }
    }
    EXPECT_FALSE(GetDefaultFormInfo(d.get(), nullptr));
}

// A new record names the regional paper unless the bed takes it neither as
// given nor turned; then the machine's default form, unless that is a roll
// (no piece size) or the machine names no form.
TEST_F(Regional, DefaultRecordOnABedSmallerThanTheRegionalPaper) {
    // Bed and form sizes are in micrometres, but width and length are the record's paper measures
    // in tenths of a millimetre: 150000 becomes 1500.
    struct Case {
        const char* name;
        std::int32_t bedWidth, bedLength;
        std::vector<DescriptionFormSource> forms;
        std::uint32_t flags;
        const char16_t* formName;
        SHORT width, length;
        SelectedForm selected;
    };
    // In the first row neither side of Letter's 279400 length fits a 150000 bed, so the machine's
    // form is taken. Its margins come off the far edges: 150000 - 3000 = 147000 and 140000 - 4000
    // = 136000. In the roll row Letter stays although the second form would fit, because only the
    // first form is the machine's default.
    const Case cases[] = {
        {"small bed", 150000, 150000, {Form("Bed 150", 150000, 140000, {1000, 2000, 3000, 4000})}, 0x0001, u"Bed 150",
         1500, 1400, {150000, 140000, 1000, 2000, 147000, 136000}},
        {"Letter fits turned", 279400, 215900, {Form("Tile", 200000, 200000)}, 0x0001, u"Letter ", 2159, 2794,
         {215900, 279400, 0, 0, 215900, 279400}},
        {"roll first", 150000, 150000, {Form("Roll", 150000, 0), Form("Bed 150", 150000, 150000)}, 0x0081, u"Letter ",
         2159, 2794, {215900, 279400, 0, 0, 215900, 279400}},
        {"no form entries", 150000, 150000, {}, 0x0001, u"Letter ", 2159, 2794, {215900, 279400, 0, 0, 215900, 279400}},
    };
    // Country 1 makes Letter the regional paper for all the rows, so a row that expects another
    // name shows the machine's form winning.
    platform::SetInternationalValue(u"iCountry", u"1");
    for (const Case& c : cases) {
        DescriptionSource s = PlainMachine(c.bedWidth, c.bedLength);
        s.flags = c.flags;
        s.forms = c.forms;
        const auto d = Load(s);
        ASSERT_NE(d, nullptr) << c.name;
        JobRecord record{};
        SelectedForm selected{};
        ASSERT_TRUE(BuildDefaultRecord(nullptr, d.get(), u"Laser", &record, &selected)) << c.name;
        EXPECT_EQ(platform::WideView(record.dmPublic.dmFormName), c.formName) << c.name;
        // The paper number is 0 even where the form is Letter; the name and the two measures carry
        // the choice.
        EXPECT_EQ(record.dmPublic.dmPaperSize, 0) << c.name;
        EXPECT_EQ(record.dmPublic.dmPaperWidth, c.width) << c.name;
        EXPECT_EQ(record.dmPublic.dmPaperLength, c.length) << c.name;
        // Compares the whole structure at once. If SelectedForm ever gains padding, those bytes
        // would be compared too, and this would have to go member by member.
        EXPECT_EQ(std::memcmp(&selected, &c.selected, sizeof selected), 0) << c.name;
    }
}

// Country 49 would give A4, so getting the first entry shows that a machine's own form goes before
// the regional one. Byte E9 in the description's name must arrive as U+00E9. The margins are again
// taken from the far edges: 600000 - 3000 = 597000 and 300000 - 4000 = 296000.
TEST_F(Regional, DefaultFormIsTheFirstFormEntry) {
    DescriptionSource s = PlainMachine();
    s.forms = {Form("Caf\xE9 Bed", 600000, 300000, {1000, 2000, 3000, 4000}), Form("Second", 100000, 100000)};
    const auto d = Load(s);
    ASSERT_NE(d, nullptr);
    platform::SetInternationalValue(u"iCountry", u"49");
    FormInfo info{};
    ASSERT_TRUE(GetDefaultFormInfo(d.get(), &info));
    EXPECT_EQ(std::u16string(info.Name), u"Caf\u00E9 Bed");
    EXPECT_EQ(info.Width, 600000);
    EXPECT_EQ(info.Length, 300000);
    EXPECT_EQ(info.ImageableLeft, 1000);
    EXPECT_EQ(info.ImageableTop, 2000);
    EXPECT_EQ(info.ImageableRight, 597000);
    EXPECT_EQ(info.ImageableBottom, 296000);
}

}  // namespace
}  // namespace orvale::test
