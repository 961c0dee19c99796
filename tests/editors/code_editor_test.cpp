// The feature-code editor in the program's own drag and drop: as a target of
// a test source that answers like the font window, the glyph lists, the
// classes panel and a picture, and as a source dragging to a recording
// target; its right click and focus as the panel around it sees them, its
// dialog code and its word search over its own text.
#include "editors/code_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/drag_wnd.h"
#include "editors_test_support.h"
#include "model/font.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace code_editor_test {

namespace uitest = ui::testing;
using ui::Point;
using ui::Rect;

constexpr ui::LRESULT kAccept = 12345;
constexpr int32_t kNoFontIndex = 7;

// The main frame's part: font 0 is the test font, every other index none.
class FontsMain : public ui::Window {
 public:
  FONT* font = nullptr;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETFONTBYINDEX) return wParam == 0 ? reinterpret_cast<ui::LRESULT>(font) : 0;
    return DefaultProc(message, wParam, lParam);
  }
};

// The panel around the editor: records its Find and focused-editor calls.
class Panel : public ui::Window, public CODE_EDITOR_HOST {
 public:
  void RunFind(CMyRichEditCtrl* editor) override { finds.push_back(editor); }
  void SetFocusedEditor(CMyRichEditCtrl* editor) override { focused.push_back(editor); }
  std::vector<CMyRichEditCtrl*> finds;
  std::vector<CMyRichEditCtrl*> focused;
};

// A drag source answering like the windows that drag into the editor, and
// recording what it hears as a target.
class Source : public CDragWnd {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETFONT:
        return wParam == 0 ? fontIndex : 0;
      case WMX_DRAGSOURCEINFO:
        switch (wParam) {
          case 1:
            return classIndex;
          case 2:
            if (kind == drag_kind::kListGlyphs)
              return lParam >= 0 && size_t(lParam) < items.size() ? items[size_t(lParam)] : -1;
            return first;
          case 4:
            return last;
          case 5:
            return Holds(int32_t(lParam)) ? 1 : 0;
          case 6:
            return ui::LRESULT(items.size());
          default:
            return 0;
        }
      case WMX_DRAGQUERY:
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  int GetDragKind(int32_t, int32_t) override { return kind; }
  bool Holds(int32_t code) const {
    for (int32_t v : items)
      if (v == code) return true;
    return false;
  }

  int kind = drag_kind::kFontGlyphs;
  ui::LRESULT fontIndex = 0;
  ui::LRESULT classIndex = 0;
  ui::LRESULT first = 0;
  ui::LRESULT last = -1;
  // Kind 2: the dragged codes; kind 3: the glyph indexes in drag order.
  std::vector<int32_t> items;
};

// A target for the editor as a source: records the drag messages.
class Target : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_DRAGQUERY:
        heard.push_back("query " + std::to_string(wParam));
        return kAccept;
      case WMX_DRAGENTER:
        heard.push_back("enter");
        return 0;
      case WMX_DRAGOVER:
        heard.push_back("over");
        return 0;
      case WMX_DRAGHOVER:
        heard.push_back("hover");
        return 0;
      case WMX_DRAGLEAVE:
        heard.push_back("leave");
        return 0;
      case WMX_DROPSOURCE:
        heard.push_back("dropsource");
        return 0;
      case WMX_DROP:
        heard.push_back("drop " + std::to_string(wParam));
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  std::vector<std::string> heard;
};

// An editor that offers glyphs (kind 2) to drag, as a derived editor would.
class DraggingEditor : public CMyRichEditCtrl {
 public:
  int GetDragKind(int32_t, int32_t) override { return drag_kind::kFontGlyphs; }
};

constexpr Rect kPanelRect{100, 100, 500, 400};
constexpr Rect kEditorRect{0, 0, 300, 200};  // in the panel
constexpr Rect kSourceRect{600, 100, 700, 200};
constexpr Rect kTargetRect{800, 100, 900, 200};

class CodeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::UseManualClock();
    apptest::RegisterTestClass();
    font_ = editorstest::NamedGlyphsFont({{0x41, "A"}, {0x42, "B"}, {0x43, "C"}, {0x44, "D"}},
                                         {"A", "B", "C"});
    font_->classes.emplace_back("caps: A B C");
    font_->classes.emplace_back("empty:");
    main_.font = font_.get();
    ASSERT_TRUE(
        main_.Create("SxAppTestWindow", "main", ui::ws::kPopup, 0, Rect{0, 0, 10, 10}, nullptr, 0));
    previousMain_ = ui::SetMainWindow(&main_);
    ASSERT_TRUE(panel_.Create("SxAppTestWindow", "panel", ui::ws::kPopup | ui::ws::kVisible, 0,
                              kPanelRect, nullptr, 0));
    ASSERT_TRUE(editor_.Create(ui::ws::kVisible, kEditorRect, &panel_, 10));
    ASSERT_TRUE(source_.Create("SxAppTestWindow", "source", ui::ws::kPopup | ui::ws::kVisible, 0,
                               kSourceRect, nullptr, 0));
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    ui::SetMainWindow(previousMain_);
    uitest::ResetInput();
    uitest::ResetPlatform();
  }

  // The editor's text with the caret at offset (or the selection start..end).
  void TextAndCaret(const std::string& text, int32_t start, int32_t end = -1) {
    editor_.SetText(text);
    editor_.SetSel(start, end < 0 ? start : end);
  }
  ui::LRESULT Drop(int kind) {
    editor_.Send(WMX_DROPSOURCE, 0,
                 reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(&source_)));
    return editor_.Send(WMX_DROP, ui::WPARAM(kind), 0);
  }

  std::unique_ptr<FONT> font_;
  FontsMain main_;
  ui::Window* previousMain_ = nullptr;
  Panel panel_;
  CMyRichEditCtrl editor_;
  Source source_;
};

TEST_F(CodeEditorTest, AcceptsTheKindsItCanWrite) {
  for (int kind = 0; kind <= 7; ++kind)
    EXPECT_EQ(editor_.Send(WMX_DRAGQUERY, ui::WPARAM(kind),
                           reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(&source_))),
              kind >= 2 && kind <= 5 ? kAccept : 0)
        << kind;
  EXPECT_EQ(editor_.Send(WMX_DRAGENTER, 0, 0), 0);
  EXPECT_EQ(editor_.Send(WMX_DRAGLEAVE, 0, 0), 0);
}

TEST_F(CodeEditorTest, DragOverPutsTheCaretUnderThePoint) {
  TextAndCaret("sub a by b;\nsub c by d;", 0);
  for (int32_t at : {4, 13, 22}) {
    Point p = editor_.PosFromChar(at);
    p.x += 1;
    editor_.Send(WMX_DRAGOVER, 0, reinterpret_cast<ui::LPARAM>(&p));
    uint32_t start = 0, end = 0;
    editor_.GetSel(&start, &end);
    EXPECT_EQ(start, uint32_t(at));
    EXPECT_EQ(end, uint32_t(at));
  }
  editor_.Send(WMX_DRAGOVER, 0, 0);  // no point: nothing, no crash
}

struct DropCase {
  const char* name;
  int kind;
  std::vector<int32_t> items;
  ui::LRESULT first, last;
  ui::LRESULT fontIndex;
  ui::LRESULT classIndex;
  bool ctrl;
  // The editor's text and selection before the drop, and its text after.
  const char* before;
  int32_t start, end;
  const char* after;
};

