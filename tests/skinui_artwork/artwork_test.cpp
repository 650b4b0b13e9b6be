// The skinned dialog's bitmaps as the dialog gets them: loaded by name from
// the module's resources, each at the size the dialog is laid out for, 24
// bits per pixel, the four states of a set visibly different, white
// captions readable on the caption buttons, and the dithering pictures
// made of engraved dots only.
#include "skinui/artwork/skin_bitmaps.h"

#include <windows.h>
#include <wingdi.h>
#include <gdi_user_drawing.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the skin bitmaps embedded in this test program and the generator that makes them. The
// resource table is registered during static initialisation, so the Win32 calls in the tests can
// find the bitmaps by name. Sets and kSingles hold the expected names and sizes; ExpectBitmap
// compares them with what GDI and the raw resource report, while LoadDib decodes the pixels for
// the tests that measure contrast and differences. GeneratorTest instead runs generate_artwork as
// a separate process in a temporary folder and judges it by exit code and by the files it leaves.
const ORVALE_MODULE_RESOURCES kTable = [] {
    // Only the pointer and the count go into the table, so the entries themselves must outlive
    // this local variable.
    const auto bitmaps = orvale::skinui::SkinBitmapResources();
    return ORVALE_MODULE_RESOURCES{sizeof(ORVALE_MODULE_RESOURCES), bitmaps.data(), static_cast<DWORD>(bitmaps.size()),
                                   nullptr, 0};
}();
// Must stay below kTable: variables at namespace scope in one file are initialised in order, and
// the call needs the finished table. The result is kept so that a test can assert it.
const BOOL kRegistered = OrvaleRegisterModuleResources(&kTable);

// A resource name is prefix + state + suffix, for example "SPIN" + "COLD" + "UP" = SPINCOLDUP.
struct SetCase {
    std::string prefix;
    std::vector<std::string> states;  // idle, hot, pressed, disabled
    std::string suffix;
    int width;
    int height;
};

// The three lists differ only in how they spell the idle and pressed states; the order of the
// states is the same in each.
const std::vector<std::string> kDn = {"IDLE", "HOT", "DN", "DIS"};
const std::vector<std::string> kDown = {"IDLE", "HOT", "DOWN", "DIS"};
const std::vector<std::string> kSpin = {"COLD", "HOT", "DN", "DIS"};

std::vector<SetCase> Sets() {
    // The caption test picks its sets by the width 104, so another set of that width would be held
    // to the caption contrast as well.
    std::vector<SetCase> sets = {
        {"BT", kDown, "", 104, 34},    {"BTINFO", kDn, "", 29, 26},  {"BTX", kDn, "", 29, 27},
        {"BARBT", kDown, "", 104, 36}, {"BT", kDown, "IN", 104, 34}, {"SPIN", kSpin, "UP", 29, 30},
        {"SPIN", kSpin, "DN", 29, 30}, {"+", kDn, "", 34, 34},       {"-", kDn, "", 34, 34},
        {"MODIFY", kDn, "", 34, 34},   {"BTUP", kDn, "", 34, 34},    {"BTDN", kDn, "", 34, 34},
        {"BTDIRDN", kDn, "", 34, 34},  {"BTDIRUP", kDn, "", 34, 34}, {"BTVSIO", kDn, "", 52, 49},
        {"BTVSOP", kDn, "", 52, 49},
    };
    for (const char* dpi : {"1200", "600", "400", "300", "200", "150", "75"})
        sets.push_back({std::string("RES") + dpi, kDn, "", 103, 101});
    for (const char* centre : {"BTLFTCENTER", "BTTOPCENTER", "BTCENCENTER", "BTPGCENTER"})
        sets.push_back({centre, kDn, "", 56, 54});
    for (const char* dither : {"DITHER8", "DITHER8B", "DITHER16", "DITHERFS", "DITHERJV", "DITHERST"})
        sets.push_back({dither, kDn, "", 133, 44});
    return sets;
}

struct Single {
    const char* name;
    int width;
    int height;
};

const Single kSingles[] = {
    {"MAINBK", 1, 485},          {"BARTOP", 1, 35},         {"BARBK", 1, 37},           {"SLIDERCHANNELBAR", 1, 4},
    {"SLIDERCHANNELBARV", 4, 1}, {"LISTPERCENTBAR", 1, 18}, {"LISTHEADERSTART", 3, 16}, {"LISTHEADERSPAN", 1, 16},
    {"LISTHEADEREND", 3, 16},    {"APPLOGO", 41, 47},
};

