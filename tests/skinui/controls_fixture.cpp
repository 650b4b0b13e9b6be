/*
 * Supplies the fixture with its resources and its reading tools. The templates and solid bitmaps
 * are built in memory, gathered into one resource table and registered for the process on the
 * first Module() call, and later calls reuse them. SetUp relies on that registration: the dialog
 * is created by template id, and DoDataExchange then ties its children to the skinned members.
 * Pixel and CountColour render a control to a bitmap and read that instead of the screen. Advance
 * moves the test clock, so timed behaviour needs no real waiting.
 */
#include "controls_fixture.h"

#include "skinui/artwork/skin_bitmaps.h"
#include "skinui/dialog_templates.h"
#include "skinui/skin_app.h"

#include <iterator>
#include <vector>

namespace controls_test {
namespace {

using orvale::platform::DialogItemTemplate;
using orvale::platform::DialogTemplate;

// Shared by the children in both item tables. WS_TABSTOP is left out so that each item opts in to
// the tab order on its own.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Positions and sizes are in dialog units, so a test that needs exact pixels calls SizeToContent
// or reads the window rectangle first. Order matters: kButton comes first and is a tab stop, so it
// gets the focus when the dialog is shown, and the hover button test expects that.
const DialogItemTemplate kItems[] = {
    {kButton, u"BUTTON", u"Go", kChild | WS_TABSTOP, 5, 5, 27, 16},
    {kDecrease, u"BUTTON", u"", kChild, 5, 30, 20, 12},
    {kSlider, TRACKBAR_CLASSW, u"", kChild | WS_TABSTOP | TBS_NOTICKS, 30, 30, 112, 18},
    {kIncrease, u"BUTTON", u"", kChild, 150, 30, 20, 12},
    {kVerticalSlider, TRACKBAR_CLASSW, u"", kChild | TBS_VERT | TBS_AUTOTICKS, 180, 5, 19, 87},
    {kPicture, u"BUTTON", u"", kChild, 5, 60, 27, 16},
    {kCombo, u"COMBOBOX", u"", kChild | CBS_DROPDOWNLIST, 40, 60, 60, 40},
    {kList, WC_LISTVIEWW, u"", kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, 5, 100, 260, 60, WS_EX_CLIENTEDGE},
    {kCheckBox, u"BUTTON", u"Center", kChild | BS_AUTOCHECKBOX, 210, 5, 60, 12},
    {kColorBox, u"STATIC", u"", kChild, 210, 20, 20, 20},
    {kBar, u"BUTTON", u"Title", kChild | BS_OWNERDRAW, 210, 45, 80, 14},
    {kFileList, WC_LISTVIEWW, u"", kChild | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED, 5, 165, 260, 60, WS_EX_CLIENTEDGE},
};
const DialogTemplate kDialog{orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kTestDialog,
                             WS_POPUP | WS_CAPTION, 0, 0, 0, 300, 240, u"Controls", 8, u"MS Sans Serif", kItems,
                             std::size(kItems)};
// An empty top-level window: no item array goes with an item count of 0.
const DialogTemplate kHost{orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kPageHost,
                           WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 100, u"Host", 8, u"MS Sans Serif", nullptr, 0};
// Every control class with the dialog's own artwork, for the snapshots.
const DialogItemTemplate kGalleryItems[] = {
    {101, u"BUTTON", u"OK", kChild | WS_TABSTOP, 5, 5, 69, 21},
    {102, u"BUTTON", u"Cancel", kChild | WS_DISABLED, 80, 5, 69, 21},
    {103, u"BUTTON", u"General", kChild, 160, 5, 69, 22},
    {104, u"BUTTON", u"Save", kChild, 240, 5, 69, 21},
    {110, u"BUTTON", u"", kChild, 5, 40, 19, 18},
    {111, TRACKBAR_CLASSW, u"", kChild | TBS_NOTICKS, 28, 40, 112, 18},
    {112, u"BUTTON", u"", kChild, 143, 40, 19, 18},
    {113, TRACKBAR_CLASSW, u"", kChild | TBS_NOTICKS, 28, 62, 112, 18},
    {114, TRACKBAR_CLASSW, u"", kChild | TBS_VERT | TBS_AUTOTICKS, 170, 36, 19, 87},
    {115, u"BUTTON", u"", kChild, 200, 36, 69, 62},
    {116, u"BUTTON", u"", kChild, 280, 36, 89, 27},
    {117, u"BUTTON", u"", kChild, 280, 70, 37, 33},
    {118, u"BUTTON", u"", kChild, 330, 70, 35, 32},
    {120, u"BUTTON", u"", kChild, 5, 90, 23, 21},
    {121, u"BUTTON", u"", kChild, 30, 90, 23, 21},
    {122, u"BUTTON", u"", kChild, 55, 90, 23, 21},
    {123, u"BUTTON", u"", kChild, 80, 90, 23, 21},
    {124, u"BUTTON", u"", kChild, 105, 90, 23, 21},
    {130, WC_LISTVIEWW, u"", kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, 5, 125, 270, 70, WS_EX_CLIENTEDGE},
    {131, u"BUTTON", u"Center-Engraving", kChild | BS_AUTOCHECKBOX, 290, 125, 90, 12},
    {132, u"STATIC", u"", kChild, 290, 142, 20, 20},
    {133, u"BUTTON", u"Orvale Laser Document Properties", kChild | BS_OWNERDRAW, 290, 170, 180, 18},
};
const DialogTemplate kGalleryDialog{orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kGallery,
                                    WS_POPUP | WS_CAPTION, 0, 0, 0, 480, 205, u"Controls", 8, u"MS Sans Serif",
                                    kGalleryItems, std::size(kGalleryItems)};

// A child template without caption or WS_VISIBLE: it needs a parent window, and stays hidden until
// somebody shows it.
const DialogTemplate kPage{orvale::platform::kDialogTemplateSignature, sizeof(DialogTemplate), kTestPage,
                           WS_CHILD | DS_CONTROL, 0, 0, 0, 100, 50, nullptr, 8, u"MS Sans Serif", nullptr, 0};

// A 24-bit bottom-up DIB of one colour.
std::vector<BYTE> SolidDib(int width, int height, COLORREF colour) {
    // DIB rows are padded to a multiple of four bytes. A width of 1 gives (3 + 3) & ~3 = 4 bytes,
    // a width of 40 gives 123 & ~3 = 120.
    const int stride = (width * 3 + 3) & ~3;
    // A 40-byte header, then the rows: 40 x 20 takes 40 + 120 * 20 = 2440 bytes. Filling with
    // zeros also settles the row padding and the header fields not set below, among them the
    // compression field, where 0 means uncompressed.
    std::vector<BYTE> dib(40 + static_cast<std::size_t>(stride) * height, 0);
    // Stores a value low byte first, as the header requires, without casting the byte buffer to a
    // wider type.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as bottom-up. With one colour throughout, the row order
    // can't be seen in the result.
    put32(8, static_cast<std::uint32_t>(height));
    // Planes and bits per pixel are 16-bit fields, and their high bytes are already zero.
    dib[12] = 1;
    dib[14] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = dib.data() + 40 + static_cast<std::size_t>(y) * stride + x * 3;
            // DIB pixels are stored blue, green, red, the reverse of the order of RGB().
            p[0] = GetBValue(colour), p[1] = GetGValue(colour), p[2] = GetRValue(colour);
        }
    return dib;
}

// Keeps registered data alive: the table entries point at the names and bytes in `images`, and
// `module` points at the table. Changing either vector after the next level is built would leave
// stale pointers.
struct Bitmaps {
    std::vector<std::pair<std::u16string, std::vector<BYTE>>> images;
    std::vector<ORVALE_RESOURCE> table;
    ORVALE_MODULE_RESOURCES module{};
};

Bitmaps& Resources() {
    // A function-local static, so the table is built and registered on the first call only.
    static Bitmaps bitmaps = [] {
        Bitmaps b;
        const std::pair<const char16_t*, COLORREF> solid[] = {
            {u"TIDLE", kIdle}, {u"THOT", kHot}, {u"TDN", kDown}, {u"TDIS", kDisabled},
        };
        for (auto [name, colour] : solid) b.images.emplace_back(name, SolidDib(40, 20, colour));
        // Only the IDLE picture has the set's own colour; HOT, DN and DIS are kHot in all three
        // sets. A test can therefore tell which set is chosen only while the control is idle:
        // SETBIDLE is kSetB, but SETBHOT looks the same as SETAHOT.
        for (auto [prefix, colour] : {std::pair{u"SETA", kSetA}, std::pair{u"SETB", kSetB}, std::pair{u"SETC", kSetC}})
            for (const char16_t* state : {u"IDLE", u"HOT", u"DN", u"DIS"})
                b.images.emplace_back(std::u16string(prefix) + state,
                                      SolidDib(40, 20, std::u16string_view(state) == u"IDLE" ? colour : kHot));
        b.images.emplace_back(u"CHANNEL", SolidDib(1, 4, kChannel));
        b.images.emplace_back(u"LISTPERCENTBAR", SolidDib(1, 18, kPercentBar));
        b.images.emplace_back(u"LISTHEADERSPAN", SolidDib(1, 16, kHeaderSpan));
        b.table.push_back(orvale::platform::DialogResource(kDialog));
        b.table.push_back(orvale::platform::DialogResource(kHost));
        b.table.push_back(orvale::platform::DialogResource(kPage));
        b.table.push_back(orvale::platform::DialogResource(kGalleryDialog));
        for (const ORVALE_RESOURCE& dialog : orvale::skinui::SkinDialogResources()) b.table.push_back(dialog);
        // Runs after the last picture has been added. The entries hold raw pointers to each name
        // and its bytes, and a growing `images` could move the strings.
        for (const auto& [name, bytes] : b.images)
            b.table.push_back(ORVALE_RESOURCE{2, nullptr, 0, name.c_str(), bytes.data(), static_cast<DWORD>(bytes.size())});
        // The dialog's own artwork after the test pictures, which take precedence by name.
        for (const ORVALE_RESOURCE& bitmap : orvale::skinui::SkinBitmapResources()) b.table.push_back(bitmap);
        // Address and count are taken once the table is complete, because a further push_back
        // could reallocate it.
        b.module = {sizeof(ORVALE_MODULE_RESOURCES), b.table.data(), static_cast<DWORD>(b.table.size()), nullptr, 0};
        OrvaleRegisterModuleResources(&b.module);
        return b;
    }();
    return bitmaps;
}

}  // namespace

