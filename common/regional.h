// The user's regional settings: the numbers of the current user's
// "Control Panel\International" key, and whether new records name A4 or
// Letter.
#pragma once

#include <windows.h>

#include <optional>

namespace orvale::common {

// A number of the "Control Panel\International" key ("iCountry",
// "iMeasure"), read as the C runtime's wide-to-integer conversion reads
// it: blanks and a sign first, the leading decimal digits, 0 without any.
// None when the key or the value cannot be read or the value is not text.
std::optional<long> ReadInternationalNumber(LPCWSTR name);

// TRUE in a metric country (A4), FALSE where Letter is the paper: the
// "iCountry" value of the current user's "Control Panel\International"
// key; countries 1, 2, 50 to 59 and 500 to 599, and a missing value, are
// not metric.
BOOL IsMetricCountry();

}  // namespace orvale::common
