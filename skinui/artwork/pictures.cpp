// Drawing of the resolution, centring, direction and sorting pictures.
#include "skinui/artwork/pictures.h"

#include "skinui/artwork/pixel_font.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace orvale::artwork {
namespace {

// Margin between a picture's outer edge and its content. The picture functions shrink their
// content by twice this and FramedPicture pastes at this offset, so a 34-pixel picture has 30
// pixels of content. It must not be less than the widest border (2), or the paste would cover the
// frame.
constexpr int kInset = 2;

// The weights add up to 1000, so a grey keeps its level and the result stays within 0..255. {214,
// 40, 36} gives 91570 / 1000 = 91.
Rgb Luminance(Rgb c) { return Grey(static_cast<std::uint8_t>((299 * c.r + 587 * c.g + 114 * c.b) / 1000)); }

// Builds a second image instead of editing in place: the pressed case reads the pixel up and to
// the left, which would already be overwritten, and the top-left colours would smear along the
// diagonals.
Image Restyled(const Image& content, State state) {
    Image out(content.Width(), content.Height());
    for (int y = 0; y < content.Height(); ++y) {
        for (int x = 0; x < content.Width(); ++x) {
            switch (state) {
                case State::Idle:
                    out.Set(x, y, content.At(x, y));
                    break;
                case State::Hot:
                    out.Set(x, y, Mix(content.At(x, y), colours::kAccentLight, 0.10));
                    break;
                case State::Pressed: {
                    // Pushed in by one pixel; the row and column it leaves show the frame's shadow.
                    const Rgb from = content.Contains(x - 1, y - 1) ? content.At(x - 1, y - 1) : colours::kSteelDark;
                    // The shadow row and column are darkened with the rest, and the last row and
                    // column of the content drop out of view.
                    out.Set(x, y, Mix(from, colours::kSteelDeep, 0.14));
                    break;
                }
                case State::Disabled:
                    // Colour is removed before the wash, and only 40% of the contrast survives: in
                    // the red channel black becomes about 128 and white about 230.
                    out.Set(x, y, Mix(Luminance(content.At(x, y)), colours::kDisabledWash, 0.6));
                    break;
            }
        }
    }
    return out;
}

// The centre is in shape coordinates and may lie on a pixel boundary. With its round ends the halo
// reaches 7.7 pixels from the centre, which fits inside the content at each point CentringPicture
// passes.
void Crosshair(Image& image, double x, double y, Rgb colour) {
    // A white halo keeps the mark visible on dark parts of the job.
    const Shape halo =
        Union(Union(Segment(x - 6.5, y, x + 6.5, y, 1.2), Segment(x, y - 6.5, x, y + 6.5, 1.2)), Circle(x, y, 4.1));
    // One fill of the joined shape lays the 0.7 opacity once; separate fills would be denser where
    // the arms and the circle overlap.
    Fill(image, halo, colours::kMaterial, 0.7);
    Fill(image, Segment(x - 6, y, x + 6, y, 0.6), colour);
    Fill(image, Segment(x, y - 6, x, y + 6, 0.6), colour);
    Fill(image, Minus(Circle(x, y, 3.4), Circle(x, y, 2.2)), colour);
}

// Edges in shape coordinates, so x1 and y1 are where the box ends, not its last pixel.
struct Box {
    double x0, y0, x1, y1;
    double MidX() const { return (x0 + x1) / 2; }
    double MidY() const { return (y0 + y1) / 2; }
};

// The stroke lies wholly inside the box, so neighbouring outlines do not grow into each other.
// Keep the width below half the shorter side, or no hole is left.
void Outline(Image& image, const Box& box, double width, Rgb colour) {
    Fill(image,
         Minus(Rect(box.x0, box.y0, box.x1, box.y1),
               Rect(box.x0 + width, box.y0 + width, box.x1 - width, box.y1 - width)),
         colour);
}

}  // namespace

// Paints from back to front: page colour, border, material, content, hot rim. The page colour
// stays visible only outside the rounded corners.
Image FramedPicture(int width, int height, State state, const Image& content) {
    Image image(width, height, colours::kPage);
    const Rgb border = PictureBorder(state);
    Fill(image, RoundedRect(0, 0, width, height, 3), border);
    // With a border of 1 a one-pixel line of material remains between frame and content; with 2
    // the content touches the frame.
    const int edge = PictureBorderWidth(state);
    Fill(image, RoundedRect(edge, edge, width - edge, height - edge, 2), colours::kMaterial);
    image.Paste(Restyled(content, state), kInset, kInset);
    // Lightens only the outer pixel of the two-pixel hot frame, giving it a bright rim around a
    // darker blue line.
    if (state == State::Hot)
        Fill(image, Minus(RoundedRect(0, 0, width, height, 3), RoundedRect(1, 1, width - 1, height - 1, 2)),
             colours::kAccentLight, 0.5);
    return image;
}

