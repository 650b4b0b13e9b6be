// Reading JSON page descriptions: every item is checked key by key, and a
// refusal names its page and item.
#include "platform/json_pages.h"

#include <nlohmann/json.hpp>

#include "platform/image_pages.h"
#include "text_setting.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace orvale::printhost {

namespace {

using Json = nlohmann::json;

// Coordinates beyond this many device pixels would not fit the driver's
// 28.4 fixed-point values.
constexpr double kMaxPixels = 1.0e6;

// Turns one JSON item into a drawing on a page. Read picks the kind, a method per kind checks the
// item and adds to the page's surface or its strokes, and small helpers convert values and report
// refusals. One reader serves all pages of a description, so its image cache and text setter carry
// over from page to page.
class ItemReader {
public:
    ItemReader(double pixelsPerUnit, int dpi, std::string folder)
        : scale_(pixelsPerUnit), dpi_(dpi), folder_(std::move(folder)) {}

    // False means the item is refused and `why` holds the reason. The kind is settled first, so
    // the methods below may take their own key as present.
    bool Read(const Json& item, DescribedPage& page, std::string& why) {
        // Fail writes through this pointer, so it has to be set before the first check; it points
        // at the caller's string and is replaced on the next call.
        why_ = &why;
        if (!item.is_object()) return Fail("an item must be an object");
        // Counting the kinds refuses both an item with none and an ambiguous one: {"fill": ...,
        // "text": ...} counts 2 and is not drawn as either.
        const int kinds = static_cast<int>(item.contains("fill")) + item.contains("image") + item.contains("stroke") +
                          item.contains("text");
        if (kinds != 1) return Fail("an item needs exactly one of \"fill\", \"image\", \"stroke\" or \"text\"");
        if (item.contains("fill")) return Fill(item, page);
        if (item.contains("image")) return Picture(item, page);
        if (item.contains("text")) return Text(item, page);
        return Stroke(item, page);
    }

private:
    // Returns false in every case, so that a check can record its reason and leave in one
    // statement. A later call replaces the earlier reason, which Stroke uses to give a broader
    // message.
    bool Fail(std::string why) {
        *why_ = std::move(why);
        return false;
    }

    // Without this check a misspelt optional key would pass unnoticed: "colour" would leave a fill
    // black instead of being refused.
    bool OnlyKeys(const Json& item, std::set<std::string> allowed) {
        for (const auto& [key, value] : item.items()) {
            if (!allowed.count(key)) return Fail("unknown key \"" + key + "\"");
        }
        return true;
    }

    // A length or coordinate in device pixels.
    bool Number(const Json& v, const std::string& what, double& out) {
        if (!v.is_number()) return Fail("\"" + what + "\" must hold numbers");
        out = v.get<double>() * scale_;
        // The limit applies after scaling, so it is in pixels whatever the units. At 600 dpi a
        // millimetre is about 23.6 pixels, and a coordinate of 50000 mm, about 1.18 million
        // pixels, is refused.
        if (!std::isfinite(out) || std::fabs(out) > kMaxPixels) return Fail("\"" + what + "\" holds a number out of range");
        return true;
    }

    // `out` must have room for `count` values. On a refusal the values before the bad one have
    // already been written, so callers give up rather than use them.
    bool Numbers(const Json& v, const std::string& what, std::size_t count, double* out) {
        if (!v.is_array() || v.size() != count) {
            return Fail("\"" + what + "\" must be a list of " + std::to_string(count) + " numbers");
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!Number(v[i], what, out[i])) return false;
        }
        return true;
    }

    bool Rect(const Json& v, const std::string& what, RECTL& rect) {
        double r[4];
        if (!Numbers(v, what, 4, r)) return false;
        if (r[2] < 0 || r[3] < 0) return Fail("\"" + what + "\" has a negative width or height");
        // The edges are rounded, not the width, so rectangles that touch in the file touch on the
        // page. With x 10.4 and width 5.3 the right edge is 15.7, rounded to 16, and a neighbour
        // starting at 15.7 also starts at 16; a width rounded by itself would end at 15 and leave
        // a gap. A width or height of 0 is accepted.
        rect = {static_cast<LONG>(std::lround(r[0])), static_cast<LONG>(std::lround(r[1])),
                static_cast<LONG>(std::lround(r[0] + r[2])), static_cast<LONG>(std::lround(r[1] + r[3]))};
        return true;
    }

