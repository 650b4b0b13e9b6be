// The spooler's fault switches: WritePrinter failing or writing short, and
// the other calls failing on the nth call or always.
#include "spooler_fixture.h"

#include <functional>

namespace orvale::platform::test {
namespace {

// Arms fault switches, makes the calls they affect, and checks both the failure and what the
// spooler holds afterwards. Write faults count calls or bytes of WritePrinter; the other switches
// pick a SpoolerCall and fail either its nth call or all of them until cleared. The switches live
// in the spooler and not in the test object, so TearDown clears both kinds before the base class
// resets the spooler. Within a test, a switch has to be armed before the call it is meant to hit.
class SpoolerFaultsTest : public SpoolerTest {
protected:
    void TearDown() override {
        ClearWritePrinterFaults();
        ClearSpoolerCallFaults();
        SpoolerTest::TearDown();
    }
};

// One WritePrinter call: the bytes offered, then the result and the written count expected from
// it.
struct WriteStep {
    DWORD size;
    BOOL ok;
    DWORD written;
};

struct WriteFaultCase {
    const char* name;
    std::function<void()> arm;
    std::vector<WriteStep> steps;
    // Bytes expected at the port once the handle is closed, which is the sum of the written counts
    // of the steps.
    std::size_t delivered;
};

TEST_F(SpoolerFaultsTest, WritePrinterFaultSwitches) {
    // The limit of 25 bytes separates the two kinds of byte fault. After 10 bytes, a write of 20
    // would reach 30: the failing kind refuses it whole and still accepts 5 more, for 15
    // delivered, while the short kind takes the 15 that fit and then reports success with 0
    // written.
    const WriteFaultCase cases[] = {
        {"fail after 2 calls", [] { FailWritePrinterAfterCalls(2); },
         {{10, TRUE, 10}, {10, TRUE, 10}, {10, FALSE, 0}, {1, FALSE, 0}}, 20},
        {"fail at once", [] { FailWritePrinterAfterCalls(0, ERROR_NOT_ENOUGH_MEMORY); }, {{10, FALSE, 0}}, 0},
        {"fail after 25 bytes", [] { FailWritePrinterAfterBytes(25); },
         {{10, TRUE, 10}, {15, TRUE, 15}, {1, FALSE, 0}, {1, FALSE, 0}}, 25},
        {"fail the call crossing 25 bytes", [] { FailWritePrinterAfterBytes(25); },
         {{10, TRUE, 10}, {20, FALSE, 0}, {5, TRUE, 5}}, 15},
        {"short after 25 bytes", [] { ShortWritePrinterAfterBytes(25); },
         {{10, TRUE, 10}, {20, TRUE, 15}, {10, TRUE, 0}}, 25},
        {"no fault", [] {}, {{10, TRUE, 10}, {0, TRUE, 0}, {20, TRUE, 20}}, 30},
    };
    // Each step sends a prefix of this block, so no step may ask for more than 64 bytes.
    const std::vector<char> data(64, 'x');
    for (const auto& c : cases) {
        // The port must start out empty, or the bytes of the case before would be counted in this
        // one's delivered total.
        SetUp();  // a fresh spooler for each case
        c.arm();
        PrinterHandle printer = Open(kPrinter);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const WriteStep& step = c.steps[i];
            // A value no step expects, so a call that leaves the count unset is noticed, even
            // where 0 is the right answer.
            DWORD written = 12345;
            SetLastError(0);
            EXPECT_EQ(WritePrinter(printer.get(), const_cast<char*>(data.data()), step.size, &written), step.ok)
                << c.name << " step " << i;
            EXPECT_EQ(written, step.written) << c.name << " step " << i;
            // Only some cases choose their error code, so here any code but 0 will do; the next
            // test checks a chosen one.
            if (!step.ok) {
                EXPECT_NE(GetLastError(), 0u) << c.name << " step " << i;
            }
        }
        // Disarmed before the close, so that what follows is judged without a fault in force.
        ClearWritePrinterFaults();
        EXPECT_TRUE(printer.Close()) << c.name;
        EXPECT_EQ(PortContents(kPrinter).size(), c.delivered) << c.name;
    }
}

TEST_F(SpoolerFaultsTest, AFailedWriteReportsTheChosenError) {
    FailWritePrinterAfterCalls(0, ERROR_NOT_ENOUGH_MEMORY);
    PrinterHandle printer = Open(kPrinter);
    DWORD written = 0;
    char byte = 'x';
    EXPECT_FALSE(WritePrinter(printer.get(), &byte, 1, &written));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(SpoolerFaultsTest, OpenPrinterFailsOnTheNthCallOnly) {
    FailNthSpoolerCall(SpoolerCall::OpenPrinter, 2, ERROR_ACCESS_DENIED);
    HANDLE first = nullptr, second = nullptr, third = nullptr;
    EXPECT_TRUE(OpenPrinterW(W(kPrinter), &first, nullptr));
    SetLastError(0);
    EXPECT_FALSE(OpenPrinterW(W(kPrinter), &second, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(OpenPrinterW(W(kPrinter), &third, nullptr));
    // The refused call is counted too: one success, one failure, one success.
    EXPECT_EQ(SpoolerCallCount(SpoolerCall::OpenPrinter), 3u);
    ClosePrinter(first);
    ClosePrinter(third);
}

// The second call of the two-call protocol failing, as readers of the
// printer information must survive.
TEST_F(SpoolerFaultsTest, GetPrinterCanFailOnTheSecondCallOfTheProtocol) {
    PrinterHandle printer = Open(kPrinter);
    // The size query is the first call counted, although it fails for want of a buffer, so the
    // fault lands on the call that brings the buffer.
    FailNthSpoolerCall(SpoolerCall::GetPrinter, 2, ERROR_NOT_ENOUGH_MEMORY);
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterW(printer.get(), 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(needed, 0xCD);
    EXPECT_FALSE(GetPrinterW(printer.get(), 2, buffer.data(), needed, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // The mark from the vector's fill is still there: the failed call did not begin to write its
    // answer.
    EXPECT_EQ(buffer[0], 0xCD);
    EXPECT_TRUE(GetPrinterW(printer.get(), 2, buffer.data(), needed, &needed));
}

TEST_F(SpoolerFaultsTest, EveryCallWithASwitchFailsWhileItIsSet) {
    PrinterHandle admin = Open(kPrinter, PRINTER_ALL_ACCESS);
    BYTE buffer[8192];
    DWORD needed = 0;
    FORM_INFO_1W form{FORM_PRINTER, W(u"Bed"), {100000, 100000}, {0, 0, 100000, 100000}};
    DOC_INFO_1W doc{W(u"doc"), nullptr, nullptr};
    const struct {
        SpoolerCall call;
        // True when the call was refused. The rows hide that some calls answer with a BOOL, the
        // printer data calls with a status, and StartDocPrinterW with a job number that is 0 on
        // failure.
        std::function<bool()> fails;
    } cases[] = {
        {SpoolerCall::GetPrinter, [&] { return !GetPrinterW(admin.get(), 4, buffer, sizeof buffer, &needed); }},
        {SpoolerCall::GetPrinterDriver,
         [&] { return !GetPrinterDriverW(admin.get(), nullptr, 2, buffer, sizeof buffer, &needed); }},
        {SpoolerCall::GetPrinterDriverDirectory,
         [&] { return !GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer, sizeof buffer, &needed); }},
        {SpoolerCall::EnumForms,
         [&] {
             DWORD returned = 0;
             return !EnumFormsW(admin.get(), 1, buffer, sizeof buffer, &needed, &returned);
         }},
        {SpoolerCall::AddForm, [&] { return !AddFormW(admin.get(), 1, reinterpret_cast<BYTE*>(&form)); }},
        {SpoolerCall::DeleteForm, [&] { return !DeleteFormW(admin.get(), W(u"Bed")); }},
        {SpoolerCall::SetPrinterData,
         [&] { return SetPrinterDataW(admin.get(), W(u"Model"), REG_SZ, buffer, 2) == ERROR_OUTOFMEMORY; }},
        {SpoolerCall::GetPrinterData,
         [&] { return GetPrinterDataW(admin.get(), W(u"Model"), nullptr, buffer, 68, &needed) == ERROR_OUTOFMEMORY; }},
        {SpoolerCall::StartDocPrinter, [&] { return StartDocPrinterW(admin.get(), 1, reinterpret_cast<BYTE*>(&doc)) == 0; }},
    };
    // Each row runs three times: twice under the fault, to show it is not used up by one call,
    // then once cleared. That last run takes real effect, so row order matters: DeleteForm
    // succeeds only because the AddForm row has left the form "Bed" behind.
    for (const auto& c : cases) {
        FailSpoolerCall(c.call, ERROR_OUTOFMEMORY);
        SetLastError(0);
        EXPECT_TRUE(c.fails()) << static_cast<int>(c.call);
        EXPECT_TRUE(c.fails()) << static_cast<int>(c.call) << " again";
        ClearSpoolerCallFaults();
        EXPECT_FALSE(c.fails()) << static_cast<int>(c.call) << " cleared";
    }
}

TEST_F(SpoolerFaultsTest, FailedEndDocAndAbortLeaveTheJobOpen) {
    PrinterHandle printer = Open(kPrinter);
    DOC_INFO_1W doc{W(u"doc"), nullptr, nullptr};
    ASSERT_NE(StartDocPrinterW(printer.get(), 1, reinterpret_cast<BYTE*>(&doc)), 0u);
    DWORD written = 0;
    char bytes[] = "kept";
    ASSERT_TRUE(WritePrinter(printer.get(), bytes, 4, &written));
    FailNthSpoolerCall(SpoolerCall::AbortPrinter, 1, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(AbortPrinter(printer.get()));
    FailNthSpoolerCall(SpoolerCall::EndDocPrinter, 1, ERROR_WRITE_FAULT);
    EXPECT_FALSE(EndDocPrinter(printer.get()));
    // Neither failed call ended the job: the abort did not discard the four bytes and the end did
    // not deliver them, so the next EndDocPrinter can still send them to the port.
    EXPECT_TRUE(PortContents(kPrinter).empty());
    EXPECT_TRUE(EndDocPrinter(printer.get()));
    const auto port = PortContents(kPrinter);
    EXPECT_EQ(std::string(port.begin(), port.end()), "kept");
}

}  // namespace
}  // namespace orvale::platform::test
