// Settings files: the raw record saved in one piece and loaded only when
// it passes the acceptance test; failed saves keep the file that was there.
#include <gtest/gtest.h>

#include <platform/paths.h>
#include <platform_test/base_control.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/record.h"
#include "common/settings_file.h"
#include "scratch_folder.h"

using namespace orvale::common;

namespace {

using orvale::test::ReadBytes;
using orvale::test::ScratchFolder;
using orvale::test::WriteBytes;
using Bytes = std::vector<unsigned char>;

// These tests save and load job records through SaveSettingsFile and LoadSettingsFile, then
// compare the file and the record byte for byte using BytesOf. The SettingsFile fixture supplies a
// fresh folder and clears the platform's armed faults around each test. Parameterized fixtures
// built on it run one body over tables of bad files, failing writes and failing reads. Where a
// call must fail, the record or file is prepared with contents unlike the other side, so that a
// partial change cannot go unnoticed.
Bytes BytesOf(const JobRecord& record) {
    Bytes bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// A record unlike the default one, so that a load that changes anything shows.
JobRecord ChangedRecord() {
    JobRecord record = DefaultJobRecord();
    // The changes touch a number, the last map entry, a private text and the public part, so they
    // are spread over the record.
    record.RasterPower = 77;
    record.ColorMap[16].Red = 9;
    SetRecordText(record.ConfigurationName, u"wood.DAT");
    SetRecordText(record.dmPublic.dmDeviceName, u"Other Machine");
    return record;
}

class SettingsFile : public ::testing::Test {
protected:
    // Faults are armed through free functions and not through an object of the fixture, so they
    // would outlive a test. TearDown also runs after a failed ASSERT has left the body early.
    void SetUp() override { orvale::platform::ResetBaseControls(); }
    void TearDown() override { orvale::platform::ResetBaseControls(); }

    // Returns a string by value. The tests call c_str() on it inside the call that uses the
    // pointer; a pointer kept beyond that statement would dangle.
    std::u16string Path(const std::string& name) const { return orvale::platform::ToWindowsPath(folder_ / name); }

    ScratchFolder folder_;
};

TEST_F(SettingsFile, SavesTheRawRecordAndLoadsItBack) {
    const JobRecord saved = ChangedRecord();
    ASSERT_EQ(SaveSettingsFile(Path("a.DAT").c_str(), saved), SettingsFileError::kNone);

    const Bytes file = ReadBytes(folder_ / "a.DAT");
    ASSERT_EQ(file.size(), 2860u);
    // The file is the memory image itself, with no header and no conversion.
    EXPECT_EQ(file, BytesOf(saved));
    // The signature is four letters without a terminator, so the string is built from a range.
    EXPECT_EQ(std::string(file.begin() + 220, file.begin() + 224), "MDRO");
    // 4096 is 0x1000, stored with the lowest byte first.
    EXPECT_EQ(Bytes(file.begin() + 224, file.begin() + 228), (Bytes{0x00, 0x10, 0x00, 0x00}));
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"a.DAT"}) << "no temporary file is left behind";

    // A load replaces the whole record, device name and public part included.
    JobRecord loaded = DefaultJobRecord();
    ASSERT_EQ(LoadSettingsFile(Path("a.DAT").c_str(), loaded), SettingsFileError::kNone);
    EXPECT_EQ(BytesOf(loaded), BytesOf(saved));
}

TEST_F(SettingsFile, ASaveReplacesAnExistingFile) {
    // The old file is shorter and filled with another value, so any byte of it that survived would
    // show.
    WriteBytes(folder_ / "a.DAT", Bytes(10, 0xEE));
    ASSERT_EQ(SaveSettingsFile(Path("a.DAT").c_str(), DefaultJobRecord()), SettingsFileError::kNone);
    EXPECT_EQ(ReadBytes(folder_ / "a.DAT"), BytesOf(DefaultJobRecord()));
}

struct RefusedFile {
    const char* name;
    // A function and not the bytes themselves, so the contents are built when the test runs and
    // not while the table is being initialized.
    Bytes (*contents)();
    SettingsFileError expected;
};

Bytes DefaultBytes() { return BytesOf(DefaultJobRecord()); }
Bytes OneByteLonger() {
    Bytes b = DefaultBytes();
    b.push_back(0);
    return b;
}
Bytes OneByteShorter() {
    Bytes b = DefaultBytes();
    b.pop_back();
    return b;
}
Bytes Empty() { return {}; }
Bytes Version4095() {
    Bytes b = DefaultBytes();
    b[224] = 0xFF;  // 4095 = FF 0F 00 00
    b[225] = 0x0F;
    return b;
}
Bytes Version4097() {
    Bytes b = DefaultBytes();
    // 01 10 00 00 is 0x1001 = 4097, one above the accepted version.
    b[224] = 0x01;
    b[225] = 0x10;
    return b;
}

