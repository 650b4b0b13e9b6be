// The owner-drawn lists: row height from the item font, colour-map rows
// (swatch, percent bars with "LISTPERCENTBAR" and the button face, numbers)
// with the selection colours, the header painted from its bitmaps, and rows
// whose blocks the list frees.
#include "controls_fixture.h"

#include "common/record.h"

using namespace controls_test;
using orvale::common::DefaultJobRecord;
namespace automation = orvale::automation;

namespace {

// The fixture fills the list with five columns of 70, 80, 80, 75 and 85 pixels, so their left
// edges lie at 0, 70, 150, 230 and 305. The tests build their probe points from these edges, so a
// changed width or column order moves the points as well.
class ListTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        COrvDrawListCtrl& list = dialog_.list;
        const std::pair<const char16_t*, int> columns[] = {
            {u"Color", 70}, {u"Speed", 80}, {u"Power", 80}, {u"Freq.", 75}, {u"Focus", 85}};
        for (int i = 0; i < 5; ++i) list.InsertColumn(i, columns[i].first, LVCFMT_CENTER, columns[i].second);
        list.RecomputeRowHeight();
        for (int row = 0; row < 2; ++row) {
            // The block comes from the list's own allocator because the list frees it. After
            // AppendRow the test must neither free the block nor append it a second time.
            auto* entry = static_cast<ColorMapEntry*>(COrvOwnerDrawList::AllocateRowBlock(sizeof(ColorMapEntry)));
            ASSERT_NE(entry, nullptr);
            // Row 0 is pure red and row 1 pure blue. Green is not set here, yet the swatch test
            // expects RGB(255, 0, 0), so it counts on Green being zero in a new block.
            entry->Red = row == 0 ? 255 : 0;
            entry->Blue = row == 0 ? 0 : 255;
            entry->Speed = 50;
            entry->Power = 100;
            entry->Frequency = 25;
            entry->Focus = -3;
            EXPECT_EQ(list.AppendRow(u"Good", entry), row);
        }
    }
    // A point near the right end of the visible row, past every drawn text.
    int RightEnd() {
        CRect client;
        dialog_.list.GetClientRect(&client);
        return client.right - 3;
    }
    CRect RowRect(int row) {
        CRect rect;
        dialog_.list.GetItemRect(row, &rect, LVIR_BOUNDS);
        return rect;
    }
};

TEST_F(ListTest, RowsAreAsHighAsTheItemFontPlusTwo) {
    CClientDC dc(&dialog_.list);
    CFont* old = dc.SelectObject(&dialog_.list.m_itemFont);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    // The item font belongs to the list, so the old font goes back before the device context is
    // destroyed at the end of the test.
    dc.SelectObject(old);
    EXPECT_EQ(RowRect(0).Height(), metrics.tmHeight + 2);
}

TEST_F(ListTest, ARowShowsItsSwatchBarsAndNumbers) {
    const CRect row = RowRect(0);
    const int y = (row.top + row.bottom) / 2;
    // x = 35 is the middle of the 70-pixel colour column, and one pixel below the row's top is
    // where the outer ring is drawn.
    EXPECT_EQ(Pixel(dialog_.list, POINT{35, row.top + 1}), RGB(255, 0, 0)) << "the swatch's outer ring";
    // Speed 50%: the bar's left half in the bar picture, the right half in the button face.
    EXPECT_EQ(Pixel(dialog_.list, POINT{70 + 6, y}), kPercentBar);
    // The Speed column spans 70 to 149, so the probes at 76 and 144 lie well to either side of the
    // 50% boundary near 110.
    EXPECT_EQ(Pixel(dialog_.list, POINT{70 + 80 - 6, y}), GetSysColor(COLOR_BTNFACE));
    // Power 100%: full.
    EXPECT_EQ(Pixel(dialog_.list, POINT{150 + 80 - 6, y}), kPercentBar);
    EXPECT_EQ(Pixel(dialog_.list, POINT{RightEnd(), y}), RGB(228, 235, 247)) << "the page colour behind the row";
}

