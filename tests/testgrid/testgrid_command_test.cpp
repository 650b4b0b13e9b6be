// `orvale testgrid` as a user runs it: the jobs it prints decoded again,
// byte for byte where the job header and the colour passes fix them, and
// its refusals.
#include <cmath>
#include <map>
#include <string>

#include "jobstream/job.h"
#include "tools/testgrid/card_job.h"
#include "tests/jobtool/orvale_run.h"

namespace orvale::test {
namespace {

using namespace orvale::testgrid;

// Runs the testgrid command in the fixture's folder and compares what it wrote with a card the
// test lays out itself through LayOutCard. The printed job is checked twice: as raw bytes, for the
// order of the header and the colour passes, and decoded into pages, rows and vector paths, for
// what burns where. The colour of a row or path is the link back to its cell, with colour 0
// standing for the labels. Later tests cover splitting, files written beside the job, and
// refusals, which must leave no job behind.
constexpr const char* kRun = " --queue-dir queue --time 2026-12-17T15:48:33 --quiet";
constexpr double kDotsPerMm = 600 / 25.4;

class TestgridCommand : public OrvaleRun {
protected:
    // Reads a written file and decodes it. The checks here do not stop the test, so after a
    // failure the caller still gets the job as far as it was filled; callers take page 0 because
    // exactly one page is expected.
    jobstream::Job Decode(const std::string& name) {
        const std::string bytes = Read(name);
        jobstream::Job job;
        jobstream::DecodeError error;
        EXPECT_TRUE(jobstream::DecodeJob({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, job, error))
            << name << ": byte " << error.offset << ": " << error.message;
        EXPECT_TRUE(job.filler) << name;
        EXPECT_EQ(job.pages.size(), 1u) << name;
        return job;
    }
};

// A tilde stands for the escape byte 0x1B, which keeps the expected commands readable; a text with
// a real tilde cannot go through here.
std::string Esc(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '~' ? '\x1b' : c;
    return out;
}

// "\e&z#dC\e&y#dP\e&z#dS\e&y#dR\e&y#dA" of a colour-map entry or of the defaults.
std::string SettingsCommands(long long colour, int power, int speed, int frequency, int focus) {
    // Numbers are written without padding: (0, 30, 20, 25, 0) becomes ~&z0C~&y30P~&z20S~&y25R~&y0A
    // before the tildes are turned into escapes. The order of the five commands matters, as the
    // tests search for this exact run of bytes.
    return Esc("~&z" + std::to_string(colour) + "C~&y" + std::to_string(power) + "P~&z" + std::to_string(speed) +
               "S~&y" + std::to_string(frequency) + "R~&y" + std::to_string(focus) + "A");
}

long long Colour(Rgb c) { return c.red * 65536LL + c.green * 256 + c.blue; }

// Rounds to the nearest dot: 8 mm is 188.98 dots and gives 189.
long long Dots(double mm) { return std::lround(mm * kDotsPerMm); }

// The dots a row fires, as (x, page row).
std::vector<std::pair<long long, long long>> FiredDots(const jobstream::Page& page, const jobstream::RasterRow& row) {
    // The top bit of a byte is its leftmost dot: in a row starting at x 100, the value 0x80 in the
    // second byte is dot 108.
    std::vector<std::pair<long long, long long>> dots;
    for (std::size_t b = 0; b < row.bytes.size(); ++b) {
        for (int bit = 0; bit < 8; ++bit) {
            if (row.bytes[b] & (0x80 >> bit)) dots.push_back({row.x + static_cast<long long>(b) * 8 + bit, page.PageRow(row)});
        }
    }
    return dots;
}

// Both edges are rounded to dots on their own and the far edge is left out, so two squares that
// touch share no dot.
bool InSquare(const RectMm& s, long long x, long long y) {
    return x >= Dots(s.x) && x < Dots(s.x + s.width) && y >= Dots(s.y) && y < Dots(s.y + s.height);
}

TEST_F(TestgridCommand, FourByFourPowerBySpeedBurnsEachCellInItsOwnPassAndTheLabelsInTheDefaultOne) {
    const RunResult run =
        Orvale(std::string("testgrid -o card.prn --title Oak --label-power 30 --label-speed 20") + kRun);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("card.prn: Test card Oak: rows 1-4, columns 1-4 (16 of 16 cells), piece "), std::string::npos)
        << run.out;
    const std::string bytes = Read("card.prn");
    EXPECT_NE(bytes.find("@PJL JOB NAME=Test card Oak: rows 1-4, columns 1-4 (16 of 16 cells)\r\n"), std::string::npos);

