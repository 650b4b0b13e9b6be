// The Advanced page through the real library, as a person at the screen: the
// configuration folder and its settings files (accepted and refused files,
// the columns in each file's language, pre-selection, Save then Load), the
// folder chooser making the default folder, the firmware file, paths too
// long for the record, the enabling rule and the language list.
#include "skin_library.h"

#include "commdlg.h"
#include "platform_test/base_control.h"
#include "shlobj.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

using namespace skinui_test;
namespace automation = orvale::automation;
namespace fs = std::filesystem;
using orvale::common::RecordText;
using orvale::common::SetRecordText;

namespace {

// Drives the Advanced page of the real settings dialog against a temporary documents folder and
// compares what the page shows, what lands on disk and what comes back in the job record. A test
// writes its settings files first, then RunAdvanced opens the dialog and hands the page to a
// handler whose return value picks OK or Cancel. Choosers and prompts open inside the click that
// causes them, so their answers are queued before that click. Faults, clock and window state are
// shared by the whole process, which is why the fixture clears the faults and why tests with
// several runs reset the window manager in between.
constexpr int kAdvancedTab = 1031;
constexpr int kLanguageList = 1069;
constexpr int kFirmwareCheck = 1084;
constexpr int kFirmwareLoad = 1123;
constexpr int kBrowse = 1127;
constexpr int kLanguageLabel = 1128;
constexpr int kFirmwareFile = 1139;
constexpr int kLoad = 1140;
constexpr int kSave = 1141;
constexpr int kFolder = 1155;
constexpr int kFileList = 1156;
constexpr int kClassicUI = 1165;
constexpr int kProgress = 1169;

// Widens byte by byte, which is right only for ASCII. The file names and temporary paths passed
// here are ASCII; texts with accents are written as u"" literals instead.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }
std::u16string U16(const fs::path& path) { return U16(path.string()); }

// Gives each test its own documents folder through ORVALE_DOCUMENTS, so the default settings
// folder starts out missing and nothing a test saves is seen by the next one.
class AdvancedPageTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        ClearBaseFaults();
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/skinadv_docs_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        documents_ = pattern;
        const char* old = std::getenv("ORVALE_DOCUMENTS");
        // The value is copied because the setenv below may invalidate the pointer that getenv
        // returned.
        if (old != nullptr) savedDocuments_ = old;
        setenv("ORVALE_DOCUMENTS", documents_.c_str(), 1);
    }
    void TearDown() override {
        // A variable that was not set before has to be removed, not set to an empty text, or later
        // tests in the process would see a different environment.
        if (savedDocuments_) setenv("ORVALE_DOCUMENTS", savedDocuments_->c_str(), 1);
        else unsetenv("ORVALE_DOCUMENTS");
        ClearBaseFaults();
        // With an error code the removal reports failure without throwing, so the base class is
        // still torn down afterwards.
        std::error_code ec;
        fs::remove_all(documents_, ec);
        SkinTest::TearDown();
    }

    // The file faults and regional values back to none. (Not the whole of
    // ResetBaseControls: that would also take Sleep off the platform clock
    // automation put it on.)
    static void ClearBaseFaults() {
        orvale::platform::ClearFileCreationFaults();
        orvale::platform::ClearFileWriteFaults();
        orvale::platform::ClearFileReadFaults();
        orvale::platform::ClearInternationalValues();
    }

    // The folder the default record names, made.
    fs::path DefaultFolder() {
        const fs::path folder = documents_ / "orvale" / "engraving_setting";
        fs::create_directories(folder);
        return folder;
    }
    // The page joins with backslashes even though the documents part has forward slashes, so the
    // expected text is built by hand. It names the same folder as DefaultFolder but does not
    // create it.
    std::u16string DefaultFolderShown() const { return U16(documents_) + u"\\orvale\\engraving_setting"; }

    static void WriteFile(const fs::path& path, const void* bytes, std::size_t size) {
        std::ofstream out(path, std::ios::binary);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    // A settings file is the bare bytes of one record with no header, so its size must equal the
    // size of the record exactly.
    static void WriteRecord(const fs::path& path, const JobRecord& record) { WriteFile(path, &record, sizeof record); }
    static std::optional<JobRecord> ReadRecord(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        JobRecord record{};
        // The read fails on a file that is too short, and the peek finds a further byte in one
        // that is too long. Only a file of exactly one record gives a value.
        if (!in.read(reinterpret_cast<char*>(&record), sizeof record) || in.peek() != EOF) return std::nullopt;
        return record;
    }

    // Runs the dialog on `record`, shows the Advanced tab and hands its page
    // to `handler`; OK ends the dialog when the handler returns true.
    LONG RunAdvanced(JobRecord& record, const std::function<bool(HWND page)>& handler,
                     const char16_t* library = u"ORVALESKINUI64.dll") {
        SkinLibrary skin(library);
        HWND parent = MakeParent(u"Parent");
        // Boxes nobody queued an answer for are read and closed with OK;
        // choosers are cancelled.
        automation::SetModalHandler([](automation::Modal& turn) {
            if (turn.Kind() == automation::ModalKind::MessageBox) turn.Answer(IDOK);
            else turn.Cancel();
        });
        orvale::automation::OnNextModal([&](orvale::automation::Modal& modal) {
            HWND dialog = modal.Window();
            automation::Click(automation::Find(TabStrip(dialog), kAdvancedTab));
            // Lets the messages of the tab change run before the pages are collected.
            automation::Pump();
            const std::vector<HWND> pages = Pages(dialog);
            ASSERT_GE(pages.size(), 2u);
            // The Advanced page is the second one. The handler runs while the dialog is open, so
            // the page handle is valid only inside it; the record is to be checked after the call
            // returns.
            const bool ok = handler(pages[1]);
            automation::Click(dialog, ok ? IDOK : IDCANCEL);
        });
        // Returns when the dialog has closed, with the library's own result; the save and load
        // test expects 1 after OK.
        return skin.Call(parent, &record);
    }

    // Column 0 is the file's title and the settings follow from column 1. The row travels in the
    // message's first parameter and the column in the item, and the list writes into the local
    // buffer, cut at 256 characters with the end mark.
    static std::u16string Cell(HWND page, int row, int column) {
        WCHAR text[256] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(automation::Find(page, kFileList), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static std::u16string Heading(HWND page, int column) {
        WCHAR text[256] = {};
        LVCOLUMNW info{};
        // The mask tells the list which members to fill; without LVCF_TEXT the buffer would stay
        // empty.
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 256;
        SendMessageW(automation::Find(page, kFileList), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&info));
        return text;
    }
    static std::vector<std::u16string> Rows(HWND page) { return automation::Items(automation::Find(page, kFileList)); }
    // Finds a row by its title, so the tests need not assume the order in which the folder was
    // read. Gives -1 when the file is not listed.
    static int RowOf(HWND page, const std::u16string& title) {
        const auto rows = Rows(page);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == title) return static_cast<int>(i);
        return -1;
    }

    // The message boxes shown since the last reset, as (caption, text).
    static std::vector<std::pair<std::u16string, std::u16string>> Messages() {
        std::vector<std::pair<std::u16string, std::u16string>> shown;
        for (const auto& turn : automation::Turns())
            if (turn.kind == automation::ModalKind::MessageBox) shown.emplace_back(turn.caption, turn.text);
        return shown;
    }
    // Presses a page button as its click reaches the page, without the
    // mouse (whose moves take time on the platform clock).
    static void Command(HWND page, int id) {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }

    fs::path documents_;
    // Stays empty when the variable was not set at the start, which TearDown must tell apart from
    // a variable set to an empty text.
    std::optional<std::string> savedDocuments_;
};

