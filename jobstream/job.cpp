#include "jobstream/job.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

namespace orvale::jobstream {
namespace {

constexpr std::string_view kJobName = "JOB NAME=";
constexpr std::string_view kFillerTail = "fiber";
constexpr std::size_t kFillerSize = kEndOfDocumentFillerSize;
// A raster row is unpacked to its full byte count (trailing zeros are not
// sent), so a count is taken only up to this bound: far above the widest
// row the machine takes (48 in at 1200 dpi, one byte a dot: 57600 bytes),
// yet small enough that a few bytes cannot ask for gigabytes.
constexpr long long kMaxRowBytes = 1 << 20;

// The first bytes of the end-of-document filler, not all of them: a job
// cut short inside its last block.
bool IsFillerStart(std::string_view text) {
    if (text.empty() || text.size() >= kFillerSize) return false;
    const std::size_t spaces = kFillerSize - kFillerTail.size();
    const std::size_t blank = std::min(text.size(), spaces);
    return text.substr(0, blank).find_first_not_of(' ') == std::string_view::npos &&
           text.substr(blank) == kFillerTail.substr(0, text.size() - blank);
}

long long ParamNumber(const Token& t, std::size_t i, bool& ok) {
    if (i >= t.params.size()) {
        ok = false;
        return 0;
    }
    try {
        std::size_t used = 0;
        const long long v = std::stoll(t.params[i], &used);
        if (used != t.params[i].size()) {
            ok = false;
        }
        return v;
    } catch (...) {
        ok = false;
        return 0;
    }
}

class Decoder {
public:
    Decoder(Job& job, DecodeError& error, bool keepRowBytes = true)
        : job_(job), error_(error), keepRowBytes_(keepRowBytes) {}

    bool Run(const std::vector<Token>& tokens, bool complete) {
        for (const Token& t : tokens) {
            if (!Step(t)) {
                return false;
            }
        }
        if (complete && page_ && !page_->trailer) {
            return Fail(tokens.empty() ? 0 : tokens.back().offset, "the job ends inside a page (no trailer)");
        }
        return true;
    }

private:
    bool Fail(std::size_t offset, std::string message) {
        error_.offset = offset;
        error_.message = std::move(message);
        return false;
    }

    bool Step(const Token& t) {
        switch (t.kind) {
        case TokenKind::UniversalExit:
        case TokenKind::PclReset:
            return true;
        case TokenKind::Pjl:
            return OnPjl(t);
        case TokenKind::Text:
            return OnText(t);
        case TokenKind::HpglEnter:
            if (!page_) {
                return Fail(t.offset, "vector section outside a page");
            }
            inHpgl_ = true;
            sectionOpened_ = false;
            return true;
        case TokenKind::HpglExit:
            inHpgl_ = false;
            return true;
        case TokenKind::Hpgl:
            return OnHpgl(t);
        case TokenKind::Pcl:
            return OnPcl(t);
        }
        return true;
    }

    bool OnPjl(const Token& t) {
        const std::string& line = t.text;
        if (line.rfind(kJobName, 0) == 0) {
            pendingName_ = line.substr(kJobName.size());
            if (job_.pages.empty() && !page_) {
                job_.documentName = pendingName_;
            }
            return true;
        }
        if (line.rfind("ENTER LANGUAGE=PCL", 0) == 0) {
            if (page_ && !page_->trailer) {
                return Fail(t.offset, "a page starts before the previous one ended");
            }
            job_.pages.emplace_back();
            page_ = &job_.pages.back();
            page_->jobName = pendingName_;
            inHeader_ = true;
            headerEndsAfterCopies_ = false;
            inBand_ = false;
            inHpgl_ = false;
            headerStep_ = 0;
            current_ = {};
            return true;
        }
        if (line.rfind("EOJ", 0) == 0) {
            if (!page_) {
                return Fail(t.offset, "end of job outside a page");
            }
            page_->trailer = true;
            return true;
        }
        return Fail(t.offset, "unknown PJL command \"" + line + "\"");
    }

