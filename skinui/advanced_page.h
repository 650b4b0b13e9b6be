// COrvAdvancedDialog: the Advanced page of the tab strip (resource 1032):
// the configuration folder and its settings files (listed, saved and
// loaded), the firmware file for the next job, Classic UI and the dialog
// language. It reads the working record when it is initialised and after a
// settings file is loaded; on every show it only captions itself again and
// applies its enabling rule; it stores on every hide.
#pragma once

#include "afxcmn.h"
#include "skinui/controls/draw_list_ctrl.h"
#include "skinui/controls/hover_bmp_button.h"
#include "skinui/controls/plain_controls.h"
#include "skinui/page_dialog.h"
#include "skinui/resource_ids.h"

#include <iterator>
#include <vector>

class COrvAdvancedDialog : public COrvPageDialog {
public:
    COrvAdvancedDialog();

    BOOL OnInitDialog() override;

protected:
    void LoadPage() override;
    void StorePage() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCmdMsg(UINT id, int code) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;

private:
    // Captions, language list and firmware state from the working record;
    // the full load also Classic UI, the folder and its settings files.
    void LoadFromRecord(bool full);
    // The captions and list headings of `language`, which is also selected
    // in the language list.
    void CaptionFor(LONG language);
    void FillLanguageList(LONG language);
    void ApplyEnablingRule();
    LONG ChosenLanguage() const;
    // The text font, or a narrowed face of it when the caption would not fit.
    void FitCaption(int id, CFont& fitted);

    // The settings files of `folder` in the list (the list is emptied
    // first); the row named by ConfigurationName is selected, else row 0.
    void RefillFileList(const CString& folder);
    // Appends the acceptable files of `folder`; TRUE when one of them was
    // ConfigurationName and its row is selected.
    BOOL FillFileList(const CString& folder);
    // The columns 1..8 of a settings file's row.
    FileListCell CellOf(const JobRecord& record, int column) const;

    // The user's documents folder, looked up once per dialog.
    CString DocumentsFolder();
    CString FolderShown() const;
    void ShowPathTooLong(LPCTSTR what);

    void OnBrowse();
    void OnSave();
    void OnLoad();
    void OnLoadFirmware();
    void OnLanguageChanged();

    // Update Firmware and Classic UI as exchanged with the two check boxes.
    int m_nUpdateFirmware = 0;
    int m_nClassicUI = 0;
    WCHAR m_szDocuments[261] = {};
    // The measurement system of the piece size column, read once when the
    // page object is made ("iMeasure" 1, or unreadable: inches).
    BOOL m_bInches = TRUE;

    COrvHoverBmpButton m_btnBrowse;
    COrvHoverBmpButton m_btnLoad;
    COrvHoverBmpButton m_btnSave;
    COrvHoverBmpButton m_btnLoadFirmware;
    COrvCheckBox m_chkUpdateFirmware;
    COrvCheckBox m_chkClassicUI;
    COrvFileListCtrl m_fileList;
    CProgressCtrl m_progress;
    CComboBox m_languageList;
    CEdit m_folder;
    CEdit m_firmwareFile;
    // The labels and check boxes whose captions are fitted, and their fonts.
    static constexpr int kFittedControls[] = {orvale::skinui::kAdvFolderLabel, orvale::skinui::kAdvFirmwareLabel,
                                              orvale::skinui::kAdvLanguageLabel, orvale::skinui::kAdvFirmwareCheck,
                                              orvale::skinui::kAdvClassicUI};
    CFont m_fittedFonts[std::size(kFittedControls)];
    // The file names (with extension) of the list's rows, in row order.
    std::vector<CString> m_fileNames;
};
