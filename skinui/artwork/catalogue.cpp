// The named bitmaps: the button sets of the dialog and its pages, the
// picture sets of the General tab, the backgrounds, channels, list
// decorations and the logo.
#include "skinui/artwork/catalogue.h"

#include "skinui/artwork/backgrounds.h"
#include "skinui/artwork/buttons.h"
#include "skinui/artwork/dither_pictures.h"
#include "skinui/artwork/pictures.h"
#include "skinui/artwork/theme.h"

#include "common/record.h"

#include <array>
#include <memory>

namespace orvale::artwork {
namespace {

// The words a set's names put for each state, in the order of kStates.
using StateWords = std::array<const char*, 4>;
// The words are matched to kStates by position, so neither order may change alone. The three lists
// differ only in the word for idle or pressed.
constexpr StateWords kDownWords = {"IDLE", "HOT", "DOWN", "DIS"};
constexpr StateWords kDnWords = {"IDLE", "HOT", "DN", "DIS"};
constexpr StateWords kSpinWords = {"COLD", "HOT", "DN", "DIS"};

// Collects entries in the order they are added. Each one keeps a function that draws the picture
// later, so building the list draws nothing.
class Builder {
public:
    using StateDraw = std::function<Image(State)>;

    // prefix + state word + suffix for each of the four states.
    void AddSet(const std::string& prefix, const StateWords& words, const std::string& suffix, int width, int height,
                const StateDraw& draw) {
        // The set label leaves out the state word. The star keeps sets with a common prefix apart:
        // "BT" and "BT*IN", or "SPIN*UP" and "SPIN*DN".
        const std::string set = prefix + "*" + suffix;
        for (std::size_t i = 0; i < kStates.size(); ++i) {
            const State state = kStates[i];
            // Draw is captured by copy because the parameter is a reference that ends with the
            // call, while the entry lives on. Each of the four entries thus holds its own copy of
            // the function.
            list_.push_back({prefix + words[i] + suffix, suffix.empty() ? prefix : set, width, height,
                             [draw, state] { return draw(state); }});
        }
    }

    // A single picture is its own set, so its name serves as the label too.
    void AddSingle(const std::string& name, int width, int height, std::function<Image()> draw) {
        list_.push_back({name, name, width, height, std::move(draw)});
    }

