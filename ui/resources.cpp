// The library's resources: its message strings and the About page template
// of the printer properties sheet, found by the platform through the module
// handle.
#include <windows.h>

#include <platform/dialog_template.h>

#include "ui/resource_ids.h"

#include <iterator>

namespace orvale::ui {
namespace {

const ORVALE_STRING_RESOURCE kStrings[] = {
    {kStrCallerName, u"Quarne Win32 Driver"},
    {kStrNoMemory, u"Failed to allocate memory."},
    {kStrInvalidData, u"Invalid data passed to the quarne driver"},
    {kStrFormTooBig, u"Form size is too big for the quarne"},
    {kStrFormNotLoaded, u"Form not loaded in the quarne"},
    {kStrHelpFileName, u"quarneui.hlp"},
    {kStrGeneral, u"General"},
    {kStrJobType, u"Job Type"},
    {kStrVector, u"Vector"},
    {kStrRaster, u"Raster"},
    {kStrCombined, u"Combined"},
    {kStrSaveAs, u"Save as..."},
    {kStrLoad, u"Load..."},
    {kStrCustomSize, u"Custom Size"},
};

constexpr DWORD kStaticStyle = WS_VISIBLE | SS_LEFT;

// The About page: three texts the page procedure fills in.
const platform::DialogItemTemplate kAboutItems[] = {
    {kIdcAboutProduct, u"STATIC", u"", kStaticStyle, 12, 12, 228, 44},
    {kIdcAboutBuild, u"STATIC", u"", kStaticStyle, 12, 62, 228, 12},
    {kIdcAboutNote, u"STATIC", u"", kStaticStyle, 12, 86, 228, 40},
};

const platform::DialogTemplate kAboutPage = [] {
    platform::DialogTemplate t;
    t.id = kDlgAbout;
    t.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_CAPTION;
    t.cx = 252;
    t.cy = 218;
    t.caption = u"About";
    t.items = kAboutItems;
    t.itemCount = std::size(kAboutItems);
    return t;
}();

const ORVALE_RESOURCE kResources[] = {
    platform::DialogResource(kAboutPage),
};

}  // namespace
}  // namespace orvale::ui

extern "C" __attribute__((visibility("default"))) const ORVALE_MODULE_RESOURCES* OrvaleModuleResources() {
    using namespace orvale::ui;
    static const ORVALE_MODULE_RESOURCES table = {sizeof(ORVALE_MODULE_RESOURCES), kResources,
                                                  static_cast<DWORD>(std::size(kResources)), kStrings,
                                                  static_cast<DWORD>(std::size(kStrings))};
    return &table;
}
