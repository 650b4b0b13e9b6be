// A decoded laser job: its document name and pages, each page with the
// settings of its header, its raster rows (unpacked, left to right) with
// the settings they burn with, its centring commands and its vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jobstream/tokens.h"

namespace orvale::jobstream {

// Power, speed, frequency and focus as a "\e&z#dC"... group (raster) or a
// "YC..;YP..;ZS..;WF..;XR..;" group (vectors) sets them.
struct BurnSettings {
    long long color = 0;  // 0xRRGGBB
    long long power = 0;
    long long speed = 0;
    long long frequency = 0;
    long long focus = 0;
    bool operator==(const BurnSettings&) const = default;
};

struct PageHeader {
    std::string deviceIdent;
    std::string timestamp;  // "YYYYMMDDhhmmss"
    long long colorMapping = 0;
    long long centerEngraving = 0;
    long long resolution = 0;
    long long sortMode = 0;  // 0 off, 1 Inside-Out, 2 Optimize
    BurnSettings raster;     // the job's raster defaults
    std::optional<BurnSettings> firstColor;  // colour-map entry 0, when mapping is active
    long long heightDots = 0;
    long long widthDots = 0;
    long long compression = 0;  // 2 bit rows, 7 level rows
    long long copies = 1;
};

struct RasterRow {
    std::size_t offset = 0;  // of its "\e*p#dY"
    long long row = 0;
    long long x = 0;
    long long count = 0;        // uncompressed bytes
    bool rightToLeft = false;   // sent with a negative count
    bool levels = false;        // one byte per pixel (3D and stamp) instead of bits
    std::vector<std::uint8_t> bytes;  // unpacked, in left-to-right order, `count` long
    std::size_t packedLength = 0;
    BurnSettings settings;      // what the row burns with
    int band = -1;              // index of the band it came in, -1 for replayed colour passes
};

struct Band {
    long long bottomUp = 0;  // the "\e&y#dO" value
    bool closed = false;     // ended by "\e*rC"
};

struct Point {
    long long x = 0;
    long long y = 0;
    bool operator==(const Point&) const = default;
};

struct LineType {
    bool solid = true;
    bool startsWithGap = false;
    std::vector<long long> pattern;  // dots, from "UL1,..."
    long long lengthMm = 0;          // from "LT1,#d,1"
};

struct VectorPath {
    std::size_t offset = 0;  // of its "PU"
    std::vector<Point> points;
    BurnSettings settings;
    LineType lineType;
};

struct Centering {
    long long x = 0, y = 0, minY = 0, minX = 0;
};

// A rectangle in dots, edges included; empty until something is added.
struct Box {
    long long minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void Add(long long x, long long y);
    void Add(const Box& other);
    bool operator==(const Box&) const = default;
};

struct Page {
    std::string jobName;
    PageHeader header;
    std::vector<Band> bands;
    std::vector<RasterRow> rows;
    std::optional<Centering> centering;
    bool hasVectorSection = false;
    BurnSettings vectorDefaults;  // from the section's entry command
    std::vector<VectorPath> vectors;
    bool trailer = false;

    // Distance the head travels with the laser off between vectors,
    // starting from the origin, in dots.
    double PenUpTravel() const;

    // Whether the page's bands were engraved bottom-up.
    bool BottomUp() const { return !bands.empty() && bands.front().bottomUp != 0; }
    // The page row (from the top of the printable area) a row burns:
    // bottom-up rows are numbered one past their page row.
    long long PageRow(const RasterRow& row) const { return BottomUp() ? row.row - 1 : row.row; }
    // The pixels the raster rows fire (bit 1, or a level above 0).
    Box RasterBox() const;
    // The points of the vectors.
    Box VectorBox() const;
};

// A firmware update job: "FLASH", the S-record lines (the header record
// first) without their CR LF, the terminator, then the filler.
struct FirmwareUpdate {
    std::vector<std::string> lines;
    bool terminated = false;  // ".\r\n" and a zero byte were found
};

struct Job {
    std::string documentName;
    std::vector<Page> pages;
    std::optional<FirmwareUpdate> firmware;  // set for a firmware update job (no pages)
    bool filler = false;  // the end-of-document block was found
};

// The end-of-document block the driver ends every document with, firmware
// updates too: 4091 spaces and "fiber".
inline constexpr std::size_t kEndOfDocumentFillerSize = 4096;

// Whether `text` is that whole block.
bool IsEndOfDocumentFiller(std::string_view text);

// Whether the bytes open a firmware update job rather than an engraving job.
bool IsFirmwareJob(std::span<const std::uint8_t> bytes);

// Decodes a job as the driver writes it. On failure `error` holds the byte
// offset where decoding stopped and why; `job` holds what was decoded.
bool DecodeJob(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error);

// Decodes a whole job as the driver leaves it: as DecodeJob, and a job that
// ends before its end-of-document filler is refused as cut short (after a
// whole page), at its last byte.
bool DecodeWholeJob(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error);

// As DecodeWholeJob, checked alike, but the raster rows keep no bytes
// (`bytes` stays empty; the rest of each row is there): what a job holds,
// without the memory of its unpacked rows.
bool DecodeWholeJobLayout(std::span<const std::uint8_t> bytes, Job& job, DecodeError& error);

// The layout of a whole job read from `in` a page at a time, never holding
// more of the job than one page's bytes; `size` is the bytes read. False
// for a job DecodeWholeJobLayout refuses, and also for one whose bytes
// cannot be cut into pages this way: DecodeWholeJobLayout on the whole job
// then says whether and why it is refused.
bool ReadWholeJobLayout(std::istream& in, Job& job, std::size_t& size);

}  // namespace orvale::jobstream
