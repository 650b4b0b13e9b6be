// The printer options of the CUPS queue: what each choice writes into the
// job settings record, what is refused and how it is named, the option
// string CUPS hands the filter, and the record a job is printed with.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <platform/wstring.h>

#include "common/settings_file.h"
#include "cups_options.h"
#include "cups_ppd.h"
#include "cups_record.h"
#include "tools/recordjson/description_file.h"
#include "tools/recordjson/description_json.h"
#include "tools/recordjson/record_fields.h"
#include "tests/cups/cups_test_support.h"

namespace orvale::test {

using namespace orvale::common;

namespace {

using cups::CupsOptionTable;
using cups::FindCupsOption;

// Reads a field by name through the record's field table, so public print settings and the
// machine's own are compared the same way. An unknown name returns 0 to avoid a null dereference,
// and the EXPECT_NE still fails the test, so a misspelt name cannot pass a case that expects 0.
long long Field(const JobRecord& record, const std::string& name) {
    const tool::RecordField* f = tool::FindRecordField(name);
    EXPECT_NE(f, nullptr) << name;
    return f == nullptr ? 0 : tool::FieldValueJson(record, *f).get<long long>();
}

// The members depend on their order: the description is built inside folder_, and table_ is
// derived from description_. Initializers run in declaration order, so moving one above what it
// uses would read an object that does not exist yet.
class CupsOptions : public ::testing::Test {
protected:
    ScratchFolder folder_;
    DescriptionPtr description_ = LoadQuarne(folder_);
    std::vector<cups::CupsOption> table_ = CupsOptionTable(*description_);

