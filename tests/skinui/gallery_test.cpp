// Every skinned control class with the dialog's own artwork, in its states,
// rendered into $ORVALE_SNAPSHOT_DIR when that is set (for a person to look
// at); the artwork's sizes are the sizes the controls take.
#include "controls_fixture.h"

#include "common/record.h"
#include "skinui/page_dialog.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace controls_test;
namespace automation = orvale::automation;

namespace {

// Binds the controls of kGalleryDialog by literal id; the numbers here and in kGalleryItems have
// to be changed together.
class Gallery : public CDialog {
public:
    Gallery() : CDialog(kGallery) {}
    COrvHoverBmpButton ok, cancel, tab, save, plus, minus, modify, up, down;
    COrvSpinBmpButton decrease, increase;
    COrvColorSlider speed, gradient, resolution;
    COrvSelBmpButton resolutionPicture, dither, centre, direction;
    COrvDrawListCtrl list;
    COrvCheckBox check;
    COrvColorBox swatch;
    COrvBmpBar bar;
    // The same colour as in OnEraseBkgnd. The check box paints its background with this brush, so
    // if the two differ it stands out as a patch. As a member it lives as long as the check box
    // that is given its address.
    CBrush page{RGB(228, 235, 247)};

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, 101, ok);
        DDX_Control(dx, 102, cancel);
        DDX_Control(dx, 103, tab);
        DDX_Control(dx, 104, save);
        DDX_Control(dx, 110, decrease);
        DDX_Control(dx, 111, speed);
        DDX_Control(dx, 112, increase);
        DDX_Control(dx, 113, gradient);
        DDX_Control(dx, 114, resolution);
        DDX_Control(dx, 115, resolutionPicture);
        DDX_Control(dx, 116, dither);
        DDX_Control(dx, 117, centre);
        DDX_Control(dx, 118, direction);
        DDX_Control(dx, 120, plus);
        DDX_Control(dx, 121, minus);
        DDX_Control(dx, 122, modify);
        DDX_Control(dx, 123, up);
        DDX_Control(dx, 124, down);
        DDX_Control(dx, 130, list);
        DDX_Control(dx, 131, check);
        DDX_Control(dx, 132, swatch);
        DDX_Control(dx, 133, bar);
    }
    // Paints the page colour over the clip box. Returning TRUE says that the background is done,
    // so it isn't erased again in the default colour.
    BOOL OnEraseBkgnd(CDC* dc) override {
        CRect area;
        dc->GetClipBox(&area);
        dc->FillSolidRect(&area, RGB(228, 235, 247));
        return TRUE;
    }
};

// An expected window size in pixels, not in the dialog units of the template.
struct Sized {
    CWnd* control;
    int width, height;
};

