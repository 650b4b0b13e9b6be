// The 32-bit deliverable's own exports: its entry point QuarneUIDLLEntryFunc
// that keeps the library loaded, DrvDocumentProperties and
// DrvAdvancedDocumentProperties answered through the document sheets, and
// DrvUpgradePrinter installing "Model" and the machine's forms again. The
// 64-bit deliverable has DllMain and none of these.
#include "drvui_fixture.h"

#include <automation.h>

#include "common/record.h"

#include <optional>

namespace orvale::test {
namespace {

using namespace orvale::common;

// Tells the tests which of the two builds they run against. The entry point tests compile for both
// and take their expected values from this constant; the rest exists for the 32-bit build alone.
// There the fixture binds the exports and prepares a small input DEVMODE and an output buffer
// filled with a marker byte, from which a test learns how much was written. The upgrade tests
// instead read the printer's stored "Model" and its forms back from the spooler.
constexpr bool kFlavour32 =
#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
    true;
#else
    false;
#endif

TEST(DriverUiEntryPoint, ExportsOfTheFlavour) {
    HMODULE module = LoadLibraryW(kDriverUiLibrary);
    ASSERT_NE(module, nullptr);
    for (const char* name : {"QuarneUIDLLEntryFunc", "DrvDocumentProperties", "DrvAdvancedDocumentProperties",
                             "DrvUpgradePrinter"}) {
        // One comparison serves both builds: the export must be found exactly when this is the
        // 32-bit one. DllMain below is the reverse.
        EXPECT_EQ(GetProcAddress(module, name) != nullptr, kFlavour32) << name;
    }
    EXPECT_EQ(GetProcAddress(module, "DllMain") != nullptr, !kFlavour32);
    FreeLibrary(module);
}

// The 32-bit library loads its own file once more at attach: the caller's
// FreeLibrary leaves it loaded, at the same handle and with its exports.
// The 64-bit library goes with its last reference.
TEST(DriverUiEntryPoint, ThirtyTwoBitLibraryStaysLoaded) {
    // Needs a process in which nothing has loaded the library yet. On the 32-bit build an earlier
    // load would still be there, because that library stays loaded.
    ASSERT_EQ(GetModuleHandleW(kDriverUiLibrary), nullptr) << "loaded before the test";
    HMODULE module = LoadLibraryW(kDriverUiLibrary);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    if (kFlavour32) {
        EXPECT_EQ(GetModuleHandleW(kDriverUiLibrary), module);
        // Uses the handle after its reference was given back, which works here because the library
        // holds itself.
        EXPECT_NE(GetProcAddress(module, "DrvDocumentPropertySheets"), nullptr);
        // Loading it again hands out the same module, whose state (the
        // description cache) survived.
        HMODULE again = LoadLibraryW(kDriverUiLibrary);
        EXPECT_EQ(again, module);
        // Balances the second load, so the test leaves just the library's own reference.
        FreeLibrary(again);
    } else {
        EXPECT_EQ(GetModuleHandleW(kDriverUiLibrary), nullptr);
    }
}

#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32

// Marks output bytes that were not written. It is not zero, since zeros are common in a DEVMODE
// and would pass for untouched space.
constexpr BYTE kUntouched = 0xAB;

class Win32ExportsTest : public DriverUiTest {
protected:
    void SetUp() override {
        DriverUiTest::SetUp();
        documentProperties = lib().Bind<PFN_DrvDocumentProperties>("DrvDocumentProperties");
        advancedProperties = lib().Bind<PFN_DrvAdvancedDocumentProperties>("DrvAdvancedDocumentProperties");
        upgradePrinter = lib().Bind<PFN_DrvUpgradePrinter>("DrvUpgradePrinter");
        ASSERT_NE(documentProperties, nullptr);
        ASSERT_NE(advancedProperties, nullptr);
        ASSERT_NE(upgradePrinter, nullptr);
        // Larger than the 2860-byte record, so a write past the record's end shows up in
        // WrittenBytes instead of damaging other memory.
        output.assign(4096, kUntouched);
        // The public part alone: the zero fill leaves dmDriverExtra at 0, so the input carries no
        // driver data.
        input.assign(sizeof(DEVMODEW), 0);
        auto* in = Input();
        in->dmSpecVersion = DM_SPECVERSION;
        in->dmSize = sizeof(DEVMODEW);
        // Copies is the one field marked as set, so 3 copies in the output show that the input was
        // merged.
        in->dmFields = DM_COPIES;
        in->dmCopies = 3;
    }
    void TearDown() override {
        automation::Reset();
        DriverUiTest::TearDown();
    }

    DEVMODEW* Input() { return reinterpret_cast<DEVMODEW*>(input.data()); }
    DEVMODEW* Output() { return reinterpret_cast<DEVMODEW*>(output.data()); }
    // Gives the position after the last byte that differs from the marker: a last change at index
    // 2859 gives 2860, and an untouched buffer gives 0. Marker bytes inside the written part do no
    // harm, but a written part that ended in 0xAB would be counted short.
    std::size_t WrittenBytes() const {
        std::size_t end = 0;
        for (std::size_t i = 0; i < output.size(); ++i) {
            if (output[i] != kUntouched) end = i + 1;
        }
        return end;
    }

