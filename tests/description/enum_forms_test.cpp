// Marking the spooler's forms for a machine and walking the suitable ones.
#include "common/forms.h"
#include "printers.h"

#include <set>
#include <utility>
#include <vector>

namespace orvale::test {

using namespace orvale::common;

namespace {

// What one call of the routine received, copied so that it can be compared after the walk has
// ended.
struct Call {
    DWORD position;
    std::u16string name;  // empty for the custom-size entry
    bool custom;
};

// The walk passes its context back to the routine, and `pResult` carries the test's own vector. A
// null form stands for the custom-size entry; the name is copied at once because the form is only
// lent for the call.
void Record(FormEnumContext* context, const FORM_INFO_1W* form, DWORD position) {
    auto* calls = static_cast<std::vector<Call>*>(context->pResult);
    calls->push_back({position, form ? std::u16string(form->pName) : std::u16string(), form == nullptr});
}

// For walks that must count without calling: any call is recorded as a failure but does not stop
// the walk.
void NeverCalled(FormEnumContext*, const FORM_INFO_1W*, DWORD) { ADD_FAILURE() << "routine called"; }

class PrinterForms : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the printer is added, so each test starts from the spooler's own
        // list of forms and not from those an earlier test added.
        platform::ResetSpooler();
        platform::ResetBaseControls();
        AddPrinter(u"Laser", u"/nowhere/laser.plt");
        printer_ = std::make_unique<OpenedPrinter>(u"Laser", PRINTER_ALL_ACCESS);
    }
    void TearDown() override {
        // The printer handle is closed first, while the spooler that gave it out still holds its
        // state.
        printer_.reset();
        platform::ResetSpooler();
    }

    // Replaces the current machine. A context stores the raw pointer from `description_`, so it
    // must be built after this call. The assertion leaves only this helper, not the test that
    // called it.
    void SetMachine(DescriptionSource s) {
        description_ = Load(s);
        ASSERT_NE(description_, nullptr);
    }

    void AddForm(const std::u16string& name, LONG width, LONG length, DWORD origin = FORM_USER) {
        // FORM_INFO_1W wants a writable name, hence the local copy. The printable area is set to
        // the whole sheet, and `origin` goes into the flags as user, built-in or printer form.
        std::u16string text = name;
        FORM_INFO_1W form{origin, text.data(), {width, length}, {0, 0, width, length}};
        ASSERT_TRUE(AddFormW(printer_->get(), 1, reinterpret_cast<LPBYTE>(&form))) << "error " << GetLastError();
    }

    // The marked list, as EnumPrinterForms hands it back without a routine.
    std::vector<FORM_INFO_1W> Marked(DWORD* marked = nullptr) {
        // With neither routine nor result area the call returns the list itself in `pForms`, and
        // the caller then owns that block.
        FormEnumContext context{description_.get(), nullptr, 0, 0, 0, nullptr};
        EXPECT_TRUE(EnumPrinterForms(printer_->get(), nullptr, &context));
        // This copies the structures only; their names still point into the block freed below.
        std::vector<FORM_INFO_1W> forms(context.pForms, context.pForms + context.cForms);
        names_.clear();
        // All names are stored before any pointer is taken, because growing the vector moves its
        // strings and would leave earlier pointers dangling. The list returned relies on `names_`,
        // so the next call to Marked makes the names of an earlier list invalid.
        for (auto& form : forms) names_.emplace_back(form.pName);
        for (std::size_t i = 0; i < forms.size(); ++i) forms[i].pName = names_[i].data();
        if (marked != nullptr) *marked = context.cResult;
        // Comes last, when nothing reads the block any more.
        LocalFree(context.pForms);
        return forms;
    }

    // Gives null for an unknown name, and the tests use the result directly, so they ask only for
    // forms they added. The pointer is into `forms` and lives as long as that vector.
    static const FORM_INFO_1W* Named(const std::vector<FORM_INFO_1W>& forms, std::u16string_view name) {
        for (const auto& form : forms) {
            if (name == form.pName) return &form;
        }
        return nullptr;
    }