    // An item without "color" is black; that is set first, so the early return leaves a usable
    // value.
    bool Color(const Json& item, COLORREF& color) {
        color = RGB(0, 0, 0);
        if (!item.contains("color")) return true;
        const Json& c = item["color"];
        if (!c.is_array() || c.size() != 3) return Fail("\"color\" must be [r, g, b]");
        int rgb[3];
        for (std::size_t i = 0; i < 3; ++i) {
            // The range is tested as long long, before the value is narrowed to int: 4294967296
            // would otherwise wrap to 0 and pass as a colour. A value written as 255.0 is not an
            // integer to the JSON library and is refused.
            if (!c[i].is_number_integer() || c[i].get<long long>() < 0 || c[i].get<long long>() > 255) {
                return Fail("\"color\" values must be whole numbers from 0 to 255");
            }
            rgb[i] = c[i].get<int>();
        }
        color = RGB(rgb[0], rgb[1], rgb[2]);
        return true;
    }

    bool Flag(const Json& item, const char* key, bool& out) {
        out = false;
        if (!item.contains(key)) return true;
        if (!item[key].is_boolean()) return Fail(std::string("\"") + key + "\" must be true or false");
        out = item[key].get<bool>();
        return true;
    }

    bool Fill(const Json& item, DescribedPage& page) {
        RECTL rect{};
        COLORREF color = 0;
        // The checks run left to right and stop at the first refusal, so nothing is added to the
        // surface unless all of them pass.
        if (!OnlyKeys(item, {"fill", "color"}) || !Rect(item["fill"], "fill", rect) || !Color(item, color)) return false;
        page.Surface().AddFill(rect, color);
        return true;
    }

    bool Picture(const Json& item, DescribedPage& page) {
        if (!OnlyKeys(item, {"image", "at", "size"})) return false;
        if (!item["image"].is_string() || item["image"].get<std::string>().empty()) {
            return Fail("\"image\" must name a PNG or JPEG file");
        }
        double at[2] = {0, 0};
        // The key is tested before it is used because the JSON library's operator[] on a const
        // object requires the key to exist.
        if (!item.contains("at")) return Fail("an image needs \"at\": [x, y]");
        if (!Numbers(item["at"], "at", 2, at)) return false;
        const std::filesystem::path file = std::filesystem::path(folder_) / item["image"].get<std::string>();
        // A file named by several items, on whatever page, is read once. The key is the joined
        // path as written, so two spellings of one file are read separately.
        auto cached = images_.find(file.string());
        if (cached == images_.end()) {
            std::string error;
            std::optional<ImageFile> read = ReadImageFile(file.string(), error);
            if (!read) return Fail(error);
            cached = images_.emplace(file.string(), std::move(read->pixels)).first;
        }
        const Image& source = *cached->second;
        // Without "size" an image pixel covers one device pixel, also when the units are
        // millimetres. A given "size" is scaled like any length: in mm at 600 dpi, [25.4, 12.7]
        // becomes 600 x 300 pixels.
        double size[2] = {static_cast<double>(source.width), static_cast<double>(source.height)};
        if (item.contains("size") && !Numbers(item["size"], "size", 2, size)) return false;
        const LONG w = static_cast<LONG>(std::lround(size[0])), h = static_cast<LONG>(std::lround(size[1]));
        // Tested after rounding, so a size of 0.4 pixels, which rounds to 0, is refused too.
        if (w <= 0 || h <= 0) return Fail("\"size\" must be at least one pixel each way");
        // Drawn from the one copy of the file's pixels, band by band: the size
        // asked costs no memory, and drawing costs what lies on the page.
        page.Surface().AddPlacedImage(
            {cached->second, {static_cast<LONG>(std::lround(at[0])), static_cast<LONG>(std::lround(at[1]))}, w, h});
        return true;
    }

