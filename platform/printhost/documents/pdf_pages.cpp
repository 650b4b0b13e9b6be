// PDF pages through Poppler: the Splash renderer fills the band surface,
// band by band, in slices of bounded size; a first pass over the page keeps
// its thin strokes as flattened paths for the driver.
#include "platform/pdf_pages.h"
#include "platform_test/documents_control.h"

#include <Error.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#if defined(__SANITIZE_ADDRESS__)
// Poppler finds substitute fonts through fontconfig, whose configuration
// parser loses a few bytes once per process: the library's own, not ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace orvale::printhost {

namespace {

// Splash renders into a bitmap of its own; a band taller than this many
// bytes is rendered in several slices, so memory follows the band, not
// the page.
std::atomic<std::size_t> sliceBytes{std::size_t{32} << 20};

std::atomic<platform::PdfSlicing> slicing{platform::PdfSlicing::ByPage};

// The decoded samples of a page's images kept for its slices, at most.
std::atomic<std::size_t> imageStoreBytes{std::size_t{96} << 20};
std::size_t ImageStoreBytes() { return imageStoreBytes.load(); }

// Scaled images of more bytes than this are cut to the slice.
std::atomic<std::size_t> imageCropBytes{std::size_t{256} << 20};
std::size_t ImageCropBytes() { return imageCropBytes.load(); }

// Poppler reports what it finds wrong in a file through one callback for
// the process. While a file is opened its messages are kept for the
// refusal; while a page is read or rendered they are warnings that name
// the file, each said once however often the page is rendered.
struct PopplerMessages {
    std::mutex lock;
    std::vector<std::string>* opening = nullptr;
    std::string file;
    std::set<std::string> said;
};

PopplerMessages& Messages() {
    static PopplerMessages messages;
    return messages;
}

const char* CategoryName(ErrorCategory category) {
    switch (category) {
    case errSyntaxWarning: return "syntax warning";
    case errSyntaxError: return "syntax error";
    case errIO: return "read error";
    case errNotAllowed: return "not allowed";
    case errUnimplemented: return "unsupported feature";
    case errInternal: return "internal error";
    case errConfig:
    case errCommandLine: break;
    }
    return "error";
}

// Called with the lock held.
void SayWarning(PopplerMessages& m, const std::string& line) {
    if (!m.said.insert(m.file + "\n" + line).second) return;
    std::fprintf(stderr, "warning: '%s': PDF %s\n", m.file.c_str(), line.c_str());
}

void OnPopplerMessage(ErrorCategory category, Goffset pos, const char* message) {
    PopplerMessages& m = Messages();
    const std::lock_guard<std::mutex> guard(m.lock);
    const std::string line = std::string(CategoryName(category)) + (pos >= 0 ? " at byte " + std::to_string(pos) : "") +
                             ": " + (message != nullptr ? message : "");
    if (m.opening == nullptr) {
        SayWarning(m, line);
    } else if (std::find(m.opening->begin(), m.opening->end(), line) == m.opening->end()) {
        m.opening->push_back(line);
    }
}

// A warning of the page renderer's own about page `page` of the file
// being read, said once.
void WarnAboutPage(int page, const std::string& what) {
    PopplerMessages& m = Messages();
    const std::lock_guard<std::mutex> guard(m.lock);
    const std::string line = "page " + std::to_string(page) + ": " + what;
    if (!m.said.insert(m.file + "\n" + line).second) return;
    std::fprintf(stderr, "warning: '%s': %s\n", m.file.c_str(), line.c_str());
}

// Images of more pixels than this are left out of the page with a
// warning: Splash would spend minutes reading and scaling their rows,
// whatever little data the file holds for them.
constexpr double kMostImagePixels = double{1 << 28};

// The rows of an inline image are read past as far as the content holds
// them, so the content after it is read where it is.
void SkipInlineImage(Stream* str, int width, int height, int bitsPerRowPixel) {
    str->reset();
    const double bytes = std::ceil(static_cast<double>(width) * bitsPerRowPixel / 8) * height;
    for (double i = 0; i < bytes && str->getChar() != EOF; ++i) {
    }
    str->close();
}

// The file Poppler's messages name from now on: the one being read.
void NameMessagesAfter(const std::string& file) {
    const std::lock_guard<std::mutex> guard(Messages().lock);
    Messages().file = file;
}

// Poppler's messages kept in `kept` for as long as the file is opened.
class MessagesKept {
public:
    explicit MessagesKept(std::vector<std::string>& kept) {
        const std::lock_guard<std::mutex> guard(Messages().lock);
        Messages().opening = &kept;
    }
    ~MessagesKept() {
        const std::lock_guard<std::mutex> guard(Messages().lock);
        Messages().opening = nullptr;
    }
    MessagesKept(const MessagesKept&) = delete;
    MessagesKept& operator=(const MessagesKept&) = delete;
};

void InitPoppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!globalParams) globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(&OnPopplerMessage);
    });
}

// The page box the renderer places at the top left: the crop box, as a
// viewer shows the page.
constexpr bool kUseMediaBox = false;
constexpr bool kCrop = true;
constexpr bool kPrinting = true;

