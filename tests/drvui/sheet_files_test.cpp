// Settings files from the General page's configuration selector (save,
// load and the rejected files) and the firmware dialog.
#include "sheet_fixture.h"

#include <fstream>

namespace orvale::test {
namespace {

// Exercises the file handling reached from the sheet's first page, with real files under folder().
// In selector 3331, item 0 shows the current configuration, item 1 saves and item 2 loads. Button
// 3347 opens the firmware dialog, whose own selector 3351 opens a file chooser through item 1.
// Dialogs nest, so each handler is queued before the action that opens its window, and handlers
// for inner windows are queued while the outer one is up. Results are read from the controls, from
// the saved file or from run.output after OK.
class SettingsFiles : public SheetTest {
protected:
    // Writes the record's raw bytes followed by `extra` zero bytes. With 0 the file has exactly
    // the size of a record; with 1 it is one byte too long, though its content is otherwise
    // intact.
    std::filesystem::path WriteRecord(const std::string& name, const JobRecord& record, std::size_t extra = 0) {
        std::vector<std::uint8_t> bytes(sizeof record + extra, 0);
        std::memcpy(bytes.data(), &record, sizeof record);
        return WriteBytes(folder() / name, bytes);
    }
    static std::u16string Path(const std::filesystem::path& path) { return platform::Utf8ToUtf16(path.string()); }
    // Chooses "Load..." and answers the file dialog with `path`; `then`
    // queues the handlers of what follows.
    static void Load(HWND sheet, const std::u16string& path, const std::function<void()>& then = {}) {
        automation::OnNextModal([path](automation::Modal& dialog) { dialog.ChooseFile(path); });
        // Comes after the file dialog's handler and before the selection, since a message box
        // about the file can appear only once the dialog has been answered.
        if (then) then();
        automation::ChooseItem(Control(sheet, 3331), 2);
    }
};

TEST_F(SettingsFiles, SaveWritesTheRecordUnderItsOwnName) {
    const JobRecord in = Record([](JobRecord& r) { r.RasterPower = 61; });
    const std::filesystem::path file = folder() / "wood.DAT";
    std::u16string title, extension;
    UINT flags = 0;
    std::vector<automation::FileFilter> filters;
    std::vector<std::u16string> items;
    // OK is never pressed and Run cancels the sheet, so the file has to be complete from the save
    // action alone.
    Run(&in, [&](HWND sheet) {
        automation::OnNextModal([&](automation::Modal& dialog) {
            title = dialog.Caption();
            flags = dialog.Flags();
            extension = dialog.DefaultExtension();
            filters = dialog.Filters();
            dialog.ChooseFile(Path(file));
        });
        automation::ChooseItem(Control(sheet, 3331), 1);
        items = automation::Items(Control(sheet, 3331));
    });
    EXPECT_EQ(title, u"Save Configuration Data File As...");
    EXPECT_EQ(extension, u"DAT");
    // Only the overwrite prompt is pinned; other flags may change without failing the test.
    EXPECT_EQ(flags & OFN_OVERWRITEPROMPT, static_cast<UINT>(OFN_OVERWRITEPROMPT));
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].description, u"Quarne Configuration Data Files (.DAT)");
    EXPECT_EQ(filters[0].pattern, u"*.DAT");
    // Item 0 takes the bare file name, without its folder, and the two commands stay behind it.
    EXPECT_EQ(items, (std::vector<std::u16string>{u"wood.DAT", u"Save as...", u"Load..."}));
    // Stops the test on a wrong size, as a short file would leave part of `saved` zeroed and make
    // the checks below misleading.
    ASSERT_EQ(std::filesystem::file_size(file), kJobRecordSize);
    JobRecord saved{};
    // Binary mode keeps the bytes from being translated. The temporary stream closes the file at
    // the end of the statement.
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(&saved), sizeof saved);
    EXPECT_EQ(RecordText(saved.ConfigurationName), u"wood.DAT");
    EXPECT_EQ(saved.RasterPower, 61);
}

TEST_F(SettingsFiles, ShortWriteIsReported) {
    const JobRecord in = Record();
    std::u16string caption, text;
    std::vector<std::u16string> items;
    Run(&in, [&](HWND sheet) {
        // The fault is set just before the save and cleared right after it, so it cannot affect
        // other writes in the test.
        platform::ShortFileWritesAfter(100);
        automation::OnNextModal([&](automation::Modal& dialog) { dialog.ChooseFile(Path(folder() / "short.DAT")); });
        ExpectBox(caption, text);
        automation::ChooseItem(Control(sheet, 3331), 1);
        platform::ClearFileWriteFaults();
        items = automation::Items(Control(sheet, 3331));
    });
    EXPECT_EQ(caption, u"Warning");
    EXPECT_EQ(text, u"Fail to save data in the file!");
    EXPECT_EQ(items.at(0), u"Default Setting") << "the display name stays";
}