// Widens byte by byte, which is right for ASCII only; the resource names used here are all ASCII.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The bitmap resource as the module holds it: a BITMAPINFOHEADER-led DIB.
struct Dib {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<BYTE> rgb;  // top-down rows of red, green, blue

    BYTE Channel(int x, int y, int c) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }
};

// A missing resource gives an empty Dib. One that is not uncompressed 24-bit keeps its size and
// depth but has no pixels, so ExpectBitmap can still report what it found, and callers must check
// rgb before they use Channel.
Dib LoadDib(const std::string& name) {
    Dib dib;
    const std::u16string wide = Wide(name);
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, reinterpret_cast<LPCWSTR>(wide.c_str()), RT_BITMAP);
    if (found == nullptr) return dib;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    BITMAPINFOHEADER header;
    // Copied rather than read through a cast pointer, so the bytes need no particular alignment.
    std::memcpy(&header, bytes, sizeof header);
    dib.width = header.biWidth;
    // A negative biHeight marks a DIB stored top row first; the number of rows is its absolute
    // value.
    dib.height = std::abs(header.biHeight);
    dib.bitsPerPixel = header.biBitCount;
    if (dib.bitsPerPixel != 24 || header.biCompression != BI_RGB) return dib;
    // DIB rows are padded to a multiple of four bytes. A width of 29 takes 87 bytes and is stored
    // in 88; a width of 133 takes 399 and is stored in 400.
    const std::size_t stride = (static_cast<std::size_t>(dib.width) * 3 + 3) & ~std::size_t{3};
    // The pixels are taken to start right after the header, with no colour table between. With a
    // 40-byte header, a 29 by 26 bitmap needs 40 + 88 * 26 = 2328 bytes.
    EXPECT_GE(SizeofResource(module, found), header.biSize + stride * dib.height) << name;
    for (int y = 0; y < dib.height; ++y) {
        // With a positive height the bottom row comes first, so for 26 rows the top row, y = 0, is
        // stored row 25.
        const int row = header.biHeight > 0 ? dib.height - 1 - y : y;
        const BYTE* p = bytes + header.biSize + stride * row;
        for (int x = 0; x < dib.width; ++x) {
            // A DIB stores blue, green, red; pushing them in reverse makes channel 0 red, as
            // Channel and Luminance expect.
            dib.rgb.push_back(p[3 * x + 2]);
            dib.rgb.push_back(p[3 * x + 1]);
            dib.rgb.push_back(p[3 * x]);
        }
    }
    return dib;
}

// Looks at each bitmap twice, through GDI and through the raw resource. A failed ASSERT leaves
// only this function, so the calling loop goes on with the next name, and the trace tells which
// one failed.
void ExpectBitmap(const std::string& name, int width, int height) {
    SCOPED_TRACE(name);
    const std::u16string wide = Wide(name);
    HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), reinterpret_cast<LPCWSTR>(wide.c_str()));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, width);
    EXPECT_EQ(info.bmHeight, height);
    DeleteObject(bitmap);
    // The depth is checked on the resource itself, because LoadBitmapW may convert the bitmap to
    // the format of the display.
    const Dib dib = LoadDib(name);
    EXPECT_EQ(dib.bitsPerPixel, 24);
    EXPECT_EQ(dib.width, width);
    EXPECT_EQ(dib.height, height);
}

// Visibly different: a good part of the pixels differ strongly.
double ShareOfStrongDifferences(const Dib& a, const Dib& b) {
    // Bitmaps that did not load or differ in size count as equal. The callers expect a share above
    // a limit, so a missing bitmap fails there and cannot pass as different.
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0.0;
    std::size_t strong = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        int most = 0;
        // The channel that differs most decides. (100, 100, 100) against (110, 130, 100) gives 30
        // and counts; against (120, 120, 120) it gives 20 and does not.
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.rgb[i + c] - b.rgb[i + c]));
        if (most >= 24) ++strong;
    }
    return static_cast<double>(strong) / (a.rgb.size() / 3);
}

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. The channels are made
// linear first, since the weights hold for linear light only.
double Luminance(BYTE r, BYTE g, BYTE b) {
    auto linear = [](BYTE v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

TEST(SkinArtwork, EveryNamedBitmapLoadsAtItsSizeWith24Bits) {
    ASSERT_TRUE(kRegistered);
    // Counts the expected names: 33 sets of four states and 10 single bitmaps make 142. A bitmap
    // added to the resources needs an entry in Sets or kSingles, or the last check fails.
    std::size_t count = 0;
    for (const SetCase& set : Sets()) {
        for (const std::string& state : set.states) {
            ExpectBitmap(set.prefix + state + set.suffix, set.width, set.height);
            ++count;
        }
    }
    for (const Single& single : kSingles) {
        ExpectBitmap(single.name, single.width, single.height);
        ++count;
    }
    // Nothing more is embedded than the dialog loads.
    EXPECT_EQ(orvale::skinui::SkinBitmapResources().size(), count);
}

TEST(SkinArtwork, NamesAreFoundWithoutRegardToCase) {
    HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), reinterpret_cast<LPCWSTR>(u"btInfoHot"));
    ASSERT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    // One letter too many must find nothing, so the whole name is compared and not just its
    // beginning.
    EXPECT_EQ(LoadBitmapW(GetModuleHandleW(nullptr), reinterpret_cast<LPCWSTR>(u"BTINFOHOTX")), nullptr);
}