    GridOptions options;
    options.title = "Oak";
    const CardLayout card = LayOutCard(options, {0, 4, 0, 4}, 1, 1);
    // The header: colour mapping on, the label setting as the defaults,
    // entry 0 (the top left cell) after it, then the piece in dots.
    const std::string header = Esc("~&y1C~&y0Z") + "";
    EXPECT_NE(bytes.find(header), std::string::npos);
    // The labels' setting comes first as the job's defaults, then cell 0 at power 10 and speed 10,
    // then the piece size with the height before the width. Because they are joined into one
    // string, the search also proves that nothing stands between them.
    const std::string settings = SettingsCommands(0, 30, 20, 25, 0) + SettingsCommands(0xFF0000, 10, 10, 25, 0) +
                                 Esc("~*r" + std::to_string(Dots(PieceTenths(card.height) / 10.0)) + "T~*r" +
                                     std::to_string(Dots(PieceTenths(card.width) / 10.0)) + "S~*b2M");
    EXPECT_NE(bytes.find(settings), std::string::npos);

    // Entries 1 to 15 each open their pass, in entry order, then the
    // default pass with the label setting, then the end of the raster.
    std::size_t at = bytes.find(settings) + settings.size();
    for (const CardCell& cell : card.cells) {
        // Entry 0 has no opening of its own to find here: its setting already stands in the
        // header.
        if (cell.entry == 0) continue;
        // Power grows by 30 a row and speed by 30 a column, so row 2, column 1 burns at power 70
        // and speed 40.
        const std::string pass = SettingsCommands(Colour(EntryColor(cell.entry)), 10 + 30 * cell.row,
                                                  10 + 30 * cell.column, 25, 0) + Esc("~*p");
        const std::size_t found = bytes.find(pass, at);
        ASSERT_NE(found, std::string::npos) << "entry " << cell.entry;
        // Moving the start to the last match makes the search check order as well as presence.
        at = found;
    }
    const std::string defaults = SettingsCommands(0, 30, 20, 25, 0) + Esc("~*p");
    // Searched from the last cell's pass on, so the labels' pass must come after the cells', and
    // the end of the raster after that.
    const std::size_t defaultPass = bytes.find(defaults, at);
    ASSERT_NE(defaultPass, std::string::npos);
    EXPECT_NE(bytes.find(Esc("~*rC"), defaultPass), std::string::npos);

    const jobstream::Job job = Decode("card.prn");
    const jobstream::Page& page = job.pages.at(0);
    EXPECT_EQ(page.header.colorMapping, 1);
    EXPECT_EQ(page.header.raster, (jobstream::BurnSettings{0, 30, 20, 25, 0}));
    ASSERT_TRUE(page.header.firstColor);
    EXPECT_EQ(*page.header.firstColor, (jobstream::BurnSettings{0xFF0000, 10, 10, 25, 0}));
    EXPECT_FALSE(page.hasVectorSection);

