// A stand-in for the skinned settings dialog library: its one export
// DrvOrvaleUI, which "edits" the record as a user of the dialog would (the
// raster power becomes 77) and ends with the result the test asked for.
#include <windows.h>

#include "common/record.h"

namespace {

LONG g_result = 1;
LONG g_calls = 0;
HWND g_window = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) LONG WINAPI DrvOrvaleUI(HWND hWnd, orvale::common::JobRecord* pRecord) {
    ++g_calls;
    g_window = hWnd;
    if (pRecord != nullptr && g_result == 1) pRecord->RasterPower = 77;
    return g_result;
}

// Test controls: the result of the next calls, and what the calls saw.
extern "C" __attribute__((visibility("default"))) void TestSkinSetResult(LONG result) { g_result = result; }
extern "C" __attribute__((visibility("default"))) LONG TestSkinCalls() { return g_calls; }
extern "C" __attribute__((visibility("default"))) HWND TestSkinWindow() { return g_window; }
