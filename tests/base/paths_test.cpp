// Path rules: separators, the drive table, names found without case, and
// FindFirstFileW patterns.
#include "base_test_support.h"
#include "platform/paths.h"

#include <vector>

namespace orvale::platform::testing {
namespace {

// Checks how Windows-style paths reach host files. Each test writes files under the scratch folder
// or names ones that are absent, then asks for them through GetFileAttributesW, ResolvePath or
// FindFirstFileW with other separators and letter case. A drive letter works only while MapDrive
// binds it to a host folder. Most failing calls are followed at once by GetLastError, because
// telling a missing file from a missing folder is part of the rules.
class BasePaths : public BaseTest {};

TEST_F(BasePaths, DrivesMapThroughTheTableAndUnmappedDrivesDoNotExist) {
    WriteHostFile("Forms/Letter.txt", "x");
    // The host file exists already, so this failure comes from the missing drive alone.
    EXPECT_EQ(GetFileAttributesW(u"Q:\\Forms\\Letter.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // Mapped as q and unmapped as Q below, so the letter's case must not matter to the table.
    MapDrive(u'q', Scratch().string());
    EXPECT_EQ(GetFileAttributesW(u"Q:\\Forms\\Letter.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesW(u"q:/forms/LETTER.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesW(u"Q:\\Forms"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // The first '..' leaves Forms for the drive's root; the other two have nothing left to climb
    // and stay there.
    EXPECT_EQ(GetFileAttributesW(u"Q:\\Forms\\..\\..\\..\\Forms\\Letter.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE))
        << "'..' never climbs above the drive's folder";
    UnmapDrive(u'Q');
    EXPECT_EQ(GetFileAttributesW(u"Q:\\Forms\\Letter.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(BasePaths, ExactNameWinsOverACaseVariant) {
    // The two names must be two files, so the test relies on a host file system that tells case
    // apart.
    WriteHostFile("Data/file.txt", "lower");
    WriteHostFile("Data/FILE.TXT", "upper");
    const ResolvedPath exact = ResolvePath(W("Data\\FILE.TXT"));
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact.host.filename(), "FILE.TXT");
    // File.Txt equals neither spelling. 'F' (0x46) sorts before 'f' (0x66), so FILE.TXT wins in
    // whatever order the host lists the folder.
    const ResolvedPath variant = ResolvePath(W("DATA\\File.Txt"));
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant.host.filename(), "FILE.TXT") << "the first spelling in byte order";
}

TEST_F(BasePaths, MissingComponentsKeepTheirSpellingAndErrorsTellFileFromFolder) {
    WriteHostFile("Jobs/a.bin", "");
    // JOBS takes the host's spelling, Jobs, while New.bin matches nothing and stays as asked.
    EXPECT_EQ(ResolvePath(W("JOBS/New.bin")).host, Scratch() / "Jobs" / "New.bin");
    EXPECT_EQ(ResolvePath(u"").error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(W("jobs\\missing.bin").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(W("nofolder\\missing.bin").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Returns the names in the order the search gives them, or an empty list when it finds nothing.
// The loop tests at its end because FindFirstFileW has already filled data with the first match.
std::vector<std::u16string> FindAll(const std::u16string& pattern) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(data.cFileName);
    while (FindNextFileW(search, &data));
    // Shows that the loop ended for want of matches and not through another failure. It is read
    // before FindClose, which could change the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return names;
}

TEST_F(BasePaths, FindFirstFileMatchesPatternsWithoutCaseInNameOrder) {
    WriteHostFile("Desc/quarne.DAT", "12345");
    WriteHostFile("Desc/Other.dat", "");
    WriteHostFile("Desc/readme.txt", "");
    WriteHostFile("Desc/q1.dat.bak", "");
    MapDrive(u'D', Scratch().string());
    // The pattern must cover the whole name, so q1.dat.bak is left out.
    EXPECT_EQ(FindAll(u"D:\\desc\\*.dat"), (std::vector<std::u16string>{u"Other.dat", u"quarne.DAT"}));
    EXPECT_EQ(FindAll(u"D:/DESC/?uarne.*"), (std::vector<std::u16string>{u"quarne.DAT"}));
    EXPECT_EQ(FindAll(u"D:\\Desc\\*"),
              (std::vector<std::u16string>{u".", u"..", u"Other.dat", u"q1.dat.bak", u"quarne.DAT", u"readme.txt"}));

    WIN32_FIND_DATAW data{};
    // A pattern without wildcards finds the one file; its size is 5 because "12345" was written.
    HANDLE search = FindFirstFileW(u"D:\\Desc\\QUARNE.dat", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    FindClose(search);
}

TEST_F(BasePaths, FindFirstFileReportsWhatIsMissing) {
    WIN32_FIND_DATAW data{};
    EXPECT_EQ(FindFirstFileW(W("*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileW(W("nofolder\\*.dat").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(FindFirstFileW(u"Z:\\*.dat", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(0x12345)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace orvale::platform::testing
