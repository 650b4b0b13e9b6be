/*
 * Runs a dialog page that edits a shared record: loading copies the record into controls and
 * member values, storing copies them back, and in between the handlers keep sliders, edit boxes,
 * lists and pictures in step. Constant tables tie control ids, record fields and picture sets
 * together. Typed settings enter the member values through ReadValues, slider movement through
 * SliderMoved, and both may end in WriteValues. Setup has to precede the first load, which relies
 * on ranges, links and picture sets. A writing flag keeps the page's own edits from being handled
 * as typing.
 */
#include "skinui/general_page.h"

#include "skinui/captions.h"
#include "skinui/resource_ids.h"
#include "skinui/skin_app.h"
#include "skinui/skin_colors.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

using namespace orvale::skinui;

namespace {

// One speed, power or frequency row: its controls, its lower bound (the
// upper is 100) and its field of the record.
struct SettingRow {
    int slider, edit, decrease, increase, minimum;
    LONG JobRecord::*field;
};
// Row order has to match the `Setting` enum: OnCommand casts the row index to a `Setting`, and the
// same index picks the value, slider and spin buttons. Power may go down to 0, while speed and
// frequency start at 1.
constexpr std::array<SettingRow, COrvGeneralDialog::kSettings> kSettingRows = {{
    {kRasterSpeedSlider, kRasterSpeedEdit, kRasterSpeedDecrease, kRasterSpeedIncrease, 1, &JobRecord::RasterSpeed},
    {kRasterPowerSlider, kRasterPowerEdit, kRasterPowerDecrease, kRasterPowerIncrease, 0, &JobRecord::RasterPower},
    {kRasterFrequencySlider, kRasterFrequencyEdit, kRasterFrequencyDecrease, kRasterFrequencyIncrease, 1,
     &JobRecord::RasterFrequency},
    {kVectorSpeedSlider, kVectorSpeedEdit, kVectorSpeedDecrease, kVectorSpeedIncrease, 1, &JobRecord::VectorSpeed},
    {kVectorPowerSlider, kVectorPowerEdit, kVectorPowerDecrease, kVectorPowerIncrease, 0, &JobRecord::VectorPower},
    {kVectorFrequencySlider, kVectorFrequencyEdit, kVectorFrequencyDecrease, kVectorFrequencyIncrease, 1,
     &JobRecord::VectorFrequency},
}};
constexpr int kSettingMaximum = 100;

// Resolution slider positions, top (1200 DPI) to bottom (75 DPI).
struct ResolutionStep {
    int dpi;
    LPCTSTR label;
    LPCTSTR idle, hot, down, disabled;
};
// The row index is both the slider position and the number of the picture set, so reordering rows
// moves the labels, pictures and stored DPI together. Position 3, for example, is 300 DPI.
constexpr std::array<ResolutionStep, 7> kResolutions = {{
    {1200, u"1200 DPI", u"RES1200IDLE", u"RES1200HOT", u"RES1200DN", u"RES1200DIS"},
    {600, u" 600 DPI", u"RES600IDLE", u"RES600HOT", u"RES600DN", u"RES600DIS"},
    {400, u" 400 DPI", u"RES400IDLE", u"RES400HOT", u"RES400DN", u"RES400DIS"},
    {300, u" 300 DPI", u"RES300IDLE", u"RES300HOT", u"RES300DN", u"RES300DIS"},
    {200, u" 200 DPI", u"RES200IDLE", u"RES200HOT", u"RES200DN", u"RES200DIS"},
    {150, u" 150 DPI", u"RES150IDLE", u"RES150HOT", u"RES150DN", u"RES150DIS"},
    {75, u"  75 DPI", u"RES75IDLE", u"RES75HOT", u"RES75DN", u"RES75DIS"},
}};
constexpr int kDefaultResolutionPosition = 1;  // 600 DPI

struct PictureSet {
    LPCTSTR idle, hot, down, disabled;
};
// Rows of the picture tables have to stand in list order, because ShowListPicture uses the list's
// selected index as the set number.
constexpr PictureSet kCenterSets[] = {
    {u"BTLFTCENTERIDLE", u"BTLFTCENTERHOT", u"BTLFTCENTERDN", u"BTLFTCENTERDIS"},
    {u"BTTOPCENTERIDLE", u"BTTOPCENTERHOT", u"BTTOPCENTERDN", u"BTTOPCENTERDIS"},
    {u"BTCENCENTERIDLE", u"BTCENCENTERHOT", u"BTCENCENTERDN", u"BTCENCENTERDIS"},
    {u"BTPGCENTERIDLE", u"BTPGCENTERHOT", u"BTPGCENTERDN", u"BTPGCENTERDIS"},
};
constexpr PictureSet kDirectionSets[] = {
    {u"BTDIRDNIDLE", u"BTDIRDNHOT", u"BTDIRDNDN", u"BTDIRDNDIS"},
    {u"BTDIRUPIDLE", u"BTDIRUPHOT", u"BTDIRUPDN", u"BTDIRUPDIS"},
};
constexpr PictureSet kDitherSets[] = {
    {u"DITHER8IDLE", u"DITHER8HOT", u"DITHER8DN", u"DITHER8DIS"},
    {u"DITHER8BIDLE", u"DITHER8BHOT", u"DITHER8BDN", u"DITHER8BDIS"},
    {u"DITHER16IDLE", u"DITHER16HOT", u"DITHER16DN", u"DITHER16DIS"},
    {u"DITHERFSIDLE", u"DITHERFSHOT", u"DITHERFSDN", u"DITHERFSDIS"},
    {u"DITHERJVIDLE", u"DITHERJVHOT", u"DITHERJVDN", u"DITHERJVDIS"},
    {u"DITHERSTIDLE", u"DITHERSTHOT", u"DITHERSTDN", u"DITHERSTDIS"},
};
constexpr PictureSet kSortSets[] = {
    {u"BTVSIOIDLE", u"BTVSIOHOT", u"BTVSIODN", u"BTVSIODIS"},
    {u"BTVSOPIDLE", u"BTVSOPHOT", u"BTVSOPDN", u"BTVSOPDIS"},
};

// The dithering list: always these English items; the record holds its
// own code for each (list index -> `DitherMode`).
constexpr LPCTSTR kDitherItems[] = {u"Standard", u"Brighten", u"Low Res", u"Floyd Steinberg", u"Jarvis", u"Stucki"};
// Parallel to `kDitherItems`, and not in numeric order: picking item 3, Floyd Steinberg, stores
// code 2, and a record with code 2 selects item 3 again.
constexpr LONG kDitherCodes[] = {1, 3, 4, 2, 5, 6};

int DitherIndexOf(LONG code) {
    for (int i = 0; i < 6; ++i)
        if (kDitherCodes[i] == code) return i;
    // SetCurSel takes -1 as "select nothing"; StorePage then finds no valid index and leaves the
    // record's code as it was.
    return -1;
}

// Both limits are in tenths of a millimetre, the unit PieceSizeProduct returns and the record
// stores: 48.00 in times 254 is 12192, which fits the `short` paper fields.
constexpr int kPieceSizeMinimum = 10;     // 1.00 mm
constexpr int kPieceSizeMaximum = 12192;  // 1219.20 mm, 48.00 in

constexpr DWORD kFormNameBit = 0x10000;    // DM_FORMNAME
constexpr DWORD kPaperSizeBits = 0x2 | 0x4 | 0x8;  // DM_PAPERSIZE, DM_PAPERLENGTH, DM_PAPERWIDTH
constexpr short kUserPaperSize = 256;      // DMPAPER_USER

// Controls the enabling table names.
constexpr int kAlwaysRow[] = {kResolutionSlider, kResolutionPicture, kRasterRadio, kVectorRadio, kCombinedRadio,
                              kHorizontalEdit, kVerticalEdit, kCenterEngravingCheck};
constexpr int kRasterControls[] = {kRasterSpeedSlider,      kRasterSpeedDecrease,     kRasterSpeedIncrease,
                                   kRasterSpeedEdit,        kRasterPowerSlider,       kRasterPowerDecrease,
                                   kRasterPowerIncrease,    kRasterPowerEdit,         kRasterFrequencySlider,
                                   kRasterFrequencyDecrease, kRasterFrequencyIncrease, kRasterFrequencyEdit,
                                   kEngraveDirectionList,   kEngraveDirectionPicture, kDitheringList,
                                   kDitheringPicture};
constexpr int kVectorControls[] = {kVectorSpeedSlider,       kVectorSpeedDecrease,     kVectorSpeedIncrease,
                                   kVectorSpeedEdit,         kVectorPowerSlider,       kVectorPowerDecrease,
                                   kVectorPowerIncrease,     kVectorPowerEdit,         kVectorFrequencySlider,
                                   kVectorFrequencyDecrease, kVectorFrequencyIncrease, kVectorFrequencyEdit};

// Controls drawn with the text font: static texts, group boxes, radio
// buttons, check boxes and lists.
constexpr int kTextFontControls[] = {
    kResolutionGroup, kResolutionLabel, kScale1200, kScale600, kScale400, kScale300, kScale200, kScale150, kScale75,
    kJobTypeGroup, kRasterRadio, kVectorRadio, kCombinedRadio, kOptionsGroup, kCenterEngravingCheck, kCenterModeList,
    kSendToLaserCheck, kSendToManagerCheck, kPieceSizeGroup, kHorizontalLabel, kVerticalLabel, kRasterGroup,
    kRasterSpeedLabel, kRasterSpeedUnit, kRasterPowerLabel, kRasterPowerUnit, kRasterFrequencyLabel,
    kRasterFrequencyUnit, kEngraveDirectionLabel, kEngraveDirectionList, kDitheringLabel, kDitheringList, kVectorGroup,
    kVectorSpeedLabel, kVectorSpeedUnit, kVectorPowerLabel, kVectorPowerUnit, kVectorFrequencyLabel,
    kVectorSortingCheck, kVectorSortModeList};

// Empties the list first, since each page load fills it again, perhaps in another language. The
// selection is lost with the items, so LoadPage selects anew afterwards.
void FillList(CComboBox& list, CaptionList which, LONG language) {
    list.ResetContent();
    for (int i = 0; i < CaptionListCount(which); ++i)
        list.InsertString(i, CaptionListItem(which, language, i).data());
}

void AddSets(COrvSelBmpButton& button, std::span<const PictureSet> sets) {
    for (std::size_t i = 0; i < sets.size(); ++i)
        button.AddBmpSet(static_cast<int>(i), sets[i].idle, sets[i].hot, sets[i].down, sets[i].disabled);
}

}  // namespace