// Registers the resources before handing out the handle, so a caller can look up a template or
// bitmap right away.
HINSTANCE Module() {
    (void)Resources();
    return GetModuleHandleW(nullptr);
}

// Attaches each member to the child with that id, so the skinned class handles the child's
// messages. The ids must match those in kItems; a control added there stays a plain window until
// it gets a line here.
void TestDialog::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kButton, button);
    DDX_Control(dx, kDecrease, decrease);
    DDX_Control(dx, kIncrease, increase);
    DDX_Control(dx, kSlider, slider);
    DDX_Control(dx, kVerticalSlider, vertical);
    DDX_Control(dx, kPicture, picture);
    DDX_Control(dx, kCombo, combo);
    DDX_Control(dx, kList, list);
    DDX_Control(dx, kCheckBox, check);
    DDX_Control(dx, kColorBox, colorBox);
    DDX_Control(dx, kBar, bar);
    DDX_Control(dx, kFileList, files);
}

// Clears window and input state left by an earlier test before any window is made. A failed ASSERT
// leaves SetUp at once, so the dialog isn't created when the application didn't start.
void ControlsTest::SetUp() {
    (void)Module();
    orvale::platform::ResetWindowManager();
    orvale::automation::Reset();
    // The application object is started once per process, not once per test. The result is kept,
    // so a failed start makes each later test fail here too.
    static const bool started = orvale::skinui::SkinApp().InitInstance();
    ASSERT_TRUE(started);
    ASSERT_TRUE(dialog_.Create(kTestDialog));
    dialog_.ShowWindow(SW_SHOW);
}

