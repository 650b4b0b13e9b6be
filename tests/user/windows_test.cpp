// Windows and messages: creation and destruction order, the queue, window
// data and subclassing, showing and enabling, geometry, timers on the
// platform clock, mouse hover and leave, and the reported version.
#include "test_dialogs.h"

#include "platform/user_hooks.h"

#include <string>
#include <vector>

using namespace test_dialogs;
namespace automation = orvale::automation;

namespace {

// Written by LoggingProc and read by the tests. It outlives each test, so SetUp clears it, and
// many tests clear it again after creating their windows.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// When set, a press on a top-level logging window starts the move by mouse
// (WM_SYSCOMMAND with SC_MOVE and HTCAPTION), as a captionless dialog does
// for its title bar.
bool g_dragOnPress = false;

// Names a window by its control id, so children carry the number given to Child and a top-level
// window reads as 0. Apart from WM_USER, messages go on to DefWindowProcW after being logged, so
// the normal behaviour still takes place.
LRESULT CALLBACK LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::string name = std::to_string(GetDlgCtrlID(hwnd));
    switch (message) {
        case WM_CREATE: Log().push_back("create " + name); break;
        case WM_DESTROY: Log().push_back("destroy " + name); break;
        case WM_NCDESTROY: Log().push_back("ncdestroy " + name); break;
        case WM_SHOWWINDOW: Log().push_back("show " + name + " " + std::to_string(wParam)); break;
        case WM_ENABLE: Log().push_back("enable " + name + " " + std::to_string(wParam)); break;
        // GetMessageTime gives the platform clock's time for this message, which lets a test check
        // when the timer fired.
        case WM_TIMER: Log().push_back("timer " + std::to_string(wParam) + " at " + std::to_string(GetMessageTime())); break;
        case WM_MOUSEHOVER: Log().push_back("hover " + name); break;
        case WM_MOUSELEAVE: Log().push_back("leave " + name); break;
        case WM_MOUSEMOVE: {
            // A tracking request is used up once it has fired or the mouse has left, so each move
            // asks again: hover after 100 ms, and leave.
            TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, hwnd, 100};
            TrackMouseEvent(&track);
            break;
        }
        // The fixed answer 42 lets a test see that the result of a sent message comes back to its
        // sender.
        case WM_USER: Log().push_back("user " + std::to_string(wParam)); return 42;
        case WM_LBUTTONDOWN:
            // The coordinates are relative to the client area of the window that got the message,
            // so they show which window that was. The macros keep negative values signed.
            Log().push_back("press " + name + " " + std::to_string(GET_X_LPARAM(lParam)) + "," +
                            std::to_string(GET_Y_LPARAM(lParam)) + ((wParam & MK_LBUTTON) ? " left" : ""));
            // Child windows are excluded, so a press on a child does not start a move of that
            // child.
            if (g_dragOnPress && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) SendMessageW(hwnd, WM_SYSCOMMAND, 0xF012, 0);
            break;
        case WM_ENTERSIZEMOVE: Log().push_back("enter move"); break;
        case WM_EXITSIZEMOVE: Log().push_back("exit move"); break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        Log().clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = LoggingProc;
        wc.hInstance = Module();
        wc.lpszClassName = u"LoggingWindow";
        // Sixteen extra bytes make offset 8 the last one with room for an 8-byte value, and offset
        // 16 the first one past the end. The window data test relies on both.
        wc.cbWndExtra = 16;
        RegisterClassW(&wc);
    }
    void TearDown() override {
        // Turned off here so that a later test's press does not start a move.
        g_dragOnPress = false;
        UserTest::TearDown();
        // A class cannot be unregistered while windows of it exist, so this comes after the base
        // class has reset the window manager. Tests may therefore leave their windows open.
        UnregisterClassW(u"LoggingWindow", Module());
    }
    // A popup with no border or caption, so its client area starts at screen point (100, 50) and
    // is the full 300 by 200.
    HWND Top() {
        return CreateWindowExW(0, u"LoggingWindow", u"Top", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr, nullptr,
                               Module(), nullptr);
    }
    HWND Child(HWND parent, int id, int x, int y, int w, int h) {
        // For a WS_CHILD window the menu argument carries the control id. Going through LONG_PTR
        // widens the int to the size of a pointer before the cast.
        return CreateWindowExW(0, u"LoggingWindow", u"", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), Module(), nullptr);
    }
};

