// The shortcut bar: its creation, pages and their headers, scrolling, the
// sliding page switch, the splitter drag, the background picture, its large
// buttons' size, look and stored form, and a photograph of one with two
// pages.
#include "framework/kiv_outlook_bar.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_shading.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "platform/dragdrop.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

namespace outlook_bar_test {

using ui::testing::Button;

// The tests that put more bars in the same frame give them 0xE811 and 0xE812, so the ids in one
// frame stay distinct.
constexpr int kBarId = 0xE810;

// Colours apart from one another and from the standard greys, so that a
// pixel says which part drew it.
constexpr gfx::Color kFace = 0xC8D0D4;
constexpr gfx::Color kShadow = 0x7A7A8A;
constexpr gfx::Color kHighlight = 0xFFFFFF;
constexpr gfx::Color kDarkShadow = 0x303030;
constexpr gfx::Color kLight = 0xE4E4E4;
constexpr gfx::Color kText = 0x000000;
constexpr gfx::Color kGrayText = 0x6D6D6D;
constexpr gfx::Color kWindow = 0xF8F4E8;

// The bar's images (a strip of three 32 x 32 pictures on the standard grey,
// which becomes the face colour and then lets the bar show through) and a
// background picture of 8 x 8 pixels in two colours no system colour has.
constexpr int32_t kStripId = 300;
constexpr int32_t kPictureId = 301;
// No bitmap in Module() has this id, which makes loading it the failing case of the background
// picture test.
constexpr int32_t kMissingId = 399;
constexpr gfx::Color kInkA = 0x1020D0;
constexpr gfx::Color kInkB = 0x20A040;
constexpr gfx::Color kInkC = 0xB04010;
constexpr gfx::Color kPictureP = 0x4080C0;
constexpr gfx::Color kPictureQ = 0x70A030;
// The art rows are spelled in these letters, so a new letter in StripArt or PictureArt needs an
// entry here as well. The letter w stands for the standard grey, the colour that lets the bar show
// through.
constexpr res::INK kInks[] = {{'w', 0xC0C0C0}, {'a', kInkA},     {'b', kInkB},
                              {'c', kInkC},    {'p', kPictureP}, {'q', kPictureQ}};

// The pixel art's rows, made once: each image a block of its ink inside a
// grey margin of 4.
struct Art {
  std::vector<std::string> rows;
  // These point into the strings of rows. Moving an Art keeps them good, since a moved vector
  // hands over its buffer with the strings in place; a copy would still point at the strings of
  // the Art it was copied from.
  std::vector<const char*> pointers;
  // Has to run after the last row is added. Growing the vector moves its strings, and a short one,
  // such as the 8 characters of a picture row, may keep its text inside the string object, so a
  // pointer taken earlier would dangle.
  void Finish() {
    for (const std::string& row : rows)
      pointers.push_back(row.c_str());
  }
};

// Built on the first call and kept to the end of the program, because Module() hands out the row
// pointers. Each row is 96 characters, image n starting at x = 32 * n, and its ink fills 24 x 24
// pixels, from 4 to 27 both ways.
const Art& StripArt() {
  static const Art art = [] {
    Art a;
    for (int y = 0; y < 32; ++y) {
      std::string row;
      // The order of the letters fixes the image numbers: 0 is ink A, 1 is ink B and 2 is ink C.
      // The lit button test relies on image 0 being ink A.
      for (char ink : {'a', 'b', 'c'})
        for (int x = 0; x < 32; ++x)
          row += (x >= 4 && x < 28 && y >= 4 && y < 28) ? ink : 'w';
      a.rows.push_back(row);
    }
    a.Finish();
    return a;
  }();
  return art;
}

// A checkerboard of 2 x 2 pixel squares: (0,0) to (1,1) give p, (2,0) gives 1 + 0, which is odd,
// and so q. PictureAt repeats this formula, so the two have to change together.
const Art& PictureArt() {
  static const Art art = [] {
    Art a;
    for (int y = 0; y < 8; ++y) {
      std::string row;
      for (int x = 0; x < 8; ++x)
        row += ((x / 2 + y / 2) % 2 == 0) ? 'p' : 'q';
      a.rows.push_back(row);
    }
    a.Finish();
    return a;
  }();
  return art;
}

// The colour expected at a point of the bar's client area when the tiles start at its origin. For
// (9, 2), 9 % 8 is 1 and gives 0, 2 gives 1, the sum is odd and the colour is Q. Coordinates must
// not be negative, as % would then give a negative remainder.
gfx::Color PictureAt(int32_t x, int32_t y) {
  return ((x % 8) / 2 + (y % 8) / 2) % 2 == 0 ? kPictureP : kPictureQ;
}

// Everything it refers to is static, so the registered pointer outlives any registration. The
// fixture and the photograph test both register this same object.
const res::MODULE_RESOURCES& Module() {
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kStripId, res::PIXEL_ART{96, 32, StripArt().pointers.data(), kInks}},
      {kPictureId, res::PIXEL_ART{8, 8, PictureArt().pointers.data(), kInks}},
  };
  static const res::MODULE_RESOURCES module = {
      "shortcut bar tests", {}, {}, {}, bitmaps, {}, {}, {}};
  return module;
}