namespace orvale::skinui {

BOOL ReadInchMode() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return TRUE;
    std::array<WCHAR, 16> text{};
    DWORD type = REG_NONE;
    // One element is held back from the query, so the zero-filled array still ends in a null if
    // the stored string has none. A value of more than 30 bytes makes the query fail, which means
    // inches.
    DWORD bytes = sizeof(WCHAR) * (text.size() - 1);
    const LSTATUS status = RegQueryValueExW(key, u"iMeasure", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()),
                                            &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return TRUE;
    // A decimal number as the C runtime reads one: blanks, a sign, digits.
    std::string narrow;
    // Stops at the returned length or the first null. A non-ASCII character becomes '?', which
    // ends the number for strtol; text without a leading number yields 0 and so millimetres.
    for (std::size_t i = 0; i < bytes / sizeof(WCHAR) && text[i] != 0; ++i)
        narrow.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
    return std::strtol(narrow.c_str(), nullptr, 10) == 1 ? TRUE : FALSE;
}

CString FormatPieceSize(LONG tenthsOfMm, BOOL inches) {
    // Works in whole hundredths, so the text needs no floating-point formatting: 2159 tenths of a
    // millimetre give 850 in inches, shown as "8.50", and 21590 in millimetres, shown as "215.90".
    const long hundredths = inches ? static_cast<long>(std::floor(tenthsOfMm / 2.54 + 0.5)) : tenthsOfMm * 10L;
    CString text;
    text.Format(u"%d.", static_cast<int>(hundredths / 100));
    text.AppendFormat(u"%02d", static_cast<int>(hundredths % 100));
    return text;
}

