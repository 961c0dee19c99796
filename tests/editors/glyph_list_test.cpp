// The glyph list of the classes and collection panels: its column texts and
// sort on a small fixture font, its thumbnails after a sort, the keys, and
// its two sides of the drag protocol.
#include "editors/glyph_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"

namespace glyph_list_test {

using editorstest::SentMessage;

enum : int32_t { kA = 0, kSpace = 1, kFi = 2, kAcute = 3, kB = 4, kGlyphCount = 5 };

GLYPH* FixtureGlyph(const char* name, const char* outline, int16_t width,
                    std::vector<uint16_t> unicodes, int16_t type) {
  auto* g = new GLYPH(1);
  g->SetName(name);
  if (*outline != 0) fixtures::BuildOutline(*g, outline);
  g->SetWidth(0, width);
  for (uint16_t u : unicodes)
    g->AddUnicode(u);
  if (type != OTGLYPHINFO::kNone) {
    g->otData = std::make_unique<OTGLYPHINFO>();
    g->otData->type = type;
  }
  return g;
}

// Five glyphs whose values differ in every column: A (simple), space (empty,
// no type), f_i (no Unicode, ligature), acute (two values, mark) and B
// (component). A, B, space and acute sit at their codes.
std::unique_ptr<FONT> FixtureFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->encoding = std::make_unique<ENCODING>();
  font->encoding->SetName('A', "A");
  font->encoding->SetName('B', "B");
  font->encoding->SetName(' ', "space");
  font->encoding->SetName(0xB4, "acute");
  GLYPH* glyphs[kGlyphCount] = {
      FixtureGlyph("A", "M 50,0; L 550,0; L 300,700", 600, {0x41}, OTGLYPHINFO::kSimple),
      FixtureGlyph("space", "", 250, {0x20}, OTGLYPHINFO::kNone),
      FixtureGlyph("f_i", "M 20,0; L 480,0; L 480,600", 510, {}, OTGLYPHINFO::kLigature),
      FixtureGlyph("acute", "M 100,500; L 200,500; L 150,650", 0, {0xB4, 0x2CA},
                   OTGLYPHINFO::kMark),
      FixtureGlyph("B", "M 90,0; L 460,0; L 460,700; L 90,700", 500, {0x42},
                   OTGLYPHINFO::kComponent),
  };
  font->glyphs.Append(glyphs, kGlyphCount);
  font->chart_mode = FONT::kNamesMode;
  font->RebuildCodeMap();
  return font;
}

TEST(GlyphListTexts, ColumnsOfFixtureGlyphs) {
  const std::unique_ptr<FONT> font = FixtureFont();
  struct Case {
    int32_t glyph;
    const char* texts[CCollectListCtrl::kColumnCount];
  };
  const Case cases[] = {
      {kA, {"A", "0041", "600", "50", "50", "simple"}},
      // An empty outline: both sidebearings 0, no type.
      {kSpace, {"space", "0020", "250", "0", "0", ""}},
      {kFi, {"f_i", "xxxx", "510", "20", "30", "ligature"}},
      {kAcute, {"acute", "00B4 02CA", "0", "100", "-200", "mark"}},
      {kB, {"B", "0042", "500", "90", "40", "component"}},
      // A glyph that isn't there: nothing in any column.
      {kGlyphCount, {"", "", "", "", "", ""}},
      {-1, {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases)
    for (int column = 0; column < CCollectListCtrl::kColumnCount; ++column)
      EXPECT_EQ(GlyphListColumnText(font.get(), c.glyph, column), c.texts[column])
          << "glyph " << c.glyph << " column " << column;
  EXPECT_EQ(GlyphListColumnText(nullptr, kA, 2), "");
  // A type the list has no word for shows nothing.
  font->GetGlyph(kA)->otData->type = 7;
  EXPECT_EQ(GlyphListColumnText(font.get(), kA, 5), "");
}

TEST(GlyphListTexts, CompareEdges) {
  const std::unique_ptr<FONT> font = FixtureFont();
  // No font: everything equal; a missing glyph after an existing one.
  EXPECT_EQ(GlyphListCompare(nullptr, 0, kA, kB), 0);
  for (int column = 0; column < CCollectListCtrl::kColumnCount; ++column) {
    EXPECT_GT(GlyphListCompare(font.get(), column, 99, kA), 0) << column;
    EXPECT_LT(GlyphListCompare(font.get(), column, kA, 99), 0) << column;
  }
  // The key bit is not part of the glyph index.
  EXPECT_EQ(GlyphListCompare(font.get(), 0, kA | kGlyphListKeyBit, kA), 0);
  // Columns past the last compare equal.
  EXPECT_EQ(GlyphListCompare(font.get(), 6, kA, kB), 0);
  // A glyph without a name compares as an empty name.
  font->GetGlyph(kB)->SetName("");
  EXPECT_LT(GlyphListCompare(font.get(), 0, kB, kA), 0);
}

// A panel's stand-in: the requests its list sends it.
class PanelStub : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_REQUEST) {
      requests.push_back({message, wParam, lParam});
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<SentMessage> requests;
};

// The main frame's stand-in: the fonts by registry index.
class MainStub : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETFONTBYINDEX) return wParam == 3 ? reinterpret_cast<ui::LRESULT>(font) : 0;
    return DefaultProc(message, wParam, lParam);
  }
  FONT* font = nullptr;
};

class GlyphListTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    font_ = FixtureFont();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kPopup, 0, ui::Rect{0, 0, 50, 50},
                             nullptr, 0));
    main_.font = font_.get();
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(panel_.Create("SxAppTestWindow", "Panel", ui::ws::kPopup | ui::ws::kVisible, 0,
                              ui::Rect{100, 100, 500, 400}, nullptr, 0));
    ASSERT_TRUE(list_.Create(ui::control_class::kListView, "",
                             ui::ws::kChild | ui::ws::kVisible | ui::lvs::kReport |
                                 ui::lvs::kShowSelAlways | ui::lvs::kEditLabels,
                             0, ui::Rect{0, 0, 400, 300}, &panel_, 1808));
    list_.InitColumns();
    source_.fontIndex = 3;
    ASSERT_TRUE(source_.Create("SxAppTestWindow", "Chart", ui::ws::kPopup, 0,
                               ui::Rect{0, 0, 50, 50}, nullptr, 0));
  }
  void TearDown() override {
    ui::testing::ResetInput();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&source_)) source_.Destroy();
    if (ui::IsWindow(&panel_)) panel_.Destroy();
    if (ui::IsWindow(&main_)) main_.Destroy();
    HeadlessWindowTest::TearDown();
  }

  void AddRows(std::initializer_list<int32_t> glyphs, int32_t key = -1) {
    for (int32_t g : glyphs)
      list_.AddGlyph(font_.get(), g, g == key);
  }
  std::vector<int32_t> RowGlyphs() {
    std::vector<int32_t> out;
    for (int row = 0; row < list_.GetItemCount(); ++row)
      out.push_back(int32_t(list_.GetItemData(row) & 0xFFFF));
    return out;
  }
  int RowOf(int32_t glyph) {
    for (int row = 0; row < list_.GetItemCount(); ++row)
      if ((list_.GetItemData(row) & 0xFFFF) == glyph) return row;
    return -1;
  }
  int ImageOf(int row) {
    ui::ListViewItem item;
    item.mask = ui::lvif::kImage;
    item.item = row;
    return list_.GetItem(&item) ? item.image : -2;
  }
  void Select(std::initializer_list<int32_t> glyphs) {
    list_.SetItemState(-1, 0, ui::lvis::kSelected);
    for (int32_t g : glyphs)
      list_.SetItemState(RowOf(g), ui::lvis::kSelected, ui::lvis::kSelected);
  }
  static std::vector<uint8_t> Pixels(const gfx::Bitmap* bitmap) {
    if (bitmap == nullptr) return {};
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < bitmap->height(); ++y) {
      const uint8_t* row = bitmap->bits() + size_t(y) * bitmap->bytesPerRow();
      out.insert(out.end(), row, row + size_t(bitmap->width()) * 4);
    }
    return out;
  }
  std::vector<SentMessage> Drop(ui::WPARAM kind, ui::Window* source) {
    panel_.requests.clear();
    if (source != nullptr) list_.Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(source));
    list_.Send(WMX_DROP, kind, 0);
    return panel_.requests;
  }

  std::unique_ptr<FONT> font_;
  MainStub main_;
  PanelStub panel_;
  CCollectListCtrl list_;
  editorstest::DragSourceStub source_;
};

