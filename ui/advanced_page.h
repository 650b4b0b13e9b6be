// The classic Advanced page (dialog 3082): engraving direction, colour
// mapping, the dithering choice, the caption language, the skinned-dialog
// switch and the colour-map editor with its owner-drawn list.
#pragma once

#include <windows.h>
#include <winuser.h>

#include "common/record.h"

namespace orvale::ui {

using namespace orvale::common;

INT_PTR CALLBACK AdvancedPageProc(HWND hPage, UINT message, WPARAM wParam, LPARAM lParam);

void FillAdvancedPage(HWND hPage, const JobRecord& record);
// Writes the page into the record; the list keeps its items (the page
// empties it when it is left).
void StoreAdvancedPage(HWND hPage, JobRecord& record);

}  // namespace orvale::ui
