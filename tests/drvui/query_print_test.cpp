// DevQueryPrintEx against the current form (A4, the machine's first form)
// and the message formatter behind its refusals.
#include "drvui_fixture.h"

#include "common/record.h"
#include "ui/message_format.h"

#include <optional>

namespace orvale::test {
namespace {

// How the job asks for paper: with no DEVMODE at all, by form name, or by the size of a piece.
enum class Job { None, Form, Piece };

// One job put to DevQueryPrintEx. The width and length count for Piece and the form for Form; an
// empty message means that the job is accepted.
struct QueryCase {
    const char* name;
    Job job;
    SHORT width;  // tenths of a millimetre
    SHORT length;
    const char16_t* form;
    BOOL result;
    const char16_t* message;
};

// A4 is 2100 by 2970 here. A piece of 2900 by 2000 is too wide as it stands, but turned to 2000 by
// 2900 it fits. A piece has no form name, so its refusal shows empty brackets.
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
    // A job of None takes the piece branch too, so its null form name is never read; the DEVMODE
    // built for it is not passed on.
    DEVMODEW dm = c.job == Job::Form ? FormDevMode(c.form) : PieceDevMode(c.width, c.length);
    // Filled with a value other than zero, so the terminator found later has to come from the
    // call.
    std::vector<WCHAR> message(128, u'\x7777');
    DEVQUERYPRINT_INFO info{};
    info.cbSize = sizeof info;
    info.Level = 1;
    info.hPrinter = printer();
    info.pDevMode = c.job == Job::None ? nullptr : &dm;
    info.pszErrorStr = message.data();
    info.cchErrorStr = static_cast<DWORD>(message.size());
    // An accepted job must bring this down to 0, which a starting value of 0 could not show.
    info.cchNeeded = 99;
    EXPECT_EQ(lib().queryPrint(&info), c.result);
    const std::u16string expected(c.message);
    if (expected.empty()) {
        EXPECT_EQ(info.cchNeeded, 0u);
        return;
    }
    EXPECT_EQ(platform::WideView(message.data()), expected);
    // The count includes the terminator: the 40 characters of the NoDevMode message need 41.
    EXPECT_EQ(info.cchNeeded, expected.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(DevQueryPrintEx, QueryPrintTest, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The result borrows the DEVMODE and the message's storage, so both must outlive it and the vector
// must not be resized before the query.
DEVQUERYPRINT_INFO QueryFor(HANDLE printer, DEVMODEW* dm, std::vector<WCHAR>& message) {
    DEVQUERYPRINT_INFO info{};
    info.cbSize = sizeof info;
    info.Level = 1;
    info.hPrinter = printer;
    info.pDevMode = dm;
    info.pszErrorStr = message.data();
    info.cchErrorStr = static_cast<DWORD>(message.size());
    return info;
}

// On a bed that takes neither A4 nor Letter, a job that names no paper gets
// the machine's own default form, in either region, and may print; the
// printer's default record names that form.
TEST_F(DriverUiTest, SmallBedDefaultsToTheMachinesOwnForm) {
    // Sizes here are in thousandths of a millimetre. The bed is 150 mm wide, while A4 needs 210 mm
    // and Letter 215.9 mm.
    DescriptionSource machine = PlainMachine(150000, 150000);
    machine.forms = {Form("Bed 150", 150000, 150000, {1000, 2000, 3000, 4000})};
    AddPrinter(WriteDescriptionFile(folder() / "small.plt", machine), u"Small Laser");
    std::u16string name(u"Small Laser");
    HANDLE small = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &small, nullptr));
    // Country 1 selects Letter and 49 selects A4 as the regional paper; the outcome must be the
    // same for both.
    for (const char16_t* country : {u"1", u"49"}) {
        platform::SetInternationalValue(u"iCountry", country);
        // dmFields stays 0, so the job names no paper and the printer's default decides.
        DEVMODEW plain{};
        plain.dmSpecVersion = DM_SPECVERSION;
        plain.dmSize = sizeof plain;
        std::vector<WCHAR> message(128, u'\0');
        DEVQUERYPRINT_INFO info = QueryFor(small, &plain, message);
        EXPECT_TRUE(lib().queryPrint(&info)) << platform::Utf16ToUtf8(platform::WideView(message.data()));
        EXPECT_EQ(info.cchNeeded, 0u);

        common::JobRecord record{};
        LONG size = sizeof record;
        ASSERT_TRUE(lib().convert(name.data(), nullptr, &record.dmPublic, &size, CDM_DRIVER_DEFAULT));
        EXPECT_EQ(platform::WideView(record.dmPublic.dmFormName), u"Bed 150");
        // The machine's own form has no standard paper number, so it is known by its name and
        // size. The DEVMODE counts tenths of a millimetre: 150000 becomes 1500.
        EXPECT_EQ(record.dmPublic.dmPaperSize, 0);
        EXPECT_EQ(record.dmPublic.dmPaperWidth, 1500);
        EXPECT_EQ(record.dmPublic.dmPaperLength, 1500);
    }
    // TearDown closes the fixture's own handle and those from BrokenPrinter, so this one is closed
    // by the test.
    ClosePrinter(small);
    // A bed that takes the regional paper keeps it.
    platform::SetInternationalValue(u"iCountry", u"1");
    common::JobRecord record{};
    LONG size = sizeof record;
    std::u16string testPrinter(kPrinter);
    ASSERT_TRUE(lib().convert(testPrinter.data(), nullptr, &record.dmPublic, &size, CDM_DRIVER_DEFAULT));
    // The trailing space belongs to the expected form name.
    EXPECT_EQ(platform::WideView(record.dmPublic.dmFormName), u"Letter ");
    EXPECT_EQ(record.dmPublic.dmPaperWidth, 2159);
}

// A job asking for paper number 48 or 49 (unused in the published list) or
// for "Reserved48" by name asks for no paper the machine has.
TEST_F(DriverUiTest, UnusedPaperNumbersAreNotLoaded) {
    // Round 0 asks by name; rounds 1 and 2 replace that DEVMODE with one asking for number 47 +
    // which, that is 48 and 49.
    for (int which = 0; which < 3; ++which) {
        DEVMODEW dm = FormDevMode(u"Reserved48");
        if (which > 0) {
            dm = DEVMODEW{};
            dm.dmSpecVersion = DM_SPECVERSION;
            dm.dmSize = sizeof dm;
            dm.dmFields = DM_PAPERSIZE;
            dm.dmPaperSize = static_cast<SHORT>(47 + which);
        }
        std::vector<WCHAR> message(128, u'\0');
        DEVQUERYPRINT_INFO info = QueryFor(printer(), &dm, message);
        EXPECT_FALSE(lib().queryPrint(&info)) << which;
        // The request is not taken over, so the message names A4, the paper that was current
        // before.
        EXPECT_EQ(platform::WideView(message.data()), u"<A4> Form not loaded in the quarne") << which;
    }
    // Paper number 50 (Letter Extra) is there.
    DEVMODEW dm{};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PAPERSIZE;
    dm.dmPaperSize = 50;
    std::vector<WCHAR> message(128, u'\0');
    DEVQUERYPRINT_INFO info = QueryFor(printer(), &dm, message);
    // The message carries the check: the paper's name in the brackets shows that number 50 was
    // resolved, even though the paper is larger than A4.
    lib().queryPrint(&info);
    EXPECT_EQ(platform::WideView(message.data()), u"<Letter Extra> Form size is too big for the quarne");
}

TEST_F(DriverUiTest, QueryPrintCutsToTheBuffer) {
    DEVMODEW dm = PieceDevMode(3200, 3200);
    // The call is told of 10 slots out of 16, so the remaining six show a write past the stated
    // size.
    WCHAR message[16];
    std::fill(std::begin(message), std::end(message), u'\x7777');
    DEVQUERYPRINT_INFO info{sizeof info, 1, printer(), &dm, message, 10, 0};
    EXPECT_FALSE(lib().queryPrint(&info));
    const std::u16string full = u"<> Form size is too big for the quarne";
    // Nine characters and the terminator fill the ten slots, giving "<> Form s".
    EXPECT_EQ(std::u16string(message, 10), full.substr(0, 9) + u'\0');
    EXPECT_EQ(message[10], u'\x7777');
    // The count is for the uncut text, 38 characters and the terminator, so a caller can learn the
    // size to provide.
    EXPECT_EQ(info.cchNeeded, full.size() + 1);
}

TEST_F(DriverUiTest, QueryPrintWithoutDescription) {
    DEVMODEW dm = FormDevMode(u"A4");
    WCHAR message[64] = {};
    // The spooler opens this printer, but its data file is no description, so the query fails
    // before the form is judged, although A4 by name is accepted on the fixture's own printer.
    DEVQUERYPRINT_INFO info{sizeof info, 1, BrokenPrinter(), &dm, message, 64, 0};
    EXPECT_FALSE(lib().queryPrint(&info));
    EXPECT_EQ(platform::WideView(message), u"Failed to allocate memory.");
}

// --- The formatter ---------------------------------------------------------------------------

struct FormatCase {
    const char* name;
    const char16_t* format;
    std::vector<ui::MessageArg> args;
    // In characters, terminator included; 0 makes the test pass a null buffer.
    DWORD size;
    // False passes a null pointer for the needed count.
    bool countNeeded;
    const char16_t* text;
    // Characters stored, without the terminator.
    DWORD written;
    // Characters of the whole text with its terminator, even where the buffer cuts it.
    DWORD needed;
};

// Built at first use, so the test body and the name generator can both call it in either order. In
// CutWithCount, five slots hold "Form" and the terminator, while the count of 36 covers the full
// 35 characters. A null string prints as one space, an unknown directive loses its percent sign,
// and a percent sign at the end is kept.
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

// The parameter is an index into FormatCases. The driver fixture is needed for the loaded library,
// whose module is handed to the formatter for texts given by number.
class FormatterTest : public DriverUiTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FormatterTest, WritesAndCounts) {
    const FormatCase& c = FormatCases()[GetParam()];
    // Four slots more than the formatter is told of, so the check at index c.size is valid even
    // when the size is 0.
    std::vector<WCHAR> buffer(c.size + 4, u'\x7777');
    DWORD needed = 0;
    const DWORD written =
        ui::FormatMessageText(lib().module, c.size != 0 ? buffer.data() : nullptr, c.size,
                              c.countNeeded ? &needed : nullptr, c.format,
                              std::span<const ui::MessageArg>(c.args));
    EXPECT_EQ(written, c.written) << c.name;
    if (c.size != 0) {
        EXPECT_EQ(platform::WideView(buffer.data()), c.text) << c.name;
        // The last slot must be zero for short texts too: "-5" in 32 slots ends at slot 2, yet
        // slot 31 is checked as well.
        EXPECT_EQ(buffer[c.size - 1], u'\0') << c.name << ": the buffer's last slot";
    }
    EXPECT_EQ(buffer[c.size], u'\x7777') << c.name << ": written past the buffer";
    if (c.countNeeded) {
        EXPECT_EQ(needed, c.needed) << c.name;
    }
}

// The end of the range is exclusive and must equal the number of entries in FormatCases; a case
// added there runs only once this number is raised.
INSTANTIATE_TEST_SUITE_P(MessageFormatter, FormatterTest, ::testing::Range<std::size_t>(0, 12),
                         [](const auto& info) { return std::string(FormatCases()[info.param].name); });

}  // namespace
}  // namespace orvale::test
