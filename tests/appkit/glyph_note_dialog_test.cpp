// The glyph note: its frame's geometry and hit test as functions of the
// window size and the caption height, the frame it paints (strip, word,
// buttons and their marks), the size remembered from one note to the next,
// the position kept on the screen, the keys and caption buttons that end it,
// and view mode, which holds the mouse and closes on any button release.
#include "appkit/glyph_note_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit_test_support.h"
#include "platform/controls_basic.h"
#include "support/dialog_host.h"
#include "views/draw_resources.h"

namespace {

using dialog_host::Script;
using ui::Point;
using ui::Rect;
namespace testing_ = ui::testing;

constexpr gfx::Color kNoteYellow = 0x80FFFF;
constexpr gfx::Color kNoteWhite = 0xFFFFFF;
constexpr gfx::Color kNoteBlack = 0x000000;

class GlyphNoteDialog : public apptest::AppTest {
 protected:
  // The caption height is fixed at 16 because the pixel numbers in these tests are derived from
  // it: a 2-pixel border and the strip put the client's top at 18. The remembered size is static
  // and is reset for the same reason.
  void SetUp() override {
    apptest::AppTest::SetUp();
    ui::SetSystemMetric(ui::sm::kCySmCaption, 16);
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    // As at the start of a run.
    CNoteDlg::SetRememberedSize({200, 200});
  }
  // The global only borrows the resources that the fixture owns, so it is cleared before the
  // fixture destroys them.
  void TearDown() override {
    g_DrawResources = nullptr;
    CNoteDlg::SetRememberedSize({200, 200});
    apptest::AppTest::TearDown();
  }
  // Gives null if the control is not an edit, which callers have to allow for.
  static ui::Edit* EditOf(CNoteDlg& note) {
    return dynamic_cast<ui::Edit*>(note.GetDlgItem(CNoteDlg::kTextEdit));
  }
  // A left click at a point of the note's window rectangle.
  static void ClickFrame(CNoteDlg& note, Point local) {
    // Points count from the corner of the whole window, frame included, and are turned into screen
    // points. {190, 10} falls in the close button of a 200-pixel note and {176, 10} in the confirm
    // button.
    const Rect wr = note.GetWindowRect();
    const Point at{wr.left + local.x, wr.top + local.y};
    testing_::MouseDown(testing_::Button::kLeft, at);
    testing_::MouseUp(testing_::Button::kLeft, at);
  }
  std::unique_ptr<DRAWRESOURCES> resources_;
};

// Expected numbers come from 2-pixel gaps throughout. For width 200 and caption 16, the strip ends
// at 198, the buttons are 16 - 4 = 12 pixels, close spans 184 to 196, and confirm ends 2 pixels
// before it at 182.
TEST_F(GlyphNoteDialog, LayoutOfTheFrame) {
  struct Case {
    const char* name;
    ui::Size window;
    int32_t caption;
    Rect client, strip;
    int32_t buttonSize;
    Rect close, confirm;
  };
  const Case cases[] = {
      {"the first note",
       {200, 200},
       16,
       {2, 18, 198, 198},
       {2, 2, 198, 18},
       12,
       {184, 4, 196, 16},
       {170, 4, 182, 16}},
      {"wider, larger caption",
       {300, 120},
       20,
       {2, 22, 298, 118},
       {2, 2, 298, 22},
       16,
       {280, 4, 296, 20},
       {262, 4, 278, 20}},
      // A strip too low for its gaps leaves buttons of no size.
      {"a strip of 3 pixels",
       {100, 50},
       3,
       {2, 5, 98, 48},
       {2, 2, 98, 5},
       0,
       {0, 0, 0, 0},
       {-2, 0, -2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CNoteDlg::Layout l = CNoteDlg::LayoutOf(c.window, c.caption);
    EXPECT_EQ(l.client, c.client);
    EXPECT_EQ(l.strip, c.strip);
    // With a caption of 3, 3 - 4 would be negative, so the size stops at 0. Close is then an
    // all-zero rectangle, and confirm, placed 2 pixels to its left, starts and ends at -2.
    EXPECT_EQ(l.buttonSize, c.buttonSize);
    EXPECT_EQ(l.close, c.close);
    EXPECT_EQ(l.confirm, c.confirm);
  }
}

// Rectangles exclude their right and bottom edges, so 197 is the last client pixel and 198 belongs
// to the border. In the corners left and right win over top and bottom, and the caption buttons
// report kCaption like the rest of the strip.
TEST_F(GlyphNoteDialog, HitTestOfEveryPart) {
  struct Case {
    const char* name;
    Point at;
    ui::LRESULT hit;
  };
  const Case cases[] = {
      {"inside", {100, 100}, ui::ht::kClient},
      {"client's first pixel", {2, 18}, ui::ht::kClient},
      {"client's last pixel", {197, 197}, ui::ht::kClient},
      {"strip", {100, 10}, ui::ht::kCaption},
      {"strip's first pixel", {2, 2}, ui::ht::kCaption},
      {"a caption button", {190, 10}, ui::ht::kCaption},
      {"left", {0, 100}, ui::ht::kLeft},
      {"left beside the strip", {1, 10}, ui::ht::kLeft},
      {"right", {198, 100}, ui::ht::kRight},
      {"top", {100, 1}, ui::ht::kTop},
      {"bottom", {100, 198}, ui::ht::kBottom},
      {"top-left corner", {0, 0}, ui::ht::kLeft},
      {"top-right corner", {199, 0}, ui::ht::kRight},
      {"bottom-left corner", {1, 199}, ui::ht::kLeft},
      {"bottom-right corner", {199, 199}, ui::ht::kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CNoteDlg::HitTestOf(c.at, {200, 200}, 16), c.hit);
  }
}

TEST_F(GlyphNoteDialog, PaintsStripWordButtonsAndMarks) {
  // Bitmap 12 holds the button marks, with the picture of each in rows 0 to 9 and its mask in rows
  // 10 to 19. The expected pixels are computed from it further down, so it has to exist.
  const gfx::Bitmap* marks = g_DrawResources->Bitmap(12);
  ASSERT_NE(marks, nullptr);
  for (int viewOnly : {0, 1}) {
    SCOPED_TRACE(viewOnly ? "view mode" : "edit mode");
    CNoteDlg note(&main_);
    note.x = 100;
    note.y = 100;
    note.viewOnly = viewOnly;
    ASSERT_TRUE(note.Create(&main_));
    note.Show(ui::sw::kShow);
    testing_::RunUntilIdle();
    const std::unique_ptr<gfx::Bitmap> image = note.ComposeImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 200);
    ASSERT_EQ(image->height(), 200);
    EXPECT_EQ(note.buttonSize(), 12);

    // The strip right of the word and left of the buttons.
    EXPECT_EQ(image->GetPixel(120, 10), kNoteYellow);
    // The bottom left pixel of the strip, which shows that the yellow reaches its edge; the client
    // begins at row 18.
    EXPECT_EQ(image->GetPixel(2, 17), kNoteYellow);
    // "Note" in black from 2 pixels into the strip, nothing of it outside.
    int black = 0;
    // Searches the left part of the strip. The strip starts at 2 and the word 2 pixels further in,
    // so black before column 4 or above row 4 is wrong; the count afterwards makes sure that a
    // word was painted at all.
    for (int32_t py = 2; py < 18; ++py)
      for (int32_t px = 2; px < 60; ++px) {
        if (image->GetPixel(px, py) == kNoteBlack) {
          ++black;
          EXPECT_GE(px, 4);
          EXPECT_GE(py, 4);
        }
      }
    EXPECT_GT(black, 10);

    const struct {
      Rect square;
      int32_t markX;
    } buttons[] = {{{184, 4, 196, 16}, 10}, {{170, 4, 182, 16}, 20}};
    for (const auto& b : buttons) {
      SCOPED_TRACE(b.markX);
      if (viewOnly) {
        // View mode has no buttons, so their squares must be plain strip colour. ASSERT stops at
        // the first wrong pixel instead of reporting up to 144 of them.
        for (int32_t py = b.square.top; py < b.square.bottom; ++py)
          for (int32_t px = b.square.left; px < b.square.right; ++px)
            ASSERT_EQ(image->GetPixel(px, py), kNoteYellow) << px << "," << py;
        continue;
      }
      // The raised edge: light at the top left, dark at the bottom right.
      EXPECT_NE(image->GetPixel(b.square.right - 1, b.square.bottom - 1),
                image->GetPixel(b.square.left, b.square.top));
      // Inside the edge: the mark where its mask is black, white elsewhere.
      int marked = 0;
      // A 12-pixel button less its 1-pixel edge on both sides leaves the 10 by 10 mark. For close,
      // the first pixel compared is (185, 5), against picture pixel (10, 0) and mask pixel (10,
      // 10).
      for (int32_t j = 0; j < 10; ++j)
        for (int32_t i = 0; i < 10; ++i) {
          const bool opaque = marks->GetPixel(b.markX + i, 10 + j) == kNoteBlack;
          const gfx::Color expected = opaque ? marks->GetPixel(b.markX + i, j) : kNoteWhite;
          ASSERT_EQ(image->GetPixel(b.square.left + 1 + i, b.square.top + 1 + j), expected)
              << i << "," << j;
          if (expected != kNoteWhite) ++marked;
        }
      // An empty mark would match plain white everywhere, so some pixels have to differ from
      // white.
      EXPECT_GT(marked, 4);
    }
    note.Destroy();
  }
}

// The size is stored even when the note is cancelled, and it is shared by all notes; the position
// is not. The first note opens at 200 by 200, is resized to 300 by 120, and the second, asked for
// at (10, 20), therefore ends at (310, 140).
TEST_F(GlyphNoteDialog, NextNoteOpensWithTheSizeTheLastClosedWith) {
  Rect first, second;
  {
    CNoteDlg note(&main_);
    note.x = 60;
    note.y = 70;
    Script script({[&] {
                     first = note.GetWindowRect();
                     // kNoMove makes the two zeros count for nothing, so the size changes while
                     // the note stays at (60, 70).
                     note.SetWindowPos(nullptr, 0, 0, 300, 120,
                                       ui::swp::kNoMove | ui::swp::kNoZOrder);
                   },
                   [&] { dialog_host::Press(ui::vk::kEscape); }});
    EXPECT_EQ(note.DoModal(), ui::dlgid::kCancel);
  }
  EXPECT_EQ(first, (Rect{60, 70, 260, 270}));
  EXPECT_EQ(CNoteDlg::RememberedSize().cx, 300);
  EXPECT_EQ(CNoteDlg::RememberedSize().cy, 120);
  {
    // Another glyph's note.
    CNoteDlg note(&main_);
    note.x = 10;
    note.y = 20;
    note.text = "other";
    Script script({[&] {
      second = note.GetWindowRect();
      note.EndDialog(ui::dlgid::kCancel);
    }});
    EXPECT_EQ(note.DoModal(), ui::dlgid::kCancel);
  }
  EXPECT_EQ(second, (Rect{10, 20, 310, 140}));
}

// A note 200 pixels wide asked for at 80 pixels from the right edge is moved left until it just
// fits, and likewise at the bottom. Negative positions are left alone. The cases use the real
// screen size, so they do not depend on one resolution.
TEST_F(GlyphNoteDialog, KeptOnTheScreenAtTheRightAndBottomOnly) {
  const ui::Size screen = ui::GetScreenSize();
  struct Case {
    const char* name;
    Point asked, shown;
  };
  const Case cases[] = {
      {"past the right edge", {screen.cx - 80, 100}, {screen.cx - 200, 100}},
      {"past the bottom edge", {50, screen.cy - 10}, {50, screen.cy - 200}},
      {"just inside", {screen.cx - 200, screen.cy - 200}, {screen.cx - 200, screen.cy - 200}},
      {"off the left and top", {-30, -20}, {-30, -20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNoteDlg note(&main_);
    note.x = c.asked.x;
    note.y = c.asked.y;
    Rect shown;
    Script script({[&] {
      shown = note.GetWindowRect();
      note.EndDialog(ui::dlgid::kCancel);
    }});
    note.DoModal();
    EXPECT_EQ(shown, (Rect{c.shown.x, c.shown.y, c.shown.x + 200, c.shown.y + 200}));
  }
}

// All four endings follow the same typing, so the final text depends on the ending alone: OK hands
// the edited text back in note.text, while cancel leaves the "a" it was opened with.
TEST_F(GlyphNoteDialog, KeysAndCaptionButtonsEndTheNote) {
  struct Case {
    const char* name;
    std::function<void(CNoteDlg&)> end;
    intptr_t result;
    std::string text;  // after the run
  };
  // Enter by itself goes to the edit as a line break, so confirming from the keyboard takes Ctrl
  // as well.
  const auto ctrlEnter = [](CNoteDlg&) {
    dialog_host::PressWith(ui::vk::kControl, ui::vk::kReturn);
  };
  const Case cases[] = {
      {"Ctrl+Enter", ctrlEnter, ui::dlgid::kOk, "ab\r\nc"},
      {"the confirm button",
       [](CNoteDlg& n) {
         ClickFrame(n, {176, 10});
       },
       ui::dlgid::kOk, "ab\r\nc"},
      {"Esc", [](CNoteDlg&) { dialog_host::Press(ui::vk::kEscape); }, ui::dlgid::kCancel, "a"},
      {"the close button",
       [](CNoteDlg& n) {
         ClickFrame(n, {190, 10});
       },
       ui::dlgid::kCancel, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNoteDlg note(&main_);
    note.text = "a";
    note.x = 100;
    note.y = 100;
    bool focused = false;
    std::string typed;
    Script script({[&] {
                     focused = ui::Window::GetFocus() == EditOf(note);
                     // The caret stands after the text with nothing selected,
                     // and Enter is a line break.
                     dialog_host::TypeSimple("b");
                     dialog_host::Press(ui::vk::kReturn);
                     dialog_host::TypeSimple("c");
                   },
                   [&] {
                     // Read while the note is still open, just before the ending under test, to
                     // tell what was typed apart from what is handed back.
                     typed = note.GetDlgItemText(CNoteDlg::kTextEdit);
                     c.end(note);
                   }});
    EXPECT_EQ(note.DoModal(), c.result);
    EXPECT_TRUE(focused);
    EXPECT_EQ(typed, "ab\r\nc");
    EXPECT_EQ(note.text, c.text);
  }
}

TEST_F(GlyphNoteDialog, ViewModeHoldsTheMouseAndClosesOnAnyRelease) {
  for (testing_::Button button : {testing_::Button::kLeft, testing_::Button::kRight}) {
    SCOPED_TRACE(button == testing_::Button::kLeft ? "left" : "right");
    CNoteDlg note(&main_);
    note.text = "seen";
    note.viewOnly = 1;
    note.x = 300;
    note.y = 300;
    bool captured = false, caretWasHidden = false, openAfterPress = false;
    Script script({[&] {
                     // The capture is what lets the note see a press and release at (60, 60), well
                     // outside its own rectangle, which starts at (300, 300).
                     captured = ui::Window::GetCapture() == &note;
                     // ShowCaret answers whether the caret was hidden.
                     if (ui::Edit* edit = EditOf(note)) {
                       caretWasHidden = edit->ShowCaret();
                       // Undoes the ShowCaret used as a probe, so the caret is hidden again for
                       // the rest of the run.
                       edit->HideCaret();
                     }
                     // Far from the note, over the main window.
                     testing_::MouseDown(button, {60, 60});
                   },
                   [&] {
                     // Press and release are separate steps so that the state between them can be
                     // seen: the press alone must leave the note open, and the release ends it as
                     // a cancel.
                     openAfterPress = !note.ended();
                     testing_::MouseUp(button, {60, 60});
                   }});
    EXPECT_EQ(note.DoModal(), ui::dlgid::kCancel);
    EXPECT_TRUE(captured);
    EXPECT_TRUE(caretWasHidden);
    EXPECT_TRUE(openAfterPress);
    EXPECT_EQ(note.text, "seen");
  }
}

}  // namespace
