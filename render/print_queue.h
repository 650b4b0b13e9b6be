// The print queue: each document sent to the job manager becomes one file
// in the per-user queue folder, named by the time it was started, without
// extension while it is written and renamed to ".prn" when complete.
#pragma once

#include <windows.h>

struct DeviceInstance;

inline constexpr ULONGLONG kPrintQueueLimit = 104857600;  // 100 MiB over the folder's ".prn" files
inline constexpr int kPrintQueueFilesCounted = 256;
inline constexpr std::size_t kQueuePathLength = MAX_PATH + 32;

enum QueuePhase : LONG {
    kQueueNoFile = 0,     // no file yet for this document
    kQueueFileOpen = 1,
    kQueueEnding = 2,     // the document is ending
};

struct PrintQueueState {
    HANDLE File;                    // INVALID_HANDLE_VALUE when none
    WCHAR Path[kQueuePathLength];   // without extension; empty when none
    LONG Phase;
    LONG Abandoned;                 // this document lost a load: it stores nothing more
};

void SetQueuePhase(DeviceInstance& instance, LONG phase);

// Stores one buffer load. `endOfDocument` is set for the final flush, which
// completes the file.
void StoreInPrintQueue(DeviceInstance& instance, const BYTE* bytes, DWORD count, bool endOfDocument = false);

// Closes and deletes the document's incomplete queue file.
void DiscardQueueFile(DeviceInstance& instance);

// The expanded queue folder; FALSE when it cannot be expanded.
BOOL GetPrintQueueFolder(WCHAR (&folder)[MAX_PATH]);