    // Every row burns with a cell's setting inside that cell, or with the
    // default setting outside every cell.
    std::map<int, std::set<long long>> cellRows;  // entry -> page rows
    std::size_t labelDots = 0, labelDotsAboveGrid = 0;
    const double gridTop = card.cells[0].square.y;
    for (const jobstream::RasterRow& row : page.rows) {
        // The colour belongs to one cell and the power and speed to its row and column, so a
        // raster row matches at most one cell. No match leaves the owner null, which means a label
        // row.
        const CardCell* owner = nullptr;
        for (const CardCell& cell : card.cells) {
            const jobstream::BurnSettings expected{Colour(EntryColor(cell.entry)), 10 + 30 * cell.row,
                                                   10 + 30 * cell.column, 25, 0};
            if (row.settings == expected) owner = &cell;
        }
        if (owner == nullptr) {
            ASSERT_EQ(row.settings, page.header.raster) << "row " << row.row;
            for (const auto& [x, y] : FiredDots(page, row)) {
                for (const CardCell& cell : card.cells) ASSERT_FALSE(InSquare(cell.square, x, y)) << x << "," << y;
                ++labelDots;
                labelDotsAboveGrid += y < Dots(gridTop);
            }
            continue;
        }
        // Both sides are booleans, so this checks two directions: rows of entries 1 to 15 must
        // have band -1, and rows of entry 0 must not.
        EXPECT_EQ(row.band == -1, owner->entry != 0) << "entry 0 goes straight into the stream, the others are replayed";
        for (const auto& [x, y] : FiredDots(page, row)) ASSERT_TRUE(InSquare(owner->square, x, y)) << x << "," << y;
        cellRows[owner->entry].insert(page.PageRow(row));
    }
    ASSERT_EQ(cellRows.size(), 16u);
    for (const auto& [entry, rows] : cellRows) {
        // Dots(8) is 189, so a cell that loses its first or last row fails here.
        EXPECT_EQ(static_cast<long long>(rows.size()), Dots(8) ) << "entry " << entry << ": 8 mm of rows";
    }
    EXPECT_GT(labelDotsAboveGrid, 0u) << "the title and the column labels";
    EXPECT_GT(labelDots, labelDotsAboveGrid) << "the row labels beside the cells";
}

// Jobs take whole rows: three rows of five make 15 cells, and a fourth would make 20, so the other
// two rows go into a second job.
TEST_F(TestgridCommand, AFiveByFiveGridIsSplitIntoTwoJobsThatSayWhichCellsTheyHold) {
    const RunResult run =
        Orvale(std::string("testgrid --rows power:20:100:5 --columns speed:20:100:5 -o grid.prn") + kRun);
    ASSERT_EQ(run.status, 0) << run.err;
    // With more than one card the number goes in before the extension, and the plain name is not
    // written.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "grid.prn"));
    const jobstream::Job first = Decode("grid-1.prn");
    const jobstream::Job second = Decode("grid-2.prn");
    EXPECT_EQ(first.documentName, "Test card, part 1 of 2: rows 1-3, columns 1-5 (15 of 25 cells)");
    EXPECT_EQ(second.documentName, "Test card, part 2 of 2: rows 4-5, columns 1-5 (10 of 25 cells)");
    EXPECT_NE(run.out.find("grid-2.prn: Test card, part 2 of 2"), std::string::npos) << run.out;

    struct Expect {
        const jobstream::Job& job;
        int firstRow, rows;
    };
    for (const Expect& e : {Expect{first, 0, 3}, Expect{second, 3, 2}}) {
        const jobstream::Page& page = e.job.pages.at(0);
        std::set<std::vector<long long>> settings;
        for (const auto& row : page.rows) {
            // Frequency and focus are left out, as the two axes vary power and speed only.
            settings.insert({row.settings.color, row.settings.power, row.settings.speed});
        }
        std::set<std::vector<long long>> expected = {{0, 50, 50}};  // the labels
        for (int r = 0; r < e.rows; ++r) {
            for (int c = 0; c < 5; ++c) {
                // Colours start again at entry 0 in each job while power goes on from the first
                // row held: in the second job r 0 and c 1 give entry 1, power 80 and speed 40.
                expected.insert({Colour(EntryColor(r * 5 + c)), 20 + 20 * (e.firstRow + r), 20 + 20 * c});
            }
        }
        EXPECT_EQ(settings, expected) << e.job.documentName;
        ASSERT_TRUE(page.header.firstColor);
        EXPECT_EQ(page.header.firstColor->power, 20 + 20 * e.firstRow);
    }
    const std::string second_bytes = Read("grid-2.prn");
    // On the second card the header's first cell is row 4 of the grid, power 20 + 20 * 3 = 80 at
    // speed 20.
    EXPECT_NE(second_bytes.find(SettingsCommands(0, 50, 50, 25, 0) + SettingsCommands(0xFF0000, 80, 20, 25, 0)),
              std::string::npos);
}

TEST_F(TestgridCommand, AVectorGridCutsEachSquareWithItsEntryAndTheLabelsWithTheDefaults) {
    const RunResult run = Orvale(std::string("testgrid --mode vector --rows focus:-20:20:4 --columns frequency:10:40:4 "
                                             "--label-power 30 --label-speed 20 --title Acrylic -o cut.prn") +
                                 kRun);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = Read("cut.prn");
    EXPECT_NE(bytes.find(Esc("~&y1C")), std::string::npos);
    // The vector section opens with the labels' setting as defaults. Here power and speed are
    // padded to three digits, unlike in the raster commands.
    EXPECT_NE(bytes.find(Esc("~%1BIN;YC0;YP030;ZS020;XR25;")), std::string::npos);
    const jobstream::Job job = Decode("cut.prn");
    const jobstream::Page& page = job.pages.at(0);
    EXPECT_TRUE(page.rows.empty()) << "a vector job sends no raster";
    EXPECT_TRUE(page.hasVectorSection);

    GridOptions options;
    options.mode = CardMode::Vector;
    // The braces give setting, first, last and steps. Four steps from -20 to 20 lie 13.33 apart
    // and round to -20, -7, 7 and 20; Values() below supplies them, so the test does not repeat
    // the rounding.
    options.rows = {GridSetting::Focus, -20, 20, 4};
    options.columns = {GridSetting::Frequency, 10, 40, 4};
    options.title = "Acrylic";
    const CardLayout card = LayOutCard(options, {0, 4, 0, 4}, 1, 1);
    const std::vector<int> focus = options.rows.Values();
    // Holds pointers into the page's vectors, which stay valid because the job is const and lives
    // to the end of the test.
    std::map<long long, const jobstream::VectorPath*> squares;
    std::size_t labelPaths = 0;
    for (const jobstream::VectorPath& path : page.vectors) {
        if (path.settings.color == 0) {
            EXPECT_EQ(path.settings.power, 30);
            EXPECT_EQ(path.settings.speed, 20);
            ++labelPaths;
            continue;
        }
        EXPECT_FALSE(squares.count(path.settings.color)) << "one outline per cell";
        squares[path.settings.color] = &path;
    }
    EXPECT_GT(labelPaths, 20u);
    ASSERT_EQ(squares.size(), 16u);
    for (const CardCell& cell : card.cells) {
        const auto found = squares.find(Colour(EntryColor(cell.entry)));
        ASSERT_NE(found, squares.end()) << cell.entry;
        const jobstream::VectorPath& path = *found->second;
        // Neither axis varies power or speed here, so the cells keep the record's 50, not the 30
        // and 20 given for the labels.
        EXPECT_EQ(path.settings.power, 50) << "the record's vector power";
        EXPECT_EQ(path.settings.speed, 50);
        EXPECT_EQ(path.settings.focus, focus[static_cast<std::size_t>(cell.row)]);
        EXPECT_EQ(path.settings.frequency, 10 * (cell.column + 1));
        jobstream::Box box;
        for (const auto& p : path.points) box.Add(p.x, p.y);
        EXPECT_EQ(path.points.front(), path.points.back()) << "a closed outline";
        EXPECT_NEAR(box.minX, cell.square.x * kDotsPerMm, 1);
        EXPECT_NEAR(box.minY, cell.square.y * kDotsPerMm, 1);
        EXPECT_NEAR(box.maxX, (cell.square.x + 8) * kDotsPerMm, 1);
        EXPECT_NEAR(box.maxY, (cell.square.y + 8) * kDotsPerMm, 1);
    }
}

TEST_F(TestgridCommand, AGridLargerThanTheBedIsRefusedWithBothSizes) {
    // Four cells of 100 mm make 400 mm before gaps and labels: across, that is within 609.6 mm,
    // but down it is over 304.8 mm.
    const RunResult run = Orvale(std::string("testgrid --cell 100mm -o big.prn") + kRun);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("orvale: testgrid: the card needs a piece of "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" mm, larger than the bed of 609.6 x 304.8 mm"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "big.prn"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "queue")) << "nothing was printed";

