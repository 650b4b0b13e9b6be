// DEVMODE layout conversion and copy-out into callers' buffers.
#include <gtest/gtest.h>

#include "common/devmode_convert.h"
#include "common/record.h"

#include <cstring>
#include <vector>

using namespace orvale::common;

namespace {

// A DEVMODE buffer of any layout: `publicSize` public bytes (header set as
// asked) and `extra` private bytes, every byte of the body set to `fill`.
struct DevModeBuffer {
    // Allocates 64 bytes more than the layout needs; they keep `fill`, so a write past the private
    // part shows up. The driver version is derived from `fill` to differ between two buffers: 0x5A
    // gives 0x015A and 0xC3 gives 0x01C3.
    DevModeBuffer(WORD publicSize, WORD extra, WORD specVersion, BYTE fill) : bytes(std::size_t{publicSize} + extra + 64, fill) {
        DEVMODEW& dm = get();
        dm.dmSize = publicSize;
        dm.dmDriverExtra = extra;
        dm.dmSpecVersion = specVersion;
        dm.dmDriverVersion = 0x0100 + fill;
    }
    DEVMODEW& get() { return *reinterpret_cast<DEVMODEW*>(bytes.data()); }
    BYTE* data() { return bytes.data(); }
    alignas(8) std::vector<BYTE> bytes;
};

// One pair of layouts. The sizes, extras and versions go into the two headers as they stand, so a
// row can describe a header that matches no known DEVMODE size.
struct ConvertCase {
    const char* name;
    WORD sourceSize, sourceExtra, sourceSpec;
    WORD destSize, destExtra, destSpec;
    int expected;           // bytes reported, -1 refused
    WORD expectedDestSpec;  // after a conversion
};

// The byte count is the smaller public size plus the smaller private size, so 220+2640 into
// 212+2640 reports 2852. For the sizes 188, 212 and 220 the destination's size decides the version
// it ends with, whatever it held before: a 188-byte destination marked 0x0401 comes out as 0x0320.
// Size 200 matches none of these, so it is accepted only with a nonzero version, and a destination
// of that size keeps its own.
const ConvertCase kConvertCases[] = {
    {"From188Into220", 188, 0, 0x0320, 220, 2640, 0x0401, 188, 0x0401},
    {"From212Into220", 212, 0, 0x0400, 220, 2640, 0x0401, 212, 0x0401},
    {"From220Into188", 220, 2640, 0x0401, 188, 0, 0x0401, 188, 0x0320},
    {"From220Into212WithPrivate", 220, 2640, 0x0401, 212, 2640, 0, 212 + 2640, 0x0400},
    {"ShorterPrivateSource", 220, 100, 0x0401, 220, 2640, 0x0401, 220 + 100, 0x0401},
    {"ShorterPrivateDestination", 220, 2640, 0x0401, 220, 16, 0x0401, 220 + 16, 0x0401},
    {"UnknownSourceSizeWithVersion", 200, 0, 0x0401, 220, 0, 0x0401, 200, 0x0401},
    {"UnknownSourceSizeWithoutVersion", 200, 0, 0, 220, 0, 0x0401, -1, 0},
    {"KnownSourceSizeWithoutVersion", 188, 0, 0, 220, 0, 0x0401, 188, 0x0401},
    {"UnknownDestinationKeepsItsVersion", 220, 0, 0x0401, 200, 0, 0x0399, 200, 0x0399},
    {"UnknownDestinationWithoutVersion", 220, 0, 0x0401, 200, 0, 0, -1, 0},
};

class ConvertDevModeTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertDevModeTest, CopiesWhatBothSidesHoldAndKeepsTheDestinationLayout) {
    const ConvertCase& c = GetParam();
    DevModeBuffer source(c.sourceSize, c.sourceExtra, c.sourceSpec, 0x5A);
    DevModeBuffer dest(c.destSize, c.destExtra, c.destSpec, 0xC3);
    // Taken before the call, because a refused conversion must leave every byte alone, the header
    // and the spare tail included.
    const std::vector<BYTE> destBefore = dest.bytes;
    const WORD destDriverVersion = dest.get().dmDriverVersion;

    EXPECT_EQ(ConvertDevMode(&source.get(), &dest.get()), c.expected);
    if (c.expected < 0) {
        EXPECT_EQ(dest.bytes, destBefore);  // nothing written
        return;
    }
    const DEVMODEW& dm = dest.get();
    // The four header words are checked by name here. They describe the destination's own layout,
    // so the source's values must not replace them; only the version may change.
    EXPECT_EQ(dm.dmSpecVersion, c.expectedDestSpec);
    EXPECT_EQ(dm.dmSize, c.destSize);
    EXPECT_EQ(dm.dmDriverExtra, c.destExtra);
    EXPECT_EQ(dm.dmDriverVersion, destDriverVersion);