using Pt = std::pair<double, double>;

FIX ToFix(double v) { return static_cast<FIX>(std::lround(v * 16.0)); }

bool SameFix(const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; }

// The subpath as device points, its curves flattened.
std::vector<Pt> DevicePolyline(const GfxState& state, const GfxSubpath& sub) {
    std::vector<Pt> out;
    const int n = sub.getNumPoints();
    auto at = [&](int i) {
        Pt p;
        state.transform(sub.getX(i), sub.getY(i), &p.first, &p.second);
        return p;
    };
    if (n == 0) return out;
    out.push_back(at(0));
    for (int i = 1; i < n;) {
        if (sub.getCurve(i) && i + 2 < n) {
            const auto flat = FlattenCubic(out.back(), at(i), at(i + 1), at(i + 2));
            out.insert(out.end(), flat.begin(), flat.end());
            i += 3;
        } else {
            out.push_back(at(i));
            ++i;
        }
    }
    return out;
}

// Where strokes may lie before they become 28.4 values: the page with a
// page's size of room on every side. The driver clips to the page itself;
// what lies beyond this box can never reach the page, and cut to it no
// coordinate comes near the ends of the 28.4 range (where it would wrap
// round onto the page).
struct CutBox {
    double left, top, right, bottom;
    explicit CutBox(SIZEL page) {
        const double room = std::max<double>({1.0, static_cast<double>(page.cx), static_cast<double>(page.cy)});
        left = -room, top = -room, right = page.cx + room, bottom = page.cy + room;
    }
    bool Holds(const Pt& p) const {
        return p.first >= left && p.first <= right && p.second >= top && p.second <= bottom;
    }
};

bool Finite(const Pt& p) { return std::isfinite(p.first) && std::isfinite(p.second); }

// The part of the segment a-b inside the box (Liang-Barsky), or none.
std::optional<std::pair<Pt, Pt>> CutSegment(const Pt& a, const Pt& b, const CutBox& box) {
    double enter = 0, leave = 1;
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.first - box.left, box.right - a.first, a.second - box.top, box.bottom - a.second};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) enter = std::max(enter, r);
        else leave = std::min(leave, r);
        if (enter > leave) return std::nullopt;
    }
    return std::pair<Pt, Pt>{{a.first + enter * dx, a.second + enter * dy}, {a.first + leave * dx, a.second + leave * dy}};
}

// The polyline (closed: with its closing segment) as pieces inside the
// box; segments with a NaN or infinite end are dropped. A polyline wholly
// inside comes back as it is.
std::vector<std::vector<Pt>> CutToBox(const std::vector<Pt>& line, bool closed, const CutBox& box, bool& cut) {
    cut = !std::all_of(line.begin(), line.end(), [&](const Pt& p) { return Finite(p) && box.Holds(p); });
    if (!cut) return {line};
    std::vector<std::vector<Pt>> pieces;
    const std::size_t segments = line.size() - 1 + (closed && line.size() > 2 ? 1 : 0);
    for (std::size_t i = 0; i < segments; ++i) {
        const Pt& a = line[i];
        const Pt& b = line[(i + 1) % line.size()];
        if (!Finite(a) || !Finite(b)) continue;
        const auto inside = CutSegment(a, b, box);
        if (!inside) continue;
        const bool continues = !pieces.empty() && !pieces.back().empty() && box.Holds(a) &&
                               pieces.back().back() == inside->first;
        if (!continues) pieces.emplace_back(1, inside->first);
        pieces.back().push_back(inside->second);
    }
    return pieces;
}

// The figure as the driver receives it: 28.4 points, repeated points
// dropped, a closed figure without its first point at the end.
std::optional<PathFigure> Figure(const std::vector<Pt>& line, bool closed) {
    if (line.size() < 2) return std::nullopt;  // a lone move draws nothing
    PathFigure figure;
    for (const Pt& p : line) {
        const POINTFIX q{ToFix(p.first), ToFix(p.second)};
        if (!figure.points.empty() && SameFix(figure.points.back(), q)) continue;
        figure.points.push_back(q);
    }
    figure.closed = closed;
    if (figure.closed && figure.points.size() > 1 && SameFix(figure.points.front(), figure.points.back())) {
        figure.points.pop_back();
    }
    if (figure.points.size() == 1) figure.points.push_back(figure.points.front());  // a dot: a line of length 0
    return figure;
}

COLORREF StrokeColor(const GfxState& state) {
    GfxRGB rgb;
    state.getStrokeRGB(&rgb);
    return RGB(colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b));
}

// The clip as whole device pixels, given only when some point of the
// stroke lies outside it.
std::optional<RECTL> StrokeClip(const GfxState& state, const std::vector<PathFigure>& figures) {
    double x0, y0, x1, y1;
    state.getClipBBox(&x0, &y0, &x1, &y1);
    // Held to where whole pixels still fit a LONG, whatever the clip says.
    const auto pixel = [](double v) { return static_cast<LONG>(std::isfinite(v) ? std::clamp(v, -1.0e9, 1.0e9) : 0.0); };
    const RECTL clip{pixel(std::floor(x0)), pixel(std::floor(y0)), pixel(std::ceil(x1)), pixel(std::ceil(y1))};
    for (const PathFigure& f : figures) {
        for (const POINTFIX& p : f.points) {
            const double x = p.x / 16.0, y = p.y / 16.0;
            if (x < clip.left || y < clip.top || x > clip.right || y > clip.bottom) return clip;
        }
    }
    return std::nullopt;
}

