// Spooler jobs: bytes written to a printer reach its port (memory or file)
// when the job ends, an aborted job never reaches it, and several jobs at
// once each arrive whole.
#include "spooler_fixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <thread>

namespace orvale::platform::test {
namespace {

// Runs print jobs through the spooler calls and compares what reached the port with what the job
// list records. A job goes from StartDoc through Write to EndDocPrinter or AbortPrinter, and its
// outcome is read back with PortContents for a memory port, or ReadFile and FolderFiles for a file
// port, next to the state from TestPrinterJobs. Some tests set write faults through hooks and
// clear them with ClearWritePrinterFaults before the next job. The last test runs jobs on several
// threads and accepts them in whatever order they arrive.
std::vector<BYTE> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// WritePrinter takes a non-const pointer, hence the cast. The byte count is passed on even when
// the call fails, and the length comes from the view, so no terminating zero is sent.
BOOL Write(HANDLE printer, std::string_view text, DWORD* written = nullptr) {
    DWORD count = 0;
    const BOOL ok = WritePrinter(printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &count);
    if (written != nullptr) *written = count;
    return ok;
}

// Starts a RAW document with no output file. Returns the job id, or 0 on failure.
DWORD StartDoc(HANDLE printer, const char16_t* name) {
    DOC_INFO_1W info{W(name), nullptr, W(u"RAW")};
    return StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&info));
}

// Binary mode keeps line endings as they were written. A file that cannot be opened gives an empty
// result, the same as an empty file.
std::vector<BYTE> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary folder that lasts as long as the object. Declare it before the printer handles that
// write into it: locals are destroyed in reverse order, so the folder then goes last.
class ScratchFolder {
public:
    // Must be built inside a running test, since the name includes the current test's name. The
    // name can be the same in a later run, so whatever an interrupted run left there is removed
    // first.
    ScratchFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("orvale-spooler-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    // Only joins the path and creates nothing, which lets a test name a folder that does not
    // exist.
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

TEST_F(SpoolerTest, JobBytesReachTheMemoryPortWhenTheDocumentEnds) {
    PrinterHandle printer = Open(kPrinter);
    const DWORD id = StartDoc(printer.get(), u"plate");
    ASSERT_NE(id, 0u) << GetLastError();
    ASSERT_TRUE(StartPagePrinter(printer.get()));
    DWORD written = 0;
    ASSERT_TRUE(Write(printer.get(), "\x1B%-12345X@PJL\r\n", &written));
    // One escape byte, the 8 characters of %-12345X, the 4 of @PJL, then CR and LF make 15.
    EXPECT_EQ(written, 15u);
    ASSERT_TRUE(Write(printer.get(), "IN;"));
    ASSERT_TRUE(EndPagePrinter(printer.get()));
    EXPECT_TRUE(PortContents(kPrinter).empty());  // still spooling

    DWORD needed = 0;
    std::vector<BYTE> info(4096);
    ASSERT_TRUE(GetPrinterW(printer.get(), 2, info.data(), static_cast<DWORD>(info.size()), &needed));
    // The job counts as soon as it is started, although its document is still open.
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->cJobs, 1u);

    ASSERT_TRUE(EndDocPrinter(printer.get()));
    EXPECT_EQ(PortContents(kPrinter), Bytes("\x1B%-12345X@PJL\r\nIN;"));
    const auto jobs = TestPrinterJobs(kPrinter);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].id, id);
    EXPECT_EQ(jobs[0].document, u"plate");
    // 15 bytes from the first write and 3 from the second. The one StartPagePrinter and
    // EndPagePrinter pair gives the page count of 1.
    EXPECT_EQ(jobs[0].bytes, 18u);
    EXPECT_EQ(jobs[0].pages, 1u);
    EXPECT_EQ(jobs[0].state, JobState::Printed);
}

// The first write opens a job implicitly and the second joins it, so two writes make one job.
TEST_F(SpoolerTest, WritePrinterWithoutADocumentStartsOneAndClosingDeliversIt) {
    PrinterHandle printer = Open(kPrinter);
    ASSERT_TRUE(Write(printer.get(), "first "));
    ASSERT_TRUE(Write(printer.get(), "job"));
    // Closed explicitly, because closing is what ends the job here and the port is read on the
    // next line.
    ASSERT_TRUE(printer.Close());
    EXPECT_EQ(PortContents(kPrinter), Bytes("first job"));
    const auto jobs = TestPrinterJobs(kPrinter);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, JobState::Printed);
}

