// The description cache: one entry per data file, use counts, trimming to
// 16 unused entries, failures without side effects, and use from several
// threads at once.
#include "common/description_cache.h"
#include "printers.h"

#include <atomic>
#include <functional>
#include <thread>

namespace orvale::test {

using namespace orvale::common;

namespace {

// Every test starts with an empty simulated spooler and an initialised, empty cache. The spooler
// and the cache are shared by the whole process, so both ends of a test have to reset them.
class DescriptionCache : public testing::Test {
protected:
    void SetUp() override {
        platform::ResetSpooler();
        platform::ResetBaseControls();
        folder_ = ScratchFolder("description-cache");
        InitPrinterDescriptionCache();
    }
    void TearDown() override {
        // Initialising again keeps what is cached, so without this call the next test in the same
        // process would start with the entries of this one.
        FreePrinterDescriptionCache();
        platform::ResetSpooler();
        platform::ResetBaseControls();
    }

    // Printer "P<i>" with its own description file (model "Machine <i>").
    void AddMachine(int i) {
        // The width tells the machines apart as well as the model does: machine 5 is 105000 wide.
        // A mixed-up cache entry therefore shows in the data, not just in the pointer.
        DescriptionSource s = PlainMachine(100000 + i * 1000, 200000);
        s.model = "Machine " + std::to_string(i);
        const auto path = WriteDescriptionFile(folder_ / ("m" + std::to_string(i) + ".plt"), s);
        AddPrinter(Name(i), WidePath(path));
    }
    static std::u16string Name(int i) { return u"P" + platform::Utf8ToUtf16(std::to_string(i)); }

    // Each call that succeeds adds one use, which the caller gives back with
    // ReleasePrinterDescription. The printer is open only during the call; the description belongs
    // to the cache and outlives it. The null buffer with capacity 0 means that no model name is
    // wanted.
    PrinterDescription* Get(int i) {
        OpenedPrinter printer(Name(i));
        return GetPrinterDescription(printer.get(), nullptr, 0);
    }