ThinStroke MakeThinStroke(GfxState& state, const CutBox& box) {
    ThinStroke stroke;
    if (const GfxPath* path = state.getPath()) {
        for (int i = 0; i < path->getNumSubpaths(); ++i) {
            const GfxSubpath& sub = *path->getSubpath(i);
            bool cut = false;
            for (const std::vector<Pt>& piece : CutToBox(DevicePolyline(state, sub), sub.isClosed(), box, cut)) {
                if (auto figure = Figure(piece, sub.isClosed() && !cut)) stroke.figures.push_back(std::move(*figure));
            }
        }
    }
    stroke.color = StrokeColor(state);
    double start = 0;
    const std::vector<double>& dash = state.getLineDash(&start);
    bool anyOn = false;
    for (double d : dash) {
        stroke.dash.push_back(state.transformWidth(d));
        anyOn = anyOn || d > 0;
    }
    // A pattern of zero lengths only is drawn solid.
    if (!anyOn) stroke.dash.clear();
    if (!stroke.dash.empty()) stroke.dashPhase = state.transformWidth(start);
    stroke.clip = StrokeClip(state, stroke.figures);
    return stroke;
}

// The width on paper decides, at the resolution the page is drawn at.
bool IsThin(GfxState* state, double hairlineMm) {
    return IsThinStrokeWidth(state->getTransformedLineWidth(), state->getHDPI(), hairlineMm);
}