    // An empty result means the choice was taken, and a string is the refusal message. A keyword
    // missing from the table comes back as "no option", so callers that expect success fail too.
    std::optional<std::string> Apply(JobRecord& record, const std::string& option, const std::string& value) {
        const cups::CupsOption* o = FindCupsOption(table_, option);
        EXPECT_NE(o, nullptr) << option;
        return o == nullptr ? std::optional<std::string>("no option") : cups::ApplyCupsChoice(record, *o, value, *description_);
    }
};

TEST_F(CupsOptions, EveryChoiceOfTheTableIsTakenByTheRecord) {
    ASSERT_TRUE(description_);
    for (const auto& o : table_) {
        EXPECT_NE(FindCupsOption(table_, o.keyword), nullptr);
        // Options of the settings kind are only looked up by keyword here; their choices are not
        // applied.
        if (o.kind == cups::CupsOptionKind::kSettings) continue;
        bool offered = false;
        for (const auto& c : o.choices) {
            offered = offered || c.keyword == o.defaultChoice;
            // A fresh record for each choice keeps an earlier choice from influencing whether this
            // one is taken.
            JobRecord r = DefaultJobRecord();
            EXPECT_EQ(Apply(r, o.keyword, c.keyword), std::nullopt) << o.keyword << "=" << c.keyword;
        }
        EXPECT_TRUE(offered) << o.keyword << " offers its default " << o.defaultChoice;
    }
}

// Paper sizes land in the record in tenths of a millimetre, whatever unit the choice uses. A
// custom size without a unit is in points: 72 x 36 is 1 x 0.5 inch, or 25.4 x 12.7 mm, giving 254
// and 127. With units, 4in gives 1016 and 30.5cm gives 3050. Numeric options take the bare number
// and the "Custom." form alike.
TEST_F(CupsOptions, ChoicesWriteTheirFields) {
    const struct {
        const char* option;
        const char* value;
        // A list, because one choice may write several fields: switching centering off also sets
        // CenterMode, and a page size sets the width and the length.
        std::vector<std::pair<const char*, long long>> fields;
    } cases[] = {
        {"JobType", "Raster", {{"JobType", 1}}},
        {"JobType", "Vector", {{"JobType", 0}}},
        {"Resolution", "300dpi", {{"dmPrintQuality", 300}, {"dmYResolution", 300}}},
        {"Resolution", "1200dpi", {{"dmPrintQuality", 1200}, {"dmYResolution", 1200}}},
        {"RasterPower", "80", {{"RasterPower", 80}}},
        {"RasterPower", "73", {{"RasterPower", 73}}},
        {"RasterPower", "Custom.0", {{"RasterPower", 0}}},
        {"RasterSpeed", "1", {{"RasterSpeed", 1}}},
        {"RasterFrequency", "Custom.99", {{"RasterFrequency", 99}}},
        {"VectorPower", "100", {{"VectorPower", 100}}},
        {"VectorSpeed", "35", {{"VectorSpeed", 35}}},
        {"VectorFrequency", "10", {{"VectorFrequency", 10}}},
        {"DitherMode", "FloydSteinberg", {{"DitherMode", 2}}},
        {"DitherMode", "LowRes", {{"DitherMode", 4}}},
        {"DitherMode", "None", {{"DitherMode", 0}}},
        {"EngraveDirection", "BottomUp", {{"EngraveDirection", 1}}},
        {"CenterEngraving", "Off", {{"CenterEngraving", 0}, {"CenterMode", 2}}},
        {"CenterEngraving", "PageCenter", {{"CenterEngraving", 1}, {"CenterMode", 3}}},
        {"CenterEngraving", "LeftCenter", {{"CenterEngraving", 1}, {"CenterMode", 0}}},
        {"VectorOrder", "DrawingOrder", {{"VectorSortingOff", 1}}},
        {"VectorOrder", "Optimize", {{"VectorSortingOff", 0}, {"VectorSortMode", 1}}},
        {"PageSize", "A4", {{"dmPaperSize", DMPAPER_USER}, {"dmPaperWidth", 2100}, {"dmPaperLength", 2970}}},
        {"PageSize", "Plate100x50mm", {{"dmPaperWidth", 1000}, {"dmPaperLength", 500}}},
        {"PageSize", "Custom.100x50mm", {{"dmPaperSize", DMPAPER_USER}, {"dmPaperWidth", 1000}, {"dmPaperLength", 500}}},
        {"PageSize", "Custom.72x36", {{"dmPaperWidth", 254}, {"dmPaperLength", 127}}},
        {"PageSize", "Custom.4x2in", {{"dmPaperWidth", 1016}, {"dmPaperLength", 508}}},
        {"PageSize", "Custom.30.5x1cm", {{"dmPaperWidth", 3050}, {"dmPaperLength", 100}}},
        // Fits the bed only turned, as the merge takes it.
        {"PageSize", "Custom.300x600mm", {{"dmPaperWidth", 3000}, {"dmPaperLength", 6000}}},
    };
    for (const auto& c : cases) {
        JobRecord r = DefaultJobRecord();
        // The assertion ends the whole test at the first refused choice, while a wrong field value
        // below is reported and the loop goes on.
        ASSERT_EQ(Apply(r, c.option, c.value), std::nullopt) << c.option << "=" << c.value;
        for (const auto& [field, value] : c.fields) EXPECT_EQ(Field(r, field), value) << c.option << "=" << c.value << ": " << field;
    }
    JobRecord sized = DefaultJobRecord();
    // The form name flag is set beforehand so that the check can see it cleared. The mask picks
    // four flags, and exactly the three for size, width and length must remain.
    sized.dmPublic.dmFields |= DM_FORMNAME;
    ASSERT_EQ(Apply(sized, "PageSize", "A4"), std::nullopt);
    EXPECT_EQ(sized.dmPublic.dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME),
              static_cast<DWORD>(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH))
        << "a piece size is a user-defined size, as the user interfaces write it";
}

TEST_F(CupsOptions, TheKeepChoiceLeavesTheRecordAsItIs) {
    JobRecord r = DefaultJobRecord();
    // 33 differs from the default power of 50, so a "Default" that reset the field instead of
    // keeping it would show up.
    r.RasterPower = 33;
    const JobRecord before = r;
    for (const char* option : {"RasterPower", "JobType", "DitherMode", "VectorOrder", "CenterEngraving"}) {
        ASSERT_EQ(Apply(r, option, "Default"), std::nullopt) << option;
    }
    // Comparing all the bytes also catches a change to a field that none of these options is named
    // after, such as the flags in dmFields.
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

// Each text is a fragment to be found in the message, so the rest of the wording may change. The
// bed limits hold for both orientations: 700 x 400 mm fails because 700 exceeds 609.6 and 400
// exceeds 304.8, whereas the 300 x 600 mm accepted above fits once turned.
TEST_F(CupsOptions, BadValuesAreRefusedWithWhatTheOptionTakes) {
    const struct {
        const char* option;
        const char* value;
        const char* said;
    } cases[] = {
        {"RasterPower", "150", "RasterPower=150: RasterPower takes Default, 0, 10"},
        {"RasterPower", "-1", "or a whole number 0..100"},
        {"RasterSpeed", "0", "RasterSpeed=0: RasterSpeed takes Default, 1, 10"},
        {"VectorFrequency", "Custom.x", "VectorFrequency=Custom.x"},
        {"VectorPower", "50.5", "VectorPower=50.5"},
        {"JobType", "Engrave", "JobType=Engrave: JobType takes Default, Vector, Raster, Combined"},
        {"Resolution", "2400dpi", "Resolution takes 75dpi, 150dpi, 200dpi, 300dpi, 400dpi, 600dpi, 1200dpi"},
        {"PageSize", "Custom.700x400mm", "does not fit on the bed of the machine (609.6 x 304.8 mm"},
        {"PageSize", "Custom.0.5x10mm", "a piece of 0.5 x 10.0 mm does not fit"},
        {"PageSize", "Custom.10mm", "or Custom.WIDTHxLENGTH"},
        {"PageSize", "Tabloid", "PageSize=Tabloid"},
    };
    for (const auto& c : cases) {
        JobRecord r = DefaultJobRecord();
        const JobRecord before = r;
        const auto refused = Apply(r, c.option, c.value);
        // This must stay an ASSERT, since the next line dereferences the message.
        ASSERT_TRUE(refused) << c.option << "=" << c.value;
        EXPECT_NE(refused->find(c.said), std::string::npos) << *refused;
        // A refusal has to come before anything is written: no half-applied choice may remain in
        // the record.
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << c.option << "=" << c.value;
    }
}

TEST_F(CupsOptions, TheMachineOffersItsFormsAndResolutions) {
    const cups::CupsOption* sizes = FindCupsOption(table_, "PageSize");
    ASSERT_NE(sizes, nullptr);
    std::vector<std::string> names;
    for (const auto& c : sizes->choices) names.push_back(c.keyword);
    // The comparison fixes the order of the choices as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"QuarneBed24x12in", "Letter", "A4", "Tile12x12in", "Plate100x50mm"}));
    EXPECT_EQ(sizes->defaultChoice, "Letter") << "the default record's piece";
    EXPECT_EQ(FindCupsOption(table_, "Resolution")->defaultChoice, "600dpi");

    // A smaller machine: forms beyond its bed and resolutions above its
    // maximum are not offered.
    std::string error;
    auto source = tool::DescriptionSourceFromJson(nlohmann::json::parse(std::ifstream(QuarneSource())), error);
    ASSERT_TRUE(source) << error;
    // The limits are in thousandths of a millimetre, so the bed becomes 220 x 220 mm. Letter
    // (215.9 x 279.4 mm) and A4 (210 x 297 mm) are too long in either orientation, the 12 inch
    // tile is too large both ways, and only the 100 x 50 mm plate is left.
    source->maxWidth = 220000;
    source->maxLength = 220000;
    source->maxResolution = 300;
    const auto bytes = tool::EncodeDescriptionFile(*source);
    // The changed description goes through a file so that it is read by the same loader as the
    // shipped one.
    WriteBytes(folder_ / "small.plt", bytes);
    DescriptionPtr small(LoadPrinterDescription(platform::Utf8ToUtf16((folder_ / "small.plt").string()).c_str()));
    ASSERT_TRUE(small);
    const auto smallTable = CupsOptionTable(*small);
    names.clear();
    for (const auto& c : FindCupsOption(smallTable, "PageSize")->choices) names.push_back(c.keyword);
    EXPECT_EQ(names, (std::vector<std::string>{"Plate100x50mm"}));
    names.clear();
    for (const auto& c : FindCupsOption(smallTable, "Resolution")->choices) names.push_back(c.keyword);
    EXPECT_EQ(names, (std::vector<std::string>{"75dpi", "150dpi", "200dpi", "300dpi"}));
    // The usual default of 600dpi is no longer offered, so the default drops to the highest
    // resolution that is. A default outside the choices would break the rule checked in the first
    // test.
    EXPECT_EQ(FindCupsOption(smallTable, "Resolution")->defaultChoice, "300dpi");
}

// Outer spaces are dropped, and a space belongs to a value only inside quotes or after a
// backslash. A name without a value becomes "true", and with a leading "no" it loses the prefix
// and becomes "false", so nobanner gives banner=false. The pairs keep the order of the string.
TEST(CupsOptionString, NamesAndValuesAsCupsWritesThem) {
    const auto options = cups::ParseCupsOptions(
        "  job-uuid=urn:uuid:1 RasterPower=80 title='a b' note=\"x \\\"y\\\"\" path=a\\ b collate nobanner  ");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"job-uuid", "urn:uuid:1"}, {"RasterPower", "80"}, {"title", "a b"}, {"note", "x \"y\""},
        {"path", "a b"},           {"collate", "true"},   {"banner", "false"}};
    EXPECT_EQ(options, expected);
    EXPECT_TRUE(cups::ParseCupsOptions("").empty());
}

