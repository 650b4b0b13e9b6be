// DrvEscape: the side door for queries, the copy count and raw bytes. Only
// the instance check is in place; no escape is answered yet.
#include <winddi.h>

#include "render/device_instance.h"
#include "render/driver_entry.h"

ULONG DrvEscape(SURFOBJ* pso, ULONG, ULONG, PVOID, ULONG, PVOID) {
    if (CheckInstance(pso) == nullptr) return 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return 0;
}