    bool OnText(const Token& t) {
        if (t.text == "&NPg&\r\n") {
            return true;
        }
        if (IsEndOfDocumentFiller(t.text)) {
            job_.filler = true;
            return true;
        }
        if (IsFillerStart(t.text)) {
            return Fail(t.offset + t.text.size(), "the end-of-document filler is cut short (" + std::to_string(t.text.size()) +
                                                      " of " + std::to_string(kFillerSize) + " bytes)");
        }
        return Fail(t.offset, "unexpected bytes outside any command");
    }

    // Settings groups: "\e&z#dC" colour, "\e&y#dP" power, "\e&z#dS" speed,
    // "\e&y#dR" frequency, "\e&y#dA" focus.
    bool ApplySetting(const Token& t, long long v, BurnSettings& s) {
        const std::string k = t.Key();
        if (k == "&zC") s.color = v;
        else if (k == "&yP") s.power = v;
        else if (k == "&zS") s.speed = v;
        else if (k == "&yR") s.frequency = v;
        else if (k == "&yA") s.focus = v;
        else return false;
        return true;
    }

    bool OnHeaderCommand(const Token& t, long long v) {
        PageHeader& h = page_->header;
        const std::string k = t.Key();
        if (k == "&yS") h.deviceIdent = t.text;
        else if (k == "&yD") h.timestamp = t.text;
        else if (k == "&yC") h.colorMapping = v;
        else if (k == "&yZ") h.centerEngraving = v;
        else if (k == "&uD") h.resolution = v;
        else if (k == "*sT") h.sortMode = v;
        else if (k == "*rT") h.heightDots = v;
        else if (k == "*rS") h.widthDots = v;
        else if (k == "*bM") { h.compression = v; current_ = h.firstColor ? *h.firstColor : h.raster; }
        else if (k == "&lX") h.copies = v;
        else if (k == "&zC") {
            // The default colour opens the raster defaults; a second colour
            // opens the settings of colour-map entry 0.
            ++headerStep_;
            if (headerStep_ == 2) h.firstColor = BurnSettings{};
            (headerStep_ == 1 ? h.raster : *h.firstColor).color = v;
        } else if (ApplySetting(t, v, headerStep_ >= 2 ? *h.firstColor : h.raster)) {
        } else if (k == "*vA" || k == "&lU" || k == "&lZ" || k == "*pX" || k == "*pY" || k == "*tR" || k == "*rF") {
        } else {
            return Fail(t.offset, "unexpected command \\e" + k.substr(0, 2) + t.text + k.substr(2) + " in the page header");
        }
        if (k == "*bM") {
            // "\e&l#dX" may still follow; anything else ends the header.
            headerEndsAfterCopies_ = true;
        }
        return true;
    }

    bool OnPcl(const Token& t) {
        if (!page_) {
            return Fail(t.offset, "PCL command outside a page");
        }
        const auto number = t.Number();
        const std::string k = t.Key();
        if (inHeader_) {
            if (headerEndsAfterCopies_ && k != "&lX") {
                inHeader_ = false;
                headerEndsAfterCopies_ = false;
            } else {
                if (!number && k != "&yS" && k != "&yD") {
                    return Fail(t.offset, "header command without a number");
                }
                return OnHeaderCommand(t, number.value_or(0));
            }
        }
        if (!number && k != "*rC") {
            return Fail(t.offset, "command without a number");
        }
        const long long v = number.value_or(0);
        if (k == "&yO") {
            page_->bands.push_back({v, false});
            inBand_ = true;
            return true;
        }
        if (k == "*rA") return true;
        if (k == "*rC") {
            if (inBand_ && !page_->bands.empty()) page_->bands.back().closed = true;
            inBand_ = false;
            return true;
        }
        if (k == "*pY") { row_ = RasterRow{}; row_.offset = t.offset; row_.row = v; rowStep_ = 1; return true; }
        if (k == "*pX") { return RowPart(t, 1, [&] { row_.x = v; }); }
        if (k == "*bA") {
            if (v < -kMaxRowBytes || v > kMaxRowBytes) return Fail(t.offset, "raster row byte count out of range");
            return RowPart(t, 2, [&] { row_.count = v < 0 ? -v : v; row_.rightToLeft = v < 0; });
        }
        if (k == "*bW") { return FinishRow(t); }
        if (ApplySetting(t, v, current_)) {
            inBand_ = false;  // settings before a replayed colour pass
            return true;
        }
        if (k == "&lU") { Centre().x = v; return true; }
        if (k == "&lZ") { Centre().y = v; return true; }
        if (k == "&lV") { Centre().minY = v; return true; }
        if (k == "&lW") { Centre().minX = v; return true; }
        return Fail(t.offset, "unexpected command \\e" + k.substr(0, 2) + t.text + k.substr(2));
    }