TEST_F(AdvancedPageTest, TheListHoldsOnlyWholeSettingsFilesOfTheWorkingRecordsVersion) {
    const fs::path folder = DefaultFolder();
    JobRecord good = DefaultJobRecord();
    // These two are the files that must be listed; the second shows that the extension is matched
    // without regard to case.
    WriteRecord(folder / "Good.DAT", good);
    WriteRecord(folder / "lower.dat", good);
    JobRecord old = good;
    // The size stays right here, so only the version number can keep this file out.
    old.PrivateVersion = 4095;
    WriteRecord(folder / "Old.DAT", old);
    // One byte too many. The extra byte follows an otherwise good record, so a reader that looked
    // only at the first part would wrongly list it.
    std::vector<BYTE> longer(sizeof good + 1, 0);
    std::memcpy(longer.data(), &good, sizeof good);
    WriteFile(folder / "Long.DAT", longer.data(), longer.size());
    WriteFile(folder / "Short.DAT", &good, 100);
    WriteRecord(folder / "Good.txt", good);
    // A folder with a matching name, which must not be taken for a file.
    fs::create_directories(folder / "Folder.DAT");
    WriteRecord(folder / "Locked.DAT", good);
    // Locked.DAT holds a good record, so it can be left out only because opening it fails.
    orvale::platform::FailFileCreationMatching(u"*/Locked.DAT");

    JobRecord record = PatternedRecord();
    RunAdvanced(record, [&](HWND page) {
        const auto rows = Rows(page);
        // Compared as sets, because the order of the rows is not what is tested here.
        EXPECT_EQ(std::set<std::u16string>(rows.begin(), rows.end()), (std::set<std::u16string>{u"Good", u"lower"}));
        return false;
    });
    orvale::platform::ResetWindowManager();
    // Files cut short under the reader are left out too.
    orvale::platform::ShortFileReadsAfter(100);
    RunAdvanced(record, [&](HWND page) {
        EXPECT_TRUE(Rows(page).empty());
        return false;
    });
}

