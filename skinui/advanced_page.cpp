/*
 * Runs the page that lists, loads and saves engraving setting files and picks the language, the
 * classic look and a firmware file. LoadFromRecord carries values from WorkingRecord() to the
 * controls and StorePage carries them back; edits in the controls reach the record only through
 * StorePage. OnSave calls StorePage and then writes the record out, while OnLoad copies a listed
 * file's block over the record and shows it. RefillFileList reads the files ahead of time, so
 * loading needs no disk access. m_fileNames runs parallel to the list's rows and has to be cleared
 * and filled with them.
 */
#include "skinui/advanced_page.h"

#include "skinui/captions.h"
#include "skinui/configuration_folder.h"
#include "skinui/resource_ids.h"
#include "skinui/skin_app.h"
#include "skinui/skin_colors.h"

#include "commdlg.h"
#include "shlobj.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace orvale::skinui;
using orvale::common::kJobRecordSize;
using orvale::common::RecordText;
using orvale::common::SetRecordText;

namespace {

constexpr DWORD kRecordBytes = static_cast<DWORD>(kJobRecordSize);
constexpr int kPathBuffer = 261;       // file and folder names as the choosers give them
constexpr int kFileTitleBuffer = 100;  // the save chooser's file title
constexpr int kColumnCount = 9;
constexpr int kColumnWidths[kColumnCount] = {175, 85, 68, 115, 112, 115, 90, 110, 118};
// These stand only while the columns are being made: LoadFromRecord, later in OnInitDialog, has
// CaptionFor replace them with headings in the record's language and the user's unit.
constexpr LPCTSTR kInitialHeadings[kColumnCount] = {u"File Name",    u"Job Type",     u"Resolution",
                                                    u"Piece Size (inch)", u"Raster Speed", u"Raster Power",
                                                    u"Freq.",        u"Vector Speed", u"Vector Power"};
constexpr int kProgressEnd = 20;
// The box and gap before a check box's caption, in pixels.
constexpr int kCheckBoxSpace = 18;

constexpr LPCTSTR kWarning = u"Warning";
constexpr LPCTSTR kFailToOpen = u"Fail to open the file!";
constexpr LPCTSTR kFailToSave = u"Fail to save data in the file!";
constexpr LPCTSTR kLoadCaption = u"Load Engraving Setting";
constexpr LPCTSTR kNothingSelected = u"No file in the list is selected!\nPlease select the file that you want to load.";
constexpr LPCTSTR kBrowsePrompt = u"Select the folder where the engraving setting (.dat) files are located.\n";

// The resolution as the General tab labels it; any other value reads as 600.
LPCTSTR ResolutionLabel(int dpi) {
    // The shorter labels are padded with spaces to the eight characters of "1200 DPI".
    switch (dpi) {
        case 1200: return u"1200 DPI";
        case 400: return u" 400 DPI";
        case 300: return u" 300 DPI";
        case 200: return u" 200 DPI";
        case 150: return u" 150 DPI";
        case 75: return u"  75 DPI";
        default: return u" 600 DPI";
    }
}

// A length in tenths of a millimetre with two decimals: hundredths of an
// inch rounded, or hundredths of a millimetre.
CString TwoDecimals(int tenthsOfMillimetre, BOOL inches) {
    // 2100 (210 mm) in inches: 2100 / 2.54 = 826.77, plus 0.5 and cut to 827, shown as "8.27". In
    // millimetres it becomes 21000, shown as "210.00". The %02d keeps the zero in a value such as
    // "8.05".
    const int hundredths = inches ? static_cast<int>(tenthsOfMillimetre / 2.54 + 0.5) : tenthsOfMillimetre * 10;
    CString text;
    text.Format(u"%d.%02d", hundredths / 100, hundredths % 100);
    return text;
}

// "iMeasure" of the user's regional settings: 1, or a value that cannot be
// read, means inches; any other number millimetres.
BOOL RegionMeasuresInInches() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return TRUE;
    WCHAR text[16] = {};
    DWORD type = REG_NONE;
    // One unit is held back so that the zeroed buffer stays terminated even if the registry value
    // is stored without its zero. A value too long for the rest makes the query fail, which reads
    // as inches.
    DWORD bytes = sizeof(text) - sizeof(WCHAR);
    const LSTATUS status = RegQueryValueExW(key, u"iMeasure", nullptr, &type, reinterpret_cast<LPBYTE>(text), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return TRUE;
    const std::size_t length = bytes / sizeof(WCHAR);
    std::size_t i = 0;
    while (i < length && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < length && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long value = 0;
    // Digits are added only while the value is below 100000000, so it stops at 999999999 at most
    // and cannot overflow a 32-bit long. Reading ends at the first other character: "1x" counts as
    // 1, while an empty text gives 0 and so millimetres.
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (value < 100000000) value = value * 10 + (text[i] - u'0');
    return (negative ? -value : value) == 1;
}

BOOL FolderExists(LPCTSTR folder) {
    // An empty name, which DocumentsFolder returns on failure, gets INVALID_FILE_ATTRIBUTES as
    // well and so counts as no folder.
    const DWORD attributes = ::GetFileAttributesW(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The whole content of an acceptable settings file in a new zeroed row
// block, or null: exactly one record long, read in full, and of the working
// record's layout version.
void* ReadAcceptableFile(LPCTSTR path) {
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    void* block = COrvOwnerDrawList::AllocateRowBlock(kRecordBytes);
    DWORD read = 0;
    const BOOL ok = block != nullptr && ::ReadFile(file, block, kRecordBytes, &read, nullptr);
    ::CloseHandle(file);
    // ReadFile also succeeds on a shorter file and just reports fewer bytes, hence the count test;
    // FillFileList turns longer files away before calling this. The block is later read and copied
    // as a JobRecord without conversion, so one of another layout version would be misread. When
    // the allocation failed, ok is false and the null block is not looked into.
    const bool accepted = ok && read == kRecordBytes &&
                          static_cast<const JobRecord*>(block)->PrivateVersion == WorkingRecord().PrivateVersion;
    if (!accepted && block != nullptr) {
        ::LocalFree(block);
        return nullptr;
    }
    return block;
}

// Stores a path into a record field only when it fits; a longer one leaves
// the field as it was rather than cutting the path short.
template <std::size_t N>
void StorePathField(WCHAR (&field)[N], const CString& path) {
    if (FitsRecordPath(path.Str())) SetRecordText(field, path.Str());
}

// The chooser can take a selection only once it is set up, which BFFM_INITIALIZED announces. TRUE
// says that the last argument is a path string and not an item ID list; it is the lParam OnBrowse
// put in BROWSEINFOW.
int CALLBACK SelectInitialFolder(HWND chooser, UINT message, LPARAM, LPARAM folder) {
    if (message == BFFM_INITIALIZED) ::SendMessageW(chooser, BFFM_SETSELECTIONW, TRUE, folder);
    return 0;
}

}  // namespace

// The unit is read once, when the page object is made. Headings and piece sizes both go by
// m_bInches, so they agree even if the regional setting changes meanwhile.
COrvAdvancedDialog::COrvAdvancedDialog() : COrvPageDialog(kAdvancedPage), m_bInches(RegionMeasuresInInches()) {}

// DDX_Control ties the members to their windows the first time this runs, inside
// CDialog::OnInitDialog, so the members are usable only after that call. The two check states move
// with UpdateData in either direction; the folder, the firmware file and the language are not
// exchanged here but read and set directly.
void COrvAdvancedDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kAdvBrowse, m_btnBrowse);
    DDX_Control(dx, kAdvLoad, m_btnLoad);
    DDX_Control(dx, kAdvSave, m_btnSave);
    DDX_Control(dx, kAdvFirmwareLoad, m_btnLoadFirmware);
    DDX_Control(dx, kAdvFirmwareCheck, m_chkUpdateFirmware);
    DDX_Control(dx, kAdvClassicUI, m_chkClassicUI);
    DDX_Control(dx, kAdvFileList, m_fileList);
    DDX_Control(dx, kAdvProgress, m_progress);
    DDX_Control(dx, kAdvLanguageList, m_languageList);
    DDX_Control(dx, kAdvFolder, m_folder);
    DDX_Control(dx, kAdvFirmwareFile, m_firmwareFile);
    DDX_Check(dx, kAdvFirmwareCheck, m_nUpdateFirmware);
    DDX_Check(dx, kAdvClassicUI, m_nClassicUI);
}

BOOL COrvAdvancedDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // An empty string means the documents folder has not been asked for yet. This must come before
    // LoadFromRecord, which calls DocumentsFolder.
    m_szDocuments[0] = 0;
    for (COrvHoverBmpButton* button : {&m_btnBrowse, &m_btnLoad, &m_btnSave, &m_btnLoadFirmware}) {
        button->LoadAllBitmaps(u"BTIDLEIN", u"BTHOTIN", u"BTDOWNIN", u"BTDISIN");
        button->SizeToContent();
    }
    // A brush already held is kept, so initialising the page again does not try to attach a second
    // GDI object to m_pageBrush.
    if (m_pageBrush.m_hObject == nullptr) m_pageBrush.CreateSolidBrush(kPageColor);
    m_chkUpdateFirmware.SetBackgroundBrush(&m_pageBrush);
    m_chkClassicUI.SetBackgroundBrush(&m_pageBrush);
    CFont* text = SkinApp().TextFont();
    for (int id : {kAdvFolderLabel, kAdvFirmwareLabel, kAdvLanguageLabel, kAdvConfigurationGroup, kAdvFirmwareGroup,
                   kAdvLanguageList, kAdvFirmwareCheck, kAdvClassicUI, kAdvFolder, kAdvFirmwareFile})
        if (CWnd* control = GetDlgItem(id)) control->SetFont(text, FALSE);

