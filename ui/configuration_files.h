// The configuration selector of the General page (list 3331: the
// configuration display name, "Save as...", "Load...") and the settings
// files it saves and loads, and the file dialogs of the classic pages.
#pragma once

#include <windows.h>
#include <winuser.h>

namespace orvale::ui {

// Empties the selector and adds the display name, "Save as..." and
// "Load...", item 0 selected.
void FillConfigurationSelector(HWND hPage);
// Shows the display name as item 0 and selects it.
void ShowConfigurationName(HWND hPage);
// A selection change of the selector: save or load a settings file.
void RunConfigurationSelector(HWND hPage);

enum class FileDialogKind { SaveSettings, LoadSettings, ChooseFirmware };

// Runs the file dialog; on confirmation `path` (261 characters) holds the
// full path and `name` (100 characters) the file name with its extension.
bool RunFileDialog(HWND hOwner, FileDialogKind kind, LPWSTR path, LPWSTR name);

// A "Warning" message box owned by `hOwner`.
void ShowWarning(HWND hOwner, LPCWSTR text);

}  // namespace orvale::ui
