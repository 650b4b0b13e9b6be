// Temporary files as the raster passes use them: GetTempPathA, unique names
// from GetTempFileNameA, OpenFile and the HFILE calls.
#include "base_test_support.h"

#include <set>

namespace orvale::platform::testing {
namespace {

// Follows temporary files from the folder's name through unique names to opening, writing, reading
// and deleting. The fixture points TMPDIR at the scratch folder, so the files the tests create
// stay there. GetTempFileNameA gives a number from which the same name can be built again, and the
// life cycle test deletes its file that way. Later tests make chosen creations and writes fail, to
// check what the callers get back.
class BaseTempFiles : public BaseTest {
protected:
    void SetUp() override {
        BaseTest::SetUp();
        tmpdir_.emplace("TMPDIR", Scratch().c_str());
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the variable is put back before the base
        // fixture ends.
        tmpdir_.reset();
        BaseTest::TearDown();
    }
    std::string TempPath() {
        char path[MAX_PATH];
        // On success the result is the length without the ending zero, which is just what the
        // string needs.
        const DWORD n = GetTempPathA(MAX_PATH, path);
        return std::string(path, n);
    }

private:
    std::optional<ScopedEnv> tmpdir_;
};

TEST_F(BaseTempFiles, TempPathEndsWithASeparatorAndReportsTheSizeNeeded) {
    const std::string expected = Scratch().string() + "/";
    EXPECT_EQ(TempPath(), expected);
    char small[4];
    // When the buffer is too small the result counts the zero as well, so it is one more than the
    // length returned on success.
    EXPECT_EQ(GetTempPathA(sizeof small, small), expected.size() + 1);
    WCHAR wide[MAX_PATH];
    EXPECT_EQ(GetTempPathW(MAX_PATH, wide), expected.size());
    EXPECT_EQ(std::u16string(wide), Utf8ToUtf16(expected));
    // Hides the fixture's TMPDIR until the end of this test, which brings out the default folder.
    ScopedEnv none("TMPDIR", nullptr);
    EXPECT_EQ(TempPath(), "/tmp/");
}

TEST_F(BaseTempFiles, UniqueNamesAreCreatedAndRebuiltFromTheirNumber) {
    const std::string folder = TempPath();
    std::set<UINT> numbers;
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        char name[MAX_PATH];
        // Only the first three letters of the prefix count, so "orvale" here and "orv" below lead
        // to the same name. The number 0 asks for a new unique one.
        const UINT unique = GetTempFileNameA(folder.c_str(), "orvale", 0, name);
        ASSERT_NE(unique, 0u);
        numbers.insert(unique);
        names.insert(name);
        EXPECT_TRUE(std::filesystem::exists(name)) << "created, as Windows does";
        EXPECT_EQ(std::filesystem::file_size(name), 0u);
        char rebuilt[MAX_PATH];
        EXPECT_EQ(GetTempFileNameA(folder.c_str(), "orv", unique, rebuilt), unique);
        EXPECT_STREQ(rebuilt, name);
    }
    EXPECT_EQ(numbers.size(), 20u);
    EXPECT_EQ(names.size(), 20u);
    char name[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA(folder.c_str(), "orv", 0x1A2B, name), 0x1A2Bu);
    // The number is written in upper-case hexadecimal between the prefix and the ending .TMP.
    EXPECT_EQ(std::string(name), folder + "orv1A2B.TMP");
    EXPECT_FALSE(std::filesystem::exists(name)) << "a given number only builds the name";
}

TEST_F(BaseTempFiles, TempFileNameFailures) {
    char name[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA((Scratch() / "nowhere").c_str(), "orv", 0, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    // MAX_PATH - 14 is the longest folder the call takes, so this is one character too many. The
    // folder does not exist either, yet the length must be reported first.
    const std::string longPath(MAX_PATH - 13, 'x');
    EXPECT_EQ(GetTempFileNameA(longPath.c_str(), "orv", 0, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    // The number is not known beforehand, so a pattern picks the file. The refusal must come back
    // as an error.
    FailFileCreationMatching(u"*/orv*.TMP");
    EXPECT_EQ(GetTempFileNameA(TempPath().c_str(), "orv", 0, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(BaseTempFiles, PassFileLifeCycleThroughHfileCalls) {
    char name[MAX_PATH];
    const UINT unique = GetTempFileNameA(TempPath().c_str(), "orv", 0, name);
    ASSERT_NE(unique, 0u);
    OFSTRUCT info{};
    const HFILE file = OpenFile(name, &info, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
    EXPECT_STREQ(info.szPathName, name);
    std::string rows;
    // 300 steps give the bytes 0 to 255 and then 0 to 43, so zeros and line ends are included and
    // any text conversion would show.
    for (int i = 0; i < 300; ++i) rows += static_cast<char>(i);
    EXPECT_EQ(_lwrite(file, rows.data(), 200), 200u);
    EXPECT_EQ(_hwrite(file, rows.data() + 200, 100), 100);
    EXPECT_EQ(_llseek(file, 0, FILE_BEGIN), 0);
    std::string copied;
    char chunk[128];
    // 300 bytes in chunks of at most 128 take several reads. Zero at the end of the file stops the
    // loop, and so does a negative error, which the comparison would then reveal.
    for (long n; (n = _hread(file, chunk, sizeof chunk)) > 0;) copied.append(chunk, static_cast<std::size_t>(n));
    EXPECT_EQ(copied, rows);
    EXPECT_EQ(_llseek(file, 10, FILE_BEGIN), 10);
    EXPECT_EQ(_lwrite(file, rows.data(), 0), 0u) << "a zero-byte write cuts the file here";
    // Seeking to the end returns the file's length, so 10 proves the cut.
    EXPECT_EQ(_llseek(file, 0, FILE_END), 10);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lclose(file), HFILE_ERROR);

    char rebuilt[MAX_PATH];
    // The number alone leads back to the file, without the name kept from its creation.
    GetTempFileNameA(TempPath().c_str(), "orv", unique, rebuilt);
    EXPECT_NE(OpenFile(rebuilt, &info, OF_DELETE), HFILE_ERROR);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(OpenFile(rebuilt, &info, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, ERROR_FILE_NOT_FOUND);
}

TEST_F(BaseTempFiles, OpenFileModesAndFaults) {
    WriteHostFile("in.bin", "abc");
    OFSTRUCT info{};
    // The file was written as in.bin, so a host path with forward slashes must also be matched
    // without case.
    const std::string path = (Scratch() / "IN.BIN").string();
    const HFILE reader = OpenFile(path.c_str(), &info, OF_READ);
    ASSERT_NE(reader, HFILE_ERROR);
    EXPECT_EQ(_lwrite(reader, "x", 1), static_cast<UINT>(HFILE_ERROR)) << "opened for reading only";
    char byte = 0;
    EXPECT_EQ(_lread(reader, &byte, 1), 1u);
    EXPECT_EQ(byte, 'a');
    _lclose(reader);
    EXPECT_EQ(OpenFile((Scratch() / "none.bin").c_str(), &info, OF_READ), HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, ERROR_FILE_NOT_FOUND);
    // OF_EXIST only tests for the file and closes it again, so there is no handle to close here.
    EXPECT_EQ(OpenFile(path.c_str(), &info, OF_EXIST), TRUE);

    // Only the next creation fails; the same call succeeds afterwards with the writer below.
    FailNthFileCreation(1);
    EXPECT_EQ(OpenFile((Scratch() / "new.bin").c_str(), &info, OF_CREATE | OF_READWRITE), HFILE_ERROR);
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "new.bin"));

    const HFILE writer = OpenFile((Scratch() / "new.bin").c_str(), &info, OF_CREATE | OF_WRITE);
    ASSERT_NE(writer, HFILE_ERROR);
    // Two of the four bytes get through. A short write reports its count, while the failed write
    // after it reports HFILE_ERROR.
    ShortFileWritesAfter(2);
    EXPECT_EQ(_lwrite(writer, "abcd", 4), 2u);
    FailNthFileWrite(1);
    EXPECT_EQ(_hwrite(writer, "x", 1), HFILE_ERROR);
    _lclose(writer);
}

}  // namespace
}  // namespace orvale::platform::testing
