// The class-library tests' dialog templates (kept in this program's resource
// table) and the fixture that resets the window manager and automation.
#pragma once

#include "afxcmn.h"
#include "afxext.h"
#include "automation.h"
#include "platform/dialog_template.h"
#include "platform_test/user_control.h"

#include <gtest/gtest.h>

namespace mfc_test {

enum : int {
    kDialog = 300,      // popup with every control below
    kChildDialog = 301,  // a child dialog with one edit
    kMissingDialog = 399,
    kNumber = 1001,
    kCheck = 1002,
    kOwnerButton = 1003,
    kLabel = 1004,
    kTrack = 1005,
    kOwnerList = 1006,
    kPlainButton = 1007,
    kOwnerStatic = 1008,
};

HINSTANCE Module();

class MfcTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)Module();
        orvale::platform::ResetWindowManager();
        orvale::automation::Reset();
    }
    void TearDown() override {
        orvale::automation::Reset();
        orvale::platform::ResetWindowManager();
        CWnd::DeleteTempMap();
    }
};

}  // namespace mfc_test
