// Property sheets as the common property sheet UI runs them: the sheet of
// PropertySheetW with an optional "About..." button, and how it ended.
#pragma once

#include "commctrl.h"

#include <functional>

namespace orvale::platform {

struct SheetOptions {
    // Shows an "About..." button beside the sheet's buttons; pressing it
    // calls this with the current page.
    std::function<void(HWND page)> about;
};

struct SheetOutcome {
    bool endedWithOk = false;   // closed by OK (or PSBTN_OK)
    bool applied = false;       // any Apply or OK went through
    INT_PTR result = 0;         // what PropertySheetW returns
};

ORV_PLATFORM_API SheetOutcome RunPropertySheet(const PROPSHEETHEADERW& header, const SheetOptions& options);

}  // namespace orvale::platform