TEST_F(AdvancedPageTest, ColumnsShowEachFilesSettingsAndItsOwnLanguagesJobTypeWord) {
    const fs::path folder = DefaultFolder();
    struct File {
        const char* name;
        LONG language, jobType;
        const char16_t* word;
    };
    // The word depends on the language and job type in the file, not on those of the dialog. The
    // last entry has job type 9, outside 0 to 2, and is expected to show the same word as type 2
    // in its language.
    const File files[] = {
        {"French", 2, 2, u"Gravure-découpe"}, {"Spanish", 1, 0, u"Corte"},   {"German", 3, 1, u"Raster"},
        {"Italian", 4, 2, u"Combinato"},      {"Japanese", 7, 0, u"Vector"}, {"Odd", 2, 9, u"Gravure-découpe"},
    };
    for (const File& f : files) {
        JobRecord file = DefaultJobRecord();
        file.Language = f.language;
        file.JobType = f.jobType;
        // Stored as 500, yet the cell is expected to read 600 DPI: the column does not simply
        // print the stored number.
        file.dmPublic.dmPrintQuality = 500;
        // Sizes are in tenths of a millimetre: 2159 is 215.90 mm, or 2159 / 254 = 8.50 inches, and
        // 2794 is 279.40 mm or 11.00 inches.
        file.dmPublic.dmPaperWidth = 2159;
        file.dmPublic.dmPaperLength = 2794;
        // Five different values, so that two columns filled from the wrong fields would show up.
        file.RasterSpeed = 11;
        file.RasterPower = 22;
        file.RasterFrequency = 33;
        file.VectorSpeed = 44;
        file.VectorPower = 55;
        WriteRecord(folder / (std::string(f.name) + ".DAT"), file);
    }
    // An iMeasure of 1 means inches and 0 means metric. It must be set before the dialog opens,
    // and it changes both the size cells and the heading of that column.
    for (const char16_t* measure : {u"1", u"0"}) {
        orvale::platform::SetInternationalValue(u"iMeasure", measure);
        const bool inches = std::u16string_view(measure) == u"1";
        JobRecord record = PatternedRecord();
        // English for the dialog itself, so the headings are English while the job type words keep
        // to each file's language.
        record.Language = 0;
        RunAdvanced(record, [&](HWND page) {
            for (const File& f : files) {
                const int row = RowOf(page, U16(std::string(f.name)));
                if (row < 0) {
                    // The handler returns bool, so an ASSERT, which leaves through a plain return,
                    // would not compile here. The failure is recorded and the file skipped, since
                    // a row of -1 has no cells to read.
                    ADD_FAILURE() << f.name << " is not listed";
                    continue;
                }
                EXPECT_EQ(Cell(page, row, 1), f.word) << f.name;
                EXPECT_EQ(Cell(page, row, 2), u" 600 DPI");
                EXPECT_EQ(Cell(page, row, 3), inches ? u"8.50 x 11.00" : u"215.90 x 279.40");
                EXPECT_EQ(Cell(page, row, 4), u"11%");
                EXPECT_EQ(Cell(page, row, 5), u"22%");
                EXPECT_EQ(Cell(page, row, 6), u"33");
                EXPECT_EQ(Cell(page, row, 7), u"44%");
                EXPECT_EQ(Cell(page, row, 8), u"55%");
            }
            EXPECT_EQ(Heading(page, 0), u"File");
            EXPECT_EQ(Heading(page, 3), inches ? u"Piece Size(\")" : u"Piece Size(mm)");
            EXPECT_EQ(Heading(page, 8), u"Vector Power");
            return false;
        });
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(AdvancedPageTest, TheFileNamedByConfigurationNameIsSelectedElseTheFirstRow) {
    const fs::path folder = DefaultFolder();
    for (const char* name : {"Acrylic", "Wood", "Slate"}) WriteRecord(folder / (std::string(name) + ".DAT"), DefaultJobRecord());
    // Only the full file name with its extension counts as a match. "Wood" without .DAT is treated
    // like a missing file and falls back to row 0.
    for (const char16_t* configuration : {u"Wood.DAT", u"Wood", u"Missing.DAT"}) {
        JobRecord record = PatternedRecord();
        SetRecordText(record.ConfigurationName, std::u16string_view(configuration));
        RunAdvanced(record, [&](HWND page) {
            // The row titles carry no extension, so the row for Wood.DAT is looked up as "Wood".
            const int expected = std::u16string_view(configuration) == u"Wood.DAT" ? RowOf(page, u"Wood") : 0;
            EXPECT_EQ(automation::Selection(automation::Find(page, kFileList)), expected);
            return false;
        });
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(AdvancedPageTest, TheStoredFolderIsReadAgainstTheDocumentsFolder) {
    struct Case {
        std::u16string stored, shown;
    };
    const std::u16string documents = U16(documents_);
    // A drive letter or a leading slash makes the path absolute and it is shown as stored. Other
    // texts are joined to the documents folder, and a lone backslash means that folder itself.
    const Case cases[] = {
        {u"orvale\\engraving_setting", documents + u"\\orvale\\engraving_setting"},
        {u"\\", documents},
        {u"D:\\Jobs", u"D:\\Jobs"},
        {u"/srv/settings", u"/srv/settings"},
        {u"materials", documents + u"\\materials"},
    };
    for (const Case& c : cases) {
        JobRecord record = PatternedRecord();
        SetRecordText(record.ConfigurationFolder, std::u16string_view(c.stored));
        RunAdvanced(record, [&](HWND page) {
            EXPECT_EQ(automation::Text(page, kFolder), c.shown) << c.stored.size();
            return true;
        });
        // After OK the record holds the full path, so a relative folder such as "materials" does
        // not stay relative once the dialog has been accepted.
        EXPECT_EQ(RecordText(record.ConfigurationFolder), c.shown) << "the folder shown is stored";
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(AdvancedPageTest, SavingThenLoadingThroughTheListCarriesTheWholeRecord) {
    const fs::path folder = DefaultFolder();
    JobRecord german = DefaultJobRecord();
    german.Language = 3;
    german.RasterPower = 20;
    german.VectorSpeed = 70;
    german.UpdateFirmware = 0;
    SetRecordText(german.FirmwareFile, std::u16string_view(u"C:\\old.hex"));
    // Differs on purpose from the name the file gets on disk. After the load the record must say
    // German.DAT, which shows that the name comes from the chosen file and not from inside it.
    SetRecordText(german.ConfigurationName, std::u16string_view(u"Renamed.DAT"));
    WriteRecord(folder / "German.DAT", german);

    JobRecord record = PatternedRecord();
    record.RasterPower = 80;
    // Storing the page clears this field, so the saved file must hold 0 although the record
    // started with 1.
    record.Raster3D = 1;
    DWORD loadTime = 0;
    const LONG result = RunAdvanced(record, [&](HWND page) {
        automation::OnNextModal([&](automation::Modal& save) {
            EXPECT_EQ(save.Kind(), automation::ModalKind::SaveFile);
            EXPECT_EQ(save.Caption(), u"Save Engraving Setting Data File As...");
            EXPECT_EQ(save.InitialFolder(), DefaultFolderShown());
            EXPECT_EQ(save.DefaultExtension(), u"DAT");
            EXPECT_TRUE(save.Flags() & OFN_OVERWRITEPROMPT);
            // Given without an extension; the file must still arrive as Wood.DAT, both on disk and
            // in the record saved inside it.
            save.ChooseFile(u"Wood");
        });
        automation::Click(page, kSave);
        automation::Pump();
        const auto saved = ReadRecord(folder / "Wood.DAT");
        EXPECT_TRUE(saved.has_value()) << "Wood.DAT holds exactly one record";
        if (saved) {
            EXPECT_EQ(RecordText(saved->ConfigurationName), u"Wood.DAT");
            EXPECT_EQ(saved->RasterPower, 80);
            EXPECT_EQ(saved->Raster3D, 0) << "the page is stored before the save";
        }
        // The new file is in the list and selected right after the save, without the dialog being
        // opened again.
        EXPECT_EQ(automation::Selection(automation::Find(page, kFileList)), RowOf(page, u"Wood"));

        // Another row must be chosen first, because the save has just moved the selection to Wood.
        automation::ChooseItem(automation::Find(page, kFileList), RowOf(page, u"German"));
        const DWORD before = GetTickCount();
        Command(page, kLoad);
        loadTime = GetTickCount() - before;
        EXPECT_FALSE(automation::IsVisible(automation::Find(page, kProgress)));
        // The bar is hidden again when the load ends but keeps the position it reached.
        EXPECT_EQ(automation::Position(automation::Find(page, kProgress)), 20);
        EXPECT_EQ(automation::Text(page, kLoad), u"Laden") << "the loaded language captions the page at once";
        EXPECT_EQ(automation::Text(page, kFirmwareFile), u"C:\\old.hex");
        EXPECT_EQ(automation::Selection(automation::Find(page, kLanguageList)), 3);
        return true;
    });
    EXPECT_EQ(result, 1);
    // 41 steps of 15 ms make 615 ms. An exact figure can be expected because the waits run on the
    // platform clock and not in real time.
    EXPECT_EQ(loadTime, 41u * 15u) << "20 steps of 15 ms before the copy and 21 after";
    EXPECT_EQ(record.Language, 3);
    EXPECT_EQ(record.RasterPower, 20);
    EXPECT_EQ(record.VectorSpeed, 70);
    EXPECT_EQ(RecordText(record.ConfigurationName), u"German.DAT");
    EXPECT_EQ(RecordText(record.ConfigurationFolder), DefaultFolderShown()) << "the folder box is written back";
}

TEST_F(AdvancedPageTest, The32BitBuildAdvancesItsBarEvery30Milliseconds) {
    // The only file in the folder, so it is selected when the page opens and Load needs no choice
    // before it.
    WriteRecord(DefaultFolder() / "A.DAT", DefaultJobRecord());
    JobRecord record = PatternedRecord();
    DWORD loadTime = 0;
    RunAdvanced(record, [&](HWND page) {
        const DWORD before = GetTickCount();
        Command(page, kLoad);
        loadTime = GetTickCount() - before;
        EXPECT_FALSE(automation::IsVisible(automation::Find(page, kProgress)));
        return true;
    }, u"ORVALESKINUI32.dll");
    // 21 steps of 30 ms make 630 ms, where the 64-bit library is expected to take 41 steps of 15
    // ms.
    EXPECT_EQ(loadTime, 21u * 30u);
}

TEST_F(AdvancedPageTest, LoadWithNoRowSelectedSaysSoAndChangesNothing) {
    JobRecord record = PatternedRecord();
    const JobRecord before = record;
    // DefaultFolder is not called in this test, so the settings folder does not exist, the list is
    // empty and no row can be selected.
    RunAdvanced(record, [&](HWND page) {
        EXPECT_TRUE(Rows(page).empty());
        automation::Click(page, kLoad);
        return true;
    });
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::u16string, std::u16string>>{
                              {u"Load Engraving Setting",
                               u"No file in the list is selected!\nPlease select the file that you want to load."}}));
    EXPECT_EQ(record.RasterPower, before.RasterPower);
}

TEST_F(AdvancedPageTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    const fs::path folder = DefaultFolder();
    JobRecord old = DefaultJobRecord();
    old.RasterPower = 5;
    WriteRecord(folder / "Wood.DAT", old);
    JobRecord record = PatternedRecord();
    SetRecordText(record.ConfigurationName, std::u16string_view(u"Before.DAT"));
    RunAdvanced(record, [&](HWND page) {
        automation::OnNextModal([](automation::Modal& save) { save.ChooseFile(u"Wood.DAT"); });
        // The target exists, so the chooser is followed by a question about replacing it. The
        // handlers are used in the order they were queued, which must match the order of the
        // windows.
        automation::OnNextModal([](automation::Modal& replace) { replace.Answer(IDYES); });
        // The write breaks off after 1000 bytes, part way through the record. The fault is set
        // just before the click and cleared right after it, so it reaches this save alone.
        orvale::platform::ShortFileWritesAfter(1000);
        automation::Click(page, kSave);
        orvale::platform::ClearFileWriteFaults();
        return true;
    });
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), std::make_pair(std::u16string(u"Warning"), std::u16string(u"Fail to save data in the file!")));
    // The old file must still be one whole record with its power of 5. A save that cut the file
    // before writing would fail here even though it reported the error.
    const auto kept = ReadRecord(folder / "Wood.DAT");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->RasterPower, 5);
    // The name changes only with a save that succeeded.
    EXPECT_EQ(RecordText(record.ConfigurationName), u"Before.DAT");
}

TEST_F(AdvancedPageTest, BrowseMakesTheDefaultFolderAndListsTheFolderChosen) {
    const fs::path other = documents_ / "other";
    fs::create_directories(other);
    WriteRecord(other / "Steel.DAT", DefaultJobRecord());
    JobRecord record = PatternedRecord();
    RunAdvanced(record, [&](HWND page) {
        EXPECT_EQ(automation::Text(page, kFolder), DefaultFolderShown());
        // Opening the page only shows the default path; this check has to come before the click,
        // which creates the folder.
        EXPECT_FALSE(fs::exists(documents_ / "orvale")) << "nothing is made before Browse";
        automation::OnNextModal([&](automation::Modal& browse) {
            EXPECT_EQ(browse.Kind(), automation::ModalKind::BrowseFolder);
            EXPECT_EQ(browse.Caption(), u"Select the folder where the engraving setting (.dat) files are located.\n");
            EXPECT_EQ(browse.Flags(), UINT(BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS | BIF_NONEWFOLDERBUTTON));
            EXPECT_EQ(browse.InitialFolder(), DefaultFolderShown());
            // Checked while the chooser is open, which proves that the folder was made before the
            // chooser appeared and not after a choice.
            EXPECT_TRUE(fs::is_directory(documents_ / "orvale" / "engraving_setting"));
            browse.ChooseFolder(U16(other));
        });
        automation::Click(page, kBrowse);
        // The chosen folder replaces the text at once, and its files are listed with the first row
        // selected. OK then stores the path as shown.
        EXPECT_EQ(automation::Text(page, kFolder), U16(other));
        EXPECT_EQ(Rows(page), std::vector<std::u16string>{u"Steel"});
        EXPECT_EQ(automation::Selection(automation::Find(page, kFileList)), 0);
        return true;
    });
    EXPECT_EQ(RecordText(record.ConfigurationFolder), U16(other));
}

TEST_F(AdvancedPageTest, BrowseMakesNoOtherFolder) {
    JobRecord record = PatternedRecord();
    // Resolves to a folder under the documents folder that does not exist. Browse must create
    // neither this one nor the default one.
    SetRecordText(record.ConfigurationFolder, std::u16string_view(u"missing"));
    RunAdvanced(record, [&](HWND page) {
        automation::Click(page, kBrowse);  // the chooser is cancelled
        return false;
    });
    EXPECT_FALSE(fs::exists(documents_ / "missing"));
    EXPECT_FALSE(fs::exists(documents_ / "orvale"));
}

// A folder under the documents folder whose path is `length` characters long.
fs::path FolderOfLength(const fs::path& base, std::size_t length) {
    fs::path folder = base;
    // Each pass adds a separator and up to 100 characters, which keeps every name within the file
    // system's limit for one component. From a base of 31 characters to 256 the path grows to 132,
    // 233 and then 256. If it lands on length - 1 the loop stops there, as a separator and a name
    // need two characters, so callers that need the exact length check it.
    while (folder.string().size() + 1 < length) {
        const std::size_t room = length - folder.string().size() - 1;
        folder /= std::string(std::min<std::size_t>(room, 100), 'f');
    }
    fs::create_directories(folder);
    return folder;
}

TEST_F(AdvancedPageTest, PathsLongerThanTheRecordHoldsAreRefusedWithAMessage) {
    // 256 and 259 fit the choosers' 261-character buffers but not the
    // record's 255 characters; 300 does not fit the choosers either.
    for (std::size_t length : {256u, 259u, 300u}) {
        const fs::path folder = FolderOfLength(documents_ / "browse", length);
        ASSERT_EQ(folder.string().size(), length);
        // The slash and "f.hex" take 6 characters, so a folder of 250 gives a file path of 256.
        const fs::path firmware = FolderOfLength(documents_ / "firmware", length - 6) / "f.hex";
        ASSERT_EQ(firmware.string().size(), length);
        WriteFile(firmware, "S0", 2);
        JobRecord record = PatternedRecord();
        const JobRecord before = record;
        RunAdvanced(record, [&](HWND page) {
            automation::OnNextModal([&](automation::Modal& browse) { browse.ChooseFolder(U16(folder)); });
            automation::Click(page, kBrowse);
            EXPECT_EQ(automation::Text(page, kFolder), DefaultFolderShown()) << length;
            // The firmware button works only while this box is checked, so it comes after Browse,
            // which needs the box clear.
            automation::Check(automation::Find(page, kFirmwareCheck), true);
            automation::OnNextModal([&](automation::Modal& open) { open.ChooseFile(U16(firmware)); });
            automation::Click(page, kFirmwareLoad);
            EXPECT_EQ(automation::Text(page, kFirmwareFile), u"No File") << length;
            return true;
        });
        // A handler still queued would mean that a chooser never opened, and the unchanged texts
        // above would then prove nothing.
        EXPECT_EQ(automation::PendingHandlers(), 0u) << "both choosers were shown";
        std::vector<std::u16string> warnings;
        for (const auto& [caption, text] : Messages())
            if (caption == u"Warning") warnings.push_back(text);
        // One warning for the folder and one for the firmware file, in the order of the clicks.
        ASSERT_EQ(warnings.size(), 2u) << length;
        EXPECT_NE(warnings[0].find(u"folder's path is longer than 255 characters"), std::u16string::npos);
        EXPECT_NE(warnings[1].find(u"firmware file's path is longer than 255 characters"), std::u16string::npos);
        EXPECT_EQ(RecordText(record.FirmwareFile), u"No File");
        EXPECT_EQ(RecordText(record.ConfigurationFolder), DefaultFolderShown());
        EXPECT_EQ(0, std::memcmp(reinterpret_cast<const BYTE*>(&record) + offsetof(JobRecord, ColorMap),
                                 reinterpret_cast<const BYTE*>(&before) + offsetof(JobRecord, ColorMap), 408))
            << "nothing written past the firmware path";
        orvale::platform::ResetWindowManager();
        // Drops the recorded turns too; otherwise the next length would count this round's
        // warnings again.
        automation::Reset();
    }
}

TEST_F(AdvancedPageTest, AFolderShownLongerThanTheRecordHoldsLeavesTheStoredFolder) {
    // The default folder adds 25 characters to these 250. The page can show all 275, but the
    // record holds 255, so OK leaves the relative text that was stored before. TearDown puts the
    // variable back.
    const fs::path documents = FolderOfLength(documents_, 250);
    setenv("ORVALE_DOCUMENTS", documents.c_str(), 1);
    JobRecord record = PatternedRecord();
    RunAdvanced(record, [&](HWND page) {
        EXPECT_EQ(automation::Text(page, kFolder), U16(documents) + u"\\orvale\\engraving_setting");
        return true;
    });
    EXPECT_EQ(RecordText(record.ConfigurationFolder), u"orvale\\engraving_setting");
}

TEST_F(AdvancedPageTest, TheFirmwareFileIsCheckedAndTakesEffectWithUpdateFirmware) {
    const fs::path firmware = documents_ / "machine.hex";
    WriteFile(firmware, "S00F", 4);
    JobRecord record = PatternedRecord();
    RunAdvanced(record, [&](HWND page) {
        // The flag says whether a control belongs to the firmware side. Those are enabled only
        // while the box is checked and the others only while it is clear, so one table serves both
        // loops.
        const std::pair<int, bool> firmwareSide[] = {{kFirmwareFile, true}, {kFirmwareLoad, true}, {kFolder, false},
                                                     {kBrowse, false},      {kFileList, false},    {kLoad, false},
                                                     {kSave, false}};
        for (auto [id, whenChecked] : firmwareSide) EXPECT_EQ(automation::IsEnabled(automation::Find(page, id)), !whenChecked) << id;
        automation::Check(automation::Find(page, kFirmwareCheck), true);
        for (auto [id, whenChecked] : firmwareSide) EXPECT_EQ(automation::IsEnabled(automation::Find(page, id)), whenChecked) << id;
        EXPECT_TRUE(automation::IsEnabled(automation::Find(page, kLanguageList)));
        EXPECT_TRUE(automation::IsEnabled(automation::Find(page, kClassicUI)));

        // The first try fails on opening the file and must leave the text as it was. The fault is
        // then cleared and the same file accepted, so the refusal came from the failed open and
        // not from the name.
        orvale::platform::FailFileCreationMatching(u"*/machine.hex");
        automation::OnNextModal([&](automation::Modal& open) {
            EXPECT_EQ(open.Caption(), u"Load Firmware Hex File...");
            EXPECT_EQ(open.Filters().at(0).pattern, u"*.HEX");
            EXPECT_TRUE(open.Flags() & OFN_FILEMUSTEXIST);
            open.ChooseFile(U16(firmware));
        });
        automation::Click(page, kFirmwareLoad);
        EXPECT_EQ(Messages(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"Warning", u"Fail to open the file!"}}));
        EXPECT_EQ(automation::Text(page, kFirmwareFile), u"No File");
        orvale::platform::ClearFileCreationFaults();
        automation::OnNextModal([&](automation::Modal& open) { open.ChooseFile(U16(firmware)); });
        automation::Click(page, kFirmwareLoad);
        EXPECT_EQ(automation::Text(page, kFirmwareFile), U16(firmware));
        automation::Check(automation::Find(page, kClassicUI), true);
        return true;
    });
    EXPECT_EQ(record.UpdateFirmware, 1);
    EXPECT_EQ(RecordText(record.FirmwareFile), U16(firmware));
    // The check box means the opposite of the field: classic checked is stored as 0.
    EXPECT_EQ(record.NewUI, 0);
}

