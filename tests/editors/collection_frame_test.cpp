// The Collection/Classes bar docked in a framework frame as the main frame
// makes it: its tabs and layout, a pane refilled when its tab is chosen or
// the bar shown again, glyph changes reaching both panes, a class shown on
// request, and the Close. The screen case shows the bar on both tabs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/classes_panel.h"
#include "editors/collection_panel.h"
#include "editors/editors_test_support.h"
#include "framework/docking_fixture.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "platform/docking.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"

namespace collection_frame_test {

using editorstest::SentMessage;

enum : int32_t { kA = 0, kB = 1, kO = 2, kV = 3 };

GLYPH* OutlinedGlyph(const char* name, uint16_t unicode, const char* outline, int16_t width) {
  auto* g = new GLYPH(1);
  g->SetName(name);
  g->AddUnicode(unicode);
  fixtures::BuildOutline(*g, outline);
  g->SetWidth(0, width);
  return g;
}

// Four outlined glyphs, a collection of three and two classes (the second
// a kerning class).
std::unique_ptr<FONT> FixtureFont(const char* firstClass = "round: O' B") {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  GLYPH* glyphs[] = {
      OutlinedGlyph("A", 'A', "M 20,0; L 300,700; L 580,0; L 450,0; L 300,450; L 150,0", 600),
      OutlinedGlyph("B", 'B',
                    "M 80,0; L 80,700; L 420,700; L 500,540; L 420,380; L 520,200; "
                    "L 420,0",
                    560),
      OutlinedGlyph("O", 'O', "M 300,-10; L 560,200; L 560,500; L 300,710; L 40,500; L 40,200",
                    600),
      OutlinedGlyph("V", 'V', "M 20,700; L 150,700; L 300,250; L 450,700; L 580,700; L 300,0", 600),
  };
  font->glyphs.Append(glyphs, 4);
  font->RebuildCodeMap();
  const int32_t collection[] = {kV, kA, kO};
  font->collection.Append(collection, 3);
  for (const char* text : {firstClass, "_left: A' V"}) {
    font->classes.emplace_back();
    SetString(&font->classes.back(), text);
  }
  return font;
}

// The main frame's stand-in for the panes: the current font (index 3) and
// the interface commands they send.
class MainStub : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETCURRENTFONTINDEX:
        return 3;
      case WMX_GETFONTBYINDEX:
        return wParam == 3 ? reinterpret_cast<ui::LRESULT>(font) : 0;
      case WMX_UICOMMAND:
        sent.push_back({message, wParam, lParam});
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  FONT* font = nullptr;
  std::vector<SentMessage> sent;
};

// The bar made, docked and shown as the main frame makes its docking bars.
std::unique_ptr<CCollectFrame> MakeBar(ui::Window* frame, ui::Window* mainFrame, int dockBar) {
  auto bar = std::make_unique<CCollectFrame>();
  bar->mainFrame = mainFrame;
  constexpr uint32_t kStyle = ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kBottom;
  if (!bar->Create("Collection/Classes", frame, {300, 200}, true, CCollectFrame::kBarId, kStyle))
    return nullptr;
  bar->m_nBorder = 2;
  bar->SetMinSize(80, 100);
  bar->EnableDocking(ui::cbrs::kAlignAny);
  ui::DockControlBar(frame, bar.get(), dockBar);
  ui::ShowControlBar(frame, bar.get(), true, false);
  return bar;
}

