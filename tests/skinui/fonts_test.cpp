// The application object's fonts and their choice by language: languages 5,
// 6 and 7 caption with font A (17 px, 600) and write with font C (15 px
// Arial); every other value, also outside 0..7, with B (15 px, 600) and D
// (9 px).
#include "controls_fixture.h"

#include "skinui/skin_app.h"

#include <string>

using namespace controls_test;

namespace {

// What the test compares of a font. Heights are positive, which in a LOGFONT means cell height
// rather than character height.
struct FontFacts {
    LONG height;
    LONG weight;
    std::u16string face;
};

// A null font is recorded as a failure without stopping the test: the zeroed `info` then yields
// height 0, weight 0 and an empty face.
FontFacts FactsOf(CFont* font) {
    LOGFONTW info{};
    EXPECT_NE(font, nullptr);
    if (font != nullptr) font->GetLogFont(&info);
    return {info.lfHeight, info.lfWeight, info.lfFaceName};
}

TEST_F(ControlsTest, CaptionAndTextFontsFollowTheLanguage) {
    auto& app = orvale::skinui::SkinApp();
    struct Case {
        LONG language;
        FontFacts caption;
        FontFacts text;
    };
    const FontFacts a{17, 600, u"MS Sans Serif"}, b{15, 600, u"MS Sans Serif"}, c{15, 400, u"Arial"},
        d{9, 400, u"MS Sans Serif"};
    // Both edges of the special range are covered, 4 and 5 as well as 7 and 8, along with a
    // negative and a large value.
    const Case cases[] = {{0, b, d}, {1, b, d}, {2, b, d}, {3, b, d}, {4, b, d}, {5, a, c},
                          {6, a, c}, {7, a, c}, {8, b, d}, {-1, b, d}, {1000, b, d}};
    for (const Case& k : cases) {
        app.ChooseFonts(k.language);
        const FontFacts caption = FactsOf(app.CaptionFont());
        const FontFacts text = FactsOf(app.TextFont());
        EXPECT_EQ(caption.height, k.caption.height) << k.language;
        EXPECT_EQ(caption.weight, k.caption.weight) << k.language;
        EXPECT_EQ(caption.face, k.caption.face) << k.language;
        EXPECT_EQ(text.height, k.text.height) << k.language;
        EXPECT_EQ(text.weight, k.text.weight) << k.language;
        EXPECT_EQ(text.face, k.text.face) << k.language;
    }
    // The remaining attributes are checked on font A alone.
    LOGFONTW info{};
    app.m_fontA.GetLogFont(&info);
    EXPECT_EQ(info.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(info.lfPitchAndFamily, DEFAULT_PITCH | FF_SWISS);
    EXPECT_EQ(info.lfCharSet, ANSI_CHARSET);
    EXPECT_FALSE(info.lfItalic || info.lfUnderline || info.lfStrikeOut);
    // The application object outlives this test, so the choice is put back to language 0 for those
    // that follow.
    app.ChooseFonts(0);
}

}  // namespace
