// The document sheet's protocol: commit only on apply, no write without an
// output DEVMODE or permission, the classic fallback, the hand-over to the
// skinned dialog library (a stand-in exporting DrvOrvaleUI), older systems,
// and the 32-bit build's DrvDocumentProperties.
#include "sheet_fixture.h"

namespace orvale::test {
namespace {

class SheetProtocol : public SheetTest {};

TEST_F(SheetProtocol, CancelWritesNothing) {
    const JobRecord in = Record();
    const SheetRun run = Run(&in, [](HWND sheet) {
        // A real change, so that Cancel has something to discard.
        automation::Click(Control(sheet, 3310));
        Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(run.result, static_cast<DWORD>(CPSUI_CANCEL));
    EXPECT_FALSE(run.written);
}

// The power goes to 70 and is applied, then goes to 20 and is cancelled. The caller gets 70: Apply
// fixes the record as it was at that moment, and Cancel drops just what came later.
TEST_F(SheetProtocol, ApplyCommitsWhatWasThereThen) {
    const JobRecord in = Record();
    const SheetRun run = Run(&in, [](HWND sheet) {
        automation::Scroll(Control(sheet, 3314), SB_THUMBPOSITION, 70);
        Press(sheet, PSBTN_APPLYNOW);
        automation::Scroll(Control(sheet, 3314), SB_THUMBPOSITION, 20);
        Press(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(run.result, static_cast<DWORD>(CPSUI_OK)) << "an applied sheet reports OK";
    ASSERT_TRUE(run.written);
    EXPECT_EQ(run.output.RasterPower, 70);
}

TEST_F(SheetProtocol, AdvancedChangesReachTheCallerThroughTheGeneralCommit) {
    const JobRecord in = Record();
    const SheetRun run = Run(&in, [](HWND sheet) {
        GoTo(sheet, 1);
        // The click happens on page 1, and OK is pressed without going back to the General page;
        // the direction must still be in the output.
        automation::Click(Control(sheet, 3089));
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(run.output.EngraveDirection, kEngraveBottomUp);
}

struct PermissionCase {
    const char* name;
    DWORD mode;
    // Whether the caller passes an output DEVMODE at all, independent of what the mode asks for.
    bool withOutput;
};

class NoWrite : public SheetTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(NoWrite, TheCallersDevmodeStaysUntouched) {
    const JobRecord in = Record();
    // Proves that the sheet did open, since an unwritten output alone would also be the result of
    // a sheet that never appeared.
    bool shown = false;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        shown = true;
        automation::Click(Control(sheet, 3310));
        Press(sheet, PSBTN_OK);
    }, GetParam().mode, GetParam().withOutput);
    EXPECT_TRUE(shown);
    EXPECT_EQ(run.result, static_cast<DWORD>(CPSUI_OK));
    EXPECT_FALSE(run.written);
}

// Each case takes away one condition for writing and keeps the others: the output buffer, the
// permission, or the DM_OUT_BUFFER request.
INSTANTIATE_TEST_SUITE_P(
    SheetProtocol, NoWrite,
    ::testing::Values(PermissionCase{"NoOutputDevmode", DM_IN_BUFFER | DM_OUT_BUFFER | DM_PROMPT, false},
                      PermissionCase{"NoPermission", DM_IN_BUFFER | DM_OUT_BUFFER | DM_PROMPT | DM_NOPERMISSION, true},
                      PermissionCase{"NoOutputAsked", DM_IN_BUFFER | DM_PROMPT, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetProtocol, MissingSkinnedLibraryFallsBackToTheClassicPages) {
    const JobRecord in = Record([](JobRecord& r) { r.NewUI = 1; });
    std::vector<std::u16string> titles;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        titles = PageTitles(sheet);
        Press(sheet, PSBTN_OK);
    });
    // One turn is the sheet itself; a message box about the missing library would have added
    // another.
    EXPECT_TRUE(automation::Turns().size() == 1) << "no message on the way";
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"General", u"Advanced"}));
    // The fallback leaves the choice of the skinned dialog in the record.
    EXPECT_EQ(run.output.NewUI, 1);
}

class SkinHandOver : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        platform::RedirectModule(kSkinUiLibrary, ORVALE_TEST_SKIN);
        ::setenv("ORVALE_TEST_SKIN_CALLS", "0", 1);
        ::unsetenv("ORVALE_TEST_SKIN_RESULT");
    }
    void TearDown() override {
        ::unsetenv("ORVALE_TEST_SKIN_CALLS");
        ::unsetenv("ORVALE_TEST_SKIN_RESULT");
        SheetTest::TearDown();
    }
    static void SetResult(LONG result) { ::setenv("ORVALE_TEST_SKIN_RESULT", std::to_string(result).c_str(), 1); }
    // Valid between SetUp and TearDown: SetUp puts "0" in the variable, and without it getenv
    // returns null, which atoi must not be given.
    static int Calls() { return std::atoi(std::getenv("ORVALE_TEST_SKIN_CALLS")); }
    // Whether the stand-in library is mapped in the process.
    static bool SkinLoaded() {
        return GetModuleHandleW(platform::Utf8ToUtf16(std::filesystem::path(ORVALE_TEST_SKIN).filename().string()).c_str()) !=
               nullptr;
    }
};

TEST_F(SkinHandOver, OkInTheSkinnedDialogEndsTheSheetWithOk) {
    SetResult(1);
    // Without this check the later one could not tell a library that was freed from one that was
    // loaded all along.
    ASSERT_FALSE(SkinLoaded());
    const JobRecord in = Record([](JobRecord& r) { r.NewUI = 1; });
    const SheetRun run = Run(&in, [](HWND sheet) { ADD_FAILURE() << "the sheet waited for input: " << sheet; });
    EXPECT_EQ(Calls(), 1);
    EXPECT_FALSE(SkinLoaded()) << "leaving the General page frees the skinned library";
    EXPECT_EQ(run.result, static_cast<DWORD>(CPSUI_OK));
    ASSERT_TRUE(run.written);
    EXPECT_EQ(run.output.RasterPower, 77) << "what the skinned dialog wrote";
    // No sheet took the callback, so the automation state is reset here before the next test.
    automation::Reset();
}

TEST_F(SkinHandOver, CancelInTheSkinnedDialogWritesNothing) {
    SetResult(0);
    const JobRecord in = Record([](JobRecord& r) { r.NewUI = 1; });
    const SheetRun run = Run(&in, [](HWND) {});
    EXPECT_EQ(Calls(), 1);
    EXPECT_EQ(run.result, static_cast<DWORD>(CPSUI_CANCEL));
    EXPECT_FALSE(run.written);
    automation::Reset();
}

TEST_F(SkinHandOver, NewUIOffKeepsTheClassicPages) {
    const JobRecord in = Record();
    std::vector<std::u16string> titles;
    Run(&in, [&](HWND sheet) { titles = PageTitles(sheet); });
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(titles.size(), 2u);
}

TEST_F(SkinHandOver, SystemsBeforeXPKeepTheClassicPages) {
    // Version 5.0 is Windows 2000, the release just below XP's 5.1, so this tests the edge of the
    // condition.
    platform::SetReportedVersion(5, 0);
    const JobRecord in = Record([](JobRecord& r) { r.NewUI = 1; });
    std::vector<std::u16string> titles;
    Run(&in, [&](HWND sheet) { titles = PageTitles(sheet); });
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"General", u"Advanced"}));
}