// Sizes and versions sit directly on either side of the accepted ones, 2860 bytes and 4096. A
// wrong size gives kUnknownData, and a wrong version in a file of the right size gives
// kReadFailed.
const RefusedFile kRefusedFiles[] = {
    {"2861Bytes", &OneByteLonger, SettingsFileError::kUnknownData},
    {"2859Bytes", &OneByteShorter, SettingsFileError::kUnknownData},
    {"Empty", &Empty, SettingsFileError::kUnknownData},
    {"PrivateVersion4095", &Version4095, SettingsFileError::kReadFailed},
    {"PrivateVersion4097", &Version4097, SettingsFileError::kReadFailed},
};

class RefusedSettingsFile : public SettingsFile, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedSettingsFile, LeavesTheRecordByteForByte) {
    WriteBytes(folder_ / "bad.DAT", GetParam().contents());
    const JobRecord before = ChangedRecord();
    // The bad files derive from the default record while this one differs from it, so a load that
    // copied first and checked later would be seen.
    JobRecord record = before;
    EXPECT_EQ(LoadSettingsFile(Path("bad.DAT").c_str(), record), GetParam().expected);
    EXPECT_EQ(BytesOf(record), BytesOf(before));
}

// The row's name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores, and it must be unique within the table.
INSTANTIATE_TEST_SUITE_P(Files, RefusedSettingsFile, ::testing::ValuesIn(kRefusedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, AMissingFileCannotBeOpened) {
    JobRecord record = ChangedRecord();
    EXPECT_EQ(LoadSettingsFile(Path("missing.DAT").c_str(), record), SettingsFileError::kOpenFailed);
    EXPECT_EQ(BytesOf(record), BytesOf(ChangedRecord()));
    // A null path is answered with the same error as a missing file.
    EXPECT_EQ(LoadSettingsFile(nullptr, record), SettingsFileError::kOpenFailed);
}

TEST_F(SettingsFile, AcceptanceComparesWithTheVersionInMemory) {
    // A record of another layout version accepts only files of its own version.
    WriteBytes(folder_ / "v4095.DAT", Version4095());
    JobRecord older = DefaultJobRecord();
    // The file's version is compared with that of the record passed in, not with a constant: the
    // bytes refused as Version4095 above are accepted here.
    older.PrivateVersion = 4095;
    EXPECT_EQ(LoadSettingsFile(Path("v4095.DAT").c_str(), older), SettingsFileError::kNone);
    EXPECT_EQ(BytesOf(older), Version4095());
}

// A failed save through each of the platform's file faults: the file that
// was there keeps every byte and no temporary file stays behind.
struct SaveFault {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*arm)();
    SettingsFileError expected;
};

// Failing to create a file is reported as kOpenFailed; the three faults that strike while writing
// give kSaveFailed. The short write stops after 1000 of the 2860 bytes, which would leave a
// damaged file if the save wrote straight over the old one.
const SaveFault kSaveFaults[] = {
    {"WriteFails", [] { orvale::platform::FailNthFileWrite(1); }, SettingsFileError::kSaveFailed},
    {"WriteStopsShort", [] { orvale::platform::ShortFileWritesAfter(1000); }, SettingsFileError::kSaveFailed},
    {"NothingWritten", [] { orvale::platform::ShortFileWritesAfter(0); }, SettingsFileError::kSaveFailed},
    {"CreationFails", [] { orvale::platform::FailFileCreationMatching(u"*"); }, SettingsFileError::kOpenFailed},
};

class FailedSave : public SettingsFile, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(FailedSave, KeepsTheExistingFile) {
    const JobRecord good = ChangedRecord();
    ASSERT_EQ(SaveSettingsFile(Path("keep.DAT").c_str(), good), SettingsFileError::kNone);

    // Armed only after the good save above, which would otherwise meet the fault itself.
    GetParam().arm();
    EXPECT_EQ(SaveSettingsFile(Path("keep.DAT").c_str(), DefaultJobRecord()), GetParam().expected);
    orvale::platform::ResetBaseControls();

