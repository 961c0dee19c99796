// The Output panel in a bar docked at the bottom of a frame: the text keeps
// its last lines and follows new output only while the user looks at the
// end; its context menu's commands and their enabled states; the keys stay
// with the text; its font, size and white background.
#include "appkit/output_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/last_folder.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/control_bar.h"
#include "platform/frame.h"
#include "platform/window_testing.h"

namespace {

using ui::Rect;
using ui::Window;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace t = ui::testing;
namespace op = output_panel;

// A panel that records the commands its dialog side gets (a key taken by
// dialog navigation would arrive as one).
class Q2RecordingPanel : public COutputPanelDlg {
 public:
  explicit Q2RecordingPanel(Window* parent) : COutputPanelDlg(parent) {}
  bool OnCommand(int commandId, int code, Window* control) override {
    if (code == 0 || code == 1) dialogCommands.push_back(commandId);
    return COutputPanelDlg::OnCommand(commandId, code, control);
  }
  std::vector<int> dialogCommands;
};

std::string Q2Lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  return text;
}

class Q2OutputPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    t::ResetPlatform();
    t::UseManualClock();
    t::SetDialogBaseUnits({6, 13});
    savedFont_ = g_MonoFont;
    g_MonoFont = &font_;
    ASSERT_TRUE(frame_.CreateFrame("Output", ws::kOverlappedWindow | ws::kVisible,
                                   Rect{100, 100, 700, 600}));
    ASSERT_TRUE(bar_.CreateBar(&frame_, ws::kVisible, ui::cbrs::kBottom, ui::idw::kToolBar + 1));
    panel_ = std::make_unique<Q2RecordingPanel>(&bar_);
    ASSERT_TRUE(panel_->Create(&bar_));
    bar_.SetControl(panel_.get());
    frame_.RecalcLayout();
    ui::SetMainWindow(&frame_);
    frame_.SetActive();
    t::RunUntilIdle();
    // The height of a line of the text's font.
    edit().AppendLine("a");
    edit().AppendLine("b");
    lineHeight_ = edit().PosFromChar(edit().LineIndex(1)).y - edit().PosFromChar(0).y;
    ASSERT_GT(lineHeight_, 0);
    edit().SetText("");
  }
  void TearDown() override {
    if (CKIVPopupMenu* open = CKIVPopupMenu::GetActiveMenu()) open->CloseMenu(false);
    t::RunUntilIdle();
    manager_.reset();
    ui::SetMainWindow(nullptr);
    panel_.reset();
    t::ResetPlatform();
    g_MonoFont = savedFont_;
  }

  COutputEdit& edit() { return panel_->edit; }

  // Makes the text's view exactly `lines` lines high (the bar follows the
  // panel's height).
  void ShowLines(int lines) {
    const int32_t border = edit().GetWindowRect().Height() - edit().GetClientRect().Height();
    panel_->MoveWindow(Rect{0, 0, 400, lines * lineHeight_ + border});
    frame_.RecalcLayout();
    t::RunUntilIdle();
    ASSERT_EQ(edit().GetClientRect().Height(), lines * lineHeight_);
  }

  // Whether the whole of the line is inside the text's client area.
  bool LineShown(int line) {
    const int32_t y = edit().PosFromChar(edit().LineIndex(line)).y;
    return y >= 0 && y + lineHeight_ <= edit().GetClientRect().bottom;
  }

  std::string Selection() {
    uint32_t start = 0, end = 0;
    edit().GetSel(&start, &end);
    return edit().GetText().substr(start, end - start);
  }

  // Opens the context menu as a right click would, the frame having the
  // focus before; the popup shown.
  CKIVPopupMenu* OpenContextMenu() {
    frame_.SetFocus();
    const ui::Point at = edit().ClientToScreen(ui::Point{20, 10});
    edit().Send(msg::kContextMenu, ui::WPARAM(&edit()), ui::PointToLParam(at));
    t::RunUntilIdle();
    return CKIVPopupMenu::GetActiveMenu();
  }

  void MakeManager() {
    manager_ = std::make_unique<CKIVContextMenuManager>();
    ASSERT_TRUE(manager_->AddMenu("Output Panel", op::kMenu));
  }

  gfx::Font font_{"Courier", 13};
  gfx::Font* savedFont_ = nullptr;
  ui::FrameWindow frame_;
  ui::ControlHostBar bar_;
  std::unique_ptr<Q2RecordingPanel> panel_;
  std::unique_ptr<CKIVContextMenuManager> manager_;
  int32_t lineHeight_ = 0;
};

TEST_F(Q2OutputPanel, KeepsItsLastLinesWholeOnceFull) {
  for (int i = 1; i <= 300; ++i) {
    edit().AppendLine("line " + std::to_string(i));
    // The count includes the empty line after the last break.
    ASSERT_EQ(edit().LineCount(), std::min(i + 1, op::kMostLines + 1)) << "after line " << i;
  }
  EXPECT_EQ(edit().GetText(), Q2Lines(45, 300));

  // An empty text adds an empty line, and the first goes as before.
  edit().AppendLine("");
  EXPECT_EQ(edit().GetText(), Q2Lines(46, 300) + "\r\n");
  EXPECT_EQ(edit().LineCount(), op::kMostLines + 1);
}