double PieceSizeProduct(const CString& text, BOOL inches) {
    std::string narrow;
    for (int i = 0; i < text.GetLength() && i < 64; ++i) {
        const TCHAR ch = text[i];
        narrow.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    char* end = nullptr;
    const double value = std::strtod(narrow.c_str(), &end);
    // strtod takes the longest numeric start, so "8.5x" reads as 8.5. If there is none, `end`
    // stays at the beginning; infinity and NaN count as 0 too, and StorePage turns 0 into the
    // minimum size.
    if (end == narrow.c_str() || !std::isfinite(value)) return 0.0;
    return value * (inches ? 254.0 : 10.0);
}

}  // namespace orvale::skinui

COrvGeneralDialog::COrvGeneralDialog() : COrvPageDialog(kGeneralPage), m_bInches(ReadInchMode()) {}

void COrvGeneralDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kResolutionSlider, m_resolutionSlider);
    DDX_Control(dx, kResolutionPicture, m_resolutionPicture);
    for (int i = 0; i < kSettings; ++i) {
        DDX_Control(dx, kSettingRows[i].slider, m_sliders[i]);
        DDX_Control(dx, kSettingRows[i].decrease, m_decrease[i]);
        DDX_Control(dx, kSettingRows[i].increase, m_increase[i]);
    }
    DDX_Control(dx, kCenterModePicture, m_centerPicture);
    DDX_Control(dx, kEngraveDirectionPicture, m_directionPicture);
    DDX_Control(dx, kDitheringPicture, m_ditherPicture);
    DDX_Control(dx, kVectorSortModePicture, m_sortPicture);
    DDX_Control(dx, kCenterModeList, m_centerList);
    DDX_Control(dx, kEngraveDirectionList, m_directionList);
    DDX_Control(dx, kDitheringList, m_ditherList);
    DDX_Control(dx, kVectorSortModeList, m_sortList);
    DDX_Control(dx, kCenterEngravingCheck, m_centerCheck);
    DDX_Control(dx, kVectorSortingCheck, m_sortingCheck);
    DDX_Control(dx, kSendToLaserCheck, m_laserCheck);
    DDX_Control(dx, kSendToManagerCheck, m_managerCheck);
    for (int i = 0; i < kSettings; ++i) DDX_Text(dx, kSettingRows[i].edit, m_values[i]);
    DDX_Check(dx, kCenterEngravingCheck, m_bCenterEngraving);
    DDX_Check(dx, kVectorSortingCheck, m_bVectorSorting);
    DDX_Check(dx, kSendToLaserCheck, m_bSendToLaser);
    DDX_Check(dx, kSendToManagerCheck, m_bSendToManager);
}

