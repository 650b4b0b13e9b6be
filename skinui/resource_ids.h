// Dialog and control identifiers of the skinned dialog's resources.
#pragma once

namespace orvale::skinui {

enum DialogId : int {
    kAboutDialog = 100,
    kTabDialog = 1028,
    kColorMapPage = 1029,
    kMainDialog = 1030,
    kGeneralPage = 1031,
    kAdvancedPage = 1032,
    kLoadPage = 1033,
};

enum MainDialogControl : int {
    kTitleBar = 1123,
    kInfoButton = 1157,
    kCloseButton = 1158,
};

enum TabDialogControl : int {
    kGeneralTab = 1030,
    kAdvancedTab = 1031,
    kColorMapTab = 1032,
    kTabBar = 1034,
};

enum AboutControl : int {
    kAboutFrame = 1170,
    kAboutLogo = 1171,
    kAboutDriverName = 1159,
    kAboutNotice = 1160,
    kAboutVersion = 1161,
    kAboutBuildDate = 1162,
    kAboutVersionLabel = 1163,
    kAboutBuildDateLabel = 1164,
};

enum LoadPageControl : int {
    kLoadPageText = 1180,
};

// --- Advanced page (1032) ---------------------------------------------------------------
enum AdvancedPageControl : int {
    kAdvLanguageList = 1069,      // drop-down with an edit field: the dialog language
    kAdvFirmwareCheck = 1084,     // "Update Firmware"
    kAdvFirmwareLoad = 1123,      // "Load..." (firmware file)
    kAdvFirmwareGroup = 1126,     // "Update Firmware" group
    kAdvBrowse = 1127,            // "Browse..."
    kAdvLanguageLabel = 1128,     // "Language:"
    kAdvFirmwareLabel = 1138,     // "File:"
    kAdvFirmwareFile = 1139,      // read-only: the firmware file
    kAdvLoad = 1140,              // "Load" (the selected settings file)
    kAdvSave = 1141,              // "Save"
    kAdvConfigurationGroup = 1149,  // "Configurations"
    kAdvFolderLabel = 1154,       // "Folder:"
    kAdvFolder = 1155,            // read-only: the configuration folder
    kAdvFileList = 1156,          // the settings file list
    kAdvClassicUI = 1165,         // "Classic UI"
    kAdvProgress = 1169,          // shown while a settings file loads
};
// --- end of the Advanced page ------------------------------------------------------------

}  // namespace orvale::skinui