    PFN_DrvDocumentProperties documentProperties = nullptr;
    PFN_DrvAdvancedDocumentProperties advancedProperties = nullptr;
    PFN_DrvUpgradePrinter upgradePrinter = nullptr;
    std::u16string name{kPrinter};
    std::vector<BYTE> output;
    std::vector<BYTE> input;
};

// Without DM_PROMPT: what the document sheets answer for a header built
// from the arguments (a 2860-byte output buffer).
struct PropertiesCase {
    const char* name;
    DWORD fMode;
    bool withOutput;
    bool withInput;
    // 2860 answers a size query, and 1 is IDOK.
    LONG result;
    std::size_t written;
};

// Mode 0 or a missing output buffer makes the call a size query. DM_COPY is needed for a write,
// and DM_NOPERMISSION overrides it; both refusals still answer 1. Without an input the whole
// record of 2860 bytes is written. With the input, which has no driver part, the output is the 220
// bytes of a plain DEVMODEW.
const PropertiesCase kPropertiesCases[] = {
    {"SizeQuery", 0, true, false, 2860, 0},
    {"NoOutputIsASizeQuery", DM_COPY, false, false, 2860, 0},
    {"NoPermissionWritesNothing", DM_COPY | DM_NOPERMISSION, true, false, 1, 0},
    {"ModifyWithoutCopyWritesNothing", DM_MODIFY, true, true, 1, 0},
    {"DefaultsWithoutInput", DM_COPY, true, false, 1, 2860},
    {"InputMergedIntoTheRecord", DM_COPY | DM_MODIFY, true, true, 1, 220},
};

class DocumentPropertiesTest : public Win32ExportsTest, public ::testing::WithParamInterface<PropertiesCase> {};

TEST_P(DocumentPropertiesTest, AnswersWithoutPrompt) {
    const PropertiesCase& c = GetParam();
    const LONG result = documentProperties(nullptr, printer(), name.data(), c.withOutput ? Output() : nullptr,
                                           c.withInput ? Input() : nullptr, c.fMode);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(WrittenBytes(), c.written);
    // The checks below read the output as a DEVMODE, which would be marker bytes if nothing was
    // written.
    if (c.written == 0) return;
    // The sizes stated in the header must add up to what was written, for the short output as well
    // as the full one.
    EXPECT_EQ(std::size_t{Output()->dmSize} + Output()->dmDriverExtra, c.written);
    EXPECT_EQ(platform::WideView(Output()->dmDeviceName), kDriverName);
    if (c.withInput) {
        EXPECT_EQ(Output()->dmCopies, 3);
    }
    // The 220-byte output has no private part to check.
    if (c.written == kJobRecordSize) {
        EXPECT_TRUE(HasDriverPrivatePart(*reinterpret_cast<const JobRecord*>(output.data())));
    }
}

INSTANTIATE_TEST_SUITE_P(DrvDocumentProperties, DocumentPropertiesTest, ::testing::ValuesIn(kPropertiesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32ExportsTest, DocumentPropertiesWithoutDescriptionFails) {
    // A failure is -1, distinct from the size and from the button ids 1 and 2.
    EXPECT_EQ(documentProperties(nullptr, BrokenPrinter(), name.data(), Output(), nullptr, DM_COPY), -1);
    EXPECT_EQ(WrittenBytes(), 0u);
}

// With DM_PROMPT the document sheet runs through compstui: a sheet that
// cannot be opened (no printer description) is no OK.
TEST_F(Win32ExportsTest, PromptWithoutASheetIsCancel) {
    bool shown = false;
    // Should a sheet open after all, this handler notes it and closes it with OK, so the test
    // fails on its checks and does not hang. TearDown drops the unused handler.
    automation::OnNextModal([&](automation::Modal& modal) {
        shown = true;
        automation::Click(modal.Window(), IDOK);
    });
    HANDLE broken = BrokenPrinter();
    EXPECT_EQ(documentProperties(nullptr, broken, name.data(), Output(), Input(), DM_PROMPT | DM_COPY | DM_MODIFY),
              IDCANCEL);
    // The same failure seen through this export, which has just TRUE and FALSE to report.
    EXPECT_EQ(advancedProperties(nullptr, broken, name.data(), Output(), Input()), FALSE);
    EXPECT_FALSE(shown);
    EXPECT_EQ(WrittenBytes(), 0u);
}

// --- DrvUpgradePrinter -------------------------------------------------------------------------

std::optional<std::u16string> Model() {
    const auto value = platform::TestPrinterData(kPrinter, u"Model");
    // No value at all is kept apart from an empty one, so a test can require that nothing was
    // written.
    if (!value) return std::nullopt;
    // The data is UTF-16, so the length is half the byte count. The stored terminator is counted
    // too, which is why the expected strings end in an explicit null character.
    return std::u16string(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
}

// The printer's own forms (not the built-in ones) by name with their areas.
std::vector<std::pair<std::u16string, RECTL>> PrinterForms(HANDLE printer) {
    DWORD needed = 0, count = 0;
    // The first call has no buffer and serves to learn the size needed; its failure is expected
    // and not checked. The second call fills a buffer of that size.
    EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count));
    std::vector<std::pair<std::u16string, RECTL>> forms;
    const auto* list = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        // The two low bits tell the kind of form: 0 for a user's, 1 for built-in and 2 for the
        // printer's. The name points into the buffer, so it is copied into the result before the
        // buffer goes.
        if ((list[i].Flags & 3) == FORM_PRINTER) forms.emplace_back(list[i].pName, list[i].ImageableArea);
    }
    return forms;
}

// In thousandths of a millimetre, as forms are measured: the bed of 609600 by 304800 less its
// margins. The right edge comes to 606600 and the bottom to 300800.
const RECTL kBedArea{1000, 2000, 609600 - 3000, 304800 - 4000};

TEST_F(Win32ExportsTest, UpgradeWritesModelAndReplacesTheForms) {
    // A "Quarne Bed" left by an older driver, with another area.
    std::u16string bed(u"Quarne Bed");
    // Same name as the driver's form, but with the whole bed as its area. A single form with the
    // smaller area afterwards means it was replaced, neither kept nor doubled.
    FORM_INFO_1W old{FORM_PRINTER, bed.data(), {609600, 304800}, {0, 0, 609600, 304800}};
    ASSERT_TRUE(AddFormW(printer(), 1, reinterpret_cast<LPBYTE>(&old)));

    DRIVER_UPGRADE_INFO_1 info{name.data(), nullptr};
    EXPECT_TRUE(upgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(Model(), std::u16string(kDriverName) + u'\0');
    const auto forms = PrinterForms(printer());
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].first, u"Quarne Bed");
    EXPECT_EQ(forms[0].second.left, kBedArea.left);
    EXPECT_EQ(forms[0].second.top, kBedArea.top);
    EXPECT_EQ(forms[0].second.right, kBedArea.right);
    EXPECT_EQ(forms[0].second.bottom, kBedArea.bottom);
}