    // Text in millimetres of em height whatever the units, its first
    // baseline starting at "at".
    bool Text(const Json& item, DescribedPage& page) {
        if (!OnlyKeys(item, {"text", "at", "size", "font", "color"})) return false;
        if (!item["text"].is_string()) return Fail("\"text\" must be a string");
        TextRun run;
        run.text = item["text"].get<std::string>();
        double at[2] = {0, 0};
        if (!item.contains("at")) return Fail("a text needs \"at\": [x, y], where its baseline starts");
        if (!Numbers(item["at"], "at", 2, at)) return false;
        run.x = at[0];
        run.y = at[1];
        if (!item.contains("size") || !item["size"].is_number()) return Fail("a text needs \"size\": its em height in mm");
        const double mm = item["size"].get<double>();
        // Written as a negated comparison so that a NaN would be refused as well.
        if (!(mm > 0) || !std::isfinite(mm)) return Fail("\"size\" must be above 0 mm");
        // The size is always in millimetres, so it is converted with the resolution and not with
        // scale_: 5 mm at 600 dpi is an em of about 118.1 pixels.
        run.emPixels = mm * dpi_ / 25.4;
        run.family = "Liberation Sans";
        if (item.contains("font")) {
            if (!item["font"].is_string() || item["font"].get<std::string>().empty()) {
                return Fail("\"font\" must name a font family");
            }
            run.family = item["font"].get<std::string>();
        }
        if (!Color(item, run.color)) return false;
        if (!text_) text_ = std::make_unique<TextSetter>();
        std::string why;
        return text_->Set(run, page.Surface(), why) || Fail(why);
    }

    bool Stroke(const Json& item, DescribedPage& page) {
        if (!OnlyKeys(item, {"stroke", "color", "closed", "dash", "alternate", "clip"})) return false;
        const Json& points = item["stroke"];
        if (!points.is_array() || points.size() < 2) return Fail("\"stroke\" must be a list of at least two [x, y] points");
        ThinStroke stroke;
        PathFigure figure;
        for (const Json& p : points) {
            double xy[2];
            if (!Numbers(p, "stroke", 2, xy)) return Fail("\"stroke\" must be a list of [x, y] points");
            // 28.4 fixed point counts sixteenths of a pixel, so 10.5 pixels becomes 168.
            figure.points.push_back({static_cast<FIX>(std::lround(xy[0] * 16)), static_cast<FIX>(std::lround(xy[1] * 16))});
        }
        if (!Flag(item, "closed", figure.closed) || !Flag(item, "alternate", stroke.alternate) || !Color(item, stroke.color)) {
            return false;
        }
        // A closed figure reaches the driver without its first point repeated.
        const POINTFIX& first = figure.points.front();
        // The comparison is made on the rounded 28.4 values, so an end within the same sixteenth
        // of a pixel counts as repeated. The closed figure (0,0), (10,0), (10,10), (0,0) keeps
        // three points. A figure of two points is left alone, so it never shrinks to a single one.
        if (figure.closed && figure.points.size() > 2 && figure.points.back().x == first.x && figure.points.back().y == first.y) {
            figure.points.pop_back();
        }
        if (item.contains("dash")) {
            const Json& dash = item["dash"];
            if (!dash.is_array() || dash.empty()) return Fail("\"dash\" must be a list of lengths");
            for (const Json& d : dash) {
                double length = 0;
                // Dash lengths are scaled to device pixels like coordinates.
                if (!Number(d, "dash", length)) return false;
                if (length <= 0) return Fail("\"dash\" lengths must be above 0");
                stroke.dash.push_back(length);
            }
        }
        if (item.contains("clip")) {
            RECTL clip{};
            if (!Rect(item["clip"], "clip", clip)) return false;
            stroke.clip = clip;
        }
        stroke.figures.push_back(std::move(figure));
        page.Strokes().push_back(std::move(stroke));
        return true;
    }

    // Device pixels per unit of the file: 1 for "px", dpi / 25.4 for "mm".
    double scale_;
    int dpi_;
    std::string folder_;
    std::unique_ptr<TextSetter> text_;  // made for the first text
    std::string* why_ = nullptr;
    // Shared with the placed images on the pages.
    std::map<std::string, std::shared_ptr<const Image>> images_;
};

