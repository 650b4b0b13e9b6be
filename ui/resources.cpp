// The library's resources: its message strings and the About page template
// of the printer properties sheet, found by the platform through the module
// handle.
#include <windows.h>

#include <platform/dialog_template.h>
#include <platform/embedded_resources.h>

#include "ui/resource_ids.h"

#include <iterator>
#include <vector>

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
    // The templates and the resources embedded from files at build time.
    static const std::vector<ORVALE_RESOURCE> resources = [] {
        std::vector<ORVALE_RESOURCE> all(std::begin(kResources), std::end(kResources));
        for (const ORVALE_RESOURCE& embedded : orvale::platform::EmbeddedResources()) all.push_back(embedded);
        return all;
    }();
    static const ORVALE_MODULE_RESOURCES table = {sizeof(ORVALE_MODULE_RESOURCES), resources.data(),
                                                  static_cast<DWORD>(resources.size()), kStrings,
                                                  static_cast<DWORD>(std::size(kStrings))};
    return &table;
}
