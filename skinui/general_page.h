// COrvGeneralDialog: the General page of the tab strip (resource 1031): the
// resolution (a vertical slider with its picture and label), the job type,
// centring, the send targets, the piece size, the raster and vector speed,
// power and frequency (each a slider between two spin buttons with an edit
// box), the engrave direction, the dithering and the vector sorting, each
// list mirrored by a picture button. It loads from the working record when
// shown and stores into it when hidden or destroyed while shown.
#pragma once

#include "skinui/controls/color_slider.h"
#include "skinui/controls/plain_controls.h"
#include "skinui/controls/sel_bmp_button.h"
#include "skinui/controls/spin_bmp_button.h"
#include "skinui/label_fit.h"
#include "skinui/page_dialog.h"

#include <array>

class COrvGeneralDialog : public COrvPageDialog {
public:
    // One of the six speed, power and frequency settings.
    enum Setting { RasterSpeed, RasterPower, RasterFrequency, VectorSpeed, VectorPower, VectorFrequency, kSettings };

    // Reads the measurement system of the current user (once per dialog).
    COrvGeneralDialog();

    BOOL OnInitDialog() override;
    // TRUE when piece sizes are shown in inches, FALSE in millimetres.
    BOOL InchMode() const { return m_bInches; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void LoadPage() override;
    void StorePage() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnHScroll(UINT code, UINT position, CWnd* control) override;
    void OnVScroll(UINT code, UINT position, CWnd* control) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;

private:
    void SetUpControls();
    void CaptionControls(LONG language);
    void ApplyFonts();
    // The enabling table for the checked job type (-1 when none is checked),
    // with the page enabled unless a firmware update is pending.
    void ApplyEnabling();
    int CheckedJobType() const;
    void ShowResolution(int position);
    void ShowListPicture(int listId);
    // The page values into the edit boxes and check boxes, without the page
    // hearing its own writes as typing.
    void WriteValues();
    BOOL ReadValues();
    void SettingEditChanged(Setting setting);
    void PieceSizeEditChanged(int editId);
    void SliderMoved(CWnd* control);
    void EnableControl(int id, BOOL enable);

    COrvColorSlider m_resolutionSlider;
    COrvSelBmpButton m_resolutionPicture;
    std::array<COrvColorSlider, kSettings> m_sliders;
    std::array<COrvSpinBmpButton, kSettings> m_decrease;
    std::array<COrvSpinBmpButton, kSettings> m_increase;
    COrvSelBmpButton m_centerPicture;
    COrvSelBmpButton m_directionPicture;
    COrvSelBmpButton m_ditherPicture;
    COrvSelBmpButton m_sortPicture;
    CComboBox m_centerList;
    CComboBox m_directionList;
    CComboBox m_ditherList;
    CComboBox m_sortList;
    COrvCheckBox m_centerCheck;
    COrvCheckBox m_sortingCheck;
    COrvCheckBox m_laserCheck;
    COrvCheckBox m_managerCheck;

    // Page values.
    std::array<int, kSettings> m_values{};
    int m_bCenterEngraving = 0;
    int m_bVectorSorting = 0;
    int m_bSendToLaser = 0;
    int m_bSendToManager = 0;

    COrvLabelFitter m_labels;
    BOOL m_bInches = TRUE;
    BOOL m_bWriting = FALSE;
};

namespace orvale::skinui {

// The measurement system: "iMeasure" of the current user's
// "Control Panel\International" key read as a decimal number; 1, or a key or
// value that cannot be read, means inches.
BOOL ReadInchMode();

// A piece size in tenths of a millimetre as the page shows it: hundredths
// of an inch (rounded) or of a millimetre, with two decimals ("8.50").
CString FormatPieceSize(LONG tenthsOfMm, BOOL inches);
// The text of a piece size box times 254 (inches) or 10 (millimetres);
// text that is not a number counts as 0.
double PieceSizeProduct(const CString& text, BOOL inches);

}  // namespace orvale::skinui