    Centering& Centre() {
        if (!page_->centering) page_->centering = Centering{};
        return *page_->centering;
    }

    template <typename F>
    bool RowPart(const Token& t, int step, F apply) {
        if (rowStep_ != step) {
            return Fail(t.offset, "raster row commands out of order");
        }
        apply();
        ++rowStep_;
        return true;
    }

    bool FinishRow(const Token& t) {
        if (rowStep_ != 3) {
            return Fail(t.offset, "raster data without its row commands");
        }
        rowStep_ = 0;
        row_.levels = page_->header.compression == 7;
        row_.packedLength = t.data.size();
        if (!UnpackBits(t.data, static_cast<std::size_t>(row_.count), keepRowBytes_ ? row_.bytes : unpacked_)) {
            return Fail(t.offset, "raster data does not unpack into its byte count");
        }
        if (keepRowBytes_) row_.bytes.resize(static_cast<std::size_t>(row_.count), 0);  // trailing zeros are not sent
        if (row_.rightToLeft) {
            std::reverse(row_.bytes.begin(), row_.bytes.end());
        }
        row_.settings = current_;
        row_.band = inBand_ ? static_cast<int>(page_->bands.size()) - 1 : -1;
        page_->rows.push_back(std::move(row_));
        row_ = {};
        return true;
    }

    bool OnHpgl(const Token& t) {
        if (!page_ || !inHpgl_) {
            return Fail(t.offset, "vector command outside the vector section");
        }
        bool ok = true;
        const std::string& m = t.text;
        if (m == "IN") {
            page_->hasVectorSection = true;
            sectionOpened_ = true;
            penSettingsSeen_ = false;
            pen_ = {};
            lineType_ = {};
            return true;
        }
        if (!sectionOpened_) {
            // The trailer's "\e%1BPU" lifts the pen outside any section.
            if (m == "PU" && t.params.empty()) return true;
            return Fail(t.offset, "vector command before IN");
        }
        if (m == "YC" || m == "YP" || m == "ZS" || m == "WF" || m == "XR") {
            const long long v = ParamNumber(t, 0, ok);
            if (!ok) return Fail(t.offset, m + " without a number");
            BurnSettings& s = page_->vectors.empty() && !penSettingsSeen_ ? page_->vectorDefaults : pen_;
            if (m == "YC") s.color = v;
            if (m == "YP") s.power = v;
            if (m == "ZS") s.speed = v;
            if (m == "WF") s.focus = v;
            if (m == "XR") { s.frequency = v; if (&s == &page_->vectorDefaults) { pen_ = s; penSettingsSeen_ = true; } }
            return true;
        }
        if (m == "LT") {
            if (t.params.empty()) {
                lineType_ = {};
            } else {
                lineType_.lengthMm = ParamNumber(t, 1, ok);
            }
            return ok ? true : Fail(t.offset, "malformed LT");
        }
        if (m == "UL") {
            lineType_ = {};
            lineType_.solid = false;
            for (std::size_t i = 1; i < t.params.size(); ++i) {
                const long long v = ParamNumber(t, i, ok);
                if (i == 1 && v == 0) { lineType_.startsWithGap = true; continue; }
                lineType_.pattern.push_back(v);
            }
            return ok ? true : Fail(t.offset, "malformed UL");
        }
        if (m == "PU") {
            if (t.params.size() != 2) return Fail(t.offset, "PU needs one point");
            VectorPath path;
            path.offset = t.offset;
            path.points.push_back({ParamNumber(t, 0, ok), ParamNumber(t, 1, ok)});
            path.settings = pen_;
            path.lineType = lineType_;
            if (!ok) return Fail(t.offset, "malformed PU");
            page_->vectors.push_back(std::move(path));
            return true;
        }
        if (m == "PD") {
            if (page_->vectors.empty() || t.params.size() % 2 != 0) return Fail(t.offset, "PD without a start point or with an odd coordinate count");
            auto& pts = page_->vectors.back().points;
            for (std::size_t i = 0; i < t.params.size(); i += 2) {
                pts.push_back({ParamNumber(t, i, ok), ParamNumber(t, i + 1, ok)});
            }
            return ok ? true : Fail(t.offset, "malformed PD");
        }
        return Fail(t.offset, "unknown vector command " + m);
    }