// Each drop replaces the selection, forgets its source, and one undo takes it
// back.
TEST_F(CodeEditorTest, DropsWriteAtTheCaretAndUndoInOneStep) {
  const std::vector<DropCase> cases = {
      {"OneGlyphBeforeSemicolon", 3, {1}, 0, -1, 0, 0, false, "sub a by ;", 9, 9, "sub a by B;"},
      {"OneGlyphElsewhere", 3, {1}, 0, -1, 0, 0, false, "sub a by", 8, 8, "sub a byB "},
      // The character after the replaced selection decides the blank.
      {"OneGlyphReplacesSelection", 3, {0}, 0, -1, 0, 0, false, "sub x;", 4, 5, "sub A;"},
      {"ThreeCells", 2, {0x41, 0x42, 0x43}, 0x41, 0x43, 0, 0, false, "sub ;", 4, 4, "sub [A B C];"},
      {"CellsWithAGap", 2, {0x41, 0x43}, 0x41, 0x43, 0, 0, false, "", 0, 0, "[A C]"},
      {"ClassWithCtrl", 5, {}, 0, -1, 0, 0, true, "x", 1, 1, "x[A B C ]"},
      {"ClassWithoutCtrl", 5, {}, 0, -1, 0, 0, false, "x", 0, 0, "@caps x"},
      {"ClassWithoutMembers", 5, {}, 0, -1, 0, 1, false, "x", 0, 0, "x"},
      {"ClassIndexPastTheList", 5, {}, 0, -1, 0, 2, false, "x", 0, 0, "x"},
      {"ClassIndexNegative", 5, {}, 0, -1, 0, -1, false, "x", 0, 0, "x"},
      {"TestingText", 4, {}, 0, -1, 0, 0, false, "ab", 1, 2, "a<testing text>"},
      {"IndexPastTheGlyphs", 3, {3}, 0, -1, 0, 0, false, "x", 0, 0, "x"},
      {"CodeWithoutAGlyph", 2, {0x44}, 0x44, 0x44, 0, 0, false, "x", 0, 0, "x"},
      {"MissingFont", 3, {0}, 0, -1, kNoFontIndex, 0, false, "x", 0, 0, "x"},
      {"NothingDragged", 3, {}, 0, -1, 0, 0, false, "x", 0, 0, "x"},
      {"UnknownKind", 9, {0}, 0, -1, 0, 0, false, "x", 0, 0, "x"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    source_.kind = c.kind;
    source_.items = c.items;
    source_.first = c.first;
    source_.last = c.last;
    source_.fontIndex = c.fontIndex;
    source_.classIndex = c.classIndex;
    editor_.SetText(c.before);
    editor_.SetSel(c.start, c.end);
    {
      std::unique_ptr<editorstest::HeldKeys> ctrl;
      if (c.ctrl)
        ctrl = std::make_unique<editorstest::HeldKeys>(std::vector<uint32_t>{ui::vk::kControl});
      uitest::RunUntilIdle();
      EXPECT_EQ(Drop(c.kind), 0);
    }
    uitest::RunUntilIdle();
    EXPECT_EQ(editor_.GetText(), c.after);
    EXPECT_EQ(editor_.dropSource(), nullptr);
    if (std::string(c.before) != c.after) {
      editor_.Undo();
      EXPECT_EQ(editor_.GetText(), c.before);
    }
  }
}

// A source that goes away while it is asked leaves nothing to insert: the
// answers it no longer gives would otherwise name glyph 0 again and again.
TEST_F(CodeEditorTest, ASourceThatGoesAwayWhileAskedInsertsNothing) {
  class VanishingSource : public Source {
   public:
    ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
      if (message == WMX_DRAGSOURCEINFO && wParam == 2 && lParam == 1) {
        Destroy();
        return 0;
      }
      return Source::WindowProc(message, wParam, lParam);
    }
  };
  VanishingSource vanishing;
  ASSERT_TRUE(vanishing.Create("SxAppTestWindow", "vanishing", ui::ws::kPopup, 0,
                               Rect{0, 0, 10, 10}, nullptr, 0));
  vanishing.kind = drag_kind::kListGlyphs;
  vanishing.items = {1, 2, 3, 4, 5};
  editor_.SetText("feature");
  editor_.SetSel(7, 7);
  editor_.Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(&vanishing)));
  editor_.Send(WMX_DROP, ui::WPARAM(drag_kind::kListGlyphs), 0);
  EXPECT_EQ(editor_.GetText(), "feature");
}