// The dialog goes first, while the window manager still knows its window. The temporary maps are
// emptied last, so that no wrapper for a handle of this test is found again by the next.
void ControlsTest::TearDown() {
    dialog_.DestroyWindow();
    orvale::automation::Reset();
    orvale::platform::ResetWindowManager();
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}

COLORREF ControlsTest::Pixel(CWnd& control, POINT point) {
    // The picture includes the frame: client coordinates move by its inset.
    CRect window;
    control.GetWindowRect(&window);
    POINT origin{0, 0};
    ::ClientToScreen(control.m_hWnd, &origin);
    // With a frame of 2 pixels, for example, client point (1, 1) is read at (3, 3) of the picture.
    // For a control without a frame the shift is zero.
    point.x += origin.x - window.left;
    point.y += origin.y - window.top;
    HBITMAP picture = orvale::automation::Render(control.m_hWnd);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF colour = GetPixel(dc, point.x, point.y);
    // The bitmap has to be out of the DC before it can be deleted. The rendered picture belongs to
    // the caller, so each call frees its own.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return colour;
}

// Scans the whole picture, frame included, unlike Pixel, which starts from the client area. The
// match is exact, so the blended edge pixels of smoothed text don't count, and tests should
// compare with a low threshold rather than an exact number.
int ControlsTest::CountColour(CWnd& control, COLORREF colour) {
    HBITMAP picture = orvale::automation::Render(control.m_hWnd);
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    int count = 0;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) count += GetPixel(dc, x, y) == colour;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return count;
}

// The clock moves before the pump, so whatever falls due through the move is handled before the
// call returns.
void ControlsTest::Advance(DWORD milliseconds) {
    orvale::automation::AdvanceClock(milliseconds);
    orvale::automation::Pump();
}

}  // namespace controls_test
