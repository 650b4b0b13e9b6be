// Settings files (".DAT"): a job settings record saved as its raw 2860
// bytes, and loaded back only when the file passes the acceptance test.
#pragma once

#include <windows.h>

#include <string_view>

#include "common/record.h"

namespace orvale::common {

// Which of the four classic failures a save or load met.
enum class SettingsFileError {
    kNone,
    kOpenFailed,   // the file could not be opened (or, on save, created)
    kUnknownData,  // the file is not exactly one record long
    kReadFailed,   // a short read, or a record of another layout version
    kSaveFailed,   // the record could not be written in full
};

// The message the user interfaces show for a failure, e.g. "Unknown Data!";
// empty for kNone.
std::u16string_view SettingsFileMessage(SettingsFileError error);
std::string_view SettingsFileMessageUtf8(SettingsFileError error);

// Loads `path` into `record` when the file is exactly 2860 bytes, reads in
// full and carries the same PrivateVersion as `record`. The whole record is
// replaced, public part and device name included. On any failure `record`
// keeps every byte.
SettingsFileError LoadSettingsFile(LPCWSTR path, JobRecord& record);

// Saves `record` to `path`. The bytes go to a new file next to the target
// that replaces the target only once all 2860 bytes are written, so a
// failed save leaves an existing file as it was and nothing half-written.
SettingsFileError SaveSettingsFile(LPCWSTR path, const JobRecord& record);

}  // namespace orvale::common
