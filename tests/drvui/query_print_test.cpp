// DevQueryPrintEx against the current form (A4, the machine's first form)
// and the message formatter behind its refusals.
#include "drvui_fixture.h"

#include "ui/message_format.h"

#include <optional>

namespace orvale::test {
namespace {

enum class Job { None, Form, Piece };

struct QueryCase {
    const char* name;
    Job job;
    SHORT width;  // tenths of a millimetre
    SHORT length;
    const char16_t* form;
    BOOL result;
    const char16_t* message;
};

const QueryCase kQueryCases[] = {
    {"FormNameEqual", Job::Form, 0, 0, u"A4", TRUE, u""},
    {"PieceFitsTurned", Job::Piece, 2900, 2000, nullptr, TRUE, u""},
    {"PieceFitsAsIs", Job::Piece, 2000, 2900, nullptr, TRUE, u""},
    // Turned, 300 mm is still longer than the 297 mm of A4.
    {"PieceLongerThanFormEitherWay", Job::Piece, 3000, 2000, nullptr, FALSE, u"<> Form size is too big for the quarne"},
    {"PieceTooBig", Job::Piece, 3200, 3200, nullptr, FALSE, u"<> Form size is too big for the quarne"},
    // Refused by the merge (smaller than the 1 mm minimum): the regional paper stays.
    {"PieceRefused", Job::Piece, 5, 5, nullptr, FALSE, u"<A4> Form not loaded in the quarne"},
    {"OtherFormBySize", Job::Form, 0, 0, u"A3", FALSE, u"<A3> Form size is too big for the quarne"},
    {"NoDevMode", Job::None, 0, 0, nullptr, FALSE, u"Invalid data passed to the quarne driver"},
};

class QueryPrintTest : public DriverUiTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryPrintTest, VerdictAndMessage) {
    const QueryCase& c = GetParam();
    DEVMODEW dm = c.job == Job::Form ? FormDevMode(c.form) : PieceDevMode(c.width, c.length);
    std::vector<WCHAR> message(128, u'\x7777');
    DEVQUERYPRINT_INFO info{};
    info.cbSize = sizeof info;
    info.Level = 1;
    info.hPrinter = printer();
    info.pDevMode = c.job == Job::None ? nullptr : &dm;
    info.pszErrorStr = message.data();
    info.cchErrorStr = static_cast<DWORD>(message.size());
    info.cchNeeded = 99;
    EXPECT_EQ(lib().queryPrint(&info), c.result);
    const std::u16string expected(c.message);
    if (expected.empty()) {
        EXPECT_EQ(info.cchNeeded, 0u);
        return;
    }
    EXPECT_EQ(platform::WideView(message.data()), expected);
    EXPECT_EQ(info.cchNeeded, expected.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(DevQueryPrintEx, QueryPrintTest, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverUiTest, QueryPrintCutsToTheBuffer) {
    DEVMODEW dm = PieceDevMode(3200, 3200);
    WCHAR message[16];
    std::fill(std::begin(message), std::end(message), u'\x7777');
    DEVQUERYPRINT_INFO info{sizeof info, 1, printer(), &dm, message, 10, 0};
    EXPECT_FALSE(lib().queryPrint(&info));
    const std::u16string full = u"<> Form size is too big for the quarne";
    EXPECT_EQ(std::u16string(message, 10), full.substr(0, 9) + u'\0');
    EXPECT_EQ(message[10], u'\x7777');
    EXPECT_EQ(info.cchNeeded, full.size() + 1);
}

TEST_F(DriverUiTest, QueryPrintWithoutDescription) {
    DEVMODEW dm = FormDevMode(u"A4");
    WCHAR message[64] = {};
    DEVQUERYPRINT_INFO info{sizeof info, 1, BrokenPrinter(), &dm, message, 64, 0};
    EXPECT_FALSE(lib().queryPrint(&info));
    EXPECT_EQ(platform::WideView(message), u"Failed to allocate memory.");
}

// --- The formatter ---------------------------------------------------------------------------

struct FormatCase {
    const char* name;
    const char16_t* format;
    std::vector<ui::MessageArg> args;
    DWORD size;
    bool countNeeded;
    const char16_t* text;
    DWORD written;
    DWORD needed;
};

const std::vector<FormatCase>& FormatCases() {
    static const std::vector<FormatCase> cases = {
        {"Signed", u"%d", {-5}, 32, true, u"-5", 2, 3},
        {"Unsigned", u"%u", {0xFFFFFFFFu}, 32, true, u"4294967295", 10, 11},
        {"Hex", u"%x/%X", {255, 255}, 32, true, u"ff/FF", 5, 6},
        {"Character", u"[%c]", {u'Q'}, 32, true, u"[Q]", 3, 4},
        {"String", u"<%s>", {u"A4"}, 32, true, u"<A4>", 4, 5},
        {"NullString", u"<%s>", {static_cast<const WCHAR*>(nullptr)}, 32, true, u"< >", 3, 4},
        {"Resource", u"%!", {1903}, 64, true, u"Invalid data passed to the quarne driver", 40, 41},
        {"OtherDirective", u"100%q", {}, 32, true, u"100q", 4, 5},
        {"TrailingPercent", u"5%", {}, 32, true, u"5%", 2, 3},
        {"CutWithCount", u"%!", {1904}, 5, true, u"Form", 4, 36},
        {"CutWithoutCount", u"%! %d", {1904, 7}, 5, false, u"Form", 4, 0},
        {"NoBuffer", u"abc", {}, 0, true, u"", 0, 4},
    };
    return cases;
}

class FormatterTest : public DriverUiTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FormatterTest, WritesAndCounts) {
    const FormatCase& c = FormatCases()[GetParam()];
    std::vector<WCHAR> buffer(c.size + 4, u'\x7777');
    DWORD needed = 0;
    const DWORD written =
        ui::FormatMessageText(lib().module, c.size != 0 ? buffer.data() : nullptr, c.size,
                              c.countNeeded ? &needed : nullptr, c.format,
                              std::span<const ui::MessageArg>(c.args));
    EXPECT_EQ(written, c.written) << c.name;
    if (c.size != 0) {
        EXPECT_EQ(platform::WideView(buffer.data()), c.text) << c.name;
        EXPECT_EQ(buffer[c.size - 1], u'\0') << c.name << ": the buffer's last slot";
    }
    EXPECT_EQ(buffer[c.size], u'\x7777') << c.name << ": written past the buffer";
    if (c.countNeeded) {
        EXPECT_EQ(needed, c.needed) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(MessageFormatter, FormatterTest, ::testing::Range<std::size_t>(0, 12),
                         [](const auto& info) { return std::string(FormatCases()[info.param].name); });

}  // namespace
}  // namespace orvale::test
