// The property frame driven headless by a fake main frame (which owns the
// switcher and answers its questions) and a fake glyph window: the page
// table, which requests go on, pages kept or switched, Enter and Esc in a
// page, the store while busy, the frame's place and its size around the
// page, and the pages' own table with its stand-ins.
#include "editors/property_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/document_windows.h"
#include "appkit/glyph_window_hooks_stub.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "model/glyph.h"
#include "model/string_table.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/window_testing.h"

namespace {

namespace property_panel_test {

namespace uitest = ui::testing;

// The glyph window: its hooks answer with a view and a glyph and record the
// requests passed on to it.
class FakeGlyphWindow : public ui::MDIChildWindow, public apptest::NullGlyphWindowHooks {
 public:
  // Each request passed on, as "code argument": code 5 with argument 1 is kept as "5 1". The order
  // of arrival is kept.
  std::vector<std::string> requests;
  ui::Window* view = nullptr;
  GLYPH* glyph = nullptr;

  void RequestProperties(int code, intptr_t argument) override {
    requests.push_back(std::to_string(code) + " " + std::to_string(argument));
  }
  // The tests pass this view's address as the argument of code 0, and the request is ignored when
  // the address is another window's.
  ui::Window* GlyphView() override { return view; }
  GLYPH* ViewGlyph() override { return glyph; }
};

// The main frame: owns the switcher, hands it the two property messages and
// records the focus requests (WMX_REQUEST) it hears.
class FakeMainFrame : public ui::Window, public PROPERTY_HOST {
 public:
  // Declared first, so it is handed the host before the fields below have their values, and it is
  // destroyed after them.
  CPropertySwitcher switcher{this};
  bool fontOpen = true;
  bool hideWithoutPage = true;
  GLYPH* glyph = nullptr;
  FakeGlyphWindow* glyphWindow = nullptr;
  std::vector<int> focusRequests;
  std::vector<int> syncs;
  // Both start with nothing stored, so a read gives the caller's default until a test or
  // SavePosition sets them.
  int32_t storedX = -77777, storedY = -77777;  // -77777: nothing stored

  ui::Window* HostWindow() override { return this; }
  bool HasCurrentFont() override { return fontOpen; }
  GLYPH* CurrentGlyph() override { return glyph; }
  ui::MDIChildWindow* ActiveGlyphFrame() override { return glyphWindow; }
  GLYPH_WINDOW_HOOKS* ActiveGlyphHooks() override { return glyphWindow; }
  // Any key other than "PropertiesPosX" counts as the Y position, here and in WriteGeneralInt.
  int32_t ReadGeneralInt(const char* key, int32_t defaultValue) override {
    const int32_t v = std::string(key) == "PropertiesPosX" ? storedX : storedY;
    return v == -77777 ? defaultValue : v;
  }
  void WriteGeneralInt(const char* key, int32_t value) override {
    (std::string(key) == "PropertiesPosX" ? storedX : storedY) = value;
  }
  bool HideFrameWithoutPage() override { return hideWithoutPage; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_UPDATEPROPERTIES:
        return switcher.Update(int(wParam), lParam);
      case WMX_SYNCPROPERTYPAGE:
        // Recorded before the switcher decides, so a sync it turns down while busy still shows in
        // syncs. SyncWhileBusyStoresNothing relies on that.
        syncs.push_back(int(wParam));
        return switcher.Sync(int(wParam));
      case WMX_REQUEST:
        focusRequests.push_back(int(wParam));
        // Request 2006 puts the focus in the glyph view. Without this the tests could see the
        // request but not the keyboard coming back to view_.
        if (wParam == 2006 && glyphWindow && glyphWindow->view) glyphWindow->view->SetFocus();
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
};

// A page that records what the switcher asks of it, of
// (100 + 10 kind) x (40 + 5 kind) dialog units; `failing` pages cannot make
// their window; `syncOnLoad` pages ask for a store while they load, as a
// control losing the focus would.
class RecordingPage : public CParentProperty {
 public:
  // The base gets the kind's real template id, then SetTemplate puts a small template of the
  // test's own in its place. Each kind has its own size, so a frame left at the previous page's
  // size is noticed: kind 2 is 120 x 50 units, kind 3 is 130 x 55.
  RecordingPage(int kind, std::vector<std::string>* log)
      : CParentProperty(PropertyPageTemplateId(kind)), kind_(kind), log_(log) {
    ui::DialogTemplate t;
    t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl;
    t.units = {0, 0, int16_t(100 + 10 * kind), int16_t(40 + 5 * kind)};
    // One control that can take the focus. Its id depends on the kind, so a test can look up the
    // edit box of a given page, such as 1002 for kind 2.
    t.items = {ui::dlgitem::EditBox(1000 + kind, {4, 4, 60, 12}, ui::ws::kTabStop)};
    SetTemplate(t);
  }
  // Logged as "Store kind subKind"; Load adds the index between the two, as in "Load 2 3 1" for
  // kind 2, index 3, sub-kind 1.
  void Store(ui::MDIChildWindow*, int subKind) override {
    log_->push_back("Store " + std::to_string(kind_) + " " + std::to_string(subKind));
  }
  void Load(ui::MDIChildWindow*, intptr_t index, int subKind) override {
    log_->push_back("Load " + std::to_string(kind_) + " " + std::to_string(index) + " " +
                    std::to_string(subKind));
    // Sent after the Load entry is written, so a store let through by mistake would show up behind
    // it in the log.
    if (syncOnLoad) ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
  }
  // Shared by all pages because the factory makes them out of the test's reach. SetUp clears it,
  // so a test that stops halfway cannot pass it on to the next.
  static inline bool syncOnLoad = false;

