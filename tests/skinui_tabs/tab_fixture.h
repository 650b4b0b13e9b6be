// Helpers for the General and Color Mapping pages through the real library:
// the dialog run on a record in inches or millimetres, the pages found by
// their place in the tab strip, and the record the General page always
// writes when it stores.
#pragma once

#include "platform_test/base_control.h"
#include "skin_library.h"

#include <cstring>
#include <string>

namespace tabs_test {

using namespace skinui_test;
namespace automation = orvale::automation;

constexpr int kColorMapTab = 1032;

class TabTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        UseInches(true);
    }
    void TearDown() override {
        orvale::platform::ClearInternationalValues();
        SkinTest::TearDown();
    }
    static void UseInches(bool inches) { orvale::platform::SetInternationalValue(u"iMeasure", inches ? u"1" : u"0"); }
};

// The pages in the order the tab strip creates them.
inline HWND GeneralPage(HWND dialog) { return Pages(dialog).at(0); }
inline HWND ColorPage(HWND dialog) { return Pages(dialog).at(2); }

// What storing the General page always writes: a user-defined piece size
// (paper size 256, the paper size, length and width bits set, the form
// name bit cleared) and 0 in `Reserved1`.
inline JobRecord AsGeneralStores(JobRecord record) {
    record.dmPublic.dmPaperSize = 256;
    record.dmPublic.dmFields = (record.dmPublic.dmFields & ~0x10000u) | 0x2u | 0x4u | 0x8u;
    record.Reserved1 = 0;
    return record;
}

inline bool SameBytes(const JobRecord& a, const JobRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first offset where the records differ, or -1.
inline long FirstDifference(const JobRecord& a, const JobRecord& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t i = 0; i < sizeof a; ++i)
        if (x[i] != y[i]) return static_cast<long>(i);
    return -1;
}

}  // namespace tabs_test
