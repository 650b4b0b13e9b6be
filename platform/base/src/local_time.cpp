// GetLocalTime, fixed on request: by a test (FixLocalTime) or, for tools and
// reproducible runs, by $ORVALE_LOCAL_TIME ("YYYY-MM-DDTHH:MM:SS[.mmm]").
#include "controls.h"
#include "platform_test/base_control.h"
#include "winbase.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>

namespace orvale::platform {

namespace {

// Fills a SYSTEMTIME from the first source that has one: the time pinned by FixLocalTime, then the
// environment variable, then the system's real-time clock converted to local time. The pinned
// value sits in a single process-wide state, and the setter, the clearer and the reader all take
// its lock. The variable is parsed again on each call that finds no pinned time. The tick count
// goes its own way: it uses a replaceable source if one is set and the monotonic clock otherwise,
// so pinning the local time does not touch it.
struct TimeState {
    std::mutex lock;
    std::optional<SYSTEMTIME> fixed;
};

TimeState& Time() {
    static TimeState state;
    return state;
}

// 0 = Sunday, for the proleptic Gregorian calendar.
WORD DayOfWeek(int year, int month, int day) {
    // January and February count as months of the year before, so that a leap day comes last. For
    // 2024-02-29 the year becomes 2023 and the sum is 2023 + 505 - 20 + 5 + 3 + 29 = 2545, which
    // leaves 4, a Thursday.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return static_cast<WORD>((year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7);
}

std::optional<SYSTEMTIME> TimeFromEnvironment() {
    const char* text = std::getenv("ORVALE_LOCAL_TIME");
    // An empty variable counts as unset.
    if (text == nullptr || *text == '\0') return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, used = 0;
    // %n stores how many characters were read and does not add to the result, so a full match
    // returns 6. Only then does `used` point just past the seconds.
    const int fields = std::sscanf(text, "%d-%d-%dT%d:%d:%d%n", &y, &mo, &d, &h, &mi, &s, &used);
    if (fields < 6) return std::nullopt;
    // Up to three digits of fraction: ".5" is 500 ms.
    if (text[used] == '.') {
        // Digits past the third are ignored: ".1239" adds 100, 20 and 3, then scale reaches 0 and
        // the loop stops.
        int scale = 100;
        for (const char* c = text + used + 1; *c >= '0' && *c <= '9' && scale > 0; ++c, scale /= 10) ms += (*c - '0') * scale;
    }
    if (y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
        ms < 0 || ms > 999)
        return std::nullopt;
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y), t.wMonth = static_cast<WORD>(mo), t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h), t.wMinute = static_cast<WORD>(mi), t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    t.wDayOfWeek = DayOfWeek(y, mo, d);
    return t;
}

}  // namespace

void FixLocalTime(const SYSTEMTIME& time) {
    auto& state = Time();
    std::lock_guard guard(state.lock);
    state.fixed = time;
}

void ClearFixedLocalTime() {
    auto& state = Time();
    std::lock_guard guard(state.lock);
    state.fixed.reset();
}

namespace detail {
void ResetTime() { ClearFixedLocalTime(); }
}  // namespace detail

}  // namespace orvale::platform

extern "C" {

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime == nullptr) return;
    {
        // The lock covers only the pinned value; it is released before the environment or the
        // clock is read.
        auto& state = orvale::platform::Time();
        std::lock_guard guard(state.lock);
        if (state.fixed) {
            *lpSystemTime = *state.fixed;
            return;
        }
    }
    if (auto fromEnvironment = orvale::platform::TimeFromEnvironment()) {
        *lpSystemTime = *fromEnvironment;
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0, so January 2024 arrives as 124 and 0.
    lpSystemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    lpSystemTime->wDay = static_cast<WORD>(local.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(local.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(local.tm_min);
    // tm_sec can be 60 in a leap second, which SYSTEMTIME has no room for.
    lpSystemTime->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
    lpSystemTime->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

DWORD WINAPI GetTickCount() {
    if (orvale::platform::TickNow now = orvale::platform::detail::TickSource().now) return now();
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The sum is made in 64 bits, so only the final cast drops high bits.
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);  // wraps after 49.7 days, as on Windows
}

}  // extern "C"
