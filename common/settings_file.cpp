// Settings-file save and load over the platform's file services.
#include "common/settings_file.h"

#include <array>
#include <cstring>
#include <string>

namespace orvale::common {

namespace {

constexpr DWORD kRecordBytes = static_cast<DWORD>(kJobRecordSize);
constexpr std::size_t kVersionOffset = offsetof(JobRecord, PrivateVersion);
// How many spare names next to the target a save tries before giving up.
constexpr int kTemporaryNameAttempts = 100;

// Closes a file handle when it goes out of scope unless it was closed already.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // True when the handle closed cleanly (or was not open).
    bool Close() {
        if (!IsOpen()) return true;
        const BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != FALSE;
    }

private:
    HANDLE handle_;
};

// Creates a file that did not exist before next to `target`; empty name and
// an invalid handle when no spare name could be created.
struct TemporaryFile {
    std::u16string name;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

TemporaryFile CreateTemporaryNextTo(std::u16string_view target) {
    for (int n = 0; n < kTemporaryNameAttempts; ++n) {
        std::u16string name(target);
        name += u'.';
        for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
        name += u".tmp";
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return {std::move(name), handle};
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return {};
}

bool WriteWholeRecord(HANDLE file, const JobRecord& record) {
    DWORD written = 0;
    const BOOL ok = WriteFile(file, &record, kRecordBytes, &written, nullptr);
    return ok != FALSE && written == kRecordBytes;
}

}  // namespace

std::u16string_view SettingsFileMessage(SettingsFileError error) {
    switch (error) {
        case SettingsFileError::kNone: return u"";
        case SettingsFileError::kOpenFailed: return u"Fail to open the file!";
        case SettingsFileError::kUnknownData: return u"Unknown Data!";
        case SettingsFileError::kReadFailed: return u"Fail to read data from the file!";
        case SettingsFileError::kSaveFailed: return u"Fail to save data in the file!";
    }
    return u"";
}

std::string_view SettingsFileMessageUtf8(SettingsFileError error) {
    switch (error) {
        case SettingsFileError::kNone: return "";
        case SettingsFileError::kOpenFailed: return "Fail to open the file!";
        case SettingsFileError::kUnknownData: return "Unknown Data!";
        case SettingsFileError::kReadFailed: return "Fail to read data from the file!";
        case SettingsFileError::kSaveFailed: return "Fail to save data in the file!";
    }
    return "";
}

SettingsFileError LoadSettingsFile(LPCWSTR path, JobRecord& record) {
    if (path == nullptr) return SettingsFileError::kOpenFailed;
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file.IsOpen()) return SettingsFileError::kOpenFailed;

    DWORD sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(file.Get(), &sizeHigh);
    if (sizeHigh != 0 || sizeLow != kRecordBytes) return SettingsFileError::kUnknownData;

    // The bytes are read into a copy first: the record in memory changes
    // only once the whole file has been accepted.
    std::array<BYTE, kJobRecordSize> bytes{};
    DWORD read = 0;
    if (ReadFile(file.Get(), bytes.data(), kRecordBytes, &read, nullptr) == FALSE || read != kRecordBytes) {
        return SettingsFileError::kReadFailed;
    }
    LONG fileVersion = 0;
    std::memcpy(&fileVersion, bytes.data() + kVersionOffset, sizeof fileVersion);
    if (fileVersion != record.PrivateVersion) return SettingsFileError::kReadFailed;

    std::memcpy(&record, bytes.data(), kJobRecordSize);
    return SettingsFileError::kNone;
}

SettingsFileError SaveSettingsFile(LPCWSTR path, const JobRecord& record) {
    if (path == nullptr || *path == u'\0') return SettingsFileError::kOpenFailed;
    TemporaryFile temporary = CreateTemporaryNextTo(path);
    FileHandle file(temporary.handle);
    if (!file.IsOpen()) return SettingsFileError::kOpenFailed;

    const bool written = WriteWholeRecord(file.Get(), record);
    const bool closed = file.Close();
    if (!written || !closed || MoveFileExW(temporary.name.c_str(), path, MOVEFILE_REPLACE_EXISTING) == FALSE) {
        DeleteFileW(temporary.name.c_str());
        return SettingsFileError::kSaveFailed;
    }
    return SettingsFileError::kNone;
}

}  // namespace orvale::common