TEST_F(Win32ExportsTest, UpgradeLeavesAnotherDevicesModel) {
    // A foreign name in "Model" must survive. The upgrade still reports success, but adds no forms
    // to that printer.
    platform::SetTestPrinterString(kPrinter, u"Model", u"Another Engraver");
    DRIVER_UPGRADE_INFO_1 info{name.data(), nullptr};
    EXPECT_TRUE(upgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(Model(), std::u16string(u"Another Engraver") + u'\0');
    EXPECT_TRUE(PrinterForms(printer()).empty());
}

TEST_F(Win32ExportsTest, UpgradeFailsWhenModelCannotBeWritten) {
    // Makes the spooler refuse the write of "Model". The upgrade must then fail and add no forms
    // either.
    platform::FailSpoolerCall(platform::SpoolerCall::SetPrinterData, ERROR_ACCESS_DENIED);
    DRIVER_UPGRADE_INFO_1 info{name.data(), nullptr};
    EXPECT_FALSE(upgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
    platform::ClearSpoolerCallFaults();
    EXPECT_EQ(Model(), std::nullopt);
    EXPECT_TRUE(PrinterForms(printer()).empty());
}

struct UpgradeRefusal {
    const char* name;
    DWORD level;
    const char16_t* printer;  // nullptr: no information at all
    DWORD lastError;
};

const UpgradeRefusal kUpgradeRefusals[] = {
    // The spooler asks at level 2 first and falls back to level 1 on FALSE.
    {"Level2", 2, kPrinter, ERROR_BAD_DRIVER_LEVEL},
    {"NoInformation", 1, nullptr, ERROR_INVALID_PARAMETER},
    {"UnknownPrinter", 1, u"No Such Printer", ERROR_INVALID_DATA},
    {"PrinterWithoutDescription", 1, u"Broken Laser", ERROR_INVALID_DATA},
};

class UpgradeRefusalTest : public Win32ExportsTest, public ::testing::WithParamInterface<UpgradeRefusal> {};

TEST_P(UpgradeRefusalTest, FailsWithLastErrorAndChangesNothing) {
    const UpgradeRefusal& c = GetParam();
    // Called for its effect, the handle is not needed: the last case names a printer without a
    // description, which has to exist.
    BrokenPrinter();
    std::u16string printerName(c.printer != nullptr ? c.printer : u"");
    DRIVER_UPGRADE_INFO_1 info{printerName.data(), nullptr};
    // Cleared so that an error left over from the preparation cannot pass for the one expected.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(upgradePrinter(c.level, c.printer != nullptr ? reinterpret_cast<LPBYTE>(&info) : nullptr));
    EXPECT_EQ(GetLastError(), c.lastError);
    // Looks at the fixture's own printer: even the refusal that names it must leave it without
    // "Model" and forms.
    EXPECT_EQ(Model(), std::nullopt);
    EXPECT_TRUE(PrinterForms(printer()).empty());
}

INSTANTIATE_TEST_SUITE_P(DrvUpgradePrinter, UpgradeRefusalTest, ::testing::ValuesIn(kUpgradeRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace orvale::test
