// Dialog templates of the user-interface tests, kept in this program's
// resource table, and the fixture that resets the window manager.
#pragma once

#include "automation.h"
#include "platform/dialog_template.h"
#include "platform_test/user_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_dialogs {

// Control ids of the all-controls dialog (id 100).
enum : int {
    kAllControls = 100,
    kPageOne = 201,
    kPageTwo = 202,
    kCheck = 1001,
    kRadioA = 1002,
    kRadioB = 1003,
    kRadioC = 1004,
    kGroup = 1005,
    kText = 1006,
    kEdit = 1007,
    kDigits = 1008,
    kReadOnly = 1009,
    kDropList = 1010,
    kDropDown = 1011,
    kOwnerList = 1012,
    kScroll = 1013,
    kTrack = 1014,
    kList = 1015,
    kProgress = 1016,
    kOwnerButton = 1017,
    kOwnerStatic = 1018,
    kPageEdit = 2001,
};

HINSTANCE Module();

// A procedure for the all-controls dialog that logs every WM_COMMAND as
// "id:code" in Commands(), fills the drop-down list with the four centring
// modes (the first selected) and the trackbar with the range 0..10, and
// ends the dialog with 77 on IDOK and 88 on IDCANCEL.
std::vector<std::string>& Commands();
INT_PTR CALLBACK CommandLoggingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
std::string CommandOf(int id, int code);

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        orvale::platform::ResetWindowManager();
        orvale::platform::ResetReportedVersion();
        orvale::automation::Reset();
    }
    void TearDown() override {
        orvale::automation::Reset();
        orvale::platform::ResetWindowManager();
    }
};

}  // namespace test_dialogs