TEST_F(ListTest, TheSelectedRowTakesTheHighlightColours) {
    dialog_.list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const CRect row = RowRect(1);
    EXPECT_EQ(Pixel(dialog_.list, POINT{RightEnd(), (row.top + row.bottom) / 2}), GetSysColor(COLOR_HIGHLIGHT));
    // Row 0 is not selected and must keep the page colour, which shows that the highlight is
    // chosen for each row and not for the whole list.
    EXPECT_EQ(Pixel(dialog_.list, POINT{RightEnd(), (RowRect(0).top + RowRect(0).bottom) / 2}), RGB(228, 235, 247));
}

TEST_F(ListTest, LosingTheFocusTakesTheFocusMarkFromTheSelectedRowAndGainingItGivesItBack) {
    dialog_.list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The list takes the focus first, so that moving it to the check box is a real loss of focus.
    dialog_.list.SetFocus();
    dialog_.check.SetFocus();
    EXPECT_EQ(dialog_.list.GetItemState(0, LVIS_FOCUSED), 0u);
    dialog_.list.SetFocus();
    EXPECT_EQ(dialog_.list.GetItemState(0, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));
}

TEST_F(ListTest, TheHeaderIsPaintedFromItsBitmapsAndCannotBeClicked) {
    CHeaderCtrl& header = dialog_.list.m_header;
    ASSERT_NE(header.m_hWnd, nullptr);
    EXPECT_FALSE(header.IsWindowEnabled());
    EXPECT_TRUE(dialog_.list.GetStyle() & LVS_NOSORTHEADER);
    CRect first;
    header.GetItemRect(0, &first);
    EXPECT_EQ(Pixel(header, POINT{first.left + 10, 1}), kHeaderSpan);
    // The last pixel of the column must differ from the span, since a header drawn with the span
    // bitmap alone would pass the check before this one.
    EXPECT_NE(Pixel(header, POINT{first.right - 1, 1}), kHeaderSpan) << "the end strip of the column";
}

// Three ways of freeing a block are used in turn: deleting one row, deleting all that remain, and
// destroying the list while it still holds a row.
TEST_F(ListTest, DeletingRowsAndDestroyingTheListFreesTheirBlocks) {
    // The sanitizer build reports a block the list did not free.
    dialog_.list.DeleteItem(0);
    EXPECT_EQ(dialog_.list.GetItemCount(), 1);
    dialog_.list.DeleteAllItems();
    auto* entry = COrvOwnerDrawList::AllocateRowBlock(sizeof(ColorMapEntry));
    dialog_.list.AppendRow(u"Good", entry);
}

TEST_F(ListTest, TheFileListDrawsTheTitleAndTheCellsItsPageDescribes) {
    COrvFileListCtrl& files = dialog_.files;
    files.InsertColumn(0, u"File", LVCFMT_LEFT, 120);
    files.InsertColumn(1, u"Raster Speed", LVCFMT_CENTER, 100);
    files.InsertColumn(2, u"Freq.", LVCFMT_CENTER, 60);
    // The list asks this callback what a cell shows. Column 1 becomes a percent bar from
    // RasterSpeed, and another column asked for gets the frequency as text.
    files.SetCellSource([](const JobRecord& record, int column) {
        FileListCell cell;
        // The comma joins both assignments into one statement, so kind and percent are set
        // together under the if and the else still belongs to it.
        if (column == 1) cell.kind = FileListCell::Kind::Bar, cell.percent = record.RasterSpeed;
        else cell.text.Format(u"%d", static_cast<int>(record.RasterFrequency));
        return cell;
    });
    files.RecomputeRowHeight();
    auto* record = static_cast<JobRecord*>(COrvOwnerDrawList::AllocateRowBlock(sizeof(JobRecord)));
    *record = DefaultJobRecord();
    record->RasterSpeed = 100;
    ASSERT_EQ(files.AppendRow(u"Wood", record), 0);
    CRect row;
    files.GetItemRect(0, &row, LVIR_BOUNDS);
    const int y = (row.top + row.bottom) / 2;
    // The bar column spans 120 to 219, and a speed of 100 fills it, so the probe at 214 must show
    // the bar picture.
    EXPECT_EQ(Pixel(files, POINT{120 + 100 - 6, y}), kPercentBar);
    EXPECT_EQ(files.GetItemText(0, 0), CString(u"Wood"));
    EXPECT_GT(CountColour(files, GetSysColor(COLOR_WINDOWTEXT)), 20) << "title and frequency written";
}

}  // namespace
