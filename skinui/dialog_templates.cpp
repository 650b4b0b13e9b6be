// The library's dialogs: the main dialog (1030), the tab strip (1028), the
// four pages (1031 General, 1029 Color Mapping, 1032 Advanced, 1033 Load)
// and the About box (100), all in 8-point "MS Sans Serif" dialog units, and
// the module's resource table that lists them with the embedded bitmaps.
#include "skinui/dialog_templates.h"

#include "skinui/artwork/skin_bitmaps.h"
#include "skinui/resource_ids.h"

#include "commctrl.h"

#include <iterator>
#include <vector>

namespace orvale::skinui {
namespace {

using orvale::platform::DialogItemTemplate;
using orvale::platform::DialogTemplate;
using orvale::platform::kDialogTemplateSignature;

// The base style of the controls that show at once. The title bar, the tab bar and the progress
// bar spell out WS_CHILD alone, so they are created hidden and appear only when code shows them.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Fills in what the dialogs share, so that one font scales them all alike. The items are handed on
// by pointer and count, so an array has to live as long as its template; the arrays here are at
// namespace scope for that reason. Units turn into pixels as x * 6 / 4 and y * 13 / 8: a text
// button of 69 x 21 units gives 103.5 and 34.1, the 104 x 34 pixels of its bitmap.
DialogTemplate MakeTemplate(WORD id, DWORD style, short cx, short cy, const DialogItemTemplate* items,
                            std::size_t count) {
    return DialogTemplate{kDialogTemplateSignature, sizeof(DialogTemplate), id, style, 0, 0, 0, cx, cy, nullptr, 8,
                          u"MS Sans Serif", items, count};
}

// 520 x 297 units (780 x 483 pixels): the title bar over the top 29 pixels
// with the information and close buttons at its right end, the tab strip
// placed at (6, 29) pixels by the dialog, OK and Cancel at the bottom right.
// The buttons come before the title bar so that they lie above it.
const DialogItemTemplate kMainItems[] = {
    {kCloseButton, u"BUTTON", u"", kChild | BS_OWNERDRAW, 498, 1, 19, 17},
    {kInfoButton, u"BUTTON", u"", kChild | BS_OWNERDRAW, 477, 1, 19, 16},
    {kTitleBar, u"BUTTON", u"Orvale Engraver Win32", WS_CHILD | WS_DISABLED | BS_OWNERDRAW, 0, 0, 520, 18},
    {IDOK, u"BUTTON", u"OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 369, 268, 69, 21},
    {IDCANCEL, u"BUTTON", u"Cancel", kChild | WS_TABSTOP, 445, 268, 69, 21},
};
// There is no caption style, so the dialog has no system title bar and the owner-drawn button
// stands in for it. OK and Cancel keep the standard ids, which the dialog manager also sends for
// Enter and Esc; DrvOrvaleUI copies the record back for IDOK alone. Counting with std::size lets
// an added item take part without a second edit.
const DialogTemplate kMain = MakeTemplate(kMainDialog, WS_POPUP | WS_BORDER | DS_CENTER, 520, 297, kMainItems,
                                          std::size(kMainItems));

// 511 x 242 units: three tab buttons on the tab bar (37 pixels high); the
// pages sit below it at (0, 37) pixels.
const DialogItemTemplate kTabItems[] = {
    {kGeneralTab, u"BUTTON", u"General", kChild | WS_TABSTOP | BS_OWNERDRAW, 3, 0, 69, 22},
    {kColorMapTab, u"BUTTON", u"Color Mapping", kChild | WS_TABSTOP | BS_OWNERDRAW, 73, 0, 69, 22},
    {kAdvancedTab, u"BUTTON", u"Advanced", kChild | WS_TABSTOP | BS_OWNERDRAW, 143, 0, 69, 22},
    {kTabBar, u"BUTTON", u"", WS_CHILD | WS_DISABLED | BS_OWNERDRAW, 0, 0, 511, 23},
};
// A child dialog with DS_CONTROL lets the Tab key walk from the main dialog into its controls and
// out again. Without WS_VISIBLE it stays hidden until shown. Its 242 units are 393 pixels, so from
// y = 29 it ends at 422, above the OK and Cancel buttons, which start at about 436. As in the main
// dialog, the three buttons are listed before the bar to lie above it.
const DialogTemplate kTab = MakeTemplate(kTabDialog, WS_CHILD | DS_CONTROL, 511, 242, kTabItems, std::size(kTabItems));

// The pages: their controls are the pages' own; the Load page holds one text.
// --- General page (1031) -------------------------------------------------------------
// 510 x 221 units: resolution, job type, options and piece size on the left,
// the raster and vector settings on the right.
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
// SS_LEFT wraps at words, so a text wider than its box loses its last words below the single line
// that 8 units can show. A longer caption needs a wider box.
constexpr DWORD kLabel = kChild | SS_LEFT;
// The automatic type flips its own mark on a click; a handler that flipped it as well would undo
// the change.
constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
// A choice from the list only, with no typed text. The height given for a combo box covers the
// opened list too, so the 30 units in these rows are not the height of the closed box. The
// dithering and language lists use CBS_DROPDOWN instead and do accept typing.
constexpr DWORD kDropList = kChild | WS_TABSTOP | CBS_DROPDOWNLIST;
// No tab stop here: the keyboard reaches the slider and the edit box of a row, and the small step
// buttons are left to the mouse. BS_OWNERDRAW is a button type of its own and cannot be joined
// with another type such as BS_DEFPUSHBUTTON.
constexpr DWORD kSpin = kChild | BS_OWNERDRAW;
// Unlike the step buttons, a picture is a tab stop, so it can be focused and pressed with the
// space bar.
constexpr DWORD kPicture = kChild | WS_TABSTOP | BS_OWNERDRAW;
// The orientation also decides a message: COrvSpinBmpButton tests TBS_VERT on its slider and
// reports a step as WM_HSCROLL for these, but as WM_VSCROLL for a vertical one.
constexpr DWORD kHorizontalSlider = kChild | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
// ES_NUMBER refuses typed characters other than digits, but not pasted text, so the value still
// needs a check when read. The piece size and focus boxes leave it out, which lets a decimal point
// or a sign be typed.
constexpr DWORD kNumberEdit = kChild | WS_TABSTOP | WS_BORDER | ES_CENTER | ES_NUMBER | ES_AUTOHSCROLL;

// The order of the items is the tab order, and it also bounds the radio buttons: WS_GROUP on
// Raster opens their group and WS_GROUP on the Options box closes it. A control put between them
// joins the group, and without the second mark the group would run on into the controls after it.
// In each slider row the label lies 5 units and the edit box 3 units below the top of the step
// buttons: for raster speed 10, 15 and 13. The vertical slider has its lowest position at the top,
// beside the 1200 mark.
const DialogItemTemplate kGeneralItems[] = {
    {kResolutionGroup, u"BUTTON", u"Resolution (DPI)", kGroup, 7, 0, 129, 110},
    {kResolutionPicture, u"BUTTON", u"", kPicture, 17, 23, 67, 61},
    {kResolutionLabel, u"STATIC", u"600 DPI", kLabel, 29, 89, 44, 8},
    {kResolutionSlider, TRACKBAR_CLASSW, u"", kChild | WS_TABSTOP | TBS_VERT | TBS_AUTOTICKS | TBS_BOTH, 91, 13, 19, 87},
    {kScale1200, u"STATIC", u"1200", kLabel, 112, 14, 22, 8},
    {kScale600, u"STATIC", u"600", kLabel, 112, 26, 22, 8},
    {kScale400, u"STATIC", u"400", kLabel, 112, 39, 22, 8},
    {kScale300, u"STATIC", u"300", kLabel, 112, 52, 22, 8},
    {kScale200, u"STATIC", u"200", kLabel, 112, 64, 22, 8},
    {kScale150, u"STATIC", u"150", kLabel, 112, 77, 22, 8},
    {kScale75, u"STATIC", u"75", kLabel, 112, 89, 22, 8},

    {kJobTypeGroup, u"BUTTON", u"Job Type", kGroup, 141, 0, 111, 110},
    {kRasterRadio, u"BUTTON", u"Raster", kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 158, 21, 90, 10},
    {kVectorRadio, u"BUTTON", u"Vector", kChild | BS_AUTORADIOBUTTON, 158, 39, 90, 10},
    {kCombinedRadio, u"BUTTON", u"Combined", kChild | BS_AUTORADIOBUTTON, 158, 55, 90, 10},

    {kOptionsGroup, u"BUTTON", u"Options", kChild | WS_GROUP | BS_GROUPBOX, 7, 111, 130, 107},
    {kCenterEngravingCheck, u"BUTTON", u"Center-Engraving", kCheck, 19, 133, 91, 12},
    {kCenterModeList, u"COMBOBOX", u"", kDropList, 21, 153, 66, 30},
    {kCenterModePicture, u"BUTTON", u"", kPicture, 92, 153, 36, 32},
    {kSendToLaserCheck, u"BUTTON", u"Send to Laser", kCheck, 18, 191, 87, 12},
    {kSendToManagerCheck, u"BUTTON", u"Send to Manager", kCheck, 18, 203, 87, 12},

    {kPieceSizeGroup, u"BUTTON", u"Piece Size", kGroup, 141, 111, 112, 107},
    {kHorizontalLabel, u"STATIC", u"Horizontal:", kLabel, 147, 138, 47, 8},
    {kVerticalLabel, u"STATIC", u"Vertical:", kLabel, 147, 161, 47, 8},
    {kHorizontalEdit, u"EDIT", u"", kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 195, 135, 47, 14},
    {kVerticalEdit, u"EDIT", u"", kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 195, 158, 48, 14},

    {kRasterGroup, u"BUTTON", u"Raster Setting", kGroup, 257, 0, 246, 119},
    {kRasterSpeedLabel, u"STATIC", u"Speed:", kLabel, 262, 15, 42, 8},
    {kRasterSpeedDecrease, u"BUTTON", u"", kSpin, 305, 10, 17, 15},
    {kRasterSpeedSlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 325, 10, 112, 18},
    {kRasterSpeedIncrease, u"BUTTON", u"", kSpin, 438, 10, 17, 15},
    {kRasterSpeedEdit, u"EDIT", u"", kNumberEdit, 459, 13, 22, 12},
    {kRasterSpeedUnit, u"STATIC", u"%", kLabel, 484, 15, 10, 8},
    {kRasterPowerLabel, u"STATIC", u"Power:", kLabel, 262, 33, 42, 8},
    {kRasterPowerDecrease, u"BUTTON", u"", kSpin, 305, 28, 17, 15},
    {kRasterPowerSlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 325, 28, 112, 18},
    {kRasterPowerIncrease, u"BUTTON", u"", kSpin, 438, 28, 17, 15},
    {kRasterPowerEdit, u"EDIT", u"", kNumberEdit, 459, 31, 22, 12},
    {kRasterPowerUnit, u"STATIC", u"%", kLabel, 484, 33, 10, 8},
    {kRasterFrequencyLabel, u"STATIC", u"Freq.:", kLabel, 262, 51, 42, 8},
    {kRasterFrequencyDecrease, u"BUTTON", u"", kSpin, 305, 46, 17, 15},
    {kRasterFrequencySlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 325, 46, 112, 18},
    {kRasterFrequencyIncrease, u"BUTTON", u"", kSpin, 438, 46, 17, 15},
    {kRasterFrequencyEdit, u"EDIT", u"", kNumberEdit, 459, 49, 22, 12},
    {kRasterFrequencyUnit, u"STATIC", u"", kLabel, 484, 51, 10, 8},
    {kEngraveDirectionLabel, u"STATIC", u"Engrave Direction:", kLabel, 262, 71, 68, 8},
    {kEngraveDirectionList, u"COMBOBOX", u"", kDropList, 332, 69, 77, 30},
    {kEngraveDirectionPicture, u"BUTTON", u"", kPicture, 412, 67, 23, 20},
    {kDitheringLabel, u"STATIC", u"Image Dithering:", kLabel, 262, 96, 68, 8},
    {kDitheringList, u"COMBOBOX", u"", kChild | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 331, 94, 78, 30},
    {kDitheringPicture, u"BUTTON", u"", kPicture, 412, 90, 87, 26},

    {kVectorGroup, u"BUTTON", u"Vector Setting", kGroup, 257, 119, 246, 99},
    {kVectorSpeedLabel, u"STATIC", u"Speed:", kLabel, 262, 135, 42, 8},
    {kVectorSpeedDecrease, u"BUTTON", u"", kSpin, 305, 130, 17, 15},
    {kVectorSpeedSlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 325, 130, 107, 18},
    {kVectorSpeedIncrease, u"BUTTON", u"", kSpin, 433, 130, 17, 15},
    {kVectorSpeedEdit, u"EDIT", u"", kNumberEdit, 454, 133, 22, 12},
    {kVectorSpeedUnit, u"STATIC", u"%", kLabel, 479, 135, 10, 8},
    {kVectorPowerLabel, u"STATIC", u"Power:", kLabel, 262, 154, 42, 8},
    {kVectorPowerDecrease, u"BUTTON", u"", kSpin, 305, 149, 17, 15},
    {kVectorPowerSlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 325, 149, 107, 18},
    {kVectorPowerIncrease, u"BUTTON", u"", kSpin, 433, 149, 17, 15},
    {kVectorPowerEdit, u"EDIT", u"", kNumberEdit, 454, 152, 22, 12},
    {kVectorPowerUnit, u"STATIC", u"%", kLabel, 479, 154, 10, 8},
    {kVectorFrequencyLabel, u"STATIC", u"Freq.:", kLabel, 262, 173, 42, 8},
    {kVectorFrequencyDecrease, u"BUTTON", u"", kSpin, 305, 168, 17, 15},
    {kVectorFrequencySlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 325, 168, 107, 18},
    {kVectorFrequencyIncrease, u"BUTTON", u"", kSpin, 433, 168, 17, 15},
    {kVectorFrequencyEdit, u"EDIT", u"", kNumberEdit, 454, 171, 22, 12},
    {kVectorSortingCheck, u"BUTTON", u"Vector Sorting", kCheck, 265, 193, 84, 11},
    {kVectorSortModeList, u"COMBOBOX", u"", kDropList, 353, 191, 102, 30},
    {kVectorSortModePicture, u"BUTTON", u"", kPicture, 462, 185, 33, 29},
};
// The lower groups end on one line, 111 + 107 = 119 + 99 = 218, inside the page's 221 units. Like
// the other pages it is a hidden child until shown, and DS_CONTROL keeps its controls in the
// keyboard order of the dialogs around it.
const DialogTemplate kGeneral = MakeTemplate(kGeneralPage, WS_CHILD | DS_CONTROL, 510, 221, kGeneralItems,
                                             std::size(kGeneralItems));
// --- end of the General page ---------------------------------------------------------

// --- Color Mapping page (1029) -------------------------------------------------------
// 510 x 220 units: the colour editor in its group on the left, the five
// command buttons beside it and the map list on the right.
constexpr DWORD kColorSlider = kChild | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;

// The four setting rows are 25 units apart (step buttons at 102, 127, 152 and 177), with the label
// 4 and the edit box 3 units lower. The list leaves the drawing of its rows to its parent, which
// must answer WM_DRAWITEM or they stay blank. LVS_SHOWSELALWAYS keeps the selected row marked
// while the focus is on a slider or a command button, and LVS_NOSORTHEADER makes the column heads
// ignore clicks. The last value of the list's entry is its extended style, the sunken edge.
const DialogItemTemplate kColorMapItems[] = {
    {kEnableColorMappingCheck, u"BUTTON", u"Enable Color Mapping", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 12, 3, 85, 14},
    {kColorSettingsGroup, u"BUTTON", u"Color Settings", kChild | BS_GROUPBOX, 7, 21, 186, 192},
    {kColorSwatch, u"STATIC", u"", kChild, 15, 44, 23, 24},
    {kRedLabel, u"STATIC", u"R:", kChild | SS_LEFT, 47, 37, 12, 8},
    {kRedSlider, TRACKBAR_CLASSW, u"", kColorSlider, 62, 35, 100, 12},
    {kRedEdit, u"EDIT", u"", kChild | WS_TABSTOP | WS_BORDER | ES_CENTER | ES_NUMBER | ES_AUTOHSCROLL, 166, 34, 22, 12},
    {kGreenLabel, u"STATIC", u"G:", kChild | SS_LEFT, 47, 56, 12, 8},
    {kGreenSlider, TRACKBAR_CLASSW, u"", kColorSlider, 62, 54, 100, 12},
    {kGreenEdit, u"EDIT", u"", kChild | WS_TABSTOP | WS_BORDER | ES_CENTER | ES_NUMBER | ES_AUTOHSCROLL, 166, 53, 22, 12},
    {kBlueLabel, u"STATIC", u"B:", kChild | SS_LEFT, 47, 77, 12, 8},
    {kBlueSlider, TRACKBAR_CLASSW, u"", kColorSlider, 62, 75, 100, 12},
    {kBlueEdit, u"EDIT", u"", kChild | WS_TABSTOP | WS_BORDER | ES_CENTER | ES_NUMBER | ES_AUTOHSCROLL, 166, 74, 22, 12},
    {kMapSpeedLabel, u"STATIC", u"Speed:", kChild | SS_LEFT, 11, 106, 34, 8},
    {kMapSpeedDecrease, u"BUTTON", u"", kSpin, 45, 102, 17, 15},
    {kMapSpeedSlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 65, 102, 75, 18},
    {kMapSpeedIncrease, u"BUTTON", u"", kSpin, 141, 102, 17, 15},
    {kMapSpeedEdit, u"EDIT", u"", kNumberEdit, 163, 105, 22, 12},
    {kMapPowerLabel, u"STATIC", u"Power:", kChild | SS_LEFT, 11, 131, 34, 8},
    {kMapPowerDecrease, u"BUTTON", u"", kSpin, 45, 127, 17, 15},
    {kMapPowerSlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 65, 127, 75, 18},
    {kMapPowerIncrease, u"BUTTON", u"", kSpin, 141, 127, 17, 15},
    {kMapPowerEdit, u"EDIT", u"", kNumberEdit, 163, 130, 22, 12},
    {kMapFrequencyLabel, u"STATIC", u"Freq.:", kChild | SS_LEFT, 11, 156, 34, 8},
    {kMapFrequencyDecrease, u"BUTTON", u"", kSpin, 45, 152, 17, 15},
    {kMapFrequencySlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 65, 152, 75, 18},
    {kMapFrequencyIncrease, u"BUTTON", u"", kSpin, 141, 152, 17, 15},
    {kMapFrequencyEdit, u"EDIT", u"", kNumberEdit, 163, 155, 22, 12},
    {kMapFocusLabel, u"STATIC", u"Focus:", kChild | SS_LEFT, 11, 181, 34, 8},
    {kMapFocusDecrease, u"BUTTON", u"", kSpin, 45, 177, 17, 15},
    {kMapFocusSlider, TRACKBAR_CLASSW, u"", kHorizontalSlider, 65, 177, 75, 18},
    {kMapFocusIncrease, u"BUTTON", u"", kSpin, 141, 177, 17, 15},
    {kMapFocusEdit, u"EDIT", u"", kChild | WS_TABSTOP | WS_BORDER | ES_CENTER | ES_AUTOHSCROLL, 163, 180, 22, 12},
    {kMapAddButton, u"BUTTON", u"", kSpin | WS_TABSTOP, 202, 30, 22, 20},
    {kMapModifyButton, u"BUTTON", u"", kSpin | WS_TABSTOP, 202, 60, 22, 20},
    {kMapDeleteButton, u"BUTTON", u"", kSpin | WS_TABSTOP, 202, 90, 22, 20},
    {kMapMoveUpButton, u"BUTTON", u"", kSpin | WS_TABSTOP, 202, 120, 22, 20},
    {kMapMoveDownButton, u"BUTTON", u"", kSpin | WS_TABSTOP, 202, 150, 22, 20},
    {kMapList, WC_LISTVIEWW, u"",
     kChild | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER,
     232, 2, 271, 211, WS_EX_CLIENTEDGE},
};
// The colour group and the list both end at 213 units (21 + 192 and 2 + 211), so a taller row
// layout needs both of them and the page height changed together.
const DialogTemplate kColorMap = MakeTemplate(kColorMapPage, WS_CHILD | DS_CONTROL, 510, 220, kColorMapItems,
                                              std::size(kColorMapItems));
// --- end of the Color Mapping page ---------------------------------------------------

const DialogItemTemplate kLoadItems[] = {
    {kLoadPageText, u"STATIC", u"Load Setting Page", kChild | SS_LEFT, 7, 7, 120, 8},
};
// The one text takes no focus, so on this page the Tab key finds nothing to stop at.
const DialogTemplate kLoad = MakeTemplate(kLoadPage, WS_CHILD | DS_CONTROL, 510, 220, kLoadItems, std::size(kLoadItems));

// --- Advanced page (1032) -----------------------------------------------------------------
// 510 x 220 units: the configurations group (folder, settings file list,
// progress bar, Load and Save) on the left; the firmware group, Classic UI
// and the language list on the right. The four text buttons take the size
// of their bitmaps (104 x 34 pixels); the sizes here are that size in units.
const DialogItemTemplate kAdvancedItems[] = {
    {kAdvConfigurationGroup, u"BUTTON", u"Configurations", kChild | BS_GROUPBOX, 7, 3, 266, 211},
    {kAdvFolderLabel, u"STATIC", u"Folder:", kChild | SS_LEFT, 12, 19, 34, 10},
    {kAdvFolder, u"EDIT", u"", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, 47, 17, 145, 13},
    {kAdvBrowse, u"BUTTON", u"Browse...", kChild | WS_TABSTOP | BS_OWNERDRAW, 201, 13, 69, 21},
    {kAdvFileList, WC_LISTVIEWW, u"",
     kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, 11, 36,
     257, 147},
    {kAdvProgress, PROGRESS_CLASSW, u"", WS_CHILD | WS_BORDER, 13, 191, 103, 14},
    {kAdvLoad, u"BUTTON", u"Load", kChild | WS_TABSTOP | BS_OWNERDRAW, 124, 189, 69, 21},
    {kAdvSave, u"BUTTON", u"Save", kChild | WS_TABSTOP | BS_OWNERDRAW, 199, 189, 69, 21},
    {kAdvFirmwareGroup, u"BUTTON", u"Update Firmware", kChild | BS_GROUPBOX, 278, 3, 227, 76},
    {kAdvFirmwareCheck, u"BUTTON", u"Update Firmware", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 285, 16, 97, 12},
    {kAdvFirmwareLabel, u"STATIC", u"File:", kChild | SS_LEFT, 285, 37, 28, 10},
    {kAdvFirmwareFile, u"EDIT", u"", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, 314, 35, 181, 12},
    {kAdvFirmwareLoad, u"BUTTON", u"Load...", kChild | WS_TABSTOP | BS_OWNERDRAW, 358, 54, 69, 21},
    {kAdvClassicUI, u"BUTTON", u"Classic UI", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 289, 92, 67, 12},
    {kAdvLanguageLabel, u"STATIC", u"Language:", kChild | SS_LEFT, 289, 114, 47, 10},
    {kAdvLanguageList, u"COMBOBOX", u"", kChild | WS_TABSTOP | CBS_DROPDOWN, 337, 112, 102, 63},
};
// The folder and firmware file boxes are read-only: their text can be selected and copied but is
// set only by code. The settings file list draws its rows through the parent as the map list does,
// but its column heads stay clickable. The language list's 63 units again include its opened part.
const DialogTemplate kAdvanced = MakeTemplate(kAdvancedPage, WS_CHILD | DS_CONTROL, 510, 220, kAdvancedItems,
                                              std::size(kAdvancedItems));
// --- end of the Advanced page -------------------------------------------------------------

// 168 x 58 units, thin border, no title, brought to the foreground.
const DialogItemTemplate kAboutItems[] = {
    {kAboutFrame, u"BUTTON", u"", kChild | WS_DISABLED | BS_GROUPBOX, 4, 0, 122, 55},
    {kAboutLogo, u"STATIC", u"APPLOGO", kChild | SS_BITMAP, 132, 5, 27, 29},
    // The driver name a little wider than 107 units, so that its last word is not
    // wrapped out of sight with this system's metrics of the dialog font.
    {kAboutDriverName, u"STATIC", u"", kChild | SS_LEFT, 8, 6, 116, 8},
    {kAboutVersionLabel, u"STATIC", u"Version: ", kChild | SS_LEFT, 7, 18, 40, 8},
    {kAboutVersion, u"STATIC", u"", kChild | SS_LEFT, 49, 18, 60, 8},
    {kAboutBuildDateLabel, u"STATIC", u"Build Date: ", kChild | SS_LEFT, 7, 30, 40, 8},
    {kAboutBuildDate, u"STATIC", u"", kChild | SS_LEFT, 48, 30, 74, 8},
    {kAboutNotice, u"STATIC", u"Copyright (C) Orvale Laser", kChild | SS_LEFT, 15, 43, 103, 8},
    {IDOK, u"BUTTON", u"Close", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 129, 42, 34, 12},
};
// The logo's text is not shown: with SS_BITMAP it names the bitmap resource to load, so the module
// has to offer one called APPLOGO. The driver name, version and build date start empty and have to
// be set once the dialog exists. The only button is IDOK under the caption Close, yet Esc works
// too, because the dialog manager sends IDCANCEL even without such a button.
const DialogTemplate kAbout = MakeTemplate(kAboutDialog, WS_POPUP | WS_BORDER | DS_SETFOREGROUND | DS_CENTER, 168,
                                           58, kAboutItems, std::size(kAboutItems));

// This has to follow the templates, since objects at namespace scope in one file are initialised
// in the order of their definition. The four pages have no accessor function, so this list is
// their only way out of the file: a page left out of it could not be found by its id.
const ORVALE_RESOURCE kDialogs[] = {
    orvale::platform::DialogResource(kMain),     orvale::platform::DialogResource(kTab),
    orvale::platform::DialogResource(kGeneral),  orvale::platform::DialogResource(kColorMap),
    orvale::platform::DialogResource(kAdvanced), orvale::platform::DialogResource(kLoad),
    orvale::platform::DialogResource(kAbout),
};

}  // namespace

// The references stay valid while the module is loaded. They are not for use in another file's
// static initialisers, which may run before these templates are filled.
const DialogTemplate& MainDialogTemplate() { return kMain; }
const DialogTemplate& TabDialogTemplate() { return kTab; }
const DialogTemplate& AboutDialogTemplate() { return kAbout; }
// A view of the array above, not a copy; the caller has nothing to free.
std::span<const ORVALE_RESOURCE> SkinDialogResources() { return kDialogs; }

}  // namespace orvale::skinui

// C linkage and default visibility keep the name plain and exported, so that it can be looked up
// in the loaded module. The result is never null and belongs to the module.
extern "C" __attribute__((visibility("default"))) const ORVALE_MODULE_RESOURCES* OrvaleModuleResources() {
    // Built once, on the first call, and guarded by the language against two threads arriving
    // together. Waiting until then also avoids asking for the bitmap entries while other files are
    // still initialising. The vector is const and never grows, so the pointer taken from it below
    // stays good.
    static const std::vector<ORVALE_RESOURCE> entries = [] {
        const auto dialogs = orvale::skinui::SkinDialogResources();
        std::vector<ORVALE_RESOURCE> all(dialogs.begin(), dialogs.end());
        const auto bitmaps = orvale::skinui::SkinBitmapResources();
        // The bitmaps follow the dialogs: with seven dialogs, the first bitmap is entry 7.
        all.insert(all.end(), bitmaps.begin(), bitmaps.end());
        return all;
    }();
    // The table only points into the vector, so both have to be static; a local vector would leave
    // it pointing at freed entries after the return.
    static const ORVALE_MODULE_RESOURCES table = {sizeof(ORVALE_MODULE_RESOURCES), entries.data(),
                                                  static_cast<DWORD>(entries.size()), nullptr, 0};
    return &table;
}
