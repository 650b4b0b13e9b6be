// DrvDeviceCapabilities for every code it answers, the enumerated forms
// with the custom entry, and DrvSplDeviceCaps with its limits.
#include "drvui_fixture.h"

#include "common/forms.h"
#include "common/description_cache.h"
#include "common/record.h"

#include <algorithm>
#include <cstdint>

namespace orvale::test {

using namespace orvale::common;

namespace {

// The entry points return a DWORD, so the -1 that stands for failure arrives as the largest
// unsigned value and has to be compared in that type.
constexpr DWORD kNotAnswered = static_cast<DWORD>(-1);

struct FixedCase {
    const char* name;
    WORD capability;
    DWORD result;
};

// The extents pack two words in tenths of a millimetre, length in the high word and width in the
// low one: 0x000A000A is 1 x 1 mm, and 12192 is 1219.2 mm. Size and Extra together make the
// record's 2860 bytes. The last two codes read their limit from the output, so without an output
// they have no answer.
const FixedCase kFixedCases[] = {
    {"MinExtent", DC_MINEXTENT, 0x000A000A},
    {"MaxExtent", DC_MAXEXTENT, (12192u << 16) | 12192u},
    {"Bins", DC_BINS, 1},
    {"Duplex", DC_DUPLEX, 0},
    {"Orientation", DC_ORIENTATION, 0},
    {"Collate", DC_COLLATE, 0},
    {"Staple", DC_STAPLE, 0},
    {"Nup", DC_NUP, 0},
    {"Size", DC_SIZE, 220},
    {"Extra", DC_EXTRA, 2640},
    {"Version", DC_VERSION, DM_SPECVERSION},
    {"Driver", DC_DRIVER, 0x0500},
    {"BinNames", DC_BINNAMES, 1},
    {"EnumResolutions", DC_ENUMRESOLUTIONS, 7},
    {"FileDependencies", DC_FILEDEPENDENCIES, 0},
    {"TrueType", DC_TRUETYPE, 1},
    {"ColorDevice", DC_COLORDEVICE, 1},
    {"Copies", DC_COPIES, 99},  // the machine's maximum copies
    {"Personality", DC_PERSONALITY, 2},
    {"MediaReady", DC_MEDIAREADY, 1},
    {"Unknown", 99, kNotAnswered},
    {"PaperNamesLimitWithoutOutput", 0xFFFF, kNotAnswered},
    {"MediaReadyLimitWithoutOutput", 0xFFFE, kNotAnswered},
};

class FixedCapabilityTest : public DriverUiTest, public ::testing::WithParamInterface<FixedCase> {};

// The same result with and without an output; a null output writes nothing
// and crashes nothing.
TEST_P(FixedCapabilityTest, Result) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(lib().caps(printer(), nullptr, c.capability, nullptr, nullptr), c.result);
    // These two codes take a count from the start of the output. The zeroed buffer below would
    // mean a limit of 0 and not the result in the table, so they stop here.
    if (c.capability >= 0xFFFE) return;
    std::vector<BYTE> out(1024, 0);
    EXPECT_EQ(lib().caps(printer(), nullptr, c.capability, out.data(), nullptr), c.result);
}

INSTANTIATE_TEST_SUITE_P(DrvDeviceCapabilities, FixedCapabilityTest, ::testing::ValuesIn(kFixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One buffer serves all the calls, so the expectations for a code must stand between its call and
// the next. The three typed pointers view the same bytes, each for the codes that write that type.
TEST_F(DriverUiTest, CapabilityOutputs) {
    std::vector<BYTE> out(1024, 0xCD);
    const auto* words = reinterpret_cast<const WORD*>(out.data());
    const auto* longs = reinterpret_cast<const LONG*>(out.data());
    const auto* text = reinterpret_cast<const WCHAR*>(out.data());

    ASSERT_EQ(lib().caps(printer(), nullptr, DC_BINS, out.data(), nullptr), 1u);
    EXPECT_EQ(words[0], DMBIN_AUTO);
    ASSERT_EQ(lib().caps(printer(), nullptr, DC_BINNAMES, out.data(), nullptr), 1u);
    EXPECT_EQ(platform::WideView(text), u"Laser Bed");
    ASSERT_EQ(lib().caps(printer(), nullptr, DC_ENUMRESOLUTIONS, out.data(), nullptr), 7u);
    const LONG dpi[] = {75, 150, 200, 300, 400, 600, 1200};
    // The answer of 7 counts pairs: each resolution takes two LONGs, horizontal then vertical, so
    // entry i starts at 2 * i.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(longs[2 * i], dpi[i]);
        EXPECT_EQ(longs[2 * i + 1], dpi[i]);
    }
    ASSERT_EQ(lib().caps(printer(), nullptr, DC_PERSONALITY, out.data(), nullptr), 2u);
    // Personality names take slots of 32 characters, while media and paper names take 64; a wrong
    // stride would read the middle of a name.
    EXPECT_EQ(Slot(text, 32), u"HP-GL/2");
    EXPECT_EQ(Slot(text + 32, 32), u"HPPCL");
    ASSERT_EQ(lib().caps(printer(), nullptr, DC_MEDIAREADY, out.data(), nullptr), 1u);
    EXPECT_EQ(Slot(text, 64), u"A4");
    EXPECT_EQ(text[63], u'\0');
    ASSERT_EQ(lib().caps(printer(), nullptr, DC_FILEDEPENDENCIES, out.data(), nullptr), 0u);
    // The buffer still began with "A4" from the call before, so the 0 here must have been written
    // by this one: no dependencies still means an empty string.
    EXPECT_EQ(text[0], u'\0');
}

// Passes a caller's record with only two field bits set. The answer must include orientation, and
// the size must stay 220, the same as without a DEVMODE.
TEST_F(DriverUiTest, RecordAnswersFollowTheDevMode) {
    common::JobRecord record = DefaultJobRecord();
    record.dmPublic.dmFields = DM_ORIENTATION | DM_COPIES;
    // The record built from the caller's DEVMODE answers; its own fields
    // come from the printer's default record and what was merged.
    const DWORD fields = lib().caps(printer(), nullptr, DC_FIELDS, nullptr, &record.dmPublic);
    EXPECT_NE(fields, kNotAnswered);
    EXPECT_NE(fields & DM_ORIENTATION, 0u);
    EXPECT_EQ(lib().caps(printer(), nullptr, DC_SIZE, nullptr, &record.dmPublic), 220u);
}

// The limit goes in as a DWORD at the start of the output, where the names come back, so it has to
// be written again before each call. A limit of 0 is answered with 0 names and is not a failure.
TEST_F(DriverUiTest, MediaReadyWithLimit) {
    std::vector<BYTE> out(256, 0);
    DWORD limit = 0;
    std::memcpy(out.data(), &limit, sizeof limit);
    EXPECT_EQ(lib().caps(printer(), nullptr, 0xFFFE, out.data(), nullptr), 0u);
    limit = 1;
    std::memcpy(out.data(), &limit, sizeof limit);
    EXPECT_EQ(lib().caps(printer(), nullptr, 0xFFFE, out.data(), nullptr), 1u);
    EXPECT_EQ(Slot(reinterpret_cast<const WCHAR*>(out.data()), 64), u"A4");
}

// The suitable forms in the spooler's order, as the common library marks them.
struct SuitableForms {
    // The three vectors run in parallel: index i in each describes the same form.
    std::vector<std::u16string> names;
    std::vector<WORD> papers;
    std::vector<POINT> sizes;
};

// Builds the expected lists straight from the common library, so the driver's answers are checked
// against it and not against fixed numbers. The description is released before the cache is freed,
// and the names are copied into strings because the form block is freed before the return.
SuitableForms ExpectedForms(HANDLE printer) {
    InitPrinterDescriptionCache();
    PrinterDescription* description = GetPrinterDescription(printer, nullptr, 0);
    SuitableForms expected;
    FormEnumContext context{};
    context.pDescription = description;
    EXPECT_TRUE(EnumPrinterForms(printer, nullptr, &context));
    for (DWORD i = 0; i < context.cForms; ++i) {
        const FORM_INFO_1W& form = context.pForms[i];
        if ((form.Flags & kFormSuitable) == 0) continue;
        expected.names.emplace_back(form.pName);
        // The paper number is the form's place in the full spooler list, counted from 1. Skipped
        // forms still use up their number, so the papers can have gaps: with the second form
        // unsuitable they run 1, 3.
        expected.papers.push_back(static_cast<WORD>(i + 1));
        // Micrometres become tenths of a millimetre, rounded to the nearest: 215900 gives 2159,
        // and a 1 micrometre side gives 0.
        expected.sizes.push_back({(form.Size.cx + 50) / 100, (form.Size.cy + 50) / 100});
    }
    LocalFree(context.pForms);
    ReleasePrinterDescription(description);
    FreePrinterDescriptionCache();
    return expected;
}

// The three codes must agree on the count and on the order, since an application matches a name, a
// number and a size by index. The count is the suitable forms plus one for the custom entry at the
// end.
TEST_F(DriverUiTest, EnumeratedFormsEndWithTheCustomEntry) {
    const SuitableForms expected = ExpectedForms(printer());
    ASSERT_FALSE(expected.names.empty());
    const DWORD count = static_cast<DWORD>(expected.names.size()) + 1;
    for (WORD capability : {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES}) {
        EXPECT_EQ(lib().caps(printer(), nullptr, capability, nullptr, nullptr), count) << capability;
    }
    // A name takes 128 bytes, 64 characters of two bytes. That is the widest of the three entry
    // kinds, so the buffer also holds the paper numbers and sizes; one spare slot follows.
    std::vector<BYTE> out(count * 128 + 128, 0xCD);
    ASSERT_EQ(lib().caps(printer(), nullptr, DC_PAPERNAMES, out.data(), nullptr), count);
    const auto* names = reinterpret_cast<const WCHAR*>(out.data());
    for (DWORD i = 0; i + 1 < count; ++i) {
        EXPECT_EQ(Slot(names + i * 64, 64), expected.names[i]);
        EXPECT_EQ(names[i * 64 + 63], u'\0');
    }
    EXPECT_EQ(Slot(names + (count - 1) * 64, 64), u"Custom Size");

    ASSERT_EQ(lib().caps(printer(), nullptr, DC_PAPERS, out.data(), nullptr), count);
    const auto* papers = reinterpret_cast<const WORD*>(out.data());
    for (DWORD i = 0; i + 1 < count; ++i) EXPECT_EQ(papers[i], expected.papers[i]);
    EXPECT_EQ(papers[count - 1], DMPAPER_USER);

    ASSERT_EQ(lib().caps(printer(), nullptr, DC_PAPERSIZE, out.data(), nullptr), count);
    const auto* sizes = reinterpret_cast<const POINT*>(out.data());
    for (DWORD i = 0; i + 1 < count; ++i) {
        EXPECT_EQ(sizes[i].x, expected.sizes[i].x);
        EXPECT_EQ(sizes[i].y, expected.sizes[i].y);
    }
    // The custom entry has no form behind it and reports Letter's size, 215.9 x 279.4 mm.
    EXPECT_EQ(sizes[count - 1].x, 2159);
    EXPECT_EQ(sizes[count - 1].y, 2794);
}

// The fault has to last over all three form queries. DC_COPIES is still answered under it, as it
// does not depend on the form list. The fault is cleared before the broken printer is asked, so
// that failure comes from the printer alone.
TEST_F(DriverUiTest, FailuresAreNotAnswered) {
    platform::FailSpoolerCall(platform::SpoolerCall::EnumForms, ERROR_NOT_ENOUGH_MEMORY);
    for (WORD capability : {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES}) {
        EXPECT_EQ(lib().caps(printer(), nullptr, capability, nullptr, nullptr), kNotAnswered) << capability;
    }
    EXPECT_EQ(lib().caps(printer(), nullptr, DC_COPIES, nullptr, nullptr), 99u);
    platform::ClearSpoolerCallFaults();
    EXPECT_EQ(lib().caps(BrokenPrinter(), nullptr, DC_COPIES, nullptr, nullptr), kNotAnswered);
}

// --- DrvSplDeviceCaps ----------------------------------------------------------------------

struct SplCase {
    const char* name;
    WORD capability;
    // Counted in characters, not bytes; a name needs 64 of them.
    DWORD chars;  // 0: no output
    DWORD result;  // kNotAnswered, or 0 for "as DrvDeviceCapabilities without output"
    DWORD names;   // names expected in the output
};

// Only whole names count: 200 / 64 gives 3, 64 gives 1, and 63 has no room for one and is refused,
// not answered with 0. DC_COPIES is refused here whatever the buffer, although
// DrvDeviceCapabilities answers it.
const SplCase kSplCases[] = {
    {"PaperNames200", DC_PAPERNAMES, 200, 3, 3},
    {"PaperNames64", DC_PAPERNAMES, 64, 1, 1},
    {"PaperNames63", DC_PAPERNAMES, 63, kNotAnswered, 0},
    {"MediaReady64", DC_MEDIAREADY, 64, 1, 1},
    {"MediaReady63", DC_MEDIAREADY, 63, kNotAnswered, 0},
    {"OtherCapability", DC_COPIES, 640, kNotAnswered, 0},
    {"PaperNamesCount", DC_PAPERNAMES, 0, 0, 0},
};

class SplCapsTest : public DriverUiTest, public ::testing::WithParamInterface<SplCase> {};

TEST_P(SplCapsTest, LimitsAndNames) {
    const SplCase& c = GetParam();
    // Without an output there is no limit to apply, so the row's result is not used and the count
    // is compared with the plain query.
    if (c.chars == 0) {
        EXPECT_EQ(lib().splCaps(printer(), nullptr, c.capability, nullptr, 0, nullptr),
                  lib().caps(printer(), nullptr, c.capability, nullptr, nullptr));
        return;
    }
    // The buffer is 64 characters longer than the driver is told, and filled with a marker, so
    // writing past the limit is seen in the spare slot.
    std::vector<WCHAR> out(c.chars + 64, u'\x7777');
    // The names of the unlimited query serve as the reference; this buffer has room for 200 of
    // them.
    std::vector<WCHAR> all(64 * 200, 0);
    ASSERT_NE(lib().caps(printer(), nullptr, c.capability, all.data(), nullptr), kNotAnswered);
    EXPECT_EQ(lib().splCaps(printer(), nullptr, c.capability, out.data(), c.chars, nullptr), c.result);
    for (DWORD i = 0; i < c.names; ++i) EXPECT_EQ(Slot(&out[i * 64], 64), Slot(&all[i * 64], 64));
    // Nothing beyond the names that fit.
    for (std::size_t i = std::size_t{c.names} * 64; i < out.size(); ++i) {
        ASSERT_EQ(out[i], u'\x7777') << "character " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(DrvSplDeviceCaps, SplCapsTest, ::testing::ValuesIn(kSplCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An application that sizes its buffer by the count of a call without one
// gets every name, the custom entry included, although forms that do not
// suit the machine lie between them in the spooler's list.
TEST_F(DriverUiTest, SplCapsBufferSizedByTheCountGetsEveryName) {
    const SuitableForms expected = ExpectedForms(printer());
    ASSERT_FALSE(expected.names.empty());
    // Makes sure the test has something to show. The last suitable paper number can exceed the
    // number of suitable forms only if an unsuitable form comes before it, as with papers 1, 2, 4:
    // 4 is more than 3.
    ASSERT_GT(expected.papers.back(), expected.papers.size()) << "no unsuitable form before the last suitable one";
    const DWORD count = lib().splCaps(printer(), nullptr, DC_PAPERNAMES, nullptr, 0, nullptr);
    ASSERT_EQ(count, expected.names.size() + 1);
    std::vector<WCHAR> out(std::size_t{count} * 64 + 64, u'\x7777');
    EXPECT_EQ(lib().splCaps(printer(), nullptr, DC_PAPERNAMES, out.data(), count * 64, nullptr), count);
    for (DWORD i = 0; i + 1 < count; ++i) EXPECT_EQ(Slot(&out[i * 64], 64), expected.names[i]) << i;
    EXPECT_EQ(Slot(&out[(count - 1) * 64], 64), u"Custom Size");
    for (std::size_t i = std::size_t{count} * 64; i < out.size(); ++i) ASSERT_EQ(out[i], u'\x7777') << i;
    // One name less: the custom entry is what is left out.
    std::vector<WCHAR> fewer(std::size_t{count} * 64, u'\x7777');
    // With room for count - 1 names, every suitable form still fits and the last slot, count - 2,
    // holds the last of them.
    EXPECT_EQ(lib().splCaps(printer(), nullptr, DC_PAPERNAMES, fewer.data(), (count - 1) * 64, nullptr), count - 1);
    EXPECT_EQ(Slot(&fewer[(count - 2) * 64], 64), expected.names.back());
}

// Paper numbers 48 and 49, unused in the published list, hold 1 x 1
// micrometre places in the spooler's list; they are offered as no paper.
TEST_F(DriverUiTest, UnusedPaperNumbersAreNoPaper) {
    const DWORD count = lib().caps(printer(), nullptr, DC_PAPERS, nullptr, nullptr);
    ASSERT_NE(count, kNotAnswered);
    std::vector<BYTE> out(std::size_t{count} * 128, 0);
    ASSERT_EQ(lib().caps(printer(), nullptr, DC_PAPERS, out.data(), nullptr), count);
    const auto* papers = reinterpret_cast<const WORD*>(out.data());
    const std::vector<WORD> list(papers, papers + count);
    // The neighbours 47 and 50 must be present; without them the absence of 48 and 49 could just
    // mean that the list ends early.
    EXPECT_NE(std::find(list.begin(), list.end(), 47), list.end());  // Envelope Invite
    EXPECT_NE(std::find(list.begin(), list.end(), 50), list.end());  // Letter Extra
    EXPECT_EQ(std::find(list.begin(), list.end(), 48), list.end());
    EXPECT_EQ(std::find(list.begin(), list.end(), 49), list.end());

    ASSERT_EQ(lib().caps(printer(), nullptr, DC_PAPERSIZE, out.data(), nullptr), count);
    const auto* sizes = reinterpret_cast<const POINT*>(out.data());
    // Ten tenths of a millimetre is the smallest extent the driver reports, and a 1 micrometre
    // place would round to 0 here.
    for (DWORD i = 0; i < count; ++i) EXPECT_TRUE(sizes[i].x >= 10 && sizes[i].y >= 10) << "entry " << i;

    ASSERT_EQ(lib().caps(printer(), nullptr, DC_PAPERNAMES, out.data(), nullptr), count);
    const auto* names = reinterpret_cast<const WCHAR*>(out.data());
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix and lets the word stand later in a name.
    for (DWORD i = 0; i < count; ++i) EXPECT_EQ(Slot(names + i * 64, 64).rfind(u"Reserved", 0), std::u16string::npos);
}

// DC_COPIES answers what the merge takes: the description's maximum copies,
// one where the description names none.
TEST_F(DriverUiTest, CopiesAnswerIsWhatTheMergeTakes) {
    // A maximum of 0 is answered as 1, since a job has at least one copy. The other rows are
    // answered as they stand, 1000 included.
    const struct {
        std::uint16_t maxCopies;
        DWORD answer;
    } cases[] = {{99, 99}, {3, 3}, {1, 1}, {0, 1}, {1000, 1000}};
    for (const auto& c : cases) {
        DescriptionSource machine = TestMachine();
        machine.maxCopies = c.maxCopies;
        const std::u16string name = u"Copies " + platform::Utf8ToUtf16(std::to_string(c.maxCopies));
        // Each case gets its own printer name and description file, so one case cannot be answered
        // from the description of another.
        AddPrinter(WriteDescriptionFile(folder() / (platform::Utf16ToUtf8(name) + ".plt"), machine), name);
        std::u16string printerName = name;
        HANDLE handle = nullptr;
        ASSERT_TRUE(OpenPrinterW(printerName.data(), &handle, nullptr));
        const DWORD answer = lib().caps(handle, nullptr, DC_COPIES, nullptr, nullptr);
        EXPECT_EQ(answer, c.answer) << c.maxCopies;
        // The advertised count is taken, one more is not (the record keeps 1).
        for (const DWORD asked : {answer, answer + 1}) {
            DEVMODEW dm{};
            dm.dmSpecVersion = DM_SPECVERSION;
            dm.dmSize = sizeof dm;
            dm.dmFields = DM_COPIES;
            dm.dmCopies = static_cast<SHORT>(asked);
            std::vector<BYTE> out(kJobRecordSize, 0);
            DOCUMENTPROPERTYHEADER header{};
            header.cbSize = sizeof header;
            header.hPrinter = handle;
            header.pdmIn = &dm;
            header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
            // Only the public DEVMODE is offered as output, and dmCopies lies in it; the buffer
            // behind has room for a whole record.
            header.cbOut = sizeof dm;
            // Input and output without a prompt flag make this a plain merge, so the null window
            // is enough and no dialog is needed.
            header.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
            ASSERT_EQ(lib().documentSheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
            const SHORT copies = reinterpret_cast<const DEVMODEW*>(out.data())->dmCopies;
            EXPECT_EQ(copies, asked == answer ? static_cast<SHORT>(asked) : 1)
                << c.maxCopies << " asked " << asked;
        }
        ClosePrinter(handle);
    }
}

}  // namespace
}  // namespace orvale::test
