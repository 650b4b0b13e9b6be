// The colour answers: a dialog's erase takes the brush of WM_CTLCOLORDLG
// (its own, or its parent's for a child dialog that gives none), and a
// static keeps the background mode the WM_CTLCOLORSTATIC answer set.
#include "test_dialogs.h"

#include "platform/dialog_template.h"

#include <iterator>

namespace automation = orvale::automation;
using namespace test_dialogs;

namespace {

constexpr int kLabel = 300;
const orvale::platform::DialogItemTemplate kLabelItems[] = {
    {kLabel, u"STATIC", u"WWWWWWWW", WS_VISIBLE | SS_LEFT, 10, 10, 80, 12},
};

// kLabelItems has static storage, so the returned template may still refer to it after this call.
orvale::platform::DialogTemplate Template(DWORD style) {
    orvale::platform::DialogTemplate t;
    t.style = style;
    t.cx = 100;
    t.cy = 40;
    t.items = kLabelItems;
    t.itemCount = std::size(kLabelItems);
    return t;
}

// Dialog procedures are plain functions and reach the brushes through these globals. The fixture
// owns both brushes; the procedures just hand them out.
HBRUSH g_red = nullptr;
HBRUSH g_green = nullptr;
// StaticAnswer reads this when the static asks for its colours, so a test sets it before creating
// the dialog.
int g_staticMode = OPAQUE;

// Colour messages take their answer straight from the return value of the dialog procedure, not
// through DWLP_MSGRESULT, hence the brush cast to INT_PTR.
INT_PTR CALLBACK RedDialog(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(g_red);
    return message == WM_INITDIALOG;
}

// Returns 0 for WM_CTLCOLORDLG, which means no brush and leaves the choice to the parent or to the
// default.
INT_PTR CALLBACK SilentDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

INT_PTR CALLBACK GreenParent(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(g_green);
    return message == WM_INITDIALOG;
}

// Blue behind the text unless the answer asks for transparent text.
INT_PTR CALLBACK StaticAnswer(HWND, UINT message, WPARAM wParam, LPARAM) {
    // WM_CTLCOLORDLG gets 0 here as well, so green in a picture of this dialog comes from the
    // static and not from the dialog's own erase.
    if (message != WM_CTLCOLORSTATIC) return message == WM_INITDIALOG;
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, g_staticMode);
    return reinterpret_cast<INT_PTR>(g_green);
}

class ControlColors : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_red = CreateSolidBrush(RGB(255, 0, 0));
        g_green = CreateSolidBrush(RGB(0, 255, 0));
    }
    void TearDown() override {
        UserTest::TearDown();
        // The brushes go after the base class has finished, because a dialog may ask for them as
        // long as it lives.
        DeleteObject(g_red);
        DeleteObject(g_green);
    }
    // The picture covers the whole window with its frame, so the client point is shifted by the
    // distance between the two corners: window left 100, client origin 103 and x 2 read column 103
    // - 100 + 2 = 5.
    static COLORREF PixelOf(HWND window, POINT client) {
        HBITMAP picture = automation::Render(window);
        RECT frame{};
        GetWindowRect(window, &frame);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        const COLORREF c = GetPixel(dc, origin.x - frame.left + client.x, origin.y - frame.top + client.y);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        return c;
    }
    // Counts exact matches over the whole picture, frame included; a blended pixel at the edge of
    // a letter does not count.
    static int CountPixels(HWND window, COLORREF colour) {
        HBITMAP picture = automation::Render(window);
        BITMAP info{};
        GetObjectW(picture, sizeof info, &info);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        int n = 0;
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x) n += GetPixel(dc, x, y) == colour;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        return n;
    }
};

TEST_F(ControlColors, DialogEraseUsesItsOwnAnswer) {
    HWND dialog = orvale::platform::CreateDialogFromTemplate(Module(), Template(WS_POPUP | WS_VISIBLE), nullptr, RedDialog, 0);
    ASSERT_NE(dialog, nullptr);
    // x = 2 lies left of the label, which starts 10 units in, so the pixel shows the dialog's
    // erase.
    EXPECT_EQ(PixelOf(dialog, POINT{2, 60}), RGB(255, 0, 0));
    DestroyWindow(dialog);
}

TEST_F(ControlColors, ChildDialogAsksItsParent) {
    HWND parent = orvale::platform::CreateDialogFromTemplate(Module(), Template(WS_POPUP | WS_VISIBLE), nullptr, GreenParent, 0);
    HWND child = orvale::platform::CreateDialogFromTemplate(Module(), Template(WS_CHILD | WS_VISIBLE | DS_CONTROL), parent,
                                                            SilentDialog, 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(PixelOf(child, POINT{2, 60}), RGB(0, 255, 0));
    // The same silent procedure without a parent, so the default colour is what remains.
    HWND alone = orvale::platform::CreateDialogFromTemplate(Module(), Template(WS_POPUP | WS_VISIBLE), nullptr, SilentDialog, 0);
    EXPECT_EQ(PixelOf(alone, POINT{2, 60}), GetSysColor(COLOR_BTNFACE)) << "nobody answers: the dialog colour";
    DestroyWindow(alone);
    // Destroying the parent destroys the child with it.
    DestroyWindow(parent);
}

TEST_F(ControlColors, StaticKeepsTheAnswersBackgroundMode) {
    // The global keeps its value between tests, so the mode is set here and not taken from its
    // initial value.
    g_staticMode = OPAQUE;
    HWND opaque = orvale::platform::CreateDialogFromTemplate(Module(), Template(WS_POPUP | WS_VISIBLE), nullptr, StaticAnswer, 0);
    EXPECT_GT(CountPixels(opaque, RGB(0, 0, 255)), 20) << "opaque text stands on the answer's background colour";
    DestroyWindow(opaque);
    g_staticMode = TRANSPARENT;
    HWND transparent =
        orvale::platform::CreateDialogFromTemplate(Module(), Template(WS_POPUP | WS_VISIBLE), nullptr, StaticAnswer, 0);
    EXPECT_EQ(CountPixels(transparent, RGB(0, 0, 255)), 0);
    // The answer still names blue in transparent mode. No blue alone could also mean that the
    // static was not painted; the green of its brush rules that out.
    EXPECT_GT(CountPixels(transparent, RGB(0, 255, 0)), 20);
    DestroyWindow(transparent);
}

}  // namespace