    // These two minimums add up to the expected count in every accepted row. Public and private
    // parts are cut separately, so a short public part never shifts the private bytes.
    const std::size_t publicCopied = std::min(c.sourceSize, c.destSize);
    const std::size_t privateCopied = std::min(c.sourceExtra, c.destExtra);
    // Starts at dmFields because the header words before it were checked above, and runs through
    // the 64 spare bytes.
    for (std::size_t i = offsetof(DEVMODEW, dmFields); i < dest.bytes.size(); ++i) {
        // Private bytes are looked for from the destination's public size, not the source's. With
        // 220+100 into 220+2640, bytes 220 to 319 must be 0x5A and everything from 320 on must
        // still be 0xC3.
        const bool copied = i < publicCopied || (i >= c.destSize && i < c.destSize + privateCopied);
        ASSERT_EQ(dest.bytes[i], copied ? 0x5A : 0xC3) << "byte " << i;
    }
    // The device name lies before the version word and fits in every layout used here, so it is
    // copied whole in each accepted row.
    for (std::size_t i = 0; i < offsetof(DEVMODEW, dmSpecVersion); ++i) ASSERT_EQ(dest.bytes[i], 0x5A) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ConvertDevModeTest, ::testing::ValuesIn(kConvertCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertDevMode, MissingSideIsRefused) {
    JobRecord r = DefaultJobRecord();
    EXPECT_EQ(ConvertDevMode(nullptr, &r.dmPublic), -1);
    EXPECT_EQ(ConvertDevMode(&r.dmPublic, nullptr), -1);
}

TEST(ConvertDevMode, PrivateBytesFollowEachSidesPublicPart) {
    // A 188-byte source with its private part right after byte 188 lands
    // right after byte 220 of the record.
    DevModeBuffer source(188, 8, 0x0320, 0x00);
    // memcpy with an explicit length, since the bytes contain zeros that would end a string copy
    // early.
    std::memcpy(source.data() + 188, "MDRO\x00\x10\x00\x00", 8);
    JobRecord r = DefaultJobRecord();
    // The default record already has a valid private part. Wiping the signature and version means
    // the final check can pass only if the source's bytes landed in the right place.
    std::memset(r.PrivateSignature, 0, 4);
    r.PrivateVersion = 0;
    EXPECT_EQ(ConvertDevMode(&source.get(), &r.dmPublic), 188 + 8);
    EXPECT_TRUE(HasDriverPrivatePart(r));
}

// --- CopyDevModeOut ---------------------------------------------------------------------

TEST(CopyDevModeOut, WithoutModelCopiesTheWholeRecord) {
    JobRecord source = DefaultJobRecord();
    source.RasterPower = 77;
    // Filled with a value other than zero so that bytes the copy leaves out would differ from the
    // record.
    std::vector<BYTE> out(sizeof(JobRecord), 0xEE);
    ASSERT_TRUE(CopyDevModeOut(&source.dmPublic, nullptr, reinterpret_cast<DEVMODEW*>(out.data())));
    EXPECT_EQ(std::memcmp(out.data(), &source, sizeof source), 0);
}

TEST(CopyDevModeOut, MissingSourceOrDestinationFails) {
    JobRecord r = DefaultJobRecord();
    EXPECT_FALSE(CopyDevModeOut(nullptr, nullptr, &r.dmPublic));
    EXPECT_FALSE(CopyDevModeOut(&r.dmPublic, nullptr, nullptr));
    // A model does not make up for a missing source.
    EXPECT_FALSE(CopyDevModeOut(nullptr, &r.dmPublic, &r.dmPublic));
}

struct CopyOutCase {
    const char* name;
    WORD modelSize, modelExtra, modelSpec;
    WORD expectedSize, expectedExtra, expectedSpec;
};

// The record itself is 220+2640, and the smaller layout wins: a model claiming 4000 private bytes
// still yields 2640, while one with none yields a public part alone.
const CopyOutCase kCopyOutCases[] = {
    {"SmallerModelGivesItsLayout", 188, 0, 0x0320, 188, 0, 0x0320},
    {"SmallerModelPublicOnly", 220, 0, 0x0401, 220, 0, 0x0401},
    {"LargerModelGivesTheRecordLayout", 220, 4000, 0x0401, 220, 2640, 0x0401},
    {"SameLayout", 220, 2640, 0x0401, 220, 2640, 0x0401},
};

class CopyDevModeOutTest : public ::testing::TestWithParam<CopyOutCase> {};

TEST_P(CopyDevModeOutTest, DestinationTakesTheSmallerLayout) {
    const CopyOutCase& c = GetParam();
    JobRecord source = DefaultJobRecord();
    source.RasterPower = 77;
    // Only a public part exists here, even when dmDriverExtra claims thousands of private bytes,
    // so the copy can rely on the model's header but not on anything behind it.
    DEVMODEW model{};
    model.dmSize = c.modelSize;
    model.dmDriverExtra = c.modelExtra;
    model.dmSpecVersion = c.modelSpec;
    model.dmDriverVersion = 0x0123;
    std::vector<BYTE> out(sizeof(JobRecord) + 64, 0xEE);
    auto* dest = reinterpret_cast<DEVMODEW*>(out.data());

    ASSERT_TRUE(CopyDevModeOut(&source.dmPublic, &model, dest));
    EXPECT_EQ(dest->dmSize, c.expectedSize);
    EXPECT_EQ(dest->dmDriverExtra, c.expectedExtra);
    EXPECT_EQ(dest->dmSpecVersion, c.expectedSpec);
    // The model's driver version is taken only when its private part is shorter than the record's.
    // At equal length, 2640 against 2640, the record's 0x0500 stays.
    EXPECT_EQ(dest->dmDriverVersion, c.modelExtra < source.dmPublic.dmDriverExtra ? 0x0123 : 0x0500);
    EXPECT_EQ(std::memcmp(dest->dmFormName, source.dmPublic.dmFormName, sizeof dest->dmFormName), 0);
    // Nothing beyond the smaller layout is written.
    const std::size_t end = std::size_t{c.expectedSize} + c.expectedExtra;
    for (std::size_t i = end; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "byte " << i;
    // RasterPower lies in the private part, so it can be read back only where that part was copied
    // in full; otherwise the field would still hold the 0xEE fill.
    if (c.expectedExtra == kPrivateSize) {
        EXPECT_EQ(reinterpret_cast<const JobRecord*>(out.data())->RasterPower, 77);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, CopyDevModeOutTest, ::testing::ValuesIn(kCopyOutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