// The result is in the coordinates of the rectangle given, so callers pass a client rectangle for
// a click in a window and a button's rectangle for a point on the bar.
gfx::Point CentreOf(const gfx::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool SameRect(const gfx::Rect& a, const gfx::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Serves failure messages, where four plain numbers tell more than a failed SameRect.
std::string RectText(const gfx::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The pixels of the presented frame that differ from the frame's own image,
// as a rectangle in the frame's client coordinates, and their count.
struct Difference {
  // Starts inside out, so the first differing pixel sets all four sides through min and max. With
  // a count of 0 the rectangle stays inverted and means nothing.
  gfx::Rect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int count = 0;
};

// Finds what is drawn over the frame without being part of it, such as the splitter's tracker, by
// comparing the picture on the screen with the one the frame composes for itself. If either image
// is missing, the result is the empty difference with a count of 0.
Difference OverlayOf(ui::Window* frame) {
  Difference d;
  const auto shown = ui::testing::PresentedImage(frame);
  const auto own = frame->ComposeImage();
  if (shown == nullptr || own == nullptr) return d;
  const gfx::Point origin = frame->ClientToScreen(gfx::Point{0, 0});
  const gfx::Rect window = frame->GetWindowRect();
  // The images start at the corner of the frame's window, the wanted coordinates at its client
  // area. This is the distance between the two, taken off each pixel's position below.
  const int32_t dx = origin.x - window.left, dy = origin.y - window.top;
  for (int32_t y = 0; y < shown->height(); ++y)
    for (int32_t x = 0; x < shown->width(); ++x)
      if (shown->GetPixel(x, y) != own->GetPixel(x, y)) {
        // The right and bottom sides are exclusive, hence the + 1: a single pixel at x = 10 with
        // dx = 4 gives left 6 and right 7.
        ++d.count;
        d.bounds = {std::min(d.bounds.left, x - dx), std::min(d.bounds.top, y - dy),
                    std::max(d.bounds.right, x + 1 - dx), std::max(d.bounds.bottom, y + 1 - dy)};
      }
  return d;
}

// Lets a test run its own code in the middle of LoadState, while the workspace knows the version
// it read from the store.
class VersionWorkspace : public CKIVWorkspace {
 public:
  // Calling an empty std::function throws, so a workspace without a hook has to pass over it.
  void AfterLoadState() override {
    if (during) during();
  }
  std::function<void()> during;
};

class OutlookBarTest : public ::testing::Test {
 protected:
  // The module is registered once for the whole suite and its id kept in a static member, since
  // these two functions run without a fixture object. SetUp then makes it current for each test.
  static void SetUpTestSuite() { module_ = res::RegisterModule(&Module()); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  // Starts each test from the same state: the platform is reset before the clock, screen and
  // colours are set, and the frame is made last, so that it is created under all of them.
  void SetUp() override {
    ui::testing::ResetPlatform();
    // Timers fire when a test moves the clock, which is what lets the animation, the scroll repeat
    // and the drag delay be checked step by step.
    ui::testing::UseManualClock();
    ui::testing::SetScreens({{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true}});
    SetColors();
    KIVGlobal().UpdateFonts();
    ASSERT_NE(module_, res::kNoModule);
    // The strip and the picture exist in the test module, so it has to be the current one before
    // MakeBar or SetBackImage asks for them by id.
    CKIVToolBar::s_nResourceModule = module_;
    frame_ = std::make_unique<toolbar_test::HookFrame>();
    ASSERT_TRUE(frame_->Make({0, 0, 640, 480}, "Shortcuts test"));
  }
  // Undoes whatever a test has left in static state, also when it ended early at a failed ASSERT.
  // The bar goes before the frame because its window is a child of the frame's.
  void TearDown() override {
    // A test that stops in the middle of a splitter drag or a held button leaves the mouse
    // captured.
    if (ui::Window::GetCapture() != nullptr) ui::Window::ReleaseCapture();
    bar_.reset();
    frame_.reset();
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    // The drag tests turn this on and leave turning it off to this line.
    CKIVToolBar::s_bCustomizeMode = false;
    KIVCommandImages::Instance().ResetAll();
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
    // Comes after the platform reset, so that KIVGlobal takes the restored system colours and not
    // those of SetColors.
    KIVGlobal().UpdateSysColors();
  }

  // The two arrays run in parallel, an index and its colour at the same position, and the 8 is
  // their common length. KIVGlobal keeps what it read from the system, so it is told to read again
  // afterwards.
  static void SetColors() {
    const int indexes[] = {ui::color::kButtonFace,      ui::color::kButtonShadow,
                           ui::color::kButtonHighlight, ui::color::k3DDarkShadow,
                           ui::color::k3DLight,         ui::color::kButtonText,
                           ui::color::kGrayText,        ui::color::kWindow};
    const gfx::Color colors[] = {kFace,  kShadow, kHighlight, kDarkShadow,
                                 kLight, kText,   kGrayText,  kWindow};
    ui::SetSysColors(indexes, colors, 8);
    KIVGlobal().UpdateSysColors();
  }

  // A shortcut bar on a side of the frame, with the test images.
  CKIVOutlookBar* MakeBar(uint32_t side = ui::cbrs::kLeft, bool caption = false) {
    // The fixture owns the bar and the returned pointer is good until bar_.reset(). Tests that
    // loop over cases reset it at the end of each pass, so the next bar finds the frame without
    // one.
    bar_ = std::make_unique<CKIVOutlookBar>();
    EXPECT_TRUE(bar_->SetButtonImages(kStripId, {32, 32}));
    const uint32_t style =
        ui::ws::kChild | ui::ws::kVisible | side | (caption ? ui::ws::kCaption : 0);
    EXPECT_TRUE(bar_->Create(frame_.get(), style, kBarId));
    Layout();
    return bar_.get();
  }

  // Running until idle handles the messages a layout leaves in the queue, so rectangles read
  // afterwards are the final ones.
  void Layout() {
    frame_->RecalcLayout(true);
    ui::testing::RunUntilIdle();
  }

  // Buttons of a page, commands from `first` on, images in turn.
  static void AddButtons(CKIVOutlookBar* bar, int page, int count, uint32_t first,
                         const std::string& text = "Glyphs") {
    // Commands run from first to first + count - 1, and i % 3 cycles through the three images of
    // the strip. The buttons are handed over to the bar. A failed ASSERT ends this helper but not
    // the test that called it.
    for (int i = 0; i < count; ++i)
      ASSERT_GE(bar->InsertButton(new CKIVOutlookButton(first + uint32_t(i), i % 3, text, page)),
                0);
  }

  // Paints the bar now and gives its pixels (its window has no frame).
  static const gfx::Bitmap* Painted(CKIVOutlookBar* bar) {
    // Update paints what has been marked invalid, so without the Invalidate an unchanged bar could
    // give back its earlier pixels. The bitmap belongs to the bar.
    bar->Invalidate();
    bar->Update();
    return bar->image();
  }

  // A point of the area no button covers: below the last shown one.
  static gfx::Point EmptyPlace(CKIVOutlookBar* bar) {
    // Takes the lower left corner of the area, 1 pixel in and 2 above its exclusive bottom. It is
    // free of buttons as long as they end short of the area, as the two buttons of the picture
    // test do.
    const gfx::Rect area = bar->GetButtonsArea();
    return {area.left + 1, area.bottom - 2};
  }

  static inline res::ModuleId module_ = res::kNoModule;
  // The frame is declared before the bar, so the bar is destroyed first even without TearDown's
  // explicit resets.
  std::unique_ptr<toolbar_test::HookFrame> frame_;
  std::unique_ptr<CKIVOutlookBar> bar_;
};

// ---- Creation ----

TEST_F(OutlookBarTest, CreationGivesTheBarItsOwnEdgesTextAndSmallButtons) {
  struct Case {
    const char* name;
    uint32_t side;
    bool caption;
  };
  const Case cases[] = {
      {"column", ui::cbrs::kLeft, false},
      {"column with caption", ui::cbrs::kLeft, true},
      {"row with caption", ui::cbrs::kTop, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVOutlookBar* bar = MakeBar(c.side, c.caption);
    const bool horizontal = c.side == ui::cbrs::kTop;
    EXPECT_EQ(bar->GetText(), "Shortcuts");
    // Both the gripper and all border flags have to be clear, although MakeBar's style does not
    // mention them: masking and comparing with 0 checks them together.
    EXPECT_EQ(bar->GetBarStyle() & (ui::cbrs::kGripper | ui::cbrs::kBorderAny), 0u);
    EXPECT_TRUE(SameRect(bar->borders(), {0, 0, 0, 0}));
    // It spans its side of the frame, as thick as the default says.
    const gfx::Rect client = frame_->GetClientRect();
    const gfx::Rect placed = bar->GetRectInParent();
    if (horizontal) {
      EXPECT_EQ(placed.Width(), client.Width());
      EXPECT_EQ(placed.Height(), CKIVOutlookBar::kDefaultRowHeight);
    } else {
      EXPECT_EQ(placed.Height(), client.Height());
      EXPECT_EQ(placed.Width(), CKIVOutlookBar::kDefaultColumnWidth);
    }
    EXPECT_TRUE(SameRect(bar->GetClientRect(), {0, 0, placed.Width(), placed.Height()}));

    // The scroll buttons and the close button are the bar's children,
    // 4 pixels larger than a menu mark; only a caption shows the close.
    ASSERT_NE(bar->GetChild(CKIVOutlookBar::kScrollUpId), nullptr);
    ASSERT_NE(bar->GetChild(CKIVOutlookBar::kScrollDownId), nullptr);
    ui::Window* close = bar->GetChild(CKIVOutlookBar::kCloseId);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetText(), "Close");
    EXPECT_EQ(close->GetWindowRect().Width(), CKIVMenuImages::kImageWidth + 4);
    EXPECT_EQ(close->IsVisible(), c.caption);
    // The caption rectangle is empty when the style has no caption, and so it doubles as the sign
    // that there is one.
    const gfx::Rect caption = bar->GetCaptionRect();
    EXPECT_EQ(!caption.IsEmpty(), c.caption);
    if (c.caption) {
      // A row's caption stands upright at its left end, so its extent along the bar is the width;
      // a column's lies at the top and its extent is the height. Both are one line of text plus a
      // fixed extra.
      const int32_t across = KIVGlobal().nTextHeightHorz + CKIVOutlookBar::kCaptionExtra;
      EXPECT_EQ(horizontal ? caption.Width() : caption.Height(), across);
      const gfx::Rect closeRect = close->GetRectInParent();
      EXPECT_GE(closeRect.left, caption.left);
      EXPECT_LE(closeRect.right, caption.right);
      EXPECT_GE(closeRect.top, caption.top);
      EXPECT_LE(closeRect.bottom, caption.bottom);
      // The buttons area starts past the caption.
      EXPECT_GT(horizontal ? bar->GetButtonsArea().left : bar->GetButtonsArea().top,
                horizontal ? caption.right : caption.bottom);
    }
    bar_.reset();
  }
}

TEST_F(OutlookBarTest, AColumnGoesOnTopOfTheFramesBarsAndARowRightAfterTheStatusBar) {
  // Both bars are locals of the test, so they are gone before TearDown destroys the frame.
  dock_test::TestBar status;
  ASSERT_TRUE(status.Make(frame_.get(), ui::idw::kStatusBar));
  dock_test::TestBar other;
  ASSERT_TRUE(other.Make(frame_.get(), 0xE811));

  CKIVOutlookBar* column = MakeBar(ui::cbrs::kLeft);
  // The column is created last and yet comes first among the frame's children, ahead of both bars
  // that were there before it.
  EXPECT_EQ(frame_->GetFirstChild(), column);
  bar_.reset();

  CKIVOutlookBar* row = MakeBar(ui::cbrs::kBottom);
  // The row is placed directly behind the status bar and so before the other bar, which had been
  // the status bar's neighbour.
  EXPECT_EQ(status.GetNextSibling(), row);
  EXPECT_NE(frame_->GetFirstChild(), row);
}

// ---- Pages ----

TEST_F(OutlookBarTest, OnlyTheActivePagesButtonsShowBetweenTheHeaders) {
  struct Case {
    const char* name;
    uint32_t side;
  };
  const Case cases[] = {{"column", ui::cbrs::kLeft}, {"row", ui::cbrs::kTop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVOutlookBar* bar = MakeBar(c.side);
    const bool horizontal = c.side == ui::cbrs::kTop;
    if (horizontal) bar->SetThickness(80);
    // With sliding off, a page change puts the headers in place at once, so the rectangles can be
    // read right after it, also after the click on a header below.
    bar->EnableAnimation(false);
    // AddPage returns the position of the new page, not its id. GetPage takes such a position,
    // while SetActivePage and GetActivePage work with ids.
    EXPECT_EQ(bar->AddPage(10, "Fonts"), 0);
    EXPECT_EQ(bar->AddPage(20, "Glyphs"), 1);
    EXPECT_EQ(bar->AddPage(30, "Tools"), 2);
    // An id already in use is refused, and so is -1, the value GetActivePage gives when no page is
    // active.
    EXPECT_EQ(bar->AddPage(20, "Again"), -1);
    EXPECT_EQ(bar->AddPage(-1, "None"), -1);
    AddButtons(bar, 10, 2, 40100);
    AddButtons(bar, 20, 3, 40200);
    AddButtons(bar, 30, 1, 40300);
    bar->EnablePages(true);
    EXPECT_TRUE(bar->SetActivePage(20, false));
    // False here means that nothing changed: the page is active already. An unknown id and -1 also
    // give false and leave page 20 active, as the next check shows.
    EXPECT_FALSE(bar->SetActivePage(20, false));
    EXPECT_FALSE(bar->SetActivePage(99, false));
    EXPECT_FALSE(bar->SetActivePage(-1, false));
    EXPECT_EQ(bar->GetActivePage(), 20);

    // Fonts and Glyphs stand before the area, Tools after it.
    const gfx::Rect area = bar->GetButtonsArea();
    const gfx::Rect fonts = bar->GetPage(0)->m_rectHeader;
    const gfx::Rect glyphs = bar->GetPage(1)->m_rectHeader;
    const gfx::Rect tools = bar->GetPage(2)->m_rectHeader;
    // These read a rectangle along the bar, left to right in a row and top to bottom in a column,
    // so one set of checks serves both directions.
    auto start = [&](const gfx::Rect& r) { return horizontal ? r.left : r.top; };
    auto end = [&](const gfx::Rect& r) { return horizontal ? r.right : r.bottom; };
    // The chain of equal ends and starts proves that headers and area follow each other without
    // gap or overlap, up to the end of the client area.
    EXPECT_EQ(end(fonts), start(glyphs));
    EXPECT_EQ(end(glyphs), start(area));
    EXPECT_EQ(end(area), start(tools));
    EXPECT_EQ(end(tools), end(bar->GetClientRect()));
    EXPECT_TRUE(SameRect(bar->GetPage(2)->m_btnHeader.GetRectInParent(), tools));
    EXPECT_TRUE(bar->GetPage(2)->m_btnHeader.IsVisible());

    // The page's buttons lie across the area, one after the other.
    int32_t at = start(area);
    for (int i = 0; i < bar->GetCount(); ++i) {
      const CKIVToolbarButton* b = bar->GetButton(i);
      // Whole division by 100 tells the pages apart: 40200 to 40202 give 402, while the commands
      // of the other pages give 401 and 403.
      const bool mine = b->m_nCommand / 100 == 402;
      EXPECT_EQ(b->IsHidden(), !mine) << b->m_nCommand;
      // The places of hidden buttons are not checked and do not move the expected position on.
      if (!mine) continue;
      EXPECT_EQ(start(b->m_rect), at);
      EXPECT_EQ(horizontal ? b->m_rect.top : b->m_rect.left, horizontal ? area.top : area.left);
      EXPECT_EQ(horizontal ? b->m_rect.bottom : b->m_rect.right,
                horizontal ? area.bottom : area.right);
      at = end(b->m_rect);
    }

    // A click on a header brings its page.
    ui::testing::Click(&bar->GetPage(2)->m_btnHeader,
                       CentreOf(bar->GetPage(2)->m_btnHeader.GetClientRect()));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(bar->GetActivePage(), 30);
    EXPECT_FALSE(bar->GetButton(bar->CommandToIndex(40300))->IsHidden());
    EXPECT_TRUE(bar->GetButton(bar->CommandToIndex(40200))->IsHidden());

    // With the pages off every button shows and no header.
    bar->EnablePages(false);
    for (int i = 0; i < bar->GetCount(); ++i)
      EXPECT_FALSE(bar->GetButton(i)->IsHidden());
    EXPECT_FALSE(bar->GetPage(0)->m_btnHeader.IsVisible());
    // With neither headers nor a caption before it, the area begins at the very edge of the client
    // area.
    EXPECT_EQ(start(bar->GetButtonsArea()), start(bar->GetClientRect()));
    bar_.reset();
  }
}

TEST_F(OutlookBarTest, APagesWindowShowsOverTheButtonsAreaWhileItIsActive) {
  CKIVOutlookBar* bar = MakeBar();
  dock_test::RegisterFrameClass();
  // The window is a child of the bar and a local of the test, so it is destroyed while the bar
  // still exists.
  ui::Window pageWindow;
  ASSERT_TRUE(pageWindow.Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0,
                                {0, 0, 10, 10}, bar, 500));
  bar->AddPage(1, "Fonts", &pageWindow);
  bar->AddPage(2, "Glyphs");
  // The window was created visible, so it is joining a page that is not active that hides it.
  EXPECT_FALSE(pageWindow.IsVisible());
  bar->EnablePages(true);
  ASSERT_TRUE(bar->SetActivePage(1, false));
  EXPECT_TRUE(pageWindow.IsVisible());
  EXPECT_TRUE(SameRect(pageWindow.GetRectInParent(), bar->GetButtonsArea()));
  // The same area again in screen coordinates, which is what GetPageScreenRect gives.
  EXPECT_TRUE(SameRect(bar->GetPageScreenRect(), bar->ClientToScreen(bar->GetButtonsArea())));
  ASSERT_TRUE(bar->SetActivePage(2, false));
  EXPECT_FALSE(pageWindow.IsVisible());
  // A page removed takes its header and hides its window.
  ASSERT_TRUE(bar->SetActivePage(1, false));
  EXPECT_TRUE(bar->RemovePage(1));
  EXPECT_FALSE(pageWindow.IsVisible());
  // Removing the active page leaves no page active; the bar does not move on to the other one.
  EXPECT_EQ(bar->GetActivePage(), -1);
  // The page added first had the first header id, so a child found under it would be a header left
  // behind.
  EXPECT_EQ(bar->GetChild(CKIVOutlookBar::kFirstHeaderId), nullptr);
  EXPECT_FALSE(bar->RemovePage(1));
}

// ---- The sliding page switch ----

TEST_F(OutlookBarTest, APageSwitchSlidesTheHeaderOnTheTimerOrJumpsWithoutAnimation) {
  // Both passes share the set-up and the end state to: without animation it has to be reached at
  // once, with animation through the timer steps worked out below.
  for (bool animated : {true, false}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    CKIVOutlookBar* bar = MakeBar();
    bar->EnableAnimation(animated);
    bar->AddPage(1, "Fonts");
    bar->AddPage(2, "Glyphs");
    AddButtons(bar, 1, 2, 40100);
    AddButtons(bar, 2, 2, 40200);
    bar->EnablePages(true);
    ASSERT_TRUE(bar->SetActivePage(1, false));
    // Position 1 holds the page with id 2. While page 1 is active this header stands below the
    // buttons area, and it has to travel up to just under the first header.
    CKIVButton& header = bar->GetPage(1)->m_btnHeader;
    const gfx::Rect from = header.GetRectInParent();
    const gfx::Rect first = bar->GetPage(0)->m_rectHeader;
    // Glyphs ends up under Fonts.
    const gfx::Rect to{from.left, first.bottom, from.right, first.bottom + from.Height()};

    ui::testing::Click(&header, CentreOf(header.GetClientRect()));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(bar->GetActivePage(), 2);
    if (!animated) {
      EXPECT_FALSE(bar->IsAnimating());
      EXPECT_TRUE(SameRect(header.GetRectInParent(), to));
      EXPECT_FALSE(bar->GetButton(bar->CommandToIndex(40200))->IsHidden());
      bar_.reset();
      continue;
    }
    // Nothing moves until the clock does: the steps are the timer's.
    EXPECT_TRUE(bar->IsAnimating());
    EXPECT_TRUE(SameRect(header.GetRectInParent(), from));
    const int32_t distance = from.top - to.top;
    // Rounds up, so that no step is longer than a header is high: a distance of 101 with headers
    // of 30 gives (101 + 29) / 30 = 4 steps.
    const int steps = (distance + from.Height() - 1) / from.Height();
    // With a single step there would be no state in between to look at.
    ASSERT_GT(steps, 1);
    for (int k = 1; k <= steps; ++k) {
      ui::testing::AdvanceClock(CKIVOutlookBar::kAnimationDelay);
      ui::testing::RunUntilIdle();
      // Each place is worked out from the start, not from the step before, so rounding does not
      // add up and the last step lands exactly. A distance of 101 in 4 steps gives moves of 25,
      // 50, 75 and 101. The product is formed in 64 bits so that it cannot overflow.
      const int32_t expected = from.top - int32_t(int64_t(distance) * k / steps);
      EXPECT_EQ(header.GetRectInParent().top, expected) << "step " << k;
      if (k < steps) {
        EXPECT_TRUE(bar->IsAnimating());
        // The uncovered area is face coloured meanwhile.
        const gfx::Bitmap* image = bar->image();
        // This point lies 2 pixels below the first header, a place the sliding header does not
        // reach before its last step.
        const gfx::Point inside{bar->GetClientRect().left + 2, first.bottom + 2};
        EXPECT_EQ(image->GetPixel(inside.x, inside.y), kFace);
      }
    }
    EXPECT_FALSE(bar->IsAnimating());
    EXPECT_TRUE(SameRect(header.GetRectInParent(), to));
    EXPECT_FALSE(bar->GetButton(bar->CommandToIndex(40200))->IsHidden());
    EXPECT_TRUE(bar->GetButton(bar->CommandToIndex(40100))->IsHidden());
    EXPECT_EQ(bar->GetButtonsArea().top, to.bottom);
    bar_.reset();
  }
}

TEST_F(OutlookBarTest, RestingOverAnotherPagesHeaderWhileDraggingBringsItAfterTheDelay) {
  CKIVOutlookBar* bar = MakeBar();
  bar->AddPage(1, "Fonts");
  bar->AddPage(2, "Glyphs");
  AddButtons(bar, 1, 2, 40100);
  bar->EnablePages(true);
  ASSERT_TRUE(bar->SetActivePage(1, false));
  // The drag takes place in customize mode; TearDown switches it off again.
  CKIVToolBar::s_bCustomizeMode = true;

  // This button is not in any bar. PrepareDrag puts it into the data object, from which the bar
  // has to learn all it needs.
  CKIVOutlookButton dragged(40500, 0, "Kerning", 1);
  ui::DataObject data;
  ASSERT_TRUE(dragged.PrepareDrag(data));
  const gfx::Point over = CentreOf(bar->GetPage(1)->m_rectHeader);
  // OnDragEnter gets the point in the bar's coordinates as an argument and does not move the
  // pointer, so the pointer is put on the header separately, in screen coordinates.
  ui::testing::MouseMove(bar->ClientToScreen(over));
  ui::testing::RunUntilIdle();
  bar->OnDragEnter(data, ui::mk::kLButton, over);
  // One unit short of the delay the page must still be the old one; the single unit added below
  // completes the delay and brings the other page.
  ui::testing::AdvanceClock(CKIVOutlookBar::kPageRequestDelay - 1);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar->GetActivePage(), 1);
  ui::testing::AdvanceClock(1);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar->GetActivePage(), 2);
  // Without animation: the header is in its place at once.
  EXPECT_FALSE(bar->IsAnimating());
  EXPECT_EQ(bar->GetPage(1)->m_rectHeader.top, bar->GetPage(0)->m_rectHeader.bottom);
  // Ends the drag on the bar while the data object still exists.
  bar->OnDragLeave();
}

TEST_F(OutlookBarTest, AButtonDroppedOnTheBarJoinsTheActivePage) {
  CKIVOutlookBar* bar = MakeBar();
  bar->AddPage(1, "Fonts");
  bar->AddPage(2, "Glyphs");
  AddButtons(bar, 2, 2, 40200);
  bar->EnablePages(true);
  ASSERT_TRUE(bar->SetActivePage(2, false));
  CKIVToolBar::s_bCustomizeMode = true;

  // The button comes from page 1 and the bar shows page 2, so the page id found after the drop
  // tells whether it kept its own or took the bar's.
  CKIVOutlookButton dragged(40500, 1, "Kerning", 1);
  ui::DataObject data;
  ASSERT_TRUE(dragged.PrepareDrag(data));
  // Across the middle of the area and 2 pixels above the end of the second button, which is the
  // last one shown.
  const gfx::Point at{CentreOf(bar->GetButtonsArea()).x, bar->GetButton(1)->m_rect.bottom - 2};
  EXPECT_NE(bar->OnDragEnter(data, ui::mk::kLButton, at), ui::dropeffect::kNone);
  ASSERT_TRUE(bar->OnDrop(data, ui::dropeffect::kCopy, at));
  const int index = bar->CommandToIndex(40500);
  ASSERT_GE(index, 0);
  // The cast shows that the drop made a large button again and not a plain one, which would have
  // no page.
  auto* dropped = dynamic_cast<CKIVOutlookButton*>(bar->GetButton(index));
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->m_nPageId, 2);
  EXPECT_FALSE(dropped->IsHidden());
  EXPECT_EQ(dropped->m_pBar, bar);
}

// ---- Scrolling ----

TEST_F(OutlookBarTest, ScrollButtonsStepOneButtonWhileHeldAndStopAtTheEnds) {
  CKIVOutlookBar* bar = MakeBar();
  // Pages are not enabled here, so the page id 0 hides nothing. Twelve buttons are more than the
  // area holds, which is what makes the forward scroll button appear.
  AddButtons(bar, 0, 12, 40100);
  bar->RecalcBarLayout();
  ui::testing::RunUntilIdle();
  CKIVButton* up = bar->GetScrollButton(false);
  CKIVButton* down = bar->GetScrollButton(true);
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_FALSE(up->IsVisible());
  ASSERT_TRUE(down->IsVisible());
  // All twelve buttons have the same caption and so the same height, which makes one height the
  // distance of every step.
  const int32_t step = bar->GetButton(0)->m_rect.Height();
  const gfx::Rect area = bar->GetButtonsArea();
  // The scroll buttons point along the bar.
  EXPECT_EQ(down->GetMarkImage(), 0);
  EXPECT_EQ(up->GetMarkImage(), 16);

  // Down: one step as it goes down, one more each time the timer fires
  // while it is held, none after it is let go.
  const gfx::Point downAt = CentreOf(down->GetClientRect());
  ui::testing::MouseDown(down, Button::kLeft, downAt);
  // The clock has not moved yet, so this first step comes from the press itself and not from the
  // timer.
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar->GetFirstShown(), 1);
  EXPECT_EQ(bar->GetScrollOffset(), step);
  EXPECT_TRUE(bar->GetButton(0)->IsHidden());
  // Scrolling moves the buttons and not the area: the first one shown begins where the area
  // begins.
  EXPECT_EQ(bar->GetButton(1)->m_rect.top, area.top);
  ui::testing::AdvanceClock(CKIVOutlookBar::kScrollDelay);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar->GetFirstShown(), 2);
  ui::testing::MouseUp(down, Button::kLeft, downAt);
  ui::testing::RunUntilIdle();
  // Time for five more steps: if the timer were still running after the release, the first button
  // shown would have moved on from 2.
  ui::testing::AdvanceClock(5 * CKIVOutlookBar::kScrollDelay);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar->GetFirstShown(), 2);
  EXPECT_EQ(bar->GetScrollOffset(), 2 * step);
  ASSERT_TRUE(up->IsVisible());

  // Up, held: back to the start, where it stops and hides.
  ui::testing::AdvanceClock(1000);
  const gfx::Point upAt = CentreOf(up->GetClientRect());
  ui::testing::MouseDown(up, Button::kLeft, upAt);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar->GetFirstShown(), 1);
  // One tick is enough to get from 1 to 0. The other four come while the button is still held and
  // show that the bar does not go past its start.
  for (int i = 0; i < 5; ++i) {
    ui::testing::AdvanceClock(CKIVOutlookBar::kScrollDelay);
    ui::testing::RunUntilIdle();
  }
  EXPECT_EQ(bar->GetFirstShown(), 0);
  EXPECT_EQ(bar->GetScrollOffset(), 0);
  EXPECT_FALSE(up->IsVisible());
  EXPECT_FALSE(bar->ScrollBack());
  ui::testing::MouseUp(up, Button::kLeft, upAt);
  ui::testing::RunUntilIdle();

  // Forward goes no further than the last button.
  int forward = 0;
  // The bound of 100 ends the loop if ScrollForward were to return true for good. With twelve
  // buttons the first one shown goes from 0 to 11, so eleven calls succeed and the twelfth returns
  // false.
  while (bar->ScrollForward() && forward < 100)
    ++forward;
  EXPECT_EQ(forward, 11);
  EXPECT_EQ(bar->GetFirstShown(), 11);
  EXPECT_EQ(bar->GetButton(11)->m_rect.top, area.top);
}