// The file is called oak.DAT but carries the name inside.DAT, so the selector reveals which of the
// two is used. Power and language are then followed into the output, showing that the load reaches
// the record and not just the controls.
TEST_F(SettingsFiles, LoadReplacesEverySetting) {
    const JobRecord file = Record([](JobRecord& r) {
        r.RasterPower = 5;
        r.Language = kLanguageItalian;
        SetRecordText(r.ConfigurationName, u"inside.DAT");
    });
    const auto path = WriteRecord("oak.DAT", file);
    const JobRecord in = Record();
    std::u16string shown, power;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        Load(sheet, Path(path));
        shown = automation::Items(Control(sheet, 3331)).at(0);
        power = Text(sheet, 3318);
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(shown, u"inside.DAT") << "the fill shows the name stored in the file";
    EXPECT_EQ(power, u"5%");
    EXPECT_EQ(run.output.RasterPower, 5);
    EXPECT_EQ(run.output.Language, kLanguageItalian);
}

// Describes one damaged or unreachable file: bytes appended to the record, an offset added to its
// PrivateVersion, and whether opening it fails. The message is the text of the warning box
// expected for it.
struct RejectCase {
    const char* name;
    std::size_t extraBytes;
    LONG versionDelta;
    bool missing;
    const char16_t* message;
};

// Each row breaks one thing only, so each message is tied to one check. The second row has the
// right size and differs just in a version one lower.
const RejectCase kRejectCases[] = {
    {"OneByteTooLong", 1, 0, false, u"Unknown Data!"},
    {"OtherPrivateVersion", 0, -1, false, u"Fail to read data from the file!"},
    {"CannotBeOpened", 0, 0, true, u"Fail to open the file!"},
};

// Builds on SettingsFiles to reuse WriteRecord, Path and Load, and adds only the table parameter.
class RejectedFile : public SettingsFiles, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(RejectedFile, IsToldAndChangesNothing) {
    const RejectCase& c = GetParam();
    JobRecord file = Record([](JobRecord& r) { r.RasterPower = 5; });
    file.PrivateVersion += c.versionDelta;
    // A file that cannot be opened: there, but locked against the reader.
    const auto path = WriteRecord(c.missing ? "locked.DAT" : "bad.DAT", file, c.extraBytes);
    // Set after the file has been written, so the fault meets the load. The leading * lets the
    // pattern match whatever folder the test uses.
    if (c.missing) platform::FailFileCreationMatching(u"*locked.DAT");
    // The sheet starts at 40 while the file holds 5, so a partly applied load would show in the
    // output.
    const JobRecord in = Record([](JobRecord& r) { r.RasterPower = 40; });
    std::u16string caption, text;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        Load(sheet, Path(path), [&] { ExpectBox(caption, text); });
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(caption, u"Warning");
    EXPECT_EQ(text, c.message);
    EXPECT_EQ(run.output.RasterPower, 40);
}

INSTANTIATE_TEST_SUITE_P(SettingsFiles, RejectedFile, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tests press 3347 without a GoTo first, as the button is on the page that the sheet opens
// with.
class FirmwareDialog : public SheetTest {};

// Texts are gathered in a fixed order: the check box, the label, the two buttons, the dialog's
// caption and the selector's first item. "No File" stays in English under the German setting.
TEST_F(FirmwareDialog, CaptionsFollowTheLanguage) {
    const JobRecord in = Record([](JobRecord& r) { r.Language = kLanguageGerman; });
    std::vector<std::u16string> texts;
    Run(&in, [&](HWND sheet) {
        automation::OnNextModal([&](automation::Modal& dialog) {
            for (int id : {3349, 3350, IDOK, IDCANCEL}) texts.push_back(automation::Text(dialog.Window(), id));
            texts.push_back(automation::Text(dialog.Window()));
            texts.push_back(automation::Items(automation::Find(dialog.Window(), 3351)).at(0));
            automation::Click(dialog.Window(), IDCANCEL);
        });
        automation::Click(Control(sheet, 3347));
    });
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Firmware aktualisieren", u"Datei:", u"OK", u"Abbruch",
                                                   u"Firmware aktualisieren", u"No File"}));
}