BOOL COrvGeneralDialog::OnInitDialog() {
    // The controls are bound before any value is exchanged.
    m_bWriting = TRUE;
    // The base call runs the first DoDataExchange, which writes the still zero member values into
    // the edit boxes. The flag makes OnCommand drop the change messages this raises, before the
    // sliders have ranges or the record has been loaded.
    CDialog::OnInitDialog();
    m_bWriting = FALSE;
    SetUpControls();
    LoadPage();
    return TRUE;
}

// Called once, after the controls are attached and before LoadPage: positions need their ranges
// first, and ShowListPicture compares the number of picture sets added here with the number of
// list items.
void COrvGeneralDialog::SetUpControls() {
    m_resolutionSlider.SetRange(0, static_cast<int>(kResolutions.size()) - 1);
    m_resolutionSlider.SetLineSize(1);
    m_resolutionSlider.SetPageSize(1);
    m_resolutionSlider.LoadChannelBitmap(u"SLIDERCHANNELBARV");
    for (int i = 0; i < kSettings; ++i) {
        m_sliders[i].SetRange(kSettingRows[i].minimum, kSettingMaximum);
        m_sliders[i].SetLineSize(5);
        m_sliders[i].SetPageSize(10);
        m_sliders[i].LoadChannelBitmap(u"SLIDERCHANNELBAR");
        m_increase[i].LinkSlider(&m_sliders[i], COrvSpinBmpButton::Increase);
        m_increase[i].LoadAllBitmaps(u"SPINCOLDUP", u"SPINHOTUP", u"SPINDNUP", u"SPINDISUP");
        m_increase[i].SizeToContent();
        m_decrease[i].LinkSlider(&m_sliders[i], COrvSpinBmpButton::Decrease);
        m_decrease[i].LoadAllBitmaps(u"SPINCOLDDN", u"SPINHOTDN", u"SPINDNDN", u"SPINDISDN");
        m_decrease[i].SizeToContent();
    }
    for (const ResolutionStep& step : kResolutions)
        m_resolutionPicture.AddBmpSet(static_cast<int>(&step - kResolutions.data()), step.idle, step.hot, step.down,
                                      step.disabled);
    m_resolutionPicture.LinkSlider(&m_resolutionSlider);
    AddSets(m_centerPicture, kCenterSets);
    m_centerPicture.LinkList(&m_centerList);
    AddSets(m_directionPicture, kDirectionSets);
    m_directionPicture.LinkList(&m_directionList);
    AddSets(m_ditherPicture, kDitherSets);
    m_ditherPicture.LinkList(&m_ditherList);
    AddSets(m_sortPicture, kSortSets);
    m_sortPicture.LinkList(&m_sortList);
    for (COrvCheckBox* box : {&m_centerCheck, &m_sortingCheck, &m_laserCheck, &m_managerCheck}) {
        // The null test creates the brush at most once; the four boxes then receive a pointer to
        // the same member.
        if (m_pageBrush.m_hObject == nullptr) m_pageBrush.CreateSolidBrush(kPageColor);
        box->SetBackgroundBrush(&m_pageBrush);
    }
}