TEST_F(WindowsTest, DestroyTellsTheParentThenItsChildrenThenFreesChildrenFirst) {
    HWND top = Top();
    HWND child = Child(top, 7, 0, 0, 10, 10);
    Child(child, 8, 0, 0, 5, 5);
    // Removes the create and show entries, so the comparison covers destruction alone.
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    // WM_DESTROY goes from the top down, 0, 7, 8, and WM_NCDESTROY from the bottom up, 8, 7, 0. A
    // parent can still reach its children while it handles WM_DESTROY.
    const std::vector<std::string> expected{"destroy 0", "destroy 7", "destroy 8", "ncdestroy 8", "ncdestroy 7", "ncdestroy 0"};
    EXPECT_EQ(Log(), expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowsTest, PostedMessagesWaitInTheQueueSentOnesAnswerAtOnce) {
    HWND top = Top();
    Log().clear();
    EXPECT_EQ(SendMessageW(top, WM_USER, 1, 0), 42);
    ASSERT_TRUE(PostMessageW(top, WM_USER, 2, 0));
    // The posted message has been accepted but not yet delivered, so just the sent one is logged.
    EXPECT_EQ(Log(), std::vector<std::string>{"user 1"});
    MSG msg;
    // With no window or range given this takes whatever comes first in the queue, so it also shows
    // that nothing else was waiting ahead of the posted message.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    DispatchMessageW(&msg);
    EXPECT_EQ(Log().back(), "user 2");
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // The number is not the handle of a window, so the post is refused instead of being queued.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
}

// Finds the procedure it replaced in GWLP_USERDATA and passes every message on to it. It adds 7 to
// the answer for WM_USER, which proves that both procedures ran.
LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_USER) return 7 + CallWindowProcW(previous, hwnd, message, wParam, lParam);
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

TEST_F(WindowsTest, SubclassingAndWindowDataGoThroughWindowLongs) {
    HWND top = Top();
    const LONG_PTR old = SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
    // Must follow the replacement directly: Subclass reads the previous procedure from here, so no
    // message may reach the window between the two calls.
    SetWindowLongPtrW(top, GWLP_USERDATA, old);
    // LoggingProc answers 42 and Subclass adds 7.
    EXPECT_EQ(SendMessageW(top, WM_USER, 0, 0), 49);
    // A value that fills every byte of a LONG_PTR of the build's width.
    constexpr LONG_PTR kData =
        sizeof(LONG_PTR) == 8 ? static_cast<LONG_PTR>(0x1122334455667788LL) : static_cast<LONG_PTR>(0x11223344);
    SetWindowLongPtrW(top, 8, kData);
    EXPECT_EQ(GetWindowLongPtrW(top, 8), kData);
    // Zero could also be a stored value, so the error code is what tells a refused offset apart.
    // It is cleared first so that an old error cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(top, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(WindowsTest, ShowAndEnableSendTheirMessagesOnlyOnChange) {
    HWND top = Top();
    HWND child = Child(top, 5, 0, 0, 10, 10);
    Log().clear();
    ShowWindow(child, SW_HIDE);
    // The child is already hidden, so this second call logs nothing; the second EnableWindow below
    // is the same case.
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(child, SW_SHOW);
    EnableWindow(child, FALSE);
    EnableWindow(child, FALSE);
    EXPECT_FALSE(IsWindowEnabled(child));
    const std::vector<std::string> expected{"show 5 0", "show 5 1", "enable 5 0"};
    EXPECT_EQ(Log(), expected);
    // The child keeps its own visible style here; IsWindowVisible also looks at its parents.
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child)) << "a child of a hidden window is not visible";
}

TEST_F(WindowsTest, GeometryMapsBetweenClientAreasAndTheScreen) {
    HWND top = CreateWindowExW(0, u"LoggingWindow", u"Top", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, 300, 200,
                               nullptr, nullptr, Module(), nullptr);
    HWND child = Child(top, 3, 20, 30, 40, 50);
    RECT client;
    GetClientRect(top, &client);
    // The frame takes 3 pixels on each side, and the caption another 18 at the top, leaving a
    // client area of 294 by 176.
    EXPECT_EQ(client.right, 300 - 6);
    EXPECT_EQ(client.bottom, 200 - 6 - 18);
    RECT rect;
    GetWindowRect(child, &rect);
    // The window's left edge, its frame and the child's offset add up to 123. The next check adds
    // the caption as well: 50 + 3 + 18 + 30 = 101.
    EXPECT_EQ(rect.left, 100 + 3 + 20);
    EXPECT_EQ(rect.top, 50 + 3 + 18 + 30);
    POINT point{1, 2};
    // The child has no frame, so its offset (20, 30) is added to (1, 2).
    MapWindowPoints(child, top, &point, 1);
    EXPECT_EQ(point.x, 21);
    EXPECT_EQ(point.y, 32);
    MoveWindow(child, 5, 6, 70, 80, TRUE);
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 70);
    EXPECT_EQ(client.bottom, 80);
    SetWindowTextW(top, u"Renamed");
    EXPECT_EQ(automation::Text(top), u"Renamed");
}