// A chosen scale, not a proportional one: starting from 2 at 1200, true proportion would need 32
// at 75, too coarse to show the ring. A value not listed gets the coarsest pitch.
int ResolutionCellPitch(int dpi) {
    switch (dpi) {
        case 1200:
            return 2;
        case 600:
            return 3;
        case 400:
            return 4;
        case 300:
            return 5;
        case 200:
            return 6;
        case 150:
            return 8;
        default:
            return 11;  // 75
    }
}

// A ring around a disc, engraved as the cells of a grid whose pitch grows
// as the resolution falls, over the resolution as text.
Image ResolutionPicture(int dpi, State state) {
    constexpr int w = 103;
    constexpr int h = 101;
    constexpr int labelHeight = 14;
    Image content(w - 2 * kInset, h - 2 * kInset, colours::kMaterial);
    // The content is 99 x 97, so the sample gets 83 rows above the label. Its centre is (49.5,
    // 41.5), and the radius of 36 leaves 5.5 pixels free above and below.
    const int sampleHeight = content.Height() - labelHeight;
    const int pitch = ResolutionCellPitch(dpi);
    const double cx = content.Width() / 2.0;
    const double cy = sampleHeight / 2.0;
    const double radius = 36;
    // True inside the disc (radius 15.12) and inside the ring (24.48 to 36).
    auto engraved = [&](double x, double y) {
        const double r = std::hypot(x - cx, y - cy);
        return r <= radius * 0.42 || (r >= radius * 0.68 && r <= radius);
    };
    // Cells line up on the sample's centre so that every picture is symmetric.
    const int originX = static_cast<int>(cx) - (static_cast<int>(cx) / pitch) * pitch;
    // The remainder of the centre divided by the pitch, so that a grid line falls on 41. At pitch
    // 5 the origin is 1 and the lines run 1, 6, 11 up to 41 and beyond.
    const int originY = static_cast<int>(cy) - (static_cast<int>(cy) / pitch) * pitch;
    // Starts one pitch early so that the cut-off cells at the top and left edges are drawn too;
    // the inner loops clip them to the sample.
    for (int top = originY - pitch; top < sampleHeight; top += pitch) {
        for (int left = originX - pitch; left < content.Width(); left += pitch) {
            // The cell's centre decides for the whole cell, which gives the stepped edges that
            // make a low resolution look coarse.
            if (!engraved(left + pitch / 2.0, top + pitch / 2.0)) continue;
            for (int y = std::max(top, 0); y < std::min(top + pitch, sampleHeight); ++y)
                for (int x = std::max(left, 0); x < std::min(left + pitch, content.Width()); ++x)
                    content.Set(x, y, colours::kSteelDark);
        }
    }
    // Grid lines appear from 300 dpi downwards. At pitch 2 they would cover three of the four
    // pixels in a cell and hide the engraving.
    if (pitch >= 5) {
        for (int line = originX; line < content.Width(); line += pitch)
            Fill(content, Rect(line, 0, line + 1, sampleHeight), colours::kSteelLight, 0.35);
        for (int line = originY; line < sampleHeight; line += pitch)
            Fill(content, Rect(0, line, content.Width(), line + 1), colours::kSteelLight, 0.35);
    }
    Fill(content, Rect(0, sampleHeight, content.Width(), content.Height()), colours::kSteel);
    const std::string label = std::to_string(dpi) + " DPI";
    // Centred in the strip: "600 DPI" is 7 * 6 - 1 = 41 pixels wide and starts at x = 29, y = 86.
    DrawText(content, (content.Width() - TextWidth(label)) / 2, sampleHeight + (labelHeight - kGlyphHeight) / 2, label,
             colours::kCaption);
    return FramedPicture(w, h, state, content);
}

// A page with a job on it and the point the machine centres on: the left
// middle, the top middle or the centre of the job, or the centre of the page.
Image CentringPicture(int centerMode, State state) {
    constexpr int w = 56;
    constexpr int h = 54;
    Image content(w - 2 * kInset, h - 2 * kInset, colours::kPage);
    const Box page{3, 3, content.Width() - 3.0, content.Height() - 3.0};
    // In mode 3 the accent outline moves from the job to the page. The page centre is (26, 25),
    // and the small job ends at (23, 21), so even the arms of the mark's halo miss it.
    const bool wholePage = centerMode == 3;
    // For the page centre the job sits in a corner, away from the mark.
    const Box job = wholePage ? Box{7, 7, 23, 21} : Box{9, 11, 33, 31};
    Fill(content, Rect(page.x0, page.y0, page.x1, page.y1), colours::kMaterial);
    Outline(content, page, wholePage ? 2 : 1, wholePage ? colours::kAccent : colours::kSteelLight);
    Fill(content, Rect(job.x0, job.y0, job.x1, job.y1), wholePage ? Rgb{214, 224, 240} : Rgb{176, 202, 238});
    Outline(content, job, 1, wholePage ? colours::kSteelLight : colours::kSteel);
    // A diamond inset from the job's edges, its corners listed in order around it so that the
    // sides do not cross. The large job gives (21, 15), (28, 21), (21, 27), (14, 21).
    Fill(content,
         Polygon(
             {{job.MidX(), job.y0 + 4}, {job.x1 - 5, job.MidY()}, {job.MidX(), job.y1 - 4}, {job.x0 + 5, job.MidY()}}),
         wholePage ? colours::kSteelLight : colours::kSteelDark);
    // The mark goes on last so that nothing covers it. It lands on (9, 21), (21, 11) or (21, 21)
    // for modes 0 to 2.
    switch (centerMode) {
        case 0:
            Crosshair(content, job.x0, job.MidY(), colours::kMarker);
            break;
        case 1:
            Crosshair(content, job.MidX(), job.y0, colours::kMarker);
            break;
        case 2:
            Crosshair(content, job.MidX(), job.MidY(), colours::kMarker);
            break;
        default:
            Crosshair(content, page.MidX(), page.MidY(), colours::kMarker);
            break;
    }
    return FramedPicture(w, h, state, content);
}

