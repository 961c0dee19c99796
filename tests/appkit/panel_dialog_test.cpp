// The panel dialog base inside a docked bar of a frame: Enter and Esc leave
// it as it was; the frame's idle pass reaches it and its own handlers set its
// toolbar's buttons; tooltips come from the string table, or from the frame
// while it routes; the toolbar's loading from a module's resources and what
// it refuses; the icon button's size and drawing.
#include "appkit/panel_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/panel_toolbar.h"
#include "appkit_test_support.h"
#include "platform/control_bar.h"
#include "platform/frame.h"
#include "platform/runtime_class.h"
#include "platform/window_testing.h"

namespace {

using ui::Rect;
using ui::Window;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace t = ui::testing;

// The dialog template and the toolbar may share the number 700 because they are registered
// separately: the template through RegisterDialogTemplate, the toolbar and its bitmap through the
// module's tables.
constexpr int32_t kPanelDlgTemplate = 700;
constexpr int32_t kPanelDlgToolbar = 700;
constexpr int kPanelDlgToolbarId = 59389;
constexpr int kPanelDlgEdit = 5001;
constexpr int kPanelDlgButton = 5002;
// Names a string table entry alone; no control in the template has this id.
constexpr int kPanelDlgLongTip = 5003;

// Commands of the toolbar: 100 nobody in the panel handles (the frame and
// the application do), 101 the panel handles, 102 the panel updates.
constexpr uint16_t kPanelDlgBar[] = {1, 16, 15, 4, 100, 0, 101, 102};
// The second word is the image width, the third the image height, the fourth the number of items
// that follow. A 0 among the items is a separator. Here the width is 0.
constexpr uint16_t kPanelDlgNoWidth[] = {1, 0, 15, 1, 100};
constexpr uint16_t kPanelDlgNoHeight[] = {1, 16, 0, 1, 100};
// Claims five items but holds two, so a loader that trusted the count would read past the end of
// the array.
constexpr uint16_t kPanelDlgShort[] = {1, 16, 15, 5, 100, 101};

// Three images of 16 x 15: red, green, blue.
constexpr res::INK kPanelDlgInks[] = {{'r', 0x0000FF}, {'g', 0x00FF00}, {'b', 0xFF0000}};
// Three runs of 16 letters make the 48 pixels of one row. The bar has four items but needs three
// images, as the separator takes none.
const char* const kPanelDlgStripRow = "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbb";
const char* const kPanelDlgStrip[15] = {
    kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow,
    kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow,
    kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow, kPanelDlgStripRow,
};

// A tip of 100 two-byte characters.
std::string PanelDlgLongTip() {
  // Each character is two bytes in UTF-8, so the tip is 200 bytes long. A limit counted in bytes
  // and one counted in characters therefore give different results.
  std::string tip;
  for (int i = 0; i < 100; ++i)
    tip += "\xC3\xA9";
  return tip;
}

// The test's module: texts, the toolbar's resources and the odd ones.
res::ModuleId PanelDlgModule() {
  // Static because the table below keeps the pointer from c_str(), which must stay valid for as
  // long as the module is in use. It has to be initialised before that table.
  static const std::string longEntry = "Long\n" + PanelDlgLongTip();
  // The part after the line feed is the tooltip. Controls are listed under their control ids,
  // toolbar buttons under their commands.
  static const res::TEXT_ENTRY texts[] = {
      {100, "Nobody's command\nNobody"},
      {101, "Run the panel's command\nRun"},
      {102, "Updated command\nUpdated"},
      {kPanelDlgEdit, "Name field\nThe glyph's name"},
      {kPanelDlgButton, "A text without a line feed"},
      {kPanelDlgLongTip, longEntry.c_str()},
  };
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kPanelDlgToolbar, res::PIXEL_ART{48, 15, kPanelDlgStrip, kPanelDlgInks}},
  };
  static const res::TOOLBAR_RESOURCE toolbars[] = {
      {kPanelDlgToolbar, kPanelDlgBar},
      {701, kPanelDlgNoWidth},
      {702, kPanelDlgNoHeight},
  };
  // Registration refuses a list that claims more items than it holds, so
  // that one comes in after it: loading must refuse it as well.
  static const res::TOOLBAR_RESOURCE withShort[] = {
      {kPanelDlgToolbar, kPanelDlgBar},
      {701, kPanelDlgNoWidth},
      {702, kPanelDlgNoHeight},
      {703, kPanelDlgShort},
  };
  // Registration gets the address of this object, so it must outlive the call.
  static res::MODULE_RESOURCES tables;
  // The lambda runs on the first call alone; later calls return the same id. Without that, each
  // use of PanelDlgModule() would register the module again.
  static const res::ModuleId id = [] {
    tables.name = "panel-test";
    tables.texts = texts;
    tables.bitmaps = bitmaps;
    tables.toolbars = toolbars;
    const res::ModuleId module = res::RegisterModule(&tables);
    tables.toolbars = withShort;
    return module;
  }();
  return id;
}

