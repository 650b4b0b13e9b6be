// The About box from the information button: its texts, the build date and
// time, and its Close button returning to the main dialog.
#include "skin_library.h"

#include <regex>
#include <string>

using namespace skinui_test;
namespace automation = orvale::automation;

namespace {

// Presses the information button in the real dialog and checks the name, texts, build date and
// logo of the About box it opens. A modal window runs inside the call that opens it, so the
// handlers are queued first and nest: the one for the About box is queued from within the main
// dialog's handler, before the click. What they see goes into locals captured by reference, and
// the expectations run after the library call has returned.
constexpr int kInfoButton = 1157;

// Right for ASCII only, since each 16-bit character is cut to one char. It is needed because
// std::regex has no standard traits for char16_t.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

struct AboutTexts {
    std::u16string name, version, versionLabel, date, dateLabel, close;
    // Both flags start at the value the test rejects, so a handler that never ran cannot pass for
    // a good result.
    bool mainEnabledDuring = true;
    bool mainOpenAfter = false;
};


class AboutTest : public SkinTest {
protected:
    AboutTexts Read(const char16_t* name) {
        SkinLibrary library(name);
        HWND parent = MakeParent(u"Parent");
        AboutTexts texts;
        automation::OnNextModal([&](automation::Modal& main) {
            automation::OnNextModal([&](automation::Modal& about) {
                HWND box = about.Window();
                texts.name = automation::Text(box, 1159);
                texts.version = automation::Text(box, 1161);
                texts.versionLabel = automation::Text(box, 1163);
                texts.date = automation::Text(box, 1162);
                texts.dateLabel = automation::Text(box, 1164);
                texts.close = automation::Text(box, IDOK);
                texts.mainEnabledDuring = IsWindowEnabled(main.Window()) != FALSE;
                if (const char* folder = std::getenv("ORVALE_SNAPSHOT_DIR"))
                    automation::RenderToPng(box, std::string(folder) + "/about.png");
                automation::Click(box, IDOK);
            });
            automation::Click(main.Window(), kInfoButton);
            // Reached only once the About box has closed, so this tells whether the main dialog
            // survived and was enabled again.
            texts.mainOpenAfter = IsWindow(main.Window()) && IsWindowEnabled(main.Window());
            automation::Click(main.Window(), IDCANCEL);
        });
        JobRecord record = PatternedRecord();
        library.Call(parent, &record);
        return texts;
    }
};

TEST_F(AboutTest, ShowsTheDriverVersionAndBuildDateAndClosesBackToTheDialog) {
    const AboutTexts texts = Read(u"ORVALESKINUI64.dll");
    EXPECT_EQ(texts.name, u"Orvale WinX64 (Fiber Laser) Driver \n");
    EXPECT_EQ(texts.version, u"9.02 Production");
    EXPECT_EQ(texts.versionLabel, u"Version: ");
    EXPECT_EQ(texts.dateLabel, u"Build Date: ");
    EXPECT_EQ(texts.close, u"Close");
    // Only the shape is checked, as the value depends on the build. The day takes two places, so 7
    // may come as a space and a 7.
    EXPECT_TRUE(std::regex_match(Narrow(texts.date), std::regex(R"([A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2})")))
        << Narrow(texts.date);
    EXPECT_FALSE(texts.mainEnabledDuring) << "the About box is modal";
    EXPECT_TRUE(texts.mainOpenAfter);
}

TEST_F(AboutTest, TheThirtyTwoBitFlavourNamesItself) {
    EXPECT_EQ(Read(u"ORVALESKINUI32.dll").name, u"Orvale Win32 (Fiber Laser) Driver \n");
}

}  // namespace

namespace {

TEST_F(SkinTest, TheAboutBoxShowsTheLogoItsTemplateNames) {
    SkinLibrary library;
    HWND parent = MakeParent(u"Parent");
    HBITMAP logo = nullptr;
    BITMAP info{};
    automation::OnNextModal([&](automation::Modal& main) {
        automation::OnNextModal([&](automation::Modal& about) {
            logo = reinterpret_cast<HBITMAP>(SendMessageW(automation::Find(about.Window(), 1171), STM_GETIMAGE, IMAGE_BITMAP, 0));
            // The size is copied while the box is still open, because the bitmap may not outlive
            // it.
            if (logo != nullptr) GetObjectW(logo, sizeof info, &info);
            automation::PressKey(VK_ESCAPE);
        });
        automation::Click(main.Window(), 1157);
        automation::Click(main.Window(), IDCANCEL);
    });
    JobRecord record = PatternedRecord();
    library.Call(parent, &record);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(info.bmWidth, 41);
    EXPECT_EQ(info.bmHeight, 47);
}

}  // namespace