// The device pixels a wide stroke may cover: its points (control points
// included) widened by its whole width, inside its clip; none for a stroke
// that covers nothing.
std::optional<RECTL> WideStrokeBounds(GfxState& state) {
    const GfxPath* path = state.getPath();
    if (path == nullptr) return std::nullopt;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath& sub = *path->getSubpath(i);
        for (int j = 0; j < sub.getNumPoints(); ++j) {
            double x, y;
            state.transform(sub.getX(j), sub.getY(j), &x, &y);
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (!(x0 <= x1)) return std::nullopt;
    const double grow = std::isfinite(state.getTransformedLineWidth()) ? state.getTransformedLineWidth() + 1 : 0;
    double cx0, cy0, cx1, cy1;
    state.getClipBBox(&cx0, &cy0, &cx1, &cy1);
    x0 = std::max(x0 - grow, cx0), y0 = std::max(y0 - grow, cy0);
    x1 = std::min(x1 + grow, cx1), y1 = std::min(y1 + grow, cy1);
    if (!(x0 < x1 && y0 < y1)) return std::nullopt;
    // Held to where whole pixels still fit a LONG.
    const auto pixel = [](double v) { return static_cast<LONG>(std::clamp(v, -1.0e9, 1.0e9)); };
    return RECTL{pixel(std::floor(x0)), pixel(std::floor(y0)), pixel(std::ceil(x1)), pixel(std::ceil(y1))};
}

// The first pass: only the thin strokes matter. The glyphs of Type 3
// fonts are drawings of their own, and their hairlines are strokes like
// any other: Splash leaves them out of the glyphs it renders.
class ThinStrokeCollector : public OutputDev {
public:
    ThinStrokeCollector(SIZEL page, double hairlineMm) : box_(page), hairlineMm_(hairlineMm) {}
    bool upsideDown() override { return true; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return true; }
    void stroke(GfxState* state) override {
        if (!IsThin(state, hairlineMm_)) {
            if (const auto bounds = WideStrokeBounds(*state)) wideStrokes.push_back(*bounds);
            return;
        }
        ThinStroke s = MakeThinStroke(*state, box_);
        if (!s.figures.empty()) strokes.push_back(std::move(s));
    }
    // Images are only measured; the data of an inline one is passed over.
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override {
        const double* m = state->getCTM();
        const double bytes = std::fabs(m[0] * m[3] - m[1] * m[2]) * 3;
        if (bytes < static_cast<double>(ImageCropBytes())) {
            largestWholeImageBytes = std::max(largestWholeImageBytes, static_cast<std::size_t>(bytes));
        }
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    }
    std::vector<ThinStroke> strokes;
    std::vector<RECTL> wideStrokes;  // what each stroke left to the renderer may cover
    // The device size of the largest image Splash scales whole.
    std::size_t largestWholeImageBytes = 0;

    // How deep forms nest on the page (Poppler announces each form it
    // enters, also one it then declines to follow).
    void beginForm(Ref) override { deepest = std::max(deepest, ++depth_); }
    void endForm(Ref) override { --depth_; }
    int deepest = 0;

private:
    CutBox box_;
    double hairlineMm_;
    int depth_ = 0;
};

// Reads up to `count` bytes of the stream into `to` in blocks; the bytes
// read (fewer at the end of the stream).
std::size_t ReadBytes(Stream& str, unsigned char* to, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const int want = static_cast<int>(std::min<std::size_t>(count - done, std::size_t{1} << 20));
        const int got = str.doGetChars(want, to + done);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Skips up to `count` bytes of the stream.
void SkipBytes(Stream& str, std::size_t count) {
    unsigned char scratch[16384];
    while (count > 0) {
        const std::size_t want = std::min(count, sizeof scratch);
        const std::size_t got = ReadBytes(str, scratch, want);
        if (got < want) return;
        count -= got;
    }
}

// The decoded samples of the page's image objects, kept while the page is
// rendered so that each is decoded once for the page, not once a slice.
// Images that would take the store past its bound are decoded each time.
class DecodedImages {
public:
    struct Key {
        int num, gen, width, height, rowBytes;
        auto operator<=>(const Key&) const = default;
    };
    using Samples = std::shared_ptr<const std::vector<unsigned char>>;

    // The samples of the image object behind `ref`, decoded now or before;
    // none for an inline image or one the store has no room for.
    Samples Of(const Object* ref, bool inlineImg, Stream& str, int width, int height, std::size_t rowBytes) {
        if (inlineImg || ref == nullptr || !ref->isRef()) return nullptr;
        const std::size_t bytes = rowBytes * static_cast<std::size_t>(height);
        const Key key{ref->getRefNum(), ref->getRefGen(), width, height, static_cast<int>(rowBytes)};
        if (const auto found = kept_.find(key); found != kept_.end()) return found->second;
        if (bytes > ImageStoreBytes() - std::min(used_, ImageStoreBytes())) return nullptr;
        auto samples = std::make_shared<std::vector<unsigned char>>(bytes);
        str.reset();
        samples->resize(ReadBytes(str, samples->data(), bytes));
        str.close();
        used_ += bytes;
        kept_.emplace(key, samples);
        return samples;
    }

    // A new page: nothing kept is of use any more.
    void StartPage(int number) {
        if (number == page_) return;
        page_ = number;
        kept_.clear();
        used_ = 0;
    }

private:
    std::map<Key, Samples> kept_;
    std::size_t used_ = 0;
    int page_ = 0;
};

// Splash's division by 255 of a product of two bytes, rounded as it rounds.
inline unsigned char Div255(int x) { return static_cast<unsigned char>((x + (x >> 8) + 0x80) >> 8); }

// How many of the `n` coverage bytes from `a` on equal `value`.
LONG RunOf(const unsigned char* a, LONG n, unsigned char value) {
    const std::uint64_t word = 0x0101010101010101ull * value;
    LONG i = 0;
    for (std::uint64_t w; i + 8 <= n; i += 8) {
        std::memcpy(&w, a + i, 8);
        if (w != word) break;
    }
    while (i < n && a[i] == value) ++i;
    return i;
}

// A row of the slice over the paper into the band: each pixel of coverage
// a and colour c becomes ((255 - a) paper + a c) / 255, as Splash composes
// its bitmap over the paper at the end of a page. Done here, while the row
// is copied, it is one pass over the slice instead of two.
void ComposeOverPaper(const unsigned char* color, const unsigned char* alpha, LONG n, const unsigned char paper[3],
                      unsigned char* to) {
    const bool paperGrey = paper[0] == paper[1] && paper[1] == paper[2];
    for (LONG x = 0; x < n;) {
        if (const LONG opaque = RunOf(alpha + x, n - x, 255); opaque > 0) {
            std::memcpy(to + 3 * x, color + 3 * x, static_cast<std::size_t>(opaque) * 3);
            x += opaque;
            continue;
        }
        if (const LONG clear = RunOf(alpha + x, n - x, 0); clear > 0) {
            if (paperGrey) {
                std::memset(to + 3 * x, paper[0], static_cast<std::size_t>(clear) * 3);
            } else {
                for (LONG i = x; i < x + clear; ++i) std::memcpy(to + 3 * i, paper, 3);
            }
            x += clear;
            continue;
        }
        const int a = alpha[x], rest = 255 - a;
        for (int k = 0; k < 3; ++k) to[3 * x + k] = Div255(rest * paper[k] + a * color[3 * x + k]);
        ++x;
    }
}

// When a slice is composed over the paper: by Splash at the end of the
// slice, or as its rows are copied into the band (CopyInto).
enum class Compose { AtSliceEnd, WhileCopied };

// Splash with the thin strokes left to the driver. No anti-aliasing: a
// printer surface gets whole pixels, as GDI draws them.
class BandRenderer : public SplashOutputDev {
public:
    BandRenderer(SplashColorPtr paper, DecodedImages& images, Compose compose)
        : SplashOutputDev(splashModeRGB8, 1, false, paper), images_(images), compose_(compose) {
        std::memcpy(paper_, paper, sizeof paper_);
        setFontAntialias(false);
        setVectorAntialias(false);
    }
    void SetPage(int page) { page_ = page; }
    void SetHairline(double mm) { hairlineMm_ = mm; }

    // Composed while copied, the slice keeps its coverage until CopyInto.
    void endPage() override {
        if (compose_ == Compose::AtSliceEnd) SplashOutputDev::endPage();
    }

    // Rows [0, rows) of the slice into the band from row `first` on.
    void CopyInto(const BandTarget& band, LONG first, LONG rows) {
        SplashBitmap* bitmap = getBitmap();
        if (bitmap == nullptr) return;
        const LONG width = std::min<LONG>(band.width, bitmap->getWidth());
        const LONG height = std::min<LONG>(rows, bitmap->getHeight());
        const SplashColorConstPtr data = bitmap->getDataPtr();
        const unsigned char* alpha = compose_ == Compose::WhileCopied ? bitmap->getAlphaPtr() : nullptr;
        for (LONG y = 0; y < height; ++y) {
            const SplashColorConstPtr row = data + static_cast<std::ptrdiff_t>(y) * bitmap->getRowSize();
            BYTE* to = band.Pixel(0, first + y);
            if (alpha == nullptr) {
                std::memcpy(to, row, static_cast<std::size_t>(width) * 3);
            } else {
                ComposeOverPaper(row, alpha + static_cast<std::ptrdiff_t>(y) * bitmap->getWidth(), width, paper_, to);
            }
        }
    }

    // An image too large to draw is left out, said once for its page.
    bool LeftOut(Stream* str, int width, int height, int bitsPerPixel, bool inlineImg) {
        if (static_cast<double>(width) * height <= kMostImagePixels) return false;
        WarnAboutPage(page_, "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is too large to draw; it is left out");
        if (inlineImg) SkipInlineImage(str, width, height, bitsPerPixel);
        return true;
    }

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert, bool interpolate,
                       bool inlineImg) override {
        if (LeftOut(str, width, height, 1, inlineImg)) return;
        SplashOutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
    }
    void stroke(GfxState* state) override {
        if (IsThin(state, hairlineMm_)) return;
        SplashOutputDev::stroke(state);
    }

    // Splash goes through all the page's text for every slice and has
    // FreeType load each glyph's outline before it finds the glyph wholly
    // outside the slice. A glyph that is only filled and lies far above or
    // below the slice is passed over here: Splash would fill none of its
    // pixels (glyphs that are stroked or clip go through, as they change
    // more than pixels).
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override {
        if (state->getRender() == 0 && FarFromSlice(*state, x - originX, y - originY)) return;
        SplashOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
    }

    // Splash scales an image to its whole size on the device before it
    // draws what the slice shows. An upright image that large is first cut
    // to the rows the slice can show, so memory follows the slice, not the
    // image. Splash may then place the cut rows one device row apart from
    // where the whole image puts them, so smaller images are drawn whole.
    // Either way the samples come from the page's decoded images when they
    // are kept there; otherwise only the rows up to the cut are read.
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override {
        if (LeftOut(str, width, height, colorMap->getNumPixelComps() * colorMap->getBits(), inlineImg)) return;
        const double* m = state->getCTM();
        const int sliceRows = getBitmapHeight();
        const std::size_t rowBytes =
            (static_cast<std::size_t>(width) * colorMap->getNumPixelComps() * colorMap->getBits() + 7) / 8;
        const bool upright = !(m[1] != 0 || m[2] != 0 || m[3] == 0 || width <= 0 || height <= 1 || sliceRows <= 0);
        int first = 0, last = height;
        if (upright) {
            // Device y = m[3] v + m[5]; image row j covers v from 1 - (j + 1) / h to 1 - j / h.
            const double v0 = (0 - m[5]) / m[3], v1 = (sliceRows - m[5]) / m[3];
            const double vLow = std::clamp(std::min(v0, v1), 0.0, 1.0), vHigh = std::clamp(std::max(v0, v1), 0.0, 1.0);
            first = std::clamp(static_cast<int>(std::floor((1 - vHigh) * height)) - 1, 0, height);
            last = std::clamp(static_cast<int>(std::ceil((1 - vLow) * height)) + 1, first, height);
        }
        const bool whole = !upright || last - first >= height / 2 ||
                           std::fabs(m[0] * m[3]) * 3 < static_cast<double>(ImageCropBytes());
        const DecodedImages::Samples samples =
            width > 0 && height > 0 ? images_.Of(ref, inlineImg, *str, width, height, rowBytes) : nullptr;
        if (whole) {
            if (!samples) {
                SplashOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
                return;
            }
            MemStream kept(reinterpret_cast<const char*>(samples->data()), 0, static_cast<Goffset>(samples->size()),
                           Object(objNull));
            SplashOutputDev::drawImage(state, ref, &kept, width, height, colorMap, interpolate, maskColors, false);
            return;
        }
        // Rows past the end of the image's data are drawn as zero bytes.
        std::vector<char> rows(rowBytes * static_cast<std::size_t>(std::max(1, last - first)));
        const std::size_t from = rowBytes * static_cast<std::size_t>(first);
        const std::size_t count = rowBytes * static_cast<std::size_t>(last - first);
        if (samples) {
            if (samples->size() > from) {
                std::memcpy(rows.data(), samples->data() + from, std::min(count, samples->size() - from));
            }
        } else {
            str->reset();
            SkipBytes(*str, from);
            ReadBytes(*str, reinterpret_cast<unsigned char*>(rows.data()), count);
            // An inline image leaves its stream where Splash would: past its
            // last row.
            if (inlineImg) SkipBytes(*str, rowBytes * static_cast<std::size_t>(height - last));
            str->close();
        }
        if (last == first) return;
        const double saved[6] = {m[0], m[1], m[2], m[3], m[4], m[5]};
        const double share = static_cast<double>(last - first) / height;
        state->setCTM(saved[0], 0, 0, saved[3] * share, saved[4], saved[5] + saved[3] * (1 - static_cast<double>(last) / height));
        MemStream part(rows.data(), 0, static_cast<Goffset>(rows.size()), Object(objNull));
        SplashOutputDev::drawImage(state, ref, &part, width, last - first, colorMap, interpolate, maskColors, false);
        state->setCTM(saved[0], saved[1], saved[2], saved[3], saved[4], saved[5]);
    }

private:
    // Whether a glyph with its origin at (x, y) in user space cannot reach
    // the slice's rows. Its reach is taken as four times its em square or
    // twice the font's box, the larger, and two pixels for rounding: far
    // more than any glyph covers.
    bool FarFromSlice(const GfxState& state, double x, double y) {
        double m11, m12, m21, m22;
        state.getFontTransMat(&m11, &m12, &m21, &m22);
        const double scale = state.getHorizScaling();
        double emUnits = 4;
        if (const std::shared_ptr<GfxFont>& font = state.getFont()) {
            for (int i = 0; i < 4; ++i) emUnits = std::max(emUnits, 2 * std::fabs(font->getFontBBox()[i]));
        }
        const double reach = (std::fabs(m12 * scale) + std::fabs(m22)) * emUnits + 2;
        double dx, dy;
        state.transform(x, y, &dx, &dy);
        if (!std::isfinite(reach) || !std::isfinite(dy)) return false;
        return dy + reach < 0 || dy - reach > getBitmapHeight();
    }

    DecodedImages& images_;
    Compose compose_;
    int page_ = 0;
    unsigned char paper_[3];
    double hairlineMm_ = kDefaultHairlineMm;
};

}  // namespace

