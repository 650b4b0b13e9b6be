// The firmware-update job: a print job that forwards the S-record file
// named in the record instead of engraving anything.
#pragma once

#include <windows.h>

struct DeviceInstance;

// DrvEndDoc of a firmware-update job. Always TRUE.
BOOL SendFirmwareUpdate(DeviceInstance& instance);