TEST_F(FirmwareDialog, CancelKeepsTheRecord) {
    const auto hex = WriteBytes(folder() / "fw.hex", {'S', '0'});
    const JobRecord in = Record();
    const SheetRun run = Run(&in, [&](HWND sheet) {
        automation::OnNextModal([&](automation::Modal& dialog) {
            // Queued from inside the dialog's handler, so it serves the chooser that item 1 of
            // 3351 opens a few lines below.
            automation::OnNextModal([&](automation::Modal& chooser) {
                EXPECT_EQ(chooser.Caption(), u"Load Firmware Hex File...");
                EXPECT_EQ(chooser.DefaultExtension(), u"HEX");
                chooser.ChooseFile(platform::Utf8ToUtf16(hex.string()));
            });
            automation::Check(automation::Find(dialog.Window(), 3349), true);
            automation::ChooseItem(automation::Find(dialog.Window(), 3351), 1);
            // Unlike the configuration selector, this one shows the full path.
            EXPECT_EQ(automation::Items(automation::Find(dialog.Window(), 3351)).at(0),
                      platform::Utf8ToUtf16(hex.string()));
            automation::Click(dialog.Window(), IDCANCEL);
        });
        automation::Click(Control(sheet, 3347));
        // The sheet itself is confirmed, so the unchanged record below is due to the Cancel in the
        // dialog and not to a cancelled sheet.
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(run.output.UpdateFirmware, 0);
    EXPECT_EQ(RecordText(run.output.FirmwareFile), u"No File");
}

// Opens the dialog three times: set the update with a file, clear it, set it again. The page locks
// after the first OK and is usable after the second, while 3347 must keep working throughout or
// the update could not be cleared.
TEST_F(FirmwareDialog, OkSetsThePendingUpdateAndLocksThePage) {
    const auto hex = WriteBytes(folder() / "fw.hex", {'S', '0'});
    const JobRecord in = Record();
    bool lockedAfterOk = false, unlockedAgain = false;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        automation::OnNextModal([&](automation::Modal& dialog) {
            automation::OnNextModal([&](automation::Modal& chooser) { chooser.ChooseFile(platform::Utf8ToUtf16(hex.string())); });
            automation::Check(automation::Find(dialog.Window(), 3349), true);
            automation::ChooseItem(automation::Find(dialog.Window(), 3351), 1);
            automation::Click(dialog.Window(), IDOK);
        });
        automation::Click(Control(sheet, 3347));
        lockedAfterOk = !Enabled(sheet, 3311) && !Enabled(sheet, 3331);
        // A handler answers one window only, so each new opening of the dialog needs its own.
        automation::OnNextModal([&](automation::Modal& dialog) {
            automation::Check(automation::Find(dialog.Window(), 3349), false);
            automation::Click(dialog.Window(), IDOK);
        });
        automation::Click(Control(sheet, 3347));
        unlockedAgain = Enabled(sheet, 3331) && Enabled(sheet, 3306);
        // No file is chosen this time. The path expected in the output is the one from the first
        // opening, so clearing the check box must not forget it.
        automation::OnNextModal([&](automation::Modal& dialog) {
            automation::Check(automation::Find(dialog.Window(), 3349), true);
            automation::Click(dialog.Window(), IDOK);
        });
        automation::Click(Control(sheet, 3347));
        Press(sheet, PSBTN_OK);
    });
    EXPECT_TRUE(lockedAfterOk);
    EXPECT_TRUE(unlockedAgain);
    EXPECT_EQ(run.output.UpdateFirmware, 1);
    EXPECT_EQ(RecordText(run.output.FirmwareFile), platform::Utf8ToUtf16(hex.string()));
}

TEST_F(FirmwareDialog, UnreadableFirmwareFileIsNotTaken) {
    const auto hex = WriteBytes(folder() / "locked.hex", {'S', '0'});
    // The file exists and has been written by now; only opening it fails.
    platform::FailFileCreationMatching(u"*locked.hex");
    const JobRecord in = Record();
    std::u16string caption, text, item;
    Run(&in, [&](HWND sheet) {
        automation::OnNextModal([&](automation::Modal& dialog) {
            automation::OnNextModal([&](automation::Modal& chooser) {
                chooser.ChooseFile(platform::Utf8ToUtf16(hex.string()));
            });
            // Queued behind the chooser's handler, because selecting item 1 brings up the chooser
            // first and the warning after it.
            ExpectBox(caption, text);
            automation::ChooseItem(automation::Find(dialog.Window(), 3351), 1);
            // Read while the dialog is still open, after the warning has been answered: the
            // selector must still show its initial entry.
            item = automation::Items(automation::Find(dialog.Window(), 3351)).at(0);
            automation::Click(dialog.Window(), IDOK);
        });
        automation::Click(Control(sheet, 3347));
    });
    EXPECT_EQ(caption, u"Warning");
    EXPECT_EQ(text, u"Fail to open the file!");
    EXPECT_EQ(item, u"No File");
}

}  // namespace
}  // namespace orvale::test