    // As wide as the bed allows, but too long: 30 rows of 9 mm.
    const RunResult split = Orvale(std::string("testgrid --rows power:1:30:30 --columns speed:10:10:1 --cell 9mm --gap 1mm "
                                               "-o long.prn") + kRun);
    // The first job's 16 rows take 16 * 9 + 15 * 1 = 159 mm, which leaves ample room for labels
    // and margins.
    EXPECT_EQ(split.status, 0) << "split into jobs of 16 and 14 rows, each fits: " << split.err;
    // Sixteen rows stay in one job, and 16 * 18 + 15 * 1 = 303 mm leaves 1.8 mm of the bed, too
    // little for what stands around the cells.
    const RunResult tall = Orvale(std::string("testgrid --rows power:1:16:16 --columns speed:1:1:1 --cell 18mm --gap 1mm "
                                              "-o tall.prn") + kRun);
    EXPECT_EQ(tall.status, 2);
    EXPECT_NE(tall.err.find("larger than the bed"), std::string::npos) << tall.err;
}

TEST_F(TestgridCommand, SettingsFilesPerCellAndThePreviewBesideTheJob) {
    const RunResult run = Orvale(std::string("testgrid --rows power:20:80:2 --columns speed:30:60:2 --cell 5mm "
                                             "--settings-out sets --preview -o small.prn") + kRun);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"power20-speed30.DAT", "power20-speed60.DAT", "power80-speed30.DAT", "power80-speed60.DAT"}) {
        EXPECT_EQ(Read(std::string("sets/") + name).size(), sizeof(JobRecord)) << name;
    }
    const std::string bytes = Read("sets/power80-speed30.DAT");
    JobRecord record{};
    std::memcpy(&record, bytes.data(), sizeof record);
    // The cell's values go into both the raster and the vector fields, so the file holds the same
    // power and speed for either mode.
    EXPECT_EQ(record.RasterPower, 80);
    EXPECT_EQ(record.RasterSpeed, 30);
    EXPECT_EQ(record.VectorPower, 80);
    EXPECT_EQ(record.VectorSpeed, 30);
    EXPECT_EQ(std::u16string(record.ConfigurationName), u"power80-speed30.DAT");
    EXPECT_EQ(std::memcmp(record.PrivateSignature, "MDRO", 4), 0);

    // Another command of the program must also accept the file, which a comparison of bytes alone
    // would not show.
    const RunResult show = Orvale("settings show sets/power20-speed60.DAT");
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(nlohmann::json::parse(show.out)["RasterSpeed"], 60);

    Png png;
    ASSERT_TRUE(ReadPng(folder_ / "small.png", png));
    const jobstream::Job job = Decode("small.prn");
    // The preview has one pixel for one dot of the page.
    EXPECT_EQ(png.width, job.pages[0].header.widthDots);
    EXPECT_EQ(png.height, job.pages[0].header.heightDots);
}