class GalleryTest : public ControlsTest {
protected:
    // The base SetUp comes first because it registers the templates and starts the application.
    // Dress runs before ShowWindow, so the window first appears with its artwork, sizes and values
    // in place.
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_TRUE(gallery_.Create(kGallery));
        Dress();
        gallery_.ShowWindow(SW_SHOW);
        folder_ = std::getenv("ORVALE_SNAPSHOT_DIR");
    }
    // The gallery is destroyed before the base class resets the window manager.
    void TearDown() override {
        gallery_.DestroyWindow();
        ControlsTest::TearDown();
    }
    // Gives each control its artwork and starting values. The tests depend on some of these
    // numbers, such as the speed of 60.
    void Dress() {
        Gallery& g = gallery_;
        // Builds the four bitmap names from a prefix. The pressed suffix is a parameter because
        // the artwork uses two spellings: "BT" with "DOWN" gives BTDOWN, "MODIFY" with "DN" gives
        // MODIFYDN. The names are kept in locals so that the c_str() pointers stay valid during
        // the load.
        auto hover = [](COrvHoverBmpButton& b, const char16_t* prefix, const char16_t* down) {
            const std::u16string p(prefix);
            const std::u16string idle = p + u"IDLE", hot = p + u"HOT", dn = p + down, dis = p + u"DIS";
            EXPECT_TRUE(b.LoadAllBitmaps(idle.c_str(), hot.c_str(), dn.c_str(), dis.c_str())) << std::string(p.begin(), p.end());
            b.SizeToContent();
        };
        hover(g.ok, u"BT", u"DOWN");
        hover(g.cancel, u"BT", u"DOWN");
        hover(g.tab, u"BARBT", u"DOWN");
        g.tab.SetSelectedMark(TRUE);
        // These names carry a further suffix after the state, as in BTIDLEIN, which the helper
        // can't build.
        EXPECT_TRUE(g.save.LoadAllBitmaps(u"BTIDLEIN", u"BTHOTIN", u"BTDOWNIN", u"BTDISIN"));
        g.save.SizeToContent();
        EXPECT_TRUE(g.decrease.LoadAllBitmaps(u"SPINCOLDDN", u"SPINHOTDN", u"SPINDNDN", u"SPINDISDN"));
        EXPECT_TRUE(g.increase.LoadAllBitmaps(u"SPINCOLDUP", u"SPINHOTUP", u"SPINDNUP", u"SPINDISUP"));
        g.decrease.SizeToContent();
        g.increase.SizeToContent();
        hover(g.plus, u"+", u"DN");
        hover(g.minus, u"-", u"DN");
        hover(g.modify, u"MODIFY", u"DN");
        hover(g.up, u"BTUP", u"DN");
        hover(g.down, u"BTDN", u"DN");
        g.speed.SetRange(1, 100);
        g.speed.SetPos(60);
        EXPECT_TRUE(g.speed.LoadChannelBitmap(u"SLIDERCHANNELBAR"));
        // Both spin buttons act on the same slider, one in each direction, so a press on
        // `increase` moves the speed from 60 to 61.
        g.decrease.LinkSlider(&g.speed, COrvSpinBmpButton::Decrease);
        g.increase.LinkSlider(&g.speed, COrvSpinBmpButton::Increase);
        g.gradient.SetRange(0, 255);
        g.gradient.SetPos(128);
        g.gradient.SetGradient(RGB(0, 0, 0), RGB(255, 0, 0));
        g.resolution.SetRange(0, 6);
        g.resolution.SetPos(1);
        EXPECT_TRUE(g.resolution.LoadChannelBitmap(u"SLIDERCHANNELBARV"));
        // The index is the slider position: seven names for the range 0 to 6. Position 1, set
        // above, stands for RES600. A name added here needs a wider range and a higher loop limit.
        const char16_t* resolutions[] = {u"RES1200", u"RES600", u"RES400", u"RES300", u"RES200", u"RES150", u"RES75"};
        for (int i = 0; i < 7; ++i) {
            const std::u16string p(resolutions[i]);
            EXPECT_TRUE(g.resolutionPicture.AddBmpSet(i, (p + u"IDLE").c_str(), (p + u"HOT").c_str(), (p + u"DN").c_str(), (p + u"DIS").c_str()));
        }
        // Linked and brought into step last, when all seven sets are loaded and the slider already
        // has its position.
        g.resolutionPicture.LinkSlider(&g.resolution);
        g.resolutionPicture.FollowSlider();
        EXPECT_TRUE(g.dither.AddBmpSet(0, u"DITHERFSIDLE", u"DITHERFSHOT", u"DITHERFSDN", u"DITHERFSDIS"));
        EXPECT_TRUE(g.centre.AddBmpSet(0, u"BTCENCENTERIDLE", u"BTCENCENTERHOT", u"BTCENCENTERDN", u"BTCENCENTERDIS"));
        EXPECT_TRUE(g.direction.AddBmpSet(0, u"BTDIRDNIDLE", u"BTDIRDNHOT", u"BTDIRDNDN", u"BTDIRDNDIS"));
        const std::pair<const char16_t*, int> columns[] = {{u"Color", 70}, {u"Speed", 80}, {u"Power", 80}, {u"Freq.", 75}, {u"Focus", 85}};
        for (int i = 0; i < 5; ++i) g.list.InsertColumn(i, columns[i].first, LVCFMT_CENTER, columns[i].second);
        g.list.RecomputeRowHeight();
        const BYTE colours[3][3] = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
        for (int row = 0; row < 3; ++row) {
            // The row's data comes from the list class's own allocator and is handed over in
            // AppendRow; nothing here frees it.
            auto* entry = static_cast<orvale::common::ColorMapEntry*>(COrvOwnerDrawList::AllocateRowBlock(sizeof(orvale::common::ColorMapEntry)));
            entry->Red = colours[row][0], entry->Green = colours[row][1], entry->Blue = colours[row][2];
            // Gives each row different figures: speed 30, 60, 90, power 90, 70, 50 and focus -1,
            // 0, 1, so negative, zero and positive focus are all drawn.
            entry->Speed = static_cast<BYTE>(30 + 30 * row);
            entry->Power = static_cast<BYTE>(90 - 20 * row);
            entry->Frequency = 25;
            entry->Focus = row - 1;
            g.list.AppendRow(u"Good", entry);
        }
        // Selects the second row, the green one, so that the snapshots show selected and
        // unselected rows side by side.
        g.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        g.check.SetBackgroundBrush(&g.page);
        g.check.SetCheck(BST_CHECKED);
        g.swatch.SetColor(RGB(255, 128, 0));
        EXPECT_TRUE(g.bar.LoadBarBitmap(u"BARTOP"));
        g.bar.CreateBarFont();
    }
    // Does nothing when the variable isn't set, so the size and position checks also run without a
    // folder. With a folder, "rest" becomes controls-rest.png, and a picture that can't be written
    // fails the test.
    void Snapshot(const std::string& name) {
        if (folder_ == nullptr) return;
        std::filesystem::create_directories(folder_);
        EXPECT_TRUE(automation::RenderToPng(gallery_.m_hWnd, std::string(folder_) + "/controls-" + name + ".png"));
    }
    Gallery gallery_;
    const char* folder_ = nullptr;
};