TEST(SkinArtwork, TheFourStatesOfEverySetLookDifferent) {
    for (const SetCase& set : Sets()) {
        std::vector<Dib> states;
        for (const std::string& state : set.states) states.push_back(LoadDib(set.prefix + state + set.suffix));
        // Four states make six pairs, and each pair is compared once. For a 29 by 26 button the
        // limit of 5% means at least 38 of its 754 pixels.
        for (std::size_t i = 0; i < states.size(); ++i)
            for (std::size_t j = i + 1; j < states.size(); ++j)
                EXPECT_GT(ShareOfStrongDifferences(states[i], states[j]), 0.05)
                    << set.prefix << set.states[i] << set.suffix << " and " << set.states[j];
    }
}

// Where the dialog draws a caption (white, centred, its baseline at half
// the height + 4), every state of a caption button leaves it readable.
TEST(SkinArtwork, WhiteCaptionsAreReadableOnCaptionButtons) {
    for (const SetCase& set : Sets()) {
        if (set.width != 104) continue;
        for (const std::string& state : set.states) {
            const Dib dib = LoadDib(set.prefix + state + set.suffix);
            // Without pixels the Channel calls below would index an empty vector.
            ASSERT_FALSE(dib.rgb.empty());
            double sum = 0;
            int pixels = 0;
            // Samples the band the caption covers, leaving out 20 columns at each side. At height
            // 34 these are rows 10 to 21 and columns 20 to 83, 768 pixels in all.
            for (int y = dib.height / 2 - 7; y <= dib.height / 2 + 4; ++y)
                for (int x = 20; x < dib.width - 20; ++x, ++pixels)
                    sum += Luminance(dib.Channel(x, y, 0), dib.Channel(x, y, 1), dib.Channel(x, y, 2));
            // The contrast ratio of white, (1 + 0.05), to the mean background. The limit of 3.5
            // allows a mean luminance of about 0.25, as 1.05 / 0.30 = 3.5.
            const double contrast = 1.05 / (sum / pixels + 0.05);
            EXPECT_GE(contrast, 3.5) << set.prefix << state << set.suffix;
        }
    }
}

// The dithering pictures show engraved dots: inside the frame every pixel
// is one of two levels, and the six dithers give six different pictures.
TEST(SkinArtwork, DitheringPicturesAreDotsOfTheirOwnDither) {
    std::vector<Dib> idle;
    for (const char* prefix : {"DITHER8", "DITHER8B", "DITHER16", "DITHERFS", "DITHERJV", "DITHERST"}) {
        const Dib dib = LoadDib(std::string(prefix) + "IDLE");
        // Also stops the test when the picture did not load, as an empty Dib has width 0.
        ASSERT_EQ(dib.width, 133);
        std::vector<int> levels;
        // Leaves out a two-pixel frame on each side, whose colours would add further levels.
        for (int y = 2; y < dib.height - 2; ++y) {
            for (int x = 2; x < dib.width - 2; ++x) {
                const int level = dib.Channel(x, y, 0);
                if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
            }
        }
        EXPECT_EQ(levels.size(), 2u) << prefix;
        idle.push_back(dib);
    }
    for (std::size_t i = 0; i < idle.size(); ++i)
        for (std::size_t j = i + 1; j < idle.size(); ++j) EXPECT_NE(idle[i].rgb, idle[j].rgb) << i << " and " << j;
}