TEST_F(SheetProtocol, AboutButtonShowsTheBuild) {
    const JobRecord in = Record();
    std::u16string caption, text;
    Run(&in, [&](HWND sheet) {
        ExpectBox(caption, text);
        // This About button belongs to the sheet rather than to the General page, and is found by
        // its caption. Its text differs from the page's: no line breaks around the product name.
        automation::Click(automation::FindByText(sheet, u"About..."));
    });
    EXPECT_EQ(caption, u"About");
    const std::u16string head = std::u16string(kProductName) + u"Version: " + std::u16string(kProductVersion) +
                                u"\nBuild Date: ";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The size is exact here: 11 characters of date, a separator of 2 and 8 characters of time
    // follow the head.
    EXPECT_EQ(text.size(), head.size() + 11 + 2 + 8);
}

TEST_F(SheetProtocol, ThirtyTwoBitDocumentPropertiesRunTheSameSheet) {
    HMODULE library = LoadLibraryW(u"OrvaleDrvUI32.dll");
    ASSERT_NE(library, nullptr);
    auto properties = reinterpret_cast<PFN_DrvDocumentProperties>(GetProcAddress(library, "DrvDocumentProperties"));
    auto advanced =
        reinterpret_cast<PFN_DrvAdvancedDocumentProperties>(GetProcAddress(library, "DrvAdvancedDocumentProperties"));
    ASSERT_NE(properties, nullptr);
    ASSERT_NE(advanced, nullptr);
    std::u16string name(kPrinter);
    // Without DM_PROMPT: the size of the record, no sheet.
    EXPECT_EQ(properties(nullptr, printer(), name.data(), nullptr, nullptr, 0), static_cast<LONG>(kJobRecordSize));
    JobRecord in = Record();
    JobRecord out{};
    int pages = 0;
    // Registered before the call, because the export returns only after its sheet has closed.
    automation::OnNextModal([&](automation::Modal& modal) {
        pages = static_cast<int>(PageTitles(modal.Window()).size());
        automation::Scroll(Control(modal.Window(), 3314), SB_THUMBPOSITION, 66);
        Press(modal.Window(), PSBTN_OK);
    });
    // This export takes no mode and answers TRUE for OK, while DrvDocumentProperties below answers
    // with the button's id.
    EXPECT_EQ(advanced(nullptr, printer(), name.data(), &out.dmPublic, &in.dmPublic), TRUE);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(out.RasterPower, 66);
    automation::OnNextModal([](automation::Modal& modal) { Press(modal.Window(), PSBTN_CANCEL); });
    EXPECT_EQ(properties(nullptr, printer(), name.data(), &out.dmPublic, &in.dmPublic, DM_IN_BUFFER | DM_OUT_BUFFER | DM_PROMPT),
              IDCANCEL);
    // Freed last, since both function pointers lead into this library.
    FreeLibrary(library);
}

}  // namespace
}  // namespace orvale::test
