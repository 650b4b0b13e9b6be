// A device instance and band surfaces for the tests of band rendering and
// the colour passes, and a reader of the row commands they write.
#pragma once

#include "common/record.h"
#include "render/device_instance.h"
#include "render/output_stream.h"
#include "render/raster/raster_state.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace orvale::render;

namespace orvale::test {

using namespace orvale::common;

using Bytes = std::vector<BYTE>;

// An instance with the default record, a Raster job whose output stays in
// its buffer (neither the laser nor the print queue takes it).
class RasterInstance {
public:
    explicit RasterInstance(LONG pageWidth = 64) : instance_(std::make_unique<DeviceInstance>()) {
        DeviceInstance& d = *instance_;
        d.StartTag = kInstanceStartTag;
        d.Size = sizeof(DeviceInstance);
        d.EndTag = kInstanceEndTag;
        d.Record = DefaultJobRecord();
        d.Record.SendToLaser = 0;
        d.Record.SendToManager = 0;
        d.Record.JobType = kJobRaster;
        d.Record.DitherMode = kDitherNone;
        d.Record.ColorMapping = 0;
        d.Record.CenterEngraving = 0;
        d.PageWidthDots = pageWidth;
        d.Queue.File = INVALID_HANDLE_VALUE;
        d.RasterBox = {1000000, 1000000, 0, 0};
        EXPECT_TRUE(ObtainOutputBuffer(&d));
    }
    ~RasterInstance() {
        ReleaseRasterState(*instance_);
        ReleaseOutputBuffer(instance_.get());
    }
    RasterInstance(const RasterInstance&) = delete;
    RasterInstance& operator=(const RasterInstance&) = delete;

    DeviceInstance& operator*() { return *instance_; }
    DeviceInstance* operator->() { return instance_.get(); }
    JobRecord& Record() { return instance_->Record; }

    // What was written since the last call.
    std::string TakeOutput() {
        std::string out(reinterpret_cast<const char*>(instance_->pOutputBuffer), instance_->OutputCount);
        instance_->OutputCount = 0;
        return out;
    }

private:
    std::unique_ptr<DeviceInstance> instance_;
};

// A band bitmap, white, with 4-byte aligned rows.
class BandSurface {
public:
    BandSurface(LONG cx, LONG cy) : delta_((cx * 3 + 3) & ~3), bits_(static_cast<std::size_t>(delta_) * cy, 0xFF) {
        surface_.sizlBitmap = {cx, cy};
        surface_.cjBits = static_cast<ULONG>(bits_.size());
        surface_.pvBits = bits_.data();
        surface_.pvScan0 = bits_.data();
        surface_.lDelta = delta_;
        surface_.iBitmapFormat = BMF_24BPP;
    }

    void Set(LONG x, LONG y, BYTE r, BYTE g, BYTE b) {
        BYTE* px = bits_.data() + static_cast<std::size_t>(y) * delta_ + 3 * x;
        px[0] = r;
        px[1] = g;
        px[2] = b;
    }
    void Fill(LONG x0, LONG x1, LONG y, BYTE r, BYTE g, BYTE b) {
        for (LONG x = x0; x < x1; ++x) Set(x, y, r, g, b);
    }
    SURFOBJ* operator&() { return &surface_; }

private:
    LONG delta_;
    Bytes bits_;
    SURFOBJ surface_{};
};

// One row as its four commands carry it.
struct SentRow {
    long row = 0;
    long x = 0;
    long count = 0;  // negative: right to left
    Bytes packed;
    Bytes data;  // unpacked, as sent (right-to-left rows in their sent order)
};

inline Bytes Unpack(const Bytes& packed, long count) {
    Bytes out;
    for (std::size_t i = 0; i < packed.size();) {
        const auto n = static_cast<std::int8_t>(packed[i++]);
        if (n == -128) continue;
        if (n >= 0) {
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                       packed.begin() + static_cast<std::ptrdiff_t>(i + n + 1));
            i += static_cast<std::size_t>(n) + 1;
        } else {
            out.insert(out.end(), static_cast<std::size_t>(1 - n), packed[i++]);
        }
    }
    out.resize(static_cast<std::size_t>(count < 0 ? -count : count), 0);  // the dropped zeros
    return out;
}

// The rows in `stream`, in order; anything between them is skipped.
inline std::vector<SentRow> ReadRows(const std::string& stream) {
    std::vector<SentRow> rows;
    std::size_t at = 0;
    auto number = [&](const char* prefix, char letter, long& value) {
        const std::string p(prefix);
        if (stream.compare(at, p.size(), p) != 0) return false;
        char* end = nullptr;
        value = std::strtol(stream.c_str() + at + p.size(), &end, 10);
        if (*end != letter) return false;
        at = static_cast<std::size_t>(end - stream.c_str()) + 1;
        return true;
    };
    while ((at = stream.find("\x1b*p", at)) != std::string::npos) {
        SentRow r;
        long length = 0;
        if (!number("\x1b*p", 'Y', r.row) || !number("\x1b*p", 'X', r.x) || !number("\x1b*b", 'A', r.count) ||
            !number("\x1b*b", 'W', length)) {
            ADD_FAILURE() << "malformed row commands at " << at;
            break;
        }
        r.packed.assign(stream.begin() + static_cast<std::ptrdiff_t>(at),
                        stream.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += static_cast<std::size_t>(length);
        r.data = Unpack(r.packed, r.count);
        rows.push_back(std::move(r));
    }
    return rows;
}


}  // namespace orvale::test
