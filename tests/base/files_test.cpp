// CreateFileW and the calls on its handles: dispositions, sharing, file
// operations on resolved paths, and the creation, read and write fault
// switches.
#include "base_test_support.h"

namespace orvale::platform::testing {
namespace {

// Checks file handles from opening to closing and compares the results with what the standard
// library sees on disk. Open and Write shorten the calls under test, while WriteHostFile and
// ReadHostFile prepare and inspect the same files without going through a handle. Last-error
// checks come right after the call they belong to, or use a saved copy, because a later call may
// replace the value. The fault tests arm a switch, count calls from that moment, and then clear it
// or leave that to the fixture's reset.
class BaseFiles : public BaseTest {
protected:
    // The caller owns the returned handle and must close it; the fixture keeps no list of open
    // ones.
    HANDLE Open(const std::string& name, DWORD access, DWORD share, DWORD disposition) {
        return CreateFileW(W(name).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // Stores the count even when the write fails, so that the fault tests can check that a failed
    // write reports 0 bytes.
    bool Write(HANDLE file, std::string_view bytes, DWORD* written = nullptr) {
        DWORD n = 0;
        const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        if (written != nullptr) *written = n;
        return ok != FALSE;
    }
};

struct DispositionCase {
    DWORD disposition;
    bool fileExists;
    bool opens;
    // Expected after successful opens too: CREATE_ALWAYS and OPEN_ALWAYS succeed with
    // ERROR_ALREADY_EXISTS when the file was there, which is how a caller can tell the two
    // outcomes apart.
    DWORD lastError;
    const char* contentAfter;  // nullptr: no file
};

TEST_F(BaseFiles, DispositionsBehaveAsOnWindows) {
    const DispositionCase cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A new name for each case keeps a file left by one case from deciding the next.
        const std::string name = "case" + std::to_string(index++) + ".bin";
        if (c.fileExists) WriteHostFile(name, "old");
        // A leftover value that matches no expected one: a successful open must itself set
        // ERROR_SUCCESS, not just leave the last error alone.
        SetLastError(12345);
        HANDLE file = Open(name, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << name;
        // Read before CloseHandle, which may set the last error itself.
        EXPECT_EQ(GetLastError(), c.lastError) << name;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        EXPECT_EQ(std::filesystem::exists(Scratch() / name), c.contentAfter != nullptr) << name;
        if (c.contentAfter != nullptr) {
            EXPECT_EQ(ReadHostFile(name), c.contentAfter) << name;
        }
    }
}

TEST_F(BaseFiles, ReadWriteSeekAndSize) {
    HANDLE file = Open("data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Write(file, "0123456789"));
    // Starts nonzero, so the check for 0 proves that the call fills in the upper half of the size.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 10u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    char buffer[16] = {};
    DWORD read = 0;
    // Asks for 16 bytes at position 4 of 10 and gets the 6 that are left, which is still a
    // success.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "456789");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u) << "end of file is success with no bytes";
    // Three back from the end of 10 bytes is 7. From there, 20 back would be -13, which the next
    // call refuses.
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file)) << "a closed handle is refused";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(file, buffer, 1, &read, nullptr));
}

TEST_F(BaseFiles, AccessIsEnforced) {
    WriteHostFile("ro.bin", "abc");
    HANDLE file = Open("ro.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The host file itself can be written; what refuses the write is the access the handle was
    // opened with.
    EXPECT_FALSE(Write(file, "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(file);
    // An empty name makes W return the scratch folder, and opening a folder as a file is refused
    // as an access error, not as a missing file.
    EXPECT_EQ(Open("", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE) << "the scratch folder itself";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(BaseFiles, ShareModesRefuseConflictingOpensWithoutTouchingTheFile) {
    WriteHostFile("shared.bin", "keep");
    HANDLE reader = Open("shared.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The other spelling must reach the same file, even where the host file system tells case
    // apart, and reading is shared by both handles.
    HANDLE secondReader = Open("SHARED.BIN", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(secondReader, INVALID_HANDLE_VALUE);
    // The reader shares reading but not writing, so the conflict must be found before
    // CREATE_ALWAYS empties the file.
    EXPECT_EQ(Open("shared.bin", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadHostFile("shared.bin"), "keep") << "a refused CREATE_ALWAYS truncates nothing";
    // Neither open handle shares deletion, so the file stays until both are closed.
    EXPECT_FALSE(DeleteFileW(W("shared.bin").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(reader);
    CloseHandle(secondReader);
    HANDLE writer = Open("shared.bin", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    // The check runs both ways: the writer permits reading, but this open does not permit the
    // writing already going on.
    EXPECT_EQ(Open("shared.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE)
        << "the new open must share writing with the writer";
    CloseHandle(writer);
    EXPECT_TRUE(DeleteFileW(W("Shared.Bin").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "shared.bin"));
}

TEST_F(BaseFiles, MoveDeleteAndCreateDirectory) {
    ASSERT_TRUE(CreateDirectoryW(W("Out").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(W("OUT").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Neither a nor a/b exists, and the call makes one level at a time, so the missing parent is
    // the error.
    EXPECT_FALSE(CreateDirectoryW(W("a/b/c").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    WriteHostFile("job.tmp", "job");
    WriteHostFile("Out/job.prn", "older");
    // OUT\JOB.PRN resolves to the existing Out/job.prn, so the target counts as taken unless
    // replacing is asked for.
    EXPECT_FALSE(MoveFileW(W("job.tmp").c_str(), W("OUT\\JOB.PRN").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExW(W("job.tmp").c_str(), W("OUT\\JOB.PRN").c_str(), MOVEFILE_REPLACE_EXISTING));
    // The replaced file is still found under its old spelling, not the one given in the call.
    EXPECT_EQ(ReadHostFile("Out/job.prn"), "job");
    // The target resolves to the source itself, which must not count as an existing file in the
    // way; the next check sees the new spelling on disk.
    EXPECT_TRUE(MoveFileW(W("out/job.prn").c_str(), W("out/Job.PRN").c_str())) << "a change of case only";
    EXPECT_TRUE(std::filesystem::exists(Scratch() / "Out" / "Job.PRN"));
    EXPECT_FALSE(MoveFileW(W("missing").c_str(), W("x").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The name resolves to the folder Out, and DeleteFileW refuses folders.
    EXPECT_FALSE(DeleteFileW(W("out").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(W("out/none").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(BaseFiles, CreationFaultsByPatternAndByCount) {
    // The pattern has backslashes and capitals while the opened path has slashes and small
    // letters, so the match must ignore both differences.
    FailFileCreationMatching(u"*\\passes\\*.TMP", ERROR_DISK_FULL);
    std::filesystem::create_directories(Scratch() / "passes");
    EXPECT_EQ(Open("passes/orv1.tmp", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    // The fault strikes before anything is created, so no empty file is left behind.
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "passes" / "orv1.tmp"));
    HANDLE other = Open("passes/orv1.dat", GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    CloseHandle(other);
    ClearFileCreationFaults();

    // Counting starts here: the opens above do not count, the second open from now fails, and the
    // third works again.
    FailNthFileCreation(2);
    HANDLE first = Open("one.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    HANDLE second = Open("two.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    // Saved at once, because the third open sets the last error again.
    const DWORD error = GetLastError();
    HANDLE third = Open("three.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_NE(third, INVALID_HANDLE_VALUE);
    CloseHandle(first);
    CloseHandle(third);
}

TEST_F(BaseFiles, WriteFaultsFailOrWriteShort) {
    HANDLE file = Open("out.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The second write from here fails once; the write after it goes through.
    FailNthFileWrite(2);
    DWORD written = 0;
    EXPECT_TRUE(Write(file, "aaaa", &written));
    EXPECT_FALSE(Write(file, "bbbb", &written));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(Write(file, "cc", &written));

    // The limit is 5 bytes counted from this call, not from the start of the file. The writes of
    // 3, 4 and 2 bytes deliver 3, 2 and 0, and all three return success, so a caller notices the
    // loss only by comparing the counts.
    ShortFileWritesAfter(5);
    EXPECT_TRUE(Write(file, "ddd", &written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(Write(file, "eeee", &written));
    EXPECT_EQ(written, 2u) << "the write that crosses the limit stops at it";
    EXPECT_TRUE(Write(file, "ff", &written));
    EXPECT_EQ(written, 0u);
    ClearFileWriteFaults();
    EXPECT_TRUE(Write(file, "g", &written));
    CloseHandle(file);
    // The pieces that arrived are aaaa, cc, ddd, ee and g; the failed bbbb and the cut-off bytes
    // left no gap.
    EXPECT_EQ(ReadHostFile("out.bin"), "aaaaccdddeeg");
}

// The read switch: the failed read delivers nothing and leaves the position
// alone; a short read moves it only by what it delivered.
TEST_F(BaseFiles, ReadFaultsFailOrReadShort) {
    WriteHostFile("in.bin", "abcdefghijklmnop");
    HANDLE file = Open("in.bin", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    // Starts at a value no read here can return, so a count of 0 must have been written by the
    // call.
    DWORD read = 99;
    FailNthFileRead(2);
    EXPECT_TRUE(ReadFile(file, buffer, 2, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "ab");
    SetLastError(0);
    read = 99;
    EXPECT_FALSE(ReadFile(file, buffer, 2, &read, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(ReadFile(file, buffer, 2, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "cd") << "the failed read took nothing from the file";

    // Arming again starts a new count, so the very next read fails although earlier reads were
    // counted before.
    FailNthFileRead(1, ERROR_HANDLE_EOF);
    EXPECT_FALSE(ReadFile(file, buffer, 2, &read, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF)) << "the error is the one asked for";

    // Four bytes are consumed so far. With a limit of 5 the reads give efg, then hi, then nothing,
    // and the last one looks just like the end of the file although seven bytes remain.
    ShortFileReadsAfter(5);
    EXPECT_TRUE(ReadFile(file, buffer, 3, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "efg");
    EXPECT_TRUE(ReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "hi") << "the read that crosses the limit stops at it";
    EXPECT_TRUE(ReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 0u);
    ClearFileReadFaults();
    EXPECT_TRUE(ReadFile(file, buffer, 3, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "jkl") << "short reads moved the position only by what they delivered";

    // Both switches are armed, so either one left on would spoil the read below. The handle opened
    // earlier stays usable after the reset.
    FailNthFileRead(1);
    ShortFileReadsAfter(0);
    ResetBaseControls();
    EXPECT_TRUE(ReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "mnop") << "ResetBaseControls turns both switches off";
    CloseHandle(file);
}

// _lread and _hread go through the same switch as ReadFile.
TEST_F(BaseFiles, LegacyReadsMeetTheReadFaults) {
    WriteHostFile("in.bin", "abcdefgh");
    OFSTRUCT info{};
    const HFILE file = OpenFile((Scratch() / "in.bin").c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[8] = {};
    FailNthFileRead(1);
    // _lread returns an unsigned value, so its failure code of -1 has to be compared through a
    // cast.
    EXPECT_EQ(_lread(file, buffer, 2), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
    // The switch was used up by the read above and is armed again for _hread.
    FailNthFileRead(1);
    EXPECT_EQ(_hread(file, buffer, 2), HFILE_ERROR);
    // Both functions draw on one limit: _lread takes 2 of the 3 bytes and leaves 1 for _hread.
    ShortFileReadsAfter(3);
    EXPECT_EQ(_lread(file, buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(_hread(file, buffer, 4), 1);
    EXPECT_EQ(buffer[0], 'c');
    EXPECT_EQ(_hread(file, buffer, 4), 0);
    ClearFileReadFaults();
    // Eight bytes are asked for and the five left are returned, starting right after the c
    // delivered last.
    EXPECT_EQ(_hread(file, buffer, 8), 5);
    EXPECT_EQ(std::string(buffer, 5), "defgh");
    _lclose(file);
}

TEST_F(BaseFiles, WfopenReadsTextModeLineEndsAsLf) {
    // The input mixes CR LF pairs, a lone CR that must survive, and a 0x1A byte, which ends the
    // text in text mode so that what follows it is not read.
    WriteHostFile("Firmware.hex", ":10000000\r\n:00000001FF\r\nlone\rcr\r\n\x1Aignored");
    FILE* text = _wfopen(W("FIRMWARE.HEX").c_str(), u"r");
    ASSERT_NE(text, nullptr);
    std::string content;
    // Held as an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(text)) != EOF;) content += static_cast<char>(c);
    std::fclose(text);
    EXPECT_EQ(content, ":10000000\n:00000001FF\nlone\rcr\n");
    FILE* binary = _wfopen(W("firmware.hex").c_str(), u"rb");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(std::fgetc(binary), ':');
    std::fclose(binary);
    FILE* written = _wfopen(W("lines.txt").c_str(), u"w");
    ASSERT_NE(written, nullptr);
    std::fputs("a\nb\n", written);
    // Closing flushes the buffered text, so the host read below sees the CR LF pairs.
    std::fclose(written);
    EXPECT_EQ(ReadHostFile("lines.txt"), "a\r\nb\r\n");
    EXPECT_EQ(_wfopen(W("missing.hex").c_str(), u"r"), nullptr);
    // Despite its name, the switch also refuses opening an existing file for reading, here through
    // _wfopen. It stays armed until the fixture's teardown.
    FailFileCreationMatching(u"*.hex");
    EXPECT_EQ(_wfopen(W("firmware.hex").c_str(), u"rb"), nullptr);
}

}  // namespace
}  // namespace orvale::platform::testing