void COrvGeneralDialog::ApplyFonts() { m_labels.Fit(*this, kTextFontControls, SkinApp().TextFont()); }

void COrvGeneralDialog::CaptionControls(LONG language) {
    for (const ControlText& caption : PageCaptions(CaptionPage::General, language))
        SetDlgItemText(caption.control, caption.text.data());
    FillList(m_centerList, CaptionList::CenterMode, language);
    FillList(m_sortList, CaptionList::VectorSortMode, language);
    FillList(m_directionList, CaptionList::EngraveDirection, language);
    // Comes after the texts are set, because Fit measures the current caption, and before FitList,
    // because Fit discards the narrowed fonts and FitList adds to the same store. The other way
    // round, the lists would lose the fonts just made for them.
    ApplyFonts();
    for (CComboBox* list : {&m_centerList, &m_sortList, &m_directionList}) m_labels.FitList(*list, SkinApp().TextFont());
}

void COrvGeneralDialog::LoadPage() {
    if (m_hWnd == nullptr) return;
    const JobRecord& record = WorkingRecord();
    CaptionControls(record.Language);
    m_centerList.SetCurSel(record.CenterMode);
    m_sortList.SetCurSel(record.VectorSortMode);
    m_directionList.SetCurSel(record.EngraveDirection);

    int resolution = kDefaultResolutionPosition;
    for (std::size_t i = 0; i < kResolutions.size(); ++i)
        if (kResolutions[i].dpi == record.dmPublic.dmPrintQuality) resolution = static_cast<int>(i);
    m_resolutionSlider.SetPos(resolution);
    ShowResolution(resolution);

    // Job type codes are 1 for raster, 0 for vector and 2 for combined; any other value leaves the
    // radio buttons as they are. All three buttons are set explicitly because BM_SETCHECK does not
    // clear the others of a group.
    if (record.JobType == 1 || record.JobType == 0 || record.JobType == 2) {
        const int checked = record.JobType == 1 ? kRasterRadio : record.JobType == 0 ? kVectorRadio : kCombinedRadio;
        for (int radio : {kRasterRadio, kVectorRadio, kCombinedRadio})
            GetDlgItem(radio)->SendMessage(BM_SETCHECK, radio == checked ? BST_CHECKED : BST_UNCHECKED);
    }

    // Without the flag each text would raise EN_CHANGE and go through PieceSizeEditChanged, which
    // replaces sizes outside the limits; loading shows the record's size as it stands.
    m_bWriting = TRUE;
    SetDlgItemText(kHorizontalEdit, FormatPieceSize(record.dmPublic.dmPaperWidth, m_bInches));
    SetDlgItemText(kVerticalEdit, FormatPieceSize(record.dmPublic.dmPaperLength, m_bInches));
    m_bWriting = FALSE;
    const std::u16string group = PieceSizeGroupCaption(record.Language, m_bInches).substr(0, 49);
    SetDlgItemText(kPieceSizeGroup, group.c_str());

    m_bCenterEngraving = record.CenterEngraving != 0 ? 1 : 0;
    m_bSendToLaser = record.SendToLaser != 0 ? 1 : 0;
    m_bSendToManager = record.SendToManager != 0 ? 1 : 0;
    for (int i = 0; i < kSettings; ++i) {
        // With the value set before the slider, a repaint notification for an in-range setting
        // finds both equal, and SliderMoved writes nothing back.
        m_values[i] = record.*kSettingRows[i].field;
        m_sliders[i].SetPos(m_values[i]);
    }

    m_ditherList.ResetContent();
    for (int i = 0; i < 6; ++i) m_ditherList.InsertString(i, kDitherItems[i]);
    m_ditherList.SetCurSel(DitherIndexOf(record.DitherMode));
    // Fit treats this list like the labels and may have given it a narrowed font; here it gets the
    // plain text font back.
    m_ditherList.SetFont(SkinApp().TextFont(), FALSE);

    // The record keeps the opposite sense: 0 in `VectorSortingOff` shows as a ticked box, and
    // StorePage inverts it again.
    m_bVectorSorting = record.VectorSortingOff == 0 ? 1 : 0;

    for (int list : {kCenterModeList, kEngraveDirectionList, kDitheringList, kVectorSortModeList})
        ShowListPicture(list);
    m_resolutionPicture.FollowSlider();

    // Has to run before ApplyEnabling, which asks the check boxes for their state and not the
    // member values: until the values are written, the boxes may still show an earlier state.
    WriteValues();
    ApplyEnabling();
}

