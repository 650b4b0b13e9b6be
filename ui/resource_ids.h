// Resource ids of the driver user interface library: its message strings,
// dialog templates, the About page's controls and the icons the option
// sheet names.
#pragma once

namespace orvale::ui {

// Message strings.
inline constexpr unsigned kStrCallerName = 1900;        // "Quarne Win32 Driver"
// DevQueryPrintEx uses this id and the next two, as well as kStrFormNotLoaded, as its error codes,
// with 0 for no error, so none of them may be 0.
inline constexpr unsigned kStrNoMemory = 1902;          // "Failed to allocate memory."
inline constexpr unsigned kStrInvalidData = 1903;       // "Invalid data passed to the quarne driver"
// Reported after the form's name in angle brackets, so a form called A4 gives "<A4> " followed by
// this text.
inline constexpr unsigned kStrFormTooBig = 1904;        // "Form size is too big for the quarne"
inline constexpr unsigned kStrFormNotLoaded = 1914;     // "Form not loaded in the quarne"
inline constexpr unsigned kStrHelpFileName = 1916;      // "quarneui.hlp"
// The option list passes its name ids through MAKEINTRESOURCEW, which keeps only 16 bits, so they
// have to stay below 65536.
inline constexpr unsigned kStrGeneral = 2151;
inline constexpr unsigned kStrJobType = 2152;
// The option list names its states in the order vector, raster, combined and selects by the
// record's JobType, so JobType 0 shows this string and 2 shows kStrCombined.
inline constexpr unsigned kStrVector = 2153;
inline constexpr unsigned kStrRaster = 2154;
inline constexpr unsigned kStrCombined = 2155;
inline constexpr unsigned kStrSaveAs = 2197;
inline constexpr unsigned kStrLoad = 2198;
inline constexpr unsigned kStrCustomSize = 2200;

// Dialog templates.
inline constexpr unsigned kDlgAbout = 3200;
inline constexpr int kIdcAboutProduct = 3201;
inline constexpr int kIdcAboutBuild = 3202;
inline constexpr int kIdcAboutNote = 3203;
inline constexpr unsigned kDlgGeneral = 3300;
inline constexpr unsigned kDlgAdvanced = 3082;
inline constexpr unsigned kDlgFirmware = 3348;

// The pages' icon.
inline constexpr unsigned kIconOrvale = 501;

// General page (dialog 3300).
inline constexpr int kIdcResolutionLabel = 3334;
inline constexpr int kIdcResolution = 3301;
inline constexpr int kIdcJobTypeGroup = 3335;
// These three run raster, vector, combined, while the option list's states run vector, raster,
// combined. A job type therefore can't be added to the first id: JobType 0 is vector, but 3302 is
// raster.
inline constexpr int kIdcRaster = 3302;
inline constexpr int kIdcVector = 3303;
inline constexpr int kIdcCombined = 3304;
inline constexpr int kIdcOptionsGroup = 3338;
// Numbered among the Advanced page's ids (3182 is its focus value), so the number alone doesn't
// tell which page a control belongs to.
inline constexpr int kIdcCenterEngraving = 3183;
inline constexpr int kIdcCenterMode = 3184;
inline constexpr int kIdcPieceSizeGroup = 3305;
inline constexpr int kIdcWidthLabel = 3336;
inline constexpr int kIdcWidth = 3306;
inline constexpr int kIdcLengthLabel = 3337;
inline constexpr int kIdcLength = 3307;
inline constexpr int kIdcConfigurationsGroup = 3346;
inline constexpr int kIdcConfiguration = 3331;
inline constexpr int kIdcRasterGroup = 3339;
inline constexpr int kIdcRasterSpeedLabel = 3340;
// Offsets from a bar to its parts differ, so use the names, not arithmetic: the raster speed value
// is the bar plus 4 (3315), because 3314 is the power bar, while the vector speed value is the bar
// plus 3 (3322).
inline constexpr int kIdcRasterSpeed = 3311;
inline constexpr int kIdcRasterSpeedMin = 3312;
inline constexpr int kIdcRasterSpeedMax = 3313;
inline constexpr int kIdcRasterSpeedValue = 3315;
inline constexpr int kIdcRasterPowerLabel = 3341;
inline constexpr int kIdcRasterPower = 3314;
inline constexpr int kIdcRasterPowerMin = 3316;
inline constexpr int kIdcRasterPowerMax = 3317;
inline constexpr int kIdcRasterPowerValue = 3318;
inline constexpr int kIdcRasterFrequencyLabel = 3345;
// Here the value (3329) comes before the maximum (3330); in the page's other bar groups the
// maximum has the lower id.
inline constexpr int kIdcRasterFrequency = 3327;
inline constexpr int kIdcRasterFrequencyMin = 3328;
inline constexpr int kIdcRasterFrequencyValue = 3329;
inline constexpr int kIdcRasterFrequencyMax = 3330;
inline constexpr int kIdcVectorGroup = 3342;
inline constexpr int kIdcVectorSpeedLabel = 3343;
inline constexpr int kIdcVectorSpeed = 3319;
inline constexpr int kIdcVectorSpeedMin = 3320;
inline constexpr int kIdcVectorSpeedMax = 3321;
inline constexpr int kIdcVectorSpeedValue = 3322;
inline constexpr int kIdcVectorPowerLabel = 3344;
inline constexpr int kIdcVectorPower = 3323;
inline constexpr int kIdcVectorPowerMin = 3324;
inline constexpr int kIdcVectorPowerMax = 3325;
inline constexpr int kIdcVectorPowerValue = 3326;
inline constexpr int kIdcVectorSorting = 3310;
inline constexpr int kIdcGeneralIcon = 3333;
inline constexpr int kIdcAbout = 3332;
inline constexpr int kIdcUpdateFirmware = 3347;

// Advanced page (dialog 3082).
inline constexpr int kIdcAdvancedGroup = 3161;
inline constexpr int kIdcBottomUp = 3089;
inline constexpr int kIdcColorMapping = 3088;
inline constexpr int kIdcDitheringGroup = 3160;
inline constexpr int kIdcDithering = 3173;
inline constexpr int kIdcClipArt = 3086;
inline constexpr int kIdcPhotograph = 3087;
inline constexpr int kIdcLanguageLabel = 3171;
inline constexpr int kIdcLanguage = 3172;
inline constexpr int kIdcNewUI = 3407;
inline constexpr int kIdcColorMapGroup = 3167;
inline constexpr int kIdcAdvancedIcon = 3158;
inline constexpr int kIdcColorSettingsGroup = 3162;
inline constexpr int kIdcSwatch = 3091;
inline constexpr int kIdcEditColor = 3094;
inline constexpr int kIdcMapSpeedLabel = 3164;
// On this page each value id directly follows its bar: 3096 and 3097, 3098 and 3099, 3174 and
// 3175, 3181 and 3182.
inline constexpr int kIdcMapSpeed = 3096;
inline constexpr int kIdcMapSpeedValue = 3097;
inline constexpr int kIdcMapPowerLabel = 3165;
inline constexpr int kIdcMapPower = 3098;
inline constexpr int kIdcMapPowerValue = 3099;
inline constexpr int kIdcMapFrequencyLabel = 3179;
inline constexpr int kIdcMapFrequency = 3174;
inline constexpr int kIdcMapFrequencyValue = 3175;
inline constexpr int kIdcMapFocusLabel = 3180;
inline constexpr int kIdcMapFocus = 3181;
inline constexpr int kIdcMapFocusValue = 3182;
inline constexpr int kIdcAdd = 3090;
inline constexpr int kIdcModify = 3092;
inline constexpr int kIdcDelete = 3093;
inline constexpr int kIdcMapListGroup = 3163;
inline constexpr int kIdcMapListHeader = 3166;
inline constexpr int kIdcMapList = 3095;

// Firmware dialog (dialog 3348).
inline constexpr int kIdcFirmwareUpdate = 3349;
inline constexpr int kIdcFirmwareFileLabel = 3350;
inline constexpr int kIdcFirmwareFile = 3351;
// Lies next to the About box's ids 3200 to 3203, not with the firmware dialog's 3348 to 3351.
inline constexpr int kIdcFirmwareIcon = 3204;

// Icons named by the option sheet.
inline constexpr unsigned kIconJobType = 64000;
// Still fits the 16 bits of an integer resource id, whose largest value is 65535.
inline constexpr unsigned kIconSheet = 64062;

}  // namespace orvale::ui
