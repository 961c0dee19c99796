// The Properties panel: the request table, where the panel appears, which
// page a request shows and how the frame follows it, the page kept in step
// with the selection, and the Properties command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/hub_fakes.h"
#include "app/main_frame.h"
#include "editors/element_property_pages.h"
#include "editors/glyph_property_page.h"
#include "editors/property_panel.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/command.h"
#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"

namespace proptest {

// ---------------------------------------------------------------------------
// The request table.

TEST(PropertyRequestTable, EveryCodeGivesItsPageTitleCodeSubKindAndFocus) {
  // Every row is asked with the same argument, 5, so the argument column shows whether the request
  // passes it on or moves it to the node before.
  struct Case {
    int code;
    int selectionPart;
    int page;
    int32_t title;
    int pageCode;
    int subKind;
    bool focus;
    intptr_t argument;  // for a request with argument 5
  };
  // The selection part matters only to the node page's codes. Code 1 with part 1 turns argument 5
  // into 4 and gives sub-kind 1, while code 5 with the same part keeps argument 5 and takes its
  // sub-kind 2 from the code alone. Codes 1 and 17 lead to the same page and differ here only in
  // focus: following a node must not take the keyboard.
  const Case cases[] = {
      {0, 0, kGlyphPage, 123, 4, 0, false, 5},
      {10, 0, kGlyphPage, 123, 4, 0, false, 5},
      {14, 0, kGlyphPage, 123, 4, 0, false, 5},
      {1, 0, kNodePage, 124, 1, 0, true, 5},
      // The handle that belongs to the previous node: that node is shown.
      {1, 1, kNodePage, 124, 1, 1, true, 4},
      {1, 2, kNodePage, 124, 1, 2, true, 5},
      {17, 0, kNodePage, 124, 1, 0, false, 5},
      {17, 1, kNodePage, 124, 1, 1, false, 4},
      {2, 0, kGuidePage, 126, 2, 1, true, 5},
      {3, 0, kGuidePage, 126, 2, 2, true, 5},
      {4, 0, kHintPage, 125, 3, 1, true, 5},
      {5, 1, kHintPage, 125, 3, 2, true, 5},  // the second value is the node page's only
      {6, 0, kMetricsPage, 131, 6, 0, true, 5},
      {7, 0, kMetricsPage, 131, 6, 0, true, 5},
      {8, 0, kBasePage, 130, 7, 0, true, 5},
      {9, 0, kBasePage, 130, 7, 0, true, 5},
      {11, 0, kSelectionPage, 127, 5, 0, true, 5},
      {12, 0, kLinkPage, 133, 8, 1, true, 5},
      {13, 0, kLinkPage, 133, 8, 2, true, 5},
      {15, 0, kGlobalGuidePage, 126, 9, 1, true, 5},
      {16, 0, kGlobalGuidePage, 126, 9, 2, true, 5},
      {19, 0, kAnchorsPage, 129, 10, 0, true, 5},
      // No page: the panel hides.
      {18, 0, kNoPropertyPage, 0, 0, 0, false, 5},
      {20, 0, kNoPropertyPage, 0, 0, 0, false, 5},
      {0xFFFE, 0, kNoPropertyPage, 0, 0, 0, false, 5},
      {-1, 0, kNoPropertyPage, 0, 0, 0, false, 5},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the same checks run for the whole table.
    SCOPED_TRACE("code " + std::to_string(c.code) + " part " + std::to_string(c.selectionPart));
    const PROPERTY_REQUEST r = PropertyRequestOf(c.code, c.selectionPart, 5);
    EXPECT_EQ(r.page, c.page);
    EXPECT_EQ(r.titleId, c.title);
    EXPECT_EQ(r.pageCode, c.pageCode);
    EXPECT_EQ(r.subKind, c.subKind);
    EXPECT_EQ(r.focus, c.focus);
    EXPECT_EQ(r.argument, c.argument);
  }
  // An argument from a message may be anything: the node before the first
  // wraps rather than overflowing.
  EXPECT_EQ(PropertyRequestOf(1, 1, INTPTR_MIN).argument, INTPTR_MAX);
}

// ---------------------------------------------------------------------------
// The panel in the frame, with pages that record what the frame asks of them.

// A page of one kind: its own template, (100 + 10 kind) x (40 + 5 kind)
// dialog units with an edit field; each operation written to the log as
// "Store <kind> <sub-kind>", "Load <kind> <index> <sub-kind>" and
// "Kind <kind> <selection kind>".
class PropTestPage : public CParentProperty {
 public:
  // The page keeps plain pointers to the log and to the window slot, so both must outlive it; the
  // fixture owns them. The base class gets 0 for its template because the template is built here
  // and handed over with SetTemplate.
  PropTestPage(int kind, std::vector<std::string>* log, ui::MDIChildWindow** lastWindow)
      : CParentProperty(0), kind_(kind), log_(log), lastWindow_(lastWindow) {
    ui::DialogTemplate t;
    t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl;
    // The size differs for each kind, so the frame's size alone tells which page it was fitted to.
    // Kind 2 gives 120 by 50 and kind 9 gives 190 by 85.
    t.units = {0, 0, 100 + 10 * kind, 40 + 5 * kind};
    // The edit field gives the page a child that can hold the keyboard, which is why the focus
    // checks accept either the page or a window inside it.
    t.items = {ui::dlgitem::EditBox(1000 + kind, {4, 4, 60, 12}, ui::ws::kTabStop)};
    SetTemplate(t);
  }
  // Store and Load note the window they were given as well as the log line, so a test can tell
  // that the page worked on the right document.
  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override {
    *lastWindow_ = glyphWindow;
    log_->push_back("Store " + std::to_string(kind_) + " " + std::to_string(subKind));
  }
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override {
    *lastWindow_ = glyphWindow;
    log_->push_back("Load " + std::to_string(kind_) + " " + std::to_string(index) + " " +
                    std::to_string(subKind));
  }
  // The base class is called first so that the page still keeps its selection kind as a real one
  // does. No window comes with this call, so the recorded one is left alone.
  void SetSelectionKind(int kind) override {
    CParentProperty::SetSelectionKind(kind);
    log_->push_back("Kind " + std::to_string(kind_) + " " + std::to_string(kind));
  }

