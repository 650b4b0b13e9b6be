// Handle maps: temporary wrappers for handles no object owns, permanent
// objects by Attach and subclassing, their release, and the module state
// the maps belong to.
#include "mfc_fixture.h"

using namespace mfc_test;

namespace {

// Starts each test with a live dialog made by the plain Windows call, so no library object owns it
// and a test decides for itself who wraps or attaches it. A failed creation is fatal in SetUp,
// which keeps the test body from running on a null handle.
class HandleMapTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        dialog_ = CreateDialogParamW(Module(), MAKEINTRESOURCEW(kDialog), nullptr, nullptr, 0);
        ASSERT_NE(dialog_, nullptr);
    }
    HWND dialog_ = nullptr;
};

TEST_F(HandleMapTest, UnownedHandlesGetOneTemporaryWrapperUntilTheMapIsReleased) {
    CWnd* first = CWnd::FromHandle(dialog_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_hWnd, dialog_);
    EXPECT_EQ(CWnd::FromHandle(dialog_), first);
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog_), nullptr);
    // Frees the wrapper that first points to, so first must not be used from here on; the last
    // check asks the map again instead.
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(dialog_)) << "releasing a wrapper leaves its window";
    EXPECT_EQ(CWnd::FromHandle(dialog_)->m_hWnd, dialog_);
}

TEST_F(HandleMapTest, NullAndDeadHandlesAreNotWrapped) {
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    HWND gone = GetDlgItem(dialog_, kLabel);
    DestroyWindow(gone);
    EXPECT_EQ(CWnd::FromHandle(gone), nullptr);
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x7777))), nullptr);
}

TEST_F(HandleMapTest, AttachedObjectsArePermanentAndSurviveTheTemporaryRelease) {
    // Makes a temporary wrapper on purpose, so the checks below show that the attached object
    // takes precedence over one already in the map.
    CWnd* temporary = CWnd::FromHandle(dialog_);
    ASSERT_NE(temporary, nullptr);
    CWnd owner;
    ASSERT_TRUE(owner.Attach(dialog_));
    EXPECT_EQ(CWnd::FromHandle(dialog_), &owner);
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog_), &owner);
    CWnd other;
    EXPECT_FALSE(other.Attach(dialog_)) << "a handle has one owner";
    CWnd::DeleteTempMap();
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog_), &owner);
    // Detaching first keeps the window alive: an object that still holds its window destroys it on
    // the way out.
    EXPECT_EQ(owner.Detach(), dialog_);
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog_), nullptr);
    EXPECT_TRUE(IsWindow(dialog_));
}

TEST_F(HandleMapTest, AnObjectDestroyedWithItsWindowStillThereDestroysTheWindow) {
    HWND label = GetDlgItem(dialog_, kLabel);
    {
        // The inner block ends the object's life while the dialog still stands. The handle was
        // saved before it, since control can't be asked afterwards.
        CStatic control;
        ASSERT_TRUE(control.SubclassDlgItem(kLabel, CWnd::FromHandle(dialog_)));
    }
    EXPECT_FALSE(IsWindow(label));
    EXPECT_EQ(CWnd::FromHandlePermanent(label), nullptr);
}

TEST_F(HandleMapTest, SubclassedControlsAreDetachedWhenTheirWindowIsDestroyed) {
    CButton button;
    ASSERT_TRUE(button.SubclassDlgItem(kPlainButton, CWnd::FromHandle(dialog_)));
    // Saved because the object's own m_hWnd is null once the window has been destroyed.
    HWND hwnd = button.m_hWnd;
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)), &AfxWndProc);
    EXPECT_EQ(CWnd::FromHandle(dialog_)->GetDlgItem(kPlainButton), &button);
    // Destroying the dialog takes its children along, so the button learns of its end through its
    // own window procedure and not by a call on the object.
    DestroyWindow(dialog_);
    EXPECT_EQ(button.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(HandleMapTest, UnsubclassingGivesTheWindowItsProcedureBack) {
    HWND hwnd = GetDlgItem(dialog_, kPlainButton);
    // Must be read before SubclassWindow replaces the procedure, or there would be nothing to
    // compare with.
    const LONG_PTR original = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    CButton button;
    ASSERT_TRUE(button.SubclassWindow(hwnd));
    EXPECT_EQ(button.UnsubclassWindow(), hwnd);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), original);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(HandleMapTest, TheMapsAndTheResourceHandleFollowTheModuleState) {
    CWnd owner;
    ASSERT_TRUE(owner.Attach(dialog_));
    const HINSTANCE own = AfxGetResourceHandle();
    EXPECT_EQ(own, AfxGetStaticModuleState()->m_hCurrentResourceHandle);
    // A second module state with maps of its own. Its resource handle is a made-up value that is
    // compared here and never used to load anything.
    AFX_MODULE_STATE other;
    other.m_hCurrentResourceHandle = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x1000));
    {
        // The macro declares a local object that puts the former state back at the closing brace,
        // so the braces mark how long the switch lasts.
        AFX_MANAGE_STATE(&other);
        EXPECT_EQ(AfxGetModuleState(), &other);
        EXPECT_EQ(AfxGetResourceHandle(), other.m_hCurrentResourceHandle);
        EXPECT_EQ(CWnd::FromHandlePermanent(dialog_), nullptr) << "another module's map";
        {
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            EXPECT_EQ(CWnd::FromHandlePermanent(dialog_), &owner);
        }
    }
    EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
    EXPECT_EQ(AfxGetResourceHandle(), own);
    // Done under the state whose map holds the entry, and before owner is destroyed, which would
    // otherwise take the dialog's window with it.
    owner.Detach();
}

}  // namespace
