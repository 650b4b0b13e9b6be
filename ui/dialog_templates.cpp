// The templates. Texts are the English ones; every fill sets the captions of
// the record's language over them.
#include "ui/dialog_templates.h"

#include "ui/resource_ids.h"

#include <iterator>

namespace orvale::ui {
namespace {

using platform::DialogItemTemplate;

// Describes the General, Advanced and About pages and the firmware dialog as constant tables. Each
// row gives a control's id, class, text, style, position and size, and Page joins a table with a
// caption, a size and a window style to make an exported template. The style constants come first
// because the tables are built from them, and two macros expand one slider or editor line into its
// label, bar and value controls. Table order matters: it sets the tab order and decides which
// radio buttons belong together.
constexpr DWORD kVisible = WS_VISIBLE;
// SS_LEFT wraps long text and honours line breaks, which the multi-line product text of the About
// page depends on.
constexpr DWORD kStatic = kVisible | SS_LEFT;
// Used where text must end at a fixed edge. In a slider row the upper limit starts at x + 108 and
// is 24 wide, so it ends at x + 132, exactly where the bar ends (x + 46 + 86).
constexpr DWORD kStaticRight = kVisible | SS_RIGHT;
// Only a frame with a title: without WS_GROUP it neither starts nor ends a group of radio buttons,
// whatever it encloses on screen.
constexpr DWORD kGroup = kVisible | BS_GROUPBOX;
// Toggles itself when clicked. It carries no WS_GROUP, so a check box that follows radio buttons
// must add it to end their group, as kIdcCenterEngraving does.
constexpr DWORD kCheck = kVisible | WS_TABSTOP | BS_AUTOCHECKBOX;
// Opens a radio group, which runs in table order up to the next control with WS_GROUP. Choosing
// one automatic radio button clears the others in that group, so each set needs exactly one of
// these, placed first.
constexpr DWORD kRadioFirst = kVisible | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON;
// For the remaining buttons of a set; these rows must follow their kRadioFirst row, because the
// group is found by table order. They have no tab stop of their own, as the arrow keys move within
// the group.
constexpr DWORD kRadio = kVisible | BS_AUTORADIOBUTTON;
// For a drop-down list the height in the table covers the opened list as well. That is why rows
// say 80 or 120 although the closed box takes up only one line.
constexpr DWORD kDropList = kVisible | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// ES_AUTOHSCROLL lets the text grow past the visible width; without it, typing would stop at the
// edge of the box.
constexpr DWORD kEdit = kVisible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// A scroll bar control does not keep its thumb where the user drags it; the page has to set the
// new position when it handles WM_HSCROLL.
constexpr DWORD kBar = kVisible | WS_TABSTOP | SBS_HORZ;
constexpr DWORD kButton = kVisible | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kIcon = kVisible | SS_ICON;
// WS_CHILD and DS_CONTROL let the page sit inside a property sheet and take part in its keyboard
// handling. The caption is not drawn as a title bar there; the sheet uses its text for the tab.
constexpr DWORD kPageStyle = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_CAPTION;

constexpr DialogItemTemplate Icon(int id, short x, short y) {
    // The picture is named by the resource id in the last field, not by the text, which stays
    // empty. The id and the position are all that differ between the places that use it.
    return DialogItemTemplate{id, u"STATIC", u"", kIcon, x, y, 21, 20, 0, static_cast<WORD>(kIconOrvale)};
}

// One scroll bar row of the General page: label, bar, value, and the
// range's ends below the bar.
#define ORV_SLIDER_ROW(label, text, bar, low, lowText, value, high, highText, x, y)          \
    {label, u"STATIC", text, kStatic, x, static_cast<short>((y) + 2), 44, 9},                 \
    {bar, u"SCROLLBAR", u"", kBar, static_cast<short>((x) + 46), y, 86, 11},                \
    {low, u"STATIC", lowText, kStatic, static_cast<short>((x) + 46), static_cast<short>((y) + 12), 24, 8}, \
    {high, u"STATIC", highText, kStaticRight, static_cast<short>((x) + 108), static_cast<short>((y) + 12), 24, 8}, \
    {value, u"STATIC", u"50%", kStatic, static_cast<short>((x) + 136), static_cast<short>((y) + 2), 24, 9}

// General page: the job on the left, the laser settings on the right.
const DialogItemTemplate kGeneralItems[] = {
    {kIdcResolutionLabel, u"STATIC", u"Resolution:", kStatic, 7, 8, 50, 9},
    {kIdcResolution, u"COMBOBOX", u"", kDropList, 58, 6, 58, 120},
    Icon(kIdcGeneralIcon, 124, 2),

    {kIdcJobTypeGroup, u"BUTTON", u"Job Type", kGroup, 7, 23, 140, 44},
    {kIdcRaster, u"BUTTON", u"Raster", kRadioFirst, 14, 33, 126, 10},
    {kIdcVector, u"BUTTON", u"Vector", kRadio, 14, 43, 126, 10},
    {kIdcCombined, u"BUTTON", u"Combined", kRadio, 14, 53, 126, 10},

    {kIdcOptionsGroup, u"BUTTON", u"Options", kGroup, 7, 70, 140, 38},
    {kIdcCenterEngraving, u"BUTTON", u"", kCheck | WS_GROUP, 14, 81, 10, 10},
    {kIdcCenterMode, u"COMBOBOX", u"", kDropList, 26, 80, 114, 80},
    {kIdcVectorSorting, u"BUTTON", u"Vector Sorting", kCheck, 14, 94, 126, 10},

    {kIdcPieceSizeGroup, u"BUTTON", u"Piece Size", kGroup, 7, 111, 140, 42},
    {kIdcWidthLabel, u"STATIC", u"Horizontal:", kStatic, 14, 124, 52, 9},
    {kIdcWidth, u"EDIT", u"", kEdit, 68, 122, 60, 12},
    {kIdcLengthLabel, u"STATIC", u"Vertical:", kStatic, 14, 138, 52, 9},
    {kIdcLength, u"EDIT", u"", kEdit, 68, 136, 60, 12},

    {kIdcConfigurationsGroup, u"BUTTON", u"Configurations", kGroup, 7, 156, 140, 27},
    {kIdcConfiguration, u"COMBOBOX", u"", kDropList, 14, 166, 126, 80},

    {kIdcRasterGroup, u"BUTTON", u"Raster Setting", kGroup, 153, 2, 166, 80},
    ORV_SLIDER_ROW(kIdcRasterSpeedLabel, u"Speed:", kIdcRasterSpeed, kIdcRasterSpeedMin, u"1%", kIdcRasterSpeedValue,
                   kIdcRasterSpeedMax, u"100%", 159, 13),
    ORV_SLIDER_ROW(kIdcRasterPowerLabel, u"Power:", kIdcRasterPower, kIdcRasterPowerMin, u"0%", kIdcRasterPowerValue,
                   kIdcRasterPowerMax, u"100%", 159, 35),
    ORV_SLIDER_ROW(kIdcRasterFrequencyLabel, u"Frequency:", kIdcRasterFrequency, kIdcRasterFrequencyMin, u"1",
                   kIdcRasterFrequencyValue, kIdcRasterFrequencyMax, u"100", 159, 57),

    {kIdcVectorGroup, u"BUTTON", u"Vector Setting", kGroup, 153, 85, 166, 58},
    ORV_SLIDER_ROW(kIdcVectorSpeedLabel, u"Speed:", kIdcVectorSpeed, kIdcVectorSpeedMin, u"1%", kIdcVectorSpeedValue,
                   kIdcVectorSpeedMax, u"100%", 159, 96),
    ORV_SLIDER_ROW(kIdcVectorPowerLabel, u"Power:", kIdcVectorPower, kIdcVectorPowerMin, u"0%", kIdcVectorPowerValue,
                   kIdcVectorPowerMax, u"100%", 159, 118),

    {kIdcAbout, u"BUTTON", u"About", kButton, 153, 150, 60, 15},
    {kIdcUpdateFirmware, u"BUTTON", u"Update Firmware", kButton, 217, 150, 102, 15},
};

#undef ORV_SLIDER_ROW

// One editor bar of the Advanced page: label, bar, value.
#define ORV_EDITOR_ROW(label, text, bar, value, valueText, y)                       \
    {label, u"STATIC", text, kStatic, 155, static_cast<short>((y) + 1), 42, 9},       \
    {bar, u"SCROLLBAR", u"", kBar, 198, y, 88, 10},                                  \
    {value, u"STATIC", valueText, kStaticRight, 288, static_cast<short>((y) + 1), 22, 9}

// Advanced page: the switches on the left, the colour-map editor on the right.
const DialogItemTemplate kAdvancedItems[] = {
    {kIdcAdvancedGroup, u"BUTTON", u"Advanced Options", kGroup, 7, 2, 130, 40},
    {kIdcBottomUp, u"BUTTON", u"Bottom-Up Engraving", kCheck, 14, 14, 120, 10},
    {kIdcColorMapping, u"BUTTON", u"Color Mapping", kCheck, 14, 27, 120, 10},

    {kIdcDitheringGroup, u"BUTTON", u"Dithering", kGroup, 7, 46, 130, 48},
    {kIdcDithering, u"BUTTON", u"Dithering", kCheck, 14, 57, 120, 10},
    {kIdcClipArt, u"BUTTON", u"Clip Art", kRadioFirst, 26, 69, 108, 10},
    {kIdcPhotograph, u"BUTTON", u"Photograph", kRadio, 26, 80, 108, 10},

    {kIdcLanguageLabel, u"STATIC", u"Language:", kStatic, 7, 102, 48, 9},
    {kIdcLanguage, u"COMBOBOX", u"", kDropList | WS_GROUP, 56, 100, 81, 80},
    {kIdcNewUI, u"BUTTON", u"  New UI", kCheck, 7, 117, 120, 10},
    Icon(kIdcAdvancedIcon, 7, 160),

    {kIdcColorMapGroup, u"BUTTON", u"Color Mapping", kGroup, 143, 2, 177, 181},
    {kIdcColorSettingsGroup, u"BUTTON", u"Color Settings:", kGroup, 149, 12, 165, 84},
    {kIdcSwatch, u"STATIC", u"", kVisible | SS_OWNERDRAW, 155, 24, 30, 14},
    {kIdcEditColor, u"BUTTON", u"Edit Color", kButton, 190, 24, 118, 14},
    ORV_EDITOR_ROW(kIdcMapSpeedLabel, u"Speed:", kIdcMapSpeed, kIdcMapSpeedValue, u"50%", 43),
    ORV_EDITOR_ROW(kIdcMapPowerLabel, u"Power:", kIdcMapPower, kIdcMapPowerValue, u"50%", 56),
    ORV_EDITOR_ROW(kIdcMapFrequencyLabel, u"Freq:", kIdcMapFrequency, kIdcMapFrequencyValue, u"50", 69),
    ORV_EDITOR_ROW(kIdcMapFocusLabel, u"Focus:", kIdcMapFocus, kIdcMapFocusValue, u"0", 82),

    {kIdcAdd, u"BUTTON", u"&Add", kButton, 149, 100, 53, 14},
    {kIdcModify, u"BUTTON", u"&Modify", kButton, 205, 100, 54, 14},
    {kIdcDelete, u"BUTTON", u"&Delete", kButton, 262, 100, 52, 14},

    {kIdcMapListGroup, u"BUTTON", u"Map List:", kGroup, 149, 118, 165, 62},
    {kIdcMapListHeader, u"STATIC", u"Speed    Power     Freq.  Focus  ", kStatic | SS_NOPREFIX, 155, 128, 153, 9},
    {kIdcMapList, u"LISTBOX", u"",
     kVisible | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 155,
     138, 153, 38},
};

#undef ORV_EDITOR_ROW

// IDOK and IDCANCEL are the ids the dialog manager sends for Enter and Esc, so they must stay on
// these buttons. The icon, the list and Cancel all end at 193 (172 + 21, 42 + 151, 143 + 50),
// leaving 7 of the 200 units free on the right, as on the left.
const DialogItemTemplate kFirmwareItems[] = {
    {kIdcFirmwareUpdate, u"BUTTON", u"Update Firmware", kCheck, 7, 7, 150, 10},
    Icon(kIdcFirmwareIcon, 172, 3),
    {kIdcFirmwareFileLabel, u"STATIC", u"File:", kStatic, 7, 27, 34, 9},
    {kIdcFirmwareFile, u"COMBOBOX", u"", kDropList, 42, 25, 151, 60},
    {IDOK, u"BUTTON", u"OK", kVisible | WS_TABSTOP | BS_DEFPUSHBUTTON, 88, 43, 50, 14},
    {IDCANCEL, u"BUTTON", u"Cancel", kButton, 143, 43, 50, 14},
};

// The texts are empty because the page procedure sets all three when the page opens. The first box
// is the tallest, as its text has line breaks. Each is 228 wide from 12, leaving 12 of the 252
// units free on both sides.
const DialogItemTemplate kAboutItems[] = {
    {kIdcAboutProduct, u"STATIC", u"", kStatic, 12, 12, 228, 44},
    {kIdcAboutBuild, u"STATIC", u"", kStatic, 12, 62, 228, 12},
    {kIdcAboutNote, u"STATIC", u"", kStatic, 12, 86, 228, 40},
};

// Stores the pointer to the rows and does not copy them, so a table must live as long as its
// template. The count is passed separately because a pointer no longer knows the array's size;
// pass std::size of the same table, or rows are lost or read past the end.
constexpr platform::DialogTemplate Page(unsigned id, LPCWSTR caption, short cx, short cy,
                                        const DialogItemTemplate* items, std::size_t count, DWORD style) {
    platform::DialogTemplate t;
    t.id = static_cast<WORD>(id);
    t.style = style;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.items = items;
    t.itemCount = count;
    return t;
}

}  // namespace

// The right-hand groups end at 153 + 166 = 319, leaving a margin of 7; the lowest group ends at
// 156 + 27 = 183 of 185. A control added below that needs a larger height here.
const platform::DialogTemplate kGeneralPageTemplate =
    Page(kDlgGeneral, u"General", 326, 185, kGeneralItems, std::size(kGeneralItems), kPageStyle);
// One unit wider than the General page, because the colour-map group ends at 143 + 177 = 320 and
// the margin of 7 is kept.
const platform::DialogTemplate kAdvancedPageTemplate =
    Page(kDlgAdvanced, u"Advanced", 327, 185, kAdvancedItems, std::size(kAdvancedItems), kPageStyle);
// A window of its own rather than a page, so it takes WS_POPUP in place of the child styles, and a
// system menu for its close box.
const platform::DialogTemplate kFirmwareDialogTemplate =
    Page(kDlgFirmware, u"Update Firmware", 200, 62, kFirmwareItems, std::size(kFirmwareItems),
         DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
const platform::DialogTemplate kAboutPageTemplate =
    Page(kDlgAbout, u"About", 252, 218, kAboutItems, std::size(kAboutItems), kPageStyle);

}  // namespace orvale::ui