 private:
  int kind_;
  // Not owned; the log has to outlive the page.
  std::vector<std::string>* log_;
};

// Sets up the fake main frame, a view in it and a glyph window around a four-node glyph, with
// recording pages from the factory. A test sends requests through Update and then compares the
// log, the requests passed on and the focus with what it expects.
class PropertyFrameCase : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    // With base units of 4 x 8 one dialog unit is one pixel both ways, so the tests compare
    // template units with window sizes directly.
    uitest::SetDialogBaseUnits({4, 8});
    // The stored-place test counts on this 1000 x 700 screen for its limits.
    ui::SetSystemMetric(ui::sm::kCxScreen, 1000);
    ui::SetSystemMetric(ui::sm::kCyScreen, 700);
    // The factory holds this fixture's address, so TearDown has to put the former one back before
    // the fixture goes away.
    factoryBefore_ = SetPropertyPageFactory(
        [this](int kind) { return std::make_unique<RecordingPage>(kind, &log_); });
    RecordingPage::syncOnLoad = false;
    main_ = std::make_unique<FakeMainFrame>();
    ASSERT_TRUE(main_->Create("SxAppTestWindow", "Main",
                              ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                              ui::Rect{0, 0, 400, 300}, nullptr, 0));
    ui::SetMainWindow(main_.get());
    ASSERT_TRUE(view_.Create("SxAppTestWindow", "View", ui::ws::kChild | ui::ws::kVisible, 0,
                             ui::Rect{0, 0, 200, 200}, main_.get(), 1));
    // Four nodes, a move and three lines, so node indexes 0 to 3 exist; the code 17 test asks for
    // the last one.
    for (int i = 0; i < 4; ++i) {
      NODE_BUFFER b;
      b.node.header = i == 0 ? nMOVE : nLINE;
      glyph_.AppendNode(&b.node);
    }
    // The glyph window itself is never created; it serves through its hooks and as the active
    // frame's address.
    window_.view = &view_;
    window_.glyph = &glyph_;
    main_->glyph = &glyph_;
    main_->glyphWindow = &window_;
  }
  // The main window pointer is cleared before the frame it points to is deleted, and the frame
  // goes while the log, the view and the glyph still exist.
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    main_.reset();
    SetPropertyPageFactory(factoryBefore_);
    HeadlessWindowTest::TearDown();
  }