 private:
  int kind_;
  // One log is shared by the pages of all kinds, so it also shows the order of calls between two
  // pages, such as the old page's Store before the new page's Load.
  std::vector<std::string>* log_;
  ui::MDIChildWindow** lastWindow_;
};

// The sizes and byte counts are compared before the bytes, because std::equal with three iterators
// reads as many bytes from b as a has and would run past the end of a smaller picture.
bool PropSameImage(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() && a.byteCount() == b.byteCount() &&
         std::equal(a.bits(), a.bits() + a.byteCount(), b.bits());
}

// A loaded frame with the recording pages, one open font "Panel Test" whose
// glyph 0 has six nodes, and dialog units of one pixel.
class PropertiesCase : public hubtest::HubCase {
 protected:
  // The factory is set before the base class sets up, so it is already in place when the frame is
  // loaded. It captures this fixture, whose members the pages write to, and so has to be taken out
  // again in TearDown.
  void SetUp() override {
    factoryBefore_ = SetPropertyPageFactory([this](int kind) {
      return std::make_unique<PropTestPage>(kind, &pageCalls_, &pageWindow_);
    });
    HubCase::SetUp();
    // A dialog unit is a quarter of the base width and an eighth of the base height, so base units
    // of 4 and 8 make the template sizes above equal to pixels.
    ui::testing::SetDialogBaseUnits({4, 8});
    fontIndex_ = AddFont("Panel Test");
    font_ = g_FontRegistry.GetFont(fontIndex_);
    auto glyph = std::make_unique<GLYPH>(1);
    // The nodes run in a zigzag, the first a move and the rest lines: node 3 lies at (300, 100)
    // and node 4 at (400, 0). Six of them leave room for the node indexes the tests ask for, up to
    // 5.
    for (int i = 0; i < 6; ++i) {
      NODE_BUFFER b;
      b.node.header = i == 0 ? nMOVE : nLINE;
      SetNodePoint(&b.node, 1, 0, SPOINT::Wrap(i * 100, (i % 2) * 100));
      glyph->AppendNode(&b.node);
    }
    // The release hands the glyph over to the font; from here on it is reached through Glyph().
    font_->AddGlyph(glyph.release(), 0);
  }
  // The reverse of SetUp: the base class takes its frame down while the recording factory is still
  // set, and only then does the earlier factory come back.
  void TearDown() override {
    HubCase::TearDown();
    SetPropertyPageFactory(factoryBefore_);
  }