// Holds because Dress calls SizeToContent on each of these controls, which replaces the template's
// size with that of the artwork.
TEST_F(GalleryTest, EveryControlTakesTheSizeOfItsArtwork) {
    const Sized sizes[] = {
        {&gallery_.ok, 104, 34},       {&gallery_.tab, 104, 36},    {&gallery_.save, 104, 34},
        {&gallery_.decrease, 29, 30},  {&gallery_.plus, 34, 34},    {&gallery_.down, 34, 34},
    };
    for (const Sized& s : sizes) {
        CRect rect;
        s.control->GetWindowRect(&rect);
        EXPECT_EQ(rect.Width(), s.width);
        EXPECT_EQ(rect.Height(), s.height);
    }
    Snapshot("rest");
}

TEST_F(GalleryTest, SnapshotsOfTheStates) {
    // The point lies well inside the 104 x 34 button. The hover state needs the 1 ms of the
    // following Advance, so a snapshot taken before it would still show the button at rest.
    automation::MoveMouse(gallery_.ok.m_hWnd, POINT{20, 10});
    Advance(1);
    Snapshot("hover-ok");
    automation::MouseDown(gallery_.ok.m_hWnd, POINT{20, 10});
    Snapshot("pressed-ok");
    automation::MouseUp(gallery_.ok.m_hWnd, POINT{20, 10});
    automation::MoveMouse(gallery_.speed.m_hWnd, POINT{5, 5});
    Advance(1);
    Snapshot("hover-slider");
    automation::MoveMouse(gallery_.plus.m_hWnd, POINT{5, 5});
    Advance(1);
    // The clock stands still between press and release, so this counts as a single step of the
    // slider.
    automation::MouseDown(gallery_.increase.m_hWnd, POINT{5, 5});
    Snapshot("pressed-spin");
    automation::MouseUp(gallery_.increase.m_hWnd, POINT{5, 5});
    // The casts give the list one element type; without them the loop couldn't deduce it from
    // three different control classes.
    for (CWnd* control : {static_cast<CWnd*>(&gallery_.plus), static_cast<CWnd*>(&gallery_.speed),
                          static_cast<CWnd*>(&gallery_.resolutionPicture), static_cast<CWnd*>(&gallery_.save)})
        control->EnableWindow(FALSE);
    Snapshot("disabled");
    // One press on `increase` took the speed from 60 to 61, and disabling the slider afterwards
    // leaves its position alone.
    EXPECT_EQ(gallery_.speed.GetPos(), 61);
}

}  // namespace