  // Goes through the main frame's message handling and not straight to the switcher, so the
  // message route is tested as well.
  ui::LRESULT Update(int code, intptr_t argument) {
    return main_->Send(WMX_UPDATEPROPERTIES, ui::WPARAM(code), ui::LPARAM(argument));
  }
  CPropertyFrame* Frame() { return main_->switcher.frame(); }
  CPropertyPanel* Panel() { return Frame() ? Frame()->panel() : nullptr; }
  bool Shown() { return main_->switcher.FrameVisible(); }
  // True when the page or a control inside it has the focus; usually it is the edit box and not
  // the page that holds it.
  bool PageFocused() {
    ui::Window* focus = ui::Window::GetFocus();
    CParentProperty* page = Panel() ? Panel()->currentPage() : nullptr;
    return page && focus && (focus == page || focus->IsChildOf(page));
  }
  // Drops what the preparing steps recorded, so the checks see just the step under test. The
  // stored place, the glyph and the shown page stay as they are.
  void Forget() {
    log_.clear();
    window_.requests.clear();
    main_->focusRequests.clear();
    main_->syncs.clear();
  }

  // Declared before main_, so it is still there when the frame and its pages are destroyed.
  std::vector<std::string> log_;
  std::unique_ptr<FakeMainFrame> main_;
  ui::Window view_;
  FakeGlyphWindow window_;
  GLYPH glyph_{1};

 private:
  PROPERTY_PAGE_FACTORY factoryBefore_;
};

}  // namespace property_panel_test

using namespace property_panel_test;