TEST_F(TestgridCommand, WithoutLabelsEveryRowBelongsToACellAndCombinedCardsAlsoCutTheOutlines) {
    const RunResult run = Orvale(std::string("testgrid --rows power:20:80:2 --columns speed:30:60:2 --cell 5mm "
                                             "--no-labels --mode combined -o bare.prn") + kRun);
    ASSERT_EQ(run.status, 0) << run.err;
    const jobstream::Job job = Decode("bare.prn");
    const jobstream::Page& page = job.pages.at(0);
    ASSERT_FALSE(page.rows.empty());
    std::set<long long> rowColours, vectorColours;
    for (const auto& row : page.rows) rowColours.insert(row.settings.color);
    for (const auto& path : page.vectors) vectorColours.insert(path.settings.color);
    // Two by two cells use entries 0 to 3; colour 0, the default setting, must not occur among the
    // rows or the paths.
    const std::set<long long> cells = {Colour(EntryColor(0)), Colour(EntryColor(1)), Colour(EntryColor(2)),
                                       Colour(EntryColor(3))};
    // Not even the last dot of the piece, which the driver leaves
    // unwhitened on a page of 425 x 425 dots.
    EXPECT_EQ(rowColours, cells) << "no row with the default setting";
    EXPECT_EQ(vectorColours, cells);
    EXPECT_EQ(page.vectors.size(), 4u);
    // 5 mm cells, 2 mm gaps, 3 mm margins.
    EXPECT_EQ(page.header.widthDots, Dots(18));
    // Margins, cells and gap add up to 3 + 5 + 2 + 5 + 3 = 18 mm across and down, which is 425.2
    // dots, rounded to 425.
    EXPECT_EQ(page.header.heightDots, Dots(18));
}