    m_fileList.RecomputeRowHeight();
    // The leftmost column is deleted until the call fails because none is left. The new ones then
    // get the indexes 0 to 8 on which CaptionFor and CellOf depend.
    while (m_fileList.DeleteColumn(0)) {
    }
    for (int column = 0; column < kColumnCount; ++column)
        m_fileList.InsertColumn(column, kInitialHeadings[column], column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER,
                                kColumnWidths[column]);
    m_fileList.SetBkColor(kPageColor);
    m_fileList.SetCellSource([this](const JobRecord& record, int column) { return CellOf(record, column); });

    // Needs the columns and the cell source set up above, since it sets the headings and fills the
    // rows.
    LoadFromRecord(true);

    m_progress.SetRange(0, kProgressEnd);
    m_progress.SetStep(1);
    m_progress.ShowWindow(SW_HIDE);
    return TRUE;
}

// Renews only the captions and the enabling. Values are not read again from the record, so edits
// not yet stored stay in the controls, and an unstored language choice still decides the captions.
void COrvAdvancedDialog::LoadPage() {
    CaptionFor(ChosenLanguage());
    ApplyEnablingRule();
}

// With full false, as OnLoad calls it, the shown folder, the file list and the classic UI choice
// stay as they are even where the loaded record holds others. The next StorePage then writes the
// shown ones into the record.
void COrvAdvancedDialog::LoadFromRecord(bool full) {
    const JobRecord& record = WorkingRecord();
    CaptionFor(record.Language);
    FillLanguageList(record.Language);
    m_nUpdateFirmware = record.UpdateFirmware != 0 ? 1 : 0;
    m_firmwareFile.SetWindowText(CString(RecordText(record.FirmwareFile)));
    if (full) {
        // The check box is the reverse of the field: NewUI 0 shows it checked. StorePage turns it
        // back the same way.
        m_nClassicUI = record.NewUI == 0 ? 1 : 0;
        const CString folder(ResolveConfigurationFolder(RecordText(record.ConfigurationFolder),
                                                        DocumentsFolder().Str()));
        m_folder.SetWindowText(folder);
        if (FolderExists(folder)) RefillFileList(folder);
    }
    // Comes after the check members are set, as it copies them to the boxes; the enabling rule
    // then reads the same member.
    UpdateData(FALSE);
    ApplyEnablingRule();
}

