// The envelope panel and its shape list: the picture of the eight shapes
// against the envelope table, the panel opened and read back by the envelope
// action in a host window, the modal "Select an Envelope" form with its OK
// and its refusal of a force that is no integer, and the drawing of one item
// (its tile, the highlight colours, nothing for a shape outside the table).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/envelope_panel.h"
#include "geometry/actions.h"
#include "geometry/actions_distort.h"
#include "geometry/actions_effects.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/dialog_host.h"

namespace {

namespace t = ui::testing;
using dialog_host::Script;

constexpr int32_t kTile = CEffectList::kTileSize;

// The square each tile distorts and the force it is drawn at
// (tools/gen-envelope-tiles); y runs up from pixel row 40 of the tile.
constexpr IRECT kTileSquare{9, 9, 31, 31};
constexpr int32_t kTileForce = 250;

bool TileBitIsInk(const res::PICTURE& picture, int32_t x, int32_t y) {
  return (picture.colors[size_t(y) * size_t(picture.width) + size_t(x)] & 0xFFFFFF) == 0;
}

TEST(EnvelopeTiles, EachTileDrawsItsShapeOfTheTable) {
  res::PICTURE picture;
  ASSERT_TRUE(res::LoadBitmapPicture(CEffectList::kTilesBitmap, &picture));
  ASSERT_EQ(picture.width, 160);
  ASSERT_EQ(picture.height, 120);
  int strayInk = 0, otherColours = 0;
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x) {
      const gfx::Color c = picture.colors[size_t(y) * size_t(picture.width) + size_t(x)] & 0xFFFFFF;
      if (c != 0 && c != 0xFFFFFF) ++otherColours;
      if (c == 0 && y >= 2 * kTile) ++strayInk;
    }
  EXPECT_EQ(otherColours, 0) << "one bit per pixel: black and white only";
  EXPECT_EQ(strayInk, 0) << "the third row holds no shape";

  // The envelope's points on its outline (every third one) are where the
  // action puts them for this square and force.
  for (int n = 0; n < kEnvelopeShapes; ++n) {
    SCOPED_TRACE(n);
    IPOINT points[24];
    ASSERT_TRUE(MakeShapeEnvelope(kTileSquare, n, kTileForce, false, points));
    const int32_t left = (n % 4) * kTile, top = (n / 4) * kTile;
    for (int i = 0; i < 24; i += 3) {
      const int32_t x = left + points[i].x, y = top + kTile - points[i].y;
      EXPECT_TRUE(TileBitIsInk(picture, x, y)) << "point " << i << " at " << x << "," << y;
    }
  }
  // And no two shapes look the same.
  for (int a = 0; a < kEnvelopeShapes; ++a)
    for (int b = a + 1; b < kEnvelopeShapes; ++b) {
      int differ = 0;
      for (int32_t y = 0; y < kTile; ++y)
        for (int32_t x = 0; x < kTile; ++x)
          if (TileBitIsInk(picture, (a % 4) * kTile + x, (a / 4) * kTile + y) !=
              TileBitIsInk(picture, (b % 4) * kTile + x, (b / 4) * kTile + y))
            ++differ;
      EXPECT_GT(differ, 10) << "tiles " << a << " and " << b;
    }
}

// The colour item pixel (x, y) of tile n must show: 0 bits in the text
// colour, 1 bits in the background colour.
gfx::Color ExpectedTilePixel(const res::PICTURE& picture, int n, int32_t x, int32_t y,
                             bool selected) {
  const bool ink = TileBitIsInk(picture, (n % 4) * kTile + x, (n / 4) * kTile + y);
  if (selected)
    return ui::GetSysColor(ink ? ui::color::kHighlightText : ui::color::kHighlight) & 0xFFFFFF;
  return ui::GetSysColor(ink ? ui::color::kWindowText : ui::color::kWindow) & 0xFFFFFF;
}

// Pixels of the 40 x 40 square at (left, top) of an image that differ from
// tile n in its colours (n outside 0..7: from white).
int PixelsOffTile(const gfx::Bitmap& image, int32_t left, int32_t top, uint32_t n, bool selected) {
  res::PICTURE picture;
  if (!res::LoadBitmapPicture(CEffectList::kTilesBitmap, &picture)) return -1;
  int off = 0;
  for (int32_t y = 0; y < kTile; ++y)
    for (int32_t x = 0; x < kTile; ++x) {
      const gfx::Color want =
          n < 8 ? ExpectedTilePixel(picture, int(n), x, y, selected) : gfx::Color(0xFFFFFF);
      if ((image.GetPixel(left + x, top + y) & 0xFFFFFF) != want) ++off;
    }
  return off;
}

class EnvelopeListDrawing : public ::testing::Test {
 protected:
  void SetUp() override { dialog_host::StartPlatform(); }
  void TearDown() override { t::ResetPlatform(); }
};

