// Filtering the description's form entries: which entries stay, in order.
#include "loading.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvale::test {
namespace {

std::vector<std::string> KeptNames(const PrinterDescription& d) {
    std::vector<std::string> names;
    // The pointer is tested on each round because a part without entries has none; the result is
    // then an empty list.
    for (std::size_t i = 0; d.FormPart.pData != nullptr && i < d.FormPart.Count; ++i) {
        names.emplace_back(GetDescriptionForm(d, i).Name);
    }
    return names;
}

// One machine and the forms that must survive. Worked numbers: a length of 21000 with margins
// 10000 and 10001 leaves 999 and is dropped, with 10000 twice it leaves 1000 and stays. "Across",
// 609700 by 300000, fits turned only if the bed is at least 609700 long, so 609699 drops it.
struct FilterCase {
    const char* name;
    DWORD flags;
    std::vector<DescriptionFormSource> forms;
    std::vector<std::string> kept;
    // Last and with a default, so that only the rows that depend on the length limit need to give
    // it.
    std::int32_t maxLength = 15240000;
};

// The bed is 609600 wide in every case.
const FilterCase kFilterCases[] = {
    {"first of three too small", 0x1,
     {Form("Small", 999, 50000), Form("Second", 200000, 200000), Form("Third", 100000, 100000)},
     {"Second", "Third"}},
    {"roll dropped without flag bit 7", 0x1, {Form("Roll", 300000, 0), Form("Sheet", 100000, 100000)}, {"Sheet"}},
    {"roll kept with flag bit 7", 0x81, {Form("Roll", 300000, 0), Form("Sheet", 100000, 100000)}, {"Roll", "Sheet"}},
    {"too short a length becomes a roll, kept with flag bit 7", 0x81, {Form("Short", 300000, 999)}, {"Short"}},
    {"too short a length becomes a roll, dropped without flag bit 7", 0x1, {Form("Short", 300000, 999)}, {}},
    {"wider than the bed", 0x1, {Form("Wide", 609601, 1000000), Form("Exact", 609600, 1000000)}, {"Exact"}},
    {"wider than the bed but fitting turned", 0x1, {Form("Across", 609700, 300000)}, {"Across"}},
    {"wider than the bed, turned longer than the bed", 0x1, {Form("Across", 609700, 300000)}, {}, 609699},
    {"fitting neither way", 0x1, {Form("Huge", 700000, 700000)}, {}},
    {"roll wider than the bed but within its length", 0x81, {Form("Wide roll", 700000, 0)}, {"Wide roll"}, 800000},
    {"roll wider than the bed and its length", 0x81, {Form("Wide roll", 700000, 0)}, {}, 650000},
    {"length less the margins under 1000", 0x1,
     {Form("Tight", 100000, 21000, {0, 10000, 0, 10001}), Form("Enough", 100000, 21000, {0, 10000, 0, 10000})},
     {"Enough"}},
    {"width under 1000", 0x1, {Form("Narrow", 999, 100000), Form("Just", 1000, 100000)}, {"Just"}},
    {"width less the margins under 1000", 0x1,
     {Form("Tight", 3000, 100000, {1000, 0, 1001, 0}), Form("Enough", 3000, 100000, {1000, 0, 1000, 0})},
     {"Enough"}},
    {"order kept across removals", 0x1,
     {Form("A", 100000, 100000), Form("x", 10, 10), Form("B", 100000, 100000), Form("y", 10, 10),
      Form("C", 100000, 100000)},
     {"A", "B", "C"}},
};

// Instantiated below as Description/FormFilter, so the plain FormFilter tests further down form a
// separate suite.
class FormFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(FormFilter, KeepsTheSuitableEntriesInOrder) {
    DescriptionSource s = PlainMachine(609600, 304800);
    s.maxLength = GetParam().maxLength;
    s.flags = GetParam().flags;
    s.forms = GetParam().forms;
    const auto d = Load(s);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(KeptNames(*d), GetParam().kept);
    // When no entry is left the part counts as absent: pointer, count and entry size are all
    // cleared, not just the count.
    if (GetParam().kept.empty()) {
        EXPECT_EQ(d->FormPart.pData, nullptr);
        EXPECT_EQ(d->FormPart.Count, 0);
        EXPECT_EQ(d->FormPart.EntrySize, 0);
    } else {
        EXPECT_EQ(d->FormPart.EntrySize, 56);
    }
}

INSTANTIATE_TEST_SUITE_P(Description, FormFilter, testing::ValuesIn(kFilterCases), [](const auto& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in these names, and they must
    // differ. The cast is needed because isalnum is undefined for negative characters.
    for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(FormFilter, ARollKeepsLengthZeroAndAShortLengthIsStoredAsZero) {
    DescriptionSource s = PlainMachine();
    // Bit 0x80 keeps rolls. Without it the entry would be dropped once its length of 500, being
    // under 1000, had turned into 0.
    s.flags = 0x81;
    s.forms = {Form("Short", 300000, 500, {1, 2, 3, 4})};
    const auto d = Load(s);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->FormPart.Count, 1);
    const DescriptionFormEntry e = GetDescriptionForm(*d, 0);
    EXPECT_EQ(e.Length, 0);
    EXPECT_EQ(e.Width, 300000);
    // Only the length is rewritten; width and margins come through unchanged.
    EXPECT_EQ(e.MarginBottom, 4);
}

TEST(FormFilter, NameWithoutNulIsCutAt31Bytes) {
    DescriptionSource s = PlainMachine();
    s.forms = {Form("placeholder", 100000, 100000)};
    auto file = DescriptionBytes(s);
    std::uint32_t offset;
    // The form part's triple starts at 240 with two 16-bit values, count and entry size, so its
    // file offset is at 244.
    std::memcpy(&offset, file.data() + 244, 4);
    // Fills all 32 bytes of the name, which opens the entry, and so removes its NUL. Reading it
    // must put an end at the last byte, leaving 31 characters.
    std::memset(file.data() + offset, 'N', 32);
    const auto d = LoadBytes(file);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(GetDescriptionForm(*d, 0).Name), std::string(31, 'N'));
}

}  // namespace
}  // namespace orvale::test