// The record of a job: the layers in their order, and the refusals.
class CupsRecord : public CupsOptions {
protected:
    // The base fixture is complete by now, so folder_ exists. The folder must be there before a
    // settings file can be saved into it.
    CupsRecord() { std::filesystem::create_directories(folder_ / "settings"); }
    // Stands in for a PPD read from disk, with each option at its own default. The description
    // path is never opened, because Build passes the loaded description directly.
    cups::PpdSettings Ppd() {
        cups::PpdSettings ppd;
        ppd.places = {"/unused", (folder_ / "settings").string()};
        for (const auto& o : table_) ppd.defaults[o.keyword] = o.defaultChoice;
        return ppd;
    }
    // A failed assertion here leaves only this helper; the calling test carries on with the
    // failure recorded.
    void SaveSettings(const std::string& name, const JobRecord& record) {
        ASSERT_EQ(SaveSettingsFile(platform::Utf8ToUtf16((folder_ / "settings" / name).string()).c_str(), record),
                  SettingsFileError::kNone);
    }
    std::optional<JobRecord> Build(const cups::PpdSettings& ppd, std::vector<std::pair<std::string, std::string>> options,
                                   long copies, std::string& error) {
        return cups::BuildCupsRecord(*description_, ppd, {std::move(options), copies}, error);
    }
};