    std::unique_ptr<OpenedPrinter> printer_;
    DescriptionPtr description_;
    std::vector<std::u16string> names_;
};

TEST_F(PrinterForms, FullWidthFlagMarksOnlyFormsAsWideOrAsLongAsTheBed) {
    DescriptionSource s = PlainMachine(600000, 15240000);
    // Bit 0x100 asks for full-width forms. With a bed 600000 wide, a form passes when its width or
    // its length is 600000; 599999 by 400000 misses by one, and Letter misses clearly.
    s.flags = 0x101;
    SetMachine(s);
    AddForm(u"Bed wide", 600000, 400000);
    AddForm(u"Bed long", 300000, 600000);
    AddForm(u"Narrower", 599999, 400000);
    const auto forms = Marked();
    ASSERT_GT(forms.size(), 3u);
    EXPECT_EQ(std::u16string(forms[0].pName), u"Letter");
    EXPECT_EQ(forms[0].Flags & kFormSuitable, 0u);
    EXPECT_NE(Named(forms, u"Bed wide")->Flags & kFormSuitable, 0u);
    EXPECT_NE(Named(forms, u"Bed long")->Flags & kFormSuitable, 0u);
    EXPECT_EQ(Named(forms, u"Narrower")->Flags & kFormSuitable, 0u);

    // Without bit 0x100 the same machine accepts Letter, which shows that the flag and not the
    // size ruled it out above.
    s.flags = 0x1;
    SetMachine(s);
    EXPECT_NE(Marked()[0].Flags & kFormSuitable, 0u);
}

TEST_F(PrinterForms, EnvelopePositionsGetTheEnvelopeMark) {
    // The bed is large enough for every form in the list, so size plays no part in the marks
    // checked here.
    SetMachine(PlainMachine(2000000, 2000000));
    // Envelope-sized, yet it must stay without the envelope mark, which belongs to built-in forms
    // at fixed positions.
    AddForm(u"User envelope size", 110000, 220000);
    DWORD marked = 0;
    const auto forms = Marked(&marked);
    // Positions count from 0 and are one less than the Windows paper number: 18 is paper 19, the
    // No. 9 envelope. The gap from 23 to 25 is the C, D and E sheets.
    const std::set<DWORD> envelopes = {18, 19, 20, 21, 22, 26, 27, 28, 29, 30, 31,
                                       32, 33, 34, 35, 36, 37, 46};
    // Paper numbers 48 and 49 are unused in the published list: their places
    // are kept, they are no paper.
    const std::set<DWORD> reserved = {47, 48};
    DWORD builtins = 0;
    for (DWORD i = 0; i < forms.size(); ++i) {
        // The low two bits hold the origin of a form and the marks lie above them, so the origin
        // must be masked out before it is compared.
        const bool builtin = (forms[i].Flags & 3) == FORM_BUILTIN;
        builtins += builtin;
        EXPECT_EQ((forms[i].Flags & kFormEnvelope) != 0, builtin && envelopes.count(i) == 1) << "position " << i;
        EXPECT_EQ((forms[i].Flags & kFormSuitable) != 0, reserved.count(i) == 0) << "position " << i;
    }
    EXPECT_GE(builtins, 118u);
    EXPECT_EQ(names_[47], u"Reserved48");
    EXPECT_EQ(names_[48], u"Reserved49");
    // The count returned covers suitable forms only: the whole list less the two reserved places.
    EXPECT_EQ(marked, forms.size() - reserved.size());
}

