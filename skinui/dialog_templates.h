// The dialog templates of the library, in the platform's template form, and
// the module's resource table (the templates and the bitmaps).
#pragma once

#include "platform/dialog_template.h"

namespace orvale::skinui {

const orvale::platform::DialogTemplate& MainDialogTemplate();
const orvale::platform::DialogTemplate& TabDialogTemplate();
const orvale::platform::DialogTemplate& AboutDialogTemplate();

}  // namespace orvale::skinui
