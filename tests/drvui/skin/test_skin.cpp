// A stand-in for the skinned settings dialog library: its one export
// DrvOrvaleUI, which "edits" the record as a user of the dialog would (the
// raster power becomes 77) and ends with the result the test asked for in
// ORVALE_TEST_SKIN_RESULT (1 by default). Each call is counted in
// ORVALE_TEST_SKIN_CALLS, so that the test need not hold the library.
#include <windows.h>

#include "common/record.h"

#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) LONG WINAPI DrvOrvaleUI(HWND /*hWnd*/,
                                                                         orvale::common::JobRecord* pRecord) {
    const char* calls = std::getenv("ORVALE_TEST_SKIN_CALLS");
    ::setenv("ORVALE_TEST_SKIN_CALLS", std::to_string((calls != nullptr ? std::atoi(calls) : 0) + 1).c_str(), 1);
    const char* wanted = std::getenv("ORVALE_TEST_SKIN_RESULT");
    const LONG result = wanted != nullptr ? std::atoi(wanted) : 1;
    if (pRecord != nullptr && result == 1) pRecord->RasterPower = 77;
    return result;
}