  GLYPH* Glyph() { return font_->GetGlyph(0); }
  // A glyph window on the font showing glyph 0 (or no glyph), its view the
  // window itself.
  hubtest::FakeDocument* OpenGlyphWindow(int32_t glyph = 0) {
    // The view and its glyph are set by hand after opening, because requests look at the active
    // window's view and at the glyph in it. Making the window its own view lets a test pass the
    // window's address as the sender of a request and compare the focus with the window itself.
    hubtest::FakeDocument* window = OpenDocument(kGlyphWindowKind, fontIndex_, glyph);
    if (!window) return nullptr;
    window->glyphView = window;
    window->viewGlyph = font_->GetGlyph(glyph);
    // Drops the calls made while opening, so that a test sees only what its own requests cause.
    window->Forget();
    return window;
  }
  CPropertyFrame* Panel() { return frame().propertyFrame(); }
  // Tells a panel on screen from one never made, one whose window is gone and one merely hidden;
  // the tests in this order keep a null pointer or a dead window from being asked whether it is
  // visible.
  bool PanelShown() { return Panel() && ui::IsWindow(Panel()) && Panel()->IsVisible(); }
  // The page windows inside the panel.
  int PageWindows() {
    return Panel() && Panel()->panel() ? int(Panel()->panel()->Children().size()) : 0;
  }
  // The property requests the window heard, in order.
  static std::vector<std::string> Requests(const hubtest::FakeDocument& window) {
    // Only calls that begin with RequestProperties are kept. The window also logs other calls,
    // such as being asked for its view or tool, which would make the comparison depend on details
    // that do not matter here.
    std::vector<std::string> found;
    for (const std::string& call : window.calls)
      if (call.rfind("RequestProperties", 0) == 0) found.push_back(call);
    return found;
  }
  // The argument is as wide as a pointer because its meaning depends on the code: an element's
  // index for most requests, but the address of the sending view for code 0.
  ui::LRESULT Update(int code, intptr_t argument) {
    return Send(WMX_UPDATEPROPERTIES, ui::WPARAM(code), ui::LPARAM(argument));
  }
  // A focus other than 0 asks for the keyboard to go back to the glyph window after the page has
  // been stored.
  ui::LRESULT Sync(int focus) { return Send(WMX_SYNCPROPERTYPAGE, ui::WPARAM(focus), 0); }

  // Grows until a test clears it, so a test clears it just before the step it wants to look at.
  std::vector<std::string> pageCalls_;
  // The window given to the latest Store or Load. Tests that compare it step by step set it to
  // null first, or a value from the step before could pass for a new one.
  ui::MDIChildWindow* pageWindow_ = nullptr;
  int32_t fontIndex_ = -1;
  // Looked up once in SetUp. The cases that remove the font from the registry do not use it
  // afterwards.
  FONT* font_ = nullptr;

