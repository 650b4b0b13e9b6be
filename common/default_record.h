// A printer's default job settings record: the default record with the
// printer's device name, the description's scale limit and the regional
// default paper put in.
#pragma once

#include <windows.h>

#include "common/description.h"
#include "common/record.h"
#include "common/selected_form.h"

namespace orvale::common {

// Writes the printer's default record into `pRecord`. With a device name the
// record carries its first 31 characters, and so does the description's
// model name (in the system code page); without one the record carries the
// description's model name. The paper is the regional default paper
// (SetDefaultForm), or, when the bed takes that paper neither as given nor
// turned, the machine's default form (GetDefaultFormInfo) unless that is a
// roll. FALSE (nothing written) without a description or a record. The
// printer handle is not read; it names whose record it is.
BOOL BuildDefaultRecord(HANDLE hPrinter, PrinterDescription* pDescription, LPCWSTR pDeviceName, JobRecord* pRecord,
                        SelectedForm* pSelectedForm);

// Puts the regional default paper into a record: A4 in a metric country,
// else Letter, as a size in tenths of a millimetre with paper number 0.
// dmFields is left as it is.
void SetDefaultForm(JobRecord* pRecord, SelectedForm* pSelectedForm);

}  // namespace orvale::common