// A first line longer than the view is wide shows on several rows; the one
// dropped is its first row, and no character of the next row goes with it.
TEST_F(Q2OutputPanel, AWrappedFirstLineLosesOnlyItsFirstRow) {
  edit().AppendLine(std::string(400, 'x'));
  const int rows = edit().LineCount() - 1;
  ASSERT_GT(rows, 1) << "the long line wraps";
  for (int i = rows; i <= op::kMostLines; ++i)
    edit().AppendLine("line " + std::to_string(i));
  ASSERT_EQ(edit().LineCount(), op::kMostLines + 1);
  const std::string before = edit().GetText();
  const int secondRow = edit().LineIndex(1);
  ASSERT_LT(secondRow, 400);

  edit().AppendLine("last");
  EXPECT_EQ(edit().GetText(), before.substr(size_t(secondRow)) + "last\r\n");
}

TEST_F(Q2OutputPanel, FollowsNewLinesAtTheEndAndStaysWhenScrolledUp) {
  ShowLines(10);
  for (int i = 1; i <= 300; ++i) {
    edit().AppendLine("line " + std::to_string(i));
    // The last line of text (before the empty one) is in view.
    ASSERT_TRUE(LineShown(edit().LineCount() - 2)) << "after line " << i;
  }
  EXPECT_GT(edit().GetFirstVisibleLine(), 0);

  // Looking at the top, the view stays there whether or not the text is
  // full (it is) and whatever arrives.
  edit().LineScroll(-1000);
  ASSERT_EQ(edit().GetFirstVisibleLine(), 0);
  for (const char* text : {"one", "", "three"}) {
    edit().AppendLine(text);
    EXPECT_EQ(edit().GetFirstVisibleLine(), 0) << text;
    EXPECT_FALSE(LineShown(edit().LineCount() - 2));
  }

  // Scrolled to just above the end (the last text line out of view) it
  // stays as well; back at the end it follows again.
  edit().LineScroll(1000);
  edit().LineScroll(-3);
  const int first = edit().GetFirstVisibleLine();
  edit().AppendLine("unseen");
  EXPECT_EQ(edit().GetFirstVisibleLine(), first);
  edit().LineScroll(1000);
  edit().AppendLine("seen");
  EXPECT_TRUE(LineShown(edit().LineCount() - 2));
}

// The context menu, opened on the text with the text's focus: its items,
// enabled as the text's state says (Close panel always).
TEST_F(Q2OutputPanel, ContextMenuEnablesItsItemsByTheTextsState) {
  MakeManager();
  struct Case {
    const char* name;
    const char* text;
    int selStart, selEnd;
    bool withSelection, withText;
  };
  const Case cases[] = {
      {"empty", "", 0, 0, false, false},
      {"text without a selection", "alpha\r\nbeta", 3, 3, false, true},
      {"text with a selection", "alpha\r\nbeta", 2, 9, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit().SetText(c.text);
    edit().SetSel(c.selStart, c.selEnd);
    CKIVPopupMenu* popup = OpenContextMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMessageWnd(), &edit()) << "the commands are the text's own";
    EXPECT_EQ(Window::GetFocus(), &edit());
    CKIVPopupMenuBar* items = popup->GetMenuBar();
    const struct {
      uint32_t command;
      const char* text;
      bool enabled;
    } expected[] = {
        {op::kCopy, "Copy", c.withSelection},   {op::kDelete, "Delete", c.withSelection},
        {op::kClear, "Clear", c.withText},      {op::kSelectAll, "Select All", c.withText},
        {op::kClosePanel, "Close panel", true},
    };
    ASSERT_EQ(items->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(expected[i].text);
      const CKIVToolbarButton* item = items->GetButton(i);
      EXPECT_EQ(item->m_nCommand, expected[i].command);
      EXPECT_EQ(item->m_strText, expected[i].text);
      EXPECT_EQ(!item->IsDisabled(), expected[i].enabled);
    }
    popup->CloseMenu(false);
    t::RunUntilIdle();
  }
}

