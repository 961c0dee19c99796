// The colour bar: its layout rules over plain records (columns and rows,
// sizes, placing, fitting to a client area), and a live bar's selection,
// custom box, mouse, keys, tooltips and archive body.
#include "framework/kiv_color_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "color_bar_support.h"
#include "framework/kiv_toolbar.h"
#include "platform/archive.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace color_bar_test {

using color_bar_support::CentreOf;
using color_bar_support::ColorCellsOf;
using color_bar_support::ColorLogFrame;
using color_bar_support::FirstColorCellOf;
using color_bar_support::LoggedMessage;

// ---------------------------------------------------------------------------
// Layout rules, without windows.

KIVColorBarShape ShapeOf(int colors, int columns, bool standalone, bool floating) {
  // Sets the measurements the layout cases share: cells of 17 x 16 and text rows of 24. Labels,
  // document colours and docked counts keep their defaults until a case sets them.
  KIVColorBarShape shape;
  shape.colorCount = colors;
  shape.columns = columns;
  shape.standalone = standalone;
  shape.floating = floating;
  // Here a bar is either standalone or in a popup, so one argument decides both flags.
  shape.popup = !standalone;
  shape.boxWidth = 17;
  shape.boxHeight = 16;
  shape.textRowHeight = 24;
  return shape;
}