class CollectionFrameTest : public docking_fixture::DockingTest {
 protected:
  void SetUp() override {
    DockingTest::SetUp();
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    apptest::RegisterTestClass();
    font_ = FixtureFont();
    other_ = FixtureFont("other: V A'");
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 50, 50},
                             nullptr, 0));
    main_.font = font_.get();
    ui::SetMainWindow(&main_);
    bar_ = MakeBar(frame_.get(), &main_, ui::idw::kDockBarLeft);
    ASSERT_NE(bar_, nullptr);
    Layout();
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    bar_.reset();
    if (ui::IsWindow(&main_)) main_.Destroy();
    DockingTest::TearDown();
    g_DrawResources = nullptr;
  }

  CCollectDlg& collection() { return *bar_->collection(); }
  CClassDlg& classes() { return *bar_->classes(); }
  // Chooses a tab as a click on it does.
  void ChooseTab(int tab) {
    bar_->tabs().SetCurSel(tab);
    ui::NotifyHeader header{&bar_->tabs(), uintptr_t(CCollectFrame::kTabId), ui::tcn::kSelChange};
    bar_->Send(ui::msg::kNotify, CCollectFrame::kTabId, reinterpret_cast<ui::LPARAM>(&header));
    ui::testing::RunUntilIdle();
  }
  static std::vector<int32_t> Rows(CCollectListCtrl& list) {
    std::vector<int32_t> out;
    for (int row = 0; row < list.GetItemCount(); ++row)
      out.push_back(int32_t(list.GetItemData(row) & 0xFFFF));
    return out;
  }
  static std::vector<uint8_t> Thumbnail(CCollectListCtrl& list, int32_t glyph) {
    for (int row = 0; row < list.GetItemCount(); ++row) {
      if ((list.GetItemData(row) & 0xFFFF) != glyph) continue;
      ui::ListViewItem item;
      item.mask = ui::lvif::kImage;
      item.item = row;
      if (!list.GetItem(&item) || list.smallImages() == nullptr) return {};
      const gfx::Bitmap* image = list.smallImages()->image(item.image);
      if (image == nullptr) return {};
      return std::vector<uint8_t>(image->bits(), image->bits() + image->bytesPerRow() * 16);
    }
    return {};
  }
  static std::vector<uint8_t> Rendered(CCollectListCtrl& list, FONT* font, int32_t glyph,
                                       bool key) {
    const std::unique_ptr<gfx::Bitmap> image = list.RenderThumbnail(font, glyph, key, 16);
    return image ? std::vector<uint8_t>(image->bits(), image->bits() + image->bytesPerRow() * 16)
                 : std::vector<uint8_t>{};
  }

  std::unique_ptr<DRAWRESOURCES> resources_;
  std::unique_ptr<FONT> font_;
  std::unique_ptr<FONT> other_;
  MainStub main_;
  std::unique_ptr<CCollectFrame> bar_;
};

TEST_F(CollectionFrameTest, TabsOverPanesWithTheClassesTabFirst) {
  ASSERT_TRUE(ui::IsWindow(&bar_->tabs()));
  EXPECT_EQ(bar_->tabs().GetItemCount(), 2);
  EXPECT_EQ(bar_->CurrentTab(), CCollectFrame::kClassesTab);
  EXPECT_FALSE(collection().IsVisible());
  EXPECT_TRUE(classes().IsVisible());

  // The tab control a pixel left of the client area, 4 below its top, 4
  // wider, down to the bottom; the panes across the client area below the
  // tabs' items.
  const ui::Rect client = bar_->GetClientRect();
  const ui::Rect tabs = bar_->ScreenToClient(bar_->tabs().GetWindowRect());
  EXPECT_EQ(tabs, (ui::Rect{client.left - 1, client.top + 4, client.right + 3, client.bottom}));
  ui::Rect item;
  ASSERT_TRUE(bar_->tabs().GetItemRect(0, &item));
  for (ui::Window* pane :
       {static_cast<ui::Window*>(&collection()), static_cast<ui::Window*>(&classes())})
    EXPECT_EQ(
        bar_->ScreenToClient(pane->GetWindowRect()),
        (ui::Rect{client.left, client.top + item.Height() + 10, client.right, client.bottom}));
}

TEST_F(CollectionFrameTest, HiddenPaneRefillsForTheNewFontWhenItsTabIsChosen) {
  bar_->collection()->SetFont(font_.get(), false);
  classes().SetFont(font_.get(), false);
  // On the Classes tab the collection only notes the font.
  EXPECT_TRUE(collection().dirty());
  EXPECT_TRUE(Rows(collection().list).empty());
  ChooseTab(CCollectFrame::kCollectionTab);
  EXPECT_TRUE(collection().IsVisible());
  EXPECT_FALSE(classes().IsVisible());
  EXPECT_FALSE(collection().dirty());
  EXPECT_EQ(Rows(collection().list), (std::vector<int32_t>{kV, kA, kO}));

  // Fonts switched on the Classes tab: the Collection tab shows the new
  // font's collection.
  ChooseTab(CCollectFrame::kClassesTab);
  main_.font = other_.get();
  other_->collection.count = 0;
  const int32_t only[] = {kB};
  other_->collection.Append(only, 1);
  collection().SetFont(other_.get(), false);
  classes().SetFont(other_.get(), false);
  EXPECT_EQ(Rows(collection().list), (std::vector<int32_t>{kV, kA, kO}));
  ChooseTab(CCollectFrame::kCollectionTab);
  EXPECT_EQ(collection().font(), other_.get());
  EXPECT_EQ(Rows(collection().list), (std::vector<int32_t>{kB}));

  // The bar hidden: the font only noted; shown again, the pane refills.
  ui::ShowControlBar(frame_.get(), bar_.get(), false, false);
  collection().SetFont(font_.get(), false);
  EXPECT_TRUE(collection().dirty());
  ui::ShowControlBar(frame_.get(), bar_.get(), true, false);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(collection().dirty());
  EXPECT_EQ(Rows(collection().list), (std::vector<int32_t>{kV, kA, kO}));
}