TEST_F(GlyphListTest, RowsCarryTextsImagesAndKeyBit) {
  AddRows({kB, kAcute, kGlyphCount, kFi}, kAcute);
  // The missing glyph adds no row.
  ASSERT_EQ(RowGlyphs(), (std::vector<int32_t>{kB, kAcute, kFi}));
  EXPECT_EQ(list_.GetItemText(1, 0), "acute");
  EXPECT_EQ(list_.GetItemText(1, 1), "00B4 02CA");
  EXPECT_EQ(list_.GetItemText(1, 5), "mark");
  EXPECT_EQ(list_.GetItemData(1), kAcute | kGlyphListKeyBit);
  EXPECT_EQ(list_.GetItemData(0), kB);
  ASSERT_EQ(list_.GetHeader()->GetItemCount(), CCollectListCtrl::kColumnCount);
  EXPECT_EQ(list_.GetColumnWidth(0), 100);
  EXPECT_EQ(list_.GetColumnWidth(3), 40);
  EXPECT_EQ(list_.GetImageList(ui::lvsil::kSmall), list_.smallImages());
  EXPECT_EQ(list_.GetImageList(ui::lvsil::kNormal), list_.largeImages());
  EXPECT_EQ((std::vector<int>{ImageOf(0), ImageOf(1), ImageOf(2)}), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list_.nextImageSlot, 3);

  // The key row's thumbnail is the key picture (blue byte 128 inside).
  const gfx::Bitmap* key = list_.smallImages()->image(1);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->width(), 16);
  EXPECT_EQ(key->bits()[size_t(8) * key->bytesPerRow() + 8 * 4], 128);
  EXPECT_EQ(list_.largeImages()->image(1)->width(), 32);
  EXPECT_EQ(list_.RenderThumbnail(font_.get(), kGlyphCount, false, 16), nullptr);

  // Emptied by the owner with the slot reset: new rows take the old slots.
  list_.DeleteAllItems();
  list_.nextImageSlot = 0;
  AddRows({kA});
  EXPECT_EQ(ImageOf(0), 0);
  EXPECT_EQ(list_.smallImages()->Count(), 3);
  EXPECT_EQ(Pixels(list_.smallImages()->image(0)),
            Pixels(list_.RenderThumbnail(font_.get(), kA, false, 16).get()));
}

TEST_F(GlyphListTest, SortsEachColumnWithKeyRowsLikeOthers) {
  struct Case {
    int column;
    std::vector<int32_t> order;
  };
  const Case cases[] = {
      {0, {kA, kB, kAcute, kFi, kSpace}},  // byte-wise: capitals first
      {1, {kSpace, kA, kB, kAcute, kFi}},  // f_i has no Unicode value: last
      {2, {kAcute, kSpace, kB, kFi, kA}},
      {3, {kSpace, kFi, kA, kB, kAcute}},
      {4, {kAcute, kSpace, kFi, kB, kA}},
      {5, {kA, kFi, kAcute, kB, kSpace}},  // space has no type: last
  };
  // Every glyph once as the key row: the key bit never changes the order.
  for (int32_t key = 0; key < kGlyphCount; ++key) {
    list_.DeleteAllItems();
    list_.nextImageSlot = 0;
    AddRows({kFi, kSpace, kB, kA, kAcute}, key);
    for (const Case& c : cases) {
      list_.Sort(c.column, font_.get());
      EXPECT_EQ(RowGlyphs(), c.order) << "column " << c.column << " key " << key;
      EXPECT_EQ(list_.GetItemData(RowOf(key)), key | kGlyphListKeyBit);
    }
  }
  // Without a font the order stays.
  const std::vector<int32_t> before = RowGlyphs();
  list_.Sort(1, nullptr);
  EXPECT_EQ(RowGlyphs(), before);
}