TEST_F(EnvelopeListDrawing, AnItemIsItsTileInItsColoursAndNoTileOutsideTheShapes) {
  // Highlight colours unlike black and white, so that a selected item cannot
  // pass for an unselected one.
  const int which[] = {ui::color::kHighlight, ui::color::kHighlightText};
  const gfx::Color colours[] = {gfx::Rgb(0, 0, 128), gfx::Rgb(255, 255, 0)};
  ui::SetSysColors(which, colours, 2);
  CEffectList list;
  ASSERT_NE(list.tiles(), nullptr);
  ui::MeasureItemInfo measure;
  list.MeasureItem(&measure);
  EXPECT_EQ(measure.itemWidth, 40u);
  EXPECT_EQ(measure.itemHeight, 40u);

  struct Case {
    uint32_t item;
    uint32_t state;
  };
  const Case cases[] = {
      {0, 0},
      {5, 0},
      {7, 0},
      {5, ui::ods::kSelected},
      {2, ui::ods::kSelected},
      {8, 0},
      {11, ui::ods::kSelected},
      {0xFFFFFFFF, 0},
      {0x80000000u, 0},
  };
  const gfx::Color grey = gfx::Rgb(128, 128, 128);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " state " << c.state);
    auto image = gfx::Bitmap::Create(60, 60, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(image.get());
    auto greyBrush = gfx::Brush::Solid(grey);
    dc.FillRect({0, 0, 60, 60}, greyBrush.get());
    ui::DrawItemInfo item;
    item.controlType = ui::odt::kListBox;
    item.itemId = c.item;
    item.itemState = c.state;
    item.itemAction = ui::oda::kDrawEntire;
    item.dc = &dc;
    item.rect = {7, 9, 47, 49};
    item.item = &list;
    list.DrawItem(item);
    EXPECT_EQ(PixelsOffTile(*image, 7, 9, c.item, (c.state & ui::ods::kSelected) != 0), 0);
    int outside = 0;
    for (int32_t y = 0; y < 60; ++y)
      for (int32_t x = 0; x < 60; ++x)
        if (!item.rect.Contains({x, y}) && (image->GetPixel(x, y) & 0xFFFFFF) != grey) ++outside;
    EXPECT_EQ(outside, 0) << "drawn outside the item";
  }

  // The focus frame runs round the item's edge and leaves its inside alone.
  auto plain = gfx::Bitmap::Create(40, 40, 32), focused = gfx::Bitmap::Create(40, 40, 32);
  for (auto* image : {plain.get(), focused.get()}) {
    gfx::DrawContext dc;
    dc.SelectBitmap(image);
    ui::DrawItemInfo item;
    item.itemId = 3;
    item.itemState = image == focused.get() ? ui::ods::kFocus : 0;
    item.dc = &dc;
    item.rect = {0, 0, 40, 40};
    list.DrawItem(item);
  }
  int edgeChanged = 0, insideChanged = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      if (plain->GetPixel(x, y) != focused->GetPixel(x, y))
        ++((x == 0 || y == 0 || x == 39 || y == 39) ? edgeChanged : insideChanged);
  EXPECT_GT(edgeChanged, 40);
  EXPECT_EQ(insideChanged, 0);
}

// ---------------------------------------------------------------------------
// The panel in a host.

// A host window whose placeholder lies at kPlace.
class EnvelopeHostWindow : public ui::Window, public ACTION_HOST {
 public:
  static constexpr ui::Rect kPlace{10, 12, 370, 80};
  bool HasWindow() const override { return created(); }
  ACTION_PANEL* CreatePanel(int32_t dialogId) override {
    return dialogId == CTR_Warp::kPanelTemplate ? CreateEnvelopePanel() : nullptr;
  }
  bool ControlRect(int32_t control, IRECT* rect) const override {
    if (control != kPanelPlaceholder) return false;
    *rect = IRECT{kPlace.left, kPlace.top, kPlace.right, kPlace.bottom};
    return true;
  }
};

class EnvelopePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages_);
    ui::WindowClass cls;
    cls.name = "SxEnvelopePanelHost";
    cls.backgroundColor = ui::color::kButtonFace + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(host_.Create("SxEnvelopePanelHost", "Host",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{40, 40, 520, 240}, nullptr, 0));
    host_.SetActive();
    ui::SetMainWindow(&host_);
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    if (host_.created()) host_.Destroy();
    t::ResetPlatform();
  }
  std::vector<std::string> messages_;
  EnvelopeHostWindow host_;
};