class PdfDocumentImpl {
public:
    PdfDocumentImpl(std::unique_ptr<PDFDoc> doc, std::string path) : doc_(std::move(doc)), path_(std::move(path)) {}
    PDFDoc& Doc() { return *doc_; }

    // Renders the page's slice into the band rows [first, first + rows).
    void RenderRows(int number, int dpi, const BandTarget& band, LONG first, LONG rows) {
        NameMessagesAfter(path_);
        BandRenderer& renderer = RendererFor(band.width, rows);
        renderer.SetPage(number);
        renderer.SetHairline(hairlineMm_);
        images_.StartPage(number);
        doc_->displayPageSlice(&renderer, number, dpi, dpi, 0, kUseMediaBox, kCrop, kPrinting, 0,
                               static_cast<int>(first), static_cast<int>(band.width), static_cast<int>(rows));
        renderer.CopyInto(band, first, rows);
    }

    // The hairline width the renderer leaves strokes of to the driver from
    // now on.
    void UseHairline(double mm) { hairlineMm_ = mm; }

    struct PageStrokes {
        std::vector<ThinStroke> thin;
        std::vector<RECTL> wide;
        std::size_t largestWholeImageBytes = 0;
    };

    // The page's thin strokes, where its wide ones lie, and the device size
    // of its largest image drawn whole.
    PageStrokes CollectThinStrokes(int number, int dpi, SIZEL page, double hairlineMm) {
        NameMessagesAfter(path_);
        ThinStrokeCollector collector(page, hairlineMm);
        doc_->displayPage(&collector, number, dpi, dpi, 0, kUseMediaBox, kCrop, kPrinting);
        // Poppler stops following forms nested deeper than this, silently.
        constexpr int kDeepestForm = 100;
        if (collector.deepest > kDeepestForm) {
            WarnAboutPage(number, "forms nested deeper than " + std::to_string(kDeepestForm) +
                                      " levels are not drawn");
        }
        return {std::move(collector.strokes), std::move(collector.wideStrokes), collector.largestWholeImageBytes};
    }

private:
    // Splash makes its bitmap afresh whenever a slice differs in size from
    // the one before, and a band's last slice is mostly shorter than the
    // others: a renderer is kept for each of the last two slice sizes, so
    // that the full slices of every band reuse one bitmap instead of
    // faulting in a new one. They share the page's decoded images.
    BandRenderer& RendererFor(LONG width, LONG rows) {
        const std::pair<LONG, LONG> size{width, rows};
        for (std::size_t i = 0; i < renderers_.size(); ++i) {
            if (renderers_[i].first != size) continue;
            if (i != 0) std::swap(renderers_[0], renderers_[i]);
            return *renderers_[0].second;
        }
        if (renderers_.size() >= 2) renderers_.pop_back();
        SplashColor paper = {255, 255, 255};
        auto renderer = std::make_unique<BandRenderer>(paper, images_, Compose::WhileCopied);
        renderer->startDoc(doc_.get());
        renderers_.emplace(renderers_.begin(), size, std::move(renderer));
        return *renderers_[0].second;
    }