TEST_F(GlyphListTest, ChangedGlyphRefreshesItsOwnThumbnailAfterSort) {
  AddRows({kFi, kSpace, kB, kA, kAcute}, kB);
  list_.Sort(0, font_.get());
  const int slotB = ImageOf(RowOf(kB));
  const int slotA = ImageOf(RowOf(kA));
  const std::vector<uint8_t> oldB = Pixels(list_.smallImages()->image(slotB));
  const std::vector<uint8_t> oldA = Pixels(list_.smallImages()->image(slotA));

  // A mark and a new width: the row's texts and both its pictures follow,
  // in the slot the row always had; the other rows keep theirs.
  font_->GetGlyph(kB)->mark = 170;
  font_->GetGlyph(kB)->SetWidth(0, 480);
  bool dirty = false;
  list_.UpdateGlyph(font_.get(), kB, &dirty);
  EXPECT_FALSE(dirty);
  EXPECT_EQ(ImageOf(RowOf(kB)), slotB);
  EXPECT_EQ(list_.GetItemText(RowOf(kB), 2), "480");
  EXPECT_EQ(list_.GetItemText(RowOf(kB), 4), "20");
  const std::vector<uint8_t> newB = Pixels(list_.smallImages()->image(slotB));
  EXPECT_NE(newB, oldB);
  EXPECT_EQ(newB, Pixels(list_.RenderThumbnail(font_.get(), kB, true, 16).get()));
  EXPECT_EQ(Pixels(list_.largeImages()->image(slotB)),
            Pixels(list_.RenderThumbnail(font_.get(), kB, true, 32).get()));
  EXPECT_EQ(Pixels(list_.smallImages()->image(slotA)), oldA);

  // Every row at once (-1).
  font_->GetGlyph(kA)->SetWidth(0, 700);
  list_.UpdateGlyph(font_.get(), -1, &dirty);
  EXPECT_EQ(list_.GetItemText(RowOf(kA), 4), "150");
  EXPECT_FALSE(dirty);

  // Hidden: nothing is rendered, the owner is told to refill.
  panel_.Show(ui::sw::kHide);
  font_->GetGlyph(kA)->mark = 80;
  list_.UpdateGlyph(font_.get(), kA, &dirty);
  EXPECT_TRUE(dirty);
  EXPECT_EQ(Pixels(list_.smallImages()->image(slotA)), oldA);
  bool dirtyAll = false;
  list_.UpdateGlyph(font_.get(), -1, &dirtyAll);
  EXPECT_TRUE(dirtyAll);
  // A glyph the list doesn't show is no reason to refill.
  bool untouched = false;
  list_.DeleteItem(RowOf(kSpace));
  list_.UpdateGlyph(font_.get(), kSpace, &untouched);
  EXPECT_FALSE(untouched);
}