TEST_F(PrinterForms, FormsThatFitNeitherWayAreUnmarked) {
    // A form may be turned to fit. 150000 by 90000 becomes 90000 by 150000 and fits, while 210000
    // by 90000 is too wide as it is and, turned, is 10000 longer than the bed.
    SetMachine(PlainMachine(100000, 200000));
    AddForm(u"Fits", 100000, 200000);
    AddForm(u"Fits turned", 150000, 90000);
    AddForm(u"Too long", 100000, 200001);
    AddForm(u"Too wide", 210000, 90000);
    const auto forms = Marked();
    EXPECT_EQ(forms[0].Flags & kFormMarks, 0u);  // Letter
    EXPECT_NE(Named(forms, u"Fits")->Flags & kFormSuitable, 0u);
    EXPECT_NE(Named(forms, u"Fits turned")->Flags & kFormSuitable, 0u);
    EXPECT_EQ(Named(forms, u"Too long")->Flags & kFormMarks, 0u);
    EXPECT_EQ(Named(forms, u"Too wide")->Flags & kFormMarks, 0u);
}

TEST_F(PrinterForms, PrinterFormsSuitOnlyWhenTheDescriptionNamesThem) {
    DescriptionSource s = PlainMachine();
    // Description names are single bytes in Windows-1252, spooler names are UTF-16, so "\xE9" here
    // has to match U+00E9 below.
    s.forms = {Form("Quarne Plate", 100000, 50000), Form("Caf\xE9 Sign", 200000, 100000)};
    SetMachine(s);
    AddForm(u"Quarne Plate", 100000, 50000, FORM_PRINTER);
    AddForm(u"Caf\u00E9 Sign", 200000, 100000, FORM_PRINTER);
    // Same size as "Quarne Plate", but the description does not name it, so a printer form is
    // refused. The user form of that size needs no such entry.
    AddForm(u"Foreign Plate", 100000, 50000, FORM_PRINTER);
    AddForm(u"User Plate", 100000, 50000, FORM_USER);
    const auto forms = Marked();
    EXPECT_NE(Named(forms, u"Quarne Plate")->Flags & kFormSuitable, 0u);
    EXPECT_NE(Named(forms, u"Caf\u00E9 Sign")->Flags & kFormSuitable, 0u);
    EXPECT_EQ(Named(forms, u"Foreign Plate")->Flags & kFormSuitable, 0u);
    EXPECT_NE(Named(forms, u"User Plate")->Flags & kFormSuitable, 0u);
    // Marking adds bits and must leave the origin as it was.
    EXPECT_EQ(Named(forms, u"User Plate")->Flags & 3, static_cast<DWORD>(FORM_USER));
}

TEST_F(PrinterForms, WalkCallsTheRoutineForSuitableFormsThenTheCustomEntry) {
    SetMachine(PlainMachine(279400, 279400));  // Letter and Letter Small fit, Tabloid does not
    DWORD marked = 0;
    const auto forms = Marked(&marked);
    // The number of forms is also the position reported for the custom entry, one past the last
    // form.
    const DWORD n = static_cast<DWORD>(forms.size());
    ASSERT_NE(forms[0].Flags & kFormSuitable, 0u);
    ASSERT_NE(forms[1].Flags & kFormSuitable, 0u);
    ASSERT_EQ(forms[2].Flags & kFormSuitable, 0u);

    // The expected calls for a maximum: the maximum counts calls, the forms
    // that are not marked pass without using any of it.
    const auto expected = [&](DWORD maximum) {
        std::vector<Call> calls;
        for (DWORD p = 0; p <= n && calls.size() < maximum; ++p) {
            if (p == n) calls.push_back({n, u"", true});
            else if (forms[p].Flags & kFormSuitable) calls.push_back({p, names_[p], false});
        }
        return calls;
    };
    // The values lie on both sides of each limit: no calls, a few, all marked forms with and
    // without the custom entry, and the length of the list. The largest one shows that a maximum
    // far above the list is harmless.
    for (DWORD maximum : {0u, 1u, 2u, 3u, 10u, marked, marked + 1, n - 1, n, n + 1, 2147483647u}) {
        std::vector<Call> calls;
        FormEnumContext context{description_.get(), &calls, maximum, 0, 0, nullptr};
        ASSERT_TRUE(EnumPrinterForms(printer_->get(), &Record, &context));
        const auto want = expected(maximum);
        // Stops on a wrong number of calls, so the loop below never indexes past `want`.
        ASSERT_EQ(calls.size(), want.size()) << "maximum " << maximum;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].position, want[i].position) << "maximum " << maximum;
            EXPECT_EQ(calls[i].name, want[i].name);
            EXPECT_EQ(calls[i].custom, want[i].custom);
        }
        EXPECT_EQ(context.cResult, calls.size());
        // The size of the whole list is reported even when the maximum ends the walk early or
        // allows no call.
        EXPECT_EQ(context.cForms, n);
        // With a routine the list is not handed out, so there is nothing for the caller to free.
        EXPECT_EQ(context.pForms, nullptr);
    }
    // A maximum of 2 gives Letter and Letter Small; a maximum of the count a
    // call without result area answers (marked + 1) gives every marked form
    // and the custom entry, one less stops before the custom entry.
    ASSERT_GT(marked, 3u);
    // Keeps marked + 1 apart from n: a walk that counted positions instead of calls would stop too
    // early and be noticed.
    ASSERT_LT(marked + 1, n);  // some forms are not marked
    EXPECT_EQ(expected(2).size(), 2u);
    EXPECT_EQ(expected(marked + 1).size(), marked + 1);
    EXPECT_TRUE(expected(marked + 1).back().custom);
    EXPECT_FALSE(expected(marked).back().custom);
}