void COrvGeneralDialog::StorePage() {
    if (m_hWnd == nullptr) return;
    ReadValues();
    JobRecord& record = WorkingRecord();
    const int resolution = m_resolutionSlider.GetPos();
    if (resolution >= 0 && resolution < static_cast<int>(kResolutions.size()))
        record.dmPublic.dmPrintQuality = static_cast<short>(kResolutions[resolution].dpi);

    const int jobType = CheckedJobType();
    if (jobType >= 0) record.JobType = jobType;

    CString text;
    for (auto [edit, field] : {std::pair{kHorizontalEdit, &DEVMODEW::dmPaperWidth},
                               std::pair{kVerticalEdit, &DEVMODEW::dmPaperLength}}) {
        GetDlgItemText(edit, text);
        double product = PieceSizeProduct(text, m_bInches);
        // A zero product means a box left blank, at 0 or without a number, which the edit handler
        // lets stand while the user types; it is stored as the minimum, 1.00 mm.
        if (product == 0.0) product = kPieceSizeMinimum;
        // Rounds to the nearest tenth of a millimetre: 8.27 inches give 2100.58 and are stored as
        // 2101.
        record.dmPublic.*field = static_cast<short>(std::floor(product + 0.5));
    }
    record.dmPublic.dmPaperSize = kUserPaperSize;
    // dmFields says which DEVMODE members hold valid data. Clearing the form name bit and setting
    // the three size bits makes the width and length above count instead of a named form.
    record.dmPublic.dmFields = (record.dmPublic.dmFields & ~kFormNameBit) | kPaperSizeBits;

    record.Reserved1 = 0;
    record.SendToLaser = m_bSendToLaser != 0 ? 1 : 0;
    record.SendToManager = m_bSendToManager != 0 ? 1 : 0;
    record.CenterEngraving = m_bCenterEngraving != 0 ? 1 : 0;
    record.CenterMode = m_centerList.GetCurSel();
    record.VectorSortingOff = m_bVectorSorting != 0 ? 0 : 1;
    record.VectorSortMode = m_sortList.GetCurSel();
    record.EngraveDirection = m_directionList.GetCurSel() == 1 ? 1 : 0;
    if (const int dither = m_ditherList.GetCurSel(); dither >= 0 && dither < 6)
        record.DitherMode = kDitherCodes[dither];
    for (int i = 0; i < kSettings; ++i) record.*kSettingRows[i].field = m_values[i];
}

int COrvGeneralDialog::CheckedJobType() const {
    auto checked = [&](int id) { return GetDlgItem(id)->SendMessage(BM_GETCHECK) == BST_CHECKED; };
    if (checked(kRasterRadio)) return 1;
    if (checked(kVectorRadio)) return 0;
    if (checked(kCombinedRadio)) return 2;
    return -1;
}