void COrvAdvancedDialog::StorePage() {
    UpdateData(TRUE);
    JobRecord& record = WorkingRecord();
    // Both flags are cleared on each store, whatever a loaded file had in them.
    record.Raster3D = 0;
    record.RasterStamp = 0;
    // GetCurSel is -1 when nothing is selected; the record then keeps its language.
    const int language = m_languageList.GetCurSel();
    if (language >= 0 && language < kCaptionLanguageCount) record.Language = language;
    record.NewUI = m_nClassicUI != 0 ? 0 : 1;
    record.UpdateFirmware = m_nUpdateFirmware != 0 ? 1 : 0;
    CString firmware;
    m_firmwareFile.GetWindowText(firmware);
    StorePathField(record.FirmwareFile, firmware);
    StorePathField(record.ConfigurationFolder, FolderShown());
}

LONG COrvAdvancedDialog::ChosenLanguage() const {
    const int chosen = m_languageList.GetCurSel();
    return chosen >= 0 && chosen < kCaptionLanguageCount ? chosen : WorkingRecord().Language;
}

void COrvAdvancedDialog::CaptionFor(LONG language) {
    for (const ControlText& caption : PageCaptions(CaptionPage::Advanced, language))
        SetDlgItemText(caption.control, CString(caption.text));
    for (int column = 0; column < kColumnCount; ++column) {
        const std::u16string heading = FileListHeadingText(language, column, m_bInches != FALSE);
        WCHAR text[256] = {};
        // At most 255 units are copied into the zeroed buffer of 256, so the heading stays
        // terminated however long it is.
        heading.copy(text, 255);
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        m_fileList.SendMessage(LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    }
    if (m_fileList.m_header.m_hWnd != nullptr) m_fileList.m_header.Invalidate();
    // FitCaption measures the text the control holds, so the captions have to be set first. Each
    // control has a font object of its own, because it goes on using that font after the call.
    for (std::size_t i = 0; i < std::size(kFittedControls); ++i) FitCaption(kFittedControls[i], m_fittedFonts[i]);
    // Selecting from code sends no CBN_SELCHANGE, so this does not lead back into
    // OnLanguageChanged.
    m_languageList.SetCurSel(CaptionLanguage(language));
}

void COrvAdvancedDialog::FitCaption(int id, CFont& fitted) {
    CWnd* control = GetDlgItem(id);
    CFont* text = SkinApp().TextFont();
    if (control == nullptr || text == nullptr || text->m_hObject == nullptr) return;
    CString caption;
    control->GetWindowText(caption);
    CRect client;
    control->GetClientRect(&client);
    const bool checkBox = id == kAdvFirmwareCheck || id == kAdvClassicUI;
    const int room = client.Width() - (checkBox ? kCheckBoxSpace : 0);
    CClientDC dc(control);
    // A fresh DC holds the system font, so the text font is selected to measure the caption as it
    // will be drawn. The old font goes back before the DC is released.
    CFont* old = dc.SelectObject(text);
    const CSize extent = dc.GetTextExtent(caption);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    // The control lets go of the last fitted font before it is replaced.
    control->SetFont(text, FALSE);
    fitted.DeleteObject();
    // A caption wider than its control is set in a narrowed face of the
    // text font rather than cut off.
    if (room > 0 && extent.cx > room) {
        LOGFONTW font{};
        text->GetLogFont(&font);
        // The average width shrinks in proportion: with an average of 5, room for 100 pixels and a
        // caption of 125, it is 5 * 100 / 125 = 4. The floor of 1 matters because a width of 0
        // would ask for the font's normal width. If the font cannot be made, the control keeps the
        // text font.
        font.lfWidth = std::max<LONG>(1, metrics.tmAveCharWidth * room / extent.cx);
        if (fitted.CreateFontIndirect(&font)) control->SetFont(&fitted);
    }
    control->Invalidate();
}

void COrvAdvancedDialog::FillLanguageList(LONG language) {
    m_languageList.ResetContent();
    // A language's position in the list is its number. StorePage and ChosenLanguage take GetCurSel
    // as the language itself, so the order must not change.
    for (int index = 0; index < kCaptionLanguageCount; ++index)
        m_languageList.InsertString(index, CString(LanguageName(index)));
    m_languageList.SetCurSel(CaptionLanguage(language));
}

// Updating firmware and working with setting files exclude each other: one group of controls is
// enabled exactly when the other is not. The rule reads m_nUpdateFirmware and not the box, so
// UpdateData(TRUE) has to run first after a click.
void COrvAdvancedDialog::ApplyEnablingRule() {
    const BOOL firmware = m_nUpdateFirmware != 0;
    for (int id : {kAdvFirmwareFile, kAdvFirmwareLoad})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(firmware);
    for (int id : {kAdvFolder, kAdvBrowse, kAdvFileList, kAdvLoad, kAdvSave})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(!firmware);
}

// --- The settings file list -----------------------------------------------------------------

void COrvAdvancedDialog::RefillFileList(const CString& folder) {
    // Rows and names are emptied together, or OnLoad would pair a row with another file's name.
    m_fileList.DeleteAllItems();
    m_fileNames.clear();
    // When no file carries the record's configuration name, the first row is selected, so Load has
    // something to work on in any list that is not empty.
    if (!FillFileList(folder) && m_fileList.GetItemCount() > 0)
        m_fileList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Adds a row for each acceptable file in the folder and returns TRUE when one of them was selected
// because its name is the record's ConfigurationName.
BOOL COrvAdvancedDialog::FillFileList(const CString& folder) {
    CString pattern = folder;
    pattern += u"\\*.DAT";
    const CString configuration(RecordText(WorkingRecord().ConfigurationName));
    BOOL preselected = FALSE;
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        // FindNextFile steps to the next entry and returns whether more follow it, so the last
        // file is still handled in the pass that sets more to FALSE. The finder's details are
        // valid only after this call.
        more = finder.FindNextFile();
        // Files of another size are dropped by their directory entry alone, without being opened.
        if (finder.IsDirectory() || finder.GetLength() != kRecordBytes) continue;
        void* block = ReadAcceptableFile(finder.GetFilePath());
        if (block == nullptr) continue;
        const auto& record = *static_cast<const JobRecord*>(block);
        const int row = m_fileList.AppendRow(finder.GetFileTitle(), block);
        if (row < 0) continue;
        // The cells' texts are the row's sub-item texts too, for whoever
        // reads the list rather than looks at it.
        for (int column = 1; column < kColumnCount; ++column) {
            const FileListCell cell = CellOf(record, column);
            CString text = cell.text;
            // A bar cell carries a number and no text, so its sub-item text is made here, for
            // example "50%".
            if (cell.kind == FileListCell::Kind::Bar) text.Format(u"%d%%", cell.percent);
            m_fileList.SetItemText(row, column, text);
        }
        // Added only once the row exists, so that entry i belongs to row i. The name keeps its
        // extension, as ConfigurationName does, while the first column shows the title without it.
        m_fileNames.push_back(finder.GetFileName());
        if (finder.GetFileName() == configuration) {
            m_fileList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_fileList.EnsureVisible(row, FALSE);
            preselected = TRUE;
        }
    }
    return preselected;
}

// Serves both the list's cell source and the sub-item texts FillFileList sets. Column 0 falls to
// the default and comes back empty, since its text is the title given to AppendRow. The job type's
// word follows the language stored in that file, not the one chosen on the page.
FileListCell COrvAdvancedDialog::CellOf(const JobRecord& record, int column) const {
    FileListCell cell;
    switch (column) {
        case 1: cell.text = CString(FileJobTypeWord(record.Language, record.JobType)); break;
        case 2: cell.text = ResolutionLabel(record.dmPublic.dmPrintQuality); break;
        case 3:
            // Paper sizes are in tenths of a millimetre: 6096 by 3048 reads "24.00 x 12.00" in
            // inches.
            cell.text = TwoDecimals(record.dmPublic.dmPaperWidth, m_bInches) + u" x " +
                        TwoDecimals(record.dmPublic.dmPaperLength, m_bInches);
            break;
        case 4: cell = {FileListCell::Kind::Bar, {}, static_cast<int>(record.RasterSpeed)}; break;
        case 5: cell = {FileListCell::Kind::Bar, {}, static_cast<int>(record.RasterPower)}; break;
        case 6: cell.text.Format(u"%d", static_cast<int>(record.RasterFrequency)); break;
        case 7: cell = {FileListCell::Kind::Bar, {}, static_cast<int>(record.VectorSpeed)}; break;
        case 8: cell = {FileListCell::Kind::Bar, {}, static_cast<int>(record.VectorPower)}; break;
        default: break;
    }
    return cell;
}

// --- Folders ---------------------------------------------------------------------------------

CString COrvAdvancedDialog::DocumentsFolder() {
    // The shell is asked until it succeeds once and the result is kept. A failure leaves the
    // string empty, so the caller gets an empty path and the next call tries again.
    if (m_szDocuments[0] == 0 &&
        ::SHGetFolderPathW(m_hWnd, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, m_szDocuments) != S_OK)
        m_szDocuments[0] = 0;
    return CString(m_szDocuments);
}

CString COrvAdvancedDialog::FolderShown() const {
    WCHAR text[kPathBuffer] = {};
    m_folder.GetWindowText(text, kPathBuffer);
    return CString(text);
}

void COrvAdvancedDialog::ShowPathTooLong(LPCTSTR what) {
    CString text;
    // The argument is a possessive: "folder's" gives "The folder's path is longer than ...".
    text.Format(u"The %s path is longer than 255 characters, the most the settings can hold.\n"
                u"Please choose one with a shorter path.",
                what);
    MessageBoxW(m_hWnd, text, kWarning, MB_OK);
}

// --- Commands --------------------------------------------------------------------------------

BOOL COrvAdvancedDialog::OnCmdMsg(UINT id, int code) {
    // The language list is dealt with before the BN_CLICKED test because it reports combo box
    // codes. Its other codes return FALSE here and do not reach the base class.
    if (id == kAdvLanguageList) {
        if (code == CBN_SELCHANGE) OnLanguageChanged();
        return code == CBN_SELCHANGE;
    }
    if (code != BN_CLICKED) return COrvPageDialog::OnCmdMsg(id, code);
    switch (id) {
        case kAdvBrowse: OnBrowse(); return TRUE;
        case kAdvLoad: OnLoad(); return TRUE;
        case kAdvSave: OnSave(); return TRUE;
        case kAdvFirmwareLoad: OnLoadFirmware(); return TRUE;
        case kAdvFirmwareCheck:
            UpdateData(TRUE);
            ApplyEnablingRule();
            return TRUE;
        // Keeps m_nClassicUI in step with the box. LoadFromRecord(false) does not set the member
        // but does copy it back to the box, so without this a load would undo the click.
        case kAdvClassicUI: UpdateData(TRUE); return TRUE;
        default: return COrvPageDialog::OnCmdMsg(id, code);
    }
}

// Changes only what the page shows; the record gets the new language in StorePage.
void COrvAdvancedDialog::OnLanguageChanged() {
    const int chosen = m_languageList.GetCurSel();
    if (chosen >= 0 && chosen < kCaptionLanguageCount) CaptionFor(chosen);
}

void COrvAdvancedDialog::OnBrowse() {
    const CString current = FolderShown();
    const CString defaultFolder(DefaultConfigurationFolder(DocumentsFolder().Str()));
    // Only the default folder is created on demand, and only while it is the one shown; any other
    // missing folder is left missing. CreateDirectoryW makes just the last part of a path, so the
    // parent comes first.
    if (!FolderExists(current) && current == defaultFolder) {
        CString parent = DocumentsFolder();
        parent += u"\\orvale";
        if (!FolderExists(parent)) ::CreateDirectoryW(parent, nullptr);
        ::CreateDirectoryW(defaultFolder, nullptr);
    }
    WCHAR display[kPathBuffer] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = m_hWnd;
    browse.pszDisplayName = display;
    browse.lpszTitle = kBrowsePrompt;
    // The new dialog style needs COM initialised on the calling thread beforehand. The chooser
    // offers no button for new folders, so the default one has to exist by now to be selectable.
    browse.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS | BIF_NONEWFOLDERBUTTON;
    browse.lpfn = &SelectInitialFolder;
    browse.lParam = reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(current));
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (chosen == nullptr) return;
    WCHAR path[kPathBuffer] = {};
    // The ID list belongs to the caller and is freed straight after the conversion, ahead of both
    // ways out below.
    const BOOL converted = ::SHGetPathFromIDListW(chosen, path);
    ::CoTaskMemFree(chosen);
    // The chooser gives no path for a folder whose path is too long for it.
    if (!converted || !FitsRecordPath(path)) {
        ShowPathTooLong(u"folder's");
        return;
    }
    m_folder.SetWindowText(path);
    if (FolderExists(path)) RefillFileList(path);
}