    std::filesystem::path folder_;
};

TEST_F(DescriptionCache, OneEntryPerDataFileWithUseCounts) {
    AddMachine(1);
    PrinterDescription* first = Get(1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->ModelName, "Machine 1");
    // A second lookup gives the same pointer and raises the count to 2 instead of loading the file
    // again.
    EXPECT_EQ(Get(1), first);
    EXPECT_EQ(PrinterDescriptionCacheSize(), 1u);
    EXPECT_EQ(PrinterDescriptionUseCount(first), 2);

    EXPECT_TRUE(ReleasePrinterDescription(first));
    EXPECT_EQ(PrinterDescriptionUseCount(first), 1);
    EXPECT_TRUE(ReleasePrinterDescription(first));
    EXPECT_TRUE(ReleasePrinterDescription(first));  // never below 0
    EXPECT_EQ(PrinterDescriptionUseCount(first), 0);
    // Released descriptions stay loaded and are found again.
    EXPECT_EQ(PrinterDescriptionCacheSize(), 1u);
    // The count goes from 0 to 1, so the surplus release above has left no debt behind.
    EXPECT_EQ(Get(1), first);
    EXPECT_EQ(PrinterDescriptionUseCount(first), 1);

    // This block has never been in the cache, so releasing it is refused, as it is for null.
    PrinterDescription stranger{};
    EXPECT_FALSE(ReleasePrinterDescription(&stranger));
    EXPECT_FALSE(ReleasePrinterDescription(nullptr));
}

TEST_F(DescriptionCache, DataFilePathsCompareWithoutCase) {
    AddMachine(1);
    const auto path = WidePath(folder_ / "m1.plt");
    // The second printer names the same file in folded case. Machine 1 is looked up first under
    // the real spelling, because on a file system that minds case the folded path may not open;
    // the second lookup has to match the cached entry.
    AddPrinter(u"Shouting", platform::FoldCase(path));
    PrinterDescription* a = Get(1);
    OpenedPrinter other(u"Shouting");
    PrinterDescription* b = GetPrinterDescription(other.get(), nullptr, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(PrinterDescriptionCacheSize(), 1u);
    EXPECT_EQ(PrinterDescriptionUseCount(a), 2);
}

TEST_F(DescriptionCache, ModelNameIsTheDriverNameCutToTheCapacity) {
    AddPrinter(u"Long", WidePath(WriteDescriptionFile(folder_ / "long.plt", PlainMachine())),
               u"Quarne Fiber Laser Engraver Model 2000 XL");
    // The capacity counts the terminating NUL: 8 leaves room for the 7 characters of "Quarne ",
    // and 1 leaves only the NUL. The driver name has 41 characters, so even a buffer of 64 gets
    // the first 31.
    struct Case {
        DWORD capacity;
        std::u16string expected;
    } cases[] = {
        {1, u""},
        {8, u"Quarne "},
        {32, u"Quarne Fiber Laser Engraver Mod"},
        {64, u"Quarne Fiber Laser Engraver Mod"},  // never more than 31
    };
    for (const Case& c : cases) {
        WCHAR name[64];
        // The filling makes any write past the terminator visible.
        std::fill(std::begin(name), std::end(name), u'#');
        OpenedPrinter printer(u"Long");
        PrinterDescription* d = GetPrinterDescription(printer.get(), name, c.capacity);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(std::u16string(name), c.expected) << "capacity " << c.capacity;
        // This is the first character after the NUL. For capacity 8 the NUL is at index 7 and
        // index 8 must still hold the filling, so the rest of the buffer is not padded either.
        EXPECT_EQ(name[c.expected.size() + 1], u'#') << "capacity " << c.capacity;
        ReleasePrinterDescription(d);
    }
}

TEST_F(DescriptionCache, SeventeenHeldDescriptionsAllStayUntilReleased) {
    std::vector<PrinterDescription*> held;
    for (int i = 0; i < 17; ++i) {
        AddMachine(i);
        held.push_back(Get(i));
        ASSERT_NE(held.back(), nullptr);
    }
    EXPECT_EQ(PrinterDescriptionCacheSize(), 17u);
    // Each width still fits its machine, so going past 16 entries has not reused a held one.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(held[i]->MaxWidth, 100000 + i * 1000) << i;

    // Machine 0 is the least recently used; once unused it is the one to go.
    for (int i = 0; i < 17; ++i) ReleasePrinterDescription(held[i]);
    EXPECT_EQ(Get(5), held[5]);
    EXPECT_EQ(PrinterDescriptionCacheSize(), 16u);
    // A count of -1 means the cache no longer knows the pointer. From here on held[0] may only be
    // compared, not read through.
    EXPECT_EQ(PrinterDescriptionUseCount(held[0]), -1);
    for (int i = 1; i < 17; ++i) EXPECT_GE(PrinterDescriptionUseCount(held[i]), 0) << i;
}

TEST_F(DescriptionCache, HeldEntriesAreNeverTrimmed) {
    std::vector<PrinterDescription*> held;
    for (int i = 0; i < 20; ++i) {
        AddMachine(i);
        held.push_back(Get(i));
    }
    EXPECT_EQ(PrinterDescriptionCacheSize(), 20u);
    // Releasing two lets the next lookup remove exactly those two.
    ReleasePrinterDescription(held[3]);
    ReleasePrinterDescription(held[7]);
    EXPECT_EQ(Get(0), held[0]);
    // 20 less the two released is 18. That is still above 16, but the others are in use and have
    // to stay.
    EXPECT_EQ(PrinterDescriptionCacheSize(), 18u);
    EXPECT_EQ(PrinterDescriptionUseCount(held[3]), -1);
    EXPECT_EQ(PrinterDescriptionUseCount(held[7]), -1);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 19}) EXPECT_GE(PrinterDescriptionUseCount(held[i]), 1) << i;
}

TEST_F(DescriptionCache, FailuresGiveNoDescriptionAndLeaveTheCacheAlone) {
    AddMachine(1);
    // P1 is now cached and held. The fault cases below use it all the same: the driver information
    // names the data file, so a lookup fails without it even when the description is already
    // loaded.
    ASSERT_NE(Get(1), nullptr);
    AddPrinter(u"Missing", WidePath(folder_ / "none.plt"));
    AddPrinter(u"Broken", WidePath(WriteBytes(folder_ / "broken.plt", std::vector<std::uint8_t>(255, 0))));
    // Only the name is set, so this printer exists and opens but has no driver to ask about.
    platform::TestPrinter noDriver;
    noDriver.name = u"NoDriver";
    platform::AddTestPrinter(noDriver);

    struct Case {
        const char* name;
        std::u16string printer;
        std::function<void()> fault;
    } cases[] = {
        {"data file missing", u"Missing", nullptr},
        {"data file short", u"Broken", nullptr},
        {"printer without driver", u"NoDriver", nullptr},
        {"driver information not read", u"P1",
         [] { platform::FailNthSpoolerCall(platform::SpoolerCall::GetPrinterDriver, 2, ERROR_NOT_ENOUGH_MEMORY); }},
        {"no memory for the driver information", u"P1", [] { platform::FailNthLocalAlloc(1); }},
    };
    for (const Case& c : cases) {
        OpenedPrinter printer(c.printer);
        // The fault is set after the printer is open, so that opening it cannot use up the counted
        // call. GetPrinterDriver is normally called once for the size and once for the data;
        // failing the second call hits the reading.
        if (c.fault) c.fault();
        const std::size_t before = PrinterDescriptionCacheSize();
        EXPECT_EQ(GetPrinterDescription(printer.get(), nullptr, 0), nullptr) << c.name;
        EXPECT_EQ(PrinterDescriptionCacheSize(), before) << c.name;
        // A fault that was not reached would otherwise strike in the next case.
        platform::ClearSpoolerCallFaults();
        platform::ClearAllocationFaults();
    }
    EXPECT_EQ(GetPrinterDescription(nullptr, nullptr, 0), nullptr);
}

TEST_F(DescriptionCache, NoDescriptionBeforeInitOrAfterFree) {
    AddMachine(1);
    FreePrinterDescriptionCache();
    // The printer and its file still exist, so the null comes from the missing cache alone.
    EXPECT_EQ(Get(1), nullptr);
    InitPrinterDescriptionCache();
    PrinterDescription* d = Get(1);
    ASSERT_NE(d, nullptr);
    InitPrinterDescriptionCache();  // a second call keeps what is cached
    EXPECT_EQ(PrinterDescriptionUseCount(d), 1);
}

TEST_F(DescriptionCache, ManyThreadsShareTheCache) {
    constexpr int kMachines = 24;  // more than the cache keeps
    for (int i = 0; i < kMachines; ++i) AddMachine(i);
    std::atomic<int> wrong{0};
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 150; ++round) {
                // 5 and 24 have no common factor, so every thread passes through all 24 machines
                // in 24 rounds. The threads start 7 apart: thread 1 begins with 7, 12, 17, thread
                // 2 with 14, 19, 0.
                const int i = (t * 7 + round * 5) % kMachines;
                OpenedPrinter printer(Name(i));
                PrinterDescription* d = GetPrinterDescription(printer.get(), nullptr, 0);
                if (d == nullptr) {
                    ++missing;
                    continue;
                }
                // A held description stays valid while other threads trim.
                if (std::string(d->ModelName) != "Machine " + std::to_string(i) || d->MaxWidth != 100000 + i * 1000) {
                    ++wrong;
                }
                // Yielding while the description is held gives the other threads a chance to look
                // up and trim in between.
                std::this_thread::yield();
                if (!ReleasePrinterDescription(d)) ++wrong;
            }
        });
    }
    // All threads must be joined before the counters are read, and a std::thread destroyed while
    // joinable would end the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(missing.load(), 0);
    EXPECT_LE(PrinterDescriptionCacheSize(), 17u);
}

}  // namespace
}  // namespace orvale::test