// The 2 passed as sub-kind comes back for the node codes 1 and 17, while the direction codes keep
// their own: code 4 still gives 1. Codes 18, 20 and 21 have no page, so their class name is empty
// and their template id is 0.
TEST(PropertyPageTable, EachCodeNamesItsPageTemplateCaptionDirectionAndFocus) {
  struct Row {
    int code;
    const char* pageClass;
    int32_t templateId;
    const char* caption;
    int direction;
    bool focus;
  };
  const Row rows[] = {
      {0, "CGlyphProp", 27290, "Glyph Properties", 0, false},
      {1, "CNodeProp", 27295, "Node Properties", 2, true},  // the selection sub-kind (2 here)
      {2, "CGuideProp", 27291, "Guide Properties", 1, true},
      {3, "CGuideProp", 27291, "Guide Properties", 2, true},
      {4, "CHintProp", 27292, "Hint Properties", 1, true},
      {5, "CHintProp", 27292, "Hint Properties", 2, true},
      {6, "CPropMetrics", 27294, "Metrics Properties", 0, true},
      {7, "CPropMetrics", 27294, "Metrics Properties", 0, true},
      {8, "CPropBase", 27289, "Baseline Properties", 0, true},
      {9, "CPropBase", 27289, "Baseline Properties", 0, true},
      {10, "CGlyphProp", 27290, "Glyph Properties", 0, false},
      {11, "CPropSelection", 27296, "Selection Properties", 0, true},
      {12, "CPropLink", 27293, "Link Properties", 1, true},
      {13, "CPropLink", 27293, "Link Properties", 2, true},
      {14, "CGlyphProp", 27290, "Glyph Properties", 0, false},
      {15, "CGlobalGuideProp", 27291, "Guide Properties", 1, true},
      {16, "CGlobalGuideProp", 27291, "Guide Properties", 2, true},
      {17, "CNodeProp", 27295, "Node Properties", 2, false},
      {18, "", 0, "", 0, false},
      {19, "CPropAnchors", 27311, "Anchors Properties", 0, true},
      {20, "", 0, "", 0, false},
      {21, "", 0, "", 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("code " + std::to_string(r.code));
    const PROPERTY_REQUEST q = PropertyRequestOf(r.code, 2, 9);
    EXPECT_STREQ(PropertyPageClassName(q.page), r.pageClass);
    EXPECT_EQ(q.templateId, r.templateId);
    EXPECT_EQ(PropertyPageTemplateId(q.page), r.templateId);
    // A request without a page has title id 0, which must not be looked up in the string table.
    EXPECT_EQ(q.titleId ? StringFromTable(q.titleId) : std::string(), r.caption);
    EXPECT_EQ(q.subKind, r.direction);
    EXPECT_EQ(q.focus, r.focus);
  }
}

// Code 17 reports a moved node selection without asking for the page, so it must neither open the
// frame nor take the keyboard.
TEST_F(PropertyFrameCase, Code17FollowsTheNodeOnlyWhileTheFrameIsShown) {
  // Hidden (never made, then made and hidden): nothing at all.
  for (bool made : {false, true}) {
    SCOPED_TRACE(made ? "made and hidden" : "never made");
    if (made) {
      // The unmade case has to come first, because Show makes the frame and it stays made.
      main_->switcher.Show();
      main_->switcher.Hide();
    }
    Forget();
    Update(17, 2);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(window_.requests.empty());
  }
  // Shown: the node page is loaded, nothing stored, the window not told, and
  // the focus stays in the view.
  Update(1, 1);
  ASSERT_TRUE(Shown());
  // Update(1, 1) put the focus in the page. It is moved to the view first, so the check below can
  // tell whether code 17 takes it.
  view_.SetFocus();
  Forget();
  Update(17, 3);
  // Kind 0, node 3, sub-kind 0, with no Store ahead of it, unlike the reload of a shown page by
  // code 0 or code 5.
  EXPECT_EQ(log_, (std::vector<std::string>{"Load 0 3 0"}));
  EXPECT_TRUE(window_.requests.empty());
  EXPECT_EQ(ui::Window::GetFocus(), &view_);
  EXPECT_EQ(Frame()->GetText(), "Node Properties");
}

TEST_F(PropertyFrameCase, Code0FromAnotherViewIsIgnored) {
  Update(14, 0);
  ASSERT_TRUE(Shown());
  ui::Window other;
  ASSERT_TRUE(other.Create("SxAppTestWindow", "Other", ui::ws::kChild, 0, ui::Rect{0, 0, 9, 9},
                           main_.get(), 2));
  Forget();
  // The argument is a real window of the same main frame, so it is turned down for not being the
  // glyph window's view and not for being null.
  Update(0, intptr_t(&other));
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(window_.requests.empty());
  // From the window's own view it reloads the glyph page.
  Update(0, intptr_t(&view_));
  EXPECT_EQ(log_, (std::vector<std::string>{"Store 3 0",
                                            "Load 3 " + std::to_string(intptr_t(&view_)) + " 0"}));
}

TEST_F(PropertyFrameCase, TwoCodesOfOnePageKeepItsWindowAndReloadWithTheOtherDirection) {
  Update(4, 0);
  ASSERT_TRUE(Shown());
  CParentProperty* page = Panel()->currentPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->created());
  // Kept to compare after the second request: the same pointer shows that the page's window was
  // not made again.
  ui::Window* edit = page->GetDlgItem(1000 + kHintPage);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(PageFocused());
  // The frame's client area is the page's size.
  EXPECT_EQ(Frame()->GetClientRect().Width(), page->GetWindowRect().Width());
  EXPECT_EQ(Frame()->GetClientRect().Height(), page->GetWindowRect().Height());
  EXPECT_EQ(page->GetWindowRect().Width(), 100 + 10 * kHintPage);

  // The tests here that expect a Store from the hint page all set this kind on the glyph first.
  glyph_.selectedKind = 4;
  Forget();
  Update(5, 1);
  EXPECT_EQ(Panel()->currentPage(), page);
  EXPECT_EQ(page->GetDlgItem(1000 + kHintPage), edit);  // the same window, not made again
  // The store still uses direction 1, which the page was loaded with, and only the load uses
  // direction 2. Storing with the new one would write the values to the wrong direction's hint.
  EXPECT_EQ(log_, (std::vector<std::string>{"Store 2 1", "Load 2 1 2"}));
  EXPECT_EQ(window_.requests, (std::vector<std::string>{"5 1"}));
  EXPECT_TRUE(main_->focusRequests.empty());
}

