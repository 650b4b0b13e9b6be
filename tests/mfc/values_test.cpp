// The value types: CString formatting and text operations, CMap with its
// bucket count, CRect, and CFileFind over a folder.
#include "afxtempl.h"
#include "afxwin.h"
#include "platform/wstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

TEST(CStringTest, FormatsAsTheClassLibraryDoes) {
    struct Case {
        CString expected;
        CString actual;
    };
    // The arguments travel through a C variable argument list, so strings go in as pointers and
    // the character case is cast to int.
    auto format = [](LPCTSTR f, auto... args) {
        CString s;
        s.Format(f, args...);
        return s;
    };
    // The rows cover an escaped percent sign, strings, padding to width 3 on either side and with
    // zeros, both hexadecimal cases, the largest 32-bit unsigned value, a fraction with a
    // character, non-Latin text and a left-aligned string.
    const Case cases[] = {
        {u"50%", format(u"%d%%", 50)},
        {u"Dec 31 2014, 09:59:41", format(u"%s, %s", u"Dec 31 2014", u"09:59:41")},
        {u"[  7][7  ][007]", format(u"[%3d][%-3d][%03d]", 7, 7, 7)},
        {u"ff FF 4294967295", format(u"%x %X %u", 255, 255, 0xFFFFFFFFu)},
        {u"1.50 x", format(u"%.2f %c", 1.5, static_cast<int>(u'x'))},
        {u"\u78ba\u5b9a!", format(u"%s!", u"\u78ba\u5b9a")},
        {u"ab   |", format(u"%-5s|", u"ab")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(CStringTest, BuffersAndTextOperations) {
    CString s;
    // Gives direct access to room for at least 10 characters. The length isn't kept up to date
    // while writing.
    WCHAR* buffer = s.GetBuffer(10);
    buffer[0] = u'a', buffer[1] = u'b', buffer[2] = 0;
    // Finds the new length from the terminator written above, here 2; skipping it would leave the
    // appending below with a wrong length.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 2);
    s += u"c.DAT";
    EXPECT_EQ(s.Left(3), CString(u"abc"));
    EXPECT_EQ(s.Right(3), CString(u"DAT"));
    EXPECT_EQ(s.Mid(3, 1), CString(u"."));
    EXPECT_EQ(s.ReverseFind(u'.'), 3);
    EXPECT_EQ(s.CompareNoCase(u"ABC.dat"), 0);
    // A count beyond the length is cut down to the whole text, here 7 characters.
    EXPECT_EQ(s.Left(99), s);
}

TEST(CMapTest, KeysFindTheirValuesAcrossBucketsAndIterateOnce) {
    CMap<int, int, CString, LPCTSTR> map;
    // Set while the map is still empty. With 40 keys in 17 buckets some bucket must hold several
    // keys, so lookup has to tell them apart.
    map.InitHashTable(17);
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    for (int key = 0; key < 40; ++key) {
        CString value;
        value.Format(u"v%d", key);
        map.SetAt(key, value);
    }
    // Replaces the value of a key already present, so the count stays at 40.
    map[3] = u"three";
    EXPECT_EQ(map.GetCount(), 40);
    CString found;
    EXPECT_TRUE(map.Lookup(3, found));
    EXPECT_EQ(found, CString(u"three"));
    EXPECT_TRUE(map.Lookup(34, found));
    EXPECT_EQ(found, CString(u"v34"));
    EXPECT_FALSE(map.Lookup(40, found));
    EXPECT_TRUE(map.RemoveKey(20));
    EXPECT_FALSE(map.RemoveKey(20));
    std::set<int> seen;
    // GetNextAssoc moves the position on by itself and makes it null after the last pair, so the
    // loop has no step of its own.
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        int key = 0;
        CString value;
        map.GetNextAssoc(at, key, value);
        // Inserting a key a second time reports false, which would expose a pair visited twice.
        // One key was removed, so 39 remain.
        EXPECT_TRUE(seen.insert(key).second);
    }
    EXPECT_EQ(seen.size(), 39u);
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CRectTest, SizesOffsetsAndIntersections) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    // The left and top edges belong to the rectangle, the right and bottom ones don't.
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    r.OffsetRect(-10, -20);
    EXPECT_EQ(r, CRect(0, 0, 100, 50));
    CRect both;
    // Takes the larger left and top and the smaller right and bottom: 90, 40, 100 and 50.
    EXPECT_TRUE(both.IntersectRect(r, CRect(90, 40, 200, 200)));
    EXPECT_EQ(both, CRect(90, 40, 100, 50));
    // The two rectangles merely touch at x = 100, which is no area, so the result is false and
    // both becomes empty.
    EXPECT_FALSE(both.IntersectRect(r, CRect(100, 0, 120, 10)));
    EXPECT_TRUE(both.IsRectEmpty());
}

TEST(CFileFindTest, FindsTheMatchingFilesOfAFolderOneByOne) {
    namespace fs = std::filesystem;
    std::string made = (fs::temp_directory_path() / "orvale-mfc-XXXXXX").string();
    // Replaces the X characters in place, so the string has to be writable and the folder's name
    // is read from it afterwards.
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const fs::path folder = made;
    auto orvale_test_path = [](const fs::path& path) { return orvale::platform::Utf8ToUtf16(path.string()); };
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the search starts.
    for (const char* name : {"a.DAT", "b.DAT", "c.txt"}) std::ofstream(folder / name) << "x";
    const std::u16string pattern = orvale_test_path(folder / "*.DAT");
    CFileFind finder;
    std::set<std::u16string> names;
    BOOL more = finder.FindFile(pattern.c_str());
    ASSERT_TRUE(more);
    while (more) {
        // FindFile only starts the search; this call makes a file current and tells whether
        // another follows. FALSE therefore still leaves the last file to be read, and the names
        // are taken after the call.
        more = finder.FindNextFile();
        names.insert(finder.GetFileName().Str());
        EXPECT_FALSE(finder.IsDirectory());
        EXPECT_EQ(finder.GetFilePath().Right(5), finder.GetFileName().Right(5));
    }
    EXPECT_EQ(names, (std::set<std::u16string>{u"a.DAT", u"b.DAT"}));
    EXPECT_FALSE(finder.FindFile((orvale_test_path(folder) + u"\\*.none").c_str()));
    fs::remove_all(folder);
}

}  // namespace