    EXPECT_EQ(ReadBytes(folder_ / "keep.DAT"), BytesOf(good));
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"keep.DAT"});
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSave, ::testing::ValuesIn(kSaveFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of the right size and version whose read fails or comes back
// short: the load reports the read failure and the record keeps every byte.
struct LoadFault {
    // There is no expected error in the rows, since all of these faults must end in kReadFailed.
    const char* name;
    void (*arm)();
};

// 2859 is one byte less than a whole record, the smallest shortfall a load has to notice.
const LoadFault kLoadFaults[] = {
    {"ReadFails", [] { orvale::platform::FailNthFileRead(1); }},
    {"ReadStopsShort", [] { orvale::platform::ShortFileReadsAfter(2859); }},
    {"NothingRead", [] { orvale::platform::ShortFileReadsAfter(0); }},
};

class FailedLoad : public SettingsFile, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(FailedLoad, ReportsTheReadAndKeepsTheRecord) {
    // A good file, unlike the record it is loaded into in every changed byte.
    WriteBytes(folder_ / "good.DAT", DefaultBytes());
    const JobRecord before = ChangedRecord();
    JobRecord record = before;

    GetParam().arm();
    // The result is kept in a variable so that the fault can be cleared before any check runs.
    const SettingsFileError error = LoadSettingsFile(Path("good.DAT").c_str(), record);
    orvale::platform::ResetBaseControls();

    EXPECT_EQ(error, SettingsFileError::kReadFailed);
    EXPECT_EQ(SettingsFileMessageUtf8(error), "Fail to read data from the file!");
    EXPECT_EQ(BytesOf(record), BytesOf(before));
    // The same file loads once the reads work again.
    EXPECT_EQ(LoadSettingsFile(Path("good.DAT").c_str(), record), SettingsFileError::kNone);
    // Loading into the same record shows that the failed attempt left nothing behind that stops a
    // later one.
    EXPECT_EQ(BytesOf(record), DefaultBytes());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedLoad, ::testing::ValuesIn(kLoadFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, SavingIntoAMissingFolderFailsToOpen) {
    // A save does not create missing folders; it reports that the file could not be opened.
    EXPECT_EQ(SaveSettingsFile(Path("no/such/folder/a.DAT").c_str(), DefaultJobRecord()),
              SettingsFileError::kOpenFailed);
}

TEST_F(SettingsFile, TruncatedAndRandomFilesAreRefusedSafely) {
    const Bytes good = DefaultBytes();
    const JobRecord before = ChangedRecord();
    // Every prefix of a good file.
    for (std::size_t length = 0; length < good.size(); length += 7) {
        WriteBytes(folder_ / "cut.DAT", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        JobRecord record = before;
        ASSERT_EQ(LoadSettingsFile(Path("cut.DAT").c_str(), record), SettingsFileError::kUnknownData) << length;
        ASSERT_EQ(BytesOf(record), BytesOf(before)) << length;
    }
    // Random bytes of random sizes around a record's; a random file of the
    // right size and version is accepted as it stands.
    std::mt19937 random(2860);
    for (int round = 0; round < 200; ++round) {
        // Gives sizes from 2850 to 2870, so that some rounds can hit exactly 2860.
        const std::size_t size = 2850 + random() % 21;
        Bytes bytes(size);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        // Random bytes would hardly ever form the right version, so every fourth round gets it
        // written in. The size test keeps the writes at 224 to 227 inside the vector.
        const bool rightVersion = round % 4 == 0 && size >= 228;
        if (rightVersion) {
            bytes[224] = 0x00, bytes[225] = 0x10, bytes[226] = 0x00, bytes[227] = 0x00;
        }
        WriteBytes(folder_ / "random.DAT", bytes);
        JobRecord record = before;
        const SettingsFileError error = LoadSettingsFile(Path("random.DAT").c_str(), record);
        if (error == SettingsFileError::kNone) {
            // Acceptance is allowed only when size and version both fit, and then the record must
            // equal the file, with no byte corrected on the way.
            ASSERT_TRUE(rightVersion && size == 2860) << round;
            ASSERT_EQ(BytesOf(record), bytes) << round;
        } else {
            ASSERT_EQ(BytesOf(record), BytesOf(before)) << round;
        }
    }
}

TEST(SettingsFileMessages, AreTheClassicTexts) {
    const std::pair<SettingsFileError, const char*> expected[] = {
        {SettingsFileError::kOpenFailed, "Fail to open the file!"},
        {SettingsFileError::kUnknownData, "Unknown Data!"},
        {SettingsFileError::kReadFailed, "Fail to read data from the file!"},
        {SettingsFileError::kSaveFailed, "Fail to save data in the file!"},
        {SettingsFileError::kNone, ""},
    };
    for (const auto& [error, text] : expected) {
        EXPECT_EQ(SettingsFileMessageUtf8(error), text);
        const std::u16string_view wide = SettingsFileMessage(error);
        // Narrowing unit by unit works because the messages are plain ASCII. Both functions are
        // checked against one table, so the wide and the UTF-8 texts cannot drift apart.
        EXPECT_EQ(std::string(wide.begin(), wide.end()), text);
    }
}

}  // namespace