    std::unique_ptr<PDFDoc> doc_;
    std::string path_;
    DecodedImages images_;
    std::vector<std::pair<std::pair<LONG, LONG>, std::unique_ptr<BandRenderer>>> renderers_;
    double hairlineMm_ = kDefaultHairlineMm;
};

namespace platform {
void SetPdfImageCropBytes(std::size_t bytes) { imageCropBytes = bytes; }
void SetPdfSliceBytes(std::size_t bytes) { sliceBytes = std::max<std::size_t>(1, bytes); }
void SetPdfImageStoreBytes(std::size_t bytes) { imageStoreBytes = bytes; }
void SetPdfSlicing(PdfSlicing how) { slicing = how; }
}  // namespace platform

std::vector<std::pair<double, double>> FlattenCubic(Pt p0, Pt p1, Pt p2, Pt p3) {
    // The polyline of n even steps stays within 3/4 d / n^2 of the curve,
    // d being the larger second difference of the control points.
    const double ax = p0.first - 2 * p1.first + p2.first, ay = p0.second - 2 * p1.second + p2.second;
    const double bx = p1.first - 2 * p2.first + p3.first, by = p1.second - 2 * p2.second + p3.second;
    const double d = std::max(std::hypot(ax, ay), std::hypot(bx, by));
    constexpr double kTolerance = 0.25;
    // NaN or infinite control points make one step (its ends are dropped
    // later); the step count is settled in doubles, before it is an int.
    const double steps = std::ceil(std::sqrt(0.75 * d / kTolerance));
    const int n = std::isfinite(steps) ? static_cast<int>(std::clamp(steps, 1.0, 1024.0)) : 1;
    std::vector<Pt> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        out.emplace_back(a * p0.first + b * p1.first + c * p2.first + e * p3.first,
                         a * p0.second + b * p1.second + c * p2.second + e * p3.second);
    }
    out.back() = p3;
    return out;
}

