// Automation: turns handed to queued and standing handlers (nested turns
// take the next handler), the turn log, and a rendered dialog checked by
// pixels at chosen points.
#include "automation.h"
#include "platform/dialog_template.h"
#include "platform/gdi_surface.h"
#include "platform/user_hooks.h"
#include "platform_test/user_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace automation = orvale::automation;
using orvale::platform::DialogItemTemplate;
using orvale::platform::DialogTemplate;

namespace {

constexpr int kEdit = 10;
constexpr int kLabel = 11;
constexpr int kSwatch = 12;

// Positions and sizes are in dialog units, which scale with the dialog font, so the pixel checks
// below ask the windows for their real places.
const DialogItemTemplate kItems[] = {
    {kLabel, u"STATIC", u"File:", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 9, 30, 8},
    {kEdit, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 40, 7, 100, 12, WS_EX_CLIENTEDGE},
    {kSwatch, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 150, 7, 20, 12},
    {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 40, 35, 50, 14},
    {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, 35, 50, 14},
};
const DialogTemplate kDialog{orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), 3348,
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 200, 62, u"Update Firmware",
                             8, u"MS Sans Serif", kItems, std::size(kItems)};

// Gives the tests a dialog with a nested modal turn: OK opens a message box from inside
// WM_COMMAND, and only Yes ends the dialog. After No the dialog stays open and needs another turn.
// Cancel closes without asking.
INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                const int answer = MessageBoxW(dialog, u"Sure?", u"Warning", MB_YESNO);
                if (answer == IDYES) EndDialog(dialog, IDOK);
            }
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
            return TRUE;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            // Pure red does not occur among the other colours the probes expect, so finding it
            // shows that the owner-draw message arrived.
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(item->hDC, &item->rcItem, red);
            DeleteObject(red);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

class AutomationTest : public ::testing::Test {
protected:
    // Clearing before and after each test keeps windows and unused handlers of a failed test out
    // of the next one.
    void SetUp() override {
        orvale::platform::ResetWindowManager();
        automation::Reset();
    }
    void TearDown() override {
        automation::Reset();
        orvale::platform::ResetWindowManager();
    }
    // Blocks until the dialog ends and returns the value given to EndDialog, so a test has to
    // register its handlers first.
    INT_PTR Run() { return orvale::platform::RunDialogFromTemplate(nullptr, kDialog, nullptr, Proc, 0); }
};

TEST_F(AutomationTest, SleepAndTickCountFollowThePlatformClock) {
    automation::Reset();
    // The clock may start at any value, so the checks are relative to it: 1500 from Sleep plus 250
    // from AdvanceClock makes 1750.
    const DWORD start = GetTickCount();
    EXPECT_EQ(start, orvale::platform::ClockNow());
    Sleep(1500);  // no real wait: the clock moves
    EXPECT_EQ(GetTickCount(), start + 1500);
    automation::AdvanceClock(250);
    EXPECT_EQ(GetTickCount(), start + 1750);
}

// The first handler clicks OK, which opens the box while that click is still being handled, so the
// second handler gets the box and answers No. The dialog is still open and takes the third
// handler, which types a name and clicks OK again. The fourth answers Yes and the dialog ends with
// IDOK: four turns, alternating between dialog and box.
TEST_F(AutomationTest, NestedTurnsTakeTheNextHandlerInTurn) {
    automation::OnNextModal([](automation::Modal& modal) { automation::Click(modal.Window(), IDOK); });
    automation::OnNextModal([](automation::Modal& modal) { modal.Answer(IDNO); });  // the box: stay
    automation::OnNextModal([](automation::Modal& modal) {                            // the dialog again
        automation::Type(automation::Find(modal.Window(), kEdit), u"fw.hex");
        automation::Click(modal.Window(), IDOK);
    });
    automation::OnNextModal([](automation::Modal& modal) { modal.Answer(IDYES); });
    EXPECT_EQ(Run(), IDOK);
    // An ASSERT stops the test here, because the lines below would index past the end of a shorter
    // log.
    ASSERT_EQ(automation::Turns().size(), 4u);
    EXPECT_EQ(automation::Turns()[0].kind, automation::ModalKind::Dialog);
    EXPECT_EQ(automation::Turns()[0].caption, u"Update Firmware");
    EXPECT_EQ(automation::Turns()[1].kind, automation::ModalKind::MessageBox);
    EXPECT_EQ(automation::Turns()[1].text, u"Sure?");
    EXPECT_EQ(automation::Turns()[1].flags, static_cast<UINT>(MB_YESNO));
}

