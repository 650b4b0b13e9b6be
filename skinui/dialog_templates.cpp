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

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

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
const DialogTemplate kTab = MakeTemplate(kTabDialog, WS_CHILD | DS_CONTROL, 511, 242, kTabItems, std::size(kTabItems));

// The pages: their controls are the pages' own; the Load page holds one text.
const DialogTemplate kGeneral = MakeTemplate(kGeneralPage, WS_CHILD | DS_CONTROL, 510, 221, nullptr, 0);
const DialogTemplate kColorMap = MakeTemplate(kColorMapPage, WS_CHILD | DS_CONTROL, 510, 220, nullptr, 0);
const DialogItemTemplate kLoadItems[] = {
    {kLoadPageText, u"STATIC", u"Load Setting Page", kChild | SS_LEFT, 7, 7, 120, 8},
};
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
const DialogTemplate kAbout = MakeTemplate(kAboutDialog, WS_POPUP | WS_BORDER | DS_SETFOREGROUND | DS_CENTER, 168,
                                           58, kAboutItems, std::size(kAboutItems));

const ORVALE_RESOURCE kDialogs[] = {
    orvale::platform::DialogResource(kMain),     orvale::platform::DialogResource(kTab),
    orvale::platform::DialogResource(kGeneral),  orvale::platform::DialogResource(kColorMap),
    orvale::platform::DialogResource(kAdvanced), orvale::platform::DialogResource(kLoad),
    orvale::platform::DialogResource(kAbout),
};

}  // namespace

const DialogTemplate& MainDialogTemplate() { return kMain; }
const DialogTemplate& TabDialogTemplate() { return kTab; }
const DialogTemplate& AboutDialogTemplate() { return kAbout; }
std::span<const ORVALE_RESOURCE> SkinDialogResources() { return kDialogs; }

}  // namespace orvale::skinui

extern "C" __attribute__((visibility("default"))) const ORVALE_MODULE_RESOURCES* OrvaleModuleResources() {
    static const std::vector<ORVALE_RESOURCE> entries = [] {
        const auto dialogs = orvale::skinui::SkinDialogResources();
        std::vector<ORVALE_RESOURCE> all(dialogs.begin(), dialogs.end());
        const auto bitmaps = orvale::skinui::SkinBitmapResources();
        all.insert(all.end(), bitmaps.begin(), bitmaps.end());
        return all;
    }();
    static const ORVALE_MODULE_RESOURCES table = {sizeof(ORVALE_MODULE_RESOURCES), entries.data(),
                                                  static_cast<DWORD>(entries.size()), nullptr, 0};
    return &table;
}