PdfPage::PdfPage(std::shared_ptr<PdfDocumentImpl> document, int number, int dpi, double hairlineMm)
    : document_(std::move(document)), number_(number), dpi_(dpi), hairlineMm_(hairlineMm) {
    PDFDoc& doc = document_->Doc();
    double w = doc.getPageCropWidth(number), h = doc.getPageCropHeight(number);
    if (doc.getPageRotate(number) % 180 != 0) std::swap(w, h);
    size_.cx = static_cast<LONG>(std::lround(w * dpi / 72.0));
    size_.cy = static_cast<LONG>(std::lround(h * dpi / 72.0));
    auto collected = document_->CollectThinStrokes(number, dpi, size_, hairlineMm_);
    strokes_ = std::move(collected.thin);
    wideStrokes_ = std::move(collected.wide);
    largestWholeImageBytes_ = collected.largestWholeImageBytes;
}

PdfPage::~PdfPage() = default;

void PdfPage::RenderBand(const BandTarget& band) const {
    document_->UseHairline(hairlineMm_);
    if (band.width <= 0 || band.rows <= 0) return;
    // Nothing of the page lies below its last row or right of its edge.
    const LONG rows = std::min<LONG>(band.rows, size_.cy - band.top);
    if (rows <= 0 || size_.cx <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(band.width) * 3;
    // Splash scales an image it draws whole again for every slice: a page
    // with such an image larger on the device than a slice is rendered a
    // band at a time, other pages in slices (both measured, the figures
    // are in docs/PERFORMANCE.md).
    const std::size_t bytes = sliceBytes.load();
    const platform::PdfSlicing how = slicing.load();
    const bool whole = how == platform::PdfSlicing::OneSliceABand ||
                       (how == platform::PdfSlicing::ByPage && largestWholeImageBytes_ > bytes);
    const LONG slice = whole ? rows : static_cast<LONG>(std::max<std::size_t>(1, bytes / rowBytes));
    for (LONG first = band.top; first < band.top + rows; first += slice) {
        document_->RenderRows(number_, dpi_, band, first, std::min(slice, band.top + rows - first));
    }
}

std::optional<PdfDocument> PdfDocument::Open(const std::string& path, std::string& error) {
    InitPoppler();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "the file cannot be read";
        return std::nullopt;
    }
    NameMessagesAfter(path);
    std::vector<std::string> messages;
    std::unique_ptr<PDFDoc> doc;
    {
        const MessagesKept kept(messages);
        doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(path.c_str()));
    }
    if (!doc->isOk()) {
        std::string why;
        for (const std::string& m : messages) why += (why.empty() ? " (" : "; ") + m;
        if (!why.empty()) why += ")";
        switch (doc->getErrorCode()) {
        case errOpenFile: error = "the file cannot be read"; break;
        case errEncrypted: error = "the PDF is encrypted"; break;
        case errDamaged: error = "not a readable PDF: the file is damaged" + why; break;
        case errBadCatalog: error = "not a readable PDF: its page catalog is missing or damaged" + why; break;
        default: error = "not a readable PDF (Poppler error " + std::to_string(doc->getErrorCode()) + ")" + why; break;
        }
        return std::nullopt;
    }
    if (doc->getNumPages() < 1) {
        error = "the PDF has no pages";
        return std::nullopt;
    }
    // What Poppler found wrong in a file it could open is a warning, like
    // what it finds in its pages.
    {
        const std::lock_guard<std::mutex> guard(Messages().lock);
        for (const std::string& m : messages) SayWarning(Messages(), m);
    }
    return PdfDocument(std::make_shared<PdfDocumentImpl>(std::move(doc), path));
}

