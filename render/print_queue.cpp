// The print-queue file of a document: folder creation, the folder's size
// limit, the time-shaped unique name, appends and the final rename.
#include "render/print_queue.h"

#include "render/device_instance.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace orvale::render {

namespace {

constexpr const WCHAR kQueueFolderTemplate[] = u"%appdata%\\Orvale Laser\\PrintQueue";

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every level of the folder, the user's own data folder included when it
// does not exist yet; either separator ends a level.
void CreateFolderLevels(const std::u16string& folder) {
    for (std::size_t i = 1; i < folder.size(); ++i) {
        if (folder[i] == u'\\' || folder[i] == u'/') CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
    }
    CreateDirectoryW(folder.c_str(), nullptr);
}

// The sizes of the folder's ".prn" files (low 32 bits each, at most the
// first 256 files) exceed the limit.
bool QueueFolderFull(const std::u16string& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + u"\\*.prn").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    ULONGLONG total = 0;
    int files = 0;
    bool full = false;
    do {
        total += found.nFileSizeLow;
        if (total > kPrintQueueLimit) {
            full = true;
            break;
        }
    } while (++files < kPrintQueueFilesCounted && FindNextFileW(search, &found));
    FindClose(search);
    return full;
}

std::u16string TimeShapedName(const std::u16string& folder, const SYSTEMTIME& t) {
    char digits[48];
    std::snprintf(digits, sizeof digits, "%02d%02d%02d%02d%02d%02d%03d", t.wMonth, t.wDay, t.wYear, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    std::u16string path = folder + u"\\";
    for (const char* c = digits; *c != '\0'; ++c) path.push_back(static_cast<char16_t>(*c));
    return path;
}

// The same moment one millisecond later, carried through the calendar.
SYSTEMTIME NextMillisecond(const SYSTEMTIME& t) {
    using namespace std::chrono;
    const sys_days day = year_month_day{year{t.wYear}, month{t.wMonth}, std::chrono::day{t.wDay}};
    const auto moment = day + hours{t.wHour} + minutes{t.wMinute} + seconds{t.wSecond} +
                        milliseconds{t.wMilliseconds} + milliseconds{1};
    const sys_days nextDay = floor<days>(moment);
    const year_month_day ymd{nextDay};
    const hh_mm_ss<milliseconds> clock{floor<milliseconds>(moment - nextDay)};
    SYSTEMTIME next = t;
    next.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    next.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    next.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    next.wHour = static_cast<WORD>(clock.hours().count());
    next.wMinute = static_cast<WORD>(clock.minutes().count());
    next.wSecond = static_cast<WORD>(clock.seconds().count());
    next.wMilliseconds = static_cast<WORD>(clock.subseconds().count());
    return next;
}

// Creates the queue file under the first time-shaped name from now that
// neither an unfinished nor a finished file holds, so that two documents
// started in the same millisecond never share a file.
HANDLE CreateQueueFile(const std::u16string& folder, std::u16string& path) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    for (int attempt = 0; attempt < 1000; ++attempt, t = NextMillisecond(t)) {
        path = TimeShapedName(folder, t);
        if (Exists(path) || Exists(path + u".prn")) continue;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

void SetPath(PrintQueueState& queue, const std::u16string& path) {
    std::size_t i = 0;
    for (; i < path.size() && i + 1 < kQueuePathLength; ++i) queue.Path[i] = path[i];
    queue.Path[i] = 0;
}

void CloseQueueFile(PrintQueueState& queue) {
    if (queue.File != INVALID_HANDLE_VALUE) CloseHandle(queue.File);
    queue.File = INVALID_HANDLE_VALUE;
}

// Starts the document's file; FALSE when the load cannot be stored.
bool StartQueueFile(PrintQueueState& queue, const std::u16string& folder) {
    CreateFolderLevels(folder);
    if (QueueFolderFull(folder)) return false;
    CloseQueueFile(queue);
    std::u16string path;
    HANDLE file = CreateQueueFile(folder, path);
    if (queue.Phase == kQueueNoFile) queue.Phase = kQueueFileOpen;
    if (file == INVALID_HANDLE_VALUE) {
        queue.Phase = kQueueEnding;
        return false;
    }
    queue.File = file;
    SetPath(queue, path);
    return true;
}

void CompleteQueueFile(PrintQueueState& queue) {
    CloseQueueFile(queue);
    const std::u16string path(queue.Path);
    MoveFileW(path.c_str(), (path + u".prn").c_str());
    // The finished file is the job manager's now; once it has picked the file
    // up, a later document may take the same bare name, and a discard by
    // this instance must not reach that document's file.
    queue.Path[0] = 0;
    queue.Phase = kQueueNoFile;
}

}  // namespace

BOOL GetPrintQueueFolder(WCHAR (&folder)[MAX_PATH]) {
    const DWORD n = ExpandEnvironmentStringsW(kQueueFolderTemplate, folder, MAX_PATH);
    return n != 0 && n <= MAX_PATH;
}

void SetQueuePhase(DeviceInstance& instance, LONG phase) {
    instance.Queue.Phase = phase;
    if (phase == kQueueNoFile) instance.Queue.Abandoned = 0;
}

void StoreInPrintQueue(DeviceInstance& instance, const BYTE* bytes, DWORD count, bool endOfDocument) {
    PrintQueueState& queue = instance.Queue;
    if (instance.Record.UpdateFirmware || !instance.Record.SendToManager || queue.Abandoned) return;
    WCHAR folder[MAX_PATH];
    if (!GetPrintQueueFolder(folder)) return;

    const bool appending = queue.Phase != kQueueNoFile && queue.File != INVALID_HANDLE_VALUE;
    if (!appending && !StartQueueFile(queue, folder)) {
        // A file that misses a load would hand the job manager a broken job.
        queue.Abandoned = 1;
        return;
    }
    DWORD written = 0;
    if (!WriteFile(queue.File, bytes, count, &written, nullptr) || written != count) {
        DiscardQueueFile(instance);
        queue.Abandoned = 1;
        return;
    }
    if (endOfDocument && queue.Phase == kQueueEnding) CompleteQueueFile(queue);
}

void DiscardQueueFile(DeviceInstance& instance) {
    PrintQueueState& queue = instance.Queue;
    CloseQueueFile(queue);
    if (queue.Path[0] != 0) DeleteFileW(queue.Path);
    queue.Path[0] = 0;
}

}  // namespace orvale::render
