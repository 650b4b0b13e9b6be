// A stamp page run by hand through the stamp path: a device instance that
// keeps its job stream in the output buffer, a page image of standing
// pixels, the bands in either engraving direction, and the level rows read
// back from the stream. Also the levels a page should get: 0 on a standing
// pixel, ramp[d] within the shoulder (d the larger of the row and column
// distances to the nearest standing pixel), the fill level beyond.
#pragma once

#include "jobstream/tokens.h"
#include "render/device_instance.h"
#include "render/output_stream.h"
#include "render/raster/raster_band.h"
#include "render/stamp/stamp.h"
#include "render/vector/vector_buckets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace orvale::render;

namespace orvale::test {

using Pixel = std::pair<LONG, LONG>;  // x, page row

struct SentRow {
    LONG number = 0;
    LONG x = 0;
    LONG count = 0;                // negative right to left
    std::vector<BYTE> wire;        // the levels in the order they were sent
    std::vector<BYTE> levels;      // left to right
};

// Row commands and their data from a piece of job stream.
inline std::vector<SentRow> SentRows(const std::string& stream) {
    std::vector<jobstream::Token> tokens;
    jobstream::DecodeError error;
    EXPECT_TRUE(jobstream::Tokenize({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()}, tokens,
                                    error))
        << error.offset << ": " << error.message;
    std::vector<SentRow> rows;
    SentRow row;
    for (const jobstream::Token& t : tokens) {
        if (t.kind != jobstream::TokenKind::Pcl) continue;
        const std::string key = t.Key();
        if (key == "*pY") row.number = static_cast<LONG>(t.Number().value_or(-1));
        if (key == "*pX") row.x = static_cast<LONG>(t.Number().value_or(-1));
        if (key == "*bA") row.count = static_cast<LONG>(t.Number().value_or(0));
        if (key == "*bW") {
            const std::size_t n = static_cast<std::size_t>(std::abs(row.count));
            std::vector<std::uint8_t> unpacked;
            EXPECT_TRUE(jobstream::UnpackBits(t.data, n, unpacked));
            // Trailing zero levels are not sent.
            unpacked.resize(n, 0);
            row.wire.assign(unpacked.begin(), unpacked.end());
            row.levels = row.wire;
            if (row.count < 0) std::reverse(row.levels.begin(), row.levels.end());
            rows.push_back(row);
            row = SentRow{};
        }
    }
    return rows;
}

struct StampSettings {
    LONG shoulderMils = 10;  // 6 pixels at 600 DPI
    LONG widening = 1;
    LONG power = 50;
    LONG mode = kStampWholeWidth;
    LONG mirror = 0;
    LONG dither = 0;
    bool bottomUp = false;
};

class StampPage {
public:
    StampPage(LONG width, LONG height, const StampSettings& settings) : width_(width), height_(height) {
        instance_ = std::make_unique<DeviceInstance>();
        DeviceInstance& i = *instance_;
        i.StartTag = kInstanceStartTag;
        i.Size = sizeof(DeviceInstance);
        i.EndTag = kInstanceEndTag;
        i.Record = DefaultJobRecord();
        JobRecord& r = i.Record;
        r.JobType = kJobRaster;
        r.RasterStamp = 1;
        r.StampShoulder = settings.shoulderMils;
        r.StampWidening = settings.widening;
        r.RasterPower = settings.power;
        r.StampMode = settings.mode;
        r.StampMirror = settings.mirror;
        r.DitherMode = settings.dither;
        r.dmPublic.dmPrintQuality = 600;
        r.SendToLaser = 0;
        r.SendToManager = 0;
        r.EngraveDirection = settings.bottomUp ? kEngraveBottomUp : kEngraveTopDown;
        i.Queue.File = INVALID_HANDLE_VALUE;
        i.Band = {1, 0, height, height, settings.bottomUp ? 1 : 0, 0};
        EXPECT_TRUE(ObtainOutputBuffer(&i));
        EXPECT_TRUE(AcquireRasterBuffers(i));
    }

    ~StampPage() {
        FreeStampPage(*instance_);
        FreeBuckets(*instance_);
        ReleaseRasterState(*instance_);
        ReleaseOutputBuffer(instance_.get());
    }

    DeviceInstance& Instance() { return *instance_; }
    const StampPageState& State() const { return instance_->Stamp; }

    void Stand(LONG x, LONG y) { standing_.insert({x, y}); }
    void StandRect(LONG left, LONG top, LONG right, LONG bottom) {
        for (LONG y = top; y < bottom; ++y)
            for (LONG x = left; x < right; ++x) Stand(x, y);
    }