// The panel: a toolbar along its top, an edit and a button.
ui::DialogTemplate PanelDlgTemplate() {
  // The template has no toolbar: the panel makes it itself in OnInitDialog.
  ui::DialogTemplate d;
  d.style = ws::kChild | ws::kVisible;
  d.units = {0, 0, 120, 60};
  d.items.push_back(ui::dlgitem::EditBox(kPanelDlgEdit, {4, 20, 100, 12}));
  d.items.push_back(ui::dlgitem::PushButton("Apply", kPanelDlgButton, {4, 36, 50, 14}));
  return d;
}

// Passes everything on to CPanelDlg, so that the base's behaviour is what gets tested, and records
// what arrived on the way.
class PanelDlgUnderTest : public CPanelDlg {
 public:
  explicit PanelDlgUnderTest(Window* parent)
      : CPanelDlg(kPanelDlgTemplate, parent, PanelDlgModule()) {}

  bool OnInitDialog() override {
    CPanelDlg::OnInitDialog();
    toolbar.Create(ws::kChild | ws::kVisible | ui::tbstyle::kFlat | ui::tbstyle::kToolTips |
                       ui::ccs::kNoDivider | ui::ccs::kNoResize,
                   Rect{0, 0, 120, 22}, this, kPanelDlgToolbarId);
    // Kept in a field rather than asserted, since this runs inside Create; the first test checks
    // that it is 1.
    loaded = toolbar.LoadToolBar(kPanelDlgToolbar, PanelDlgModule());
    return true;
  }
  void OnOK() override {
    ++oks;
    CPanelDlg::OnOK();
  }
  void OnCancel() override {
    ++cancels;
    CPanelDlg::OnCancel();
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // The base goes first: the tooltip text is its answer, written into the request, and can be
    // read only after it returns.
    const ui::LRESULT r = CPanelDlg::WindowProc(message, wParam, lParam);
    if (message == msg::kNotify) {
      // lParam is a pointer to a header for this message alone, and the larger structure may be
      // read only once the header's code says it is there.
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header->code == ui::ttn::kGetDispInfo)
        tips.push_back(reinterpret_cast<const ui::ToolTipTextInfo*>(lParam)->text);
    }
    return r;
  }

  // -1 means that loading was never tried, as LoadToolBar answers 0 for a refusal and 1 for
  // success.
  int loaded = -1;
  int oks = 0;
  int cancels = 0;
  std::vector<std::string> tips;  // every tooltip text the panel was asked for
};

// Stands last in command routing, with a handler of its own for command 100, to show that the
// panel's buttons take no notice of it.
class PanelDlgApplication : public ui::CommandTarget {};

class PanelDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, as the registration is given its address and the tests use it after this function
    // has returned.
    static const ui::DialogTemplate panel = PanelDlgTemplate();
    ui::RegisterDialogTemplate(PanelDlgModule(), kPanelDlgTemplate, &panel);
  }
  static void TearDownTestSuite() { ui::UnregisterDialogTemplates(PanelDlgModule()); }

  void SetUp() override {
    t::ResetPlatform();
    // With a manual clock the tooltip's delay passes when a test advances the clock, not with real
    // time.
    t::UseManualClock();
    t::SetDialogBaseUnits({6, 13});
    ASSERT_TRUE(frame_.CreateFrame("Panels", ws::kOverlappedWindow | ws::kVisible,
                                   Rect{100, 100, 600, 500}));
    ASSERT_TRUE(bar_.CreateBar(&frame_, ws::kVisible, ui::cbrs::kLeft, ui::idw::kToolBar + 1));
    // The bar is the panel's parent window, so it must exist before the panel is created.
    panel_ = std::make_unique<PanelDlgUnderTest>(&bar_);
    EXPECT_EQ(panel_->initialised, 0);
    ASSERT_TRUE(panel_->Create(&bar_));
    bar_.SetControl(panel_.get());
    frame_.RecalcLayout();
    ui::SetApplicationCommandTarget(&app_);
    frame_.SetActive();
    t::RunUntilIdle();
  }
  void TearDown() override {
    // The target is a member of the fixture and dies with it, so the platform must let go of its
    // pointer first. The panel then goes before the platform is reset.
    ui::SetApplicationCommandTarget(nullptr);
    panel_.reset();
    t::ResetPlatform();
  }

  // Asks the panel for a tooltip text as a tooltip does; the answer.
  std::string AskTip(uintptr_t id, uint32_t flags = 0) {
    // The request is filled in as the tooltip control would do it. Send returns after the panel
    // has handled it, so the answer can be read from this local object. The panel's WindowProc
    // also records the answer in tips.
    ui::ToolTipTextInfo request;
    request.header.from = panel_->toolbar.GetToolTips();
    request.header.idFrom = id;
    request.header.code = ui::ttn::kGetDispInfo;
    request.flags = flags;
    panel_->Send(msg::kNotify, ui::WPARAM(id), reinterpret_cast<ui::LPARAM>(&request));
    return request.text;
  }

  ui::Point ButtonCentre(int command) {
    Rect r;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. For
    // a 23 by 22 button at the origin the centre is (11, 11).
    EXPECT_TRUE(panel_->toolbar.GetRect(command, &r));
    return ui::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  ui::FrameWindow frame_;
  ui::ControlHostBar bar_;
  std::unique_ptr<PanelDlgUnderTest> panel_;
  PanelDlgApplication app_;
};

TEST_F(PanelDialogTest, EnterAndEscapeLeaveThePanelOpenAndItsControlsAsTheyWere) {
  EXPECT_EQ(panel_->initialised, 1);
  EXPECT_EQ(panel_->loaded, 1);
  panel_->SetDlgItemText(kPanelDlgEdit, "uni0041");
  // The keys go to the focused control, so the edit needs the focus for Enter and Esc to pass
  // through the dialog's key handling.
  panel_->GotoDlgCtrl(panel_->GetDlgItem(kPanelDlgEdit));
  t::KeyPress(ui::vk::kReturn);
  t::KeyPress(ui::vk::kEscape);
  t::RunUntilIdle();
  // The keys did reach the panel's OK and Cancel.
  EXPECT_EQ(panel_->oks, 1);
  EXPECT_EQ(panel_->cancels, 1);
  EXPECT_TRUE(panel_->IsVisible());
  EXPECT_FALSE(panel_->ended());
  EXPECT_EQ(panel_->GetDlgItemText(kPanelDlgEdit), "uni0041");
  // The separator counts as a button.
  EXPECT_EQ(panel_->toolbar.GetButtonCount(), 4);
}

TEST_F(PanelDialogTest, TheFramesIdlePassLetsThePanelsOwnHandlersSetItsButtons) {
  // The frame and the application answer for 100, the panel does not.
  frame_.OnCommand(100, [] {});
  app_.OnCommand(100, [] {});
  int ran = 0;
  panel_->OnCommand(101, [&] { ++ran; });
  struct Case {
    const char* name;
    void (*update)(ui::CommandUI&);
    bool enabled;
    bool checked;
  };
  // The order matters, since a state that a handler doesn't set is kept from the case before. The
  // second case disables the button, so the third and fourth expect it still disabled though they
  // set nothing but the check; the last enables it again.
  const Case cases[] = {
      {"indeterminate checks", [](ui::CommandUI& ui) { ui.SetCheck(2); }, true, true},
      {"unchecked, disabled",
       [](ui::CommandUI& ui) {
         ui.Enable(false);
         ui.SetCheck(0);
       },
       false, false},
      {"checked", [](ui::CommandUI& ui) { ui.SetCheck(1); }, false, true},
      {"radio off", [](ui::CommandUI& ui) { ui.SetRadio(false); }, false, false},
      {"radio on, a text that goes nowhere",
       [](ui::CommandUI& ui) {
         ui.Enable(true);
         ui.SetRadio(true);
         ui.SetText("Renamed");
       },
       true, true},
  };
  const Case* current = nullptr;
  // Registered once and directed to the case through the pointer, which must be set before the
  // idle pass runs.
  panel_->OnUpdateUI(102, [&](ui::CommandUI& ui) { current->update(ui); });
  CMyToolBarCtrl& bar = panel_->toolbar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current = &c;
    ui::IdleUpdateFrames();
    EXPECT_FALSE(bar.IsButtonEnabled(100)) << "no handler in the panel";
    EXPECT_TRUE(bar.IsButtonEnabled(101)) << "a command handler, no update handler";
    EXPECT_EQ(bar.IsButtonEnabled(102), c.enabled);
    EXPECT_EQ(bar.IsButtonChecked(102), c.checked);
    EXPECT_FALSE(bar.GetState(102) & ui::tbstate::kIndeterminate);
    ui::ToolBarButton button;
    // Index 3 is command 102, counting the separator at index 1.
    ASSERT_TRUE(bar.GetButton(3, &button));
    EXPECT_EQ(button.text, "");
  }

  // A click on the enabled button runs the panel's handler.
  t::Click(&bar, ButtonCentre(101));
  t::RunUntilIdle();
  EXPECT_EQ(ran, 1);
}