 private:
  PROPERTY_PAGE_FACTORY factoryBefore_;
};

TEST_F(PropertiesCase, StoredPlaceBeyondTheScreenPutsTheEdgeThere) {
  // A fixed screen size gives the limits that the stored places are held against, whatever machine
  // the test runs on.
  ui::SetSystemMetric(ui::sm::kCxScreen, 1000);
  ui::SetSystemMetric(ui::sm::kCyScreen, 700);
  struct Case {
    const char* name;
    std::optional<int32_t> x, y;
    int32_t left, top;
  };
  // Each coordinate is limited on its own: 1001 becomes 1000 and 5000 becomes 700. As a 32-bit
  // unsigned number -5 is 4294967291, which is beyond 1000 too, so a negative place lands on the
  // far edge and not at 0.
  const Case cases[] = {
      {"nothing stored: the defaults", std::nullopt, std::nullopt, 100, 300},
      {"inside the screen", 40, 650, 40, 650},
      {"at the right edge exactly", 1000, 700, 1000, 700},
      {"negative: taken as a huge unsigned value", -5, -1, 1000, 700},
      {"beyond the screen", 1001, 5000, 1000, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reload gives each case a frame without a panel, as the stored place is read when the
    // panel is made. Clearing the settings after it makes sure that no place from an earlier case
    // is found.
    Reload();
    apptest::AppCase::ForgetSettings();
    // A missing value leaves the key out altogether; writing some number instead would not reach
    // the default.
    if (c.x) AppProfile().WriteInt("General", "PropertiesPosX", *c.x);
    if (c.y) AppProfile().WriteInt("General", "PropertiesPosY", *c.y);
    frame().ShowPropertiesPanel();
    ASSERT_TRUE(PanelShown());
    const ui::Rect r = Panel()->GetWindowRect();
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    // Sized to the panel, which holds no page yet: the size a page has
    // before its window exists.
    const ui::Rect client = Panel()->GetClientRect();
    EXPECT_EQ(client.Width(), CParentProperty::kDefaultWidth);
    EXPECT_EQ(client.Height(), CParentProperty::kDefaultHeight);
    EXPECT_EQ(Panel()->GetText(), "Glyph Properties");
    EXPECT_EQ(Panel()->GetOwner(), &frame());
  }
}

TEST_F(PropertiesCase, ClosingHidesThePanelAndItsPlaceIsSaved) {
  // Nothing made: nothing written.
  frame().SavePropertiesPosition();
  // The value -77 serves as the default to be returned, so getting it back shows that the key was
  // not written at all.
  EXPECT_EQ(AppProfile().GetInt("General", "PropertiesPosX", -77), -77);

  frame().ShowPropertiesPanel();
  CPropertyFrame* made = Panel();
  ASSERT_TRUE(PanelShown());
  // Closing must hide the window and keep it: the same object, still a live window, only not
  // visible. Had it been destroyed, its place would be lost before the shut-down saves it.
  made->Send(ui::msg::kClose);
  EXPECT_EQ(Panel(), made);
  EXPECT_TRUE(ui::IsWindow(made));
  EXPECT_FALSE(made->IsVisible());
  // The panel is moved while hidden, to a place that is neither the default nor a stored one, so
  // the saved numbers can only have come from the hidden window itself. The flags leave its size
  // and its place in the stacking order alone.
  made->SetWindowPos(nullptr, 321, 123, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder);
  // The shut-down's saving of the panels' places writes it.
  frame().SavePanelPositions();
  EXPECT_EQ(AppProfile().GetInt("General", "PropertiesPosX", -1), 321);
  EXPECT_EQ(AppProfile().GetInt("General", "PropertiesPosY", -1), 123);
  // Shown again, the same frame comes back where it was.
  frame().ShowPropertiesPanel();
  EXPECT_EQ(Panel(), made);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(made->GetWindowRect().left, 321);
}

TEST_F(PropertiesCase, RequestsSwitchPagesAndSizeTheFrameAroundThem) {
  hubtest::FakeDocument* window = OpenGlyphWindow();
  ASSERT_NE(window, nullptr);
  GLYPH* glyph = Glyph();
  // The steps run one after another on the same panel, so each starts from the page, the focus and
  // the sub-kind that the step before it left.
  struct Step {
    const char* name;
    int code;
    intptr_t argument;
    int16_t selectedKind, selectedPart;  // the glyph's, before the request
    std::vector<std::string> pageCalls;
    std::vector<std::string> windowRequests;
    const char* title;
    int pageKind;  // the page shown, sized to
    bool pageFocused;
    int focusReturns;  // WMX_REQUEST 2006 the window heard
  };
  // The Store line follows the glyph's selection and not the page's last load. In the third step
  // the hint page was last loaded with sub-kind 2, but selected kind 4 stands for sub-kind 1 in
  // the request table, hence "Store 2 1". In the fifth step the selection is a node, whose page
  // has no window yet, so the glyph page on screen is not stored. Reordering the steps changes
  // these lines.
  const Step steps[] = {
      {"a hint: the page is made, sized, titled and focused",
       4, 7, 0, 0,
       {"Kind 2 0", "Load 2 7 1"},
       {"RequestProperties 4 7"},
       "Hint Properties", kHintPage, true, 0},
      {"the other hint direction: the same page, the shown one stored first",
       5, 8, 4, 0,
       {"Store 2 1", "Kind 2 4", "Load 2 8 2"},
       {"RequestProperties 5 8"},
       "Hint Properties", kHintPage, true, 0},
      {"the glyph page takes no focus: the window takes it back",
       14, 0, 4, 0,
       {"Store 2 1", "Kind 3 4", "Load 3 0 0"},
       {"RequestProperties 14 0"},
       "Glyph Properties", kGlyphPage, false, 1},
      {"the glyph page again: not switched, the focus stays with the window",
       10, 0, 0, 0,
       {"Store 3 0", "Kind 3 0", "Load 3 0 0"},
       {"RequestProperties 10 0"},
       "Glyph Properties", kGlyphPage, false, 0},
      {"the handle of the previous node: node 5 shows node 4",
       1, 5, 1, 1,
       {"Kind 0 1", "Load 0 4 1"},
       {"RequestProperties 1 5"},
       "Node Properties", kNodePage, true, 0},
      {"a node followed while the panel is shown: nothing stored, the window not told, "
       "the focus left where it was",
       17, 2, 1, 0,
       {"Kind 0 1", "Load 0 2 0"},
       {},
       "Node Properties", kNodePage, true, 0},
      {"anchors",
       19, 0, 0, 0,
       {"Kind 9 0", "Load 9 0 0"},
       {"RequestProperties 19 0"},
       "Anchors Properties", kAnchorsPage, true, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The selection has to be in place before the request, which reads it for the page to store,
    // for the Kind line and for the node handle: part 1 is what turns node 5 into node 4.
    glyph->selectedKind = s.selectedKind;
    glyph->selectedPart = s.selectedPart;
    pageCalls_.clear();
    pageWindow_ = nullptr;
    window->Forget();
    Update(s.code, s.argument);
    // Lets posted messages run first, so that the focus and the sizes are looked at only once they
    // have settled.
    ui::testing::RunUntilIdle();
    EXPECT_EQ(pageCalls_, s.pageCalls);
    EXPECT_EQ(pageWindow_, window);
    EXPECT_EQ(Requests(*window), s.windowRequests);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Panel()->GetText(), s.title);
    CPropertyPanel* panel = Panel()->panel();
    // Asserted rather than expected because the lines below use the current page's window.
    ASSERT_EQ(panel->currentPage(), panel->page(s.pageKind));
    ASSERT_TRUE(panel->currentPage()->created());
    // One page window at a time; the frame's client area holds it exactly.
    EXPECT_EQ(PageWindows(), 1);
    // The client area is measured, not the whole window, since the caption and borders come on top
    // of the page. For the hint page, kind 2, it has to be 120 by 50.
    const ui::Rect client = Panel()->GetClientRect();
    EXPECT_EQ(client.Width(), 100 + 10 * s.pageKind);
    EXPECT_EQ(client.Height(), 40 + 5 * s.pageKind);
    const ui::Rect page = panel->currentPage()->GetWindowRect();
    // The page's rectangle is in screen coordinates, so the client area's corner is converted
    // before the two are compared.
    EXPECT_EQ(page.left, Panel()->ClientToScreen(ui::Point{0, 0}).x);
    EXPECT_EQ(page.top, Panel()->ClientToScreen(ui::Point{0, 0}).y);
    // The keyboard may sit on the page or on its edit field. No focus at all counts as the page
    // not having it.
    ui::Window* focus = ui::Window::GetFocus();
    EXPECT_EQ(focus && (focus == panel->currentPage() || focus->IsChildOf(panel->currentPage())),
              s.pageFocused);
    EXPECT_EQ(window->Count(WMX_REQUEST), s.focusReturns);
  }
  // The focus request hands the keyboard to the page shown.
  window->SetFocus();
  // The code 0xFFFF names no page and leaves the one shown in place. The focus was moved to the
  // glyph window just before, so the page cannot pass by still holding it from the last step,
  // which left the anchors page on screen.
  Update(0xFFFF, 0);
  ui::Window* focus = ui::Window::GetFocus();
  ASSERT_NE(focus, nullptr);
  CParentProperty* anchors = Panel()->panel()->page(kAnchorsPage);
  EXPECT_TRUE(focus == anchors || focus->IsChildOf(anchors));
}

TEST_F(PropertiesCase, WhichRequestsGoOnAndWhichShowThePanel) {
  struct Case {
    const char* name;
    bool glyphWindow;
    int32_t glyph;  // the active window's current glyph
    int panel;      // 0 never made, 1 made and hidden, 2 shown
    int code;
    int sender;         // code 0: 0 no view, 1 the window's view, 2 another window
    bool shown;         // the panel afterwards
    int loads;          // pages loaded
    std::vector<std::string> windowRequests;
  };
  // The rows cover three questions: whether the request is taken at all, whether the panel is
  // brought up or only refreshed, and whether the window hears of it. Code 0 is the quiet one, as
  // it may load a page in a hidden panel but does not show it.
  const Case cases[] = {
      {"17 with the panel never made: nothing at all", true, 0, 0, 17, 0, false, 0, {}},
      {"17 with the panel hidden: nothing at all", true, 0, 1, 17, 0, false, 0, {}},
      {"17 with the panel shown", true, 0, 2, 17, 0, true, 1, {}},
      {"a node: the panel shows", true, 0, 0, 1, 0, true, 1, {"RequestProperties 1 3"}},
      {"0 from the window's own view, panel never made: the window hears of it",
       true, 0, 0, 0, 1, false, 0, {"RequestProperties 0 0"}},
      {"0 from the window's own view, panel hidden: loaded, not shown",
       true, 0, 1, 0, 1, false, 1, {"RequestProperties 0 VIEW"}},
      {"0 from another view: ignored", true, 0, 2, 0, 2, true, 0, {}},
      {"0 from no view while the window has one: ignored", true, 0, 2, 0, 0, true, 0, {}},
      {"no glyph: a node request hides the panel", true, -1, 2, 1, 0, false, 0, {}},
      {"no glyph: the glyph page still shows", true, -1, 0, 14, 0, true, 1,
       {"RequestProperties 14 3"}},
      {"no glyph window: 14 shows the panel", false, 0, 0, 14, 0, true, 1, {}},
      {"no glyph window: 0 refreshes a hidden panel", false, 0, 1, 0, 0, false, 1, {}},
      {"no glyph window: other requests are ignored", false, 0, 1, 4, 0, false, 0, {}},
      {"18: no page, the panel hides", true, 0, 2, 18, 0, false, 0,
       {"RequestProperties 18 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    // A hidden panel is made by showing it and hiding it again, because only showing creates it.
    // This comes before the document is opened, so it leaves nothing in the window's log.
    if (c.panel > 0) frame().ShowPropertiesPanel();
    if (c.panel == 1) frame().HidePropertiesPanel();
    hubtest::FakeDocument* window = c.glyphWindow ? OpenGlyphWindow(c.glyph)
                                                  : OpenDocument(kFontWindowKind, fontIndex_);
    ASSERT_NE(window, nullptr);
    window->Forget();
    pageCalls_.clear();
    // Most codes get 3 as an element index. Code 0 gets the sender's address instead: the glyph
    // window is its own view, the frame plays a view that is not the active window's, and 0 means
    // that no view is named.
    intptr_t argument = 3;
    if (c.code == 0)
      argument = c.sender == 1 ? intptr_t(window) : c.sender == 2 ? intptr_t(&frame()) : 0;
    Update(c.code, argument);
    EXPECT_EQ(PanelShown(), c.shown);
    EXPECT_EQ(hubtest::CountPrefix(pageCalls_, "Load"), c.loads);
    // The view's address is known only while the test runs, so the word VIEW in the table is
    // replaced by it here. With a panel never made the window is told 0 and not the address, so
    // that row is written out as it stands.
    std::vector<std::string> expected = c.windowRequests;
    for (std::string& e : expected)
      if (e == "RequestProperties 0 VIEW") e = "RequestProperties 0 " + std::to_string(argument);
    EXPECT_EQ(Requests(*window), expected);
    // Not even asked for its view or tool.
    if (c.code == 17 && !c.shown) {
      EXPECT_TRUE(window->calls.empty());
    }
    // Removes this case's document so that it cannot be the active window in the next one.
    window->Destroy();
  }
}

TEST_F(PropertiesCase, AChangedGlyphReloadsTheGlyphPageOnScreenOnly) {
  hubtest::FakeDocument* window = OpenGlyphWindow();
  ASSERT_NE(window, nullptr);
  // Clears the log before the message and returns a copy after it, so each call gives only what
  // that one change caused.
  auto glyphChanged = [&] {
    pageCalls_.clear();
    Send(WMX_GLYPHCHANGED, 0, ui::LPARAM(window));
    return pageCalls_;
  };
  Update(14, 0);
  ASSERT_TRUE(PanelShown());
  // A Load without a Store before it: the page takes the changed values from the glyph. Storing
  // first would write the page's older values over the change.
  EXPECT_EQ(glyphChanged(), std::vector<std::string>{"Load 3 0 0"});
  EXPECT_EQ(pageWindow_, window);
  // Another page on screen, or the panel hidden: no page hears of it.
  Update(1, 2);
  EXPECT_TRUE(glyphChanged().empty());
  Update(14, 0);
  frame().HidePropertiesPanel();
  // The glyph page is still the panel's current page here, so being hidden is what keeps it from
  // loading.
  EXPECT_TRUE(glyphChanged().empty());
}

TEST_F(PropertiesCase, WithoutAFontThePanelHides) {
  // The panel is shown first, or its being hidden at the end would prove nothing.
  frame().ShowPropertiesPanel();
  ASSERT_TRUE(PanelShown());
  g_FontRegistry.RemoveFont(fontIndex_);
  Update(14, 0);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(pageCalls_.empty());
}

TEST_F(PropertiesCase, PageRequestWithoutAPageHidesAndSyncsAnswerAgain) {
  hubtest::FakeDocument* window = OpenGlyphWindow();
  ASSERT_NE(window, nullptr);
  GLYPH* glyph = Glyph();
  Update(4, 0);
  ASSERT_TRUE(PanelShown());
  Update(18, 0);
  // Hiding for a request without a page leaves the last page and its window in place, which the
  // sync below depends on.
  EXPECT_FALSE(PanelShown());
  // The hint page still has its window: a hint selection stores it.
  glyph->selectedKind = 5;
  pageCalls_.clear();
  // The page was loaded for code 4, sub-kind 1, yet it is stored with sub-kind 2, because the
  // selected kind is now 5. The store also goes through although the panel is hidden.
  Sync(0);
  EXPECT_EQ(pageCalls_, std::vector<std::string>{"Store 2 2"});
  EXPECT_EQ(pageWindow_, window);
}

TEST_F(PropertiesCase, SyncLeavesPagesWithoutAWindowAlone) {
  hubtest::FakeDocument* window = OpenGlyphWindow();
  ASSERT_NE(window, nullptr);
  GLYPH* glyph = Glyph();
  Update(14, 0);
  // The panel has to be fully drawn before its picture is taken, as the cases below compare with
  // it.
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(PanelShown());
  const std::unique_ptr<gfx::Bitmap> before = Panel()->ComposeImage();
  ASSERT_NE(before, nullptr);
  const std::string titleBefore = Panel()->GetText();
  struct Case {
    const char* name;
    int16_t selectedKind;
    int focus;
    std::vector<std::string> pageCalls;
    bool viewFocused;
  };
  // The selected kind is looked up as a request code. Kind 4 leads to the hint page, which was
  // never opened here and has no window to store from. Kinds 18 and 300 lead to no page at all,
  // and the focus is still given back when asked for.
  const Case cases[] = {
      {"a hint selection while the glyph page shows: nothing", 4, 0, {}, false},
      {"the same with the focus asked back: only the focus moves", 4, 1, {}, true},
      {"a glyph selection stores the glyph page", 0, 0, {"Store 3 0"}, false},
      {"kind 18: no page, only the focus", 18, 1, {}, true},
      {"a kind beyond the table", 300, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glyph->selectedKind = c.selectedKind;
    pageCalls_.clear();
    // Every case starts with the keyboard on the page, so finding it on the window afterwards
    // means that the sync moved it.
    Panel()->panel()->currentPage()->SetFocus();
    Sync(c.focus);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(pageCalls_, c.pageCalls);
    EXPECT_EQ(ui::Window::GetFocus() == window, c.viewFocused);
    EXPECT_EQ(Panel()->GetText(), titleBefore);
    EXPECT_EQ(Panel()->panel()->currentPage(), Panel()->panel()->page(kGlyphPage));
    // The panel as drawn (the focus moving elsewhere may redraw its caption).
    if (c.focus != 0) continue;
    const std::unique_ptr<gfx::Bitmap> after = Panel()->ComposeImage();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(PropSameImage(*after, *before));
  }
  // Without a glyph in the view nothing happens, the focus included.
  window->viewGlyph = nullptr;
  // With kind 0 and a focus of 1 this sync would store the glyph page and move the keyboard if the
  // view had its glyph, so the missing glyph alone accounts for nothing happening.
  glyph->selectedKind = 0;
  pageCalls_.clear();
  Panel()->panel()->currentPage()->SetFocus();
  Sync(1);
  EXPECT_TRUE(pageCalls_.empty());
  EXPECT_NE(ui::Window::GetFocus(), window);
}

TEST_F(PropertiesCase, PropertiesCommandChoosesThePageFromTheSelection) {
  struct Case {
    const char* name;
    bool glyphWindow;
    int toolKind;
    bool nodesSelected;
    int16_t selectedKind;
    int32_t selectedElement;
    bool panelMissing;  // the panel cannot be made
    bool shown;
    std::vector<std::string> pageCalls;
    std::vector<std::string> windowCalls;  // requests and the component dialog
  };
  // The rows fix the order of the questions. The component tool comes before selected nodes, and
  // selected nodes before the chosen element, since the first two rows carry both. Code 11 and
  // code 1 pass the chosen element on, while a hint leads to the glyph page with argument 0
  // although element 3 is chosen.
  const Case cases[] = {
      {"the component tool has its own dialog", true, 4, true, 1, 2, false, false, {},
       {"EditComponentProperties"}},
      {"selected nodes: the selection page", true, 0, true, 1, 2, false, true,
       {"Kind 4 1", "Load 4 2 0"}, {"RequestProperties 11 2"}},
      {"a node chosen: the node page", true, 0, false, 17, 3, false, true,
       {"Kind 0 17", "Load 0 3 0"}, {"RequestProperties 1 3"}},
      {"a hint chosen: the glyph page", true, 0, false, 4, 3, false, true,
       {"Kind 3 4", "Load 3 0 0"}, {"RequestProperties 14 0"}},
      {"no glyph window: the glyph page", false, 0, false, 0, -1, false, true,
       {"Kind 3 0", "Load 3 0 0"}, {}},
      {"the panel cannot be made: the window hears of it", true, 0, true, 1, 2, true, false, {},
       {"RequestProperties 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    // For the component tool the panel is already on screen, so the expected false means that the
    // command has to hide it.
    if (c.toolKind == 4) frame().ShowPropertiesPanel();
    hubtest::FakeDocument* window = c.glyphWindow ? OpenGlyphWindow()
                                                  : OpenDocument(kFontWindowKind, fontIndex_);
    ASSERT_NE(window, nullptr);
    window->toolKind = c.toolKind;
    window->Forget();
    GLYPH* glyph = Glyph();
    if (c.nodesSelected)
      glyph->SelectAll();
    else
      glyph->UnselectAll();
    // Set after the nodes are selected or unselected, so that these values stand whatever those
    // calls do to them.
    glyph->selectedKind = c.selectedKind;
    glyph->selectedPart = 0;
    glyph->selectedElement = c.selectedElement;
    pageCalls_.clear();
    // Without its template the panel's window cannot be created. The template is registered again
    // right after the command, or the later cases and tests would have no panel either.
    if (c.panelMissing)
      ui::RegisterDialogTemplate(res::kProgramModule, CPropertyPanel::kTemplateId, nullptr);
    Command(32887);
    if (c.panelMissing)
      ui::RegisterDialogTemplate(res::kProgramModule, CPropertyPanel::kTemplateId,
                                 &PropertyPanelTemplate());
    EXPECT_EQ(PanelShown(), c.shown);
    if (c.panelMissing) {
      EXPECT_EQ(Panel(), nullptr);
    }
    EXPECT_EQ(pageCalls_, c.pageCalls);
    // The component dialog is kept beside the requests, so the first row shows that it opens and
    // that no request goes out with it.
    std::vector<std::string> windowCalls;
    for (const std::string& call : window->calls)
      if (call.rfind("RequestProperties", 0) == 0 || call == "EditComponentProperties")
        windowCalls.push_back(call);
    EXPECT_EQ(windowCalls, c.windowCalls);
    window->Destroy();
  }
}

TEST_F(PropertiesCase, PropertiesCommandNeedsAnOpenFont) {
  // The case with a font has to come first, because the loop removes the font and does not put it
  // back.
  for (bool fontOpen : {true, false}) {
    SCOPED_TRACE(fontOpen ? "a font open" : "no font");
    if (!fontOpen) g_FontRegistry.RemoveFont(fontIndex_);
    ui::CommandUI ui;
    ui.id = 32887;
    ui::RouteCommandUI(&frame(), &ui);
    // The answer is an optional, so an entry that no handler touched would be empty and fail both
    // cases: the command has to be enabled or disabled outright.
    EXPECT_EQ(ui.enabled, std::optional<bool>(fontOpen));
  }
}

TEST_F(PropertiesCase, ThePanelShowsThePagesTheMainFrameRegisteredWithTheirTitles) {
  // The program's own page table, which the main frame fills at start-up.
  const PROPERTY_PAGE_FACTORY mine = SetPropertyPageFactory(nullptr);
  // The factory is cleared before this reload so that the new frame brings in its own pages; the
  // frame made in SetUp had the recording ones.
  Reload();
  hubtest::FakeDocument* window = OpenGlyphWindow();
  ASSERT_NE(window, nullptr);
  Command(32887);
  ASSERT_TRUE(PanelShown());
  EXPECT_EQ(Panel()->GetText(), "Glyph Properties");
  EXPECT_EQ(PageWindows(), 1);
  EXPECT_NE(dynamic_cast<CGlyphProp*>(Panel()->panel()->currentPage()), nullptr);
  Update(4, 1);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Panel()->GetText(), "Hint Properties");
  EXPECT_EQ(PageWindows(), 1);
  CParentProperty* hint = Panel()->panel()->currentPage();
  ASSERT_NE(dynamic_cast<CHintProp*>(hint), nullptr);
  // These pages have sizes of their own, so the frame is compared with the page's window and not
  // with the sizes of the recording pages.
  EXPECT_EQ(Panel()->GetClientRect().Width(), hint->GetWindowRect().Width());
  EXPECT_EQ(Panel()->GetClientRect().Height(), hint->GetWindowRect().Height());
  Sync(1);
  EXPECT_EQ(ui::Window::GetFocus(), window);
  // No page of the program is left a stand-in.
  for (int kind = 0; kind < kPropertyPageCount; ++kind)
    EXPECT_EQ(dynamic_cast<CStandInPropertyPage*>(Panel()->panel()->page(kind)), nullptr) << kind;
  SetPropertyPageFactory(mine);
}

}  // namespace proptest