void COrvAdvancedDialog::OnSave() {
    const CString folder = FolderShown();
    WCHAR path[kPathBuffer] = {};
    WCHAR title[kFileTitleBuffer] = {};
    OPENFILENAMEW save{};
    save.lStructSize = sizeof save;
    save.hwndOwner = m_hWnd;
    // The filter is a list of zero-separated pairs that ends with two zeros; the second is the
    // literal's own terminator.
    save.lpstrFilter = u"Orvale Engraving Setting Data Files (.DAT)\0*.DAT\0";
    save.nFilterIndex = 1;
    save.lpstrFile = path;
    save.nMaxFile = kPathBuffer;
    save.lpstrFileTitle = title;
    save.nMaxFileTitle = kFileTitleBuffer;
    // Without an existing folder the chooser picks its own starting place.
    save.lpstrInitialDir = FolderExists(folder) ? static_cast<LPCTSTR>(folder) : nullptr;
    save.lpstrTitle = u"Save Engraving Setting Data File As...";
    save.Flags = OFN_OVERWRITEPROMPT;
    save.lpstrDefExt = u"DAT";
    if (!::GetSaveFileNameW(&save)) {
        // The chooser also returns FALSE when the user cancels, but then the extended error is 0
        // and nothing is reported.
        if (::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) ShowPathTooLong(u"file's");
        return;
    }
    // The new content goes to a file beside the target that replaces it only
    // once all of it is written, so a failed save leaves the old file whole.
    CString partial = path;
    partial += u".saving";
    // Opened before StorePage, so a target that cannot be written leaves the record untouched.
    HANDLE file = ::CreateFileW(partial, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    StorePage();
    JobRecord& record = WorkingRecord();
    // The record is written with its new name inside, so the name has to change before the write
    // and be put back if the save fails. Only the name is put back: the values StorePage took from
    // the page stay in the record.
    WCHAR previousName[orvale::common::kRecordTextLength];
    std::memcpy(previousName, record.ConfigurationName, sizeof previousName);
    // The name with its extension, from the full path (the title buffer may
    // be shorter than a long name).
    SetRecordText(record.ConfigurationName, std::u16string_view(path + save.nFileOffset));
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file, &record, kRecordBytes, &written, nullptr);
    ::CloseHandle(file);
    // A short write counts as a failure too. The handle is closed before this because the file was
    // opened without delete sharing and could not be renamed while open.
    if (!wrote || written != kRecordBytes || !::MoveFileExW(partial, path, MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileW(partial);
        std::memcpy(record.ConfigurationName, previousName, sizeof previousName);
        MessageBoxW(m_hWnd, kFailToSave, kWarning, MB_OK);
        return;
    }
    // The list still shows the folder of the page, not the one saved to. If they are the same, the
    // new ConfigurationName makes FillFileList select the file just saved.
    if (FolderExists(folder)) RefillFileList(folder);
}

void COrvAdvancedDialog::OnLoad() {
    const int selected = m_fileList.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0) {
        MessageBoxW(m_hWnd, kNothingSelected, kLoadCaption, MB_OK);
        m_progress.ShowWindow(SW_HIDE);
        return;
    }
    // The row's data is the block FillFileList passed to AppendRow, so it must be copied before
    // anything deletes the rows.
    const auto* content = reinterpret_cast<const JobRecord*>(m_fileList.GetItemData(selected));
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_SHOW);
#if defined(ORVALE_FLAVOUR_32)
    // 21 waits of 30 ms, about 630 ms in all.
    constexpr int kStepsBefore = 10, kStepsAfter = 11;
    constexpr DWORD kStepTime = 30;
    auto advance = [this](int) { m_progress.StepIt(); };
