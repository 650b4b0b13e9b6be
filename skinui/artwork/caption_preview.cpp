// Captions on the caption buttons through the platform's fonts and text.
#include "skinui/artwork/caption_preview.h"

#include "skinui/artwork/theme.h"
#include "skinui/captions.h"

#include <windows.h>
#include <wingdi.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace orvale::artwork {
namespace {

using skinui::CaptionPage;
using skinui::TabCaption;

constexpr int kGap = 6;
constexpr Rgb kBackground = {176, 180, 188};

// The caption is a view that owns no text, so the string it points to must outlive the Button.
struct Button {
    const char* prefix;  // of the bitmap set
    const char* suffix;
    std::u16string_view caption;
};

// The bitmap of a set in a state, by the set's naming.
std::string StateName(const Button& button, State state) {
    // The result has to equal a name made by the catalogue, because CaptionPreview looks bitmaps
    // up by it. Prefix "BT" with suffix "IN" gives "BTDOWNIN" when pressed, and "BARBT" without a
    // suffix gives "BARBTHOT" when hot.
    const std::string prefix = button.prefix;
    const bool down = prefix == "BARBT" || prefix == "BT";
    switch (state) {
        case State::Idle:
            return prefix + "IDLE" + button.suffix;
        case State::Hot:
            return prefix + "HOT" + button.suffix;
        case State::Pressed:
            return prefix + (down ? "DOWN" : "DN") + button.suffix;
        case State::Disabled:
            return prefix + "DIS" + button.suffix;
    }
    return prefix;
}

// The order here is the order of the columns. CaptionPreview reserves room for nine, so adding an
// entry means changing its width as well.
std::vector<Button> ButtonsOf(long language) {
    return {
        {"BARBT", "", skinui::TabCaptionText(language, TabCaption::General)},
        {"BARBT", "", skinui::TabCaptionText(language, TabCaption::ColorMapping)},
        {"BARBT", "", skinui::TabCaptionText(language, TabCaption::Advanced)},
        {"BT", "", skinui::OkCaption(language)},
        {"BT", "", skinui::CancelCaption(language)},
        {"BT", "IN", skinui::ControlCaption(CaptionPage::Advanced, language, 1127)},
        {"BT", "IN", skinui::ControlCaption(CaptionPage::Advanced, language, 1140)},
        {"BT", "IN", skinui::ControlCaption(CaptionPage::Advanced, language, 1141)},
        {"BT", "IN", skinui::ControlCaption(CaptionPage::Advanced, language, 1123)},
    };
}

// A 24-bit top-down DIB section holding `image`, drawn on, then read back.
class Canvas {
public:
    explicit Canvas(const Image& image) : width_(image.Width()), height_(image.Height()) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width_;
        // A negative height asks for top-down rows, so Pixel can count from the start of the
        // memory without turning y round.
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        // Both sides share this memory: bits_ is written and read directly, while GDI draws on the
        // same pixels through dc_.
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        // Leaving here keeps previous_ null, and the destructor then frees only the handles that
        // were made.
        if (dc_ == nullptr || bitmap_ == nullptr || bits_ == nullptr) return;
        // The DC's own bitmap is kept so that it can be put back before ours is deleted.
        previous_ = SelectObject(dc_, bitmap_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const Rgb pixel = image.At(x, y);
                BYTE* p = Pixel(x, y);
                // DIB pixels are stored blue, green, red; Read swaps them back the same way.
                p[0] = pixel.b;
                p[1] = pixel.g;
                p[2] = pixel.r;
            }
    }
    ~Canvas() {
        // The order matters: a bitmap must not be deleted while it is selected into a DC, so it is
        // deselected first, and the DC goes last.
        if (previous_ != nullptr) SelectObject(dc_, previous_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    // A copy would hold the same handles, and both destructors would release them.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ready() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_; }

    Image Read() {
        Image image(width_, height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const BYTE* p = Pixel(x, y);
                image.Set(x, y, {p[2], p[1], p[0]});
            }
        return image;
    }

private:
    BYTE* Pixel(int x, int y) const {
        // DIB rows start on multiples of four bytes, so a 29 pixel row of 87 bytes takes 88.
        const std::size_t stride = (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3};
        return bits_ + stride * y + static_cast<std::size_t>(x) * 3;
    }

    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    BYTE* bits_ = nullptr;
};

// The caption fonts of the dialog: 17 px for the East Asian languages,
// 15 px for the others, both weight 600.
HFONT CaptionFont(long language) {
    // A positive height is the height of the character cell, not of the letters alone. The caller
    // owns the font and must delete it. The cast works because wchar_t has 16 bits on Windows,
    // like char16_t, though it is a distinct type.
    return CreateFontW(skinui::UsesEastAsianFonts(language) ? 17 : 15, 0, 0, 0, 600, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       reinterpret_cast<LPCWSTR>(u"MS Sans Serif"));
}

// When no canvas can be made, the bitmap comes back without its caption, so the preview still
// shows the button.
Image Captioned(const Image& bitmap, std::u16string_view caption, State state, HFONT font) {
    Canvas canvas(bitmap);
    if (!canvas.Ready()) return bitmap;
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    SetTextColor(canvas.Dc(), RGB(255, 255, 255));
    // With this alignment the point given to TextOutW is the middle of the text on its baseline.
    // On a 104 x 34 button that is (52, 21), or (53, 22) when pressed.
    SetTextAlign(canvas.Dc(), TA_CENTER | TA_BASELINE);
    const int shift = state == State::Pressed ? 1 : 0;
    const std::u16string text(caption);
    TextOutW(canvas.Dc(), bitmap.Width() / 2 + shift, bitmap.Height() / 2 + 4 + shift,
             reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
    // The font has to leave the DC here because CaptionPreview deletes it later, and a selected
    // font must not be deleted.
    SelectObject(canvas.Dc(), old);
    return canvas.Read();
}

}  // namespace

Image CaptionPreview(const std::map<std::string, Image>& bitmaps) {
    // Each cell is sized for the largest caption button, 104 x 36, plus the gap, so cells are 110
    // wide and 42 high.
    constexpr int kRowHeight = 36 + kGap;
    constexpr int kColumnWidth = 104 + kGap;
    Image preview(kGap + 9 * kColumnWidth, kGap + skinui::kCaptionLanguageCount * kRowHeight, kBackground);
    for (long language = 0; language < skinui::kCaptionLanguageCount; ++language) {
        HFONT font = CaptionFont(language);
        const std::vector<Button> buttons = ButtonsOf(language);
        for (std::size_t column = 0; column < buttons.size(); ++column) {
            // Each row starts one state later than the row above: language 0 begins with
            // kStates[0], language 1 with kStates[1]. Going down a column therefore passes through
            // all the states as well.
            const State state = kStates[(column + static_cast<std::size_t>(language)) % kStates.size()];
            const auto found = bitmaps.find(StateName(buttons[column], state));
            // A bitmap missing from the map leaves its cell in the background colour.
            if (found == bitmaps.end()) continue;
            preview.Paste(Captioned(found->second, buttons[column].caption, state, font),
                          kGap + static_cast<int>(column) * kColumnWidth,
                          kGap + static_cast<int>(language) * kRowHeight);
        }
        // Each language makes its own font, so it is released before the next one.
        DeleteObject(font);
    }
    return preview;
}

}  // namespace orvale::artwork
