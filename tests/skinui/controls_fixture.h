// The skinned control classes in a test dialog of this program: its
// template and a few solid-colour test bitmaps are the program's resources;
// the fixture renders a control and reads its pixels.
#pragma once

#include "automation.h"
#include "platform/dialog_template.h"
#include "platform_test/user_control.h"
#include "skinui/controls/color_slider.h"
#include "skinui/controls/draw_list_ctrl.h"
#include "skinui/controls/hover_bmp_button.h"
#include "skinui/controls/plain_controls.h"
#include "skinui/controls/sel_bmp_button.h"
#include "skinui/controls/spin_bmp_button.h"

#include <gtest/gtest.h>

namespace controls_test {

enum : int {
    kTestDialog = 900,
    kPageHost = 901,
    kTestPage = 902,
    kButton = 10,
    kDecrease = 11,
    kIncrease = 12,
    kSlider = 13,
    kVerticalSlider = 14,
    kPicture = 15,
    kCombo = 16,
    kList = 17,
    kCheckBox = 18,
    kColorBox = 19,
    kBar = 20,
    kFileList = 21,
    kGallery = 903,
};

// The solid colours of the test bitmaps "TIDLE", "THOT", "TDN", "TDIS"
// (40 x 20), "SETA*" / "SETB*" / "SETC*" picture sets, "CHANNEL" (1 x 4),
// "LISTPERCENTBAR" (1 x 18) and "LISTHEADERSPAN" (1 x 16).
inline constexpr COLORREF kIdle = RGB(0, 0, 200);
inline constexpr COLORREF kHot = RGB(0, 200, 0);
inline constexpr COLORREF kDown = RGB(200, 0, 0);
inline constexpr COLORREF kDisabled = RGB(90, 90, 90);
inline constexpr COLORREF kSetA = RGB(10, 20, 30);
inline constexpr COLORREF kSetB = RGB(40, 50, 60);
inline constexpr COLORREF kSetC = RGB(70, 80, 90);
inline constexpr COLORREF kChannel = RGB(255, 128, 0);
inline constexpr COLORREF kPercentBar = RGB(255, 0, 255);
inline constexpr COLORREF kHeaderSpan = RGB(0, 128, 128);

HINSTANCE Module();

class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(kTestDialog) {}
    COrvHoverBmpButton button;
    COrvSpinBmpButton decrease;
    COrvSpinBmpButton increase;
    COrvColorSlider slider;
    COrvColorSlider vertical;
    COrvSelBmpButton picture;
    CComboBox combo;
    COrvDrawListCtrl list;
    COrvCheckBox check;
    COrvColorBox colorBox;
    COrvBmpBar bar;
    COrvFileListCtrl files;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Renders `control` alone and reads the pixel at a point of its client area.
    static COLORREF Pixel(CWnd& control, POINT point);
    // How many pixels of the control are exactly `colour`.
    static int CountColour(CWnd& control, COLORREF colour);
    static void Advance(DWORD milliseconds);

    TestDialog dialog_;
};

}  // namespace controls_test
