// The button image editor: the pixel mapping, the inclusive shapes, the fill
// and the paste placement over plain bitmaps; the colour convention under
// coloured system colours; the dialog with fixed base units (the grid's
// size, drawing with the mouse, the picker, the tools toolbar's states,
// paste and its failure); the X clipboard with another program; a
// screenshot.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kiv_edit_button_image.h"
#include "framework/kiv_global_data.h"
#include "platform/child_process_testing.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace edit_button_image_test {

namespace t = ui::testing;
namespace kei = kiv_edit_image;

// Neither colour is the button face's grey, so in a picture drawn for kInk a pixel of kOther shows
// as '?', apart from both the ink and the untouched face.
constexpr gfx::Color kInk = gfx::Rgb(0x12, 0x80, 0x34);
constexpr gfx::Color kOther = gfx::Rgb(0xC8, 0x20, 0x70);

// The caller owns the image. ClearImage fills it with the system's face colour, not a fixed grey,
// so with other system colours the raw pixels differ while Picture still shows '.'.
std::unique_ptr<gfx::Bitmap> FaceImage(int32_t width, int32_t height) {
  std::unique_ptr<gfx::Bitmap> image = gfx::Bitmap::Create(width, height, 32);
  kei::ClearImage(*image);
  return image;
}

// The image as the user sees it: one row of characters per pixel row, '#'
// for `ink`, '.' for the button face and '?' for anything else.
std::vector<std::string> Picture(const gfx::Bitmap& image, gfx::Color ink) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < image.height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < image.width(); ++x) {
      // The pixel is turned back into its standard colour first, so the comparison with 0xC0C0C0
      // holds under any system face colour. The ink is tested before the grey and wins if the two
      // are equal.
      const gfx::Color c = kei::StandardColorOf(image.GetPixel(x, y));
      row += c == ink ? '#' : c == gfx::Rgb(0xC0, 0xC0, 0xC0) ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

class EditImageRulesTest : public ::testing::Test {
 protected:
  // The platform state is shared by the whole process. It is reset on both sides of a test because
  // one test here replaces system colours, which would otherwise reach the next.
  void SetUp() override { t::ResetPlatform(); }
  void TearDown() override { t::ResetPlatform(); }
};

TEST_F(EditImageRulesTest, CellsAreTheGridOverTheImageAndNeverEmpty) {
  struct Case {
    gfx::Size client, image, cell;
  };
  // The cell is the client size divided by the image size, rounded down, each axis alone: 165 / 16
  // gives 10 and 179 / 15 gives 11. Where that gives 0, as with 20 / 32, or where there is no
  // image to divide by, the size is held at 1.
  const Case cases[] = {
      {{165, 179}, {16, 15}, {10, 11}},  // the dialog's grid at base units 6 x 13
      {{34, 32}, {16, 15}, {2, 2}},
      {{20, 20}, {32, 32}, {1, 1}},  // an image larger than the grid
      {{1, 0}, {16, 15}, {1, 1}},    // smaller than its frame
      {{165, 179}, {0, 0}, {1, 1}},  // no image
  };
  for (const Case& c : cases) {
    const gfx::Size cell = kei::PixelCellSize(c.client, c.image);
    EXPECT_EQ(cell.cx, c.cell.cx) << c.client.cx << "x" << c.client.cy;
    EXPECT_EQ(cell.cy, c.cell.cy) << c.client.cx << "x" << c.client.cy;
  }
}

TEST_F(EditImageRulesTest, PointsMapToPixelsWithinTheImage) {
  struct Case {
    gfx::Point client, pixel;
  };
  const gfx::Size cell{10, 11}, image{16, 15};
  // The grid starts one pixel in, so x maps to (x - 1) / 10 and y to (y - 1) / 11: x 10 is still
  // pixel 0 and x 11 is pixel 1. Results outside the image are pulled to its nearest edge: x 164
  // gives 16, which becomes 15.
  const Case cases[] = {
      {{1, 1}, {0, 0}},      {{10, 11}, {0, 0}},    {{11, 12}, {1, 1}},
      {{160, 165}, {15, 14}}, {{164, 178}, {15, 14}},  // the leftover strip: the last pixel
      {{-40, -3}, {0, 0}},   {{5000, 5000}, {15, 14}},
  };
  for (const Case& c : cases) {
    const gfx::Point p = kei::PixelAtPoint(c.client, cell, image);
    EXPECT_EQ(p.x, c.pixel.x) << c.client.x << "," << c.client.y;
    EXPECT_EQ(p.y, c.pixel.y) << c.client.x << "," << c.client.y;
  }
  // Cells of 0 (a caller that skipped the lower limit) still map.
  const gfx::Point p = kei::PixelAtPoint({7, 7}, {0, 0}, {32, 32});
  // A cell of 0 counts as 1, so 7 less the one-pixel offset is pixel 6.
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 6);
}