TEST_F(CupsRecord, WithoutOptionsTheJobHasTheDefaultRecordAndItsCopies) {
    std::string error;
    const auto r = Build(Ppd(), {{"job-uuid", "urn:x"}, {"RasterPower", "Default"}}, 1, error);
    ASSERT_TRUE(r) << error;
    JobRecord expected = DefaultJobRecord();
    // The copies flag is set even for a single copy. The count itself needs no change, as the
    // default record already holds 1.
    expected.dmPublic.dmFields |= DM_COPIES;
    EXPECT_EQ(std::memcmp(&*r, &expected, sizeof expected), 0)
        << "the PPD's own defaults and the options CUPS adds leave the default record";
    const auto three = Build(Ppd(), {}, 3, error);
    ASSERT_TRUE(three) << error;
    EXPECT_EQ(three->dmPublic.dmCopies, 3);
    EXPECT_NE(three->dmPublic.dmFields & DM_COPIES, 0u);
}

// The record is built in layers: the queue's defaults, then the settings file, then the job's
// options. The file replaces the layer below as a whole instead of merging with it, so VectorPower
// ends at the file's 50 and not at the queue's 70.
TEST_F(CupsRecord, QueueDefaultsThenTheSettingsFileThenTheJobsOptions) {
    auto ppd = Ppd();
    ppd.defaults["RasterSpeed"] = "20";  // an administrator's default
    ppd.defaults["VectorPower"] = "70";
    std::string error;
    auto r = Build(ppd, {{"RasterPower", "90"}}, 1, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->RasterSpeed, 20);
    EXPECT_EQ(r->VectorPower, 70);
    EXPECT_EQ(r->RasterPower, 90);

    JobRecord wood = DefaultJobRecord();
    wood.RasterPower = 35;
    wood.RasterSpeed = 45;
    wood.dmPublic.dmPrintQuality = 300;
    SaveSettings("wood.DAT", wood);
    r = Build(ppd, {{"orvale-settings", "wood.DAT"}, {"VectorSpeed", "15"}, {"RasterPower", "Default"}}, 1, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->RasterPower, 35) << "Default keeps the settings file's value";
    EXPECT_EQ(r->RasterSpeed, 45) << "the settings file replaces the queue's defaults";
    EXPECT_EQ(r->VectorPower, 50);
    EXPECT_EQ(r->VectorSpeed, 15) << "the job's own options come last";
    // The PPD's own Resolution default of 600dpi does not reach past the file either.
    EXPECT_EQ(r->dmPublic.dmPrintQuality, 300);

    // The file name may carry the "Custom." prefix, just like the numeric values.
    ppd.defaults["orvale-settings"] = "Custom.wood.DAT";  // the queue starts every job from it
    r = Build(ppd, {}, 1, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->RasterPower, 35);
    // The job's choice of file outranks the queue's. With "None" the power is the default record's
    // 50 again, not the 35 from wood.DAT.
    r = Build(ppd, {{"orvale-settings", "None"}}, 1, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->RasterPower, 50) << "the job may start from no file";
}