TEST_F(WindowsTest, TimersFireOnThePlatformClockAndStopWhenKilled) {
    HWND top = Top();
    Log().clear();
    // Read before SetTimer, so the expected time can be worked out as start + 300 whatever the
    // clock showed.
    const DWORD start = orvale::platform::ClockNow();
    SetTimer(top, 1, 300, nullptr);
    // One millisecond short of the period. AdvanceClock delivers due timers itself, so no Pump is
    // needed before the log is read.
    automation::AdvanceClock(299);
    EXPECT_TRUE(Log().empty());
    automation::AdvanceClock(1);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], "timer 1 at " + std::to_string(start + 300));
    SetTimer(top, 1, 50, nullptr);  // restarting changes the period
    automation::AdvanceClock(150);
    // 150 ms at a period of 50 give three more entries on top of the first, and none from the old
    // period of 300.
    EXPECT_EQ(Log().size(), 4u);
    KillTimer(top, 1);
    automation::AdvanceClock(1000);
    EXPECT_EQ(Log().size(), 4u);
    // The timer is already gone, so a second KillTimer reports failure.
    EXPECT_FALSE(KillTimer(top, 1));
}

TEST_F(WindowsTest, HoverFiresAfterTheHoverTimeAndLeaveWhenTheMouseGoes) {
    HWND top = Top();
    HWND left = Child(top, 1, 0, 0, 100, 100);
    // Covers 150 to 250 while the left child covers 0 to 100, so moving here really leaves the
    // left one.
    HWND right = Child(top, 2, 150, 0, 100, 100);
    Log().clear();
    // The move makes LoggingProc ask for tracking, which starts the 100 ms count: 99 are not
    // enough, and one more is.
    automation::MoveMouse(left, POINT{10, 10});
    automation::AdvanceClock(99);
    EXPECT_TRUE(Log().empty());
    automation::AdvanceClock(1);
    EXPECT_EQ(Log(), std::vector<std::string>{"hover 1"});
    automation::MoveMouse(right, POINT{10, 10});
    // At least two entries, because only the first two are checked; the assertion also guards the
    // index on the next line.
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[1], "leave 1");
}

TEST_F(WindowsTest, VersionIsModernNtUnlessATestSetsAnother) {
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    // The function takes the shorter structure, and dwOSVersionInfoSize tells it that the longer
    // one was passed.
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_GE(ex.dwMajorVersion, 6u);
    // Affects later queries until it is reset, which UserTest::SetUp does before each test.
    orvale::platform::SetReportedVersion(5, 0, 2195);
    OSVERSIONINFOW basic{};
    basic.dwOSVersionInfoSize = sizeof basic;
    ASSERT_TRUE(GetVersionExW(&basic));
    EXPECT_EQ(basic.dwMajorVersion, 5u);
    EXPECT_EQ(basic.dwMinorVersion, 0u);
    OSVERSIONINFOW bad{};
    // Matches the size of neither structure, so the call must fail.
    bad.dwOSVersionInfoSize = 10;
    EXPECT_FALSE(GetVersionExW(&bad));
}

TEST_F(WindowsTest, PressOnADisabledChildGoesToItsParent) {
    struct Case {
        bool disabled;
        std::string logged;
    };
    // The child lies at (20, 30) in the top window's client area; the press
    // is 5, 6 inside it.
    const Case cases[] = {{false, "press 3 5,6 left"}, {true, "press 0 25,36 left"}};
    for (const Case& c : cases) {
        HWND top = Top();
        HWND child = Child(top, 3, 20, 30, 60, 20);
        EnableWindow(child, !c.disabled);
        Log().clear();
        // The point is given relative to the child in both cases. When the child is disabled the
        // parent gets the press in its own coordinates: 20 + 5 = 25 and 30 + 6 = 36.
        automation::MouseDown(child, POINT{5, 6});
        automation::MouseUp(child, POINT{5, 6});
        std::vector<std::string> presses;
        // Other messages may be logged between the presses, so just the lines that begin with
        // "press" are compared.
        for (const auto& line : Log())
            if (line.rfind("press", 0) == 0) presses.push_back(line);
        EXPECT_EQ(presses, std::vector<std::string>{c.logged}) << (c.disabled ? "disabled" : "enabled");
        // Both cases create a top window at the same place, so the first must be gone before the
        // second is pressed.
        DestroyWindow(top);
    }
}