TEST_F(EditImageRulesTest, PastePlacementCentresSmallerAndCutsLarger) {
  struct Case {
    gfx::Size picture;
    gfx::Point at;
  };
  // Each axis is placed on its own at half the free space, rounded down, and at 0 when the picture
  // is larger. For 8 x 8 that is (16 - 8) / 2 = 4 and (15 - 8) / 2 = 3; for 1 x 40 only the width
  // is centred.
  const Case cases[] = {
      {{8, 8}, {4, 3}}, {{32, 32}, {0, 0}}, {{16, 15}, {0, 0}},
      {{1, 40}, {7, 0}}, {{3, 2}, {6, 6}},
  };
  for (const Case& c : cases) {
    const gfx::Point at = kei::PastePlacement({16, 15}, c.picture);
    EXPECT_EQ(at.x, c.at.x) << c.picture.cx << "x" << c.picture.cy;
    EXPECT_EQ(at.y, c.at.y) << c.picture.cx << "x" << c.picture.cy;
  }
}

TEST_F(EditImageRulesTest, ShapesIncludeBothEnds) {
  {
    SCOPED_TRACE("a line back onto its start sets exactly that pixel");
    auto image = FaceImage(6, 4);
    kei::PaintImageLine(*image, {3, 2}, {3, 2}, kInk);
    EXPECT_EQ(Picture(*image, kInk),
              (std::vector<std::string>{"......", "......", "...#..", "......"}));
  }
  {
    SCOPED_TRACE("a line keeps its end pixel");
    auto image = FaceImage(6, 4);
    // Drawn from right to left, so the end pixel is column 1. A line that stopped short of its end
    // would leave that column as face and give "..####".
    kei::PaintImageLine(*image, {5, 0}, {1, 0}, kInk);
    EXPECT_EQ(Picture(*image, kInk)[0], ".#####");
  }
  // Dragged either way, the rectangle (2, 2)-(5, 4) outlines columns 2 to 5
  // and rows 2 to 4.
  const std::vector<std::string> outline = {"........", "........", "..####..", "..#..#..",
                                            "..####..", "........"};
  for (const auto& [from, to] : {std::pair<gfx::Point, gfx::Point>{{2, 2}, {5, 4}},
                                 std::pair<gfx::Point, gfx::Point>{{5, 4}, {2, 2}}}) {
    auto image = FaceImage(8, 6);
    kei::PaintImageRectangle(*image, from, to, kInk);
    EXPECT_EQ(Picture(*image, kInk), outline) << from.x << "," << from.y;
  }
  {
    SCOPED_TRACE("a rectangle of one row is a line of its pixels");
    auto image = FaceImage(8, 3);
    kei::PaintImageRectangle(*image, {1, 1}, {4, 1}, kInk);
    EXPECT_EQ(Picture(*image, kInk), (std::vector<std::string>{"........", ".####...", "........"}));
  }
  {
    SCOPED_TRACE("an ellipse touches every side of its inclusive box and nothing outside");
    auto image = FaceImage(12, 10);
    // The inclusive box covers columns 1 to 9 and rows 2 to 8, with its centre at (5, 5). The
    // checks look at the rows and columns just outside it, then at the middle row, where the
    // outline must reach both sides.
    kei::PaintImageEllipse(*image, {1, 2}, {9, 8}, kInk);
    const std::vector<std::string> rows = Picture(*image, kInk);
    EXPECT_NE(rows[2].find('#'), std::string::npos);
    EXPECT_NE(rows[8].find('#'), std::string::npos);
    EXPECT_EQ(rows[1], "............");
    EXPECT_EQ(rows[9], "............");
    // Columns 0 and 10 lie directly beside the box, so they must be face in every row, not just
    // where the ellipse is widest.
    for (int y = 0; y < 10; ++y) {
      EXPECT_EQ(rows[size_t(y)][0], '.');
      EXPECT_EQ(rows[size_t(y)][10], '.');
    }
    EXPECT_EQ(rows[5][1], '#');
    EXPECT_EQ(rows[5][9], '#');
    EXPECT_EQ(rows[5][5], '.');  // outline only
  }
}