TEST(ColorBarLayout, ColumnsAndRows) {
  struct Case {
    const char* what;
    // A 0 in columns, rowsHorz or columnsVert means that no count is asked for.
    int colors, columns, rowsHorz, columnsVert;
    bool standalone, floating, vertical;
    // Rows are rounded up to hold a partly filled last one: 40 colours in 7 columns need 6 rows,
    // in 3 columns 14. Without colours there is still one column, but no row.
    int wantColumns, wantRows;
  };
  const Case cases[] = {
      {"20 default colours, automatic columns", 20, 0, 0, 0, false, false, false, 5, 4},
      {"docked horizontally with 2 rows", 40, 0, 2, 0, true, false, false, 20, 2},
      {"docked vertically with 4 columns", 40, 0, 2, 4, true, false, true, 4, 10},
      {"floating ignores the docked counts", 40, 0, 2, 4, true, true, false, 7, 6},
      {"a popup ignores the docked counts", 40, 3, 2, 4, false, false, false, 3, 14},
      {"no colours", 0, 0, 0, 0, true, false, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KIVColorBarShape shape = ShapeOf(c.colors, c.columns, c.standalone, c.floating);
    // Both docked counts are set even where the case must ignore them, so a floating bar or popup
    // that used them would give a different grid.
    shape.rowsDockedHorizontally = c.rowsHorz;
    shape.columnsDockedVertically = c.columnsVert;
    const KIVColorBarGrid grid = KIVColorBarColumnsRows(shape, c.vertical);
    EXPECT_EQ(grid.columns, c.wantColumns);
    EXPECT_EQ(grid.rows, c.wantRows);
  }
}

TEST(ColorBarLayout, SizesOfBars) {
  struct Case {
    const char* what;
    bool automatic, other, documents, standalone, floating;
    // The cells alone take 5 * 17 + 8 = 93 across and 4 * 16 + 8 = 72 down. Text and document rows
    // change the height and leave the width at 93.
    gfx::Size want;
  };
  // 20 colours in 5 x 4 cells of 17 x 16, text rows of 24.
  const Case cases[] = {
      {"cells only", false, false, false, false, false, {93, 72}},
      {"automatic and other colours", true, true, false, false, false, {93, 120}},
      {"other colours only", false, true, false, false, false, {93, 100}},
      // 3 document colours: a label row, one row of cells and 8.
      {"document colours in a popup", false, false, true, false, false, {93, 120}},
      {"document colours docked", false, false, true, true, false, {93, 72}},
      {"document colours floating", false, false, true, true, true, {93, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KIVColorBarShape shape = ShapeOf(20, 0, c.standalone, c.floating);
    shape.automaticLabel = c.automatic;
    shape.otherLabel = c.other;
    shape.documentLabel = c.documents;
    // Three document colours fit in one row of five columns, so they add 24 + 16 + 8 = 48 to the
    // height, 72 to 120, where the bar shows them.
    shape.documentCount = c.documents ? 3 : 0;
    const gfx::Size size = KIVColorBarCalcSize(shape, false);
    EXPECT_EQ(size.cx, c.want.cx);
    EXPECT_EQ(size.cy, c.want.cy);
  }
}

// The cells of a bar with 4 colours, document colours and other colours.
std::vector<KIVColorCellPlace> DocumentBarCells() {
  using K = KIVColorCellKind;
  // The order fixes the indices used below: 0 to 3 are the palette, 4 a separator, 5 the label, 6
  // and 7 the document colours, 8 a separator, 9 the other-colours button and 10 the custom box.
  // The records start without rectangles; placing fills them in.
  std::vector<KIVColorCellPlace> cells;
  for (gfx::Color c : {0x000000u, 0x0000FFu, 0x00FF00u, 0xFF0000u}) cells.push_back({K::kCell, c});
  cells.push_back({K::kSeparator});
  cells.push_back({K::kLabel});
  for (gfx::Color c : {0x111111u, 0x222222u}) cells.push_back({K::kDocument, c});
  cells.push_back({K::kSeparator});
  cells.push_back({K::kOther});
  cells.push_back({K::kCustomBox, 0x222222u});
  return cells;
}

TEST(ColorBarLayout, DocumentColoursShowInPopupsAndFloatingBarsOnly) {
  struct Case {
    const char* what;
    bool standalone, floating, shown;
  };
  const Case cases[] = {
      {"docked standalone bar", true, false, false},
      {"the same bar floating", true, true, true},
      {"a popup's bar", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KIVColorBarShape shape = ShapeOf(4, 2, c.standalone, c.floating);
    shape.documentLabel = shape.otherLabel = true;
    // Must agree with the two document records in the cell list.
    shape.documentCount = 2;
    std::vector<KIVColorCellPlace> cells = DocumentBarCells();
    const gfx::Size size = KIVColorBarCalcSize(shape, false);
    // A document colour is selected: the custom box stays hidden wherever
    // the document cells show.
    const bool custom = KIVColorBarPlace(shape, {0, 0, size.cx, size.cy}, 0, 0, 0x222222u, &cells);
    // A hidden cell is one with an empty rectangle; it stays in the list, so the indices hold in
    // both cases.
    EXPECT_EQ(!cells[6].rect.IsEmpty(), c.shown);
    EXPECT_EQ(!cells[7].rect.IsEmpty(), c.shown);
    // The selected colour 0x222222 is a document colour and not in the palette. With the document
    // cells hidden no visible cell has it, so the custom box must appear, and the returned flag
    // says so.
    EXPECT_EQ(custom, !c.shown);
    for (const KIVColorCellPlace& cell : cells) {
      // The bounds are checked for the cases that show the document cells; the docked case leaves
      // the loop at once.
      if (!c.shown) break;
      EXPECT_LE(cell.rect.bottom, size.cy) << int(cell.kind);
      EXPECT_LE(cell.rect.right, size.cx) << int(cell.kind);
    }
  }
}

// The button image editor's palette: 16 colours in 4 columns filling frame
// 16516 of dialog 16133 at (138, 18, 66, 72) dialog units, base units 6 x 13.
TEST(ColorBarLayout, FitsTheImageEditorsFrame) {
  // Whole-number division gives (207, 29)-(306, 146), a client of 99 x 117.
  const gfx::Rect frame{138 * 6 / 4, 18 * 13 / 8, (138 + 66) * 6 / 4, (18 + 72) * 13 / 8};
  const gfx::Size client{frame.Width(), frame.Height()};
  KIVColorBarShape shape = ShapeOf(16, 4, true, false);
  const KIVColorBarFit fit = KIVColorBarContextToSize(shape, client, true, true);
  EXPECT_EQ(fit.boxWidth, fit.boxHeight);
  EXPECT_GT(fit.boxWidth, 15);
  // The fit is only returned, so its cell size has to be copied into the shape before placing;
  // otherwise the cells would keep 17 x 16.
  shape.boxWidth = fit.boxWidth;
  shape.boxHeight = fit.boxHeight;
  std::vector<KIVColorCellPlace> cells(16);
  KIVColorBarPlace(shape, {0, 0, client.cx, client.cy}, fit.marginX, fit.marginY, 0, &cells);
  // The extremes start at the opposite ends, left at the client's width and right and bottom at 0,
  // so that the first cell replaces them.
  int left = client.cx, right = 0, bottom = 0;
  for (const KIVColorCellPlace& cell : cells) {
    left = std::min(left, cell.rect.left);
    right = std::max(right, cell.rect.right);
    bottom = std::max(bottom, cell.rect.bottom);
    EXPECT_GE(cell.rect.top, 0);
  }
  // With four columns cell 15 is in row 15 / 4 = 3, three cell heights below the first.
  EXPECT_EQ(cells[15].rect.top, cells[0].rect.top + 3 * fit.boxHeight);  // four rows
  EXPECT_LE(bottom, client.cy);
  // Four equal columns take an even width out of 99, so the space left over is odd and the two
  // side margins cannot be equal; one pixel of difference is allowed.
  EXPECT_LE(std::abs(left - (client.cx - right)), 1);
}

// The inputs leave the fit little or nothing to divide: no colours and so no rows, an empty
// client, and clients narrower than their four columns. In a width of 3, four columns would get 3
// / 4 = 0 pixels each, yet the result must be at least 1 and the margins not negative.
TEST(ColorBarLayout, FitEndsWithCellsOfAtLeastOnePixel) {
  struct Case {
    int colors;
    gfx::Size client;
  };
  const Case cases[] = {{0, {99, 117}}, {0, {3, 3}}, {0, {0, 0}}, {16, {3, 3}}, {16, {1, 400}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colors) + " colours in " + std::to_string(c.client.cx) + " x " +
                 std::to_string(c.client.cy));
    const KIVColorBarFit fit =
        KIVColorBarContextToSize(ShapeOf(c.colors, 4, true, false), c.client, false, true);
    EXPECT_GE(fit.boxWidth, 1);
    EXPECT_GE(fit.boxHeight, 1);
    EXPECT_GE(fit.marginX, 0);
    EXPECT_GE(fit.marginY, 0);
  }
}

// ---------------------------------------------------------------------------
// A live bar as a child control of a frame.

constexpr uint32_t kBarCommand = 700;
// The id of the bar as a child control. It is separate from kBarCommand, the command the bar sends
// when a colour is picked.
constexpr int kBarId = 16516;

// A logging frame with one bar as its child. Tests set the bar's fields, call MakeBar or create
// the control themselves, then send it input and read the frame's log.
class ColorBarWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    color_bar_support::FreshColorBarPlatform();
    ASSERT_TRUE(frame.Make({0, 0, 500, 400}));
  }
  void TearDown() override {
    // Customising is a static switch that outlives the bar, so it is turned off here even if the
    // test that set it stopped early.
    CKIVToolBar::SetCustomizeMode(false);
    // The bar is a child of the frame and goes first. The checks cover a test that stopped before
    // one of the windows was made.
    if (ui::IsWindow(&bar)) bar.Destroy();
    if (ui::IsWindow(&frame)) frame.Destroy();
    ui::testing::ResetPlatform();
  }
  // The bar with the 20 default colours, optionally its text rows.
  void MakeBar(bool labels, gfx::Rect where = {10, 10, 210, 260}) {
    // The texts are set before the control is created, so the buttons for those rows are there
    // when a test looks them up.
    if (labels) {
      bar.m_strAutoColor = "Automatic";
      bar.m_strOtherColor = "More Colors...";
    }
    bar.m_nCommandID = kBarCommand;
    ASSERT_TRUE(bar.CreateControl(&frame, ui::ws::kChild | ui::ws::kVisible, kBarId));
    // The size comes after the creation, so the buttons have to be placed again for it; the cell
    // rectangles that tests click on come from AdjustLocations.
    bar.SetWindowPos(nullptr, where.left, where.top, where.Width(), where.Height(),
                     ui::swp::kNoZOrder | ui::swp::kNoActivate);
    bar.AdjustLocations();
  }
  // Gathers highlighted colour buttons in the bar's order. Comparing the whole list with one
  // expected button also shows that no second one is lit.
  std::vector<CColorButton*> Highlighted() const {
    std::vector<CColorButton*> out;
    for (CKIVToolbarButton* b : bar.GetAllButtons())
      if (auto* cell = dynamic_cast<CColorButton*>(b); cell && cell->m_bHighlight)
        out.push_back(cell);
    return out;
  }

  // Declared before the bar, so the bar is destroyed first.
  ColorLogFrame frame;
  CKIVColorBar bar;
};

TEST_F(ColorBarWindow, SelectionDecidesHighlightAndCustomBox) {
  MakeBar(true);
  ASSERT_EQ(bar.m_colors.size(), 20u);
  CColorButton* other = FirstColorCellOf(bar, KIVColorCellKind::kOther);
  CColorButton* custom = FirstColorCellOf(bar, KIVColorCellKind::kCustomBox);
  CColorButton* automatic = FirstColorCellOf(bar, KIVColorCellKind::kAutomatic);
  // The three pointers are used without further checks, and a lookup gives null when the bar has
  // no button of that kind.
  ASSERT_TRUE(other && custom && automatic);
  const gfx::Rect client = bar.GetClientRect();

  // A colour no cell has: the custom box beside the other-colours button,
  // highlighted and filled with it.
  const gfx::Color odd = gfx::Rgb(0x12, 0x34, 0x56);
  bar.SetColor(odd);
  EXPECT_FALSE(custom->m_rect.IsEmpty());
  // The box alone is highlighted, not the other-colours button beside it.
  EXPECT_EQ(Highlighted(), std::vector<CColorButton*>{custom});
  EXPECT_EQ(custom->m_Color, odd);
  EXPECT_GE(custom->m_rect.left, other->m_rect.right);
  // Together with the line above: the box starts right of the button and not below it.
  EXPECT_LT(custom->m_rect.top, other->m_rect.bottom);
  ui::testing::RunUntilIdle();
  std::unique_ptr<gfx::Bitmap> image = bar.ComposeImage();
  ASSERT_NE(image, nullptr);
  // The window's image holds its frame too: the client lies inside it.
  const gfx::Point origin = bar.ClientToScreen(gfx::Point{0, 0});
  const gfx::Rect window = bar.GetWindowRect();
  // Cell rectangles are in client coordinates and the image in window coordinates. The client's
  // origin on the screen less the window's corner is the shift between them.
  const gfx::Point middle = CentreOf(custom->m_rect);
  EXPECT_EQ(image->GetPixel(middle.x + origin.x - window.left, middle.y + origin.y - window.top),
            odd);

  // A palette colour hides it; the other-colours button takes the row.
  const gfx::Color palette = bar.m_colors[3];
  bar.SetColor(palette);
  EXPECT_TRUE(custom->m_rect.IsEmpty());
  const std::vector<CColorButton*> cells = ColorCellsOf(bar, KIVColorCellKind::kCell);
  // Cells follow the order of m_colors, so colour 3 lights cell 3.
  EXPECT_EQ(Highlighted(), std::vector<CColorButton*>{cells[3]});
  // With the box hidden the button spans the client's width but for 4 + 2 pixels at either side.
  EXPECT_EQ(other->m_rect.left, client.left + 4 + 2);
  EXPECT_EQ(other->m_rect.right, client.right - 4 - 2);

  // Automatic: its button, and never the custom box.
  bar.SetColor(odd);
  // The odd colour was set just before, so the custom box is showing and this call has to take it
  // away.
  bar.SetColor(CKIVColorBar::kAutomaticColor);
  EXPECT_TRUE(custom->m_rect.IsEmpty());
  EXPECT_EQ(Highlighted(), std::vector<CColorButton*>{automatic});
}

TEST_F(ColorBarWindow, ReleaseOverAnotherCellPicksThatCell) {
  MakeBar(false);
  const std::vector<CColorButton*> cells = ColorCellsOf(bar, KIVColorCellKind::kCell);
  // Pressed on cell 2 and released on cell 7: the release decides, so the expected colour is
  // number 7.
  color_bar_support::PressAndRelease(&bar, CentreOf(cells[2]->m_rect), CentreOf(cells[7]->m_rect));
  EXPECT_EQ(bar.GetColor(), bar.m_colors[7]);
  EXPECT_EQ(Highlighted(), std::vector<CColorButton*>{cells[7]});
  // The frame logs prompts and commands in one list. The commands are taken out, since moving over
  // cells may add prompts in between.
  const std::vector<LoggedMessage> commands = [&] {
    std::vector<LoggedMessage> out;
    for (const LoggedMessage& m : frame.log)
      if (m.kind == 'c') out.push_back(m);
    return out;
  }();
  // One command for the whole gesture; a second one for the pressed cell would fail here.
  EXPECT_EQ(commands, (std::vector<LoggedMessage>{{'c', kBarCommand}}));
  gfx::Color last = 0;
  // The picked colour is also remembered by command id. SetUp forgets earlier ones, so an answer
  // must come from this pick.
  ASSERT_TRUE(KIVLastColorOfCommand(kBarCommand, &last));
  EXPECT_EQ(last, bar.m_colors[7]);
}

TEST_F(ColorBarWindow, ReturnOnTheHotCellPromptsTheOwnerThenPicks) {
  MakeBar(false);
  const std::vector<CColorButton*> cells = ColorCellsOf(bar, KIVColorCellKind::kCell);
  // The move makes the cell under the mouse the hot one, which is the cell that Return then picks.
  bar.Send(ui::msg::kMouseMove, 0, ui::PointToLParam(CentreOf(cells[4]->m_rect)));
  // Drops what the move itself logged, so the first entry below comes from the key.
  frame.log.clear();
  bar.Send(ui::msg::kKeyDown, ui::vk::kReturn, 0);
  ASSERT_GE(frame.log.size(), 2u);
  EXPECT_EQ(frame.log.front(), (LoggedMessage{'p', uint32_t(ui::kIdleMessageId)}));
  // Searched for, not expected at a fixed place: the prompt must come first, but other messages
  // may lie between it and the command.
  EXPECT_NE(std::find(frame.log.begin(), frame.log.end(), LoggedMessage{'c', kBarCommand}),
            frame.log.end());
  EXPECT_EQ(bar.GetColor(), bar.m_colors[4]);
}

TEST_F(ColorBarWindow, MouseIsIgnoredWhileCustomisingUnlessAllowed) {
  MakeBar(false);
  const gfx::Point cell = CentreOf(ColorCellsOf(bar, KIVColorCellKind::kCell)[5]->m_rect);
  CKIVToolBar::SetCustomizeMode(true);
  color_bar_support::PressAndRelease(&bar, cell, cell);
  // Still the colour the bar started with, so the click had no effect.
  EXPECT_EQ(bar.GetColor(), CKIVColorBar::kAutomaticColor);
  // The permission belongs to this bar, while the customise mode set above is shared by toolbars.
  bar.SetMouseInCustomizeMode(true);
  color_bar_support::PressAndRelease(&bar, cell, cell);
  EXPECT_EQ(bar.GetColor(), bar.m_colors[5]);
}

TEST_F(ColorBarWindow, TooltipsNameTheColour) {
  // Set before the bar is made, so its cells are these two colours in place of the default twenty.
  bar.m_colors = {gfx::Rgb(0x12, 0x34, 0x56), gfx::Rgb(0xAB, 0x00, 0xFF)};
  bar.m_strAutoColor = "Automatic";
  MakeBar(false);
  struct Case {
    KIVColorCellKind kind;
    int index;
    std::string want;
  };
  // Red, green and blue in that order, two capital hex digits each, so a zero channel reads 00.
  // The automatic button has its label as the text.
  const Case cases[] = {{KIVColorCellKind::kCell, 0, "Hex={12,34,56}"},
                        {KIVColorCellKind::kCell, 1, "Hex={AB,00,FF}"},
                        {KIVColorCellKind::kAutomatic, 0, "Automatic"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    CColorButton* cell = ColorCellsOf(bar, c.kind)[size_t(c.index)];
    ui::ToolInfo info;
    // A hit gives 0 or more and fills in the text; a miss gives a negative number.
    EXPECT_GE(bar.OnToolHitTest(CentreOf(cell->m_rect), &info), 0);
    EXPECT_EQ(info.text, c.want);
  }
  CColorButton* first = ColorCellsOf(bar, KIVColorCellKind::kCell)[0];
  // The same point now counts as a miss, because the cell there is disabled. The call passes no
  // record to fill, as the result is what matters.
  first->m_nStyle |= tbbs::kDisabled;
  EXPECT_LT(bar.OnToolHitTest(CentreOf(first->m_rect), nullptr), 0);
}

TEST_F(ColorBarWindow, ContextToSizeFillsTheControlsClientArea) {
  bar.SetMouseInCustomizeMode();
  const gfx::Rect frameRect{138 * 6 / 4, 18 * 13 / 8, (138 + 66) * 6 / 4, (18 + 72) * 13 / 8};
  // The final 4 is the column count, so cell 3 ends the first row, and twenty colours make five
  // rows.
  ASSERT_TRUE(bar.CreateControl(&frame, ui::ws::kChild | ui::ws::kVisible, kBarId, nullptr, 4));
  bar.SetWindowPos(nullptr, frameRect.left, frameRect.top, frameRect.Width(), frameRect.Height(),
                   ui::swp::kNoZOrder | ui::swp::kNoActivate);
  // Called once the control has its final size, since the cells are fitted to the client area it
  // has at that moment.
  bar.ContextToSize(true, true);
  bar.SetColor(0);
  const gfx::Rect client = bar.GetClientRect();
  const std::vector<CColorButton*> cells = ColorCellsOf(bar, KIVColorCellKind::kCell);
  ASSERT_EQ(cells.size(), 20u);
  EXPECT_EQ(cells[0]->m_rect.Width(), cells[0]->m_rect.Height());
  EXPECT_LE(cells.back()->m_rect.bottom, client.bottom);
  // Compares the space left of the first cell with the space right of the fourth; an odd remainder
  // may put one pixel more on one side.
  EXPECT_LE(std::abs((cells[0]->m_rect.left - client.left) - (client.right - cells[3]->m_rect.right)),
            1);
}

// ---------------------------------------------------------------------------
// The archive body.

std::vector<uint8_t> StoredBar(CKIVColorBar& bar) {
  // An archive made without bytes is for writing, so Serialize stores the bar. The tests below
  // compare the bytes it returns.
  ui::Archive out;
  bar.Serialize(out);
  EXPECT_FALSE(out.Failed());
  return out.Bytes();
}

TEST(ColorBarStore, RoundTripsAndRefusesCountsTheBytesCannotHold) {
  color_bar_support::FreshColorBarPlatform();
  CKIVColorBar bar;
  // The fields get values that differ from one another, so one that is lost or swapped on the way
  // shows in the bytes.
  bar.m_nNumColumns = 4;
  bar.m_nNumRowsHorzDocked = 2;
  bar.m_nNumColumnsVertDocked = -1;
  bar.m_ColorAutomatic = 0x808080;
  bar.m_strAutoColor = "Automatic";
  bar.m_strOtherColor = "More...";
  bar.m_nCommandID = 123;
  bar.m_bStdColorDlg = true;
  bar.m_colors = {0x000000, 0x123456, 0xFFFFFF};
  const std::vector<uint8_t> bytes = StoredBar(bar);

  // As the toolbar state reader reads it: an object record of a toolbar.
  ui::Archive out;
  out.WriteObject(&bar);
  ui::Archive in(out.Bytes());
  // Asked for as a toolbar, the record must still give back the class that was written, which the
  // cast below checks.
  std::unique_ptr<ui::ArchiveObject> object = in.ReadObject(CKIVToolBar::Class());
  auto* read = dynamic_cast<CKIVColorBar*>(object.get());
  ASSERT_NE(read, nullptr);
  // The reader must take exactly what was written; bytes left over would put whatever follows in
  // an archive out of step.
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(read->m_colors, bar.m_colors);
  EXPECT_EQ(read->m_strOtherColor, "More...");
  // Storing the read bar again compares every stored field at once, including those without a
  // check of their own.
  EXPECT_EQ(StoredBar(*read), bytes);

  // A damaged colour count: the read fails and the bar keeps its colours.
  struct Case {
    const char* what;
    uint32_t count;
  };
  const Case cases[] = {{"gigabytes", 0xFFFFFFF0u}, {"one more than present", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = bytes;
    // The body ends with the colours, three of 4 bytes, and their count stands in the 4 bytes
    // before them, so it starts 16 bytes from the end.
    const size_t at = damaged.size() - 3 * 4 - 4;
    // The count is written with its low byte first: 0xFFFFFFF0 becomes F0 FF FF FF.
    for (int i = 0; i < 4; ++i) damaged[at + size_t(i)] = uint8_t(c.count >> (8 * i));
    CKIVColorBar target;
    // A colour that is not in the stored bar, so it shows whether a failed read touched the list.
    target.m_colors = {0x0000FF};
    ui::Archive damagedIn(damaged);
    target.Serialize(damagedIn);
    // A count of 4 needs 16 bytes where 12 are left, and 0xFFFFFFF0 would need about 16 GiB. The
    // count has to be held against the bytes left before the list is replaced, or the check below
    // would find the old colour gone.
    EXPECT_TRUE(damagedIn.Failed());
    EXPECT_EQ(target.m_colors, std::vector<gfx::Color>{0x0000FF});
  }
}

}  // namespace color_bar_test