TEST_F(PrinterForms, RoutineWithoutResultAreaCountsMarkedFormsPlusOne) {
    SetMachine(PlainMachine(279400, 279400));
    DWORD marked = 0;
    Marked(&marked);
    // A null result area turns the walk into a count, and the routine is not called even though
    // one is given.
    FormEnumContext context{description_.get(), nullptr, 2147483647u, 0, 0, nullptr};
    ASSERT_TRUE(EnumPrinterForms(printer_->get(), &NeverCalled, &context));
    EXPECT_EQ(context.cResult, marked + 1);
    EXPECT_EQ(context.pForms, nullptr);
}

TEST_F(PrinterForms, UnreadableFormListFails) {
    SetMachine(PlainMachine());
    // The list is fetched in two calls, first for the size and then for the data, so failing call
    // 1 or call 2 reaches each step. An invalid handle differs from the buffer-too-small error a
    // size query normally ends with.
    struct Case {
        const char* name;
        unsigned nth;
    } cases[] = {{"size query fails", 1}, {"list read fails", 2}};
    for (const Case& c : cases) {
        platform::FailNthSpoolerCall(platform::SpoolerCall::EnumForms, c.nth, ERROR_INVALID_HANDLE);
        std::vector<Call> calls;
        FormEnumContext context{description_.get(), &calls, 100, 0, 0, nullptr};
        EXPECT_FALSE(EnumPrinterForms(printer_->get(), &Record, &context)) << c.name;
        // No form is passed on unless the whole list was read.
        EXPECT_TRUE(calls.empty()) << c.name;
        platform::ClearSpoolerCallFaults();
    }
    platform::FailNthLocalAlloc(1);
    FormEnumContext context{description_.get(), nullptr, 0, 0, 0, nullptr};
    EXPECT_FALSE(EnumPrinterForms(printer_->get(), nullptr, &context));
    // The fault is lifted before the remaining checks so that it cannot reach them.
    platform::ClearAllocationFaults();
    EXPECT_EQ(context.pForms, nullptr);

    // A context without a description and a missing context are both refused with FALSE.
    FormEnumContext noDescription{nullptr, nullptr, 0, 0, 0, nullptr};
    EXPECT_FALSE(EnumPrinterForms(printer_->get(), nullptr, &noDescription));
    EXPECT_FALSE(EnumPrinterForms(printer_->get(), nullptr, nullptr));
}

}  // namespace
}  // namespace orvale::test