void COrvGeneralDialog::EnableControl(int id, BOOL enable) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void COrvGeneralDialog::ApplyEnabling() {
    const BOOL page = WorkingRecord().UpdateFirmware == 0;
    const BOOL centring = m_centerCheck.GetCheck() == BST_CHECKED;
    const BOOL sorting = m_sortingCheck.GetCheck() == BST_CHECKED;
    for (int id : kAlwaysRow) EnableControl(id, page);
    EnableControl(kCenterModeList, page && centring);
    EnableControl(kCenterModePicture, page && centring);
    const int jobType = CheckedJobType();
    // The early return needs an enabled page: with `UpdateFirmware` set, the code runs on even
    // when no job type is checked, so the raster and vector rows are disabled too.
    if (page && jobType < 0) return;  // only the first two rows apply
    // Excluding the other type lets code 2, combined, satisfy both tests; type 1 enables the
    // raster rows alone and type 0 the vector rows alone.
    const BOOL raster = page && jobType != 0;
    const BOOL vector = page && jobType != 1;
    for (int id : kRasterControls) EnableControl(id, raster);
    for (int id : kVectorControls) EnableControl(id, vector);
    EnableControl(kVectorSortingCheck, vector);
    EnableControl(kVectorSortModeList, vector && sorting);
    EnableControl(kVectorSortModePicture, vector && sorting);
}

void COrvGeneralDialog::ShowResolution(int position) {
    const int shown = position >= 0 && position < static_cast<int>(kResolutions.size()) ? position
                                                                                       : kDefaultResolutionPosition;
    SetDlgItemText(kResolutionLabel, kResolutions[shown].label);
    m_resolutionPicture.FollowSlider();
}

void COrvGeneralDialog::ShowListPicture(int listId) {
    struct Link {
        int list;
        CComboBox* box;
        COrvSelBmpButton* picture;
    };
    const Link links[] = {{kCenterModeList, &m_centerList, &m_centerPicture},
                          {kEngraveDirectionList, &m_directionList, &m_directionPicture},
                          {kDitheringList, &m_ditherList, &m_ditherPicture},
                          {kVectorSortModeList, &m_sortList, &m_sortPicture}};
    for (const Link& link : links) {
        if (link.list != listId) continue;
        // The selected index works as a set number only when list and picture have equally many
        // entries. A list that is still empty or filled differently leaves the picture untouched.
        if (link.picture->GetSetCount() != link.box->GetCount()) return;
        link.picture->SelectSet(link.box->GetCurSel());
        link.picture->Invalidate(FALSE);
    }
}

// Setting an edit box's text sends EN_CHANGE before the call returns, so a flag held just around
// UpdateData is enough. The call writes the check boxes as well as the numbers, so a member that
// lags behind its control would overwrite what the user chose.
void COrvGeneralDialog::WriteValues() {
    m_bWriting = TRUE;
    UpdateData(FALSE);
    m_bWriting = FALSE;
}

BOOL COrvGeneralDialog::ReadValues() { return UpdateData(TRUE); }

// Limits a typed setting and moves its slider along. Typing 150 becomes 100, and 0 becomes 1 for a
// speed but stays for a power. Text that is not an integer ends the method before anything moves.
void COrvGeneralDialog::SettingEditChanged(Setting setting) {
    if (!ReadValues()) return;
    int& value = m_values[setting];
    const int original = value;
    if (value < kSettingRows[setting].minimum) value = kSettingRows[setting].minimum;
    if (value > kSettingMaximum) value = kSettingMaximum;
    m_sliders[setting].SetPos(value);
    m_sliders[setting].Invalidate(FALSE);
    // The text is rewritten after a correction only: "050" reads as 50, lies in range and stays as
    // typed.
    if (value != original) WriteValues();
}

void COrvGeneralDialog::PieceSizeEditChanged(int editId) {
    CString text;
    GetDlgItemText(editId, text);
    const double product = PieceSizeProduct(text, m_bInches);
    LPCTSTR replacement = nullptr;
    // Zero is let through so that the box can be cleared or a "0." begun without being
    // overwritten. In inches "0.03" gives 7.62, below 10, and becomes "0.04", the first hundredth
    // above the limit at 10.16.
    if (product < kPieceSizeMinimum && product != 0.0) replacement = m_bInches ? u"0.04" : u"1.00";
    else if (product > kPieceSizeMaximum) replacement = m_bInches ? u"48.00" : u"1219.20";
    // This write is not covered by `m_bWriting`, so EN_CHANGE calls the method once more. It ends
    // there because each replacement lies within the limits: 10.16 or 10 at the lower end, 12192
    // at the upper.
    if (replacement != nullptr) SetDlgItemText(editId, replacement);
}

