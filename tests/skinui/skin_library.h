// The skinned dialog library loaded by name as the driver user interface
// loads it, a parent window for its dialog, and helpers to find its parts.
#pragma once

#include "automation.h"
#include "common/record.h"
#include "platform_test/user_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skinui_test {

using orvale::common::DefaultJobRecord;
using orvale::common::JobRecord;
using orvale::common::kPublicSize;

using DrvOrvaleUIProc = LONG(WINAPI*)(HWND, JobRecord*);

// Loads "ORVALESKINUI64.dll" (or the 32-bit flavour) and frees it again.
class SkinLibrary {
public:
    explicit SkinLibrary(const char16_t* name = u"ORVALESKINUI64.dll");
    ~SkinLibrary();
    SkinLibrary(const SkinLibrary&) = delete;
    SkinLibrary& operator=(const SkinLibrary&) = delete;
    HMODULE Module() const { return module_; }
    LONG Call(HWND parent, JobRecord* record) const { return entry_(parent, record); }

private:
    HMODULE module_ = nullptr;
    DrvOrvaleUIProc entry_ = nullptr;
};

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A top-level window titled `title`, the owner of the dialog.
    HWND MakeParent(const std::u16string& title);
    // Runs DrvOrvaleUI with `handler` acting on the main dialog.
    LONG RunDialog(JobRecord* record, std::function<void(HWND dialog)> handler, const std::u16string& title = u"Parent");

    HWND parent_ = nullptr;
};

// The tab strip of the main dialog and its pages in creation order
// (General, Advanced, Color Mapping, Load).
HWND TabStrip(HWND dialog);
std::vector<HWND> Pages(HWND dialog);
// The colour at a point of the window as rendered.
COLORREF PixelOf(HWND window, POINT point);
// The record every test starts from: the default record with a pattern in
// its reserved bytes, so that a copy that drops bytes shows.
JobRecord PatternedRecord();

}  // namespace skinui_test
