// The document sheet's option list for the common property sheet UI: a
// "General" header and the job type with its three states.
#pragma once

#include "ui/sheet_context.h"

namespace orvale::ui {

inline constexpr WORD kOptionItemCount = 2;
inline constexpr DWORD kHelpIndexGeneral = 2000;
inline constexpr DWORD kHelpIndexJobType = 2001;

// Builds the two items into the context (which owns and frees them). False,
// with nothing left behind, when memory runs out.
bool BuildOptionList(SheetContext* pContext);

}  // namespace orvale::ui
