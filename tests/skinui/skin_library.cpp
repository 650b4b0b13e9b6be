/*
 * Loads the dialog library, runs its exported function against a test parent window and reads back
 * what the dialog shows. SkinTest::RunDialog ties this together: it loads the library, makes the
 * parent, registers the handler and only then makes the call, during which the handler acts on the
 * open dialog. The window helpers take the handle passed to the handler, so they are used while
 * the dialog is open. SetUp and TearDown reset the shared window manager and automation state
 * around each test.
 */
#include "skin_library.h"

#include <cstring>

namespace skinui_test {

SkinLibrary::SkinLibrary(const char16_t* name) {
    module_ = LoadLibraryW(name);
    EXPECT_NE(module_, nullptr) << "the skinned dialog library loads by its name";
    if (module_ != nullptr) entry_ = reinterpret_cast<DrvOrvaleUIProc>(GetProcAddress(module_, "DrvOrvaleUI"));
    EXPECT_NE(entry_, nullptr) << "DrvOrvaleUI is exported undecorated";
}

SkinLibrary::~SkinLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
}

void SkinTest::SetUp() {
    orvale::platform::ResetWindowManager();
    orvale::automation::Reset();
}

void SkinTest::TearDown() {
    orvale::automation::Reset();
    orvale::platform::ResetWindowManager();
}

HWND SkinTest::MakeParent(const std::u16string& title) {
    parent_ = CreateWindowExW(0, u"STATIC", title.c_str(), WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 900, 700,
                              nullptr, nullptr, nullptr, nullptr);
    return parent_;
}

// The library object is local, so it is loaded anew for each run and freed only after the call has
// returned. The handler is captured by reference, which holds because the modal dialog ends within
// this call.
LONG SkinTest::RunDialog(JobRecord* record, std::function<void(HWND dialog)> handler, const std::u16string& title) {
    SkinLibrary library;
    HWND parent = MakeParent(title);
    orvale::automation::OnNextModal([&](orvale::automation::Modal& modal) { handler(modal.Window()); });
    return library.Call(parent, record);
}

HWND TabStrip(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[32] = {};
        GetClassNameW(child, name, 32);
        // "#32770" is the system's window class for dialogs. The first direct child of that class
        // is taken as the strip, and null is returned when there is none.
        if (std::u16string_view(name) == u"#32770") return child;
    }
    return nullptr;
}

std::vector<HWND> Pages(HWND dialog) {
    std::vector<HWND> pages;
    HWND strip = TabStrip(dialog);
    if (strip == nullptr) return pages;
    for (HWND child = GetWindow(strip, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[32] = {};
        GetClassNameW(child, name, 32);
        if (std::u16string_view(name) == u"#32770") pages.push_back(child);
    }
    return pages;
}

COLORREF PixelOf(HWND window, POINT point) {
    HBITMAP picture = orvale::automation::Render(window);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF colour = GetPixel(dc, point.x, point.y);
    // The old bitmap is selected back first, since a bitmap still selected into a device context
    // cannot be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return colour;
}

JobRecord PatternedRecord() {
    JobRecord record = DefaultJobRecord();
    // The record is filled as raw bytes. Neighbouring values differ by 7 and none repeats within
    // the 60 bytes, so a copy shifted by one byte shows as well as a dropped one.
    auto* bytes = reinterpret_cast<BYTE*>(&record);
    // Every byte of the private part's spare fields gets a recognisable value.
    for (std::size_t i = kPublicSize + 1200; i < kPublicSize + 1260; ++i) bytes[i] = static_cast<BYTE>(i * 7);
    return record;
}

}  // namespace skinui_test
