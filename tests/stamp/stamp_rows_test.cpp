// Stamp rows: the shoulder around standing pixels in every direction, the
// delayed output that carries the ring across bands, the whole-width and
// mirrored rows, bottom-up numbering, and ring rows that could not be had.
#include "platform_test/base_control.h"
#include "tests/stamp/stamp_page.h"

#include <numeric>

namespace orvale::test {
namespace {

const std::string kEsc = "\x1b";

// Every row read is sent whole, once, in the order read and a shoulder
// behind it, the last one read included, with the levels the standing
// pixels give it; no row beyond the page (a band's tail) is sent.
void ExpectPageLevels(const StampPage& page, const std::vector<SentRow>& rows, LONG bandRows = 0) {
    std::vector<LONG> sent;
    for (const SentRow& row : rows) {
        sent.push_back(row.number);
        EXPECT_EQ(row.x, 0);
        EXPECT_EQ(std::abs(row.count), page.Width());
    }
    ASSERT_EQ(sent, page.ReadOrder(bandRows));
    for (const SentRow& row : rows) {
        const LONG y = page.PageRow(row);
        const bool onPage = y >= 0 && y < page.Height();
        for (LONG x = 0; x < page.Width(); ++x)
            ASSERT_EQ(row.levels[x], onPage ? page.Expected(x, y) : page.State().Fill) << "at " << x << ", " << y;
    }
}

struct NeighbourhoodCase {
    const char* name;
    bool bottomUp;
    LONG bandRows;               // 0: unbanded
    std::vector<Pixel> standing;
};

class StampShoulders : public ::testing::TestWithParam<NeighbourhoodCase> {};

TEST_P(StampShoulders, FollowTheSquareDistanceToTheNearestStandingPixel) {
    const NeighbourhoodCase& c = GetParam();
    StampSettings settings;
    settings.bottomUp = c.bottomUp;
    StampPage page(41, 41, settings);
    for (const Pixel& p : c.standing) page.Stand(p.first, p.second);
    page.Run(c.bandRows);
    EXPECT_EQ(page.State().Shoulder, 7);
    ExpectPageLevels(page, page.Rows(), c.bandRows);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, StampShoulders,
    ::testing::Values(
        NeighbourhoodCase{"SinglePixel", false, 0, {{20, 20}}},
        NeighbourhoodCase{"SinglePixelBottomUp", true, 0, {{20, 20}}},
        // The ring carries the shoulder across band borders.
        NeighbourhoodCase{"AcrossBands", false, 16, {{20, 15}, {5, 17}, {30, 33}}},
        NeighbourhoodCase{"AcrossBandsBottomUp", true, 16, {{20, 15}, {5, 17}, {30, 33}}},
        // Standing neighbours stamp their own sides.
        NeighbourhoodCase{"Cluster", false, 0, {{10, 10}, {11, 10}, {10, 11}, {12, 12}, {25, 10}, {26, 11}}},
        // The page's border rows and columns get their ramp like any other.
        NeighbourhoodCase{"Corners", false, 0, {{0, 0}, {40, 0}, {0, 40}, {40, 40}}},
        NeighbourhoodCase{"CornersBottomUp", true, 0, {{0, 0}, {40, 0}, {0, 40}, {40, 40}}},
        NeighbourhoodCase{"BesideTheBorders", false, 0, {{1, 1}, {39, 39}, {7, 20}, {34, 20}}},
        NeighbourhoodCase{"BesideTheBordersBottomUp", true, 0, {{1, 1}, {39, 39}, {7, 20}, {34, 20}}},
        NeighbourhoodCase{"PixelsAcrossByteBorders", false, 0, {{7, 5}, {8, 5}, {15, 30}, {24, 30}}},
        // Bands one row taller than the shoulder: the first band sends its
        // first row once S rows of it have been read.
        NeighbourhoodCase{"ThinBands", false, 8, {{3, 38}, {20, 2}, {21, 21}, {9, 7}, {30, 8}}},
        NeighbourhoodCase{"ThinBandsBottomUp", true, 8, {{3, 38}, {20, 2}, {21, 21}, {9, 7}, {30, 8}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StampShoulders, SinglePixelNeighbourhoodByHand) {
    StampSettings settings;
    StampPage page(41, 41, settings);
    page.Stand(20, 20);
    page.Run();
    const StampPageState& s = page.State();
    std::map<LONG, std::vector<BYTE>> rows;
    for (const SentRow& row : page.Rows()) rows[row.number] = row.levels;
    EXPECT_EQ(rows[20][20], 0);
    for (LONG d = 1; d < 7; ++d) {
        // Sides, above, below and the diagonals at the same distance.
        EXPECT_EQ(rows[20][20 - d], s.Ramp[d]);
        EXPECT_EQ(rows[20][20 + d], s.Ramp[d]);
        EXPECT_EQ(rows[20 - d][20], s.Ramp[d]);
        EXPECT_EQ(rows[20 + d][20], s.Ramp[d]);
        EXPECT_EQ(rows[20 - d][20 - d], s.Ramp[d]);
        EXPECT_EQ(rows[20 + d][20 + d], s.Ramp[d]);
        EXPECT_EQ(rows[20 + d][20 - 1], s.Ramp[d]);
    }
    EXPECT_EQ(rows[20][21], 0);  // widening 1: the first ring stays standing
    EXPECT_EQ(rows[20][27], 127);
    EXPECT_EQ(rows[13][20], 127);
}

TEST(StampRows, AllWhitePageSendsEveryRowAtTheFillLevel) {
    StampSettings settings;
    settings.power = 50;
    StampPage page(21, 30, settings);
    page.Run();
    const std::vector<SentRow> rows = page.Rows();
    ASSERT_EQ(rows.size(), 30u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].number, static_cast<LONG>(i));
        // Rows alternate their direction.
        EXPECT_EQ(rows[i].count, i % 2 == 0 ? 21 : -21);
        EXPECT_EQ(rows[i].levels, std::vector<BYTE>(21, 127));
    }
    // The rows lie between the band commands, and the ring rows were all
    // refilled: nothing but F ever reached the stream.
    EXPECT_EQ(page.Stream().rfind(kEsc + "&y0O" + kEsc + "*r1A", 0), 0u);
}

TEST(StampRows, BottomUpRowsAreNumberedFromThePageEndUp) {
    StampSettings settings;
    settings.bottomUp = true;
    StampPage page(16, 20, settings);
    page.Stand(3, 0);
    page.Run();
    const std::vector<SentRow> rows = page.Rows();
    ASSERT_EQ(rows.size(), 20u);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].number, 20 - static_cast<LONG>(i));
    EXPECT_EQ(page.Stream().rfind(kEsc + "&y1O" + kEsc + "*r1A", 0), 0u);
    ExpectPageLevels(page, rows);
}

TEST(StampRows, OutsideTheSevenResolutionsThereIsNoShoulder) {
    StampSettings settings;
    StampPage page(16, 12, settings);
    page.Instance().Record.dmPublic.dmPrintQuality = 500;
    page.Stand(8, 6);
    page.Run();
    EXPECT_EQ(page.State().Shoulder, 1);  // the widening alone
    ExpectPageLevels(page, page.Rows());
}

// The widest shoulder the unchecked fields can ask for stays inside the
// ramp, the corner table and the ring (the sanitizers watch the writes).
TEST(StampRows, OversizedShoulderIsHeldToTheLargestOne) {
    StampSettings settings;
    settings.shoulderMils = 5000;
    settings.widening = 40;
    StampPage page(200, 160, settings);
    page.Instance().Record.dmPublic.dmPrintQuality = 1200;
    page.Stand(100, 80);
    page.Stand(0, 0);
    page.Stand(199, 159);
    page.Run(kStampMaxShoulder + 1);
    EXPECT_EQ(page.State().Widening, 40);
    EXPECT_EQ(page.State().Shoulder, kStampMaxShoulder);
    EXPECT_EQ(page.State().RingRows, kStampMaxRingRows);
    ExpectPageLevels(page, page.Rows(), kStampMaxShoulder + 1);
}

struct MirrorCase {
    const char* name;
    LONG direction;
    LONG mirror;
    std::string expected;  // the row as it reaches the stream
};

class StampMirror : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(StampMirror, ReversesTheRowAgainstItsDirection) {
    StampSettings settings;
    settings.mirror = GetParam().mirror;
    StampPage page(8, 4, settings);
    // A page state by hand: one ring row of levels 1 .. 5.
    StampPageState& s = page.Instance().Stamp;
    s.Mirror = GetParam().mirror;
    BYTE ring[5] = {1, 2, 3, 4, 5};
    BYTE segment[5];
    BYTE packed[16];
    s.Width = 5;
    s.RingRows = 1;
    s.Ring[0] = ring;
    s.pSegment = segment;
    s.pPacked = packed;
    page.Instance().Raster.Direction = GetParam().direction;
    WriteStampSegment(page.Instance(), 9, 0, 4);
    const DeviceInstance& i = page.Instance();
    const std::string out(reinterpret_cast<const char*>(i.pOutputBuffer), i.OutputCount);
    s.Ring[0] = nullptr;
    s.pSegment = nullptr;
    s.pPacked = nullptr;
    EXPECT_EQ(out, GetParam().expected);
}

std::string LevelRow(const std::string& count, const std::string& bytes) {
    return "\x1b*p9Y\x1b*p0X\x1b*b" + count + "A\x1b*b8W" + std::string("\x04", 1) + bytes + std::string(2, '\x80');
}

INSTANTIATE_TEST_SUITE_P(
    Directions, StampMirror,
    ::testing::Values(MirrorCase{"LeftToRight", 0, 0, LevelRow("5", "\x01\x02\x03\x04\x05")},
                      MirrorCase{"RightToLeft", 1, 0, LevelRow("-5", "\x05\x04\x03\x02\x01")},
                      MirrorCase{"MirroredLeftToRight", 0, 1, LevelRow("5", "\x05\x04\x03\x02\x01")},
                      MirrorCase{"MirroredRightToLeft", 1, 1, LevelRow("-5", "\x01\x02\x03\x04\x05")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StampMirror, MirroredPageSendsEachRowTheOtherWayRound) {
    StampSettings plain;
    StampSettings mirrored;
    mirrored.mirror = 1;
    StampPage a(23, 12, plain);
    StampPage b(23, 12, mirrored);
    for (StampPage* page : {&a, &b}) {
        page->Stand(2, 3);
        page->Run();
    }
    const auto rowsA = a.Rows();
    const auto rowsB = b.Rows();
    ASSERT_EQ(rowsA.size(), rowsB.size());
    for (std::size_t i = 0; i < rowsA.size(); ++i) {
        EXPECT_EQ(rowsA[i].count, rowsB[i].count);
        std::vector<BYTE> reversed(rowsA[i].levels.rbegin(), rowsA[i].levels.rend());
        EXPECT_EQ(rowsB[i].levels, reversed) << i;
    }
}

// A page that cannot have a ring row or its row buffers would send a stamp
// with rows missing: the job fails at the page start, and nothing of the
// page reaches the stream.
TEST(StampRows, MissingRingRowOrRowBuffersFailTheJob) {
    const struct {
        const char* name;
        void (*fault)();
    } faults[] = {
        {"ring row 0 (the page's first allocation)", [] { platform::FailNthLocalAlloc(1); }},
        {"every buffer", [] { platform::FailAllocationsAbove(1); }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        StampSettings settings;
        StampPage page(16, 40, settings);
        page.Stand(8, 20);
        f.fault();
        page.Run(0, true);
        platform::ResetBaseControls();
        EXPECT_EQ(page.Instance().FailureError, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_EQ(page.Stream(), "");
    }
}

// The page's borders: a standing pixel gives no shoulder to column 0, none
// to the last column when S columns would pass the row's end, and none to
// the row read first (row 0 top-down, the bottom row bottom-up).
struct BorderCase {
    const char* name;
    bool bottomUp;
    Pixel standing;
    Pixel probe;
    LONG distance;  // the probe's ramp entry; -1: F
};

class StampBorders : public ::testing::TestWithParam<BorderCase> {};

TEST_P(StampBorders, StopShortOfTheFirstColumnAndTheFirstRowRead) {
    const BorderCase& c = GetParam();
    StampSettings settings;
    settings.widening = 0;  // S = 6, ramp[1] above 0
    settings.bottomUp = c.bottomUp;
    StampPage page(24, 20, settings);
    page.Stand(c.standing.first, c.standing.second);
    page.Run();
    ASSERT_EQ(page.State().Shoulder, 6);
    const SentRow* probed = nullptr;
    const std::vector<SentRow> rows = page.Rows();
    for (const SentRow& row : rows)
        if (page.PageRow(row) == c.probe.second) probed = &row;
    ASSERT_NE(probed, nullptr);
    const BYTE expected = c.distance < 0 ? page.State().Fill : page.State().Ramp[c.distance];
    EXPECT_EQ(probed->levels[c.probe.first], expected);
    EXPECT_NE(page.State().Ramp[1], page.State().Fill);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, StampBorders,
    ::testing::Values(BorderCase{"FirstColumn", false, {1, 8}, {0, 8}, -1},
                      BorderCase{"FirstColumnDiagonal", false, {1, 8}, {0, 9}, -1},
                      BorderCase{"SecondColumn", false, {2, 8}, {1, 8}, 1},
                      BorderCase{"OwnFirstColumn", false, {0, 8}, {0, 10}, 2},
                      BorderCase{"FirstRowTopDown", false, {5, 1}, {5, 0}, -1},
                      BorderCase{"FirstRowDiagonalTopDown", false, {5, 1}, {7, 0}, -1},
                      BorderCase{"SecondRowTopDown", false, {5, 2}, {5, 1}, 1},
                      BorderCase{"OwnFirstRowTopDown", false, {5, 0}, {8, 0}, 3},
                      BorderCase{"LastRowTopDown", false, {5, 18}, {6, 19}, 1},
                      BorderCase{"LastRowBottomUp", true, {5, 18}, {5, 19}, -1},
                      BorderCase{"LastRowDiagonalBottomUp", true, {5, 18}, {3, 19}, -1},
                      BorderCase{"FirstRowBottomUp", true, {5, 1}, {4, 0}, 1},
                      // 18 + S = 24 = cx: the shoulder reaches the last column.
                      BorderCase{"LastColumnReached", false, {18, 8}, {23, 8}, 5},
                      BorderCase{"LastColumnReachedBelow", false, {18, 8}, {23, 10}, 5},
                      // 19 + S passes the row's end: the last column is left out.
                      BorderCase{"LastColumnPassed", false, {19, 8}, {23, 8}, -1},
                      BorderCase{"LastColumnPassedBelow", false, {19, 8}, {23, 9}, -1},
                      BorderCase{"BeforeTheLastColumn", false, {19, 8}, {22, 8}, 3},
                      BorderCase{"OwnLastColumn", false, {23, 8}, {23, 11}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The first band holds back its first S rows; every later band sends one
// row for each row it reads, so the ring carries S rows across each border.
TEST(StampRows, FirstBandSendsItsFirstRowAfterShoulderRows) {
    StampSettings settings;  // S = 7
    StampPage page(16, 40, settings);
    page.Run(10);
    const std::string band = kEsc + "&y0O" + kEsc + "*r1A";
    std::vector<std::size_t> starts;
    for (std::size_t at = page.Stream().find(band); at != std::string::npos; at = page.Stream().find(band, at + 1))
        starts.push_back(at);
    ASSERT_EQ(starts.size(), 4u);
    std::vector<std::vector<LONG>> sent;
    for (std::size_t b = 0; b < starts.size(); ++b) {
        const std::size_t end = b + 1 < starts.size() ? starts[b + 1] : page.Stream().size();
        std::vector<LONG> numbers;
        for (const SentRow& row : SentRows(page.Stream().substr(starts[b], end - starts[b])))
            numbers.push_back(row.number);
        sent.push_back(numbers);
    }
    std::vector<LONG> first(3);
    std::iota(first.begin(), first.end(), 0);
    EXPECT_EQ(sent[0], first);
    std::vector<LONG> second(10);
    std::iota(second.begin(), second.end(), 3);
    EXPECT_EQ(sent[1], second);
    // The last band's rows and, after its "\e*rC", the page end's seven.
    std::vector<LONG> rest(17);
    std::iota(rest.begin(), rest.end(), 23);
    EXPECT_EQ(sent[3], rest);
    EXPECT_EQ(page.Stream().find(kEsc + "*rC", starts[3]), page.Stream().find(kEsc + "*p33Y", starts[3]) - 4);
}

// A page no taller than the shoulder sends nothing while it is read and
// every row at the page end.
TEST(StampRows, PageShorterThanTheShoulderIsSentAtThePageEnd) {
    for (const bool bottomUp : {false, true}) {
        StampSettings settings;  // S = 7
        settings.bottomUp = bottomUp;
        StampPage page(16, 5, settings);
        page.Stand(4, 2);
        page.Run();
        const std::string bandEnd = kEsc + "*rC";
        EXPECT_EQ(page.Stream().find(bandEnd), page.Stream().find(kEsc + "*r1A") + 5) << bottomUp;
        ExpectPageLevels(page, page.Rows());
    }
}

// Rows past the page leave the ring as they stand: a standing pixel in a
// band's tail below the page keeps its level 0 and lowers the rows above it.
// The last band's bitmap runs past the page (rows 20 to 29 of a 25-row
// page): only the page's rows are read and sent, and the page's last row
// is stamped as the last row read.
TEST(StampRows, NoRowBeyondThePageIsSent) {
    StampSettings settings;  // S = 7
    StampPage page(16, 25, settings);
    page.Stand(6, 24);
    page.Run(10);
    std::map<LONG, std::vector<BYTE>> byNumber;
    for (const SentRow& row : page.Rows()) byNumber[row.number] = row.levels;
    ASSERT_EQ(byNumber.size(), 25u);
    EXPECT_EQ(byNumber.rbegin()->first, 24);
    const StampPageState& s = page.State();
    EXPECT_EQ(byNumber[24][6], 0);
    EXPECT_EQ(byNumber[24][9], s.Ramp[3]);
    EXPECT_EQ(byNumber[22][6], s.Ramp[2]);
    EXPECT_EQ(byNumber[20][6], s.Ramp[4]);
    EXPECT_EQ(byNumber[10][6], s.Fill);
}

}  // namespace
}  // namespace orvale::test