TEST_F(PropertyFrameCase, TheFrameClientSizeFollowsThePageAfterEverySwitch) {
  // Seven different pages, so each step is a real switch. Code 0 follows a page that holds the
  // focus, which shows that the keyboard is given back.
  for (int code : {4, 19, 11, 0, 6, 1, 12}) {
    SCOPED_TRACE("code " + std::to_string(code));
    // Code 0 counts only from the window's own view.
    Update(code, code == 0 ? intptr_t(&view_) : 0);
    ASSERT_TRUE(Shown());
    CParentProperty* page = Panel()->currentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->created());
    EXPECT_EQ(page, Panel()->page(PropertyRequestOf(code, 0, 0).page));
    const ui::Rect client = Frame()->GetClientRect();
    EXPECT_EQ(client.Width(), page->pageWidth());
    EXPECT_EQ(client.Height(), page->pageHeight());
    // The panel starts at the frame's client origin and has the page's size, so the page fills the
    // frame with no border left over.
    EXPECT_EQ(Panel()->panelRect(), (ui::Rect{0, 0, page->pageWidth(), page->pageHeight()}));
    const ui::Point origin = Frame()->ClientToScreen(ui::Point{0, 0});
    EXPECT_EQ(page->GetWindowRect().left, origin.x);
    EXPECT_EQ(page->GetWindowRect().top, origin.y);
    // The page left behind must not stay as a child window beside the new one.
    EXPECT_EQ(Panel()->Children().size(), 1u);
    // The glyph page takes no focus: switching to it gives the keyboard back.
    EXPECT_EQ(PageFocused(), code != 0);
  }
}

TEST_F(PropertyFrameCase, EscHidesTheFrameAndGivesTheKeyboardBackEnterStores) {
  Update(4, 0);
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(PageFocused());
  glyph_.selectedKind = 4;
  Forget();
  // The key goes to the window with the focus, hence the PageFocused check above. RunUntilIdle
  // then lets it be handled.
  uitest::KeyPress(ui::vk::kReturn);
  uitest::RunUntilIdle();
  // Enter asks for the sync with 1, and afterwards the focus is in the view while the frame stays
  // open.
  EXPECT_EQ(main_->syncs, std::vector<int>{1});
  EXPECT_EQ(log_, (std::vector<std::string>{"Store 2 1"}));
  EXPECT_EQ(ui::Window::GetFocus(), &view_);
  EXPECT_TRUE(Shown());

  // Enter moved the focus to the view, so the page is requested again to have it before Esc is
  // pressed.
  Update(4, 0);
  ASSERT_TRUE(PageFocused());
  Forget();
  uitest::KeyPress(ui::vk::kEscape);
  uitest::RunUntilIdle();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(main_->focusRequests, std::vector<int>{2006});
  EXPECT_EQ(ui::Window::GetFocus(), &view_);
  // Esc leaves without a Store, so it is not a second way to apply the page.
  EXPECT_TRUE(log_.empty());
  // The frame and its pages live on.
  EXPECT_TRUE(ui::IsWindow(Frame()));
}

TEST_F(PropertyFrameCase, SyncWhileBusyStoresNothing) {
  Update(4, 0);
  ASSERT_TRUE(Shown());
  glyph_.selectedKind = 4;
  // Set after the first request, so only the load of the second one asks for a store.
  RecordingPage::syncOnLoad = true;
  Forget();
  // The page is stored first, then loaded with index 3; that load sends the sync, which finds the
  // switcher busy. Storing at that point would write back a page that is only half loaded.
  Update(4, 3);
  // The store before the switch runs; the one asked for during the load
  // reaches the main frame and stores nothing.
  EXPECT_EQ(main_->syncs, std::vector<int>{0});
  EXPECT_EQ(log_, (std::vector<std::string>{"Store 2 1", "Load 2 3 1"}));
  // The flag has to be dropped after the load, or every later store would be ignored.
  EXPECT_FALSE(main_->switcher.busy());
  RecordingPage::syncOnLoad = false;
  // Not busy: the same message stores.
  Forget();
  main_->Send(WMX_SYNCPROPERTYPAGE, 0, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"Store 2 1"}));
}

