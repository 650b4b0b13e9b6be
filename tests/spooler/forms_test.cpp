// The form database: the built-in forms in the standard paper order with
// their sizes, then the forms added with AddFormW; adding and deleting.
#include "spooler_fixture.h"

#include <cstring>
#include <functional>

namespace orvale::platform::test {
namespace {

// Exercises the form database through the spooler calls, checking which forms are listed, in what
// order and with which errors. EnumForms turns the packed list into owned Form values, so the
// checks can index it by position. Positions 0 to 117 are expected to hold built-in forms, which
// puts the first added form at 118. Adding and deleting go through admin_, the handle SetUp opens
// with full access, while listing also works on the server handle.
struct Form {
    DWORD flags;
    std::u16string name;
    SIZEL size;
    RECTL area;
};

// Uses the usual two calls: the first, with no buffer, must fail but report the size in needed,
// and the second fills a buffer of that size. The name is copied into a std::u16string, so a Form
// stays usable after the buffer is gone.
std::vector<Form> EnumForms(HANDLE printer) {
    DWORD needed = 0;
    DWORD returned = 0;
    EXPECT_FALSE(EnumFormsW(printer, 1, nullptr, 0, &needed, &returned));
    EXPECT_EQ(returned, 0u);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumFormsW(printer, 1, buffer.data(), needed, &needed, &returned)) << GetLastError();
    std::vector<Form> forms;
    for (DWORD i = 0; i < returned; ++i) {
        FORM_INFO_1W info;
        // The records lie back to back at the start of the buffer. Copying each one out avoids
        // reading a FORM_INFO_1W in place from a byte vector.
        std::memcpy(&info, buffer.data() + i * sizeof info, sizeof info);
        forms.push_back({info.Flags, info.pName, info.Size, info.ImageableArea});
    }
    return forms;
}

// Sizes are in thousandths of a millimetre. The four margins differ (1000 left, 2000 top, 3000
// right, 4000 bottom), so a swapped or lost edge shows up in a comparison.
FORM_INFO_1W MakeForm(const char16_t* name, LONG width, LONG length, DWORD flags = FORM_USER) {
    FORM_INFO_1W form{};
    form.Flags = flags;
    form.pName = W(name);
    form.Size = {width, length};
    form.ImageableArea = {1000, 2000, width - 3000, length - 4000};
    return form;
}

// A view of the caller's form, not a copy. The parameter is a non-const reference, so a temporary
// from MakeForm cannot be passed and must be held in a variable first.
BYTE* Bytes(FORM_INFO_1W& form) { return reinterpret_cast<BYTE*>(&form); }

class FormsTest : public SpoolerTest {
protected:
    void SetUp() override {
        SpoolerTest::SetUp();
        admin_ = Open(kPrinter, PRINTER_ALL_ACCESS);
    }
    PrinterHandle admin_;
};

// Paper numbers start at 1 and the list at 0, so A4, paper 9, is expected at forms[8]. The table
// is a sample with exact sizes; the loop after it covers the whole range.
TEST_F(FormsTest, BuiltinFormsHoldPaperNumberPositionPlusOne) {
    const struct {
        int paper;  // DMPAPER number
        const char16_t* name;
        LONG width;
        LONG length;
    } known[] = {
        {1, u"Letter", 215900, 279400},        {2, u"Letter Small", 215900, 279400},
        {5, u"Legal", 215900, 355600},         {7, u"Executive", 184150, 266700},
        {8, u"A3", 297000, 420000},            {9, u"A4", 210000, 297000},
        {11, u"A5", 148000, 210000},           {12, u"B4 (JIS)", 257000, 364000},
        {20, u"Envelope #10", 104775, 241300}, {26, u"E size sheet", 863600, 1117600},
        {27, u"Envelope DL", 110000, 220000},  {37, u"Envelope Monarch", 98425, 190500},
        {47, u"Envelope Invite", 220000, 220000}, {66, u"A2", 420000, 594000},
        {70, u"A6", 105000, 148000},           {77, u"A4 Rotated", 297000, 210000},
        {90, u"12x11", 304800, 279400},        {118, u"PRC Envelope #10 Rotated", 458000, 324000},
    };
    const auto forms = EnumForms(admin_.get());
    // Stops the test here if the list is short, because the code below indexes up to forms[117].
    ASSERT_GE(forms.size(), 118u);
    for (const auto& k : known) {
        const Form& form = forms[k.paper - 1];
        EXPECT_EQ(form.name, k.name) << "paper " << k.paper;
        EXPECT_EQ(form.size.cx, k.width) << "paper " << k.paper;
        EXPECT_EQ(form.size.cy, k.length) << "paper " << k.paper;
    }
    for (std::size_t i = 0; i < 118; ++i) {
        const Form& form = forms[i];
        EXPECT_EQ(form.flags, static_cast<DWORD>(FORM_BUILTIN)) << i;
        EXPECT_GT(form.size.cx, 0) << i;
        EXPECT_GT(form.size.cy, 0) << i;
        EXPECT_EQ(form.area.left, 0) << i;
        EXPECT_EQ(form.area.top, 0) << i;
        EXPECT_EQ(form.area.right, form.size.cx) << i;
        EXPECT_EQ(form.area.bottom, form.size.cy) << i;
        // Comparing with the earlier forms alone still covers each pair once.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(form.name, forms[j].name) << i << " and " << j;
    }
}

TEST_F(FormsTest, AddedFormsFollowTheBuiltinOnesInTheOrderAdded) {
    auto user = MakeForm(u"Slate 300", 300000, 200000, FORM_USER);
    auto printerForm = MakeForm(u"Quarne Bed", 609600, 304800, FORM_PRINTER);
    ASSERT_TRUE(AddFormW(admin_.get(), 1, Bytes(user))) << GetLastError();
    ASSERT_TRUE(AddFormW(admin_.get(), 1, Bytes(printerForm))) << GetLastError();

    // The list is the machine's: another handle, and the server, see it too.
    PrinterHandle server = Open(nullptr);
    const auto forms = EnumForms(server.get());
    // 118 built-in forms plus the two just added. The count is exact, so a form left over from
    // another test would fail here.
    ASSERT_EQ(forms.size(), 120u);
    EXPECT_EQ(forms[118].name, u"Slate 300");
    EXPECT_EQ(forms[118].flags, static_cast<DWORD>(FORM_USER));
    EXPECT_EQ(forms[119].name, u"Quarne Bed");
    EXPECT_EQ(forms[119].flags, static_cast<DWORD>(FORM_PRINTER));
    EXPECT_EQ(forms[119].size.cx, 609600);
    EXPECT_EQ(forms[119].size.cy, 304800);
    EXPECT_EQ(forms[119].area.left, 1000);
    EXPECT_EQ(forms[119].area.top, 2000);
    // The right edge is 609600 - 3000 and the bottom edge 304800 - 4000, as MakeForm computed
    // them.
    EXPECT_EQ(forms[119].area.right, 606600);
    EXPECT_EQ(forms[119].area.bottom, 300800);

    // The name is given in other case than it was added with, so this also checks that deletion
    // ignores case. The later form then moves from position 119 to 118.
    ASSERT_TRUE(DeleteFormW(admin_.get(), W(u"SLATE 300")));
    const auto after = EnumForms(admin_.get());
    ASSERT_EQ(after.size(), 119u);
    EXPECT_EQ(after[118].name, u"Quarne Bed");
}

TEST_F(FormsTest, AddFormAndDeleteFormRefuseWithTheirError) {
    // Added first so that the duplicate case and the delete without rights refer to a form that
    // exists.
    auto existing = MakeForm(u"Quarne Bed", 609600, 304800, FORM_PRINTER);
    ASSERT_TRUE(AddFormW(admin_.get(), 1, Bytes(existing)));
    PrinterHandle user = Open(kPrinter);  // use rights only
    auto fine = MakeForm(u"Fine", 100000, 100000);
    auto builtinName = MakeForm(u"a4", 210000, 297000);
    auto builtinFlag = MakeForm(u"New builtin", 100000, 100000, FORM_BUILTIN);
    auto unnamed = MakeForm(u"", 100000, 100000);
    auto flat = MakeForm(u"Flat", 100000, 0);
    auto narrow = MakeForm(u"Narrow", -5, 100000);
    const struct {
        const char* name;
        std::function<BOOL()> call;
        DWORD error;
    } cases[] = {
        {"a name already added", [&] { return AddFormW(admin_.get(), 1, Bytes(existing)); }, ERROR_FILE_EXISTS},
        {"a built-in name in other case", [&] { return AddFormW(admin_.get(), 1, Bytes(builtinName)); },
         ERROR_FILE_EXISTS},
        {"the built-in flag", [&] { return AddFormW(admin_.get(), 1, Bytes(builtinFlag)); },
         ERROR_INVALID_PARAMETER},
        {"no name", [&] { return AddFormW(admin_.get(), 1, Bytes(unnamed)); }, ERROR_INVALID_FORM_NAME},
        {"length 0", [&] { return AddFormW(admin_.get(), 1, Bytes(flat)); }, ERROR_INVALID_FORM_SIZE},
        {"negative width", [&] { return AddFormW(admin_.get(), 1, Bytes(narrow)); }, ERROR_INVALID_FORM_SIZE},
        {"level 2", [&] { return AddFormW(admin_.get(), 2, Bytes(fine)); }, ERROR_INVALID_LEVEL},
        {"no form", [&] { return AddFormW(admin_.get(), 1, nullptr); }, ERROR_INVALID_PARAMETER},
        {"add without administer rights", [&] { return AddFormW(user.get(), 1, Bytes(fine)); },
         ERROR_ACCESS_DENIED},
        {"delete without administer rights", [&] { return DeleteFormW(user.get(), W(u"Quarne Bed")); },
         ERROR_ACCESS_DENIED},
        {"delete a built-in form", [&] { return DeleteFormW(admin_.get(), W(u"Letter")); },
         ERROR_INVALID_PARAMETER},
        {"delete an unknown form", [&] { return DeleteFormW(admin_.get(), W(u"Nothing")); },
         ERROR_INVALID_FORM_NAME},
        {"enumerate level 2",
         [&] {
             // The buffer is null and empty here too, so the expected error also shows that the
             // level is checked before the buffer size.
             DWORD needed = 0, returned = 0;
             return EnumFormsW(admin_.get(), 2, nullptr, 0, &needed, &returned);
         },
         ERROR_INVALID_LEVEL},
    };
    for (const auto& c : cases) {
        // Neighbouring cases can expect the same code, so a stale one must not count as a pass.
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    // None of the refused calls changed the database.
    const auto forms = EnumForms(admin_.get());
    // The 118 built-in forms and the one added at the start.
    ASSERT_EQ(forms.size(), 119u);
    EXPECT_EQ(forms[118].name, u"Quarne Bed");
}

TEST_F(FormsTest, ResetAddedFormsLeavesTheBuiltinOnes) {
    auto form = MakeForm(u"Slate", 100000, 100000);
    ASSERT_TRUE(AddFormW(admin_.get(), 1, Bytes(form)));
    ResetAddedForms();
    EXPECT_EQ(EnumForms(admin_.get()).size(), 118u);
}

}  // namespace
}  // namespace orvale::platform::test
