// The print queue state of a document, kept in the device instance: its
// queue file, the file's path and how far the document has come.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orvale::render {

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

}  // namespace orvale::render
