// Decoding jobs as the driver writes them: the frame, raster rows in both
// directions, colour passes, vectors and malformed input.
#include <gtest/gtest.h>

#include <sstream>

#include <cmath>
#include <string>
#include <vector>

#include "jobstream/job.h"
#include "tests/jobstream/job_text.h"

namespace orvale::jobstream {
namespace {



TEST(JobDecode, WorkedExampleWithOneRowAndOneHairline) {
    // One packed byte at row 14, x 8, and one line of two points: small enough that the
    // expectations below can be traced back to single commands.
    const std::string job = Start("Test") + Header() + E("&y0O") + E("*r1A") + Row(14, 8, 1, std::string("\x00\x04", 2) + kPad6) +
                            E("*rC") + E("%1BIN;YP050;ZS050;XR25;") + "LTPU100,100;PD500,100;" + E("%0B") + Trailer() + Filler();
    Job decoded;
    DecodeError error;
    ASSERT_TRUE(DecodeJob(B(job), decoded, error)) << error.offset << ": " << error.message;
    EXPECT_EQ(decoded.documentName, "Test");
    EXPECT_TRUE(decoded.filler);
    ASSERT_EQ(decoded.pages.size(), 1u);
    const Page& p = decoded.pages[0];
    // The header sends this text with an S behind it; that S ends the command and is not part of
    // the value. The D after the timestamp works the same way.
    EXPECT_EQ(p.header.deviceIdent, "QRN4L7F2X9K0M5T3");
    EXPECT_EQ(p.header.timestamp, "20261217154833");
    EXPECT_EQ(p.header.resolution, 600);
    EXPECT_EQ(p.header.sortMode, 1);
    // Width comes from *r5100S and height from *r6600T, the last commands of the header but one.
    EXPECT_EQ(p.header.widthDots, 5100);
    EXPECT_EQ(p.header.heightDots, 6600);
    // The values follow the order of the header's commands &z0C, &y50P, &z50S, &y25R and &y0A:
    // colour, power, speed, frequency and the A value.
    EXPECT_EQ(p.header.raster, (BurnSettings{0, 50, 50, 25, 0}));
    // Only a second group of settings, passed to Header as extra, fills this; the colour pass test
    // below does so.
    EXPECT_FALSE(p.header.firstColor.has_value());
    ASSERT_EQ(p.bands.size(), 1u);
    EXPECT_TRUE(p.bands[0].closed);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].row, 14);
    EXPECT_EQ(p.rows[0].x, 8);
    EXPECT_EQ(p.rows[0].bytes, (Bytes{0x04}));
    // packedLength is the W value and counts the packet header, the data byte and the six no-ops,
    // while bytes holds just the one unpacked byte.
    EXPECT_EQ(p.rows[0].packedLength, 8u);
    EXPECT_EQ(p.rows[0].band, 0);
    EXPECT_TRUE(p.hasVectorSection);
    EXPECT_EQ(p.vectorDefaults.power, 50);
    EXPECT_EQ(p.vectorDefaults.frequency, 25);
    ASSERT_EQ(p.vectors.size(), 1u);
    // The point reached by PU opens the path, so one PU and one PD with a single pair give two
    // points.
    EXPECT_EQ(p.vectors[0].points, (std::vector<Point>{{100, 100}, {500, 100}}));
    EXPECT_TRUE(p.vectors[0].lineType.solid);
    // Only the move with the pen up counts: from the origin to (100, 100), about 141.4 dots. The
    // 400 dots drawn with PD are left out.
    EXPECT_DOUBLE_EQ(p.PenUpTravel(), std::sqrt(2.0) * 100);
    EXPECT_TRUE(p.trailer);
}

TEST(JobDecode, RowsRightToLeftTrailingZerosAndLevels) {
    // Count -2 with bytes 0F AA is the left-to-right row AA 0F; a level row
    // whose zeros were dropped is restored to its count.
    const std::string bits = Start("R") + Header() + E("&y0O") + E("*r1A") +
                             E("*p1Y") + E("*p0X") + E("*b-2A") + E("*b8W") + std::string("\x01\x0f\xaa", 3) + std::string(5, '\x80') +
                             E("*rC") + Trailer();
    Job job;
    DecodeError error;
    ASSERT_TRUE(DecodeJob(B(bits), job, error)) << error.message;
    ASSERT_EQ(job.pages[0].rows.size(), 1u);
    EXPECT_TRUE(job.pages[0].rows[0].rightToLeft);
    // The order of the bytes is turned round, but not the bits inside them: 0F stays 0F. A reader
    // of the row can thus treat both directions alike.
    EXPECT_EQ(job.pages[0].rows[0].bytes, (Bytes{0xAA, 0x0F}));

    // Four levels are announced and just one, 07, is packed. Compression 7 makes them levels, and
    // &y1O turns the band bottom-up.
    const std::string levels = Start("L") + Header("", "7") + E("&y1O") + E("*r1A") + Row(5, 3, 4, std::string("\x00\x07", 2) + kPad6) +
                               E("*r") + "C" + Trailer();
    ASSERT_TRUE(DecodeJob(B(levels), job, error)) << error.message;
    EXPECT_TRUE(job.pages[0].rows[0].levels);
    // The three missing levels are put back as zeros, so the length of bytes agrees with the count
    // of 4.
    EXPECT_EQ(job.pages[0].rows[0].bytes, (Bytes{7, 0, 0, 0}));
    EXPECT_EQ(job.pages[0].bands[0].bottomUp, 1);
}