TEST_F(GlyphListTest, DropOfChartCellsAddsSelectedOnesInCellOrder) {
  using namespace glyph_list_request;
  auto add = [](int32_t glyph) { return SentMessage{WMX_REQUEST, ui::WPARAM(kAddGlyph), glyph}; };
  const SentMessage begins{WMX_REQUEST, ui::WPARAM(kDropBegins), 0};
  const SentMessage ends{WMX_REQUEST, ui::WPARAM(kDropEnds), 0};
  EXPECT_EQ(list_.Send(WMX_DRAGQUERY, drag_kind::kFontGlyphs, 0), 12345);
  EXPECT_EQ(list_.Send(WMX_DRAGQUERY, drag_kind::kListGlyphs, 0), 0);

  // Cells 32 to 180 of which 32, 66, 100 (no glyph) and 180 are selected.
  source_.items = {180, 32, 100, 66};
  EXPECT_EQ(Drop(drag_kind::kFontGlyphs, &source_),
            (std::vector<SentMessage>{begins, add(kSpace), add(kB), add(kAcute), ends}));
  // The source was forgotten: a second drop without one does nothing.
  EXPECT_TRUE(Drop(drag_kind::kFontGlyphs, nullptr).empty());
  // Other kinds are not taken.
  EXPECT_TRUE(Drop(drag_kind::kListGlyphs, &source_).empty());
  // A source whose font index has no font: only the begin and end.
  source_.fontIndex = 5;
  EXPECT_EQ(Drop(drag_kind::kFontGlyphs, &source_), (std::vector<SentMessage>{begins, ends}));
  // A source that went away before the drop: the same.
  source_.fontIndex = 3;
  list_.Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&source_));
  source_.Destroy();
  panel_.requests.clear();
  list_.Send(WMX_DROP, drag_kind::kFontGlyphs, 0);
  EXPECT_EQ(panel_.requests, (std::vector<SentMessage>{begins, ends}));
}

TEST_F(GlyphListTest, KeysAskTheParentOrEditTheLabel) {
  const SentMessage remove{WMX_REQUEST, ui::WPARAM(glyph_list_request::kRemoveSelected), 0};
  EXPECT_EQ(list_.Send(ui::msg::kGetDlgCode, 0, 0), 4);
  AddRows({kA, kB});
  list_.SetFocus();
  ui::testing::RunUntilIdle();
  // Nothing selected: the request goes all the same.
  for (uint32_t key : {ui::vk::kBack, ui::vk::kDelete}) {
    panel_.requests.clear();
    ui::testing::KeyPress(key);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(panel_.requests, (std::vector<SentMessage>{remove})) << key;
    EXPECT_EQ(list_.GetItemCount(), 2);
  }
  // F2 edits the focused row's label.
  list_.SetItemState(1, ui::lvis::kFocused, ui::lvis::kFocused);
  ui::testing::KeyPress(ui::vk::kF1 + 1);
  ui::testing::RunUntilIdle();
  ASSERT_NE(list_.GetEditControl(), nullptr);
  EXPECT_EQ(list_.GetEditControl()->GetText(), "B");
}

TEST_F(GlyphListTest, AnswersAsDragSource) {
  AddRows({kA, kSpace, kFi, kB});
  EXPECT_EQ(list_.GetDragKind(0, 0), drag_kind::kListGlyphs);
  list_.dragFontIndex = 3;
  EXPECT_EQ(list_.Send(WMX_GETFONT, 0, 0), 3);
  Select({kFi, kSpace});
  EXPECT_EQ(list_.Send(WMX_DRAGSOURCEINFO, 1, 0), 2);
  EXPECT_EQ(list_.Send(WMX_DRAGSOURCEINFO, 6, 0), 2);
  // The selected glyphs in row order; past them -1.
  EXPECT_EQ(list_.Send(WMX_DRAGSOURCEINFO, 2, 0), kSpace);
  EXPECT_EQ(list_.Send(WMX_DRAGSOURCEINFO, 2, 1), kFi);
  EXPECT_EQ(list_.Send(WMX_DRAGSOURCEINFO, 2, 2), -1);
  EXPECT_EQ(list_.Send(WMX_DRAGSOURCEINFO, 3, 0), 0);
  // The feedback only notes the first selected glyph, which the drop carries.
  list_.ShowSourceFeedback(0, 0);
  EXPECT_EQ(list_.dragGlyph(), kSpace);
  EXPECT_EQ(list_.GetDropData(), kSpace);
  Select({});
  list_.ShowSourceFeedback(0, 0);
  EXPECT_EQ(list_.GetDropData(), -1);
}

}  // namespace glyph_list_test