TEST_F(PropertyFrameCase, TheStoredPlaceIsLimitedToTheScreen) {
  struct Case {
    const char* name;
    int32_t x, y;  // -77777: nothing stored
    int32_t left, top;
  };
  // On the 1000 x 700 screen a value past the edge becomes the edge (1400 gives 1000), and so does
  // a negative one (-5 gives 1000, -1 gives 700). Values inside are kept.
  const Case cases[] = {
      {"nothing stored: the defaults", -77777, -77777, 100, 300},
      {"inside", 40, 650, 40, 650},
      {"beyond the width and the height", 1400, 5000, 1000, 700},
      {"negative: the right and bottom edges", -5, -1, 1000, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new switcher for each case, because a frame already made would keep its place. The values
    // are stored before Show, which makes the frame and reads them.
    CPropertySwitcher switcher(main_.get());
    main_->storedX = c.x;
    main_->storedY = c.y;
    switcher.Show();
    ASSERT_TRUE(switcher.FrameVisible());
    EXPECT_EQ(switcher.frame()->GetWindowRect().left, c.left);
    EXPECT_EQ(switcher.frame()->GetWindowRect().top, c.top);
    EXPECT_EQ(switcher.frame()->GetText(), "Glyph Properties");
    EXPECT_EQ(switcher.frame()->GetOwner(), main_.get());
  }
  // Frame() looks at the main frame's own switcher, which has no frame until now.
  main_->switcher.Show();
  // The place is written back where the frame is.
  Frame()->SetWindowPos(nullptr, 321, 123, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder);
  main_->switcher.SavePosition();
  EXPECT_EQ(main_->storedX, 321);
  EXPECT_EQ(main_->storedY, 123);
  // The two ends of the rule: the lowest negative number gives the limit without overflowing, and
  // 0 is still a valid place.
  EXPECT_EQ(PropertyFramePlace(INT32_MIN, 1000), 1000);
  EXPECT_EQ(PropertyFramePlace(0, 1000), 0);
}

TEST_F(PropertyFrameCase, APageThatCannotBeMadeLeavesTheFrameWithoutAPageUntilItCan) {
  // Set before the first request, since the panel takes its pages from the factory when it is
  // made. TearDown puts the former factory back.
  SetPropertyPageFactory([this](int kind) -> std::unique_ptr<CParentProperty> {
    auto page = std::make_unique<RecordingPage>(kind, &log_);
    // The hint page's template refers to a control class nobody has.
    if (kind == kHintPage) {
      ui::DialogTemplate t;
      t.style = ui::ws::kChild;
      t.units = {0, 0, 50, 50};
      ui::DialogItemTemplate item;
      item.className = "SxNoSuchControlClass";
      item.id = 5;
      item.units = {0, 0, 9, 9};
      t.items = {item};
      page->SetTemplate(t);
    }
    return page;
  });
  // A page that can be made comes first, so the failure has a shown page to take away.
  Update(11, 0);
  ASSERT_TRUE(Shown());
  Forget();
  Update(4, 0);
  // After the failure there is no current page, its code is 0 and no child window is left, so
  // nothing can be stored to or loaded from a page without a window.
  EXPECT_EQ(Panel()->currentPage(), nullptr);
  EXPECT_EQ(Panel()->currentPageCode(), 0);
  EXPECT_TRUE(Panel()->Children().empty());
  EXPECT_TRUE(log_.empty());
  // The next request tries again; with a template that can be made the page
  // is shown and loaded.
  ui::DialogTemplate good;
  good.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl;
  good.units = {0, 0, 80, 30};
  // The panel keeps the page object after the failure, so giving that object a good template is
  // enough for the next request to succeed.
  Panel()->page(kHintPage)->SetTemplate(good);
  Update(4, 2);
  ASSERT_NE(Panel()->currentPage(), nullptr);
  EXPECT_TRUE(Panel()->currentPage()->created());
  EXPECT_EQ(Panel()->currentPage(), Panel()->page(kHintPage));
  // There is no Store before it, because no page was shown when the request came.
  EXPECT_EQ(log_, (std::vector<std::string>{"Load 2 2 1"}));
  EXPECT_EQ(Frame()->GetClientRect().Width(), 80);
}

TEST_F(PropertyFrameCase, ClosingTheFrameOrThePanelOnlyHidesIt) {
  Update(14, 0);
  ASSERT_TRUE(Shown());
  CPropertyFrame* frame = Frame();
  Panel()->Send(ui::msg::kClose);
  EXPECT_TRUE(ui::IsWindow(Panel()));
  EXPECT_FALSE(Panel()->IsVisible());
  // Shown again, so that the frame's own close starts from a visible panel.
  Panel()->Show(ui::sw::kShow);
  frame->Send(ui::msg::kClose);
  // The same pointer and a live window: the frame is kept for the next request and not made anew.
  EXPECT_EQ(Frame(), frame);
  EXPECT_TRUE(ui::IsWindow(frame));
  EXPECT_FALSE(Shown());
}

TEST_F(PropertyFrameCase, ThePagesTableGivesStandInsUntilAPageRegisters) {
  SetPropertyPageFactory(nullptr);
  // A registered hint page takes the stand-in's place in panels made later.
  std::vector<std::string> hintLog;
  // Registered before the first request, because a panel already made keeps the pages it has.
  RegisterPropertyPage(kHintPage,
                       [&hintLog] { return std::make_unique<RecordingPage>(kHintPage, &hintLog); });
  Update(4, 6);
  ASSERT_TRUE(Shown());
  CPropertyPanel* panel = Panel();
  EXPECT_EQ(hintLog, (std::vector<std::string>{"Load 2 6 1"}));
  for (int kind = 0; kind < kPropertyPageCount; ++kind) {
    SCOPED_TRACE(PropertyPageClassName(kind));
    CParentProperty* page = panel->page(kind);
    ASSERT_NE(page, nullptr);
    auto* standIn = dynamic_cast<CStandInPropertyPage*>(page);
    EXPECT_EQ(standIn == nullptr, kind == kHintPage);
    if (standIn) {
      EXPECT_EQ(standIn->kind(), kind);
      EXPECT_FALSE(standIn->created());
      EXPECT_EQ(standIn->pageWidth(), CParentProperty::kDefaultWidth);
      EXPECT_EQ(standIn->pageHeight(), CParentProperty::kDefaultHeight);
    }
  }
  // A stand-in shows empty, at its template's size (the node page's 110 x 98
  // dialog units).
  Update(1, 0);
  CParentProperty* node = panel->currentPage();
  ASSERT_NE(dynamic_cast<CStandInPropertyPage*>(node), nullptr);
  EXPECT_TRUE(node->Children().empty());
  EXPECT_EQ(Frame()->GetClientRect().Width(), 110);
  EXPECT_EQ(Frame()->GetClientRect().Height(), 98);
  EXPECT_EQ(Frame()->GetText(), "Node Properties");
  // Takes this test's hint page out of the table, since its maker refers to the local hintLog. The
  // call returns the maker it replaces, which must be the one registered above.
  EXPECT_EQ(RegisterPropertyPage(kHintPage, nullptr) != nullptr, true);
}

TEST_F(PropertyFrameCase, ACodeWithoutAPageHidesTheFrameOnlyWhenThePreferenceSaysSo) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "preference on" : "preference off");
    main_->hideWithoutPage = hide;
    // In the second round this also brings back the frame that the first round hid.
    Update(4, 0);
    ASSERT_TRUE(Shown());
    CParentProperty* page = Panel()->currentPage();
    Forget();
    Update(18, 0);
    EXPECT_EQ(Shown(), !hide);
    // Off: the page shown stays as it was, loaded with nothing.
    EXPECT_EQ(Panel()->currentPage(), page);
    EXPECT_TRUE(page->created());
    EXPECT_EQ(Frame()->GetText(), "Hint Properties");
    EXPECT_EQ(log_, std::vector<std::string>{});
    // The glyph window is told even though there is no page for the code, whichever way the
    // preference is set.
    EXPECT_EQ(window_.requests, std::vector<std::string>{"18 0"});
    EXPECT_FALSE(main_->switcher.busy());
  }
}

}  // namespace
