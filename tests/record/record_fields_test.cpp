// The record's field table as the command line uses it: every byte placed
// once, values taken or refused by each field's value set, and the JSON form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/record.h"
#include "tools/recordjson/record_fields.h"

using namespace orvale::common;

namespace {

using orvale::tool::ApplyAssignment;
using orvale::tool::ApplyAssignments;
using orvale::tool::FindRecordField;
using orvale::tool::RecordFields;
using orvale::tool::RecordToJson;

// These tests apply FIELD=VALUE texts to fresh default records and judge the result on the raw
// bytes that BytesOf copies out, so a value at a wrong offset or a refusal that still changed
// something shows up. The tables kTaken and kRefused drive one test each, with a new record per
// row so that no row depends on another. The remaining tests cover the layout of the field table,
// text fields, lists of assignments and the JSON built from a record.
std::vector<unsigned char> BytesOf(const JobRecord& record) {
    std::vector<unsigned char> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

TEST(RecordFieldTable, PlacesEveryByteExceptTheSpareOnesExactlyOnce) {
    // Counts the fields that claim each byte: 0 at the end means a gap, 2 means that two fields
    // overlap.
    std::vector<int> uses(kJobRecordSize, 0);
    for (const auto& field : RecordFields()) {
        // Must stop the test before the loop below, since a field reaching past the record would
        // index outside `uses`.
        ASSERT_LE(field.offset + field.width, kJobRecordSize) << field.name;
        for (std::size_t i = 0; i < field.width; ++i) ++uses[field.offset + i];
    }
    for (std::size_t i = 0; i < kJobRecordSize; ++i) {
        // For i below 1376 the unsigned subtraction wraps to a meaningless value, which does no
        // harm because `spare` tests i >= 1376 first.
        const std::size_t inEntry = (i - 1376) % 24;
        // The map is 17 entries of 24 bytes, 1376 up to 1784. Within an entry, bytes 5 to 7 and 20
        // to 23 belong to no field: byte 1381 gives inEntry 5 and is spare, byte 1384 gives 8 and
        // must be used once.
        const bool spare = i >= 1376 && i < 1784 && ((inEntry >= 5 && inEntry < 8) || inEntry >= 20);
        EXPECT_EQ(uses[i], spare ? 0 : 1) << "byte " << i;
    }
    EXPECT_EQ(FindRecordField("ColorMap[16].AirAssist")->offset, 1376u + 16 * 24 + 16);
    EXPECT_EQ(FindRecordField("DeviceIdent")->offset, 2836u);
    EXPECT_EQ(FindRecordField("dmPaperWidth")->offset, 82u);
    // Valid indexes are 0 to 16, so the first one past the end has to be unknown rather than reach
    // into the bytes behind the map.
    EXPECT_EQ(FindRecordField("ColorMap[17].Red"), nullptr);
}

struct Assignment {
    const char* text;
    std::size_t offset;   // where the value lands (when taken)
    std::size_t width;
    // Holds the bit pattern without sign extension: -50 in four bytes is expected as 0xFFFFFFCE,
    // -100 in two bytes as 0xFF9C.
    long long stored;     // the value stored, little-endian
};

// Mixes the ends of ranges with names and hexadecimal input. Map offsets are written out as start
// + index * 24 + place in the entry, so ColorMap[3].Speed lands at 1376 + 72 + 4 = 1452.
const Assignment kTaken[] = {
    {"RasterPower=0", 256, 4, 0},
    {"RasterPower=100", 256, 4, 100},
    {"RasterSpeed=1", 260, 4, 1},
    {"JobType=0", 272, 4, 0},
    {"JobType=raster", 272, 4, 1},
    {"ColorCount=16", 800, 4, 16},
    {"DitherMode=Low Res", 848, 4, 4},
    {"CenterMode=Page-Center", 1784, 4, 3},
    {"VectorSortMode=1", 2824, 4, 1},
    {"dmPrintQuality=1200", 90, 2, 1200},
    {"dmPaperWidth=12192", 82, 2, 12192},
    {"dmPaperLength=10", 80, 2, 10},
    {"dmFields=0x1000E", 72, 4, 0x1000E},
    {"ColorMap[3].Speed=100", 1376 + 3 * 24 + 4, 1, 100},
    {"ColorMap[0].Red=255", 1376, 1, 255},
    {"ColorMap[16].Focus=-50", 1376 + 16 * 24 + 12, 4, 0xFFFFFFCE},
    {"ColorMap[2].AirAssist=1", 1376 + 2 * 24 + 16, 4, 1},
    {"ColorAdjustment.caContrast=-100", 248, 2, 0xFF9C},
    {"Language=Japanese", 856, 4, 7},
    {"SendToLaser=0", 2828, 4, 0},
};

TEST(RecordFieldValues, TakenValuesLandAtTheirOffset) {
    for (const auto& a : kTaken) {
        JobRecord record = DefaultJobRecord();
        // An empty optional means the value was taken; otherwise it holds the message for the
        // user.
        ASSERT_EQ(ApplyAssignment(record, a.text), std::nullopt) << a.text;
        const auto bytes = BytesOf(record);
        long long stored = 0;
        // Builds the number from its lowest byte up: 1200 is stored as B0 04 and gives 0xB0 | 0x04
        // << 8. The cast comes before the shift because a high byte shifted by 24 as an int would
        // turn negative and spoil the comparison.
        for (std::size_t i = 0; i < a.width; ++i) stored |= static_cast<long long>(bytes[a.offset + i]) << (8 * i);
        EXPECT_EQ(stored, a.stored) << a.text;
    }
}

struct Refused {
    const char* text;
    const char* mentions;  // part of the message: the field or its value set
};

// Most range rows sit one step outside the set, such as 101 for 0..100. The last three fail before
// a value is looked at: two unknown names and a text without '='.
const Refused kRefused[] = {
    {"RasterPower=101", "RasterPower: '101' is not allowed (allowed values: 0..100)"},
    {"RasterPower=-1", "0..100"},
    {"RasterPower=fifty", "0..100"},
    {"RasterPower=", "0..100"},
    {"RasterSpeed=0", "RasterSpeed: '0' is not allowed (allowed values: 1..100)"},
    {"JobType=3", "0 (Vector), 1 (Raster), 2 (Combined)"},
    {"ColorCount=17", "0..16"},
    {"dmPrintQuality=450", "75, 150, 200, 300, 400, 600, 1200"},
    {"dmPaperWidth=9", "10..12192"},
    {"ColorMap[3].Speed=0", "ColorMap[3].Speed"},
    {"ColorMap[3].Focus=51", "-50..50"},
    {"ColorMap[0].Red=256", "0..255"},
    {"StampWidening=7", "0..6"},
    {"CenterEngraving=2", "0 (off), 1 (on)"},
    {"dmSize=188", "dmSize: '188' is not allowed (allowed values: 220)"},
    {"PrivateVersion=4095", "4096"},
    {"PrivateSignature=ABCD", "\"MDRO\""},
    {"DeviceIdent=ABCDEFGHIJKLMNOPQRSTUVWX", "at most 23 characters"},
    {"dmFormName=0123456789012345678901234567890123", "dmFormName"},
    {"NoSuchField=1", "unknown field 'NoSuchField'"},
    {"ColorMap[17].Red=1", "unknown field 'ColorMap[17].Red'"},
    {"RasterPower", "is not FIELD=VALUE"},
};

TEST(RecordFieldValues, RefusedValuesNameTheFieldAndLeaveTheRecord) {
    const auto before = BytesOf(DefaultJobRecord());
    for (const auto& r : kRefused) {
        JobRecord record = DefaultJobRecord();
        const auto message = ApplyAssignment(record, r.text);
        // Has to be an ASSERT, as the lines below dereference the message.
        ASSERT_TRUE(message.has_value()) << r.text;
        EXPECT_NE(message->find(r.mentions), std::string::npos) << r.text << ": " << *message;
        EXPECT_EQ(BytesOf(record), before) << r.text;
    }
}

TEST(RecordFieldValues, TextsAreStoredWholeAndBounded) {
    JobRecord record = DefaultJobRecord();
    ASSERT_EQ(ApplyAssignment(record, "ConfigurationName=" + std::string(255, 'c')), std::nullopt);
    // 255 characters is the longest name taken; one more is refused outright, not cut to fit.
    EXPECT_EQ(RecordText(record.ConfigurationName).size(), 255u);
    EXPECT_TRUE(ApplyAssignment(record, "ConfigurationName=" + std::string(256, 'c')).has_value());

    // A shorter text clears what the longer one left behind the NUL.
    ASSERT_EQ(ApplyAssignment(record, "ConfigurationName=Birch \xC3\xA9"), std::nullopt);
    // The two UTF-8 bytes C3 A9 become one UTF-16 unit, so the text is 7 units long and the loop
    // below starts at its terminator.
    EXPECT_EQ(RecordText(record.ConfigurationName), u"Birch \u00E9");
    for (std::size_t i = 7; i < kRecordTextLength; ++i) ASSERT_EQ(record.ConfigurationName[i], u'\0') << i;

    ASSERT_EQ(ApplyAssignment(record, "DeviceIdent=AB12"), std::nullopt);
    EXPECT_EQ(RecordText(record.DeviceIdent), "AB12");
    // Index 4 is the terminator of "AB12"; index 5 shows that the bytes behind it are cleared too.
    EXPECT_EQ(record.DeviceIdent[5], '\0');
}

TEST(RecordFieldValues, AssignmentsAreTakenAllOrNone) {
    JobRecord record = DefaultJobRecord();
    // The first assignment is valid by itself, so an unchanged record proves that the refusal of
    // the second one also undid it.
    EXPECT_TRUE(ApplyAssignments(record, {"RasterPower=10", "VectorPower=200"}).has_value());
    EXPECT_EQ(BytesOf(record), BytesOf(DefaultJobRecord()));
    EXPECT_EQ(ApplyAssignments(record, {"RasterPower=10", "VectorPower=20"}), std::nullopt);
    EXPECT_EQ(record.RasterPower, 10);
    EXPECT_EQ(record.VectorPower, 20);
}

TEST(RecordJson, ShowsEveryFieldByName) {
    JobRecord record = DefaultJobRecord();
    record.ColorMap[16].Focus = -3;
    const auto json = RecordToJson(record);
    EXPECT_EQ(json["dmDeviceName"], "Quarne");
    EXPECT_EQ(json["dmFormName"], "Letter ");
    EXPECT_EQ(json["dmPrintQuality"], 600);
    EXPECT_EQ(json["PrivateSignature"], "MDRO");
    EXPECT_EQ(json["PrivateVersion"], 4096);
    EXPECT_EQ(json["ColorAdjustment"]["caRedGamma"], 10000);
    EXPECT_EQ(json["ConfigurationFolder"], "orvale\\engraving_setting");
    EXPECT_EQ(json["DeviceIdent"], std::string(kDeviceIdent));
    ASSERT_EQ(json["ColorMap"].size(), 17u);
    // Compares the entry as a whole, so a missing or an extra key fails as well as a wrong value.
    EXPECT_EQ(json["ColorMap"][5], (nlohmann::ordered_json{{"Red", 0}, {"Green", 255}, {"Blue", 255}, {"Power", 50},
                                                           {"Speed", 50}, {"Frequency", 25}, {"Focus", 0},
                                                           {"AirAssist", 0}}));
    EXPECT_EQ(json["ColorMap"][16]["Focus"], -3);
    // Keys come in record order.
    EXPECT_EQ(json.begin().key(), "dmDeviceName");
    EXPECT_EQ((--json.end()).key(), "DeviceIdent");
}

TEST(RecordJson, ShowsForeignBytesWithoutFailing) {
    JobRecord record = DefaultJobRecord();
    // Copied by length because the second byte is zero, where a string copy would stop.
    std::memcpy(record.PrivateSignature, "\xFF\x00\x81Z", 4);
    record.ConfigurationName[0] = 0xD800;  // an unpaired surrogate
    // Fills the array to its last byte and leaves no terminator, so reading the text has to stop
    // at the array's end.
    std::memset(record.DeviceIdent, 0xE9, sizeof record.DeviceIdent);
    // With its default settings dump() throws on invalid UTF-8, so getting past this line already
    // shows that each string was converted. Byte FF is expected as U+00FF, which is C3 BF in
    // UTF-8, and the zero byte as an escape.
    const std::string dumped = RecordToJson(record).dump();
    EXPECT_NE(dumped.find("\"PrivateSignature\":\"\xC3\xBF\\u0000"), std::string::npos) << dumped.substr(0, 600);
}

}  // namespace