    Job& job_;
    DecodeError& error_;
    bool keepRowBytes_ = true;
    std::vector<std::uint8_t> unpacked_;  // a row's bytes when they are not kept
    Page* page_ = nullptr;
    std::string pendingName_;
    bool inHeader_ = false;
    bool headerEndsAfterCopies_ = false;
    int headerStep_ = 0;
    bool inBand_ = false;
    bool inHpgl_ = false;
    bool sectionOpened_ = false;
    bool penSettingsSeen_ = false;
    BurnSettings current_;
    BurnSettings pen_;
    LineType lineType_;
    RasterRow row_;
    int rowStep_ = 0;
};

constexpr std::string_view kFlash = "FLASH\r\n";
constexpr std::string_view kFirmwareEnd = ".\r\n";

std::string_view View(std::span<const std::uint8_t> bytes, std::size_t from = 0) {
    return {reinterpret_cast<const char*>(bytes.data()) + from, bytes.size() - from};
}

// "FLASH\r\n", lines each ending in CR LF, ".\r\n" and a zero byte, the
// filler. Each line must be an S-record ("S" and hexadecimal digits).
bool DecodeFirmware(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error) {
    FirmwareUpdate update;
    const std::string_view all = View(bytes);
    std::size_t at = kFlash.size();
    while (at < all.size()) {
        const std::string_view rest = all.substr(at);
        if (rest.substr(0, kFirmwareEnd.size() + 1) == std::string_view(".\r\n\0", 4)) {
            update.terminated = true;
            at += kFirmwareEnd.size() + 1;
            break;
        }
        const std::size_t end = rest.find("\r\n");
        if (end == std::string_view::npos) {
            job.firmware = std::move(update);
            error = {at, "firmware line without CR LF"};
            return false;
        }
        const std::string_view line = rest.substr(0, end);
        if (line.size() < 2 || line[0] != 'S' ||
            line.find_first_not_of("0123456789ABCDEFabcdef", 1) != std::string_view::npos) {
            job.firmware = std::move(update);
            error = {at, "firmware line is not an S-record"};
            return false;
        }
        update.lines.emplace_back(line);
        at += end + 2;
    }
    job.firmware = std::move(update);
    if (!job.firmware->terminated) {
        error = {at, "the firmware ends without its terminator"};
        return false;
    }
    if (at < all.size()) {
        if (IsFillerStart(all.substr(at))) {
            error = {all.size(), "the end-of-document filler is cut short (" + std::to_string(all.size() - at) + " of " +
                                     std::to_string(kFillerSize) + " bytes)"};
            return false;
        }
        if (!IsEndOfDocumentFiller(all.substr(at))) {
            error = {at, "unexpected bytes after the firmware"};
            return false;
        }
        job.filler = true;
    }
    return true;
}

}  // namespace

bool IsEndOfDocumentFiller(std::string_view text) {
    return text.size() == kFillerSize && text.substr(kFillerSize - kFillerTail.size()) == kFillerTail &&
           text.find_first_not_of(' ') == kFillerSize - kFillerTail.size();
}

void Box::Add(long long x, long long y) {
    if (empty) {
        *this = {x, y, x, y, false};
        return;
    }
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

void Box::Add(const Box& other) {
    if (other.empty) return;
    Add(other.minX, other.minY);
    Add(other.maxX, other.maxY);
}

Box Page::RasterBox() const {
    Box box;
    for (const RasterRow& r : rows) {
        const long long y = PageRow(r);
        long long first = -1, last = -1;
        const long long n = static_cast<long long>(r.bytes.size());
        if (r.levels) {
            for (long long i = 0; i < n; ++i) {
                if (r.bytes[static_cast<std::size_t>(i)] == 0) continue;
                if (first < 0) first = r.x + i;
                last = r.x + i;
            }
        } else {
            for (long long i = 0; i < n; ++i) {
                const std::uint8_t b = r.bytes[static_cast<std::size_t>(i)];
                if (b == 0) continue;
                const long long left = r.x + i * 8 + std::countl_zero(b);
                const long long right = r.x + i * 8 + 7 - std::countr_zero(b);
                if (first < 0) first = left;
                last = right;
            }
        }
        if (first >= 0) {
            box.Add(first, y);
            box.Add(last, y);
        }
    }
    return box;
}

Box Page::VectorBox() const {
    Box box;
    for (const VectorPath& p : vectors) {
        for (const Point& pt : p.points) box.Add(pt.x, pt.y);
    }
    return box;
}

bool IsFirmwareJob(std::span<const std::uint8_t> bytes) { return View(bytes).substr(0, kFlash.size()) == kFlash; }

double Page::PenUpTravel() const {
    double travel = 0;
    Point at{0, 0};
    for (const VectorPath& p : vectors) {
        if (p.points.empty()) continue;
        const double dx = static_cast<double>(p.points.front().x - at.x);
        const double dy = static_cast<double>(p.points.front().y - at.y);
        travel += std::sqrt(dx * dx + dy * dy);
        at = p.points.back();
    }
    return travel;
}

namespace {

bool Decode(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error, bool keepRowBytes) {
    job = {};
    if (IsFirmwareJob(bytes)) return DecodeFirmware(bytes, job, error);
    std::vector<Token> tokens;
    const bool tokenized = Tokenize(bytes, tokens, error);
    DecodeError structural;
    Decoder decoder(job, structural, keepRowBytes);
    if (!decoder.Run(tokens, tokenized)) {
        error = structural;
        return false;
    }
    return tokenized;
}

bool DecodeWhole(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error, bool keepRowBytes) {
    if (!Decode(bytes, job, error, keepRowBytes)) return false;
    if (!job.filler) {
        error = {bytes.size(), "the job ends without its end-of-document filler (it was cut short)"};
        return false;
    }
    return true;
}

}  // namespace

bool DecodeJob(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error) {
    return Decode(bytes, job, error, true);
}

bool DecodeWholeJob(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error) {
    return DecodeWhole(bytes, job, error, true);
}

bool DecodeWholeJobLayout(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error) {
    return DecodeWhole(bytes, job, error, false);
}

bool ReadWholeJobLayout(std::istream& in, Job& job, std::size_t& size) {
    // Each page starts with the universal exit, which also ends every
    // section of the job language: the bytes before one are whole tokens,
    // unless the sequence lies inside raster data, which the tokenizer
    // then finds cut short.
    constexpr std::string_view kUel = "\x1b%-12345X";
    job = {};
    size = 0;
    DecodeError error;
    Decoder decoder(job, error, false);
    std::vector<std::uint8_t> pending;
    std::size_t base = 0;      // job offset of pending[0]
    std::size_t searched = 0;  // pending bytes already searched for a page start
    auto decodeUpTo = [&](std::size_t end, bool last) {
        std::vector<Token> tokens;
        const bool tokenized = Tokenize(std::span(pending.data(), end), tokens, error);
        if (!tokenized) return false;
        for (Token& t : tokens) t.offset += base;
        if (!decoder.Run(tokens, last)) return false;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(end));
        base += end;
        searched = 0;
        return true;
    };
    std::vector<char> block(std::size_t{1} << 16);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        pending.insert(pending.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        size += got;
        if (size == pending.size() && pending.size() >= kFlash.size() && IsFirmwareJob(pending)) return false;
        const std::string_view text(reinterpret_cast<const char*>(pending.data()), pending.size());
        const std::size_t from = searched > kUel.size() ? searched - kUel.size() : 1;
        const std::size_t at = text.rfind(kUel);
        searched = pending.size();
        if (at != std::string_view::npos && at >= from && at > 0 && !decodeUpTo(at, false)) return false;
    }
    if (in.bad()) return false;
    if (IsFirmwareJob(pending) && base == 0) return false;
    return decodeUpTo(pending.size(), true) && job.filler;
}

}  // namespace orvale::jobstream
