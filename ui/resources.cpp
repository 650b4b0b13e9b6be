// The library's resources: its message strings, its dialog templates and the
// files embedded at build time, found by the platform through the module
// handle.
#include <windows.h>

#include <platform/dialog_template.h>
#include <platform/embedded_resources.h>

#include "ui/dialog_templates.h"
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

const ORVALE_RESOURCE kResources[] = {
    platform::DialogResource(kAboutPageTemplate),
    platform::DialogResource(kGeneralPageTemplate),
    platform::DialogResource(kAdvancedPageTemplate),
    platform::DialogResource(kFirmwareDialogTemplate),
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
