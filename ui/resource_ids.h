// Resource ids of the driver user interface library: its message strings,
// dialog templates, the About page's controls and the icons the option
// sheet names.
#pragma once

namespace orvale::ui {

// Message strings.
inline constexpr unsigned kStrCallerName = 1900;        // "Quarne Win32 Driver"
inline constexpr unsigned kStrNoMemory = 1902;          // "Failed to allocate memory."
inline constexpr unsigned kStrInvalidData = 1903;       // "Invalid data passed to the quarne driver"
inline constexpr unsigned kStrFormTooBig = 1904;        // "Form size is too big for the quarne"
inline constexpr unsigned kStrFormNotLoaded = 1914;     // "Form not loaded in the quarne"
inline constexpr unsigned kStrHelpFileName = 1916;      // "quarneui.hlp"
inline constexpr unsigned kStrGeneral = 2151;
inline constexpr unsigned kStrJobType = 2152;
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

// Icons named by the option sheet.
inline constexpr unsigned kIconJobType = 64000;
inline constexpr unsigned kIconSheet = 64062;

}  // namespace orvale::ui
