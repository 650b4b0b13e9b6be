// The firmware dialog: the check box, the file list with "Load...", and the
// pending path that reaches the record only on OK.
#include "ui/firmware_dialog.h"

#include "common/record.h"
#include "ui/captions.h"
#include "ui/configuration_files.h"
#include "ui/module_state.h"
#include "ui/page_controls.h"
#include "ui/resource_ids.h"

namespace orvale::ui {
namespace {

constexpr DWORD kPathLength = 261;

// The path shown while the dialog is open.
WCHAR g_pendingFirmwarePath[kPathLength];

// Replaces entry 0 and keeps "Load..." at index 1, the index FirmwareDialogProc tests for.
// Deleting the selected entry clears the selection, which ChooseFirmwareFile then sets again.
void ShowPendingPath(HWND hDialog) {
    const HWND list = GetDlgItem(hDialog, kIdcFirmwareFile);
    SendMessageW(list, CB_DELETESTRING, 0, 0);
    SendMessageW(list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(g_pendingFirmwarePath));
}

void InitDialog(HWND hDialog) {
    const JobRecord& record = Module().UIRecord;
    // The dialog works on a copy of the path, so Cancel has nothing to undo in the record.
    SetRecordText(g_pendingFirmwarePath, RecordText(record.FirmwareFile));
    SetFirmwareCaptions(hDialog, record.Language);
    SetChecked(hDialog, kIdcFirmwareUpdate, record.UpdateFirmware != 0);
    const HWND list = GetDlgItem(hDialog, kIdcFirmwareFile);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    // The path goes in before "Load...": their order gives the indexes 0 and 1 that the other
    // functions rely on.
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_pendingFirmwarePath));
    WCHAR load[64] = {};
    LoadStringW(ModuleInstance(), kStrLoad, load, 64);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(load));
    SendMessageW(list, CB_SETCURSEL, 0, 0);
}

void ChooseFirmwareFile(HWND hDialog) {
    WCHAR path[kPathLength] = {};
    WCHAR name[100] = {};
    if (RunFileDialog(hDialog, FileDialogKind::ChooseFirmware, path, name)) {
        // The file is opened just to prove that it exists and can be read. On failure the earlier
        // pending path stays.
        HANDLE file =
            CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            ShowWarning(hDialog, u"Fail to open the file!");
        } else {
            CloseHandle(file);
            SetRecordText(g_pendingFirmwarePath, RecordText(path));
            ShowPendingPath(hDialog);
        }
    }
    // Runs after success, failure and cancel alike, so the box shows the path again instead of
    // "Load..." and the user can pick "Load..." once more. CB_SETCURSEL sends no CBN_SELCHANGE, so
    // this does not start another round.
    SendDlgItemMessageW(hDialog, kIdcFirmwareFile, CB_SETCURSEL, 0, 0);
}

INT_PTR CALLBACK FirmwareDialogProc(HWND hDialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(hDialog);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kIdcFirmwareFile:
                    if (HIWORD(wParam) == CBN_SELCHANGE &&
                        SendDlgItemMessageW(hDialog, kIdcFirmwareFile, CB_GETCURSEL, 0, 0) == 1) {
                        ChooseFirmwareFile(hDialog);
                    }
                    return TRUE;
                case IDOK: {
                    JobRecord& record = Module().UIRecord;
                    record.UpdateFirmware = IsChecked(hDialog, kIdcFirmwareUpdate) ? 1 : 0;
                    // The path is stored even when the check box is clear; UpdateFirmware alone
                    // carries the choice to send.
                    SetRecordText(record.FirmwareFile, RecordText(g_pendingFirmwarePath));
                    EndDialog(hDialog, IDOK);
                    return TRUE;
                }
                case IDCANCEL:
                    EndDialog(hDialog, IDCANCEL);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

// A dialog that cannot be created gives 0 or -1, which a caller comparing with IDOK treats like
// Cancel.
INT_PTR RunFirmwareDialog(HWND hPage) {
    return DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(kDlgFirmware), hPage, &FirmwareDialogProc, 0);
}

}  // namespace orvale::ui