#else
    // 41 waits of 15 ms, about 615 ms in all; the bar is sent to 10 in the first loop and to 20 in
    // the second.
    constexpr int kStepsBefore = 20, kStepsAfter = 21;
    constexpr DWORD kStepTime = 15;
    auto advance = [this](int position) { m_progress.SetPos(position); };
#endif
    // The bar follows these waits and not the work, which is one memory copy between the two
    // loops. The waits hold up the page's own thread, so it handles no input meanwhile.
    for (int step = 0; step < kStepsBefore; ++step) {
        ::Sleep(kStepTime);
        advance(kProgressEnd / 2);
    }
    if (content != nullptr) {
        // Replaces the whole record, including values stored earlier from the page. A plain copy
        // will do, because size and layout version were checked when the file was listed.
        std::memcpy(&WorkingRecord(), content, kRecordBytes);
        // The record names the file it now comes from.
        if (static_cast<std::size_t>(selected) < m_fileNames.size())
            SetRecordText(WorkingRecord().ConfigurationName, m_fileNames[static_cast<std::size_t>(selected)].Str());
        LoadFromRecord(false);
    }
    for (int step = 0; step < kStepsAfter; ++step) {
        ::Sleep(kStepTime);
        advance(kProgressEnd);
    }
    m_progress.ShowWindow(SW_HIDE);
}

