// The print queue: each document sent to the job manager becomes one file
// in the per-user queue folder, named by the time it was started, without
// extension while it is written and renamed to ".prn" when complete.
#pragma once

#include <windows.h>

#include "render/print_queue_state.h"

namespace orvale::render {

struct DeviceInstance;

void SetQueuePhase(DeviceInstance& instance, LONG phase);

// Stores one buffer load. `endOfDocument` is set for the final flush, which
// completes the file.
void StoreInPrintQueue(DeviceInstance& instance, const BYTE* bytes, DWORD count, bool endOfDocument = false);

// Closes and deletes the document's incomplete queue file.
void DiscardQueueFile(DeviceInstance& instance);

// The expanded queue folder; FALSE when it cannot be expanded.
BOOL GetPrintQueueFolder(WCHAR (&folder)[MAX_PATH]);

}  // namespace orvale::render
