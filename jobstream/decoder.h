// The rules of the job language as the driver writes it, token by token:
// shared by decoding a whole job and by counting one as it is written.
// Internal to the jobstream library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "jobstream/job.h"
#include "jobstream/tokens.h"

namespace orvale::jobstream::decoding {

inline constexpr std::string_view kJobName = "JOB NAME=";
inline constexpr std::string_view kFillerTail = "fiber";
inline constexpr std::size_t kFillerSize = kEndOfDocumentFillerSize;
// A raster row is unpacked to its full byte count (trailing zeros are not
// sent), so a count is taken only up to this bound: far above the widest
// row the machine takes (48 in at 1200 dpi, one byte a dot: 57600 bytes),
// yet small enough that a few bytes cannot ask for gigabytes.
inline constexpr long long kMaxRowBytes = 1 << 20;

// The first bytes of the end-of-document filler, not all of them: a job
// cut short inside its last block.
inline bool IsFillerStart(std::string_view text) {
    // A text of the full length is refused here: OnText tests for the whole filler before it asks
    // about a cut one.
    if (text.empty() || text.size() >= kFillerSize) return false;
    const std::size_t spaces = kFillerSize - kFillerTail.size();
    // The text must be blanks up to the place where the tail begins, then a prefix of the tail.
    // Cut three bytes into the tail, it ends in "fib"; cut among the blanks, both sides of the
    // second comparison are empty and match.
    const std::size_t blank = std::min(text.size(), spaces);
    return text.substr(0, blank).find_first_not_of(' ') == std::string_view::npos &&
           text.substr(blank) == kFillerTail.substr(0, text.size() - blank);
}

// Clears `ok` on a bad parameter but does not set it, so a caller can read several parameters and
// test once at the end. A missing, non-numeric or overflowing parameter gives 0; "12x" gives 12,
// yet clears `ok` because only two of its three characters were used.
inline long long ParamNumber(const Token& t, std::size_t i, bool& ok) {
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

// What the rows and vectors of the pages keep.
enum class Keep {
    Everything,    // rows with their unpacked bytes, vectors with their points
    Layout,        // rows without their bytes
    Counts,        // neither rows nor vectors: only how many there were
};

// Checks a job's tokens one by one and builds its pages into `job`; the
// first token that breaks the rules stops it, with `error` saying where and
// why.
class Decoder {
public:
    // The mode becomes two flags: Everything sets both, Layout keeps items without row bytes,
    // Counts clears both. `job` and `error` are held by reference and must outlive the decoder.
    Decoder(Job& job, DecodeError& error, Keep keep = Keep::Everything)
        : job_(job), error_(error), keepRowBytes_(keep == Keep::Everything), keepItems_(keep != Keep::Counts) {}

    // With `complete` false the tokens may stop in the middle of a page; the check for a missing
    // trailer is then left out.
    bool Run(const std::vector<Token>& tokens, bool complete) {
        for (const Token& t : tokens) {
            if (!Step(t)) {
                return false;
            }
        }
        return !complete || End(tokens.empty() ? 0 : tokens.back().offset);
    }

    // The job's tokens end; `last` is the offset of the last one (0 for none).
    bool End(std::size_t last) {
        // page_ still points at the last page after its trailer, so the trailer flag, not a null
        // pointer, tells whether a page is open.
        if (page_ && !page_->trailer) {
            return Fail(last, "the job ends inside a page (no trailer)");
        }
        return true;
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
            // Each vector section must begin with its own IN; an earlier section's IN does not
            // carry over.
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

    // The rows and vectors of the pages so far, kept or not.
    std::size_t rows() const { return rowCount_; }
    std::size_t vectors() const { return vectorCount_; }

private:
    // Returns false so that a handler can record the error and stop the decoding in one statement.
    bool Fail(std::size_t offset, std::string message) {
        error_.offset = offset;
        error_.message = std::move(message);
        return false;
    }

    bool OnPjl(const Token& t) {
        const std::string& line = t.text;
        if (line.rfind(kJobName, 0) == 0) {
            // The name waits for the page that follows and stays for later pages that bring none
            // of their own. Only a name seen before the first page also names the document.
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
            // page_ points into job_.pages and is set again after each append. Adding or removing
            // pages anywhere else during decoding could leave it pointing at the wrong place.
            page_ = &job_.pages.back();
            page_->jobName = pendingName_;
            inHeader_ = true;
            headerEndsAfterCopies_ = false;
            inBand_ = false;
            inHpgl_ = false;
            headerStep_ = 0;
            // The count and the running settings belong to one page: the zero count sends the next
            // page's first pen settings to its vectorDefaults again.
            pageVectors_ = 0;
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
            // The offset is where the missing bytes should have followed, not where the filler
            // began: three blanks at offset 100 report 103.
            return Fail(t.offset + t.text.size(), "the end-of-document filler is cut short (" + std::to_string(t.text.size()) +
                                                      " of " + std::to_string(kFillerSize) + " bytes)");
        }
        return Fail(t.offset, "unexpected bytes outside any command");
    }

    // Settings groups: "\e&z#dC" colour, "\e&y#dP" power, "\e&z#dS" speed,
    // "\e&y#dR" frequency, "\e&y#dA" focus.
    bool ApplySetting(const Token& t, long long v, BurnSettings& s) {
        // Returns false and leaves `s` untouched for a key that is no setting, so callers can go
        // on to try other commands. The header and the page body share it with different targets.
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
        // Order matters in this chain: "&zC" is taken before ApplySetting can see it, because it
        // also moves headerStep_. "*bM" copies the settings the first rows start with into
        // current_: those of firstColor if a second colour came, otherwise the raster defaults.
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
            // Colour, power 50, colour, power 80 gives raster power 50 and firstColor power 80. A
            // third colour only overwrites the colour in firstColor, since the entry is created at
            // step 2 alone.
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
            // The first command other than "&lX" after "*bM" ends the header and falls through, so
            // this same token is handled as page body below. A "&yO" here both closes the header
            // and opens a band.
            if (headerEndsAfterCopies_ && k != "&lX") {
                inHeader_ = false;
                headerEndsAfterCopies_ = false;
            } else {
                // Only the device identification and the timestamp may be text; they are stored
                // from t.text, and the 0 passed on for them is not used.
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
            // The band starts as not closed; "*rC" sets the flag while inBand_ still holds.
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
        // A row is a fixed sequence counted by rowStep_: "*pY" sets 1, "*pX" needs 1, "*bA" needs
        // 2 and "*bW" needs 3. "*pY" is accepted at any step and drops whatever part of a row was
        // gathered before.
        if (k == "*pY") { row_ = RasterRow{}; row_.offset = t.offset; row_.row = v; rowStep_ = 1; return true; }
        if (k == "*pX") { return RowPart(t, 1, [&] { row_.x = v; }); }
        if (k == "*bA") {
            // The range is checked before the sign is removed, so negating cannot overflow and the
            // later unpacking has a bounded size. A count of -300 becomes 300 bytes with
            // rightToLeft set.
            if (v < -kMaxRowBytes || v > kMaxRowBytes) return Fail(t.offset, "raster row byte count out of range");
            return RowPart(t, 2, [&] { row_.count = v < 0 ? -v : v; row_.rightToLeft = v < 0; });
        }
        if (k == "*bW") { return FinishRow(t); }
        // Settings in the page body change current_ for the rows that follow; rows already
        // finished hold their own copy. Those following rows get band -1 until another "&yO".
        if (ApplySetting(t, v, current_)) {
            inBand_ = false;  // settings before a replayed colour pass
            return true;
        }
        // The header accepts "&lU" and "&lZ" too but discards their values; only here, after the
        // header has ended, do they set the centring.
        if (k == "&lU") { Centre().x = v; return true; }
        if (k == "&lZ") { Centre().y = v; return true; }
        if (k == "&lV") { Centre().minY = v; return true; }
        if (k == "&lW") { Centre().minX = v; return true; }
        return Fail(t.offset, "unexpected command \\e" + k.substr(0, 2) + t.text + k.substr(2));
    }

    Centering& Centre() {
        // Created by whichever centring command comes first, so a page without one keeps an empty
        // optional.
        if (!page_->centering) page_->centering = Centering{};
        return *page_->centering;
    }

    template <typename F>
    bool RowPart(const Token& t, int step, F apply) {
        // The step is tested before `apply` runs, so a command out of order leaves the row's
        // values unchanged.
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
        // The data is unpacked in every mode, so bad data is refused even when only counts are
        // wanted; without kept bytes it goes to the shared buffer instead of the row.
        if (!UnpackBits(t.data, static_cast<std::size_t>(row_.count), keepRowBytes_ ? row_.bytes : unpacked_)) {
            return Fail(t.offset, "raster data does not unpack into its byte count");
        }
        if (keepRowBytes_) row_.bytes.resize(static_cast<std::size_t>(row_.count), 0);  // trailing zeros are not sent
        // Reversal has to follow the padding: with a count of 4, unpacked bytes 1 2 become 1 2 0 0
        // and then 0 0 2 1. Reversed first, the zeros would land at the wrong end. When bytes are
        // not kept the row is empty and this does nothing.
        if (row_.rightToLeft) {
            std::reverse(row_.bytes.begin(), row_.bytes.end());
        }
        row_.settings = current_;
        // An index into the page's bands, the latest one: 1 for a row in the second band, -1 for a
        // row outside any band.
        row_.band = inBand_ ? static_cast<int>(page_->bands.size()) - 1 : -1;
        if (keepItems_) page_->rows.push_back(std::move(row_));
        ++rowCount_;
        // The row may have been moved from, so it is put back to a known state before the next
        // one.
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
            // IN resets the pen and the line type, so nothing set in an earlier section reaches
            // the paths of this one.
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
            // Settings before the page's first path go to vectorDefaults until XR closes that
            // group; XR then copies the defaults into pen_. So YP50, XR500, YP80 leaves default
            // power 50 and pen power 80. Once the page has a path, settings go to pen_ whether or
            // not XR was seen.
            BurnSettings& s = pageVectors_ == 0 && !penSettingsSeen_ ? page_->vectorDefaults : pen_;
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
                // Only the second parameter is kept; an LT with a single parameter is malformed,
                // and one with none returns to the initial line type.
                lineType_.lengthMm = ParamNumber(t, 1, ok);
            }
            return ok ? true : Fail(t.offset, "malformed LT");
        }
        if (m == "UL") {
            lineType_ = {};
            lineType_.solid = false;
            // The first parameter is not part of the pattern. A 0 right after it marks a leading
            // gap and is dropped, so UL8,0,30,70 gives startsWithGap and the pattern 30, 70; a
            // later 0 stays in the pattern.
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
            // Each PU opens a new path with a copy of the pen and line type at that moment; later
            // settings affect only the paths after it.
            path.settings = pen_;
            path.lineType = lineType_;
            if (!ok) return Fail(t.offset, "malformed PU");
            if (keepItems_) page_->vectors.push_back(std::move(path));
            ++pageVectors_;
            ++vectorCount_;
            return true;
        }
        if (m == "PD") {
            // The start point is looked for in pageVectors_, not in the page's vectors, because
            // those stay empty when items are not kept. When they are kept, a count above 0 also
            // guarantees that back() below has a path.
            if (pageVectors_ == 0 || t.params.size() % 2 != 0) return Fail(t.offset, "PD without a start point or with an odd coordinate count");
            for (std::size_t i = 0; i < t.params.size(); i += 2) {
                const Point point{ParamNumber(t, i, ok), ParamNumber(t, i + 1, ok)};
                if (keepItems_) page_->vectors.back().points.push_back(point);
            }
            return ok ? true : Fail(t.offset, "malformed PD");
        }
        return Fail(t.offset, "unknown vector command " + m);
    }

    Job& job_;
    DecodeError& error_;
    bool keepRowBytes_ = true;
    bool keepItems_ = true;
    std::size_t rowCount_ = 0;
    std::size_t vectorCount_ = 0;
    // Unlike vectorCount_, which runs over the whole job, this starts again at 0 with each page.
    std::size_t pageVectors_ = 0;  // on the page being read
    std::vector<std::uint8_t> unpacked_;  // a row's bytes when they are not kept
    // Null until the first "ENTER LANGUAGE=PCL"; page commands before that are refused.
    Page* page_ = nullptr;
    std::string pendingName_;
    bool inHeader_ = false;
    bool headerEndsAfterCopies_ = false;
    int headerStep_ = 0;
    bool inBand_ = false;
    bool inHpgl_ = false;
    bool sectionOpened_ = false;
    bool penSettingsSeen_ = false;
    // Settings given to each finished row; pen_ is the counterpart for vector paths.
    BurnSettings current_;
    BurnSettings pen_;
    LineType lineType_;
    RasterRow row_;
    // Next expected part of a raster row: 0 none begun, 1 the column, 2 the byte count, 3 the
    // data.
    int rowStep_ = 0;
};
}  // namespace orvale::jobstream::decoding
