// Saving and loading settings files from the configuration selector.
#include "ui/configuration_files.h"

#include <commctrl.h>
#include <commdlg.h>

#include "common/record.h"
#include "ui/general_page.h"
#include "ui/module_state.h"
#include "ui/resource_ids.h"

namespace orvale::ui {
namespace {

// Lets the user save the settings record to a file or load one, through commands that share a
// drop-down list with the current configuration's name. RunConfigurationSelector reads the choice,
// runs the save or load, and puts the selection back on the name. Both commands ask RunFileDialog
// for a path and work on Module().UIRecord; the file is the raw record, byte for byte. The
// displayed name changes only after the whole record has been written or accepted.
constexpr DWORD kPathLength = 261;
constexpr DWORD kNameLength = 100;
constexpr DWORD kRecordBytes = static_cast<DWORD>(kJobRecordSize);

// These are list positions, so FillConfigurationSelector must add its items in the same order.
enum SelectorItem { kItemName = 0, kItemSaveAs = 1, kItemLoad = 2 };

// The zeroed buffer means that a string that fails to load still adds an empty item, which keeps
// the later positions right.
void AddResourceString(HWND list, UINT id) {
    WCHAR text[64] = {};
    LoadStringW(ModuleInstance(), id, text, 64);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void SaveSettings(HWND hPage) {
    WCHAR path[kPathLength] = {};
    WCHAR name[kNameLength] = {};
    if (!RunFileDialog(hPage, FileDialogKind::SaveSettings, path, name)) return;
    // CREATE_ALWAYS empties an existing file at once; the question about overwriting was already
    // asked by the dialog.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    ModuleState& state = Module();
    // The page's controls must be read into the record before it is written, or the file would
    // hold older values.
    StoreGeneralPage(hPage, state.UIRecord);
    // The file carries its own name.
    SetRecordText(state.UIRecord.ConfigurationName, RecordText(name));
    DWORD written = 0;
    const BOOL ok = WriteFile(file, &state.UIRecord, kRecordBytes, &written, nullptr);
    CloseHandle(file);
    if (ok && written == kRecordBytes) {
        SetRecordText(state.ConfigurationDisplayName, RecordText(name));
        ShowConfigurationName(hPage);
    } else {
        ShowWarning(hPage, u"Fail to save data in the file!");
    }
}

// Reads a whole settings file into a global block; false with the message
// shown when the file is refused.
bool ReadSettingsFile(HWND hPage, LPCWSTR path, JobRecord& record) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowWarning(hPage, u"Fail to open the file!");
        return false;
    }
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // The high word matters: a file 4 GiB longer than a record has the same low word.
    if (size != kRecordBytes || high != 0) {
        CloseHandle(file);
        ShowWarning(hPage, u"Unknown Data!");
        return false;
    }
    // Reading into a separate block leaves the caller's record untouched when the file is refused.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kRecordBytes);
    DWORD read = 0;
    const BOOL ok = block != nullptr && ReadFile(file, block, kRecordBytes, &read, nullptr);
    CloseHandle(file);
    const auto* loaded = static_cast<const JobRecord*>(static_cast<const void*>(block));
    const JobRecord* current = Module().pGeneralRecord;
    // The order of the tests matters: ok is true only with a block, so loaded is not followed when
    // null. The version must equal that of the record in use.
    const bool accepted = ok && read == kRecordBytes && current != nullptr &&
                          loaded->PrivateVersion == current->PrivateVersion;
    if (accepted) record = *loaded;
    if (block != nullptr) GlobalFree(block);
    if (!accepted) ShowWarning(hPage, u"Fail to read data from the file!");
    return accepted;
}

void LoadSettings(HWND hPage) {
    WCHAR path[kPathLength] = {};
    WCHAR name[kNameLength] = {};
    if (!RunFileDialog(hPage, FileDialogKind::LoadSettings, path, name)) return;
    ModuleState& state = Module();
    // Reads straight into the live record, which relies on ReadSettingsFile changing it only on
    // success.
    if (!ReadSettingsFile(hPage, path, state.UIRecord)) return;
    SetRecordText(state.ConfigurationDisplayName, RecordText(name));
    ShowConfigurationName(hPage);
    FillGeneralPage(hPage, state.UIRecord);
}

}  // namespace

void ShowWarning(HWND hOwner, LPCWSTR text) { MessageBoxW(hOwner, text, u"Warning", MB_OK); }

void FillConfigurationSelector(HWND hPage) {
    const HWND list = GetDlgItem(hPage, kIdcConfiguration);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Module().ConfigurationDisplayName));
    AddResourceString(list, kStrSaveAs);
    AddResourceString(list, kStrLoad);
    SendMessageW(list, CB_SETCURSEL, kItemName, 0);
}

// A combo box has no message to replace an item's text, so the item is deleted and inserted again.
// The commands move up one place and back to 1 and 2; the list must have been filled before.
void ShowConfigurationName(HWND hPage) {
    const HWND list = GetDlgItem(hPage, kIdcConfiguration);
    SendMessageW(list, CB_DELETESTRING, kItemName, 0);
    SendMessageW(list, CB_INSERTSTRING, kItemName, reinterpret_cast<LPARAM>(Module().ConfigurationDisplayName));
    SendMessageW(list, CB_SETCURSEL, kItemName, 0);
}

void RunConfigurationSelector(HWND hPage) {
    const LRESULT item = SendDlgItemMessageW(hPage, kIdcConfiguration, CB_GETCURSEL, 0, 0);
    if (item == kItemName) return;
    if (item == kItemSaveAs) SaveSettings(hPage);
    if (item == kItemLoad) LoadSettings(hPage);
    // Runs after a cancelled or failed command too, so the list does not stay on a command and the
    // same one can be picked again.
    SendDlgItemMessageW(hPage, kIdcConfiguration, CB_SETCURSEL, kItemName, 0);
    SendMessageW(GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
}

// The caller's buffers must hold kPathLength and kNameLength characters. False covers cancelling
// as well as a dialog error.
bool RunFileDialog(HWND hOwner, FileDialogKind kind, LPWSTR path, LPWSTR name) {
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hOwner;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kPathLength;
    dialog.lpstrFileTitle = name;
    dialog.nMaxFileTitle = kNameLength;
    // The dialog takes existing text in the path buffer as its first file name, so an empty string
    // is needed here.
    path[0] = u'\0';
    name[0] = u'\0';
    switch (kind) {
        case FileDialogKind::SaveSettings:
            // The filter list must end in two zeros: one is written out, the literal adds the
            // other.
            dialog.lpstrFilter = u"Quarne Configuration Data Files (.DAT)\0*.DAT\0";
            dialog.lpstrTitle = u"Save Configuration Data File As...";
            dialog.lpstrDefExt = u"DAT";
            dialog.Flags = OFN_OVERWRITEPROMPT;
            return GetSaveFileNameW(&dialog) != FALSE;
        case FileDialogKind::LoadSettings:
            dialog.lpstrFilter = u"Quarne Configuration Data Files (.DAT)\0*.DAT\0";
            dialog.lpstrTitle = u"Load Configuration Data File...";
            dialog.lpstrDefExt = u"DAT";
            dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
            return GetOpenFileNameW(&dialog) != FALSE;
        case FileDialogKind::ChooseFirmware:
            dialog.lpstrFilter = u"Orvale Firmware Hex Files (.hex)\0*.HEX\0";
            dialog.lpstrTitle = u"Load Firmware Hex File...";
            dialog.lpstrDefExt = u"HEX";
            dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
            return GetOpenFileNameW(&dialog) != FALSE;
    }
    return false;
}

}  // namespace orvale::ui
