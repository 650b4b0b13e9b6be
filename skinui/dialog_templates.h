// The dialog templates of the library, in the platform's template form, and
// the module's resource table (the templates and the bitmaps).
#pragma once

#include "platform/dialog_template.h"

#include <span>

namespace orvale::skinui {

const orvale::platform::DialogTemplate& MainDialogTemplate();
const orvale::platform::DialogTemplate& TabDialogTemplate();
const orvale::platform::DialogTemplate& AboutDialogTemplate();
// The resource entries of every dialog of the library (without its bitmaps).
std::span<const ORVALE_RESOURCE> SkinDialogResources();

}  // namespace orvale::skinui
