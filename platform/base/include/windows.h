// The platform layer's stand-in for <windows.h>: base types, error codes,
// DEVMODEW and the kernel32/advapi32 services of platform/base.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "devmode.h"
#include "winbase.h"
