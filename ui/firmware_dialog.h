// The firmware dialog (3348) of the General page's "Update Firmware"
// button: whether the next job sends a firmware file, and which.
#pragma once

#include <windows.h>
#include <winuser.h>

namespace orvale::ui {

// Runs the dialog modally over the page; IDOK (1) after OK, which wrote
// UpdateFirmware and FirmwareFile into the UI working record, else IDCANCEL.
INT_PTR RunFirmwareDialog(HWND hPage);

}  // namespace orvale::ui