void COrvAdvancedDialog::OnLoadFirmware() {
    WCHAR path[kPathBuffer] = {};
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = m_hWnd;
    open.lpstrFilter = u"Orvale Firmware Hex Files (.hex)\0*.HEX\0";
    open.nFilterIndex = 1;
    open.lpstrFile = path;
    open.nMaxFile = kPathBuffer;
    open.lpstrTitle = u"Load Firmware Hex File...";
    open.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    open.lpstrDefExt = u"HEX";
    if (!::GetOpenFileNameW(&open)) {
        if (::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) ShowPathTooLong(u"firmware file's");
        return;
    }
    // The chooser can return a path longer than the record holds. It is refused here because
    // StorePathField would later keep the old path without a word.
    if (!FitsRecordPath(path)) {
        ShowPathTooLong(u"firmware file's");
        return;
    }
    // Opened and closed again only to prove that the file can be read; its content is not looked
    // at. The path goes to the control and reaches the record through StorePage.
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        MessageBoxW(m_hWnd, kFailToOpen, kWarning, MB_OK);
        return;
    }
    ::CloseHandle(file);
    m_firmwareFile.SetWindowText(path);
}

// --- Appearance ------------------------------------------------------------------------------

HBRUSH COrvAdvancedDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
    // The base class goes first, so that nothing it does to the DC can override the transparent
    // mode set below. Its brush is returned unchanged.
    HBRUSH brush = COrvPageDialog::OnCtlColor(dc, control, ctlColor);
    // Group boxes and labels lie over the page colour without a box of their own.
    if (control != nullptr && (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN)) {
        const int id = control->GetDlgCtrlID();
        if (id == kAdvConfigurationGroup || id == kAdvFirmwareGroup) dc->SetBkMode(TRANSPARENT);
    }
    return brush;
}