TEST_F(AdvancedPageTest, ChoosingALanguageCaptionsThePageAtOnceAndIsStored) {
    JobRecord record = PatternedRecord();
    // Outside the list of eight, so the page is expected to start with English, entry 0.
    record.Language = 9;
    RunAdvanced(record, [&](HWND page) {
        HWND languages = automation::Find(page, kLanguageList);
        // The order matters because the position in this list is the value stored in the record: 3
        // is German and 7 is Japanese.
        EXPECT_EQ(automation::Items(languages), (std::vector<std::u16string>{u"English", u"Español", u"Français", u"Deutsch",
                                                                             u"Italiano", u"漢語繁體", u"汉语简化", u"日本語"}));
        EXPECT_EQ(automation::Selection(languages), 0);
        EXPECT_EQ(automation::Text(page, kLanguageLabel), u"Language");
        automation::ChooseItem(languages, 7);
        EXPECT_EQ(automation::Text(page, kLanguageLabel), u"言語");
        EXPECT_EQ(automation::Text(page, kBrowse), u"参照");
        EXPECT_EQ(automation::Text(page, kLoad), u"適用");
        EXPECT_EQ(Heading(page, 0), u"ファイル");
        EXPECT_EQ(Heading(page, 6), u"ベクター周波数");
        return true;
    });
    EXPECT_EQ(record.Language, 7);
}