// Entering the editor puts the caret under the pointer at once, so that a
// release without a further move lands there instead of on a selection
// elsewhere; and past 64 KB of text the caret still lands where the point is.
TEST_F(CodeEditorTest, TheCaretFollowsThePointerFromTheEnterOnAndPast64KB) {
  editor_.SetText("foo bar;");
  editor_.SetSel(0, 3);
  const Point p = editor_.PosFromChar(7);
  uitest::MouseMove(editor_.ClientToScreen(Point{p.x + 1, p.y + 2}));
  editor_.Send(WMX_DRAGENTER, 0, reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(&source_)));
  Drop(drag_kind::kPicture);
  EXPECT_EQ(editor_.GetText(), "foo bar<testing text>;");

  std::string text;
  for (int line = 0; line < 3200; ++line)
    text += "sub glyph" + std::to_string(line) + " by other;\r\n";
  editor_.SetText(text);
  const size_t far = text.find("glyph3000 ");
  ASSERT_GT(far, 65535u);
  editor_.LineScroll(2995);
  Point q = editor_.PosFromChar(int(far));
  q = Point{q.x + 1, q.y + 2};
  editor_.Send(WMX_DRAGOVER, 0, reinterpret_cast<ui::LPARAM>(&q));
  uint32_t start = 0, end = 0;
  editor_.GetSel(&start, &end);
  EXPECT_EQ(start, uint32_t(far));
}

TEST_F(CodeEditorTest, DropWithoutASourceDoesNothing) {
  TextAndCaret("x", 0);
  source_.kind = drag_kind::kPicture;
  EXPECT_EQ(editor_.Send(WMX_DROP, ui::WPARAM(drag_kind::kPicture), 0), 0);
  EXPECT_EQ(editor_.GetText(), "x");
  // The source is forgotten after a drop: a second drop finds none.
  Drop(drag_kind::kPicture);
  EXPECT_EQ(editor_.GetText(), "<testing text>x");
  editor_.Send(WMX_DROP, ui::WPARAM(drag_kind::kPicture), 0);
  EXPECT_EQ(editor_.GetText(), "<testing text>x");
}

// A whole drag from the font window's stand-in: the caret follows the
// cursor and the release writes the names there.
TEST_F(CodeEditorTest, DraggedCellsLandWhereTheCursorWasReleased) {
  TextAndCaret("sub x by ;", 0);
  source_.kind = drag_kind::kFontGlyphs;
  source_.items = {0x42};
  source_.first = source_.last = 0x42;
  source_.StartDrag(10, 10);
  ASSERT_TRUE(source_.dragging());
  const Point at = editor_.ClientToScreen(editor_.PosFromChar(9));
  const Point inSource = source_.ScreenToClient(Point{at.x + 1, at.y + 1});
  EXPECT_EQ(source_.DragTo(inSource.x, inSource.y), 1);
  EXPECT_EQ(source_.DragTo(inSource.x, inSource.y), 1);
  source_.EndDrag(inSource.x, inSource.y, false);
  EXPECT_EQ(editor_.GetText(), "sub x by B;");
  EXPECT_EQ(editor_.dropSource(), nullptr);
}

