// Counting a job as it is written: its bytes in pieces of any size, cut
// anywhere, give the tokens, the figures and the verdict the decoder gives
// for the whole job, for whole jobs, jobs cut short at every byte and jobs
// with a byte changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "jobstream/job.h"
#include "jobstream/tally.h"
#include "jobstream/tokens.h"
#include "tests/jobstream/job_text.h"

namespace orvale::jobstream {
namespace {

// What the summary of a job says, and why a job is refused.
struct Figures {
    std::size_t bytes = 0, pages = 0, rows = 0, vectors = 0;
    bool firmware = false, whole = false;
    // Both error fields keep these defaults for a whole job, so two whole jobs compare equal by
    // their counts.
    std::size_t errorOffset = 0;
    std::string error;
    // Equality rests on this tuple alone: a field added to the struct is compared only once it is
    // listed here too.
    auto Tie() const { return std::tie(bytes, pages, rows, vectors, firmware, whole, errorOffset, error); }
    bool operator==(const Figures& o) const { return Tie() == o.Tie(); }
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// Figures; without it a failure would print raw bytes.
void PrintTo(const Figures& f, std::ostream* os) {
    *os << f.bytes << " bytes, " << f.pages << " pages, " << f.rows << " rows, " << f.vectors << " vectors"
        << (f.firmware ? ", firmware" : "") << (f.whole ? ", whole" : ", refused at " + std::to_string(f.errorOffset) + ": " + f.error);
}

// The reference for the tally tests. Pages, rows and vectors are taken from a refused job as well,
// so the tally must also agree on what was found before the fault.
Figures Decoded(const std::string& bytes) {
    Job job;
    DecodeError error;
    Figures f;
    f.whole = DecodeWholeJobLayout(B(bytes), job, error);
    f.bytes = bytes.size();
    f.pages = job.pages.size();
    for (const Page& p : job.pages) {
        f.rows += p.rows.size();
        f.vectors += p.vectors.size();
    }
    f.firmware = job.firmware.has_value();
    if (!f.whole) {
        f.errorOffset = error.offset;
        f.error = error.message;
    }
    return f;
}

// The job in pieces ending at `cuts` (ascending offsets inside the job).
std::vector<std::string> Pieces(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        // With cuts 2 and 5, "abcdef" becomes "ab", "cde" and "f". A cut smaller than the one
        // before would make the unsigned length wrap.
        pieces.push_back(bytes.substr(from, cut - from));
        from = cut;
    }
    // The rest after the last cut; with no cuts it is the whole job, and for an empty job one
    // empty piece.
    pieces.push_back(bytes.substr(from));
    return pieces;
}

Figures Tallied(const std::vector<std::string>& pieces) {
    JobTally tally;
    // B makes a temporary that is gone after the call, so a token cut by a piece's end has to be
    // carried over inside the tally.
    for (const std::string& piece : pieces) tally.Add(B(piece));
    Figures f;
    // The figures are read only after Finish, since the end of the job is what settles a missing
    // filler or an open token.
    f.whole = tally.Finish();
    EXPECT_EQ(f.whole, tally.whole());
    f.bytes = tally.bytes();
    f.pages = tally.pages();
    f.rows = tally.rasterRows();
    f.vectors = tally.vectors();
    f.firmware = tally.firmware();
    if (!f.whole) {
        // The error is read only after a refusal, as in Decoded, so both sides leave the same
        // defaults otherwise.
        f.errorOffset = tally.error().offset;
        f.error = tally.error().message;
    }
    return f;
}

// Cut points: none, before every byte, and random ones (few and many).
std::vector<std::vector<std::size_t>> Splits(std::size_t size, std::mt19937& random) {
    // Starts with one split that has no cuts. Callers rely on index 0 being the uncut job.
    std::vector<std::vector<std::size_t>> splits{{}};
    // A job of 0 or 1 bytes has no place for a cut, and the range 1 to size - 1 below would be
    // invalid.
    if (size < 2) return splits;
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < size; ++i) everyByte.push_back(i);
    // Pieces of one byte put a boundary inside every token. Jobs above 20000 bytes get only the
    // random cuts.
    if (size <= 20000) splits.push_back(everyByte);
    // A job of 800 bytes draws 1, 3, 13 and 101 cuts. The densest draw comes last, which is why
    // callers take the last split.
    for (const std::size_t count : {std::size_t{1}, std::size_t{3}, size / 64 + 1, size / 8 + 1}) {
        std::uniform_int_distribution<std::size_t> at(1, size - 1);
        std::vector<std::size_t> cuts;
        for (std::size_t i = 0; i < count; ++i) cuts.push_back(at(random));
        std::sort(cuts.begin(), cuts.end());
        // Pieces needs ascending cuts, and a cut drawn twice would give an empty piece, so a split
        // may hold fewer cuts than were drawn.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        splits.push_back(cuts);
    }
    return splits;
}

std::string ReadFixture(const std::string& name) {
    // Binary mode keeps CR LF and other bytes as they are. A file that cannot be opened reads as
    // an empty string.
    std::ifstream in(std::string(ORVALE_SOURCE_DIR) + "/tests/hostile/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first line, FLASH with its CR LF, is 7 bytes; the fixtures use substr(7) to put another line
// in its place ahead of the others.
const std::string kFirmware = std::string("FLASH\r\nS00600004844521B\r\nS1130000AB\r\n.\r\n") + std::string(1, '\0');

// Jobs written by hand as the driver writes them, and one from outside.
std::vector<std::pair<std::string, std::string>> Fixtures() {
    const std::string row = Row(14, 8, 1, std::string("\x00\x04", 2) + kPad6);
    const std::string hairline = E("%1BIN;YP050;ZS050;XR25;") + "LTPU100,100;PD500,100;" + E("%0B");
    const std::string worked = Start("Test") + Header() + E("&y0O") + E("*r1A") + row + E("*rC") + hairline + Trailer();
    const std::string pass1 = E("&z65280C") + E("&y60P") + E("&z40S") + E("&y35R") + E("&y2A");
    const std::string passes = Start("C") + Header(E("&z16711680C") + E("&y70P") + E("&z20S") + E("&y30R") + E("&y-5A")) +
                               E("&y0O") + E("*r1A") + row + pass1 + Row(2, 8, 1, std::string("\x00\x01", 2) + kPad6) +
                               E("*rC") + Trailer();
    // Two paths: the closed rectangle, then a new one begun by PU7,7 and drawn by PD8,8.
    const std::string vectors = E("%1BIN;YC0;YP050;ZS050;XR9999;") +
                                "YC16711680;YP80;ZS10;WF3;XR40;UL1,72,24LT1,4,1PU0,0;PD100,0,100,50,0,50,0,0;PU7,7;PD8,8;" +
                                E("%0B");
    const std::string page2 = "&NPg&\r\n" + E("%-12345X") + "@PJL JOB NAME=Page 2\r\n" + E("E");
    // On the second page 00 07 gives one byte and FE 00 repeats zero 257 - 254 = 3 times, which
    // makes the four bytes that the count of -4 asks for.
    const std::string twoPages = Start("Doc") + Header() + E("&l3X") + vectors + Trailer() + page2 + Header() +
                                 E("&l100U") + E("&l300Z") + E("&l200V") + E("&l100W") + E("&y1O") + E("*r1A") +
                                 Row(5, 3, -4, std::string("\x00\x07\xFE\x00", 4)) + E("*rC") + Trailer();
    // Raster data that holds escape sequences, the universal exit among them.
    const std::string escapes = std::string("\x08") + E("%-12345X") + E("*b");
    // 0x08 announces nine literal bytes, exactly the length of ESC%-12345X, and the second row
    // holds ESC E. A tokenizer that looked for ESC instead of skipping the announced W bytes would
    // end the page inside its data.
    const std::string tricky = Start("X") + Header("", "7") + E("&y0O") + E("*r1A") +
                               Row(1, 0, 9, escapes.substr(0, 10)) + Row(2, 0, 2, std::string("\x01") + E("E")) +
                               E("*rC") + Trailer();
    // The tests below pick jobs by their position (0, 2, 3, 4 and 5), so a new one belongs at the
    // end or those numbers must change.
    return {
        {"one page, a row and a hairline", worked + Filler()},
        {"colour passes", passes + Filler()},
        {"two pages, dashes and a right-to-left row", twoPages + Filler()},
        {"escape sequences inside raster data", tricky + Filler()},
        {"a thousand pages", [&] {
             std::string many;
             for (int i = 0; i < 1000; ++i) many += worked;
             return many + Filler();
         }()},
        {"firmware", kFirmware + Filler()},
        {"firmware with a two-byte line", "FLASH\r\nS1\r\n" + kFirmware.substr(7) + Filler()},
        {"firmware with a one-byte line", "FLASH\r\nS\r\n" + kFirmware.substr(7) + Filler()},
        {"firmware with a line not hexadecimal", "FLASH\r\nS1G0\r\n" + kFirmware.substr(7) + Filler()},
        {"firmware with a CR inside a line", "FLASH\r\nS1\r0\r\n" + kFirmware.substr(7) + Filler()},
        {"firmware with a line that starts as the terminator", "FLASH\r\n.\r\nS1\r\n" + Filler()},
        {"firmware with a line without its line end", "FLASH\r\nS1A0"},
        {"firmware with bytes after its filler", kFirmware + Filler() + "x"},
        {"no filler", worked},
        {"a filler too long", worked + " " + Filler()},
        {"job-huge-move.prn", ReadFixture("job-huge-move.prn")},
        {"nothing", ""},
        {"FLASH alone", "FLASH\r\n"},
        {"short of FLASH", "FLASH\r"},
        {"a terminator cut short", "FLASH\r\n.\r\n"},
        {"PJL without its line end", Start("T").substr(0, 20)},
        {"an unknown escape", worked.substr(0, 200) + "\x1b\x01" + Filler()},
        {"a text value at the end", worked + E("&yQRN")},
        {"a vector command cut short", worked.substr(0, worked.find("PU100")) + "P"},
    };
}

TEST(JobTally, CountsWhatTheDecoderFindsHoweverTheBytesAreCut) {
    // The fixed seed repeats the same sequence of draws, so a failure can be run again.
    std::mt19937 random(20261218);
    for (const auto& [name, bytes] : Fixtures()) {
        // Decoded once per job: the reference does not depend on how the bytes are cut.
        const Figures decoded = Decoded(bytes);
        for (const auto& cuts : Splits(bytes.size(), random)) {
            EXPECT_EQ(Tallied(Pieces(bytes, cuts)), decoded) << name << ", in " << cuts.size() + 1 << " pieces";
        }
    }
    // The fixtures cover both verdicts and every figure.
    EXPECT_EQ(Decoded(Fixtures()[2].second).vectors, 2u);
    // Agreement alone would also hold if both sides refused this job at the first ESC in its data,
    // so its verdict is checked by itself.
    EXPECT_TRUE(Decoded(Fixtures()[3].second).whole) << Decoded(Fixtures()[3].second).error;
    EXPECT_EQ(Decoded(Fixtures()[4].second).rows, 1000u);
}

// A job cut short after any byte, or with any one byte changed, is
// refused as the decoder refuses it, or counted as it counts it.
TEST(JobTally, JobsCutShortOrChangedAnywhereGetTheDecodersVerdict) {
    std::mt19937 random(17);
    const auto fixtures = Fixtures();
    // One page, two pages with dashes, raster data with escapes, and firmware.
    for (const std::size_t which : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
        const std::string& job = fixtures[which].second;
        std::size_t refused = 0;
        // Every length up to a little into the filler, then a sample of them.
        const std::size_t dense = job.size() - kEndOfDocumentFillerSize + 64;
        std::size_t tried = 0;
        // Steps by 1 up to dense and by 61 beyond it. The full length is left out, so each job
        // tried here lacks at least its last byte.
        for (std::size_t length = 0; length < job.size(); length += length < dense ? 1 : 61) {
            ++tried;
            const std::string cut = job.substr(0, length);
            const Figures decoded = Decoded(cut);
            refused += !decoded.whole;
            const auto splits = Splits(cut.size(), random);
            // The uncut job and the densest random split; for a job under two bytes both are the
            // same one.
            for (const std::size_t s : {std::size_t{0}, splits.size() - 1}) {
                EXPECT_EQ(Tallied(Pieces(cut, splits[s])), decoded) << fixtures[which].first << " cut at " << length;
            }
        }
        // Comparing with the decoder is not enough, since both could accept a short job; this asks
        // for a refusal at every length tried.
        EXPECT_EQ(refused, tried) << fixtures[which].first << ": every job cut short is refused";
        // Bytes that mean something in the job's syntax. The length 19 keeps the zero byte and all
        // that follows it.
        const std::string changes = std::string("\x1b\r\n\0 ;,-0S.@PJLWXE%", 19);
        std::uniform_int_distribution<std::size_t> at(0, job.size() - 1);
        std::uniform_int_distribution<std::size_t> pick(0, changes.size() - 1);
        for (int n = 0; n < 400; ++n) {
            std::string changed = job;
            // The byte drawn may equal the one already there, and some changes do no harm, so the
            // test asks for the same result and not for a refusal.
            changed[at(random)] = changes[pick(random)];
            const auto splits = Splits(changed.size(), random);
            EXPECT_EQ(Tallied(Pieces(changed, splits.back())), Decoded(changed)) << fixtures[which].first;
        }
    }
}

TEST(JobTally, BytesAfterTheEndAreOnlyCounted) {
    const std::string job = Fixtures()[0].second;
    JobTally tally;
    tally.Add(B(job));
    ASSERT_TRUE(tally.Finish()) << tally.error().message;
    // Finish has already settled the verdict, so these four bytes raise the byte count and leave
    // the other figures alone.
    tally.Add(B("more"));
    EXPECT_TRUE(tally.Finish());
    EXPECT_EQ(tally.bytes(), job.size() + 4);
    EXPECT_EQ(tally.pages(), 1u);
    EXPECT_EQ(tally.rasterRows(), 1u);
    EXPECT_EQ(tally.vectors(), 1u);
}

// The tokens of a job fed in pieces are those of the whole job.
TEST(TokenStream, GivesTheTokensOfTheWholeJob) {
    std::mt19937 random(5);
    // Compares a token field by field. The offset is among the fields, so it must count from the
    // start of the job and not of the piece.
    auto same = [](const Token& a, const Token& b) {
        return std::tie(a.kind, a.offset, a.text, a.parameterized, a.group, a.terminator, a.data, a.params) ==
               std::tie(b.kind, b.offset, b.text, b.parameterized, b.group, b.terminator, b.data, b.params);
    };
    for (const auto& [name, bytes] : Fixtures()) {
        std::vector<Token> whole;
        DecodeError wholeError;
        const bool tokenized = Tokenize(B(bytes), whole, wholeError);
        for (const auto& cuts : Splits(bytes.size(), random)) {
            std::vector<Token> streamed;
            // The sink writes to streamed by reference, so the vector is declared before the
            // stream and outlives it. Returning true asks for the next token.
            TokenStream stream([&streamed](Token&& t) {
                streamed.push_back(std::move(t));
                return true;
            });
            bool fed = true;
            // Feed stands first so that it runs for every piece, also after one has failed; the
            // other order would skip the rest.
            for (const std::string& piece : Pieces(bytes, cuts)) fed = stream.Feed(B(piece)) && fed;
            // Finish is called only if every piece was taken. After a failed Feed the refusal must
            // already be there without it.
            EXPECT_EQ(fed && stream.Finish(), tokenized) << name;
            // Holds for refused jobs too: the tokens ahead of the fault must be the same in
            // number. The loop below indexes both lists, so the test stops here if they differ.
            ASSERT_EQ(streamed.size(), whole.size()) << name << ", in " << cuts.size() + 1 << " pieces";
            for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(same(streamed[i], whole[i])) << name << ", token " << i;
            if (!tokenized) {
                ASSERT_NE(stream.Refusal(), nullptr) << name;
                EXPECT_EQ(stream.Refusal()->offset, wholeError.offset) << name;
                EXPECT_EQ(stream.Refusal()->message, wholeError.message) << name;
            }
        }
    }
}

// A sink that takes no more stops the stream without a refusal.
TEST(TokenStream, StopsWhenTheSinkTakesNoMore) {
    int taken = 0;
    // Takes the first token and declines the second: ++taken is 1, then 2.
    TokenStream stream([&taken](Token&&) { return ++taken < 2; });
    EXPECT_FALSE(stream.Feed(B(Start("S"))));
    EXPECT_EQ(taken, 2);
    // This is how a caller tells a sink that had enough from a malformed job, as Feed returns
    // false for both.
    EXPECT_EQ(stream.Refusal(), nullptr);
    // The stop is final: further bytes are turned down, Finish fails, and the sink is not called a
    // third time.
    EXPECT_FALSE(stream.Feed(B(E("E"))));
    EXPECT_FALSE(stream.Finish());
    EXPECT_EQ(taken, 2);
}

}  // namespace
}  // namespace orvale::jobstream
