// GetVersionExW: the system version the platform reports (a modern NT unless
// a test asks for another).
#include "platform_test/user_control.h"
#include "winerror.h"

#include <cstring>

namespace {

// Answers GetVersionExW from a single process-wide record, which SetReportedVersion replaces and
// ResetReportedVersion restores. The member defaults are what gets reported until then, so a reset
// is simply the assignment of a fresh record.
struct ReportedVersion {
    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 19045;
    DWORD platform = VER_PLATFORM_WIN32_NT;
};

ReportedVersion& Version() {
    static ReportedVersion version;
    return version;
}

}  // namespace

namespace orvale::platform {

void SetReportedVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId) {
    Version() = ReportedVersion{major, minor, build, platformId};
}

void ResetReportedVersion() { Version() = ReportedVersion{}; }

}  // namespace orvale::platform

extern "C" BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
    // Both the plain and the extended structure are accepted, and the caller's size field tells
    // them apart.
    if (info == nullptr ||
        (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ReportedVersion& version = Version();
    const DWORD size = info->dwOSVersionInfoSize;
    // Clears everything behind the size field, so members not filled in below, such as the service
    // pack text, read as zero.
    std::memset(reinterpret_cast<BYTE*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = version.platform;
    if (size == sizeof(OSVERSIONINFOEXW)) {
        reinterpret_cast<LPOSVERSIONINFOEXW>(info)->wProductType = VER_NT_WORKSTATION;
    }
    return TRUE;
}