TEST_F(AdvancedPageTest, ALanguageOutsideTheListIsStoredAsEnglish) {
    JobRecord record = PatternedRecord();
    record.Language = 9;
    record.Raster3D = 1;
    record.RasterStamp = 1;
    record.NewUI = 1;
    // The handler touches nothing, so the changes below come from storing the page alone.
    RunAdvanced(record, [&](HWND) { return true; });
    EXPECT_EQ(record.Language, 0);
    EXPECT_EQ(record.Raster3D, 0);
    EXPECT_EQ(record.RasterStamp, 0);
    EXPECT_EQ(record.NewUI, 1);
}

TEST_F(AdvancedPageTest, OkWithNothingTouchedKeepsEveryAdvancedSetting) {
    JobRecord record = PatternedRecord();
    record.UpdateFirmware = 1;
    // Text the page cannot verify, as with the folder below: no such file is opened in this test,
    // and OK must still hand it back unchanged.
    SetRecordText(record.FirmwareFile, std::u16string_view(u"D:\\firmware\\q.hex"));
    record.NewUI = 0;
    record.Language = 4;
    SetRecordText(record.ConfigurationName, std::u16string_view(u"Slate.DAT"));
    SetRecordText(record.ConfigurationFolder, std::u16string_view(u"D:\\Jobs"));
    record.Raster3D = 1;
    const JobRecord before = record;
    RunAdvanced(record, [&](HWND page) {
        EXPECT_TRUE(automation::IsChecked(automation::Find(page, kFirmwareCheck)));
        EXPECT_TRUE(automation::IsChecked(automation::Find(page, kClassicUI)));
        // Leaving the tab and coming back keeps the page as it was.
        automation::Click(automation::Find(TabStrip(GetParent(GetParent(page))), 1030));
        automation::Click(automation::Find(TabStrip(GetParent(GetParent(page))), kAdvancedTab));
        // The caption is still Italian, so coming back to the tab did not fall back to the default
        // language.
        EXPECT_EQ(automation::Text(page, kLanguageLabel), u"Lingua");
        return true;
    });
    EXPECT_EQ(record.UpdateFirmware, 1);
    EXPECT_EQ(RecordText(record.FirmwareFile), RecordText(before.FirmwareFile));
    EXPECT_EQ(record.NewUI, 0);
    EXPECT_EQ(record.Language, 4);
    EXPECT_EQ(RecordText(record.ConfigurationName), u"Slate.DAT");
    EXPECT_EQ(RecordText(record.ConfigurationFolder), u"D:\\Jobs");
    EXPECT_EQ(record.Raster3D, 0) << "the page always clears the raster types";
    EXPECT_EQ(0, std::memcmp(&record.ColorMap, &before.ColorMap, sizeof record.ColorMap));
}

}  // namespace