// A cancelled job stays open on its handle: further writes are refused with ERROR_PRINT_CANCELLED
// until EndDocPrinter, which succeeds and frees the handle for another document.
TEST_F(SpoolerTest, AbortPrinterCancelsTheJobSoNothingReachesThePort) {
    PrinterHandle printer = Open(kPrinter);
    ASSERT_NE(StartDoc(printer.get(), u"queued only"), 0u);
    ASSERT_TRUE(Write(printer.get(), "never sent"));
    ASSERT_TRUE(AbortPrinter(printer.get())) << GetLastError();
    EXPECT_TRUE(AbortPrinter(printer.get()));  // already cancelled: still fine

    SetLastError(0);
    EXPECT_FALSE(Write(printer.get(), "more"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
    EXPECT_TRUE(EndDocPrinter(printer.get()));
    EXPECT_TRUE(PortContents(kPrinter).empty());
    auto jobs = TestPrinterJobs(kPrinter);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, JobState::Cancelled);

    // The handle prints again afterwards.
    ASSERT_NE(StartDoc(printer.get(), u"next"), 0u);
    ASSERT_TRUE(Write(printer.get(), "sent"));
    ASSERT_TRUE(EndDocPrinter(printer.get()));
    // Holds the second job alone, so nothing of the cancelled one slipped in before it.
    EXPECT_EQ(PortContents(kPrinter), Bytes("sent"));
}

// WritePrinter is not in the table because without an open job it starts one instead of failing.
TEST_F(SpoolerTest, JobCallsWithoutAnOpenJobFail) {
    PrinterHandle printer = Open(kPrinter);
    const struct {
        const char* name;
        BOOL (*call)(HANDLE);
    } cases[] = {
        {"EndDocPrinter", EndDocPrinter},
        {"StartPagePrinter", StartPagePrinter},
        {"EndPagePrinter", EndPagePrinter},
        {"AbortPrinter", AbortPrinter},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.call(printer.get())) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
    }
    // The refused calls must not have created a job either.
    EXPECT_TRUE(TestPrinterJobs(kPrinter).empty());
}