TEST_F(EditImageRulesTest, FillReplacesTheConnectedAreaOnly) {
  auto image = FaceImage(7, 5);
  // A wall splits the image; the corner touches the right part diagonally.
  for (int y = 0; y < 5; ++y)
    kei::PaintImagePixel(*image, {3, y}, kOther);
  kei::PaintImagePixel(*image, {1, 1}, kOther);
  // The fill starts in the left part, runs round the single pixel at (1, 1) and stops at the wall
  // in column 3. Columns 4 to 6 stay face although they have the same colour as the start.
  EXPECT_TRUE(kei::FillImageArea(*image, {0, 0}, kInk));
  const std::vector<std::string> rows = Picture(*image, kInk);
  EXPECT_EQ(rows, (std::vector<std::string>{"###?...", "#?#?...", "###?...", "###?...",
                                            "###?..."}));
  // Filling with the area's own colour changes nothing; outside is refused.
  EXPECT_TRUE(kei::FillImageArea(*image, {0, 0}, kInk));
  EXPECT_EQ(Picture(*image, kInk), rows);
  // Column 7 is the first one outside an image 7 wide.
  EXPECT_FALSE(kei::FillImageArea(*image, {7, 0}, kInk));
}

TEST_F(EditImageRulesTest, PasteKeepsWhatBothHoldAndTheRestIsFace) {
  struct Case {
    gfx::Size picture;
    gfx::Rect inked;  // where the picture's pixels land in the 16 x 15 image
  };
  // The rectangles exclude their right and bottom edges: 8 x 8 placed at (4, 3) ends at (12, 11).
  // The 40 x 1 picture is cut in width but centred in height, at (15 - 1) / 2 = 7.
  const Case cases[] = {
      {{32, 32}, {0, 0, 16, 15}},
      {{8, 8}, {4, 3, 12, 11}},
      {{3, 2}, {6, 6, 9, 8}},
      {{40, 1}, {0, 7, 16, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.cx) + "x" + std::to_string(c.picture.cy));
    // Each picture pixel a colour of its own, so that the part kept shows.
    auto picture = gfx::Bitmap::Create(c.picture.cx, c.picture.cy, 32);
    for (int32_t y = 0; y < c.picture.cy; ++y)
      for (int32_t x = 0; x < c.picture.cx; ++x)
        picture->SetPixel(x, y, gfx::Rgb(uint8_t(x * 7 + 1), uint8_t(y * 5 + 1), 0x33));
    auto image = gfx::Bitmap::Create(16, 15, 32);
    for (int32_t y = 0; y < 15; ++y)
      for (int32_t x = 0; x < 16; ++x)
        image->SetPixel(x, y, kOther);  // what was there before goes
    // The image was filled with kOther beforehand, so a margin that the paste left alone is
    // counted as wrong below.
    kei::PasteIntoImage(*image, *picture);
    // Differences are counted and checked once, so a misplaced paste gives one failure per case
    // and not up to 240.
    int wrong = 0;
    for (int32_t y = 0; y < 15; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        // A picture that is cut has its left or top at 0, so this also requires the part kept to
        // be the picture's top-left one, not its middle.
        const gfx::Color want = c.inked.Contains({x, y})
                                    ? picture->GetPixel(x - c.inked.left, y - c.inked.top)
                                    : gfx::Rgb(0xC0, 0xC0, 0xC0);
        if (kei::StandardColorOf(image->GetPixel(x, y)) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Under system colours that are not greys every standard colour, however it
// went in (pencil, shapes, fill, paste), reads back as itself.
TEST_F(EditImageRulesTest, StandardColoursReadBackUnderColouredSystemColours) {
  const int indexes[] = {ui::color::kButtonFace, ui::color::kButtonShadow,
                         ui::color::kButtonHighlight, ui::color::kButtonText};
  const gfx::Color system[] = {gfx::Rgb(0x20, 0x40, 0x80), gfx::Rgb(0x10, 0x30, 0x60),
                               gfx::Rgb(0xF0, 0xE0, 0x90), gfx::Rgb(0x00, 0x00, 0x60)};
  // The two arrays run in parallel and 4 is the length of both. TearDown's reset takes these
  // colours away again.
  ui::SetSysColors(indexes, system, 4);
  const gfx::Color standard[] = {gfx::Rgb(0, 0, 0), gfx::Rgb(0x80, 0x80, 0x80),
                                 gfx::Rgb(0xC0, 0xC0, 0xC0), gfx::Rgb(0xFF, 0xFF, 0xFF), kInk};
  for (gfx::Color c : standard) {
    SCOPED_TRACE(c);
    auto image = gfx::Bitmap::Create(4, 4, 32);
    kei::PaintImagePixel(*image, {0, 0}, c);
    kei::PaintImageLine(*image, {1, 0}, {3, 0}, c);
    // The rectangle is only two rows high, so rows 1 and 2 are both outline and (2, 2) below is a
    // painted pixel.
    kei::PaintImageRectangle(*image, {0, 1}, {3, 2}, c);
    auto one = gfx::Bitmap::Create(1, 1, 32);
    one->SetPixel(0, 0, c);
    auto pasted = gfx::Bitmap::Create(1, 1, 32);
    // A 1 x 1 picture on a 1 x 1 image lands at (0, 0), so the pixel read back comes from the
    // paste and not from the margin.
    kei::PasteIntoImage(*pasted, *one);
    EXPECT_EQ(kei::StandardColorOf(image->GetPixel(0, 0)), c);
    EXPECT_EQ(kei::StandardColorOf(image->GetPixel(3, 0)), c);
    EXPECT_EQ(kei::StandardColorOf(image->GetPixel(2, 2)), c);
    EXPECT_EQ(kei::StandardColorOf(pasted->GetPixel(0, 0)), c);
  }
  // The face the image is cleared to is the system's, and reads as the
  // standard grey.
  auto image = FaceImage(2, 2);
  // This reads the raw pixel, without StandardColorOf, to show that the image holds the system's
  // face colour itself.
  EXPECT_EQ(image->GetPixel(1, 1), gfx::Rgb(0x20, 0x40, 0x80));
  kei::FillImageArea(*image, {0, 0}, gfx::Rgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(kei::StandardColorOf(image->GetPixel(1, 1)), gfx::Rgb(0xFF, 0xFF, 0xFF));
}

// ---------------------------------------------------------------------------
// The dialog.

// A toolbar button's state by its command.
uint32_t ButtonStyle(CKIVEditButtonImageDlg& d, uint32_t command) {
  const int index = d.ToolBar().CommandToIndex(command);
  // The fallback of 0 has no flag set and would satisfy an expectation that a button is not
  // disabled, so a missing button has to fail here by itself.
  EXPECT_GE(index, 0) << command;
  return index >= 0 ? d.ToolBar().GetButtonStyle(index) : 0;
}

// The clipboard is emptied before the picture goes in, and && stops at the first step that fails.
// ASSERT_TRUE leaves only this helper: the calling test records the failure but runs on.
void PutPicture(const gfx::Bitmap& picture) {
  int owner = 0;
  ui::ClipboardSession session(&owner);
  ASSERT_TRUE(session.ok() && ui::ClipboardEmpty() && ui::ClipboardPutBitmap(picture));
}

void EmptyClipboard() {
  int owner = 0;
  ui::ClipboardSession session(&owner);
  ASSERT_TRUE(session.ok() && ui::ClipboardEmpty());
}

// Opens the dialog on a 16 x 15 image that the fixture owns and the dialog draws into directly.
// Tests therefore read results from `image`, and the dialog must go before it.
class EditImageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t::ResetPlatform();
    // The dialog's size follows from the base units, so they are fixed after the reset and before
    // any dialog is created. The tests' pixel numbers, such as the 165 x 179 editor, hold only for
    // 6 x 13.
    t::SetDialogBaseUnits({6, 13});
    // The global data keeps colours and fonts of its own, which have to be read again once the
    // platform is reset.
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    image = FaceImage(16, 15);
  }
  void TearDown() override {
    // The dialog is destroyed while the platform state it was created under is still in place, and
    // only then is that state reset.
    dialog.reset();
    t::ResetPlatform();
    KIVGlobal().UpdateSysColors();
  }

  // The reference is good until the dialog is reset or Open is called again. Creation is checked
  // with EXPECT because ASSERT cannot be used in a function that returns a value.
  CKIVEditButtonImageDlg& Open(int bitsPerPixel = -1) {
    dialog = std::make_unique<CKIVEditButtonImageDlg>(image.get(), nullptr, bitsPerPixel);
    EXPECT_TRUE(dialog->Create());
    dialog->Show(ui::sw::kShow);
    t::RunUntilIdle();
    return *dialog;
  }

  // The centre of a pixel's cell in the editor.
  gfx::Point At(int x, int y) {
    // The cell size is asked of the editor each time, so the point is right for whatever size the
    // dialog has.
    return kei::PixelCellCentre({x, y}, dialog->Editor().GetCellSize());
  }
  void Drag(gfx::Point from, gfx::Point to) {
    CKIVPixelEditor* editor = &dialog->Editor();
    t::MouseDown(editor, t::Button::kLeft, from);
    // The stop halfway gives the tool a position that is not the final one. For a shape it must
    // leave no trace in the image; for the pencil it is part of the stroke.
    t::MouseMove(editor, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    t::MouseMove(editor, to);
    t::MouseUp(editor, t::Button::kLeft, to);
    t::RunUntilIdle();
  }
  void Command(uint32_t id) {
    dialog->Send(ui::msg::kCommand, id, 0);
    t::RunUntilIdle();
  }
  // A dialog opened with Create has no modal loop to send this notice, so a test sends it itself
  // before it reads the toolbar's states.
  void Idle() {
    dialog->Send(ui::msg::kModalIdle, 0, 0);
    t::RunUntilIdle();
  }

  // Declared before the dialog so that it is destroyed after it: the dialog has only a plain
  // pointer to the image.
  std::unique_ptr<gfx::Bitmap> image;
  std::unique_ptr<CKIVEditButtonImageDlg> dialog;
};

TEST_F(EditImageDialogTest, TheGridFillsTheEditorAndTheLeftoverStaysFace) {
  CKIVEditButtonImageDlg& d = Open();
  const gfx::Rect client = d.Editor().GetClientRect();
  EXPECT_EQ(client.Width(), 165);
  EXPECT_EQ(client.Height(), 179);
  EXPECT_EQ(d.Editor().GetCellSize().cx, 10);
  EXPECT_EQ(d.Editor().GetCellSize().cy, 11);
  EXPECT_FALSE(d.Editor().style() & ui::ws::kTabStop);

  // The whole image in ink: every cell shows it, the strip of 3 columns at
  // the right and 12 rows at the bottom stays button face.
  kei::FillImageArea(*image, {0, 0}, kInk);
  d.InvalidatePreview();
  d.Editor().Invalidate(nullptr, true);
  t::RunUntilIdle();
  const std::unique_ptr<gfx::Bitmap> shown = d.Editor().ComposeImage();
  ASSERT_NE(shown, nullptr);
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  EXPECT_EQ(shown->GetPixel(At(0, 0).x, At(0, 0).y), kInk);
  EXPECT_EQ(shown->GetPixel(At(15, 14).x, At(15, 14).y), kInk);
  // The cells end at 1 + 16 * 10 = 161 across and 1 + 15 * 11 = 166 down. The loops start two
  // pixels past those limits and run to the client's edge.
  for (int32_t x = 163; x < 165; ++x)
    EXPECT_EQ(shown->GetPixel(x, 80), face) << x;
  for (int32_t y = 168; y < 179; ++y)
    EXPECT_EQ(shown->GetPixel(80, y), face) << y;

  // The preview shows the image at 1:1 inside its frame.
  const gfx::Rect preview = d.PreviewImageRect();
  EXPECT_EQ(preview.Width(), 16);
  EXPECT_EQ(preview.Height(), 15);
  const std::unique_ptr<gfx::Bitmap> whole = d.ComposeImage();
  const gfx::Point origin = d.ClientToScreen(gfx::Point{0, 0});
  const gfx::Rect window = d.GetWindowRect();
  // The composed picture covers the whole window with its frame, while the preview's rectangle is
  // in client coordinates. Adding the distance from the window's corner to the client origin turns
  // one into the other.
  const int32_t dx = origin.x - window.left + preview.left;
  const int32_t dy = origin.y - window.top + preview.top;
  EXPECT_EQ(whole->GetPixel(dx, dy), kInk);
  EXPECT_EQ(whole->GetPixel(dx + 15, dy + 14), kInk);
  // The first column to the right of the 16 image columns, at mid-height: the preview is neither
  // stretched nor repeated.
  EXPECT_EQ(whole->GetPixel(dx + 16, dy + 7), face);
}

TEST_F(EditImageDialogTest, ToolsDrawWithTheMouse) {
  CKIVEditButtonImageDlg& d = Open();
  Command(kei::kRectangleCommand);
  EXPECT_EQ(d.Editor().m_nTool, kei::kRectangle);
  Drag(At(2, 2), At(5, 4));
  // An ink of 0 is black, the colour the editor starts with.
  EXPECT_EQ(Picture(*image, 0)[2].substr(0, 8), "..####..");
  EXPECT_EQ(Picture(*image, 0)[3].substr(0, 8), "..#..#..");
  EXPECT_EQ(Picture(*image, 0)[4].substr(0, 8), "..####..");
  // Once the button is released the shape is in the image, and the editor must hold no pending one
  // that would be drawn over it.
  EXPECT_TRUE(d.Editor().GetShape().IsEmpty());

  // A line back onto its start: exactly one pixel.
  kei::ClearImage(*image);
  Command(kei::kLineCommand);
  Drag(At(7, 7), At(9, 9));
  int inked = 0;
  for (const std::string& row : Picture(*image, 0))
    for (char c : row) inked += c == '#';
  EXPECT_EQ(inked, 3);
  kei::ClearImage(*image);
  CKIVPixelEditor* editor = &d.Editor();
  // The mouse is driven by hand because Drag has no detour. The line stretches to (12, 3) and
  // comes back, and a count of 1 shows that nothing of the longer line was painted on the way.
  t::MouseDown(editor, t::Button::kLeft, At(7, 7));
  t::MouseMove(editor, At(12, 3));
  t::MouseMove(editor, At(7, 7));
  t::MouseUp(editor, t::Button::kLeft, At(7, 7));
  t::RunUntilIdle();
  std::vector<std::string> rows = Picture(*image, 0);
  inked = 0;
  for (const std::string& row : rows)
    for (char c : row) inked += c == '#';
  EXPECT_EQ(inked, 1);
  EXPECT_EQ(rows[7][7], '#');

  // The pencil draws freely while the button is held, and not after.
  kei::ClearImage(*image);
  Command(kei::kPencilCommand);
  Drag(At(0, 0), At(0, 2));
  rows = Picture(*image, 0);
  EXPECT_EQ(rows[0][0], '#');
  EXPECT_EQ(rows[2][0], '#');
  t::MouseMove(editor, At(9, 9));
  t::RunUntilIdle();
  EXPECT_EQ(Picture(*image, 0)[9][9], '.');

  // Fill replaces the connected area.
  Command(kei::kFillCommand);
  t::Click(editor, At(8, 8));
  t::RunUntilIdle();
  rows = Picture(*image, 0);
  // The click at (8, 8) has to reach the last row, including column 0, as the pencil covered only
  // the top three pixels of that column.
  EXPECT_EQ(rows[14], std::string(16, '#'));
}

TEST_F(EditImageDialogTest, ThePickerSelectsTheColourAndGoesBackToThePencil) {
  CKIVEditButtonImageDlg& d = Open();
  kei::PaintImagePixel(*image, {3, 4}, kOther);
  Command(kei::kPickerCommand);
  EXPECT_EQ(d.Editor().m_nTool, kei::kPicker);
  t::Click(&d.Editor(), At(3, 4));
  t::RunUntilIdle();
  EXPECT_EQ(d.Editor().m_nTool, kei::kPencil);
  EXPECT_EQ(d.Editor().GetColor(), kOther);
  EXPECT_EQ(d.ColorBar().GetColor(), kOther);
  // The picked colour draws.
  t::Click(&d.Editor(), At(0, 0));
  t::RunUntilIdle();
  EXPECT_EQ(kei::StandardColorOf(image->GetPixel(0, 0)), kOther);
  // Picking the face gives the standard grey, not the system's colour.
  Command(kei::kPickerCommand);
  t::Click(&d.Editor(), At(9, 9));
  t::RunUntilIdle();
  EXPECT_EQ(d.ColorBar().GetColor(), gfx::Rgb(0xC0, 0xC0, 0xC0));
}

TEST_F(EditImageDialogTest, TheToolbarFollowsTheToolAndTheClipboardWhenIdle) {
  CKIVEditButtonImageDlg& d = Open();
  ASSERT_EQ(d.ToolBar().GetCount(), 10);
  // The clipboard is set before the idle notice because that is when the buttons are brought up to
  // date. The same order is kept for the second round below.
  EmptyClipboard();
  Idle();
  EXPECT_TRUE(ButtonStyle(d, kei::kPasteCommand) & tbbs::kDisabled);
  EXPECT_FALSE(ButtonStyle(d, kei::kCopyCommand) & tbbs::kDisabled);
  EXPECT_TRUE(ButtonStyle(d, kei::kPencilCommand) & tbbs::kChecked);
  EXPECT_FALSE(ButtonStyle(d, kei::kEllipseCommand) & tbbs::kChecked);

  Command(kei::kEllipseCommand);
  PutPicture(*FaceImage(2, 2));
  Idle();
  EXPECT_FALSE(ButtonStyle(d, kei::kPasteCommand) & tbbs::kDisabled);
  EXPECT_TRUE(ButtonStyle(d, kei::kEllipseCommand) & tbbs::kChecked);
  EXPECT_FALSE(ButtonStyle(d, kei::kPencilCommand) & tbbs::kChecked);
}

TEST_F(EditImageDialogTest, PasteCopyAndClear) {
  Open();
  std::vector<std::string> shown;
  // The answerer takes the place of a real box, which would wait for a user, and collects the
  // texts so that the number of messages can be checked at the end.
  ui::testing::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    shown.push_back(text);
    return ui::dlgid::kOk;
  });
  // Nothing to paste: the message, and the image as it was.
  kei::PaintImagePixel(*image, {1, 1}, kInk);
  EmptyClipboard();
  Command(kei::kPasteCommand);
  EXPECT_EQ(shown, std::vector<std::string>{"Can't paste bitmap image from the clipboard!"});
  EXPECT_EQ(Picture(*image, kInk)[1][1], '#');

  auto picture = gfx::Bitmap::Create(8, 8, 32);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      picture->SetPixel(x, y, kInk);
  PutPicture(*picture);
  Command(kei::kPasteCommand);
  std::vector<std::string> rows = Picture(*image, kInk);
  // An 8 x 8 picture at (4, 3) covers rows 3 to 10 and columns 4 to 11, so rows 2 and 11 are the
  // first ones outside it.
  EXPECT_EQ(rows[2], "................");
  EXPECT_EQ(rows[3], "....########....");
  EXPECT_EQ(rows[10], "....########....");
  EXPECT_EQ(rows[11], "................");

  // Copy gives the image as painted.
  kei::PaintImagePixel(*image, {0, 0}, gfx::Rgb(0xFF, 0xFF, 0xFF));
  // Emptied first, so that the bitmap read back can only come from the copy command and not from
  // the picture put there earlier.
  EmptyClipboard();
  Command(kei::kCopyCommand);
  std::unique_ptr<gfx::Bitmap> copied = ui::ClipboardGetBitmap();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->width(), 16);
  ASSERT_EQ(copied->height(), 15);
  EXPECT_EQ(copied->GetPixel(0, 0), gfx::Rgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(copied->GetPixel(4, 3), kInk);
  EXPECT_EQ(copied->GetPixel(15, 14), gfx::Rgb(0xC0, 0xC0, 0xC0));

  Command(kei::kClearCommand);
  EXPECT_EQ(Picture(*image, kInk), std::vector<std::string>(15, std::string(16, '.')));
  // Still the one message from the failed paste: the successful paste, the copy and the clear show
  // none.
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(EditImageDialogTest, TheColourBarsPaletteFollowsTheDepth) {
  // Without a real bar the pick command still hands its colour over.
  CKIVEditButtonImageDlg& d = Open(8);
  EXPECT_EQ(d.BitsPerPixel(), 8);
  EXPECT_EQ(d.ColorBar().GetColor(), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(d.Editor().GetColor(), gfx::Rgb(0, 0, 0));
  // The bar's colour is set directly and the command sent by hand; the editor takes the colour
  // over when it handles that command.
  d.ColorBar().SetColor(kOther);
  Command(kei::kColorsFrameId);
  EXPECT_EQ(d.Editor().GetColor(), kOther);
  // Without this the second dialog would be constructed while the first still exists, as Open
  // assigns over the old one.
  dialog.reset();
  EXPECT_EQ(Open(-1).BitsPerPixel(), 32);
}

TEST_F(EditImageDialogTest, AModalRunUpdatesTheToolbarBetweenMessages) {
  // Only constructed, not created: DoModal makes the window itself, so Open cannot be used here.
  dialog = std::make_unique<CKIVEditButtonImageDlg>(image.get(), nullptr, -1);
  EmptyClipboard();
  // Stays empty if the posted message never arrives, which keeps that case apart from a button
  // found enabled.
  std::optional<bool> pasteDisabled;
  // The idle notice that comes when the run's queue first empties has
  // updated the bar by the time a message posted after it arrives.
  bool posted = false;
  // The hook sees messages before they are dispatched. It takes only its own one, reads the button
  // at that moment and ends the modal run; returning true keeps the message from going further.
  const int hook = ui::AddPreTranslateHook([&](ui::Message& m) {
    if (m.message != ui::msg::kUser + 77) return false;
    pasteDisabled = (ButtonStyle(*dialog, kei::kPasteCommand) & tbbs::kDisabled) != 0;
    dialog->EndDialog(ui::dlgid::kCancel);
    return true;
  });
  ui::SetIdleHook([&](long) {
    // The hook can run before the window exists, and a message can be posted only to a created
    // one. The flag keeps it to a single post.
    if (!posted && dialog->created()) {
      posted = true;
      dialog->Post(ui::msg::kUser + 77);
    }
    return false;
  });
  EXPECT_EQ(dialog->DoModal(), ui::dlgid::kCancel);
  // Both hooks refer to local variables of this test, so they must be gone before it returns.
  ui::RemovePreTranslateHook(hook);
  ui::SetIdleHook(nullptr);
  ASSERT_TRUE(pasteDisabled.has_value());
  EXPECT_TRUE(*pasteDisabled);
}

// ---------------------------------------------------------------------------
// Under Xvfb.

bool CanTalkToXclip() {
  return ui::ClipboardIsSystem() && t::ProgramAvailable("xclip") &&
         t::ProgramAvailable("convert");
}

// Runs a program to its end with `input` as its input and returns what it wrote, or nothing if its
// exit code is not 0.
std::optional<std::vector<uint8_t>> ProgramOutput(const std::vector<std::string>& argv,
                                                  const std::vector<uint8_t>& input = {}) {
  t::ChildProcess child;
  child.Start(argv, input);
  t::ChildResult result = child.Wait();
  if (result.exitCode != 0) return std::nullopt;
  return std::move(result.output);
}

class EditImageClipboard : public EditImageDialogTest {};

TEST_F(EditImageClipboard, AnotherProgramsPictureIsPastedAndOurCopyReadBack) {
  if (!CanTalkToXclip()) GTEST_SKIP() << "needs the X clipboard, xclip and imagemagick";
  CKIVEditButtonImageDlg& d = Open();
  // An 8 x 8 picture: red with a blue top-left pixel.
  const std::optional<std::vector<uint8_t>> png = ProgramOutput(
      {"convert", "-size", "8x8", "xc:#E01010", "-fill", "#1010E0", "-draw", "point 0,0",
       "-depth", "8", "png:-"});
  ASSERT_TRUE(png.has_value());
  {
    // An X selection is served by the program that owns it, so xclip must stay alive until the
    // paste is done. With -quiet it stays in the foreground, and this child is then the process
    // that serves.
    t::ChildProcess xclip;
    // Taken before xclip starts, so that its taking of the clipboard shows as a change and cannot
    // be missed.
    uint64_t seen = ui::ClipboardSequence();
    xclip.Start({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i"}, *png);
    t::PumpEventsUntil([&] {
      if (xclip.Finished()) return true;
      // The contents are asked for only after a change. A change that brings no bitmap is
      // remembered as seen, and the wait goes on to the next one.
      if (ui::ClipboardSequence() == seen) return false;
      seen = ui::ClipboardSequence();
      return ui::ClipboardHas(ui::kClipboardBitmap);
    });
    ASSERT_FALSE(xclip.Finished()) << "xclip ended before it took the clipboard";
    Idle();
    EXPECT_FALSE(ButtonStyle(d, kei::kPasteCommand) & tbbs::kDisabled);
    Command(kei::kPasteCommand);
  }  // xclip, still serving, ends here
  const std::vector<std::string> rows = Picture(*image, gfx::Rgb(0xE0, 0x10, 0x10));
  EXPECT_EQ(rows[2], "................");
  // The '?' is the blue pixel at the picture's (0, 0), which lands at (4, 3). It shows that the
  // picture arrives neither mirrored nor turned.
  EXPECT_EQ(rows[3], "....?#######....");
  EXPECT_EQ(rows[10], "....########....");
  EXPECT_EQ(rows[11], "................");

  // Our copy, read by another program, is the edited image.
  kei::PaintImagePixel(*image, {15, 14}, gfx::Rgb(0, 0, 0));
  Command(kei::kCopyCommand);
  const std::optional<std::vector<uint8_t>> out =
      ProgramOutput({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"});
  ASSERT_TRUE(out.has_value());
  // Raw RGB has no header and no row padding: 16 * 15 pixels of 3 bytes, 720 in all, in the same
  // row order as the loop below.
  const std::optional<std::vector<uint8_t>> rgb =
      ProgramOutput({"convert", "png:-", "-depth", "8", "rgb:-"}, *out);
  ASSERT_TRUE(rgb.has_value());
  std::vector<uint8_t> expected;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const gfx::Color c = kei::StandardColorOf(image->GetPixel(x, y));
      expected.insert(expected.end(), {gfx::Red(c), gfx::Green(c), gfx::Blue(c)});
    }
  EXPECT_EQ(*rgb, expected);
}

class EditImageScreen : public EditImageDialogTest {
 protected:
  void SetUp() override {
    EditImageDialogTest::SetUp();
    // The base SetUp sets the units to 6 x 13, so they can be replaced only after it has run, and
    // the fonts are then updated again.
    t::SetDialogBaseUnits({0, 0});
    KIVGlobal().UpdateFonts();
  }
};

TEST_F(EditImageScreen, DrawnImage) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  // A small house: a red roof, a blue wall with a white window, a green
  // ground line.
  kei::PaintImageRectangle(*image, {3, 7}, {12, 13}, gfx::Rgb(0, 0, 0xC0));
  // The fill must come after the wall's outline, which holds it in, and before the window: (6, 10)
  // is the window's centre, and a fill from there later would be shut inside its white outline.
  kei::FillImageArea(*image, {6, 10}, gfx::Rgb(0, 0, 0xC0));
  kei::PaintImageRectangle(*image, {5, 9}, {7, 11}, gfx::Rgb(0xFF, 0xFF, 0xFF));
  kei::PaintImageLine(*image, {2, 7}, {7, 2}, gfx::Rgb(0xC0, 0, 0));
  kei::PaintImageLine(*image, {8, 2}, {13, 7}, gfx::Rgb(0xC0, 0, 0));
  kei::PaintImageLine(*image, {0, 14}, {15, 14}, gfx::Rgb(0, 0x80, 0));
  CKIVEditButtonImageDlg& d = Open();
  // Choosing a tool other than the initial pencil, followed by the idle notice, puts a changed
  // checked button into the screenshot.
  Command(kei::kEllipseCommand);
  Idle();
  EXPECT_EQ(screencap::CompareWindowWithScreen(&d, "edit_button_image"), "0");
  const std::unique_ptr<gfx::Bitmap> shot = d.ComposeImage();
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(gfx::SavePng(*shot, "edit_button_image.png"));
}

}  // namespace edit_button_image_test