TEST_F(PanelDialogTest, TooltipsAreTheSecondPartOfTheStringTableEntry) {
  struct Case {
    const char* name;
    uintptr_t id;
    uint32_t flags;
    std::string tip;
  };
  // With kIdIsWindow the id is a window pointer, and the text is found by that window's control
  // id, here 5001. The long tip is cut after 80 characters of two bytes, hence 160 bytes.
  const Case cases[] = {
      {"a toolbar button's command", 101, 0, "Run"},
      {"a control named by its window",
       reinterpret_cast<uintptr_t>(panel_->GetDlgItem(kPanelDlgEdit)), ui::ttf::kIdIsWindow,
       "The glyph's name"},
      {"an entry without a line feed", kPanelDlgButton, 0, ""},
      {"no entry", 4321, 0, ""},
      {"the id 0", 0, 0, ""},
      {"80 characters at most, none cut apart", kPanelDlgLongTip, 0,
       PanelDlgLongTip().substr(0, 160)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AskTip(c.id, c.flags), c.tip);
  }

  // While a frame routes, the request is the frame's.
  {
    // The same question gave "Run" above; now the panel leaves it unanswered. The routing ends
    // with the scope.
    const ui::RoutingFrameScope routing(&frame_);
    EXPECT_EQ(ui::RoutingFrame(), &frame_);
    EXPECT_EQ(AskTip(101), "");
  }
  EXPECT_EQ(ui::RoutingFrame(), nullptr);
}

TEST_F(PanelDialogTest, HoveringAButtonShowsItsTipOnTop) {
  ui::ToolTip* tooltip = panel_->toolbar.GetToolTips();
  ASSERT_NE(tooltip, nullptr);
  // Another window that stays on top, made after the tip.
  apptest::RegisterTestClass();
  Window cover;
  ASSERT_TRUE(cover.Create("SxAppTestWindow", "", ws::kPopup, ui::wsx::kTopMost, Rect{0, 0, 10, 10},
                           nullptr, 0));
  ASSERT_EQ(Window::TopLevelWindows().front(), &cover);
  EXPECT_EQ(AskTip(102), "Updated");
  EXPECT_EQ(Window::TopLevelWindows().front(), tooltip) << "raised by the answer";

  // AskTip above went through the panel's WindowProc and left "Updated" here.
  panel_->tips.clear();
  t::MouseMove(&panel_->toolbar, ButtonCentre(101));
  t::RunUntilIdle();
  // One millisecond past the initial delay, so that the tip's timer is due.
  t::AdvanceClock(uint32_t(tooltip->GetDelayTime(ui::ttdt::kInitial)) + 1);
  t::RunUntilIdle();
  EXPECT_TRUE(tooltip->GetCurrentTool(nullptr)) << "shown";
  EXPECT_EQ(panel_->tips, std::vector<std::string>{"Run"});
}

// ---------------------------------------------------------------------------
// The toolbar and the icon button on their own.

