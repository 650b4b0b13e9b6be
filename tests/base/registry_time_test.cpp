// The regional registry values and the local time that tests can fix.
#include "base_test_support.h"

namespace orvale::platform::testing {
namespace {

// Reads the regional values through the registry calls and checks where they come from: a value
// set by the test wins, otherwise the locale variables decide. Query joins the open, size, read
// and close steps for the tests that need only the text. The last test fixes the local time, first
// by a call and then by an environment variable, and finally lets the clock run again.
class BaseRegional : public BaseTest {
protected:
    // The value as the system reads it; nullopt when there is none.
    std::optional<std::u16string> Query(const char16_t* name) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD type = 0, size = 0;
        std::optional<std::u16string> result;
        // Without a buffer the call only reports type and size. If it fails, result stays empty,
        // which is how a missing value shows.
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
            // The size is in bytes and counts the ending zero: "49" gives 6 bytes, so 3 characters
            // here and 2 after the resize below.
            std::u16string text(size / sizeof(WCHAR), u'\0');
            EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size),
                      ERROR_SUCCESS);
            text.resize(size / sizeof(WCHAR) - 1);
            result = text;
        }
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        return result;
    }
};

struct LocaleCase {
    const char* lcAll;
    const char* lcPaper;
    const char* lcMeasurement;
    const char* lang;
    std::optional<std::u16string> country;
    const char16_t* measure;
};

TEST_F(BaseRegional, UnsetValuesFollowTheLocale) {
    // The country follows LC_PAPER and the measure LC_MEASUREMENT; each falls back to LANG, and
    // LC_ALL overrides them. In the fourth row the country is 44 from en_GB while the measure
    // stays 1 from en_US. A measure of 0 is metric, 1 is U.S.
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, "en_US.UTF-8", u"1", u"1"},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", u"49", u"0"},
        {nullptr, "es_MX.UTF-8", "es_MX.UTF-8", "en_US.UTF-8", u"52", u"0"},
        {nullptr, "en_GB.UTF-8", nullptr, "en_US.UTF-8", u"44", u"1"},
        {"fr_FR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8", u"33", u"0"},
        {nullptr, nullptr, nullptr, "C", u"1", u"1"},
        {nullptr, nullptr, nullptr, "xx_QQ.UTF-8", std::nullopt, u"0"},
    };
    for (const auto& c : cases) {
        // Each row gives all four variables, so the locale of the shell that runs the tests cannot
        // change the outcome.
        ScopedEnv all("LC_ALL", c.lcAll), paper("LC_PAPER", c.lcPaper), measurement("LC_MEASUREMENT", c.lcMeasurement),
            lang("LANG", c.lang);
        EXPECT_EQ(Query(u"iCountry"), c.country) << c.lang << " " << (c.lcPaper ? c.lcPaper : "");
        EXPECT_EQ(Query(u"iMeasure"), std::u16string(c.measure)) << c.lang;
    }
}

TEST_F(BaseRegional, SetValuesWinAndClearRestoresTheLocale) {
    ScopedEnv all("LC_ALL", nullptr), paper("LC_PAPER", nullptr), lang("LANG", "en_US.UTF-8");
    SetInternationalValue(u"iCountry", u"49");
    // Set, read and later read again in three spellings, so value names must match without case.
    SetInternationalValue(u"IMEASURE", u"0");
    EXPECT_EQ(Query(u"iCountry"), u"49");
    EXPECT_EQ(Query(u"imeasure"), u"0");
    ClearInternationalValue(u"iCountry");
    EXPECT_EQ(Query(u"iCountry"), u"1");
    ResetBaseControls();
    EXPECT_EQ(Query(u"iMeasure"), u"1");
    EXPECT_EQ(Query(u"sDecimal"), std::nullopt);
}

TEST_F(BaseRegional, BufferProtocolAndKeys) {
    SetInternationalValue(u"iCountry", u"352");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"control panel\\INTERNATIONAL", 0, KEY_READ, &key), ERROR_SUCCESS);
    // "352" needs four 2-byte characters with its zero, so 8 bytes do not fit in 4 and the call
    // reports the size needed.
    BYTE small[4];
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"iCountry", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    RegCloseKey(key);
    EXPECT_EQ(RegQueryValueExW(key, u"iCountry", nullptr, nullptr, small, &size), ERROR_INVALID_HANDLE);
    HKEY other = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nothing", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
}

TEST_F(BaseRegional, LocalTimeCanBeFixed) {
    // The third field is the day of the week, counted from Sunday as 0: 29 February 2024 was a
    // Thursday, 4.
    const SYSTEMTIME fixed{2024, 2, 4, 29, 13, 45, 7, 250};
    FixLocalTime(fixed);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(std::memcmp(&now, &fixed, sizeof now), 0);
    ClearFixedLocalTime();
    {
        // The text names no weekday, so it must be worked out from the date; the fraction .5
        // becomes 500 milliseconds.
        ScopedEnv environment("ORVALE_LOCAL_TIME", "2023-12-31T23:59:58.5");
        GetLocalTime(&now);
        EXPECT_EQ(now.wYear, 2023);
        EXPECT_EQ(now.wDay, 31);
        EXPECT_EQ(now.wDayOfWeek, 0) << "a Sunday";
        EXPECT_EQ(now.wSecond, 58);
        EXPECT_EQ(now.wMilliseconds, 500);
    }
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_LE(now.wMonth, 12);
}

}  // namespace
}  // namespace orvale::platform::testing