// Engraving rows, those already engraved dark, and the way the head moves.
Image DirectionPicture(bool bottomUp, State state) {
    constexpr int w = 34;
    constexpr int h = 34;
    Image content(w - 2 * kInset, h - 2 * kInset, colours::kMaterial);
    const int rows = content.Height();
    for (int y = 3; y < rows - 2; y += 3) {
        // Rows start at 3, 6 and so on to 27, and the middle is 15. The comparison is strict, so
        // the row at 15 stays pale in both directions, with four dark rows on one side.
        const bool done = bottomUp ? y > rows / 2 : y < rows / 2;
        Fill(content, Rect(3, y, content.Width() - 3, y + 2), done ? colours::kSteelDark : Rgb{206, 216, 232});
    }
    const double cx = content.Width() / 2.0;
    // Up: tip 3, neck 13, base 26. Down: tip 27, neck 17, base 4. The neck and base swap order,
    // which is why the shaft's rectangle sorts them with min and max.
    const double tip = bottomUp ? 3 : rows - 3;
    const double base = bottomUp ? rows - 4 : 4;
    const double neck = bottomUp ? tip + 10 : tip - 10;
    const Shape arrow = Union(Polygon({{cx, tip}, {cx + 9, neck}, {cx - 9, neck}}),
                              Rect(cx - 3, std::min(neck, base), cx + 3, std::max(neck, base)));
    // The shadow must come before the arrow, which then covers all but its right and lower rim.
    Fill(content, Offset(arrow, 1, 1), colours::kSteelDeep, 0.4);
    Fill(content, arrow, colours::kMarker);
    return FramedPicture(w, h, state, content);
}

// Inside-Out: nested outlines cut from the innermost outwards. Optimize: the
// shortest run from one cut to the next.
Image SortingPicture(bool optimize, State state) {
    constexpr int w = 52;
    constexpr int h = 49;
    Image content(w - 2 * kInset, h - 2 * kInset, colours::kMaterial);
    const double cx = content.Width() / 2.0;
    const double cy = content.Height() / 2.0;
    if (!optimize) {
        // Each number is half a side, measured from the centre (24, 22.5). Strokes run 2 pixels
        // inwards, leaving gaps of 4 and 5 pixels between the rings.
        const std::array<std::pair<double, Rgb>, 3> rings = {
            {{5, colours::kMarker}, {11, {236, 142, 28}}, {18, colours::kSteel}}};
        for (const auto& [half, colour] : rings)
            Outline(content, {cx - half, cy - half, cx + half, cy + half}, 2, colour);
        DrawText(content, static_cast<int>(cx) - 2, static_cast<int>(cy) - 3, "1", colours::kInk);
        // Outward arrow along the diagonal gap.
        Fill(content, Segment(cx + 6, cy + 6, cx + 17, cy + 17, 0.9), colours::kAccent);
        // The tip lies at (44, 42.5) and the back edge crosses the diagonal at 15.5 from the
        // centre, so the shaft, which runs to 17, ends hidden inside the head.
        Fill(content, Polygon({{cx + 20, cy + 20}, {cx + 13, cy + 18}, {cx + 18, cy + 13}}), colours::kAccent);
    } else {
        // Points in visiting order, in content coordinates (48 x 45). The first and last are
        // coloured as start and end, so reordering changes the meaning.
        const std::array<std::pair<double, double>, 7> stops = {
            {{6, 8}, {17, 5}, {29, 11}, {40, 6}, {41, 22}, {28, 31}, {12, 37}}};
        // Joins each stop to the one before it, hence the start at 1; the run stays open, with no
        // line back to the first stop.
        for (std::size_t i = 1; i < stops.size(); ++i)
            Fill(content, Segment(stops[i - 1].first, stops[i - 1].second, stops[i].first, stops[i].second, 0.8),
                 colours::kAccent);
        // Discs follow the lines so that they cover the joints.
        for (std::size_t i = 0; i < stops.size(); ++i)
            Fill(content, Circle(stops[i].first, stops[i].second, 2.6),
                 i == 0 ? Rgb{30, 160, 70} : colours::kSteelDark);
        Fill(content, Circle(stops.back().first, stops.back().second, 2.6), colours::kMarker);
    }
    return FramedPicture(w, h, state, content);
}

}  // namespace orvale::artwork
