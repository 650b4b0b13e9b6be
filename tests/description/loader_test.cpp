// Reading description files: the in-memory block, refused files, and byte
// sequences that must neither crash the loader nor make it read outside.
#include "loading.h"

#include <gtest/gtest.h>
#include <platform_test/base_control.h>

#include <functional>
#include <random>

namespace orvale::test {
namespace {

// A machine with all three parts present, none of whose forms the filter removes, so counts and
// positions in the loaded block can be compared with the file directly.
DescriptionSource MachineWithParts() {
    DescriptionSource s = PlainMachine();
    s.flags = 0;  // a pen device keeps its pen entries
    s.firstPart = {1, 2, 3, 4, 5};
    s.forms = {Form("Bed", 609600, 304800), Form("Letter", 215900, 279400)};
    s.penEntries = {1, 2, 3};
    s.pens = 3;
    return s;
}

TEST(DescriptionBlock, HeaderIsTheFilesFirst232BytesWithHeaderSize280) {
    const auto file = DescriptionBytes(MachineWithParts());
    const auto d = LoadBytes(file);
    ASSERT_NE(d, nullptr);
    auto block = reinterpret_cast<const std::uint8_t*>(d.get());
    // The file ends its header with three 8-byte triples, 232 + 24 = 256. In memory each holds a
    // pointer and takes 16 bytes, 232 + 48 = 280, so all that follows moves by 24.
    EXPECT_EQ(d->HeaderSize, 280);
    // The corrections change the flags (0 -> 0x202) and nothing else up to 232 here.
    for (std::size_t i = 0; i < 232; ++i) {
        // Skips the two fields that differ by design: the header size at 8 and 9, and the flags
        // from 68 to 71.
        if (i == 8 || i == 9 || (i >= 68 && i < 72)) continue;
        EXPECT_EQ(block[i], file[i]) << "offset " << i;
    }
    EXPECT_EQ(d->Flags, 0x202u);
    // The variable data follows exactly as in the file.
    EXPECT_EQ(0, std::memcmp(block + 280, file.data() + 256, file.size() - 256));
}

TEST(DescriptionBlock, PartsLieAtTheirFileOffsetPlus24) {
    const auto file = DescriptionBytes(MachineWithParts());
    const auto d = LoadBytes(file);
    ASSERT_NE(d, nullptr);
    auto block = reinterpret_cast<const std::uint8_t*>(d.get());
    // Pairs a loaded part with the place of its triple in the file. The part is held by reference,
    // so `d` must outlive the list.
    struct Expect {
        const DescriptionPart& part;
        std::size_t tripleOffset;
    };
    for (const Expect& e : {Expect{d->FirstPart, 232}, Expect{d->FormPart, 240}, Expect{d->PenPart, 248}}) {
        std::uint16_t count, size;
        std::uint32_t offset;
        // Copied byte by byte because a position in a byte vector need not suit the alignment of
        // the wider types.
        std::memcpy(&count, file.data() + e.tripleOffset, 2);
        std::memcpy(&size, file.data() + e.tripleOffset + 2, 2);
        std::memcpy(&offset, file.data() + e.tripleOffset + 4, 4);
        EXPECT_EQ(e.part.Count, count);
        EXPECT_EQ(e.part.EntrySize, size);
        // A part that starts right behind the file header, at 256, must be found at 280 in the
        // block.
        EXPECT_EQ(e.part.pData, block + offset + 24) << "part at " << e.tripleOffset;
    }
    EXPECT_EQ(GetDescriptionForm(*d, 1).Width, 215900);
    EXPECT_EQ(GetDescriptionPen(*d, 2), 3);
}

TEST(DescriptionBlock, CopyMovesThePartPointersIntoTheCopy) {
    const auto d = Load(MachineWithParts());
    ASSERT_NE(d, nullptr);
    // The copy starts 8 bytes into the buffer, which leaves room for it to end exactly at the last
    // byte and shows that it is built at the address given.
    std::vector<std::uint8_t> room(PrinterDescriptionSize(*d) + 8);
    PrinterDescription* copy = CopyPrinterDescription(*d, room.data() + 8);
    ASSERT_EQ(static_cast<void*>(copy), room.data() + 8);
    const auto* original = reinterpret_cast<const std::uint8_t*>(d.get());
    for (auto part : {&PrinterDescription::FirstPart, &PrinterDescription::FormPart, &PrinterDescription::PenPart}) {
        // Compares distances from the start of each block, not addresses. Pointers copied
        // unchanged would still lead into the original and give a wrong distance here.
        EXPECT_EQ((copy->*part).pData - reinterpret_cast<std::uint8_t*>(copy), (d.get()->*part).pData - original);
    }
    EXPECT_EQ(0, std::memcmp(room.data() + 8 + 280, original + 280, d->VariableSize));
    EXPECT_STREQ(GetDescriptionForm(*copy, 0).Name, "Bed");

    // A part that is absent stays absent in the copy.
    const auto bare = Load(PlainMachine());
    ASSERT_NE(bare, nullptr);
    // Exactly the reported size, with no spare byte, so that size must be enough for the copy.
    std::vector<std::uint8_t> room2(PrinterDescriptionSize(*bare));
    PrinterDescription* copy2 = CopyPrinterDescription(*bare, room2.data());
    // A null pointer must not be moved along with the block, or an absent part would seem to have
    // data.
    EXPECT_EQ(copy2->FormPart.pData, nullptr);
    EXPECT_EQ(copy2->PenPart.pData, nullptr);
}

// `spoil` changes a good file in place, and `fault` is the one reason the loader must give for it.
struct RefusedCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    DescriptionFault fault;
};

// Writes one part's entry in the file header: count at `at`, entry size two bytes on, offset four
// bytes on.
void SetTriple(std::vector<std::uint8_t>& f, std::size_t at, std::uint16_t count, std::uint16_t size,
               std::uint32_t offset) {
    Patch<std::uint16_t>(f, at, count);
    Patch<std::uint16_t>(f, at + 2, size);
    Patch<std::uint32_t>(f, at + 4, offset);
}

// Each row breaks one rule. "Forms past the end" needs 3 * 56 = 168 bytes where 100 are left. At
// the huge offset, 0xFFFFFFF0 + 56 wraps to 40 in 32 bits, so a range check done in that width
// would be fooled. Header size 280 is right in memory but wrong in a file.
const RefusedCase kRefused[] = {
    {"255 bytes", [](auto& f) { f.resize(255); }, DescriptionFault::ShortHeader},
    {"empty file", [](auto& f) { f.clear(); }, DescriptionFault::ShortHeader},
    {"signature Plog", [](auto& f) { f[3] = 'g'; }, DescriptionFault::BadSignature},
    {"signature in lower case", [](auto& f) { f[0] = 'p'; }, DescriptionFault::BadSignature},
    {"header size 260", [](auto& f) { Patch<std::uint16_t>(f, 8, 260); }, DescriptionFault::BadHeaderSize},
    {"header size 280", [](auto& f) { Patch<std::uint16_t>(f, 8, 280); }, DescriptionFault::BadHeaderSize},
    {"variable size 0", [](auto& f) { Patch<std::uint16_t>(f, 10, 0); }, DescriptionFault::NoVariableData},
    {"variable data cut short", [](auto& f) { f.pop_back(); }, DescriptionFault::ShortVariableData},
    {"variable size beyond the file", [](auto& f) { Patch<std::uint16_t>(f, 10, 0xFFFF); },
     DescriptionFault::ShortVariableData},
    {"forms past the end", [](auto& f) { SetTriple(f, 240, 3, 56, static_cast<std::uint32_t>(f.size() - 100)); },
     DescriptionFault::PartOutOfRange},
    {"forms at an offset inside the header", [](auto& f) { SetTriple(f, 240, 1, 56, 100); },
     DescriptionFault::PartOutOfRange},
    {"forms at a huge offset", [](auto& f) { SetTriple(f, 240, 1, 56, 0xFFFFFFF0u); }, DescriptionFault::PartOutOfRange},
    {"form count beyond the data", [](auto& f) { Patch<std::uint16_t>(f, 240, 0xFFFF); },
     DescriptionFault::PartOutOfRange},
    {"pens past the end", [](auto& f) { SetTriple(f, 248, 400, 2, 256); }, DescriptionFault::PartOutOfRange},
    {"first part larger than the data", [](auto& f) { SetTriple(f, 232, 1, 0xFFFF, 256); },
     DescriptionFault::PartOutOfRange},
};

class RefusedFile : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, GivesNoDescription) {
    auto file = DescriptionBytes(MachineWithParts());
    GetParam().spoil(file);
    DescriptionFault fault = DescriptionFault::None;
    // Cleared first, so that the error checked below must have been set by this load and not by an
    // earlier one.
    SetLastError(0);
    EXPECT_EQ(LoadBytes(file, &fault), nullptr);
    EXPECT_EQ(fault, GetParam().fault) << DescribeDescriptionFault(fault);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

INSTANTIATE_TEST_SUITE_P(Loader, RefusedFile, testing::ValuesIn(kRefused), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(Loader, MissingFileCannotBeOpened) {
    DescriptionFault fault = DescriptionFault::None;
    EXPECT_EQ(LoadFile(ScratchFolder("description-missing") / "none.plt", &fault), nullptr);
    // A file that is not there has its own fault, apart from those for bad content.
    EXPECT_EQ(fault, DescriptionFault::CannotOpen);
}

TEST(Loader, AllocationFailureGivesNoDescription) {
    const auto file = DescriptionBytes(MachineWithParts());
    platform::FailNthLocalAlloc(1);
    DescriptionFault fault = DescriptionFault::None;
    const auto d = LoadBytes(file, &fault);
    // Lifted before the checks, since the last one loads the same bytes again to show that the
    // failure leaves nothing behind.
    platform::ClearAllocationFaults();
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(fault, DescriptionFault::NoMemory);
    EXPECT_NE(LoadBytes(file), nullptr);
}

TEST(Loader, ExtraBytesAfterTheVariableDataAreIgnored) {
    auto file = DescriptionBytes(MachineWithParts());
    file.insert(file.end(), 100, 0xEE);
    const auto d = LoadBytes(file);
    ASSERT_NE(d, nullptr);
    // The block has the size of the file without the 100 added bytes, plus the 24 by which the
    // header grows. What the header does not count is not copied.
    EXPECT_EQ(PrinterDescriptionSize(*d), file.size() - 100 + 24);
}

TEST(Loader, EveryTruncationIsRefused) {
    const auto file = DescriptionBytes(MachineWithParts());
    // Runs from the empty file to one byte short of the whole. Below 256 bytes the header is
    // incomplete, from there on the variable data is.
    for (std::size_t size = 0; size < file.size(); ++size) {
        const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(LoadBytes(cut), nullptr) << size << " bytes";
    }
}

// A loaded block's parts must lie inside it; reading every entry of every
// part then stays inside the allocation (checked by the sanitizer builds).
void ExpectPartsInside(const PrinterDescription& d) {
    // Part data may start no earlier than right behind the 280-byte header.
    const auto* begin = reinterpret_cast<const std::uint8_t*>(&d) + 280;
    const auto* end = reinterpret_cast<const std::uint8_t*>(&d) + PrinterDescriptionSize(d);
    for (auto part : {&PrinterDescription::FirstPart, &PrinterDescription::FormPart, &PrinterDescription::PenPart}) {
        const DescriptionPart& p = d.*part;
        // An absent part must also have a count of 0, as code that loops over the count would
        // otherwise follow the null pointer.
        if (p.pData == nullptr) {
            EXPECT_EQ(p.Count, 0);
            continue;
        }
        EXPECT_GE(p.pData, begin);
        // The product is formed in std::size_t: two 16-bit values of 65535 give more than an int
        // can hold.
        EXPECT_LE(p.pData + std::size_t{p.Count} * p.EntrySize, end);
    }
    // Unsigned, so adding up arbitrary widths wraps instead of overflowing. The value does not
    // matter, only that each entry is read.
    unsigned sum = 0;
    for (std::size_t i = 0; d.FormPart.pData && i < d.FormPart.Count; ++i) sum += GetDescriptionForm(d, i).Width;
    for (std::size_t i = 0; d.PenPart.pData && i < d.PenPart.Count; ++i) sum += GetDescriptionPen(d, i);
    (void)sum;
}

TEST(Loader, RandomBytesNeverCrashOrReadOutside) {
    // The fixed seed gives the same files on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    const auto good = DescriptionBytes(MachineWithParts());
    int loaded = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<std::uint8_t> file = good;
        if (round % 3 == 0) {
            // Entirely random, sometimes with a valid start.
            file.resize(random() % 700);
            for (auto& b : file) b = static_cast<std::uint8_t>(random());
            // Reached on every sixth round. A right signature and header size carry random data
            // past the first checks; 12 bytes are enough to hold both and the variable size behind
            // them.
            if (file.size() >= 12 && round % 2 == 0) {
                std::memcpy(file.data(), "Plot", 4);
                Patch<std::uint16_t>(file, 8, 256);
            }
        } else {
            // The good file with random bytes changed, header triples included.
            const int changes = 1 + static_cast<int>(random() % 12);
            for (int i = 0; i < changes; ++i) {
                // One round in three aims at bytes 232 to 255, the three triples, where counts,
                // sizes and offsets lie; the next one changes bytes anywhere in the file.
                const std::size_t at = round % 3 == 1 ? 232 + random() % 24 : random() % file.size();
                file[at] = static_cast<std::uint8_t>(random());
            }
            // About a quarter of these files are cut as well, to any length from 0 up to the full
            // size.
            if (random() % 4 == 0) file.resize(random() % (file.size() + 1));
        }
        const auto d = LoadBytes(file);
        // Refusal is a valid outcome for a damaged file; only a block that was loaded has parts to
        // examine.
        if (d == nullptr) continue;
        ++loaded;
        ExpectPartsInside(*d);
    }
    // Without this the test would also pass if the loader refused all 600 files and no part was
    // ever examined.
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace orvale::test