void COrvGeneralDialog::SliderMoved(CWnd* control) {
    if (control == nullptr) return;
    // The resolution slider has no entry in `m_values`; StorePage reads its position directly, so
    // updating label and picture is enough.
    if (control->m_hWnd == m_resolutionSlider.m_hWnd) {
        ShowResolution(m_resolutionSlider.GetPos());
        return;
    }
    for (int i = 0; i < kSettings; ++i) {
        if (control->m_hWnd != m_sliders[i].m_hWnd) continue;
        const int position = m_sliders[i].GetPos();
        // Slider repaints lead here too, so this test keeps an unmoved slider from rewriting the
        // edit boxes each time. It also ends the round trip after SettingEditChanged has moved the
        // slider to the typed value.
        if (position == m_values[i]) return;
        m_values[i] = position;
        WriteValues();
        return;
    }
}

BOOL COrvGeneralDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        if (m_bWriting) return TRUE;
        if (id == kHorizontalEdit || id == kVerticalEdit) {
            PieceSizeEditChanged(id);
            return TRUE;
        }
        for (int i = 0; i < kSettings; ++i) {
            if (kSettingRows[i].edit == id) {
                SettingEditChanged(static_cast<Setting>(i));
                return TRUE;
            }
        }
    } else if (code == CBN_SELCHANGE) {
        if (id == kCenterModeList || id == kEngraveDirectionList || id == kDitheringList || id == kVectorSortModeList) {
            ShowListPicture(id);
            return TRUE;
        }
    } else if (code == BN_CLICKED) {
        switch (id) {
            case kRasterRadio:
            case kVectorRadio:
            case kCombinedRadio: {
                const BOOL result = COrvPageDialog::OnCommand(wParam, lParam);
                ReadValues();
                if (GetDlgItem(id)->SendMessage(BM_GETCHECK) == BST_CHECKED) ApplyEnabling();
                return result;
            }
            case kCenterEngravingCheck:
            case kVectorSortingCheck: {
                const BOOL result = COrvPageDialog::OnCommand(wParam, lParam);
                // Keeps the members level with the controls after the click. WriteValues later
                // writes them all, and a tick missing from the members would be undone by the next
                // slider movement.
                ReadValues();
                const BOOL checked = (id == kCenterEngravingCheck ? m_centerCheck : m_sortingCheck).GetCheck() ==
                                     BST_CHECKED;
                const int list = id == kCenterEngravingCheck ? kCenterModeList : kVectorSortModeList;
                const int picture = id == kCenterEngravingCheck ? kCenterModePicture : kVectorSortModePicture;
                // A disabled check box gets no clicks, so the tick alone decides here, without the
                // page and job type terms that ApplyEnabling uses.
                EnableControl(list, checked);
                EnableControl(picture, checked);
                return result;
            }
            case kSendToLaserCheck:
            case kSendToManagerCheck: {
                const BOOL result = COrvPageDialog::OnCommand(wParam, lParam);
                ReadValues();
                return result;
            }
            default:
                break;
        }
    }
    return COrvPageDialog::OnCommand(wParam, lParam);
}

// A slider tells its page whenever it repaints (also after a spin button or
// picture button moved it): the page follows its position.
BOOL COrvGeneralDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const BOOL handled = COrvPageDialog::OnNotify(wParam, lParam, result);
    if (header != nullptr && header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
        const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
        // CDDS_PREPAINT opens a paint cycle, so later stages of the same cycle cause no second
        // update. FromHandlePermanent gives null for a window without a lasting object, and
        // SliderMoved ignores null.
        if (draw->dwDrawStage == CDDS_PREPAINT) SliderMoved(CWnd::FromHandlePermanent(header->hwndFrom));
    }
    return handled;
}

void COrvGeneralDialog::OnHScroll(UINT code, UINT position, CWnd* control) {
    COrvPageDialog::OnHScroll(code, position, control);
    // SliderMoved reads the position back from the slider, since the `position` argument carries a
    // value for thumb codes only, not for line and page steps.
    SliderMoved(control);
}

void COrvGeneralDialog::OnVScroll(UINT code, UINT position, CWnd* control) {
    COrvPageDialog::OnVScroll(code, position, control);
    SliderMoved(control);
}

HBRUSH COrvGeneralDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
    HBRUSH brush = COrvPageDialog::OnCtlColor(dc, control, ctlColor);
    // Transparent text lets the background brush show behind captions in place of the device
    // context's background colour.
    if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN) dc->SetBkMode(TRANSPARENT);
    return brush;
}
