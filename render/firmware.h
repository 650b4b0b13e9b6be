// The firmware-update job: a print job that forwards the S-record file
// named in the record instead of engraving anything.
#pragma once

#include <windows.h>

namespace orvale::render {

struct DeviceInstance;

// Lines of the firmware file are read through a buffer of this size; longer
// lines arrive in several reads and still leave as one line.
inline constexpr int kFirmwareLineBuffer = 4096;

// DrvEndDoc of a firmware-update job: the flash prologue, every line of the
// file with CR LF, the terminator and the filler. A file that cannot be
// opened, or is not wholly S-records with at least one data record, is
// reported to the user and nothing is sent.
// Always TRUE, whatever reached the machine.
BOOL SendFirmwareUpdate(DeviceInstance& instance);

}  // namespace orvale::render
