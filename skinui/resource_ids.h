// Dialog and control identifiers of the skinned dialog's resources.
#pragma once

namespace orvale::skinui {

// Template numbers, which must match the resource script. Control numbers are a separate space and
// may repeat them: 1030 is the main dialog here, the General button on the tab strip and the
// frequency edit on the Color Mapping page. The enums are unscoped and convert silently to int, so
// the compiler does not notice when one is passed for another.
enum DialogId : int {
    kAboutDialog = 100,
    kTabDialog = 1028,
    kColorMapPage = 1029,
    kMainDialog = 1030,
    kGeneralPage = 1031,
    kAdvancedPage = 1032,
    kLoadPage = 1033,
};

// A control number has to be unique only within its own dialog. 1123 is the title bar here, the
// increase button of the vector frequency on the General page and the firmware load button on the
// Advanced page, so look a control up through the dialog that holds it.
enum MainDialogControl : int {
    kTitleBar = 1123,
    kInfoButton = 1157,
    kCloseButton = 1158,
};

// These are buttons, not pages, though the numbers overlap: kAdvancedTab is 1031, which as a
// template is kGeneralPage. Creating a page needs the DialogId value.
enum TabDialogControl : int {
    kGeneralTab = 1030,
    kAdvancedTab = 1031,
    kColorMapTab = 1032,
    kTabBar = 1034,
};

// The version and build date values are 1161 and 1162, and their labels follow as 1163 and 1164,
// so a value and its label are not neighbours.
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

// --- General page (1031) -------------------------------------------------------------
enum GeneralPageControl : int {
    kResolutionGroup = 1056,
    kResolutionPicture = 1090,
    kResolutionLabel = 1106,
    kResolutionSlider = 1114,
    // The numbers do not rise with the resolutions: counting from 1115 to 1121 visits 1200, 75,
    // 600, 150, 200, 300 and 400. Code that needs them in order has to list them.
    kScale1200 = 1115,
    kScale75 = 1116,
    kScale600 = 1117,
    kScale150 = 1118,
    kScale200 = 1119,
    kScale300 = 1120,
    kScale400 = 1121,
    kJobTypeGroup = 1100,
    // The three radio buttons are consecutive, 1086 to 1088, which is what range calls such as
    // CheckRadioButton require. Keep them so when adding a job type.
    kRasterRadio = 1086,
    kVectorRadio = 1087,
    kCombinedRadio = 1088,
    kOptionsGroup = 1102,
    kCenterEngravingCheck = 1092,
    kCenterModeList = 1093,
    kCenterModePicture = 1094,
    kSendToLaserCheck = 3162,
    kSendToManagerCheck = 3163,
    kPieceSizeGroup = 1101,
    kHorizontalLabel = 1103,
    kVerticalLabel = 1104,
    kHorizontalEdit = 1105,
    // This one lies far from its horizontal partner 1105, and the Color Mapping page uses 1012
    // too, for its frequency slider.
    kVerticalEdit = 1012,
    kRasterGroup = 1057,
    kRasterSpeedLabel = 1058,
    kRasterSpeedDecrease = 1059,
    // Here the slider follows both buttons (1059, 1060, 1061), whereas the power row has it
    // between them (1064, 1065, 1066). Name each control instead of deriving its number from a
    // neighbour.
    kRasterSpeedSlider = 1061,
    kRasterSpeedIncrease = 1060,
    kRasterSpeedEdit = 1062,
    kRasterSpeedUnit = 1112,
    kRasterPowerLabel = 1063,
    kRasterPowerDecrease = 1064,
    kRasterPowerSlider = 1065,
    kRasterPowerIncrease = 1066,
    kRasterPowerEdit = 1067,
    kRasterPowerUnit = 1113,
    kRasterFrequencyLabel = 1099,
    kRasterFrequencyDecrease = 1166,
    kRasterFrequencySlider = 1096,
    kRasterFrequencyIncrease = 1097,
    kRasterFrequencyEdit = 1098,
    kRasterFrequencyUnit = 1111,
    kEngraveDirectionLabel = 1107,
    kEngraveDirectionList = 1069,
    kEngraveDirectionPicture = 1068,
    kDitheringLabel = 1070,
    kDitheringList = 1071,
    kDitheringPicture = 1072,
    kVectorGroup = 1073,
    kVectorSpeedLabel = 1078,
    kVectorSpeedDecrease = 1074,
    kVectorSpeedSlider = 1075,
    kVectorSpeedIncrease = 1076,
    kVectorSpeedEdit = 1077,
    kVectorSpeedUnit = 1109,
    kVectorPowerLabel = 1083,
    kVectorPowerDecrease = 1079,
    kVectorPowerSlider = 1080,
    kVectorPowerIncrease = 1081,
    kVectorPowerEdit = 1082,
    kVectorPowerUnit = 1110,
    // Unlike the speed and power rows above, this row has no unit label.
    kVectorFrequencyLabel = 1108,
    kVectorFrequencyDecrease = 1167,
    kVectorFrequencySlider = 1122,
    kVectorFrequencyIncrease = 1123,
    kVectorFrequencyEdit = 1124,
    kVectorSortingCheck = 1085,
    kVectorSortModeList = 1168,
    kVectorSortModePicture = 1089,
};
// --- end of the General page ---------------------------------------------------------

// --- Color Mapping page (1029) -------------------------------------------------------
enum ColorMapPageControl : int {
    kEnableColorMappingCheck = 1040,
    kColorSettingsGroup = 1095,
    kColorSwatch = 1036,
    kRedLabel = 1048,
    kGreenLabel = 1049,
    kBlueLabel = 1050,
    kRedSlider = 1019,
    kGreenSlider = 1020,
    kBlueSlider = 1021,
    kRedEdit = 1025,
    kGreenEdit = 1026,
    kBlueEdit = 1027,
    kMapSpeedLabel = 1051,
    kMapSpeedDecrease = 1045,
    kMapSpeedSlider = 1044,
    kMapSpeedIncrease = 1046,
    // The four value edits run from 1028 to 1031 in the order speed, power, frequency, focus.
    // Their sliders do not follow suit: speed is 1044, the others 1011 to 1013.
    kMapSpeedEdit = 1028,
    kMapPowerLabel = 1052,
    kMapPowerDecrease = 1002,
    kMapPowerSlider = 1011,
    kMapPowerIncrease = 1003,
    kMapPowerEdit = 1029,
    kMapFrequencyLabel = 1053,
    kMapFrequencyDecrease = 1004,
    kMapFrequencySlider = 1012,
    kMapFrequencyIncrease = 1005,
    kMapFrequencyEdit = 1030,
    kMapFocusLabel = 1055,
    kMapFocusDecrease = 1006,
    kMapFocusSlider = 1013,
    kMapFocusIncrease = 1007,
    kMapFocusEdit = 1031,
    kMapAddButton = 1041,
    kMapModifyButton = 1042,
    kMapDeleteButton = 1043,
    kMapMoveUpButton = 1047,
    kMapMoveDownButton = 1054,
    kMapList = 1035,
};
// --- end of the Color Mapping page ---------------------------------------------------

// --- Advanced page (1032) ---------------------------------------------------------------
enum AdvancedPageControl : int {
    // The General page gives 1069 to its engrave direction list, so this number means the language
    // only on the Advanced page.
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