// Each choice of a picture list shows its own picture.
TEST(SkinArtwork, PicturesOfDifferentChoicesDiffer) {
    const std::vector<std::vector<std::string>> groups = {
        {"RES1200", "RES600", "RES400", "RES300", "RES200", "RES150", "RES75"},
        {"BTLFTCENTER", "BTTOPCENTER", "BTCENCENTER", "BTPGCENTER"},
        {"BTDIRDN", "BTDIRUP"},
        {"BTVSIO", "BTVSOP"},
    };
    // The limit is a tenth of the one between states: of the 10403 pixels of a 103 by 101 picture,
    // 53 are enough. The pictures of a group must share one size, or the share is 0 and the check
    // fails.
    for (const auto& group : groups)
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j)
                EXPECT_GT(ShareOfStrongDifferences(LoadDib(group[i] + "IDLE"), LoadDib(group[j] + "IDLE")), 0.005)
                    << group[i] << " and " << group[j];
}

// The files in the build folder are plain 24-bit BMP files.
TEST(SkinArtwork, BitmapFilesAre24BitBmp) {
    // The sets named + and - in the resources have files spelled PLUS and MINUS.
    for (const char* file : {"BTIDLE.bmp", "PLUSHOT.bmp", "MINUSDIS.bmp", "APPLOGO.bmp", "DITHERSTDN.bmp"}) {
        std::ifstream in(std::string(ORVALE_SKIN_BITMAP_DIR) + "/" + file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 54 bytes are the 14-byte file header and the 40-byte info header. The bit count lies 14
        // bytes into the latter, hence byte 28 below.
        ASSERT_GE(bytes.size(), 54u) << file;
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24) << file;
    }
}

// The generator refuses what it cannot do and leaves no output behind.
class GeneratorTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder_ =
            std::filesystem::temp_directory_path() / ("skin_artwork_" + std::to_string(::getpid()) + "_" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Goes through the shell, so the arguments are split at spaces and paths are not quoted.
    // Returns the exit code, or -1 if the command did not exit normally, which matches neither the
    // 0 nor the 1 the tests expect.
    static int Run(const std::string& arguments) {
        const std::string command =
            std::string(ORVALE_BINARY_DIR) + "/generate_artwork " + arguments + " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

TEST_F(GeneratorTest, DrawRefusesAListThatIsNotTheDialogs) {
    // One bitmap the dialog loads is missing from the list, one is unknown.
    EXPECT_EQ(Run("draw BTIDLE=" + Path("a.bmp") + " NOSUCH=" + Path("b.bmp")), 1);
    // The first name is a real bitmap with a valid target, so this also shows that nothing was
    // drawn before the list was refused.
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(GeneratorTest, EmbedRefusesFilesThatAreNot24BitBmp) {
    std::ofstream(Path("text.bmp")) << "not a bitmap";
    EXPECT_EQ(Run("embed --function orvale::Bitmaps --output " + Path("out.cpp") + " LOGO=" + Path("text.bmp")), 1);
    EXPECT_EQ(Run("embed --function orvale::Bitmaps --output " + Path("out.cpp") + " LOGO=" + Path("missing.bmp")), 1);
    EXPECT_FALSE(std::filesystem::exists(Path("out.cpp")));
    // A leftover under the .part name would count as output too.
    EXPECT_FALSE(std::filesystem::exists(Path("out.cpp.part")));
}

TEST_F(GeneratorTest, EmbedWritesNamedResourcesOfTheFiles) {
    const std::string logo = std::string(ORVALE_SKIN_BITMAP_DIR) + "/APPLOGO.bmp";
    // The checks below read the written file, so there is no point in going on without it.
    ASSERT_EQ(Run("embed --function orvale::test::Logo --output " + Path("out.cpp") + " APPLOGO=" + logo), 0);
    std::ifstream in(Path("out.cpp"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("u\"APPLOGO\""), std::string::npos);
    EXPECT_NE(text.find("namespace orvale::test"), std::string::npos);
    // The qualified name given to --function is split: orvale::test becomes the namespace and Logo
    // the function.
    EXPECT_NE(text.find("std::span<const ORVALE_RESOURCE> Logo()"), std::string::npos);
    // A repeated name is refused.
    EXPECT_EQ(Run("embed --function orvale::test::Logo --output " + Path("twice.cpp") + " A=" + logo + " A=" + logo),
              1);
    EXPECT_FALSE(std::filesystem::exists(Path("twice.cpp")));
}

TEST_F(GeneratorTest, UsageAndBadArguments) {
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(Run("paint"), 1);
    EXPECT_EQ(Run("draw --colour red"), 1);
    EXPECT_EQ(Run("sheet NAME=" + Path("x.bmp")), 1);
}

}  // namespace