TEST_F(CupsRecord, RefusalsNameTheOptionOrFile) {
    // The file really exists, so "../settings/wood.DAT" can only be refused for the form of its
    // name, not for being missing.
    SaveSettings("wood.DAT", DefaultJobRecord());
    std::ofstream(folder_ / "settings" / "short.DAT") << "not a record";
    auto badDefault = Ppd();
    // The value is beyond 0..100 but comes from the queue, and the message must say so, because
    // the person printing never typed it.
    badDefault.defaults["RasterPower"] = "300";
    const struct {
        cups::PpdSettings ppd;
        std::vector<std::pair<std::string, std::string>> options;
        long copies;
        const char* said;
    } cases[] = {
        {Ppd(), {{"orvale-settings", "missing.DAT"}}, 1, "orvale-settings=missing.DAT: '"},
        {Ppd(), {{"orvale-settings", "missing.DAT"}}, 1, "Fail to open the file!"},
        {Ppd(), {{"orvale-settings", "short.DAT"}}, 1, "Unknown Data!"},
        {Ppd(), {{"orvale-settings", "../settings/wood.DAT"}}, 1, "not a path"},
        {Ppd(), {{"orvale-settings", "/etc/passwd"}}, 1, "not a path"},
        {Ppd(), {{"orvale-settings", ".hidden"}}, 1, "not a path"},
        {Ppd(), {{"JobType", "Cut"}}, 1, "JobType=Cut"},
        {badDefault, {}, 1, "the queue's default RasterPower=300"},
        {Ppd(), {}, 0, "copies 0: the machine makes 1 to 99 copies"},
        {Ppd(), {}, 100, "copies 100"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Build(c.ppd, c.options, c.copies, error)) << c.said;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

// Writes a PPD and reads it back, so that the writer and the reader agree on the places and on
// each default. The sizes in the text are points: 100 mm / 25.4 x 72 is 283.46, and the widest
// custom page of 1728 points is the bed's 24 inches.
TEST_F(CupsRecord, ThePpdCarriesThePlacesAndTheDefaultsTheFilterReadsBack) {
    std::string error;
    const auto text = cups::WritePpd(*description_, {"/var/lib/orvale/Q/description.plot", "/var/lib/orvale/Q/settings"}, error);
    ASSERT_TRUE(text) << error;
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReadPpd opens the file.
    std::ofstream(folder_ / "q.ppd") << *text;
    const auto read = cups::ReadPpd((folder_ / "q.ppd").string(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->places.description, "/var/lib/orvale/Q/description.plot");
    EXPECT_EQ(read->places.settingsFolder, "/var/lib/orvale/Q/settings");
    for (const auto& o : table_) {
        ASSERT_TRUE(read->defaults.count(o.keyword)) << o.keyword;
        EXPECT_EQ(read->defaults.at(o.keyword), o.defaultChoice) << o.keyword;
    }
    EXPECT_NE(text->find("*cupsFilter: \"application/pdf 0 orvale-cups\"\n"), std::string::npos);
    EXPECT_NE(text->find("*PaperDimension Plate100x50mm/Plate 100 x 50 mm: \"283.46 141.73\"\n"), std::string::npos);
    EXPECT_NE(text->find("*ParamCustomPageSize Width: 1 points 3 1728\n"), std::string::npos);
    EXPECT_NE(text->find("*ParamCustomRasterPower Value/Value: 1 int 0 100\n"), std::string::npos);

    // A double quote ends a quoted PPD value, so a path containing one cannot be written and is
    // refused.
    EXPECT_FALSE(cups::WritePpd(*description_, {"/a\"b", "/s"}, error));
    EXPECT_FALSE(cups::ReadPpd((folder_ / "none.ppd").string(), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    // A well-formed start of a PPD is not enough: without the place of the description the filter
    // has nothing to load.
    std::ofstream(folder_ / "other.ppd") << "*PPD-Adobe: \"4.3\"\n*DefaultPageSize: A4\n";
    EXPECT_FALSE(cups::ReadPpd((folder_ / "other.ppd").string(), error));
    EXPECT_NE(error.find("names no printer description"), std::string::npos);
}

}  // namespace
}  // namespace orvale::test
