// The library's module-wide state: its module handle, the measurement
// system, the skinned dialog library while it is loaded, the UI working
// record the pages edit and the pages of the open document sheet. One
// settings sheet per process is assumed, so none of it is locked.
#pragma once

#include <windows.h>

#include "common/record.h"

namespace orvale::ui {

using namespace orvale::common;

struct SheetContext;

// The skinned dialog's one export: edits the record, 1 on OK, 0 otherwise.
using DrvOrvaleUIProc = LONG(WINAPI*)(HWND hWnd, JobRecord* pRecord);

struct ModuleState {
    HINSTANCE hModule = nullptr;
    DWORD MeasurementSystem = 1;  // 1 inches, 0 metric
    HMODULE hSkinLibrary = nullptr;
    DrvOrvaleUIProc pfnDrvOrvaleUI = nullptr;
    JobRecord UIRecord{};
    bool Applied = false;
    SheetContext* pGeneralContext = nullptr;
    JobRecord* pGeneralRecord = nullptr;
    SheetContext* pAdvancedContext = nullptr;
    JobRecord* pAdvancedRecord = nullptr;
    // The configuration selector's item 0, shared by both pages and the
    // settings file dialogs; copied into ConfigurationName by every store.
    WCHAR ConfigurationDisplayName[kRecordTextLength] = {};
    // The colour-map editor's current colour; it outlives pages and sheets.
    COLORREF CurrentColor = RGB(128, 128, 128);
    // Set while a page fills its controls, whose notifications are not the
    // user's changes.
    bool Filling = false;
};

ModuleState& Module();

// The module handle, also before DllMain ran (a library linked in directly).
HINSTANCE ModuleInstance();

// The "iMeasure" regional value, read as every regional number is
// (ReadInternationalNumber): 1 when it cannot be read, otherwise the number
// read. Stored in the module state.
DWORD ReadMeasurementSystem();

// The skinned dialog library's file name for this build.
LPCWSTR SkinLibraryName();
// Loads the skinned dialog library and looks up its entry (a library
// without it stays loaded with a null entry). False when it cannot be loaded.
bool LoadSkinLibrary();
// Frees the library and forgets handle and entry together.
void FreeSkinLibrary();

// Windows XP or later (NT 5.1 and up), as GetVersionExW reports it.
bool IsWindowsXPOrLater();
// The classic pages are in charge: an older system, or no skinned library
// or entry.
bool IsClassicMode();

}  // namespace orvale::ui