TEST(JobDecode, ColourPassesCarryTheirSettings) {
    // Colours travel as decimal numbers: 16711680 is 0xFF0000, and 65280 in the next pass is
    // 0x00FF00.
    const std::string entry0 = E("&z16711680C") + E("&y70P") + E("&z20S") + E("&y30R") + E("&y-5A");
    const std::string pass1 = E("&z65280C") + E("&y60P") + E("&z40S") + E("&y35R") + E("&y2A");
    // entry0 comes before the raster starts and becomes the page's first colour; pass1 stands
    // between the two rows and must touch only the row after it.
    const std::string job = Start("C") + Header(entry0) + E("&y0O") + E("*r1A") + Row(1, 0, 1, std::string("\x00\x80", 2) + kPad6) +
                            pass1 + Row(2, 8, 1, std::string("\x00\x01", 2) + kPad6) + E("*rC") + Trailer();
    Job decoded;
    DecodeError error;
    ASSERT_TRUE(DecodeJob(B(job), decoded, error)) << error.message;
    const Page& p = decoded.pages[0];
    ASSERT_TRUE(p.header.firstColor.has_value());
    EXPECT_EQ(*p.header.firstColor, (BurnSettings{0xFF0000, 70, 20, 30, -5}));
    ASSERT_EQ(p.rows.size(), 2u);
    // The first row takes the first colour's settings, not the header defaults that were sent
    // before them.
    EXPECT_EQ(p.rows[0].settings, *p.header.firstColor);
    EXPECT_EQ(p.rows[0].band, 0);
    EXPECT_EQ(p.rows[1].settings, (BurnSettings{0x00FF00, 60, 40, 35, 2}));
    // The row after the change of settings has band -1, although no *rC or *r1A stands between the
    // two rows.
    EXPECT_EQ(p.rows[1].band, -1);
}

TEST(JobDecode, SecondPageNameCopiesCentringAndDashedVectors) {
    const std::string page2 = "&NPg&\r\n" + E("%-12345X") + "@PJL JOB NAME=Page 2\r\n" + E("E");
    // The settings after IN are defaults of the section; those after the first escape command
    // belong to the path. UL1 defines pattern 1 as 72,24, and LT1,4,1 selects it with a length of
    // 4.
    const std::string vectors = E("%1BIN;YC0;YP050;ZS050;XR9999;") + "YC16711680;YP80;ZS10;WF3;XR40;UL1,72,24LT1,4,1PU0,0;PD100,0,100,50,0,50,0,0;" + E("%0B");
    const std::string job = Start("Doc") + Header() + E("&l3X") + vectors + Trailer() + page2 + Header() +
                            E("&l100U") + E("&l300Z") + E("&l200V") + E("&l100W") + Trailer() + Filler();
    Job decoded;
    DecodeError error;
    ASSERT_TRUE(DecodeJob(B(job), decoded, error)) << error.offset << ": " << error.message;
    ASSERT_EQ(decoded.pages.size(), 2u);
    EXPECT_EQ(decoded.pages[0].jobName, "Doc");
    EXPECT_EQ(decoded.pages[0].header.copies, 3);
    // The default stays at 9999 although the path sets XR40, so the two levels of settings are
    // kept apart.
    EXPECT_EQ(decoded.pages[0].vectorDefaults.frequency, 9999);
    ASSERT_EQ(decoded.pages[0].vectors.size(), 1u);
    const VectorPath& v = decoded.pages[0].vectors[0];
    EXPECT_EQ(v.settings, (BurnSettings{0xFF0000, 80, 10, 40, 3}));
    EXPECT_FALSE(v.lineType.solid);
    EXPECT_EQ(v.lineType.pattern, (std::vector<long long>{72, 24}));
    EXPECT_EQ(v.lineType.lengthMm, 4);
    // The start (0, 0) and four PD pairs; the last pair returns to the start and is kept as a
    // point of its own.
    EXPECT_EQ(v.points.size(), 5u);
    EXPECT_EQ(decoded.pages[1].jobName, "Page 2");
    // Page 2 sends U, Z, V and W after the zeros for U and Z that its header already holds, so the
    // later values are the ones that count.
    ASSERT_TRUE(decoded.pages[1].centering.has_value());
    EXPECT_EQ(decoded.pages[1].centering->x, 100);
    EXPECT_EQ(decoded.pages[1].centering->minY, 200);
    // The trailer of this page also contains %1B, in %1BPU, but that does not make a vector
    // section.
    EXPECT_FALSE(decoded.pages[1].hasVectorSection);
}

