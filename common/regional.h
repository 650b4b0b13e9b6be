// The user's regional measure: whether new records name A4 or Letter.
#pragma once

#include <windows.h>

namespace orvale::common {

// TRUE in a metric country (A4), FALSE where Letter is the paper: the
// "iCountry" value of the current user's "Control Panel\International"
// key; countries 1, 2, 50 to 59 and 500 to 599, and a missing value, are
// not metric.
BOOL IsMetricCountry();

}  // namespace orvale::common