// A page's "size": two numbers above 0 in the file's units, whose pixels
// fit the driver's coordinates; in millimetres.
std::optional<std::pair<double, double>> PageSize(const Json& size, bool millimetres, double pixelsPerUnit, int dpi,
                                                  std::string& error) {
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) {
        return error = "\"size\" must be [width, height], two numbers", std::nullopt;
    }
    const double w = size[0].get<double>(), h = size[1].get<double>();
    if (!(w > 0) || !(h > 0)) return error = "\"size\" must be above 0 each way", std::nullopt;
    if (!std::isfinite(w * pixelsPerUnit) || !std::isfinite(h * pixelsPerUnit) || w * pixelsPerUnit > kMaxPixels ||
        h * pixelsPerUnit > kMaxPixels || dpi <= 0) {
        return error = "\"size\" holds a number out of range", std::nullopt;
    }
    // Sizes in millimetres pass through unchanged; pixels are converted back, so 6000 pixels at
    // 600 dpi is 254 mm.
    if (millimetres) return std::pair{w, h};
    return std::pair{w * 25.4 / dpi, h * 25.4 / dpi};
}

}  // namespace

// The first refusal ends the whole parse, and pages already read are dropped with it, so a caller
// gets either every page or none.
std::optional<std::vector<std::shared_ptr<DescribedPage>>> ParsePageDescription(const std::string& text,
                                                                                const std::string& folder, int dpi,
                                                                                std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = "not valid JSON (byte " + std::to_string(e.byte) + ")";
        return std::nullopt;
    } catch (const Json::out_of_range&) {
        // A number beyond the range of a double ("1e400") is refused by the
        // reader with an exception of its own.
        error = "not valid JSON (a number out of range)";
        return std::nullopt;
    }
    if (!doc.is_object()) return error = "the description must be an object", std::nullopt;
    for (const auto& [key, value] : doc.items()) {
        if (key != "units" && key != "pages") return error = "unknown key \"" + key + "\"", std::nullopt;
    }
    double pixelsPerUnit = 1.0;
    if (doc.contains("units")) {
        const Json& units = doc["units"];
        // A "units" that is not a string equals neither name and is refused by the same test.
        if (units == "mm") pixelsPerUnit = dpi / 25.4;
        else if (units != "px") return error = "\"units\" must be \"px\" or \"mm\"", std::nullopt;
    }
    if (!doc.contains("pages") || !doc["pages"].is_array() || doc["pages"].empty()) {
        return error = "\"pages\" must be a list of at least one page", std::nullopt;
    }
    ItemReader reader(pixelsPerUnit, dpi, folder);
    std::vector<std::shared_ptr<DescribedPage>> pages;
    for (std::size_t p = 0; p < doc["pages"].size(); ++p) {
        const Json& page = doc["pages"][p];
        const std::string where = "page " + std::to_string(p + 1);
        if (!page.is_object()) return error = where + ": a page must be an object", std::nullopt;
        for (const auto& [key, value] : page.items()) {
            if (key != "items" && key != "size") return error = where + ": unknown key \"" + key + "\"", std::nullopt;
        }
        // The list must be present but may be empty, which gives a page with nothing drawn.
        if (!page.contains("items") || !page["items"].is_array()) {
            return error = where + ": \"items\" must be a list", std::nullopt;
        }
        auto drawn = std::make_shared<DescribedPage>();
        if (page.contains("size")) {
            const bool millimetres = doc.contains("units") && doc["units"] == "mm";
            const auto size = PageSize(page["size"], millimetres, pixelsPerUnit, dpi, error);
            // PageSize has already put its reason in `error`; the right side is built from it
            // before the assignment, which puts the page in front.
            if (!size) return error = where + ": " + error, std::nullopt;
            drawn->SetSizeMillimetres(size->first, size->second);
        }
        for (std::size_t i = 0; i < page["items"].size(); ++i) {
            std::string why;
            if (!reader.Read(page["items"][i], *drawn, why)) {
                // Pages and items are counted from 1 in messages: the first item of the second
                // page is "page 2, item 1".
                return error = where + ", item " + std::to_string(i + 1) + ": " + why, std::nullopt;
            }
        }
        pages.push_back(std::move(drawn));
    }
    return pages;
}

std::optional<std::vector<std::shared_ptr<DescribedPage>>> LoadPageDescription(const std::string& path, int dpi,
                                                                               std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // On some systems a directory opens as a stream and then yields no text, which would be
    // reported as bad JSON; the explicit test gives the right reason.
    if (!in || std::filesystem::is_directory(path, ec)) return error = "the file cannot be read", std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // Image names are resolved against the description's own folder. A bare file name has an empty
    // parent path, for which "." stands in.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return ParsePageDescription(text.str(), folder.empty() ? "." : folder, dpi, error);
}

}  // namespace orvale::printhost
