// The printer installation step shared by the printer event and the driver
// upgrade: the printer data value "Model" and the description's forms.
#pragma once

#include "ui/sheet_context.h"

namespace orvale::ui {

// When the printer's "Model" equals the record's device name or cannot be
// read, writes it again and adds every description form that is not a roll
// to the printer's forms (with `replaceForms`, each is deleted first). A
// "Model" naming another device leaves everything as it is (TRUE). FALSE
// only when "Model" cannot be written. `hPrinter` needs administer access.
BOOL InstallModelAndForms(HANDLE hPrinter, SheetContext& context, bool replaceForms);

}  // namespace orvale::ui
