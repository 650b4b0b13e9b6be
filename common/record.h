// The job settings record: the driver's extended DEVMODE (the public
// DEVMODEW followed by 2640 bytes of driver settings), its value sets and the
// default record. The same bytes are the spooler's DEVMODE and a ".DAT"
// settings file, so the layout below is a binary format.
#pragma once

#include <devmode.h>

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace orvale::common {

// --- Sizes and identity of the private part ------------------------------------
inline constexpr std::size_t kJobRecordSize = 2860;
inline constexpr std::size_t kPublicSize = sizeof(DEVMODEW);  // 220
inline constexpr std::size_t kPrivateSize = 2640;
inline constexpr LONG kPrivateVersion = 4096;
inline constexpr char kPrivateSignature[4] = {'M', 'D', 'R', 'O'};
inline constexpr WORD kRecordDriverVersion = 0x0500;

// Text fields of the private part hold this many UTF-16 code units,
// the terminating NUL included.
inline constexpr std::size_t kRecordTextLength = 256;
inline constexpr std::size_t kColorMapSlots = 17;  // the 17th slot is spare
inline constexpr std::size_t kDeviceIdentSize = 24;

// --- Value sets --------------------------------------------------------------------
inline constexpr LONG kMinPower = 0;
inline constexpr LONG kMaxPower = 100;
inline constexpr LONG kMinSpeed = 1;
inline constexpr LONG kMaxSpeed = 100;
inline constexpr LONG kMinFrequency = 1;
inline constexpr LONG kMaxFrequency = 100;
inline constexpr LONG kMinFocus = -50;
inline constexpr LONG kMaxFocus = 50;
inline constexpr LONG kMaxColorCount = 16;
inline constexpr LONG kMaxStampWidening = 6;     // pixels added to the shoulder
inline constexpr LONG kMaxStampShoulder = 50;    // mils
inline constexpr SHORT kMinPieceSize = 10;       // tenths of a millimetre (1.00 mm)
inline constexpr SHORT kMaxPieceSize = 12192;    // 1219.20 mm, 48.00 in
// Engraving resolutions (dmPrintQuality and dmYResolution), dots per inch.
inline constexpr SHORT kResolutions[] = {75, 150, 200, 300, 400, 600, 1200};

enum JobTypeValue : LONG { kJobVector = 0, kJobRaster = 1, kJobCombined = 2 };

// Raster image modes. The classic pages group them as "Clip Art" (1, 3, 4)
// and "Photograph" (2, 5, 6) and write the first value of a group.
enum DitherModeValue : LONG {
    kDitherNone = 0,
    kDitherStandard = 1,
    kDitherFloydSteinberg = 2,
    kDitherBrighten = 3,
    kDitherLowRes = 4,
    kDitherJarvis = 5,
    kDitherStucki = 6,
};

enum CenterModeValue : LONG { kCenterLeft = 0, kCenterTop = 1, kCenterCenter = 2, kCenterPage = 3 };

enum EngraveDirectionValue : LONG { kEngraveTopDown = 0, kEngraveBottomUp = 1 };

enum VectorSortModeValue : LONG { kSortInsideOut = 0, kSortOptimize = 1 };

enum StampModeValue : LONG { kStampInsideOutline = 1, kStampWholeWidth = 2 };

// Caption language of the user interfaces; the classic pages offer 0..4.
enum LanguageValue : LONG {
    kLanguageEnglish = 0,
    kLanguageSpanish = 1,
    kLanguageFrench = 2,
    kLanguageGerman = 3,
    kLanguageItalian = 4,
    kLanguageTraditionalChinese = 5,
    kLanguageSimplifiedChinese = 6,
    kLanguageJapanese = 7,
};

// --- Texts of the default record ------------------------------------------------------
inline constexpr std::u16string_view kDefaultDeviceName = u"Quarne";
inline constexpr std::u16string_view kDefaultFormName = u"Letter ";  // with its trailing blank
inline constexpr std::u16string_view kDefaultConfigurationName = u"Default Setting";
// What the classic pages put into ConfigurationName after any change.
inline constexpr std::u16string_view kUnsavedConfigurationName = u"Custom Setting -- not saved ";
inline constexpr std::u16string_view kDefaultFirmwareFile = u"No File";
inline constexpr std::u16string_view kDefaultConfigurationFolder = u"orvale\\engraving_setting";
inline constexpr std::u16string_view kDefaultJobFolder = u"orvale\\jobs";
// The machine type sent in the job header; the same in every default record.
inline constexpr std::string_view kDeviceIdent = "QRN4L7F2X9K0M5T3";

// --- Layout ------------------------------------------------------------------------------

// One colour-map slot: a mapped colour and the laser settings used for it.
struct ColorMapEntry {
    BYTE Red;
    BYTE Green;
    BYTE Blue;
    BYTE Power;      // percent, 0..100
    BYTE Speed;      // percent, 1..100
    BYTE Spare1[3];  // zero
    LONG Frequency;  // 1..100
    LONG Focus;      // focus offset step, -50..+50
    LONG AirAssist;  // bool; carried, not sent to the machine
    LONG Spare2;     // zero
};
static_assert(sizeof(ColorMapEntry) == 24);
static_assert(offsetof(ColorMapEntry, Speed) == 4);
static_assert(offsetof(ColorMapEntry, Frequency) == 8);
static_assert(offsetof(ColorMapEntry, Focus) == 12);
static_assert(offsetof(ColorMapEntry, AirAssist) == 16);
static_assert(offsetof(ColorMapEntry, Spare2) == 20);

// Private integers are 32-bit signed; "bool" fields are 0 = off, other = on
// (writers store 1). Text fields are NUL-terminated UTF-16 inside their array.
struct JobRecord {
    DEVMODEW dmPublic;
    char PrivateSignature[4];
    LONG PrivateVersion;
    LONG PrivateFlags;                 // carried, never interpreted
    COLORADJUSTMENT ColorAdjustment;   // carried, never interpreted
    LONG RasterPower;
    LONG RasterSpeed;
    LONG VectorPower;
    LONG VectorSpeed;
    LONG JobType;
    WCHAR ConfigurationName[kRecordTextLength];
    LONG CenterEngraving;
    LONG ColorMapping;
    LONG ColorMapReserved;
    LONG ColorCount;
    LONG Raster3D;
    LONG RasterStamp;
    LONG StampOption;
    LONG StampWidening;
    LONG StampShoulder;
    LONG StampMode;
    LONG StampMirror;
    LONG FrequencyAutomatic;
    LONG RasterFrequency;
    LONG VectorSortingOff;
    LONG Reserved1;
    LONG DitherMode;
    LONG EngraveDirection;
    LONG Language;
    LONG UpdateFirmware;
    WCHAR FirmwareFile[kRecordTextLength];
    ColorMapEntry ColorMap[kColorMapSlots];
    LONG CenterMode;
    WCHAR ConfigurationFolder[kRecordTextLength];
    LONG NewUI;
    LONG JobFolderOption;
    WCHAR JobFolder[kRecordTextLength];
    LONG VectorFrequency;
    LONG VectorSortMode;
    LONG SendToLaser;
    LONG SendToManager;
    char DeviceIdent[kDeviceIdentSize];
};
static_assert(sizeof(JobRecord) == kJobRecordSize);
static_assert(sizeof(JobRecord) - kPublicSize == kPrivateSize);
static_assert(offsetof(JobRecord, dmPublic) == 0);
static_assert(offsetof(JobRecord, PrivateSignature) == 220);
static_assert(offsetof(JobRecord, PrivateVersion) == 224);
static_assert(offsetof(JobRecord, PrivateFlags) == 228);
static_assert(offsetof(JobRecord, ColorAdjustment) == 232);
static_assert(offsetof(JobRecord, RasterPower) == 256);
static_assert(offsetof(JobRecord, RasterSpeed) == 260);
static_assert(offsetof(JobRecord, VectorPower) == 264);
static_assert(offsetof(JobRecord, VectorSpeed) == 268);
static_assert(offsetof(JobRecord, JobType) == 272);
static_assert(offsetof(JobRecord, ConfigurationName) == 276);
static_assert(offsetof(JobRecord, CenterEngraving) == 788);
static_assert(offsetof(JobRecord, ColorMapping) == 792);
static_assert(offsetof(JobRecord, ColorMapReserved) == 796);
static_assert(offsetof(JobRecord, ColorCount) == 800);
static_assert(offsetof(JobRecord, Raster3D) == 804);
static_assert(offsetof(JobRecord, RasterStamp) == 808);
static_assert(offsetof(JobRecord, StampOption) == 812);
static_assert(offsetof(JobRecord, StampWidening) == 816);
static_assert(offsetof(JobRecord, StampShoulder) == 820);
static_assert(offsetof(JobRecord, StampMode) == 824);
static_assert(offsetof(JobRecord, StampMirror) == 828);
static_assert(offsetof(JobRecord, FrequencyAutomatic) == 832);
static_assert(offsetof(JobRecord, RasterFrequency) == 836);
static_assert(offsetof(JobRecord, VectorSortingOff) == 840);
static_assert(offsetof(JobRecord, Reserved1) == 844);
static_assert(offsetof(JobRecord, DitherMode) == 848);
static_assert(offsetof(JobRecord, EngraveDirection) == 852);
static_assert(offsetof(JobRecord, Language) == 856);
static_assert(offsetof(JobRecord, UpdateFirmware) == 860);
static_assert(offsetof(JobRecord, FirmwareFile) == 864);
static_assert(offsetof(JobRecord, ColorMap) == 1376);
static_assert(offsetof(JobRecord, CenterMode) == 1784);
static_assert(offsetof(JobRecord, ConfigurationFolder) == 1788);
static_assert(offsetof(JobRecord, NewUI) == 2300);
static_assert(offsetof(JobRecord, JobFolderOption) == 2304);
static_assert(offsetof(JobRecord, JobFolder) == 2308);
static_assert(offsetof(JobRecord, VectorFrequency) == 2820);
static_assert(offsetof(JobRecord, VectorSortMode) == 2824);
static_assert(offsetof(JobRecord, SendToLaser) == 2828);
static_assert(offsetof(JobRecord, SendToManager) == 2832);
static_assert(offsetof(JobRecord, DeviceIdent) == 2836);

// --- Text fields -------------------------------------------------------------------------

// Writes `text` into a fixed text field, cut to the field size less one, and
// clears the rest of the field so that no earlier text lingers behind the NUL.
template <typename Char, std::size_t N>
constexpr void SetRecordText(Char (&field)[N], std::type_identity_t<std::basic_string_view<Char>> text) {
    static_assert(N > 0);
    std::size_t i = 0;
    for (; i < text.size() && i + 1 < N; ++i) {
        field[i] = text[i];
    }
    for (; i < N; ++i) {
        field[i] = Char{};
    }
}

// The text of a fixed field: up to its first NUL, or the whole field when a
// foreign record left no NUL inside it.
template <typename Char, std::size_t N>
constexpr std::basic_string_view<Char> RecordText(const Char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != Char{}) {
        ++length;
    }
    return {field, length};
}