TEST_F(PanelDialogTest, ToolbarLoadsFromTheModulesResourcesAndRefusesOddOnes) {
  struct Style {
    uint32_t style;
    int32_t separator;
  };
  // A separator's image field holds its width: 6 in a flat toolbar, 8 otherwise.
  for (const Style& s : {Style{ui::tbstyle::kFlat, 6}, Style{0, 8}}) {
    SCOPED_TRACE(s.separator);
    CMyToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(ws::kChild | ws::kVisible | ui::ccs::kNoDivider | s.style,
                           Rect{0, 0, 200, 30}, &frame_, 1));
    ASSERT_EQ(bar.LoadToolBar(kPanelDlgToolbar, PanelDlgModule()), 1);
    ASSERT_NE(bar.GetImageList(), nullptr);
    const ui::Size image = bar.GetImageList()->imageSize();
    EXPECT_EQ(image.cx, 16);
    EXPECT_EQ(image.cy, 15);
    EXPECT_EQ(bar.GetImageList()->Count(), 3);
    const ui::Size button = bar.GetButtonSize();
    // The button is the image plus 7 each way: 16 + 7 = 23 and 15 + 7 = 22.
    EXPECT_EQ(button.cx, 23);
    EXPECT_EQ(button.cy, 22);
    ASSERT_EQ(bar.GetButtonCount(), 4);
    const int commands[] = {100, 0, 101, 102};
    // The separator uses up no image, so command 101 after it gets image 1.
    const int images[] = {0, s.separator, 1, 2};
    for (int i = 0; i < 4; ++i) {
      ui::ToolBarButton b;
      ASSERT_TRUE(bar.GetButton(i, &b));
      EXPECT_EQ(b.command, commands[i]);
      EXPECT_EQ(b.image, images[i]);
      EXPECT_EQ(b.style, i == 1 ? ui::btns::kSep : ui::btns::kButton);
      EXPECT_EQ(b.text, "");
      if (i != 1) EXPECT_TRUE(bar.IsButtonEnabled(commands[i]));
    }
  }

  struct Refused {
    const char* name;
    int32_t id;
  };
  // The first three ids are in the module's final table, each with one fault; 704 is in no table.
  const Refused refused[] = {
      {"image width 0", 701},
      {"image height 0", 702},
      {"more items than it holds", 703},
      {"missing", 704},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    CMyToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(ws::kChild | ws::kVisible | ui::tbstyle::kFlat, Rect{0, 0, 200, 30},
                           &frame_, 1));
    EXPECT_EQ(bar.LoadToolBar(r.id, PanelDlgModule()), 0);
    // A refused load must leave no partly filled bar behind.
    EXPECT_EQ(bar.GetButtonCount(), 0);
  }
  EXPECT_EQ(CMyToolBarCtrl::Class()->name, "CMyToolBarCtrl");
}

TEST(PanelToolbarImage, MeasuresTwentyByFifteenAndDrawsOnlyItsIcon) {
  // Made by its class name, which needs the class to be registered for runtime creation; the
  // pointer made keeps ownership.
  std::unique_ptr<ui::RuntimeObject> made(ui::CreateObjectByName("CMyToolbarImage"));
  auto* button = dynamic_cast<CMyToolbarImage*>(made.get());
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsKindOf(CKIVToolbarButton::Class()));
  EXPECT_EQ(button->m_nCommand, 0u);
  EXPECT_EQ(CMyToolbarImage(437).m_nCommand, 437u);

  gfx::DrawContext dc;
  for (bool horizontal : {true, false})
    for (gfx::Size defaults : {gfx::Size{23, 22}, gfx::Size{40, 8}}) {
      // The defaults are larger than the button in one case and lower than it in the other, and
      // the size stays the same in both directions.
      const gfx::Size size = button->MeasureSize(dc, defaults, horizontal);
      EXPECT_EQ(size.cx, 20);
      EXPECT_EQ(size.cy, 15);
    }

  // Drawn into a grey picture at (10, 10), highlighted and with a border
  // asked for: only the icon's square changes.
  auto picture = gfx::Bitmap::Create(40, 40, 32);
  const gfx::Color grey = 0x808080;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      picture->SetPixel(x, y, grey);
  dc.SelectBitmap(picture.get());
  // The rectangle is the measured 20 by 15.
  button->Draw(dc, gfx::Rect{10, 10, 30, 25}, nullptr, true, false, true, true, true);
  int changed = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      // The icon is 16 by 16, so its square ends at 26, one row below the rectangle's bottom at
      // 25.
      const bool inIcon = x >= 10 && x < 26 && y >= 10 && y < 26;
      if (dc.GetPixel(x, y) == grey) continue;
      EXPECT_TRUE(inIcon) << x << "," << y;
      ++changed;
    }
  // The square has 256 pixels; more than 100 must differ from the grey, so an almost empty icon
  // fails.
  EXPECT_GT(changed, 100) << "the folder is drawn";
  EXPECT_EQ(dc.GetPixel(10, 10), grey) << "its corner is clear";
}

}  // namespace
