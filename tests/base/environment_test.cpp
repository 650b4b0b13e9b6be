// ExpandEnvironmentStringsW and the user's folders.
#include "base_test_support.h"
#include "platform/paths.h"

namespace orvale::platform::testing {
namespace {

// Checks how environment variables turn into expanded strings and folder paths. Expand runs the
// usual two calls, one for the size and one for the text, checks that both agree on a length that
// includes the terminator, and returns the text without it. The tests walk down each chain of
// fallbacks: a ScopedEnv in an inner block sets the preferred variable, and after the block
// another one unsets it so that the next choice shows. The variables belong to the whole process,
// so the guards must outlive the calls they affect.
std::u16string Expand(const std::u16string& source) {
    const DWORD needed = ExpandEnvironmentStringsW(source.c_str(), nullptr, 0);
    // The filler makes a terminator that was not written fail the check below.
    std::u16string out(needed, u'#');
    EXPECT_EQ(ExpandEnvironmentStringsW(source.c_str(), out.data(), needed), needed);
    EXPECT_EQ(out[needed - 1], u'\0');
    out.resize(needed - 1);
    return out;
}

TEST(BaseEnvironment, AppDataFollowsTheVariablesInOrder) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv appData("APPDATA", "/srv/appdata");
        EXPECT_EQ(Expand(u"%appdata%\\Orvale\\settings.dat"), u"/srv/appdata\\Orvale\\settings.dat");
    }
    // The inner guard has just restored whatever the process had, so the variable must be unset
    // explicitly before the next fallback can show.
    ScopedEnv noAppData("APPDATA", nullptr);
    {
        ScopedEnv dataHome("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(Expand(u"%AppData%"), u"/srv/data");
    }
    ScopedEnv noDataHome("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Expand(u"%APPDATA%"), u"/home/tester/.local/share");
}

TEST(BaseEnvironment, TwoCallSizesAndUnknownNames) {
    ScopedEnv value("ORVALE_TEST_VALUE", "abc");
    const std::u16string source = u"<%orvale_test_value%|%NO_SUCH_VARIABLE_X%|100%|%%>";
    const std::u16string expected = u"<abc|%NO_SUCH_VARIABLE_X%|100%|%%>";
    EXPECT_EQ(ExpandEnvironmentStringsW(source.c_str(), nullptr, 0), expected.size() + 1);
    WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    // A buffer that is too small gets the same answer as no buffer: the full size needed,
    // terminator included.
    EXPECT_EQ(ExpandEnvironmentStringsW(source.c_str(), small, 4), expected.size() + 1);
    EXPECT_EQ(Expand(source), expected);
    EXPECT_EQ(Expand(u""), u"");
}

TEST(BaseFolders, DocumentsAndTemporaryFolders) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv documents("ORVALE_DOCUMENTS", "/srv/docs");
        EXPECT_EQ(DocumentsFolder(), "/srv/docs");
    }
    ScopedEnv noDocuments("ORVALE_DOCUMENTS", nullptr);
    EXPECT_EQ(DocumentsFolder(), "/home/tester/Documents");
    {
        ScopedEnv tmp("TMPDIR", "/srv/tmp");
        EXPECT_EQ(TempFolder(), "/srv/tmp");
    }
    ScopedEnv noTmp("TMPDIR", nullptr);
    ScopedEnv noTmpAlias("TMP", nullptr);
    ScopedEnv noTemp("TEMP", nullptr);
    EXPECT_EQ(TempFolder(), "/tmp");
}

TEST(BaseFolders, TheTemporaryFolderFollowsTheVariablesInOrderUnchecked) {
    ScopedEnv tmpDir("TMPDIR", nullptr);
    ScopedEnv tmp("TMP", "");
    ScopedEnv temp("TEMP", "/srv/temp");
    EXPECT_EQ(TempFolder(), "/srv/temp") << "an empty variable counts as not set";
    {
        // TMP now wins over TEMP, which is still set.
        ScopedEnv tmpSet("TMP", "/srv/tmp-alias");
        EXPECT_EQ(TempFolder(), "/srv/tmp-alias");
        // A folder that does not exist is still the answer: the call that
        // uses it reports what is wrong with it.
        ScopedEnv missing("TMPDIR", "/no/such/folder");
        EXPECT_EQ(TempFolder(), "/no/such/folder");
        char buffer[MAX_PATH];
        // The path has 15 characters; the added slash makes 16, and the terminator is not counted.
        EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 16u);
        EXPECT_STREQ(buffer, "/no/such/folder/");
    }
}

}  // namespace
}  // namespace orvale::platform::testing
