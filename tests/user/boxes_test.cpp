// Message boxes and the file, colour and folder choosers, answered by
// automation, and their behaviour with nobody at the screen.
#include "test_dialogs.h"

#include "commdlg.h"
#include "platform/paths.h"
#include "shlobj.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// Exercises message boxes and the file, colour and folder choosers through the Windows calls, with
// queued automation handlers in the user's place. A handler is queued before the call that opens
// the window; it checks what would be shown and then answers, and one handler serves one modal, so
// several in a row script a conversation. With none queued, a message box gives its default button
// and the choosers tried here cancel. The fixture makes a folder holding wood.DAT for the choosers
// to find and removes it afterwards.
class BoxesTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // The process number keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("orvale-boxes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the file is on disk before a
        // test starts.
        std::ofstream(folder / "wood.DAT") << "x";
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        UserTest::TearDown();
    }
    std::u16string Path(const std::string& name) const { return orvale::platform::ToWindowsPath(folder / name); }
    std::filesystem::path folder;
};

TEST_F(BoxesTest, MessageBoxesWithoutAutomationWriteTheTextAndAnswerTheDefault) {
    struct Case {
        UINT type;
        int expected;
    };
    // The default button is counted within the buttons the box has: the third of Yes, No, Cancel
    // is Cancel, while a box with a lone OK still answers OK when the second is named as default.
    const Case cases[] = {{MB_OK, IDOK}, {MB_YESNO, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO},
                          {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                          {MB_OK | MB_DEFBUTTON2, IDOK}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxW(nullptr, u"Fail to open the file!", u"Warning", c.type), c.expected) << c.type;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Fail to open the file!\n");
    }
}

TEST_F(BoxesTest, AutomationSeesTheBoxAndAnswersIt) {
    automation::OnNextModal([](automation::Modal& modal) {
        EXPECT_EQ(modal.Kind(), automation::ModalKind::MessageBox);
        EXPECT_EQ(modal.Caption(), u"Warning");
        EXPECT_EQ(modal.Text(), u"Firmware");
        EXPECT_EQ(modal.Flags(), static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
        modal.Answer(IDNO);
    });
    // The narrow call must reach the handler with its text as UTF-16, the form compared above.
    EXPECT_EQ(MessageBoxA(nullptr, "Firmware", "Warning", MB_YESNO | MB_ICONWARNING), IDNO);
    // An answer the box does not have is asked again.
    automation::OnNextModal([](automation::Modal& modal) { modal.Answer(IDRETRY); });
    automation::OnNextModal([](automation::Modal& modal) { modal.Answer(IDOK); });
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OKCANCEL), IDOK);
    // Retry is not on an OK and Cancel box; an empty queue proves that both handlers were asked.
    EXPECT_EQ(automation::PendingHandlers(), 0u);
}

OPENFILENAMEW Dialog(WCHAR* file, DWORD size, WCHAR* title, DWORD flags) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    // The filter is a list of null-ended pairs closed by an empty string; the literal's own end
    // supplies that last null.
    ofn.lpstrFilter = u"Quarne Configuration Data Files (.DAT)\0*.DAT\0";
    ofn.nFilterIndex = 1;
    // The buffers stay the caller's and are written by the chooser, so they must outlive the
    // structure's use.
    ofn.lpstrFile = file;
    ofn.nMaxFile = size;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 100;
    ofn.lpstrTitle = u"Load Configuration Data File...";
    ofn.lpstrDefExt = u"DAT";
    ofn.Flags = flags;
    return ofn;
}

TEST_F(BoxesTest, OpenChooserChecksThatTheFileExistsAndFillsTheNames) {
    WCHAR file[261] = {};
    WCHAR title[100] = {};
    OPENFILENAMEW ofn = Dialog(file, 261, title, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    automation::OnNextModal([&](automation::Modal& modal) {
        EXPECT_EQ(modal.Kind(), automation::ModalKind::OpenFile);
        EXPECT_EQ(modal.Caption(), u"Load Configuration Data File...");
        ASSERT_EQ(modal.Filters().size(), 1u);
        EXPECT_EQ(modal.Filters()[0].pattern, u"*.DAT");
        EXPECT_EQ(modal.DefaultExtension(), u"DAT");
        // The file must exist, so this choice brings up a message and then the chooser again:
        // three handlers for one call.
        modal.ChooseFile(Path("missing.DAT"));
    });
    automation::OnNextModal([](automation::Modal& modal) {
        EXPECT_EQ(modal.Kind(), automation::ModalKind::MessageBox);
        EXPECT_NE(modal.Text().find(u"File not found"), std::u16string::npos);
        modal.Answer(IDOK);
    });
    automation::OnNextModal([&](automation::Modal& modal) { modal.ChooseFile(Path("wood")); });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::u16string(file), Path("wood.DAT")) << "the default extension is added";
    EXPECT_EQ(std::u16string(title), u"wood.DAT");
    // Both offsets count characters from the start of the full path, so adding them to the buffer
    // gives the name and the extension.
    EXPECT_EQ(std::u16string(file + ofn.nFileOffset), u"wood.DAT");
    EXPECT_EQ(std::u16string(file + ofn.nFileExtension), u"DAT");
}