TEST_F(OutlookBarTest, ALongerBarScrollsBackWhileItsLastButtonEndsShortOfTheArea) {
  CKIVOutlookBar* bar = MakeBar();
  // Sixteen buttons, so that after six steps the last one still reaches the end of the area. The
  // ASSERT below checks this, as otherwise the bar would have a gap before it is made longer.
  AddButtons(bar, 0, 16, 40100);
  bar->RecalcBarLayout();
  const int32_t step = bar->GetButton(0)->m_rect.Height();
  for (int i = 0; i < 6; ++i)
    bar->ScrollForward();
  ASSERT_EQ(bar->GetFirstShown(), 6);
  ASSERT_GE(bar->GetButton(15)->m_rect.bottom, bar->GetButtonsArea().bottom);

  // Room for about three buttons more: the bar comes back that far, and
  // no further than keeps its last button reaching the area's end.
  frame_->SetWindowPos(nullptr, 0, 0, 640, 480 + 3 * step + step / 2,
                       ui::swp::kNoZOrder | ui::swp::kNoActivate);
  ui::testing::RunUntilIdle();
  const int first = bar->GetFirstShown();
  // Below 6 shows that the bar came back, above 0 that it did not simply return to the start.
  EXPECT_LT(first, 6);
  EXPECT_GT(first, 0);
  const gfx::Rect& last = bar->GetButton(15)->m_rect;
  // Together the two checks put the last button's end in the range from the area's end to less
  // than one step beyond it. With an area ending at 500 and steps of 50 that is 500 to 549, so the
  // bar came back by as few buttons as fill the area.
  EXPECT_GE(last.bottom, bar->GetButtonsArea().bottom);
  EXPECT_LT(last.bottom - step, bar->GetButtonsArea().bottom);
}