TEST(JobDecode, MalformedJobsReportWhereDecodingStopped) {
    // The sound job from which the cases are cut. The header holds *p0Y but no *p1Y, so the search
    // below finds the row and nothing before it.
    const std::string good = Start("T") + Header() + E("&y0O") + E("*r1A") + Row(1, 0, 1, std::string("\x00\x04", 2) + kPad6) + E("*rC") + Trailer();
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t offset;
    };
    const std::size_t rowAt = good.find(E("*p1Y"));
    const std::size_t dataAt = good.find(E("*b8W"));
    // An offset names the start of the command at fault. ESC*b8W is 5 bytes, so dataAt + 6 leaves
    // one data byte of eight, and the error still points at dataAt. Row with empty data ends in a
    // 5-byte W command, hence the - 5. A missing trailer is reported at the last command read,
    // *rC. The last case has a count of -2^63, which has no positive counterpart in 64 bits, so
    // negating it cannot give its magnitude.
    const Case cases[] = {
        {"truncated raster data", good.substr(0, dataAt + 6), dataAt},
        {"unknown escape", good.substr(0, rowAt) + "\x1b\x01", rowAt},
        {"packets beyond the count", good.substr(0, rowAt) + Row(1, 0, 1, std::string("\x01\x04\x04", 3) + std::string(5, '\x80')),
         rowAt + Row(1, 0, 1, "").size() - 5},
        {"page without trailer", good.substr(0, good.find(E("%1BPU"))), good.find(E("*rC"))},
        // A count is refused before its row is unpacked, however few bytes ask for it.
        {"row count beyond any row", good.substr(0, rowAt) + E("*p1Y") + E("*p0X") + E("*b1048577A") + E("*b0W"),
         rowAt + E("*p1Y").size() + E("*p0X").size()},
        {"row count of the most negative number",
         good.substr(0, rowAt) + E("*p1Y") + E("*p0X") + E("*b-9223372036854775808A") + E("*b0W"),
         rowAt + E("*p1Y").size() + E("*p0X").size()},
    };
    for (const Case& c : cases) {
        Job job;
        DecodeError error;
        EXPECT_FALSE(DecodeJob(B(c.bytes), job, error)) << c.name;
        EXPECT_EQ(error.offset, c.offset) << c.name << ": " << error.message;
        // The wording is left open here; only the offset is fixed, and some message must be there.
        EXPECT_FALSE(error.message.empty()) << c.name;
    }
}

TEST(WholeJob, EndsWithItsFiller) {
    // A raster section without rows is enough for a page that decodes.
    const std::string page = Start("W") + Header() + E("&y0O") + E("*r1A") + E("*rC") + Trailer();
    // The zero byte is appended separately, since a plain literal would end at it and lose the
    // last byte of the terminator.
    const std::string firmware = std::string("FLASH\r\nS00600004844521B\r\n.\r\n") + std::string(1, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        bool whole;
        // Without the filler the fault lies at the end of the bytes, so the offset equals the size
        // of the job.
        std::size_t offset;  // where a refused job is refused
    } cases[] = {
        {"page and filler", page + Filler(), true, 0},
        {"page without filler", page, false, page.size()},
        {"firmware and filler", firmware + Filler(), true, 0},
        {"firmware without filler", firmware, false, firmware.size()},
    };
    for (const Case& c : cases) {
        Job job;
        DecodeError error;
        EXPECT_EQ(DecodeWholeJob(B(c.bytes), job, error), c.whole) << c.name << ": " << error.message;
        if (!c.whole) {
            EXPECT_EQ(error.offset, c.offset) << c.name;
            EXPECT_EQ(error.message, "the job ends without its end-of-document filler (it was cut short)") << c.name;
        }
    }
}