TEST_F(SpoolerTest, StartDocPrinterRefusesWithItsError) {
    PrinterHandle printer = Open(kPrinter);
    // The right to administer a printer does not include the right to print on it.
    PrinterHandle adminOnly = Open(kPrinter, PRINTER_ACCESS_ADMINISTER);
    DOC_INFO_1W toFile{W(u"doc"), W(u"C:\\out.prn"), nullptr};
    DOC_INFO_1W emf{W(u"doc"), nullptr, W(u"NT EMF 1.008")};
    // A null datatype is accepted, as the successful start at the end shows. In the cases that use
    // this document, the level or the handle is therefore the one thing wrong.
    DOC_INFO_1W plain{W(u"doc"), nullptr, nullptr};
    const struct {
        const char* name;
        HANDLE printer;
        DWORD level;
        DOC_INFO_1W* info;
        DWORD error;
    } cases[] = {
        {"level 2", printer.get(), 2, &plain, ERROR_INVALID_LEVEL},
        {"no document", printer.get(), 1, nullptr, ERROR_INVALID_PARAMETER},
        {"an output file", printer.get(), 1, &toFile, ERROR_NOT_SUPPORTED},
        {"another datatype", printer.get(), 1, &emf, ERROR_INVALID_DATATYPE},
        {"no use rights", adminOnly.get(), 1, &plain, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(StartDocPrinterW(c.printer, c.level, reinterpret_cast<BYTE*>(c.info)), 0u) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    // This start succeeds on the handle used for the refused calls, so none of them left a
    // document open. The second start then fails because this document has not been ended.
    ASSERT_NE(StartDocPrinterW(printer.get(), 1, reinterpret_cast<BYTE*>(&plain)), 0u);
    EXPECT_EQ(StartDocPrinterW(printer.get(), 1, reinterpret_cast<BYTE*>(&plain)), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE));
}

// Two jobs go to the same file. A replacing port ends with "two;" and an appending one with
// "one;two;".
TEST_F(SpoolerTest, FilePortGetsEachJobAnewOrAppended) {
    ScratchFolder scratch;
    for (const bool append : {false, true}) {
        const auto path = scratch / (append ? "append.prn" : "replace.prn");
        TestPrinter printer;
        printer.name = u"File printer";
        printer.port = TestPort::File(path.string(), append);
        // The second round adds a printer under the same name with the other port setting, and the
        // handle is opened after that.
        AddTestPrinter(printer);
        PrinterHandle handle = Open(u"File printer");
        for (const char* job : {"one;", "two;"}) {
            ASSERT_NE(StartDoc(handle.get(), u"job"), 0u);
            ASSERT_TRUE(Write(handle.get(), job));
            ASSERT_TRUE(EndDocPrinter(handle.get()));
        }
        EXPECT_EQ(ReadFile(path), Bytes(append ? "one;two;" : "two;")) << path;
        // The memory contents stay empty for a printer whose port is a file.
        EXPECT_TRUE(PortContents(u"File printer").empty());
    }
}

// The port's folder is never created, so its file cannot be made. The write is still accepted, and
// the failure is reported when the document ends.
TEST_F(SpoolerTest, AFilePortThatCannotBeWrittenFailsTheJob) {
    ScratchFolder scratch;
    TestPrinter printer;
    printer.name = u"Broken port";
    printer.port = TestPort::File((scratch / "missing-folder" / "out.prn").string());
    AddTestPrinter(printer);
    PrinterHandle handle = Open(u"Broken port");
    ASSERT_NE(StartDoc(handle.get(), u"job"), 0u);
    ASSERT_TRUE(Write(handle.get(), "bytes"));
    SetLastError(0);
    EXPECT_FALSE(EndDocPrinter(handle.get()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    const auto jobs = TestPrinterJobs(u"Broken port");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, JobState::Failed);
}

// The files of a folder with their contents.
std::map<std::string, std::vector<BYTE>> FolderFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<BYTE>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Keyed by file name in a sorted map, so comparisons do not depend on the order in which
        // the directory is listed.
        files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
}

// A file port writes each job's bytes as they arrive, beside its file; the
// job reaches the file whole when it ends, and a job cancelled or cut off
// midway (the disk full after a few bytes) leaves the file as it was, with
// nothing else left behind.
TEST_F(SpoolerTest, AFilePortWritesAsBytesArriveAndKeepsItsFileWholeOnFailure) {
    ScratchFolder scratch;
    const auto folder = (scratch / "port");
    for (const bool append : {false, true}) {
        // Indexed by how: 0 ends the second job normally, 1 cancels it and 2 makes the port fail
        // partway. Each is tried with a replacing and an appending port.
        const char* ending[] = {"ends", "is cancelled", "fails midway"};
        for (int how = 0; how < 3; ++how) {
            // Each round starts with an empty folder, because the checks compare its complete
            // contents.
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            const auto path = folder / "out.prn";
            TestPrinter printer;
            printer.name = u"File printer";
            printer.port = TestPort::File(path.string(), append);
            AddTestPrinter(printer);
            PrinterHandle handle = Open(u"File printer");
            // The first job gives the port's file known contents, "one;", against which the second
            // job's effect is measured.
            ASSERT_NE(StartDoc(handle.get(), u"first"), 0u);
            ASSERT_TRUE(Write(handle.get(), "one;"));
            ASSERT_TRUE(EndDocPrinter(handle.get()));
            const std::string what = std::string(append ? "appended, " : "replaced, ") + ending[how];

            ASSERT_NE(StartDoc(handle.get(), u"second"), 0u);
            // Set after the first job is complete, so it hits the second one. "two;" is 4 bytes,
            // so the limit of 3 is already passed within the first write, yet both writes must
            // still succeed.
            if (how == 2) FailFilePortAfterBytes(3);
            ASSERT_TRUE(Write(handle.get(), "two;"));
            ASSERT_TRUE(Write(handle.get(), "three;")) << what << ": the spooler takes the bytes";
            if (how == 0) {
                // Written already, not yet in the port's file.
                const auto files = FolderFiles(folder);
                EXPECT_EQ(files.at("out.prn"), Bytes("one;")) << what;
                ASSERT_EQ(files.size(), 2u) << what;
                // With two files in name order, the one after out.prn holds the job in progress.
                // It has the new bytes alone, even when the port appends.
                EXPECT_EQ(std::next(files.begin())->second, Bytes("two;three;")) << what << ": on disk as it came";
            }
            SetLastError(0);
            if (how == 1) {
                ASSERT_TRUE(AbortPrinter(handle.get()));
            }
            // Also called after AbortPrinter, since a cancelled document still has to be ended.
            // The result is not checked in that case.
            const BOOL ended = EndDocPrinter(handle.get());
            // Cleared before anything is asserted, so an early exit from the test does not leave
            // the fault set.
            ClearWritePrinterFaults();
            const auto jobs = TestPrinterJobs(u"File printer");
            ASSERT_EQ(jobs.size(), 2u) << what;
            std::map<std::string, std::vector<BYTE>> expected;
            if (how == 0) {
                EXPECT_TRUE(ended) << what;
                EXPECT_EQ(jobs[1].state, JobState::Printed) << what;
                expected["out.prn"] = Bytes(append ? "one;two;three;" : "two;three;");
            } else {
                EXPECT_EQ(jobs[1].state, how == 1 ? JobState::Cancelled : JobState::Failed) << what;
                if (how == 2) {
                    EXPECT_FALSE(ended) << what;
                    // The error was set by EndDocPrinter, so the calls made in between must leave
                    // the last error alone.
                    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT)) << what;
                }
                expected["out.prn"] = Bytes("one;");
            }
            // Comparing the complete map catches wrong contents, a missing file and a leftover
            // working file in one check.
            EXPECT_EQ(FolderFiles(folder), expected) << what;
        }
    }
}