// ---- The splitter ----

TEST_F(OutlookBarTest, ASplitterDragDrawsTheTrackerAndGivesTheBarItsNewThickness) {
  struct Case {
    const char* name;
    uint32_t side;
    int32_t move;     // along the drag
    int32_t thicker;  // what the bar gains
  };
  // The sign of the gain depends on which edge faces the view. A bottom bar has its strip at the
  // top, so dragging it down by 10 makes the bar 10 thinner, while the same direction makes a top
  // bar thicker.
  const Case cases[] = {
      {"left, dragged right", ui::cbrs::kLeft, 40, 40},
      {"right, dragged left", ui::cbrs::kRight, -40, 40},
      {"top, dragged down", ui::cbrs::kTop, 30, 30},
      {"bottom, dragged down", ui::cbrs::kBottom, 10, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::AdvanceClock(1000);
    CKIVOutlookBar* bar = MakeBar(c.side);
    bar->EnableSplitter(true);
    Layout();
    const bool horizontal = c.side == ui::cbrs::kTop || c.side == ui::cbrs::kBottom;
    // The gain is measured from here, since the default thickness of a row differs from that of a
    // column.
    const int32_t before = bar->GetThickness();
    const gfx::Rect strip = bar->GetSplitterRect();
    ASSERT_FALSE(strip.IsEmpty());
    EXPECT_EQ(horizontal ? strip.Height() : strip.Width(), CKIVOutlookBar::kSplitterWidth);
    // The strip faces the view.
    const gfx::Rect client = bar->GetClientRect();
    const bool facesView = c.side == ui::cbrs::kLeft    ? strip.right == client.right
                           : c.side == ui::cbrs::kRight ? strip.left == client.left
                           : c.side == ui::cbrs::kTop   ? strip.bottom == client.bottom
                                                        : strip.top == client.top;
    EXPECT_TRUE(facesView) << RectText(strip);

    // Over the strip the cursor is the sizing one across the strip.
    const gfx::Point grab = CentreOf(strip);
    ui::testing::MouseMove(bar, grab);
    ui::testing::RunUntilIdle();
    // The cursor follows the direction of the drag and not that of the bar: a row is resized up
    // and down.
    const ui::Cursor* sizing =
        horizontal ? KIVGlobal().StretchVertCursor() : KIVGlobal().StretchCursor();
    ASSERT_NE(sizing, nullptr);
    EXPECT_EQ(ui::GetCursor(), sizing);

    ui::testing::MouseDown(bar, Button::kLeft, grab);
    ui::testing::RunUntilIdle();
    ASSERT_TRUE(bar->IsSplitterDragging());
    EXPECT_EQ(ui::Window::GetCapture(), bar);
    const gfx::Rect placed = bar->GetRectInParent();
    // The expected tracker in the frame's coordinates: 3 pixels thick, beginning where the strip
    // begins and as long as the bar. The strip is given in the bar's coordinates, so the bar's
    // place is added. With a bar at 0, a strip at 90 and a shift of 40 it runs from 130 to 133.
    auto line = [&](int32_t shift) {
      return horizontal ? gfx::Rect{placed.left, placed.top + strip.top + shift, placed.right,
                                    placed.top + strip.top + shift + 3}
                        : gfx::Rect{placed.left + strip.left + shift, placed.top,
                                    placed.left + strip.left + shift + 3, placed.bottom};
    };
    EXPECT_TRUE(SameRect(bar->GetTrackerRect(), line(0))) << RectText(bar->GetTrackerRect());

    const gfx::Point to =
        horizontal ? gfx::Point{grab.x, grab.y + c.move} : gfx::Point{grab.x + c.move, grab.y};
    // The point stays in the bar's coordinates although it may lie outside the bar by now; the
    // capture taken by the press still brings the move to the bar.
    ui::testing::MouseMove(bar, to);
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(SameRect(bar->GetTrackerRect(), line(c.move)));
    // The line is inverted over the frame as it is shown, in the halftone:
    // about every other pixel of it, and nothing else.
    const Difference shown = OverlayOf(frame_.get());
    EXPECT_TRUE(SameRect(shown.bounds, line(c.move))) << RectText(shown.bounds);
    // Half of the line's pixels, less 2 for how the pattern falls at its ends: a line of 3 x 400
    // has 1200 pixels, so at least 598 must differ.
    EXPECT_GE(shown.count, line(c.move).Width() * line(c.move).Height() / 2 - 2);
    EXPECT_EQ(ui::GetCursor(), sizing);

    ui::testing::MouseUp(bar, Button::kLeft, to);
    ui::testing::RunUntilIdle();
    EXPECT_FALSE(bar->IsSplitterDragging());
    EXPECT_NE(ui::Window::GetCapture(), bar);
    // The thickness changes with the release; during the drag only the tracker moves.
    EXPECT_EQ(bar->GetThickness(), before + c.thicker);
    const gfx::Rect after = bar->GetRectInParent();
    EXPECT_EQ(horizontal ? after.Height() : after.Width(), before + c.thicker);
    // The tracker is drawn over the frame, so the release has to take it off again without leaving
    // a pixel.
    EXPECT_EQ(OverlayOf(frame_.get()).count, 0);
    bar_.reset();
  }
}

TEST_F(OutlookBarTest, TheTrackerStaysInTheFrameAndACancelLeavesTheBarAsItWas) {
  struct Case {
    const char* name;
    bool release;
  };
  const Case cases[] = {{"released far outside", true}, {"cancelled", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::AdvanceClock(1000);
    CKIVOutlookBar* bar = MakeBar(ui::cbrs::kLeft);
    bar->EnableSplitter(true);
    Layout();
    const gfx::Point grab = CentreOf(bar->GetSplitterRect());
    ui::testing::MouseDown(bar, Button::kLeft, grab);
    ui::testing::RunUntilIdle();
    // Far beyond the frame's width of 640, so the tracker has to stop at the right edge of the
    // client area.
    ui::testing::MouseMove(bar, {grab.x + 5000, grab.y});
    ui::testing::RunUntilIdle();
    const int32_t right = frame_->GetClientRect().right;
    EXPECT_EQ(bar->GetTrackerRect().right, right);
    if (c.release) {
      ui::testing::MouseUp(bar, Button::kLeft, {grab.x + 5000, grab.y});
      ui::testing::RunUntilIdle();
      // The release uses the held back place of the tracker and not the pointer's. The bar starts
      // at the left edge, so its thickness becomes the full client width.
      EXPECT_EQ(bar->GetThickness(), right);
    } else {
      // Cancel mode ends the drag without a release of the button, so the thickness is still the
      // one the bar was created with.
      bar->Send(ui::msg::kCancelMode);
      ui::testing::RunUntilIdle();
      EXPECT_FALSE(bar->IsSplitterDragging());
      EXPECT_EQ(bar->GetThickness(), CKIVOutlookBar::kDefaultColumnWidth);
      EXPECT_TRUE(bar->GetTrackerRect().IsEmpty());
    }
    EXPECT_EQ(OverlayOf(frame_.get()).count, 0);
    bar_.reset();
  }
}

// ---- Looks ----

TEST_F(OutlookBarTest, TheBackgroundPictureIsTiledBehindTheButtonsAboveEightBitsPerPixel) {
  struct Case {
    const char* name;
    int bits;
    uint32_t picture;
    bool loads;
    bool drawn;
  };
  // Loading and drawing are separate results. At 8 bits the picture loads and GetBackImage names
  // it, yet it is not drawn; a missing bitmap fails and leaves no picture; and id 0 means no
  // picture, which counts as success.
  const Case cases[] = {
      {"24 bits", 24, kPictureId, true, true},
      {"8 bits", 8, kPictureId, true, false},
      {"a bitmap that is not there", 24, kMissingId, false, false},
      {"none", 24, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::DisplayCaps caps;
    caps.bitsPerPixel = c.bits;
    // The depth is set before the bar exists, and SetColors runs again after it, so that KIVGlobal
    // reads its colours at the new depth.
    ui::testing::SetScreenCaps(caps);
    SetColors();
    CKIVOutlookBar* bar = MakeBar();
    AddButtons(bar, 0, 2, 40100);
    bar->RecalcBarLayout();
    EXPECT_EQ(bar->SetBackImage(c.picture), c.loads);
    EXPECT_EQ(bar->IsDrawingBackImage(), c.drawn);
    EXPECT_EQ(bar->GetBackImage(), c.loads ? c.picture : 0u);
    const gfx::Bitmap* image = Painted(bar);
    ASSERT_NE(image, nullptr);
    // A stretch of the area below the buttons, and the grey ground of a
    // button's image, which shows what lies behind.
    const gfx::Point empty = EmptyPlace(bar);
    const gfx::Rect& first = bar->GetButton(0)->m_rect;
    // The image is centred across the button and starts kTopMargin below its top. One pixel
    // further in lies its grey margin of 4, which is transparent, so the background must be seen
    // there.
    const gfx::Point ground{first.left + (first.Width() - 32) / 2 + 1,
                            first.top + CKIVOutlookButton::kTopMargin + 1};
    // The second point is 3 to the right and 5 up, an odd distance both ways, so it also tests
    // another place within the tile. Without a drawn picture all three show the shadow colour.
    for (gfx::Point p : {empty, gfx::Point{empty.x + 3, empty.y - 5}, ground}) {
      const gfx::Color expected = c.drawn ? PictureAt(p.x, p.y) : kShadow;
      EXPECT_EQ(image->GetPixel(p.x, p.y), expected) << p.x << "," << p.y;
    }
    bar_.reset();
  }
}

TEST_F(OutlookBarTest, ALitButtonFramesItsImageOrDarkensThePictureAroundIt) {
  for (bool picture : {false, true}) {
    SCOPED_TRACE(picture ? "over a picture" : "plain");
    ui::testing::AdvanceClock(1000);
    CKIVOutlookBar* bar = MakeBar();
    AddButtons(bar, 0, 2, 40100);
    if (picture) {
      ASSERT_TRUE(bar->SetBackImage(kPictureId));
    }
    bar->RecalcBarLayout();
    const gfx::Rect button = bar->GetButton(0)->m_rect;
    const gfx::Rect imageRect{button.left + (button.Width() - 32) / 2,
                              button.top + CKIVOutlookButton::kTopMargin,
                              button.left + (button.Width() - 32) / 2 + 32,
                              button.top + CKIVOutlookButton::kTopMargin + 32};
    // Both points lie 2 pixels outside the image, where the frame runs or the darkened picture
    // shows. The right and bottom sides are exclusive: the last image pixel is right - 1, so right
    // + 1 is 2 away from it.
    const gfx::Point corner{imageRect.left - 2, imageRect.top - 2};
    const gfx::Point farCorner{imageRect.right + 1, imageRect.bottom + 1};
    // Kept as a colour and not as a bitmap, because the bar is painted again once the button is
    // lit.
    const gfx::Color restCorner = Painted(bar)->GetPixel(corner.x, corner.y);
    EXPECT_EQ(restCorner, picture ? PictureAt(corner.x, corner.y) : kShadow);

    ui::testing::MouseMove(bar, CentreOf(button));
    ui::testing::RunUntilIdle();
    ASSERT_EQ(bar->GetHighlightedButton(), 0);
    const gfx::Bitmap* lit = Painted(bar);
    if (picture) {
      EXPECT_EQ(lit->GetPixel(corner.x, corner.y),
                ScaleColor(PictureAt(corner.x, corner.y), CKIVOutlookButton::kPictureHighlight));
    } else {
      // Raised: light at the top left, the dark shadow at the bottom right.
      EXPECT_EQ(lit->GetPixel(corner.x, corner.y), kHighlight);
      EXPECT_EQ(lit->GetPixel(farCorner.x, farCorner.y), kDarkShadow);
    }
    // The image itself is drawn over it.
    EXPECT_EQ(lit->GetPixel(imageRect.left + 10, imageRect.top + 10), kInkA);
    bar_.reset();
  }
}

TEST_F(OutlookBarTest, CaptionsTakeTheBarsTextColourOrADisabledOne) {
  struct Case {
    const char* name;
    bool disabled;
    bool grayText;
    gfx::Color expected;
  };
  constexpr gfx::Color kChosen = 0x00E0FF;
  // The three possible text colours are all different from the shadow colour behind the caption,
  // so a pixel in one of them comes from the text.
  const Case cases[] = {
      {"enabled", false, false, kChosen},
      {"disabled", true, false, kFace},
      {"disabled, grey text", true, true, kGrayText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVOutlookBar* bar = MakeBar();
    AddButtons(bar, 0, 1, 40100, "Metrics");
    bar->SetTextColor(kChosen);
    bar->EnableGrayDisabledText(c.grayText);
    if (c.disabled) bar->SetButtonStyle(0, bar->GetButtonStyle(0) | tbbs::kDisabled);
    bar->RecalcBarLayout();
    const gfx::Bitmap* image = Painted(bar);
    const gfx::Rect& b = bar->GetButton(0)->m_rect;
    // From the bottom edge of the image down to the end of the button, where the caption stands,
    // so the inks of the image are left out.
    const gfx::Rect text{b.left, b.top + CKIVOutlookButton::kTopMargin + 32, b.right, b.bottom};
    int wanted = 0, others = 0;
    for (int32_t y = text.top; y < text.bottom; ++y)
      for (int32_t x = text.left; x < text.right; ++x) {
        const gfx::Color p = image->GetPixel(x, y);
        if (p == c.expected) ++wanted;
        // Counts pixels in the two colours the case must not use. Blended pixels at the edges of
        // letters match none of the three and are ignored.
        for (gfx::Color other : {kChosen, kFace, kGrayText})
          if (other != c.expected && p == other) ++others;
      }
    // More than ten pixels show that a caption was drawn at all; without this an empty caption
    // would pass the check for wrong colours.
    EXPECT_GT(wanted, 10);
    EXPECT_EQ(others, 0);
    bar_.reset();
  }
}

TEST_F(OutlookBarTest, AColourChangeReloadsThePictureOrGivesTheTextTheWindowColour) {
  CKIVOutlookBar* bar = MakeBar();
  EXPECT_EQ(bar->GetTextColor(), kWindow);
  bar->SetTextColor(0x123456);
  // Without a picture a change of the system colours throws away the colour set by SetTextColor.
  // With one, as the second half shows, the chosen colour stays and the picture goes on being
  // drawn.
  bar->Send(ui::msg::kSysColorChange);
  EXPECT_EQ(bar->GetTextColor(), kWindow);

  ASSERT_TRUE(bar->SetBackImage(kPictureId));
  bar->SetTextColor(0x123456);
  bar->Send(ui::msg::kSysColorChange);
  EXPECT_EQ(bar->GetTextColor(), gfx::Color(0x123456));
  EXPECT_TRUE(bar->IsDrawingBackImage());
}

TEST_F(OutlookBarTest, TheCloseButtonHidesTheBarAndTheViewTakesItsPlace) {
  CKIVOutlookBar* bar = MakeBar(ui::cbrs::kLeft, true);
  ui::Window* close = bar->GetChild(CKIVOutlookBar::kCloseId);
  ASSERT_NE(close, nullptr);
  ui::testing::Click(close, CentreOf(close->GetClientRect()));
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(bar->IsVisible());
  // The bar stood at the left, so a view starting at 0 shows that the frame was laid out again
  // after the bar was hidden.
  EXPECT_EQ(frame_->view.GetRectInParent().left, 0);
}

TEST_F(OutlookBarTest, TheContextMenuFirstLetsGoOfAHeaderHeldDown) {
  CKIVOutlookBar* bar = MakeBar();
  bar->AddPage(1, "Fonts");
  bar->EnablePages(true);
  CKIVButton& header = bar->GetPage(0)->m_btnHeader;
  ui::testing::MouseDown(&header, Button::kLeft, CentreOf(header.GetClientRect()));
  ui::testing::RunUntilIdle();
  // If the header were not down at this point, the check after the menu message would prove
  // nothing.
  ASSERT_TRUE(header.IsPushed());
  // Cleared so that the count below covers what the context menu message itself sends to the
  // frame.
  frame_->registered.clear();
  // A context menu message carries its point in screen coordinates, so the header's centre is
  // converted first.
  const gfx::Point screen = header.ClientToScreen(CentreOf(header.GetClientRect()));
  bar->Send(ui::msg::kContextMenu, 0, ui::PointToLParam(screen));
  EXPECT_FALSE(header.IsPushed());
  ASSERT_EQ(frame_->registered.size(), 1u);
  EXPECT_EQ(frame_->registered[0].message, KIVToolbarMessageIds().popupMenu);
}

// ---- The large button ----

TEST_F(OutlookBarTest, ALargeButtonsSizeFollowsTheBarsOrientation) {
  struct Case {
    const char* name;
    uint32_t side;
    const char* text;
    bool oneLine;
  };
  const Case cases[] = {
      {"column, short caption", ui::cbrs::kLeft, "Fonts", true},
      {"column, long caption", ui::cbrs::kLeft, "Generate the OpenType features", false},
      {"row, two words", ui::cbrs::kTop, "Glyph metrics", false},
      {"row, one word", ui::cbrs::kTop, "Metrics", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVOutlookBar* bar = MakeBar(c.side);
    const bool horizontal = c.side == ui::cbrs::kTop;
    if (horizontal) bar->SetThickness(60);
    auto* button = new CKIVOutlookButton(40100, 0, c.text);
    ASSERT_GE(bar->InsertButton(button), 0);
    EXPECT_EQ(button->m_pBar, bar);
    bar->RecalcBarLayout();

    gfx::DrawContext dc;
    // Has to be the font the bar measures captions with, as the line heights and widths taken here
    // are compared with the button's own.
    dc.SelectFont(KIVGlobal().fontRegular.get());
    const int32_t lineHeight = dc.GetTextExtent("Xg").cy;
    const int32_t lineWidth = dc.GetTextExtent(c.text).cx;
    // The size passed in, 23 x 22, appears in none of the results expected below: the image of 32
    // and the caption decide.
    const gfx::Size size = button->MeasureSize(dc, {23, 22}, horizontal);
    EXPECT_EQ(button->m_bTextOnOneLine, c.oneLine);
    if (!horizontal) {
      // Image, the caption's lines under it, 10 more; as wide as the image
      // here.
      const int32_t text = size.cy - 32 - CKIVOutlookButton::kPadding;
      EXPECT_EQ(text % lineHeight, 0);
      EXPECT_EQ(text / lineHeight == 1, c.oneLine);
      EXPECT_EQ(size.cx, 32);
      EXPECT_EQ(button->m_rect.Height(), size.cy);
      // The measured width is that of the image, but in the layout a column's button is stretched
      // across the whole area.
      EXPECT_EQ(button->m_rect.Width(), bar->GetButtonsArea().Width());
    } else {
      // The caption beside the image, wrapped no taller than the image.
      EXPECT_LE(button->m_sizeText.cy, 32);
      EXPECT_EQ(size.cx, 32 + button->m_sizeText.cx + CKIVOutlookButton::kPadding);
      if (c.oneLine) {
        EXPECT_EQ(button->m_sizeText.cx, lineWidth);
      } else {
        // Wrapping shows in the width: two words on two lines are narrower than both on one.
        EXPECT_LT(button->m_sizeText.cx, lineWidth);
      }
      EXPECT_EQ(size.cy, std::min(32, button->m_sizeText.cy));
      EXPECT_EQ(button->m_rect.Width(), size.cx);
    }
    // The font belongs to KIVGlobal, so the context lets go of it before it is destroyed.
    dc.SelectFont(nullptr);
    bar_.reset();
  }
}

TEST_F(OutlookBarTest, LargeButtonsCompareCopyAndDropByTheirPage) {
  CKIVOutlookBar* bar = MakeBar();
  CKIVToolBar plain;
  ASSERT_TRUE(
      plain.Create(frame_.get(), ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, 0xE812));
  CKIVOutlookButton a(40100, 2, "Fonts", 1);
  EXPECT_TRUE(a.CanDropOn(bar));
  EXPECT_FALSE(a.CanDropOn(&plain));
  EXPECT_FALSE(a.CanDropOn(nullptr));

  struct Case {
    const char* name;
    std::unique_ptr<CKIVToolbarButton> other;
    bool same;
  };
  // A Case holds a unique_ptr and so cannot be copied, which rules out filling the vector from an
  // initializer list.
  std::vector<Case> cases;
  // Image and caption differ here on purpose: command and page alone decide whether two large
  // buttons are the same.
  cases.push_back(
      {"same command, same page", std::make_unique<CKIVOutlookButton>(40100, 0, "Other", 1), true});
  cases.push_back({"same command, other page",
                   std::make_unique<CKIVOutlookButton>(40100, 2, "Fonts", 2), false});
  cases.push_back({"other command, same page",
                   std::make_unique<CKIVOutlookButton>(40101, 2, "Fonts", 1), false});
  cases.push_back(
      {"a plain button of the command", std::make_unique<CKIVToolbarButton>(40100, -1), false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a.IsSameCommand(*c.other), c.same);
  }

  // A copy keeps the page; the image is the bar's, never the command's.
  CKIVOutlookButton copy;
  copy.CopyFrom(a);
  EXPECT_EQ(copy.m_nPageId, 1);
  EXPECT_EQ(copy.GetImage(), 2);
  EXPECT_TRUE(copy.IsSameCommand(a));
  // Setting or copying a large button's image must not register it for the command, where other
  // bars would find it; -1 means that the command has no image.
  EXPECT_EQ(KIVCommandImages::Instance().GetCmdImage(40100, false), -1);
  // The copy belongs to the caller. Its class has to follow the source, although the function
  // returns a pointer to the base class.
  CKIVToolbarButton* made = KIVCopyButton(a);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<CKIVOutlookButton*>(made), nullptr);
  delete made;
}

// ---- Stored forms ----

TEST_F(OutlookBarTest, ThePageIdIsStoredOnlyFromVersion471On) {
  ASSERT_FALSE(AppProfile().Path().empty()) << "set SERIVOX_CONFIG_DIR";
  constexpr const char* kSection = "OutlookBarTest";
  CKIVOutlookButton button(40100, 1, "Fonts", 7);
  // Writes the same button each time, so a difference in the bytes comes from the workspace
  // present at the moment of the call.
  auto stored = [&] {
    ui::Archive out;
    out.WriteObject(&button);
    EXPECT_FALSE(out.Failed());
    return out.Bytes();
  };
  // No workspace: the current form, made back by the class's name.
  ASSERT_EQ(GetWorkspace(), nullptr);
  // The size of this form is the measure for the cases below, which must either match it or be
  // shorter by the page id.
  const std::vector<uint8_t> current = stored();
  {
    std::unique_ptr<CKIVToolbarButton> back = CKIVToolbarButton::CreateFromDragBytes(current);
    auto* large = dynamic_cast<CKIVOutlookButton*>(back.get());
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->m_nPageId, 7);
    EXPECT_EQ(large->m_strText, "Fonts");
    EXPECT_EQ(large->GetImage(), 1);
  }

  struct Case {
    bool stored;
    int32_t major;
    int32_t minor;
    bool carriesId;
  };
  // The limit is 4.71, compared by major number first: 3.99 has no page id although 99 is more
  // than 71, and 5.0 has one although 0 is less. Without stored numbers the version reads as -1
  // and the current form is used.
  const Case cases[] = {
      {false, -1, -1, true}, {true, 4, 70, false}, {true, 4, 71, true},
      {true, 3, 99, false},  {true, 5, 0, true},   {true, 5, 51, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    // Removes the numbers of the previous case, so that a case with nothing stored really finds
    // nothing.
    AppProfile().RemoveSectionTree(kSection);
    if (c.stored) {
      const std::string key = std::string(kSection) + "\\KIVControlBarVersion";
      AppProfile().WriteInt(key, "Major", c.major);
      AppProfile().WriteInt(key, "Minor", c.minor);
    }
    // Made anew for each case and destroyed at the end of the pass, so no version is carried over
    // to the next one.
    VersionWorkspace workspace;
    bool ran = false;
    workspace.during = [&] {
      // An ASSERT inside the hook leaves just the hook, and a hook that is not called fails
      // nothing by itself; the flag shows afterwards that it was run.
      ran = true;
      ASSERT_EQ(workspace.StoredMajor(), c.major);
      const std::vector<uint8_t> bytes = stored();
      // The page id takes 4 bytes, and it is the sole difference between the two forms.
      EXPECT_EQ(bytes.size(), current.size() - (c.carriesId ? 0 : 4));
      // Read back inside the hook, so that reading goes by the same version as writing did. No
      // bytes left over means that both sides agree on whether the page id is there.
      ui::Archive in(bytes);
      std::unique_ptr<ui::ArchiveObject> object = in.ReadObject(CKIVToolbarButton::Class());
      EXPECT_FALSE(in.Failed());
      EXPECT_EQ(in.BytesLeft(), 0u);
      auto* large = dynamic_cast<CKIVOutlookButton*>(object.get());
      ASSERT_NE(large, nullptr);
      // A button stored without its page comes back on page 0, not on 7.
      EXPECT_EQ(large->m_nPageId, c.carriesId ? 7 : 0);
      EXPECT_EQ(large->m_strText, "Fonts");
    };
    workspace.LoadState(kSection);
    EXPECT_TRUE(ran);
  }
  AppProfile().RemoveSectionTree(kSection);
}

TEST_F(OutlookBarTest, AStoredBarBringsItsLargeButtonsBackOnTheirPages) {
  ASSERT_FALSE(AppProfile().Path().empty()) << "set SERIVOX_CONFIG_DIR";
  const std::string section = MakeKIVRegistryPath("OutlookBarState");
  CKIVOutlookBar* bar = MakeBar();
  // The buttons carry their page ids although this bar has no pages: the id is stored with the
  // button.
  AddButtons(bar, 1, 2, 40100, "Fonts");
  AddButtons(bar, 2, 1, 40200, "Glyphs");
  ASSERT_TRUE(bar->SaveState(section, -1));
  bar_.reset();

  CKIVOutlookBar* again = MakeBar();
  again->AddPage(1, "Fonts");
  again->AddPage(2, "Glyphs");
  again->EnablePages(true);
  // The pages and the active one are set before loading, so the loaded buttons have to be shown or
  // hidden by them: only the one on page 2 may be visible.
  ASSERT_TRUE(again->SetActivePage(2, false));
  ASSERT_TRUE(again->LoadState(section, -1));
  ASSERT_EQ(again->GetCount(), 3);
  // The buttons come back in the order in which they were inserted, two of page 1 and then one of
  // page 2.
  const int pages[] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    auto* large = dynamic_cast<CKIVOutlookButton*>(again->GetButton(i));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->m_nPageId, pages[i]);
    EXPECT_EQ(large->m_pBar, again);
    EXPECT_EQ(large->IsHidden(), pages[i] != 2);
  }
  EXPECT_EQ(again->GetText(), "Shortcuts");
  AppProfile().RemoveSectionTree("OutlookBarState");
}

TEST_F(OutlookBarTest, APageRecordRoundTripsAndForgetsItsWindow) {
  CKIVOutlookBarPage page;
  page.m_nPageId = 12;
  page.m_strName = "Kerning";
  ui::Archive out;
  out.WriteObject(&page);
  ASSERT_FALSE(out.Failed());
  const std::vector<uint8_t> bytes = out.Bytes();

  ui::Window window;
  CKIVOutlookBarPage read;
  read.m_pWnd = &window;
  ui::Archive in(bytes);
  std::unique_ptr<ui::ArchiveObject> object = in.ReadObject(CKIVOutlookBarPage::Class());
  auto* made = dynamic_cast<CKIVOutlookBarPage*>(object.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_nPageId, 12);
  EXPECT_EQ(made->m_strName, "Kerning");

  // The body alone, into a page that has a window: the window goes.
  ui::Archive body;
  // Serialize writes just the fields, without the class record that WriteObject puts before them,
  // so it can be read into an existing page.
  page.Serialize(body);
  ui::Archive again(body.Bytes());
  read.Serialize(again);
  EXPECT_FALSE(again.Failed());
  EXPECT_EQ(read.m_nPageId, 12);
  EXPECT_EQ(read.m_pWnd, nullptr);

  // Cut short: the page stays as it was.
  std::vector<uint8_t> cut = body.Bytes();
  // Two bytes short, the archive ends inside the last field, after earlier ones could be read. The
  // id must still be 3, so the page may not take over anything before the whole record has been
  // read.
  cut.resize(cut.size() - 2);
  CKIVOutlookBarPage kept;
  kept.m_nPageId = 3;
  kept.m_pWnd = &window;
  ui::Archive shortIn(cut);
  kept.Serialize(shortIn);
  EXPECT_TRUE(shortIn.Failed());
  EXPECT_EQ(kept.m_nPageId, 3);
  EXPECT_EQ(kept.m_pWnd, &window);
  // No page holds a window any more when the locals are destroyed.
  kept.m_pWnd = nullptr;
  read.m_pWnd = nullptr;
}

}  // namespace outlook_bar_test

// ---- A photograph ----

TEST(OutlookScreen, TwoPages) {
  // MissingForScreenshots gives a reason as text, or an empty string when the picture can be
  // taken.
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty()) GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  // This test stands outside the fixture and so does for itself what SetUp and TearDown do there,
  // with the standard system colours in place of the test ones.
  const res::ModuleId module = res::RegisterModule(&outlook_bar_test::Module());
  ASSERT_NE(module, res::kNoModule);
  CKIVToolBar::s_nResourceModule = module;
  {
    // The inner block makes the bar and the frame go away before the module with their images is
    // unregistered below.
    toolbar_test::HookFrame frame;
    ASSERT_TRUE(frame.Make({60, 40, 60 + 420, 40 + 360}, "Shortcut bar"));
    CKIVOutlookBar bar;
    ASSERT_TRUE(bar.SetButtonImages(outlook_bar_test::kStripId, {32, 32}));
    ASSERT_TRUE(bar.Create(&frame,
                           ui::ws::kChild | ui::ws::kVisible | ui::ws::kCaption | ui::cbrs::kLeft,
                           outlook_bar_test::kBarId));
    bar.SetThickness(110);
    bar.EnableSplitter(true);
    bar.AddPage(1, "Fonts");
    bar.AddPage(2, "Tools");
    const char* fonts[] = {"Open font", "Font info", "Metrics"};
    for (int i = 0; i < 3; ++i)
      bar.InsertButton(new CKIVOutlookButton(40100 + uint32_t(i), i, fonts[i], 1));
    bar.InsertButton(new CKIVOutlookButton(40200, 2, "Transform", 2));
    bar.EnablePages(true);
    bar.SetActivePage(1, false);
    frame.RecalcLayout(true);
    ASSERT_TRUE(screencap::ShowFrame(&frame));
    // The second button lit under the pointer.
    ui::testing::MouseMove(&bar, outlook_bar_test::CentreOf(bar.GetButton(1)->m_rect));
    ui::testing::RunUntilIdle();
    // The result is text, and "0" stands for no difference between the window and the screen.
    EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "outlook_screen_two_pages"), "0");
    bar.Destroy();
  }
  // The static member outlives this test and would otherwise go on naming a module that is no
  // longer registered.
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  res::UnregisterModule(module);
  ui::testing::ResetPlatform();
}