// The layout of a job is its decoding without the rows' bytes: the same
// pages, rows (but for their bytes) and vectors, and the same refusals.
TEST(WholeJob, LayoutIsTheDecodingWithoutRowBytes) {
    // The first row packs two of its four bytes and the second one of two, so the count and the
    // packed length differ and a mix-up between them would show.
    const std::string page = Start("L") + Header() + E("&y0O") + E("*r1A") + Row(3, 8, 4, std::string("\x01\xF0\x0F", 3)) +
                             Row(4, 0, 2, std::string("\x00\xAA", 2)) + E("*rC") + Trailer();
    std::string many;  // read in several blocks, pages cut across them
    for (int i = 0; i < 2000; ++i) many += page;
    // Covers one page, several pages, a missing filler and a trailer that lacks its last three
    // bytes, each of them checked against the full decoding.
    for (const std::string& bytes : {page + Filler(), page + page + Filler(), page, page.substr(0, page.size() - 3),
                                     many + Filler(), many}) {
        Job full, layout, read;
        DecodeError fullError, layoutError;
        // The full decoding is the reference; its verdict, whichever it is, must be matched by
        // both other readers.
        const bool whole = DecodeWholeJob(B(bytes), full, fullError);
        EXPECT_EQ(DecodeWholeJobLayout(B(bytes), layout, layoutError), whole);
        // Read a page at a time: the same pages and rows, or a refusal.
        std::istringstream in(bytes);
        std::size_t size = 0;
        // This reader is asked only for its verdict, its pages and the number of bytes; it hands
        // back no error to compare.
        EXPECT_EQ(ReadWholeJobLayout(in, read, size), whole);
        if (whole) {
            EXPECT_EQ(size, bytes.size());
            ASSERT_EQ(read.pages.size(), full.pages.size());
            for (std::size_t p = 0; p < full.pages.size(); ++p) EXPECT_EQ(read.pages[p].rows.size(), full.pages[p].rows.size());
        }
        EXPECT_EQ(layoutError.offset, fullError.offset);
        EXPECT_EQ(layoutError.message, fullError.message);
        ASSERT_EQ(layout.pages.size(), full.pages.size());
        // Keeps the loops below from passing with nothing to compare: even a refused job must have
        // yielded a first page with two rows.
        ASSERT_FALSE(full.pages.empty() || full.pages[0].rows.size() != 2) << fullError.message;
        // The page count is bound only for a whole job; a refused read may leave any number of
        // pages.
        EXPECT_EQ(read.pages.size(), whole ? full.pages.size() : read.pages.size());
        for (std::size_t p = 0; p < full.pages.size(); ++p) {
            ASSERT_EQ(layout.pages[p].rows.size(), full.pages[p].rows.size());
            EXPECT_EQ(layout.pages[p].vectors.size(), full.pages[p].vectors.size());
            for (std::size_t r = 0; r < full.pages[p].rows.size(); ++r) {
                const RasterRow& a = layout.pages[p].rows[r];
                const RasterRow& b = full.pages[p].rows[r];
                // What tells the two apart: the layout drops the bytes but keeps the count and
                // packed length, so the size of a row is still known.
                EXPECT_TRUE(a.bytes.empty());
                EXPECT_FALSE(b.bytes.empty());
                EXPECT_EQ(std::tie(a.offset, a.row, a.x, a.count, a.packedLength, a.band),
                          std::tie(b.offset, b.row, b.x, b.count, b.packedLength, b.band));
            }
        }
    }
}

TEST(WholeJob, FillerIsExactly4091SpacesAndFiber) {
    std::string oneTab = Filler();
    // The length stays right, so this case fails only if the spaces themselves are looked at.
    oneTab[100] = '\t';
    const struct {
        std::string text;
        // The wrong lengths are 4095 and 4097. The last two cases have 4096 bytes and differ in
        // the closing word, where upper and lower case matter.
        bool filler;
    } cases[] = {{Filler(), true},  {Filler().substr(1), false}, {Filler() + " ", false},
                 {oneTab, false},   {std::string(4096, ' '), false}, {std::string(4091, ' ') + "Fiber", false}};
    for (const auto& c : cases) EXPECT_EQ(IsEndOfDocumentFiller(c.text), c.filler) << c.text.size();
    // Ties the helper to the library's constant, so that the two cannot drift apart.
    EXPECT_EQ(Filler().size(), kEndOfDocumentFillerSize);
}

TEST(UnpackBits, PacketsAndLimits) {
    std::vector<std::uint8_t> out;
    // 0x81 repeats the next byte 257 - 129 = 128 times, 0x01 copies two literal bytes and 0x80
    // does nothing: 130 bytes, which just reaches the limit.
    EXPECT_TRUE(UnpackBits(Bytes{0x81, 0x11, 0x01, 0x11, 0x11, 0x80, 0x80, 0x80}, 130, out));
    EXPECT_EQ(out, Bytes(130, 0x11));
    // The same run of 128 bytes no longer fits a limit of 127.
    EXPECT_FALSE(UnpackBits(Bytes{0x81, 0x11}, 127, out));
    // 0x03 announces four literal bytes, but one follows.
    EXPECT_FALSE(UnpackBits(Bytes{0x03, 0x01}, 10, out));
    // 0xFD is a repeat whose byte is missing.
    EXPECT_FALSE(UnpackBits(Bytes{0xFD}, 10, out));
}

}  // namespace
}  // namespace orvale::jobstream