TEST_F(EnvelopePanelTest, TheActionsShapeIsSelectedAndReadBackWithoutAClick) {
  struct Case {
    int32_t shape;     // the action's
    int selected;      // the list's selection
    int32_t readBack;  // the action's after the panel closes
  };
  const Case cases[] = {
      {5, 5, 5},  {0, 0, 0}, {7, 7, 7}, {9, -1, 9},  // no tile: nothing selected, the number stays
      {-3, 0, 0},                                    // below the list: the first shape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    ACTION_ENVELOPE action(&host_);
    action.envelopeShape = c.shape;
    action.force = 37;
    action.randomize = 1;
    action.ShowOptions();
    auto* panel = dynamic_cast<CTR_Warp*>(action.panel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->created());
    EXPECT_EQ(panel->GetParent(), &host_);
    EXPECT_TRUE(panel->IsEnabled());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->GetRectInParent(), EnvelopeHostWindow::kPlace);
    CEffectList& list = panel->shapeList();
    ASSERT_TRUE(list.created());
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.GetItemHeight(0), 40);
    EXPECT_EQ(list.GetCurSel(), c.selected);
    EXPECT_EQ(panel->GetDlgItemText(CTR_Warp::kForce), "37");
    EXPECT_EQ(panel->IsDlgButtonChecked(CTR_Warp::kRandomize), 1);
    t::RunUntilIdle();
    if (c.selected >= 0) {
      // The selected item shows its own tile (shape 5: column 1, row 1 of
      // the picture) in the highlight colours.
      ui::Rect r;
      ASSERT_TRUE(list.GetItemRect(c.selected, &r));
      // The window's image holds its border too.
      const ui::Point origin = list.ClientToScreen(ui::Point{0, 0});
      const ui::Rect frame = list.GetWindowRect();
      EXPECT_EQ(PixelsOffTile(*list.image(), origin.x - frame.left + r.left,
                              origin.y - frame.top + r.top, uint32_t(c.selected), true),
                0);
    }
    action.HideOptions();
    EXPECT_EQ(action.panel, nullptr);
    EXPECT_EQ(action.envelopeShape, c.readBack);
    EXPECT_EQ(action.force, 37);
    EXPECT_EQ(action.randomize, 1);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(EnvelopePanelTest, AllEightShapesShowSideBySideInTheList) {
  CTR_Warp panel;
  ASSERT_TRUE(panel.Create(CTR_Warp::kPanelTemplate, &host_));
  EXPECT_FALSE(panel.IsEnabled()) << "created disabled";
  EXPECT_FALSE(panel.IsVisible());
  CEffectList& list = panel.shapeList();
  const ui::Rect client = list.GetClientRect();
  for (int i = 0; i < 8; ++i) {
    ui::Rect r;
    ASSERT_TRUE(list.GetItemRect(i, &r));
    EXPECT_EQ(r, (ui::Rect{40 * i, 0, 40 * i + 40, 40})) << i;
    EXPECT_LE(r.right, client.right) << i;
  }
  EXPECT_LE(40, client.bottom);
  panel.Destroy();
  EXPECT_FALSE(panel.created());
}

TEST_F(EnvelopePanelTest, TheModalFormOpensOnTheFirstShapeAndOkGivesItsValues) {
  CTR_Warp chooser(&host_, CTR_Warp::kModalTemplate);
  chooser.SetInt(CTR_Warp::kForce, 100);
  int selected = -2;
  std::string force, caption;
  Script script({[&] {
                   selected = chooser.shapeList().GetCurSel();
                   force = chooser.GetDlgItemText(CTR_Warp::kForce);
                   caption = chooser.GetText();
                 },
                 [&] {
                   ui::Window* ok = chooser.GetDlgItem(ui::dlgid::kOk);
                   ASSERT_NE(ok, nullptr);
                   t::Click(ok, {5, 5});
                 }});
  EXPECT_EQ(chooser.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(caption, "Select an Envelope");
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(force, "100");
  EXPECT_EQ(chooser.shape(), 0);
  EXPECT_EQ(chooser.force(), 100);
  EXPECT_EQ(chooser.randomize(), 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(EnvelopePanelTest, AForceThatIsNoIntegerIsRefusedAndKeepsTheFormOpen) {
  CTR_Warp chooser(&host_, CTR_Warp::kModalTemplate);
  chooser.SetInt(CTR_Warp::kForce, 100);
  bool openAfterOk = false;
  Script script({[&] {
                   chooser.shapeList().SetCurSel(3);
                   chooser.SetDlgItemText(CTR_Warp::kForce, "strong");
                   ui::Window* ok = chooser.GetDlgItem(ui::dlgid::kOk);
                   ASSERT_NE(ok, nullptr);
                   t::Click(ok, {5, 5});
                 },
                 [&] {
                   openAfterOk = !chooser.ended();
                   ui::Window* cancel = chooser.GetDlgItem(ui::dlgid::kCancel);
                   ASSERT_NE(cancel, nullptr);
                   t::Click(cancel, {5, 5});
                 }});
  EXPECT_EQ(chooser.DoModal(), ui::dlgid::kCancel);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(messages_, std::vector<std::string>{"Please enter an integer."});
  // The refused force stops the read-back: nothing after it was taken.
  EXPECT_EQ(chooser.force(), 100);
  EXPECT_EQ(chooser.shape(), 0);
}

}  // namespace