TEST_F(AutomationTest, StandingHandlerAnswersWhenTheQueueIsEmpty) {
    int calls = 0;
    // One handler serves both turns and tells them apart by kind. Enter presses the default
    // button, OK, which opens the box; Yes then ends the dialog. That makes two calls.
    automation::SetModalHandler([&](automation::Modal& modal) {
        ++calls;
        if (modal.Kind() == automation::ModalKind::MessageBox) modal.Answer(IDYES);
        else automation::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(calls, 2);
}

TEST_F(AutomationTest, RenderedDialogShowsItsPartsAtTheirPlaces) {
    // The dialog is created without a modal loop, so the test can examine it directly and must
    // destroy it itself.
    HWND dialog = orvale::platform::CreateDialogFromTemplate(nullptr, kDialog, nullptr, Proc, 0);
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextW(dialog, kEdit, u"");
    HBITMAP picture = automation::Render(dialog);
    ASSERT_NE(picture, nullptr);
    orvale::platform::BitmapPixels pixels{};
    ASSERT_TRUE(orvale::platform::GetBitmapPixels(picture, pixels));
    RECT window;
    GetWindowRect(dialog, &window);
    // The picture covers the whole window with caption and border, not just the client area.
    EXPECT_EQ(pixels.width, window.right - window.left);
    EXPECT_EQ(pixels.height, window.bottom - window.top);
    // Reads the pixel at a point given in a window's client coordinates. The point goes to screen
    // coordinates and then loses the dialog's own corner: with the window at (100, 50), screen
    // point (130, 90) is pixel (30, 40). The bytes lie in the order blue, green, red, so they are
    // swapped for RGB.
    auto at = [&](HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        p.x -= window.left;
        p.y -= window.top;
        const BYTE* px = pixels.bits + p.y * pixels.stride + p.x * (pixels.bitsPerPixel / 8);
        return RGB(px[2], px[1], px[0]);
    };
    struct Probe {
        const char* what;
        HWND hwnd;
        int x;
        int y;
        COLORREF colour;
    };
    // The points are client coordinates of the window named beside them. The caption lies above
    // the client area, hence its negative y.
    const Probe probes[] = {
        {"dialog background", dialog, 2, 60, GetSysColor(COLOR_BTNFACE)},
        {"edit interior", GetDlgItem(dialog, kEdit), 60, 8, GetSysColor(COLOR_WINDOW)},
        {"owner-drawn swatch", GetDlgItem(dialog, kSwatch), 10, 8, RGB(255, 0, 0)},
        {"caption bar", dialog, 150, -9, GetSysColor(COLOR_ACTIVECAPTION)},
    };
    for (const Probe& probe : probes) EXPECT_EQ(at(probe.hwnd, probe.x, probe.y), probe.colour) << probe.what;

    // The button's caption is real text: some dark pixels inside the extent
    // the font gives, none outside it.
    HWND ok = GetDlgItem(dialog, IDOK);
    HDC dc = GetDC(ok);
    // Text is measured with the font selected in the DC, so the button's own font must be selected
    // for the extent to match what was drawn.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(ok, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, u"OK", 2, &extent);
    ReleaseDC(ok, dc);
    // With an empty extent the loops below would have nothing to examine.
    ASSERT_GT(extent.cx, 4);
    RECT client;
    GetClientRect(ok, &client);
    // Works out where a centred caption starts: a client 80 wide and a text 16 wide give (80 - 16)
    // / 2 = 32.
    const int left = (client.right - extent.cx) / 2;
    const int top = (client.bottom - extent.cy) / 2;
    // A red value below 96 counts as dark. Asking for more than five such pixels proves that
    // something was drawn without depending on the exact letter shapes.
    int dark = 0;
    for (int y = top; y < top + extent.cy; ++y)
        for (int x = left; x < left + extent.cx; ++x)
            if (GetRValue(at(ok, x, y)) < 96) ++dark;
    EXPECT_GT(dark, 5);
    int strayDark = 0;
    // Checks one row at mid-height, from 4 to stay off the button's edge up to 2 pixels before the
    // text, to leave room for smoothed glyph edges.
    for (int x = 4; x < left - 2; ++x)
        if (GetRValue(at(ok, x, client.bottom / 2)) < 96) ++strayDark;
    EXPECT_EQ(strayDark, 0);
    // The probes read the bitmap's own bits, so it is deleted only after the last of them.
    DeleteObject(picture);

    // The process number keeps test runs going on at the same time from writing to one file.
    const auto path = std::filesystem::temp_directory_path() / ("orvale-render-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(automation::RenderToPng(dialog, path.string()));
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // A PNG file starts with a non-text byte followed by the letters PNG, so the comparison begins
    // at the second byte.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
    DestroyWindow(dialog);
}

}  // namespace