int PdfDocument::PageCount() const { return impl_->Doc().getNumPages(); }

std::shared_ptr<const PdfPage> PdfDocument::Page(int index, int dpi, double hairlineMm) const {
    if (index < 0 || index >= PageCount() || dpi <= 0 || !(hairlineMm >= 0)) return nullptr;
    return std::make_shared<PdfPage>(impl_, index + 1, dpi, hairlineMm);
}

namespace {

// At most this many pixels are rendered to measure what a page draws
// beyond an area; a larger part beyond is measured at a lower resolution.
constexpr double kMostMeasuredPixels = 16.0 * 1024 * 1024;

// The crop box of page `number` (1-based) in points, turned by its rotation.
std::pair<double, double> PlacedSizePoints(PDFDoc& doc, int number) {
    double w = doc.getPageCropWidth(number), h = doc.getPageCropHeight(number);
    if (doc.getPageRotate(number) % 180 != 0) std::swap(w, h);
    return {w, h};
}

}  // namespace

std::pair<double, double> PdfDocument::PageSizePoints(int index) const {
    if (index < 0 || index >= PageCount()) return {0, 0};
    return PlacedSizePoints(impl_->Doc(), index + 1);
}

std::pair<double, double> PdfPage::SizePoints() const { return PlacedSizePoints(document_->Doc(), number_); }

std::optional<std::pair<double, double>> PdfPage::SizeMillimetres() const {
    const auto [w, h] = SizePoints();
    return std::pair{w * 25.4 / 72, h * 25.4 / 72};
}

ContentReach PdfPage::ReachBeyond(SIZEL area) const {
    ContentReach reach = ReachOfBounds(StrokeBounds(strokes_), area);
    const double wide = std::max<double>(0, size_.cx - area.cx), tall = std::max<double>(0, size_.cy - area.cy);
    const double beyond = wide * size_.cy + tall * std::min<double>(area.cx, size_.cx);
    if (beyond <= 0 || dpi_ <= 0) return reach;
    const double dpi = beyond > kMostMeasuredPixels ? dpi_ * std::sqrt(kMostMeasuredPixels / beyond) : dpi_;
    const double toPage = dpi_ / dpi;
    PDFDoc& doc = document_->Doc();
    const auto [w, h] = PlacedSizePoints(doc, number_);
    const int width = static_cast<int>(std::ceil(w * dpi / 72)), height = static_cast<int>(std::ceil(h * dpi / 72));
    // Only whole pixels beyond the area's edges count.
    const int left = static_cast<int>(std::ceil(area.cx / toPage - 1e-9));
    const int top = static_cast<int>(std::ceil(area.cy / toPage - 1e-9));
    SplashColor paper = {255, 255, 255};
    // Hairlines are measured from their paths; whether a stroke is one is
    // a matter of its width on paper, whatever the resolution.
    DecodedImages images;
    BandRenderer renderer(paper, images, Compose::AtSliceEnd);
    renderer.SetHairline(hairlineMm_);
    renderer.startDoc(&doc);
    renderer.SetPage(number_);
    images.StartPage(number_);
    // Renders [x0, x1) x [y0, y1) slice by slice and notes how far the
    // pixels that are not white reach.
    const auto scan = [&](int x0, int x1, int y0, int y1) {
        if (x0 >= x1 || y0 >= y1) return;
        const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 3;
        const int rows = static_cast<int>(std::max<std::size_t>(1, sliceBytes.load() / rowBytes));
        for (int first = y0; first < y1; first += rows) {
            const int count = std::min(rows, y1 - first);
            doc.displayPageSlice(&renderer, number_, dpi, dpi, 0, kUseMediaBox, kCrop, kPrinting, x0, first, x1 - x0,
                                 count);
            SplashBitmap* bitmap = renderer.getBitmap();
            if (bitmap == nullptr) continue;
            const int bw = std::min(x1 - x0, bitmap->getWidth()), bh = std::min(count, bitmap->getHeight());
            for (int y = 0; y < bh; ++y) {
                const SplashColorConstPtr row =
                    bitmap->getDataPtr() + static_cast<std::ptrdiff_t>(y) * bitmap->getRowSize();
                for (int x = bw - 1; x >= 0; --x) {
                    const SplashColorConstPtr p = row + static_cast<std::ptrdiff_t>(x) * 3;
                    if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
                    const int px = x0 + x, py = first + y;
                    if (px >= left) reach.right = std::max(reach.right, (px + 1) * toPage);
                    if (py >= top) reach.bottom = std::max(reach.bottom, (py + 1) * toPage);
                    break;  // the rightmost mark of the row says all the row can
                }
            }
        }
    };
    scan(left, width, 0, height);
    scan(0, std::min(left, width), top, height);
    return reach;
}

}  // namespace orvale::printhost