TEST_F(BoxesTest, SaveChooserAsksBeforeReplacingAFile) {
    struct Case {
        int answer;
        bool chosen;
    };
    for (const Case c : {Case{IDYES, true}, Case{IDNO, false}}) {
        WCHAR file[261] = {};
        OPENFILENAMEW ofn = Dialog(file, 261, nullptr, OFN_OVERWRITEPROMPT);
        automation::OnNextModal([&](automation::Modal& modal) { modal.ChooseFile(Path("wood.DAT")); });
        automation::OnNextModal([&](automation::Modal& modal) {
            EXPECT_EQ(modal.Kind(), automation::ModalKind::MessageBox);
            EXPECT_NE(modal.Text().find(u"already exists"), std::u16string::npos);
            modal.Answer(c.answer);
        });
        // After No, the chooser is still open; the user cancels it.
        if (!c.chosen) automation::OnNextModal([](automation::Modal& modal) { modal.Cancel(); });
        EXPECT_EQ(GetSaveFileNameW(&ofn) != FALSE, c.chosen) << c.answer;
        // Yes uses up two handlers and No three.
        EXPECT_EQ(automation::PendingHandlers(), 0u);
    }
}

TEST_F(BoxesTest, ChoosersCancelWithNobodyThereAndReportSmallBuffers) {
    WCHAR file[261] = {};
    OPENFILENAMEW ofn = Dialog(file, 261, nullptr, 0);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    // An extended error of 0 tells a cancel apart from a failure, which also returns FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    WCHAR tiny[4] = {};
    OPENFILENAMEW small = Dialog(tiny, 4, nullptr, 0);
    // The chosen path does not fit into four characters, terminator included.
    automation::OnNextModal([&](automation::Modal& modal) { modal.ChooseFile(Path("wood.DAT")); });
    EXPECT_FALSE(GetOpenFileNameW(&small));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    COLORREF custom[16] = {};
    cc.lpCustColors = custom;
    cc.rgbResult = RGB(1, 2, 3);
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    EXPECT_FALSE(ChooseColorW(&cc));
    automation::OnNextModal([](automation::Modal& modal) {
        EXPECT_EQ(modal.Kind(), automation::ModalKind::ChooseColor);
        // CC_RGBINIT makes rgbResult the starting colour; the cancelled call before left it at 1,
        // 2, 3.
        EXPECT_EQ(modal.InitialColor(), RGB(1, 2, 3));
        modal.ChooseColor(RGB(200, 100, 50));
    });
    ASSERT_TRUE(ChooseColorW(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
}

TEST_F(BoxesTest, ColourChooserShowsItsCustomColoursAndHoldsItsOwner) {
    HWND owner = CreateWindowExW(0, u"STATIC", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    COLORREF custom[16];
    // Slot 5 holds (5, 10, 15): different colours in the slots show up a wrong order as well as a
    // wrong value.
    for (int i = 0; i < 16; ++i) custom[i] = RGB(i, 2 * i, 3 * i);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.lpCustColors = custom;
    std::vector<COLORREF> seen;
    // Starts as true, so the check below fails if the handler never ran.
    bool ownerEnabled = true;
    automation::OnNextModal([&](automation::Modal& modal) {
        seen = modal.CustomColors();
        ownerEnabled = IsWindowEnabled(owner) != FALSE;
        modal.Cancel();
    });
    EXPECT_FALSE(ChooseColorW(&cc));
    EXPECT_EQ(seen, std::vector<COLORREF>(custom, custom + 16));
    EXPECT_FALSE(ownerEnabled) << "the owner takes no input while the chooser is open";
    EXPECT_TRUE(IsWindowEnabled(owner)) << "and gets it back afterwards";
    DestroyWindow(owner);
}

TEST_F(BoxesTest, FolderChooserReturnsAnItemListOfTheChosenFolder) {
    WCHAR name[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.pszDisplayName = name;
    info.lpszTitle = u"Select the folder";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);
    automation::OnNextModal([&](automation::Modal& modal) {
        EXPECT_EQ(modal.Kind(), automation::ModalKind::BrowseFolder);
        EXPECT_EQ(modal.Caption(), u"Select the folder");
        modal.ChooseFolder(orvale::platform::ToWindowsPath(folder));
    });
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&info);
    ASSERT_NE(pidl, nullptr);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(pidl, path));
    EXPECT_EQ(std::u16string(path), orvale::platform::ToWindowsPath(folder));
    // The display name is the folder's last part alone, not its path.
    EXPECT_EQ(std::u16string(name), orvale::platform::ToWindowsPath(folder.filename()));
    // The caller owns the returned item list.
    CoTaskMemFree(pidl);
}

TEST_F(BoxesTest, DocumentsFolderFollowsTheEnvironment) {
    const char* old = std::getenv("ORVALE_DOCUMENTS");
    // Copied at once, since setenv may overwrite the text getenv points to.
    const std::string saved = old ? old : "";
    setenv("ORVALE_DOCUMENTS", folder.c_str(), 1);
    WCHAR path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), orvale::platform::ToWindowsPath(folder));
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x77, nullptr, 0, path), E_INVALIDARG);
    // A variable that was not set is removed again rather than left empty, so later tests see the
    // environment as it was. The checks above do not stop the test on failure, so this line is
    // still reached.
    if (old) setenv("ORVALE_DOCUMENTS", saved.c_str(), 1); else unsetenv("ORVALE_DOCUMENTS");
}

}  // namespace