TEST_F(CodeEditorTest, AsASourceTheDragRunsThroughTheTarget) {
  DraggingEditor editor;
  ASSERT_TRUE(editor.Create(ui::ws::kVisible, Rect{0, 200, 300, 300}, &panel_, 11));
  Target target;
  ASSERT_TRUE(target.Create("SxAppTestWindow", "target", ui::ws::kPopup | ui::ws::kVisible, 0,
                            kTargetRect, nullptr, 0));
  uitest::RunUntilIdle();

  editor.setDragDisabled(true);
  editor.StartDrag(5, 5);
  EXPECT_FALSE(editor.dragging());
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  editor.setDragDisabled(false);

  gfx::Bitmap* image = editor.image();
  ASSERT_NE(image, nullptr);
  const gfx::Color green = gfx::Rgb(0, 255, 0);
  uitest::MouseDown(&editor, uitest::Button::kLeft, Point{5, 5});
  editor.StartDrag(5, 5);
  ASSERT_TRUE(editor.dragging());
  EXPECT_EQ(ui::Window::GetCapture(), &editor);
  for (const Point p : {Point{0, 0}, Point{1, 1}, Point{299, 99}, Point{150, 1}})
    EXPECT_EQ(image->GetPixel(p.x, p.y), green) << p.x << "," << p.y;
  EXPECT_NE(image->GetPixel(150, 50), green);

  // The editor routes its own moves, timer and release.
  const Point over = editor.ScreenToClient(Point{kTargetRect.left + 10, kTargetRect.top + 10});
  const Point over2{over.x + 5, over.y + 5};
  uitest::MouseMove(&editor, over);
  uitest::MouseMove(&editor, over2);
  uitest::AdvanceClock(CDragRichEditCtrl::kDragTimerMs);
  uitest::RunUntilIdle();
  uitest::AdvanceClock(CDragRichEditCtrl::kDragTimerMs);
  uitest::RunUntilIdle();
  uitest::MouseUp(&editor, uitest::Button::kLeft, over2);
  uitest::RunUntilIdle();

  EXPECT_FALSE(editor.dragging());
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_EQ(target.heard, (std::vector<std::string>{"query 2", "enter", "query 2", "over", "hover",
                                                    "hover", "leave", "dropsource", "drop 2"}));
  for (const Point p : {Point{0, 0}, Point{1, 1}, Point{299, 99}, Point{150, 1}})
    EXPECT_NE(image->GetPixel(p.x, p.y), green) << p.x << "," << p.y;
}

TEST_F(CodeEditorTest, RightClickWithLeftButtonOrCtrlRunsThePanelsFind) {
  TextAndCaret("lookup a;\nlookup b;", 0);
  const Point onB = editor_.PosFromChar(17);
  struct Click {
    ui::WPARAM flags;
    bool finds;
  };
  for (const Click c :
       {Click{0, false}, Click{ui::mk::kControl, true}, Click{ui::mk::kLButton, true}}) {
    panel_.finds.clear();
    editor_.SetSel(0, 0);
    editor_.Send(ui::msg::kRButtonDown, ui::mk::kRButton | c.flags,
                 ui::PointToLParam(Point{onB.x + 1, onB.y + 1}));
    EXPECT_EQ(panel_.finds.size(), c.finds ? 1u : 0u) << c.flags;
    if (!c.finds) continue;
    EXPECT_EQ(panel_.finds.front(), &editor_);
    uint32_t start = 0, end = 0;
    editor_.GetSel(&start, &end);
    EXPECT_EQ(start, 17u);
    EXPECT_EQ(end, 17u);
    EXPECT_EQ(ui::Window::GetFocus(), &editor_);
  }
}

TEST_F(CodeEditorTest, TakingTheFocusMakesItThePanelsEditor) {
  panel_.focused.clear();
  editor_.SetFocus();
  uitest::RunUntilIdle();
  ASSERT_FALSE(panel_.focused.empty());
  EXPECT_EQ(panel_.focused.back(), &editor_);
}

TEST_F(CodeEditorTest, WantsTabEnterAndArrows) {
  EXPECT_EQ(editor_.Send(ui::msg::kGetDlgCode), 135);
}

TEST_F(CodeEditorTest, FindsWholeWordsInItsText) {
  editor_.SetText("lookup lig {\n sub f i by f_i;\n} lig;");
  int32_t end = -1;
  EXPECT_EQ(editor_.FindWord("lig", 0, -1, &end), 7);
  EXPECT_EQ(end, 10);
  EXPECT_EQ(editor_.FindWord("lig", 8, -1, &end), -1);  // "lig;" is not the word
  EXPECT_EQ(editor_.FindWord("f", 0, -1, &end), 18);
  EXPECT_EQ(editor_.FindWord("f_i", 0, 25, &end), -1);
}

}  // namespace code_editor_test