TEST_F(TestgridCommand, AJobThatFailsTakesTheRunsOtherFilesWithIt) {
    // The second card cannot be written: a folder holds its name.
    std::filesystem::create_directories(folder_ / "grid-2.prn");
    // The grid needs two cards, so the first one's job and preview are at stake when the second
    // fails.
    const RunResult run = Orvale(std::string("testgrid --rows power:20:100:5 --columns speed:20:100:5 --preview "
                                             "--settings-out sets -o grid.prn") + kRun);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("-o '" ), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("card 2 of 2 was not printed"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "grid-1.prn"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "grid-1.png"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "sets")) << "no settings files for cards that were not printed";

    // A settings folder that cannot be made is refused before anything prints.
    Write("taken", "a file");
    const RunResult refused = Orvale(std::string("testgrid --settings-out taken -o one.prn") + kRun);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--settings-out 'taken': not a folder that can be made"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "one.prn"));
}

struct Refusal {
    const char* arguments;
    const char* says;
};

// The command's fixture is already a test class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class TestgridRefusals : public TestgridCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TestgridRefusals, SayWhatIsWrongAndWriteNothing) {
    // The arguments go last because the case that ends in a bare --rows needs nothing after it
    // that could be taken as the value.
    const RunResult run = Orvale(std::string("testgrid") + kRun + " " + GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.prn"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "queue"));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, TestgridRefusals,
    ::testing::Values(Refusal{"", "a job file is needed ('-o OUT.prn')"},
                      Refusal{"-o -", "a job file is needed"},
                      Refusal{"-o out.prn --rows speed:1:4", "--rows and --columns both vary speed"},
                      Refusal{"-o out.prn --columns heat:1:4", "--columns 'heat:1:4': 'heat' is not a setting"},
                      Refusal{"-o out.prn --rows power:90:110", "the last power must be a whole number in 0..100"},
                      Refusal{"-o out.prn --cell 0.5mm", "--cell '0.5mm': a length from 1mm to 100mm"},
                      Refusal{"-o out.prn --gap wide", "--gap 'wide'"},
                      Refusal{"-o out.prn --mode engrave", "--mode 'engrave': raster, vector or combined"},
                      Refusal{"-o out.prn --dither Noisy", "--dither: "},
                      Refusal{"-o out.prn --label-power 101", "--label-power '101': a whole number from 0 to 100"},
                      Refusal{"-o out.prn --label-speed 0", "--label-speed '0': a whole number from 1 to 100"},
                      Refusal{"-o out.prn --title 'Oak #3'", "--title: '#' cannot be engraved"},
                      Refusal{"-o out.prn --title Oak --no-labels", "--title is a label"},
                      Refusal{"-o out.prn --set RasterPower=200", "--set: "},
                      Refusal{"-o out.prn --devmode missing.DAT", "missing.DAT"},
                      Refusal{"-o out.prn --set SendToLaser=0", "SendToLaser is off: the cards would go only to"},
                      Refusal{"-o out.prn --colour red", "unknown argument '--colour'"},
                      Refusal{"-o out.prn --rows", "'--rows' needs a value"}));

TEST_F(TestgridCommand, HelpDescribesTheCommand) {
    const RunResult run = Orvale("testgrid --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage: orvale testgrid -o OUT.prn [options]"), std::string::npos);
    EXPECT_NE(Orvale("--help").out.find("testgrid"), std::string::npos);
}

}  // namespace
}  // namespace orvale::test