// Each command picked from the menu, on thirty lines of which line 2 is
// partly selected while the view shows the top.
TEST_F(Q2OutputPanel, CommandsPickedFromTheMenuActOnTheText) {
  MakeManager();
  ShowLines(10);
  const std::string all = Q2Lines(1, 30);
  const size_t start = all.find("line 2\r\n") + 2;
  const size_t end = start + 6;  // "ne 2\r\n"
  struct Case {
    uint32_t command;
    std::string text;       // afterwards
    std::string selection;  // afterwards
    std::string clipboard;  // afterwards
  };
  const Case cases[] = {
      {op::kCopy, all, "ne 2\r\n", "ne 2\r\n"},
      {op::kDelete, all.substr(0, start) + all.substr(end), "", "before"},
      {op::kClear, "", "", "before"},
      {op::kSelectAll, all, all, "before"},
      {op::kClosePanel, all, "ne 2\r\n", "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    bar_.Show(ui::sw::kShowNA);
    frame_.RecalcLayout();
    {
      ui::ClipboardSession session(&frame_);
      ui::ClipboardEmpty();
      ui::ClipboardPutText("before");
    }
    edit().SetText(all);
    edit().SetSel(int(start), int(end));
    edit().LineScroll(-1000);
    CKIVPopupMenu* popup = OpenContextMenu();
    ASSERT_NE(popup, nullptr);
    popup->GetMenuBar()->ExecuteCommand(c.command);
    t::RunUntilIdle();
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
    EXPECT_EQ(edit().GetText(), c.text);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ(ui::ClipboardGetText().value_or("?"), c.clipboard);
    // Select All brings the caret (at the end) into view.
    EXPECT_EQ(LineShown(edit().LineCount() - 1),
              c.command == op::kSelectAll || c.command == op::kClear);
    // Only Close panel hides the bar; the panel stays alive either way.
    EXPECT_EQ(bar_.IsVisible(), c.command != op::kClosePanel);
    EXPECT_TRUE(ui::IsWindow(panel_.get()));
    EXPECT_TRUE(panel_->dialogCommands.empty());
  }
}

TEST_F(Q2OutputPanel, DeleteAndBackspaceRemoveOnlyASelection) {
  struct Case {
    uint32_t key;
    int selStart, selEnd;
    const char* after;
  };
  const Case cases[] = {
      {ui::vk::kDelete, 1, 4, "a\r\nbeta\r\n"},
      {ui::vk::kBack, 1, 4, "a\r\nbeta\r\n"},
      {ui::vk::kDelete, 2, 2, "alpe\r\nbeta\r\n"},
      {ui::vk::kBack, 2, 2, "alpe\r\nbeta\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " at " << c.selStart);
    edit().SetText("alpe\r\nbeta\r\n");
    edit().SetFocus();
    edit().SetSel(c.selStart, c.selEnd);
    t::KeyPress(c.key);
    t::RunUntilIdle();
    EXPECT_EQ(edit().GetText(), c.after);
  }
}

// Keys dialog navigation would take stay with the text, though another
// control of the panel takes the focus from Tab; typing changes nothing.
TEST_F(Q2OutputPanel, EveryKeyStaysWithTheText) {
  ui::Button other;
  ASSERT_TRUE(other.Create(ui::control_class::kButton, "Other",
                           ws::kChild | ws::kVisible | ws::kTabStop, 0, Rect{0, 0, 40, 20},
                           panel_.get(), 1));
  edit().SetText("alpha\r\nbeta\r\n");
  edit().SetFocus();
  edit().SetSel(2, 2);
  for (uint32_t key : {ui::vk::kTab, ui::vk::kReturn, ui::vk::kEscape, ui::vk::kUp, ui::vk::kDown,
                       ui::vk::kLeft, ui::vk::kRight, uint32_t('Q')}) {
    SCOPED_TRACE(key);
    t::KeyPress(key);
    t::RunUntilIdle();
    EXPECT_EQ(Window::GetFocus(), &edit());
    EXPECT_TRUE(panel_->IsVisible());
    EXPECT_TRUE(bar_.IsVisible());
  }
  EXPECT_TRUE(panel_->dialogCommands.empty());
  EXPECT_EQ(edit().GetText(), "alpha\r\nbeta\r\n");
  // The arrows moved the caret: Up stayed on line 0, Down went to the
  // third character of line 1, Left and Right there and back.
  uint32_t start = 0, end = 0;
  edit().GetSel(&start, &end);
  EXPECT_EQ(start, 9u);
  EXPECT_EQ(end, 9u);
}

TEST_F(Q2OutputPanel, MonospacedFontFillsTheClientOnWhite) {
  EXPECT_EQ(edit().GetFont(), &font_);

  panel_->MoveWindow(Rect{0, 0, 333, 111});
  const Rect client = panel_->GetClientRect();
  EXPECT_EQ(edit().GetWindowRect(), panel_->ClientToScreen(client));

  // The text is read-only: it asks as a static does, and the panel answers
  // white where the platform would give the button face.
  ShowLines(4);
  edit().AppendLine("x");
  t::RunUntilIdle();
  const std::unique_ptr<gfx::Bitmap> image = frame_.ComposeImage();
  ASSERT_NE(image, nullptr);
  const Rect frameRect = frame_.GetWindowRect();
  const ui::Point inside = edit().ClientToScreen(
      ui::Point{edit().GetClientRect().right - 4, edit().GetClientRect().bottom - 4});
  const gfx::Color pixel = image->GetPixel(inside.x - frameRect.left, inside.y - frameRect.top);
  EXPECT_EQ(pixel, gfx::Rgb(255, 255, 255));
  EXPECT_NE(ui::GetSysColor(ui::color::kButtonFace), gfx::Rgb(255, 255, 255));
}

}  // namespace