// --- The default record ---------------------------------------------------------------------

// The 32-bit build carries the same default record except the vector order.
#if defined(ORVALE_FLAVOUR_32) && ORVALE_FLAVOUR_32
inline constexpr LONG kDefaultVectorSortMode = kSortOptimize;
#else
inline constexpr LONG kDefaultVectorSortMode = kSortInsideOut;
#endif

// The default colour map: red, green, blue, yellow, magenta, cyan.
inline constexpr LONG kDefaultColorCount = 6;
inline constexpr BYTE kDefaultColorMapColors[kDefaultColorCount][3] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
};

// The default record as every part of the system starts from it (before the
// printer's device name, scale limit and regional paper are put in). Every
// byte not set here is zero.
constexpr JobRecord DefaultJobRecord() {
    JobRecord r{};
    DEVMODEW& dm = r.dmPublic;
    SetRecordText(dm.dmDeviceName, kDefaultDeviceName);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmDriverVersion = kRecordDriverVersion;
    dm.dmSize = static_cast<WORD>(kPublicSize);
    dm.dmDriverExtra = static_cast<WORD>(kPrivateSize);
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_DEFAULTSOURCE |
                  DM_PRINTQUALITY | DM_YRESOLUTION | DM_TTOPTION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmPaperSize = DMPAPER_LETTER;
    dm.dmPaperLength = 2794;
    dm.dmPaperWidth = 2159;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmDefaultSource = DMBIN_AUTO;
    dm.dmPrintQuality = 600;
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmDuplex = DMDUP_SIMPLEX;
    dm.dmYResolution = 600;
    dm.dmTTOption = DMTT_BITMAP;
    dm.dmCollate = DMCOLLATE_FALSE;
    SetRecordText(dm.dmFormName, kDefaultFormName);

    for (std::size_t i = 0; i < 4; ++i) {
        r.PrivateSignature[i] = kPrivateSignature[i];
    }
    r.PrivateVersion = kPrivateVersion;
    r.PrivateFlags = 1;
    r.ColorAdjustment.caSize = sizeof(COLORADJUSTMENT);
    r.ColorAdjustment.caRedGamma = 10000;
    r.ColorAdjustment.caGreenGamma = 10000;
    r.ColorAdjustment.caBlueGamma = 10000;
    r.ColorAdjustment.caReferenceWhite = 10000;
    r.RasterPower = 50;
    r.RasterSpeed = 50;
    r.VectorPower = 50;
    r.VectorSpeed = 50;
    r.JobType = kJobCombined;
    SetRecordText(r.ConfigurationName, kDefaultConfigurationName);
    r.ColorCount = kDefaultColorCount;
    r.StampOption = 1;
    r.StampWidening = 1;
    r.StampShoulder = 25;
    r.StampMode = kStampInsideOutline;
    r.RasterFrequency = 25;
    r.DitherMode = kDitherNone;
    r.EngraveDirection = kEngraveTopDown;
    r.Language = kLanguageEnglish;
    SetRecordText(r.FirmwareFile, kDefaultFirmwareFile);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kDefaultColorCount); ++i) {
        ColorMapEntry& e = r.ColorMap[i];
        e.Red = kDefaultColorMapColors[i][0];
        e.Green = kDefaultColorMapColors[i][1];
        e.Blue = kDefaultColorMapColors[i][2];
        e.Power = 50;
        e.Speed = 50;
        e.Frequency = 25;
    }
    r.CenterMode = kCenterCenter;
    SetRecordText(r.ConfigurationFolder, kDefaultConfigurationFolder);
    r.NewUI = 1;
    SetRecordText(r.JobFolder, kDefaultJobFolder);
    r.VectorFrequency = 25;
    r.VectorSortMode = kDefaultVectorSortMode;
    r.SendToLaser = 1;
    r.SendToManager = 1;
    SetRecordText(r.DeviceIdent, kDeviceIdent);
    return r;
}

// True when a record (already in this layout) carries this driver's private
// part: dmDriverExtra 2640, the signature and the current version. Records
// that fail it contribute only their public members.
constexpr bool HasDriverPrivatePart(const JobRecord& record) {
    return record.dmPublic.dmDriverExtra == kPrivateSize && record.PrivateSignature[0] == kPrivateSignature[0] &&
           record.PrivateSignature[1] == kPrivateSignature[1] && record.PrivateSignature[2] == kPrivateSignature[2] &&
           record.PrivateSignature[3] == kPrivateSignature[3] && record.PrivateVersion == kPrivateVersion;
}

}  // namespace orvale::common