TEST_F(CollectionFrameTest, MarkChangeRedrawsTheThumbnailInBothPanes) {
  ChooseTab(CCollectFrame::kCollectionTab);
  collection().SetFont(font_.get(), true);
  classes().SetFont(font_.get(), true);
  ChooseTab(CCollectFrame::kClassesTab);
  classes().SelectClass(font_.get(), 0);
  ui::testing::RunUntilIdle();
  ASSERT_EQ(Rows(classes().list), (std::vector<int32_t>{kO, kB}));
  const std::vector<uint8_t> before = Thumbnail(classes().list, kO);

  // The mark of O changed in the font window: the main frame passes the
  // glyph on.
  font_->GetGlyph(kO)->mark = 130;
  bar_->OnGlyphChanged(font_.get(), kO);
  const std::vector<uint8_t> inClasses = Thumbnail(classes().list, kO);
  EXPECT_NE(inClasses, before);
  EXPECT_EQ(inClasses, Rendered(classes().list, font_.get(), kO, true));
  // The hidden collection pane shows it when its tab is chosen.
  ChooseTab(CCollectFrame::kCollectionTab);
  EXPECT_EQ(Thumbnail(collection().list, kO), Rendered(collection().list, font_.get(), kO, false));
  // And with its tab shown, at once.
  font_->GetGlyph(kO)->mark = 1;
  bar_->OnGlyphChanged(font_.get(), kO);
  EXPECT_EQ(Thumbnail(collection().list, kO), Rendered(collection().list, font_.get(), kO, false));
  // Another font's glyph is none of the panes' business.
  font_->GetGlyph(kA)->mark = 80;
  const std::vector<uint8_t> a = Thumbnail(collection().list, kA);
  bar_->OnGlyphChanged(other_.get(), kA);
  EXPECT_EQ(Thumbnail(collection().list, kA), a);
}

TEST_F(CollectionFrameTest, ShowClassOnlyForTheClassesFont) {
  ChooseTab(CCollectFrame::kCollectionTab);
  classes().SetFont(font_.get(), true);
  bar_->ShowClass(other_.get(), 1);
  EXPECT_EQ(bar_->CurrentTab(), CCollectFrame::kCollectionTab);
  bar_->ShowClass(font_.get(), 1);
  EXPECT_EQ(bar_->CurrentTab(), CCollectFrame::kClassesTab);
  EXPECT_TRUE(classes().IsVisible());
  EXPECT_FALSE(collection().IsVisible());
  EXPECT_EQ(classes().CurrentValue(), 1);
}

TEST_F(CollectionFrameTest, CloseHidesTheBarAndTellsTheMainFrame) {
  bar_->Send(ui::msg::kClose, 0, 0);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(bar_->IsVisible());
  EXPECT_TRUE(ui::IsWindow(bar_.get()));
  EXPECT_EQ(main_.sent, (std::vector<SentMessage>{{WMX_UICOMMAND, CCollectFrame::kClosedCode, 0}}));
}

// ---------------------------------------------------------------------------
// On a display: the bar docked at the left of a frame, on each tab.

class CollectionFrameScreen : public CollectionFrameTest {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    CollectionFrameTest::SetUp();
  }
};

TEST_F(CollectionFrameScreen, BothTabsOfTheBar) {
  frame_->SetWindowPos(nullptr, 40, 60, 560, 460, ui::swp::kNoZOrder | ui::swp::kNoActivate);
  Layout();
  collection().SetFont(font_.get(), true);
  classes().SetFont(font_.get(), true);
  classes().SelectClass(font_.get(), 0);
  font_->GetGlyph(kA)->mark = 1;
  bar_->OnGlyphChanged(font_.get(), -1);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(screencap::CompareWindowWithScreen(frame_.get(), "collection_bar_classes_screen"), "0");
  ChooseTab(CCollectFrame::kCollectionTab);
  collection().list.SetItemState(1, ui::lvis::kSelected, ui::lvis::kSelected);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(screencap::CompareWindowWithScreen(frame_.get(), "collection_bar_collection_screen"),
            "0");
}

}  // namespace collection_frame_test
