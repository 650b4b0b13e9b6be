// Building a job settings record in layers: the printer's default record,
// then the printer's default DEVMODE, then the document's DEVMODE, each
// value validated before it is taken.
#pragma once

#include <windows.h>

#include "common/description.h"
#include "common/record.h"
#include "common/selected_form.h"

namespace orvale::common {

// The paper bits of a validation result: set as an incoming DEVMODE asks
// for them, cleared together once a paper size or a form was accepted.
inline constexpr DWORD kPaperFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;

// The bits a validation result can hold.
inline constexpr DWORD kValidatedFields = DM_ORIENTATION | kPaperFields | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;

// Merges an incoming DEVMODE (of any of the known layouts, with or without
// this driver's private part) into a record, taking only the values that
// suit the machine. Returns the DM_* bits whose incoming values were
// refused; 0 (and the record untouched) without a description, an incoming
// DEVMODE or a record, or when the incoming DEVMODE is not one.
DWORD MergeDevMode(HANDLE hPrinter, const PrinterDescription* pDescription, const DEVMODEW* pIncoming,
                   JobRecord* pRecord, SelectedForm* pSelectedForm);

// The record a device instance or a settings sheet works with: with a
// device name, the printer's default record first (else the caller's record
// is the base); then the printer's default DEVMODE as the spooler keeps it
// (skipped when it cannot be read); then the incoming DEVMODE. Returns the
// validation result of the last merge made, 0 when none was made.
DWORD BuildJobRecord(HANDLE hPrinter, PrinterDescription* pDescription, LPCWSTR pDeviceName,
                     const DEVMODEW* pIncoming, JobRecord* pRecord, SelectedForm* pSelectedForm);

}  // namespace orvale::common