// A port tap sees each job's bytes as WritePrinter accepts them, with the
// job's id, before the job ends, for a memory and a file port alike: a
// short write shows only what was taken, a failed write nothing.
TEST_F(SpoolerTest, APortTapSeesTheBytesAsTheyAreAccepted) {
    ScratchFolder scratch;
    std::vector<std::pair<DWORD, std::string>> seen;
    // Starts a new entry when the job id changes and otherwise appends to the last one, so several
    // writes of one job read as one string.
    const PortTap tap = [&seen](DWORD job, std::span<const BYTE> bytes) {
        if (seen.empty() || seen.back().first != job) seen.emplace_back(job, "");
        seen.back().second.append(bytes.begin(), bytes.end());
    };
    // A tap can be set only on a printer that exists. This name is never added.
    EXPECT_FALSE(SetTestPortTap(u"No such printer", tap));
    for (const bool file : {false, true}) {
        seen.clear();
        TestPrinter printer;
        printer.name = u"Tapped";
        printer.port = file ? TestPort::File((scratch / "out.prn").string()) : TestPort::Memory();
        AddTestPrinter(printer);
        ASSERT_TRUE(SetTestPortTap(u"Tapped", tap));
        PrinterHandle handle = Open(u"Tapped");
        const DWORD first = StartDoc(handle.get(), u"first");
        ASSERT_TRUE(Write(handle.get(), "one;"));
        EXPECT_EQ(seen, (std::vector<std::pair<DWORD, std::string>>{{first, "one;"}})) << "seen before the job ends";
        // Set after "one;" has gone through, so the count starts with the next write: of the 4
        // bytes in "two;" the first 2 are taken, and the call still succeeds.
        ShortWritePrinterAfterBytes(2);
        DWORD written = 0;
        ASSERT_TRUE(Write(handle.get(), "two;", &written));
        EXPECT_EQ(written, 2u);
        // Zero calls may pass, so the very next write fails.
        FailWritePrinterAfterCalls(0);
        EXPECT_FALSE(Write(handle.get(), "three;"));
        // The faults must be gone before the second job, whose write has to succeed in full.
        ClearWritePrinterFaults();
        ASSERT_TRUE(EndDocPrinter(handle.get()));
        const DWORD second = StartDoc(handle.get(), u"second");
        ASSERT_TRUE(Write(handle.get(), "four;"));
        ASSERT_TRUE(AbortPrinter(handle.get()));
        // Ends the cancelled document so that the handle can start the third one.
        EndDocPrinter(handle.get());
        // The first job shows 4 + 2 bytes and nothing of "three;". The second shows its bytes
        // although it was cancelled, because the tap runs before the outcome is known.
        EXPECT_EQ(seen, (std::vector<std::pair<DWORD, std::string>>{{first, "one;tw"}, {second, "four;"}})) << file;
        const auto jobs = TestPrinterJobs(u"Tapped");
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_EQ(jobs[0].bytes, 6u);
        EXPECT_EQ(jobs[1].state, JobState::Cancelled) << "what became of the bytes seen";
        // Without the tap, and for a printer added again, nothing is seen.
        ASSERT_TRUE(SetTestPortTap(u"Tapped", {}));
        StartDoc(handle.get(), u"third");
        ASSERT_TRUE(Write(handle.get(), "five;"));
        EndDocPrinter(handle.get());
        AddTestPrinter(printer);
        PrinterHandle again = Open(u"Tapped");
        StartDoc(again.get(), u"fourth");
        ASSERT_TRUE(Write(again.get(), "six;"));
        EndDocPrinter(again.get());
        // Still the entries of the first two jobs; the third and fourth would have added their
        // own.
        EXPECT_EQ(seen.size(), 2u);
    }
}