TEST_F(WindowsTest, MoveByMouseDragsTheWindowUntilTheButtonIsReleased) {
    g_dragOnPress = true;
    HWND top = Top();
    // This is screen point (110, 60), from which the later moves are measured. LoggingProc starts
    // the move while it handles the press.
    automation::MouseDown(top, POINT{10, 10});
    automation::MoveMouse(top, POINT{25, 14});  // client point as the window stood at the press
    RECT during;
    GetWindowRect(top, &during);
    // The mouse went 15 right and 4 down from the press, so the window goes from (100, 50) to
    // (115, 54).
    EXPECT_EQ(during.left, 115);
    EXPECT_EQ(during.top, 54);
    // Given in screen coordinates, because the window is no longer where it was. Point (140, 85)
    // is 30 right and 25 down from the press, which puts the window at (130, 75).
    orvale::platform::InjectMouse(WM_LBUTTONUP, POINT{100 + 40, 50 + 35});
    RECT after;
    GetWindowRect(top, &after);
    EXPECT_EQ(after.left, 130);
    EXPECT_EQ(after.top, 75);
    EXPECT_EQ(after.right - after.left, 300) << "moving keeps the size";
    // The drag is over: the mouse moves without the window.
    orvale::platform::InjectMouse(WM_MOUSEMOVE, POINT{300, 300});
    GetWindowRect(top, &after);
    EXPECT_EQ(after.left, 130);
    std::vector<std::string> moves;
    // Keeps the entries for entering and leaving the move. One of each shows that the loop ran
    // once and ended.
    for (const auto& line : Log())
        if (line.find("move") != std::string::npos) moves.push_back(line);
    EXPECT_EQ(moves, (std::vector<std::string>{"enter move", "exit move"}));
}

TEST_F(WindowsTest, MoveByMouseNeedsTheButtonDown) {
    HWND top = Top();
    // The same command as in the drag test, sent with no button pressed, so the move does not
    // begin and the mouse leaves the window at (100, 50).
    SendMessageW(top, WM_SYSCOMMAND, 0xF012, 0);
    orvale::platform::InjectMouse(WM_MOUSEMOVE, POINT{250, 250});
    RECT rect;
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
}

}  // namespace

namespace {

// Draws the window into a bitmap and reads one pixel of it, with x and y counted from the
// picture's top left corner. Everything it creates is released before it returns, so it can be
// called repeatedly.
COLORREF RenderedPixel(HWND window, int x, int y) {
    HBITMAP picture = orvale::automation::Render(window);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF colour = GetPixel(dc, x, y);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return colour;
}

TEST_F(UserTest, APictureStaticShowsTheBitmapItsTextNames) {
    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // The resource is registered as "SWATCH"; the second spelling checks that letter case is
    // ignored.
    for (const char16_t* name : {u"SWATCH", u"swatch"}) {
        HWND picture = CreateWindowExW(0, u"STATIC", name, WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 20, 20, parent,
                                       nullptr, test_dialogs::Module(), nullptr);
        ASSERT_NE(picture, nullptr);
        HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_NE(shown, nullptr) << "names compare without case";
        // Point (1, 1) is the far corner of the 2 by 2 bitmap. All its pixels have one colour, so
        // this checks the colour and not the row order.
        EXPECT_EQ(RenderedPixel(picture, 1, 1), RGB(10, 20, 30));
        DestroyWindow(picture);
    }
    // A name that is not in the resource table must not make creation fail; the control simply has
    // no image, so STM_GETIMAGE returns 0.
    HWND missing = CreateWindowExW(0, u"STATIC", u"NOSUCHBITMAP", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 20, 20,
                                   parent, nullptr, test_dialogs::Module(), nullptr);
    ASSERT_NE(missing, nullptr) << "a missing picture leaves an empty static";
    EXPECT_EQ(SendMessageW(missing, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    DestroyWindow(parent);
}

}  // namespace
