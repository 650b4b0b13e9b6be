// COrvColorMapDialog: the Color Mapping page of the tab strip (resource
// 1029): the Enable Color Mapping box, a colour editor (red, green and blue
// gradient sliders with a swatch; speed, power, frequency and focus sliders
// between spin buttons, each with an edit box), the map list of up to 16
// colours (each row owns a 24-byte colour-map entry) and the Add, Modify,
// Delete, Move up and Move down buttons. It loads from the working record
// when shown and stores into it when hidden or destroyed while shown.
#pragma once

#include "skinui/controls/color_slider.h"
#include "skinui/controls/draw_list_ctrl.h"
#include "skinui/controls/hover_bmp_button.h"
#include "skinui/controls/plain_controls.h"
#include "skinui/controls/spin_bmp_button.h"
#include "skinui/label_fit.h"
#include "skinui/page_dialog.h"

#include <array>

class COrvColorMapDialog : public COrvPageDialog {
public:
    // Entries the map holds at most (the record's 17th slot is spare).
    static constexpr int kMaxEntries = 16;

    COrvColorMapDialog();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void LoadPage() override;
    void StorePage() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnHScroll(UINT code, UINT position, CWnd* control) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;

private:
    // The speed, power, frequency and focus rows.
    enum Setting { Speed, Power, Frequency, Focus, kSettings };

    void SetUpControls();
    void CaptionControls(LONG language);
    void EnableEditor(BOOL enable);
    void ShowColor();
    void PlaceSettingSliders(const ColorMapEntry& entry);
    void LoadRowIntoEditor(int row);
    void WriteValues();
    BOOL ReadValues();
    void ColorSliderMoved();
    void SettingSliderMoved(Setting setting);
    void ColorEditChanged(int channel);
    void SettingEditChanged(Setting setting);
    int SelectedRow() const;
    void SelectRow(int row);
    ColorMapEntry* RowEntry(int row) const;
    // The row (other than `except`) holding this colour, or -1.
    int RowWithColor(BYTE red, BYTE green, BYTE blue, int except) const;
    void ShowMessage(LPCTSTR text);
    void FillEntry(ColorMapEntry& entry) const;

    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnMove(int direction);

    COrvCheckBox m_enableCheck;
    COrvColorBox m_swatch;
    std::array<COrvColorSlider, 3> m_colorSliders;  // red, green, blue
    std::array<COrvColorSlider, kSettings> m_sliders;
    std::array<COrvSpinBmpButton, kSettings> m_decrease;
    std::array<COrvSpinBmpButton, kSettings> m_increase;
    COrvHoverBmpButton m_addButton;
    COrvHoverBmpButton m_modifyButton;
    COrvHoverBmpButton m_deleteButton;
    COrvHoverBmpButton m_upButton;
    COrvHoverBmpButton m_downButton;
    COrvDrawListCtrl m_list;

    // Page values.
    std::array<int, 3> m_color{};  // R, G, B: 0..255
    std::array<int, kSettings> m_values{50, 50, 25, 0};  // speed, power, frequency, focus (-500..500)
    int m_bEnable = 0;
    int m_nLastLoaded = 0;

    COrvLabelFitter m_labels;
    BOOL m_bWriting = FALSE;
};