    // Moves the list out, so this must be the last call on a builder.
    std::vector<Artwork> Take() { return std::move(list_); }

private:
    std::vector<Artwork> list_;
};

// Turns a button row into a title bar row. With top 4, a button 26 high shows rows 4 to 29 at its
// corners, which blends in only if the dialog places it at that height.
Backdrop TitleBarBackdrop(int top) {
    return [top](int y) { return TitleBarRow(top + y); };
}

// No offset is needed for a button that starts at the top of the bar: its 36 rows fall on bar rows
// 0 to 35.
Backdrop TabBarBackdrop() {
    return [](int y) { return TabBarRow(y); };
}

// OK and Cancel sit near the bottom of the main dialog's background.
Backdrop DialogBottomBackdrop() {
    // Button row 0 is background row 435, so a button 34 high covers rows 435 to 468.
    return [](int y) { return MainBackgroundRow(kMainBackgroundHeight - 50 + y); };
}

void AddButtons(Builder& b) {
    // Width and height appear twice, once for the entry and once for the shape that is drawn, and
    // the two must agree. The same holds for the sets below.
    b.AddSet("BT", kDownWords, "", 104, 34, [](State s) {
        return CaptionButton({104, 34, 5, false}, s, DialogBottomBackdrop());
    });
    b.AddSet("BTINFO", kDnWords, "", 29, 26, [](State s) {
        return SymbolButton({29, 26, 4, false}, s, Symbol::Info, TitleBarBackdrop(4), ButtonFace(s));
    });
    b.AddSet("BTX", kDnWords, "", 29, 27, [](State s) {
        return SymbolButton({29, 27, 4, false}, s, Symbol::Close, TitleBarBackdrop(4), CloseFace(s));
    });
    b.AddSet("BARBT", kDownWords, "", 104, 36, [](State s) {
        return CaptionButton({104, 36, 6, true}, s, TabBarBackdrop());
    });
    // The Advanced tab's text buttons stand on the page.
    b.AddSet("BT", {"IDLE", "HOT", "DOWN", "DIS"}, "IN", 104, 34, [](State s) {
        return CaptionButton({104, 34, 5, false}, s, PlainBackdrop(colours::kPage));
    });
    // In these names the middle part is the state and the last part the arrow, so "SPINDNUP" is
    // the up arrow pressed and "SPINDNDN" the down arrow pressed.
    b.AddSet("SPIN", kSpinWords, "UP", 29, 30, [](State s) {
        return SymbolButton({29, 30, 4, false}, s, Symbol::SpinUp, PlainBackdrop(colours::kPage), ButtonFace(s));
    });
    b.AddSet("SPIN", kSpinWords, "DN", 29, 30, [](State s) {
        return SymbolButton({29, 30, 4, false}, s, Symbol::SpinDown, PlainBackdrop(colours::kPage), ButtonFace(s));
    });
    const std::array<std::pair<const char*, Symbol>, 5> commands = {{{"+", Symbol::Plus},
                                                                     {"-", Symbol::Minus},
                                                                     {"MODIFY", Symbol::Modify},
                                                                     {"BTUP", Symbol::ArrowUp},
                                                                     {"BTDN", Symbol::ArrowDown}}};
    for (const auto& [prefix, symbol] : commands) {
        // The symbol is captured by value because the drawing happens after this loop and its
        // array are gone. "BTUPDN" is the up arrow in its pressed state.
        b.AddSet(prefix, kDnWords, "", 34, 34, [symbol](State s) {
            return SymbolButton({34, 34, 5, false}, s, symbol, PlainBackdrop(colours::kPage), ButtonFace(s));
        });
    }
}

void AddPictureSets(Builder& b) {
    for (int dpi : {1200, 600, 400, 300, 200, 150, 75})
        b.AddSet("RES" + std::to_string(dpi), kDnWords, "", 103, 101,
                 [dpi](State s) { return ResolutionPicture(dpi, s); });
    // The position in this array is the mode handed to CentringPicture, so reordering the names
    // would give them the wrong pictures.
    const std::array<const char*, 4> centring = {"BTLFTCENTER", "BTTOPCENTER", "BTCENCENTER", "BTPGCENTER"};
    for (int mode = 0; mode < 4; ++mode)
        b.AddSet(centring[mode], kDnWords, "", 56, 54, [mode](State s) { return CentringPicture(mode, s); });
    b.AddSet("BTDIRDN", kDnWords, "", 34, 34, [](State s) { return DirectionPicture(false, s); });
    b.AddSet("BTDIRUP", kDnWords, "", 34, 34, [](State s) { return DirectionPicture(true, s); });
    // In the order of the dithering list: Standard, Brighten, Low Res,
    // Floyd Steinberg, Jarvis, Stucki.
    const std::array<std::pair<const char*, long>, 6> dithers = {{{"DITHER8", common::kDitherStandard},
                                                                  {"DITHER8B", common::kDitherBrighten},
                                                                  {"DITHER16", common::kDitherLowRes},
                                                                  {"DITHERFS", common::kDitherFloydSteinberg},
                                                                  {"DITHERJV", common::kDitherJarvis},
                                                                  {"DITHERST", common::kDitherStucki}}};
    for (const auto& [prefix, mode] : dithers) {
        // One conversion per mode, shared by its four states.
        auto dithered = std::make_shared<Image>();
        // AddSet copies this function for each state, so the image sits behind a shared pointer;
        // held by value, each copy would convert again. The first state drawn fills it and the
        // other three reuse it. No lock guards the filling, so the states of one set should be
        // drawn on one thread.
        b.AddSet(prefix, kDnWords, "", kDitherPictureWidth, kDitherPictureHeight, [dithered, mode](State s) {
            if (dithered->Width() == 0)
                *dithered = DitheredSample(mode, kDitherPictureWidth - 4, kDitherPictureHeight - 4);
            return DitherPicture(*dithered, s);
        });
    }
    b.AddSet("BTVSIO", kDnWords, "", 52, 49, [](State s) { return SortingPicture(false, s); });
    b.AddSet("BTVSOP", kDnWords, "", 52, 49, [](State s) { return SortingPicture(true, s); });
}

void AddDecorations(Builder& b) {
    b.AddSingle("MAINBK", 1, kMainBackgroundHeight, MainBackground);
    b.AddSingle("BARTOP", 1, kTitleBarHeight, TitleBar);
    b.AddSingle("BARBK", 1, kTabBarHeight, TabBar);
    // The sizes written as plain numbers from here on repeat constants that are private to
    // backgrounds.cpp, as well as the logo's own width and height, so a change there has to be
    // made here too.
    b.AddSingle("SLIDERCHANNELBAR", 1, 4, [] { return SliderChannel(false); });
    b.AddSingle("SLIDERCHANNELBARV", 4, 1, [] { return SliderChannel(true); });
    b.AddSingle("LISTPERCENTBAR", 1, 18, ListPercentBar);
    b.AddSingle("LISTHEADERSTART", 3, 16, ListHeaderStart);
    b.AddSingle("LISTHEADERSPAN", 1, 16, ListHeaderSpan);
    b.AddSingle("LISTHEADEREND", 3, 16, ListHeaderEnd);
    b.AddSingle("APPLOGO", 41, 47, Logo);
}

}  // namespace

// The result has 142 entries: 12 button sets and 21 picture sets of four states each, then 10
// single pictures. Each call builds new entries, so two catalogues share no converted dither
// images.
std::vector<Artwork> Catalogue() {
    Builder builder;
    AddButtons(builder);
    AddPictureSets(builder);
    AddDecorations(builder);
    return builder.Take();
}

}  // namespace orvale::artwork
