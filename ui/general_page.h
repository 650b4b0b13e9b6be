// The classic General page (dialog 3300): resolution, job type, centring,
// piece size, raster and vector speed, power and frequency, vector sorting,
// the configuration selector, "About" and "Update Firmware". In skinned mode
// its creation hands the settings to the skinned dialog instead.
#pragma once

#include <windows.h>
#include <winuser.h>

#include "common/record.h"

namespace orvale::ui {

using namespace orvale::common;

INT_PTR CALLBACK GeneralPageProc(HWND hPage, UINT message, WPARAM wParam, LPARAM lParam);

// Loads every control from the record.
void FillGeneralPage(HWND hPage, const JobRecord& record);
// Writes every control into the record.
void StoreGeneralPage(HWND hPage, JobRecord& record);
// The configuration display name becomes the custom marker, shown as the
// selector's item 0, unless it already reads so.
void MarkGeneralCustom(HWND hPage);

// The piece size text of tenths of a millimetre in the page's unit
// ("8.50" inches, "215.90" millimetres), and back (unrounded).
void FormatPieceSize(SHORT tenths, bool inches, LPWSTR text);
double ParsePieceSize(LPCWSTR text, bool inches);

}  // namespace orvale::ui
