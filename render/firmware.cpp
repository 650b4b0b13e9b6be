// Forwarding the firmware file arrives with the escapes; a firmware-update
// job meanwhile ends without sending anything.
#include "render/firmware.h"

#include "render/device_instance.h"

BOOL SendFirmwareUpdate(DeviceInstance&) { return TRUE; }