// Each thread opens its own handle and writes one job of 200 chunks of 16 equal letters, A for
// thread 0 up to H for thread 7. Bytes from two jobs mixed together would show as a change of
// letter within a run.
TEST_F(SpoolerTest, JobsOnSeveralThreadsEachArriveWhole) {
    constexpr int kThreads = 8;
    constexpr int kChunks = 200;
    std::vector<std::thread> threads;
    // The threads only count their failures here, and the main thread checks the total after
    // joining them.
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            HANDLE printer = nullptr;
            if (!OpenPrinterW(W(kPrinter), &printer, nullptr)) {
                ++failures;
                return;
            }
            DOC_INFO_1W info{W(u"thread job"), nullptr, nullptr};
            if (StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&info)) == 0) ++failures;
            const std::string chunk(16, static_cast<char>('A' + t));
            for (int i = 0; i < kChunks; ++i) {
                DWORD written = 0;
                // A short write counts as a failure too, since the size check below relies on full
                // chunks.
                if (!WritePrinter(printer, const_cast<char*>(chunk.data()), 16, &written) || written != 16)
                    ++failures;
            }
            if (!EndDocPrinter(printer) || !ClosePrinter(printer)) ++failures;
        });
    }
    // The port and the count are read only after the threads have finished.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    const auto port = PortContents(kPrinter);
    // 8 * 200 * 16 = 25600 bytes. An exact size is required before the loops below index by job.
    ASSERT_EQ(port.size(), static_cast<std::size_t>(kThreads * kChunks * 16));
    // Each job is one unbroken run of its own letter.
    const std::size_t jobSize = kChunks * 16;
    std::vector<bool> seen(kThreads, false);
    for (std::size_t job = 0; job < kThreads; ++job) {
        // The first byte of each 3200-byte run names its job. The order of the jobs is left open.
        const BYTE letter = port[job * jobSize];
        for (std::size_t i = 0; i < jobSize; ++i) ASSERT_EQ(port[job * jobSize + i], letter) << job << ":" << i;
        // These two checks keep letter - 'A' within 0 to 7 before it is used as an index.
        ASSERT_GE(letter, 'A');
        ASSERT_LT(letter, 'A' + kThreads);
        // A letter met twice would mean that one job arrived twice and another is missing.
        EXPECT_FALSE(seen[letter - 'A']);
        seen[letter - 'A'] = true;
    }
    EXPECT_EQ(TestPrinterJobs(kPrinter).size(), static_cast<std::size_t>(kThreads));
}

}  // namespace
}  // namespace orvale::platform::test