    // Prepares the page, renders it in bands of `bandRows` (the whole page
    // when 0) in the page's direction and finishes it; the job is expected
    // to stand unless `failing`.
    void Run(LONG bandRows = 0, bool failing = false) {
        const LONG cy = bandRows > 0 ? bandRows : height_;
        const LONG delta = (width_ * 3 + 3) & ~3;
        std::vector<BYTE> bits(static_cast<std::size_t>(delta) * cy, 0xFF);
        SURFOBJ so{};
        so.dhpdev = reinterpret_cast<DHPDEV>(instance_.get());
        so.sizlBitmap = {width_, cy};
        so.cjBits = static_cast<ULONG>(bits.size());
        so.pvBits = bits.data();
        so.pvScan0 = bits.data();
        so.lDelta = delta;
        DeviceInstance& i = *instance_;
        PrepareStampPage(i, &so);
        for (LONG top : BandTops(cy)) {
            std::fill(bits.begin(), bits.end(), 0xFF);
            for (const Pixel& p : standing_) {
                if (p.second < top || p.second >= top + cy) continue;
                BYTE* px = bits.data() + static_cast<std::ptrdiff_t>(p.second - top) * delta + p.first * 3;
                px[0] = px[1] = px[2] = 0;
            }
            i.Band.BandTop = top;
            RenderBand(i, &so);
        }
        FinishStampPage(i);
        stream_.assign(reinterpret_cast<const char*>(i.pOutputBuffer), i.OutputCount);
        ASSERT_EQ(JobHasFailed(i), failing);
    }

    const std::string& Stream() const { return stream_; }
    std::vector<SentRow> Rows() const { return SentRows(stream_); }

    // The level a page pixel should get: the nearest standing pixel that
    // reaches it gives ramp[d], d the larger of the row and column distances
    // (below S). A standing pixel reaches no other pixel of column 0, none
    // of the last column when S columns would pass the row's end, and none
    // of the row read first (row 0 top-down, row H bottom-up).
    BYTE Expected(LONG x, LONG y) const {
        const StampPageState& s = State();
        LONG nearest = s.Shoulder;
        for (const Pixel& p : standing_) {
            if (!Reaches(p, x, y)) continue;
            nearest = std::min(nearest, std::max(std::abs(p.first - x), std::abs(p.second - y)));
        }
        return nearest < s.Shoulder ? s.Ramp[nearest] : s.Fill;
    }

    // The page row a sent row burns (bottom-up rows are numbered one more).
    LONG PageRow(const SentRow& row) const { return instance_->Band.BottomUp ? row.number - 1 : row.number; }
    LONG RowNumber(LONG pageRow) const { return instance_->Band.BottomUp ? pageRow + 1 : pageRow; }

    // The row numbers in the order the bands hand them over; a band's tail
    // past the page is not read.
    std::vector<LONG> ReadOrder(LONG bandRows = 0) const {
        const LONG cy = bandRows > 0 ? bandRows : height_;
        std::vector<LONG> order;
        for (LONG top : BandTops(cy)) {
            const LONG rows = std::min(cy, height_ - top);
            for (LONG j = 0; j < rows; ++j) order.push_back(instance_->Band.BottomUp ? top + rows - j : top + j);
        }
        return order;
    }

    LONG Width() const { return width_; }
    LONG Height() const { return height_; }

private:
    bool Reaches(const Pixel& p, LONG x, LONG y) const {
        const LONG shoulder = State().Shoulder;
        if (std::abs(p.first - x) >= shoulder || std::abs(p.second - y) >= shoulder) return false;
        const LONG row = RowNumber(y);
        const bool rowReached = y == p.second || (row >= 1 && row <= height_ - 1);
        const bool rightEdge = p.first + shoulder > width_ && x == width_ - 1;
        const bool columnReached = x == p.first || (x >= 1 && !rightEdge);
        return rowReached && columnReached;
    }

    // Band tops in the order GDI renders them.
    std::vector<LONG> BandTops(LONG cy) const {
        std::vector<LONG> tops;
        if (!instance_->Band.BottomUp) {
            for (LONG top = 0; top < height_; top += cy) tops.push_back(top);
            return tops;
        }
        LONG top = cy * (height_ / cy);
        if (top == height_) top = height_ - cy;
        for (;; top -= cy) {
            tops.push_back(std::max<LONG>(top, 0));
            if (top <= 0) break;
        }
        return tops;
    }

    LONG width_;
    LONG height_;
    std::unique_ptr<DeviceInstance> instance_;
    std::set<Pixel> standing_;
    std::string stream_;
};

}  // namespace orvale::test
