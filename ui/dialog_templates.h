// The dialog templates of the classic pages, in dialog units: the General
// page (3300), the Advanced page (3082), the firmware dialog (3348) and the
// printer sheet's About page (3200).
#pragma once

#include <platform/dialog_template.h>

namespace orvale::ui {

extern const platform::DialogTemplate kGeneralPageTemplate;
extern const platform::DialogTemplate kAdvancedPageTemplate;
extern const platform::DialogTemplate kFirmwareDialogTemplate;
extern const platform::DialogTemplate kAboutPageTemplate;

}  // namespace orvale::ui
