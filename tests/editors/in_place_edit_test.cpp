#include "editors/in_place_edit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/edit_view_support.h"
#include "platform/controls.h"
#include "resources/accelerators.h"

namespace {

namespace place_edit_test {

// The editor as the view makes it, with the view's commit watched: each
// commit records the text the view would take.
class WatchedPlaceEdit : public CPlaceEdit {
 public:
  std::vector<std::string> commits;

 protected:
  void CommitToOwner() override {
    commits.push_back(text);
    CPlaceEdit::CommitToOwner();
  }
};

constexpr ui::Rect kEditorPlace{60, 40, 210, 62};

// Commands of the frame's accelerators.
constexpr uint16_t kLetterCommand = 40123;
constexpr uint16_t kDeleteCommand = 40124;
constexpr uint16_t kLeftCommand = 40125;

}  // namespace place_edit_test

// The editor, a hidden child of the fixture's view as the view creates it,
// and a frame with accelerators on keys the editor must keep to itself.
class InPlaceEditTest : public editview::EditViewTest {
 protected:
  void SetUp() override {
    EditViewTest::SetUp();
    editor_ = std::make_unique<place_edit_test::WatchedPlaceEdit>();
    ASSERT_TRUE(editor_->Create(ui::control_class::kEdit, "",
                                ui::ws::kChild | ui::ws::kBorder | ui::es::kAutoHScroll, 0,
                                ui::Rect{0, 0, 30, 30}, view_, CEditWnd::kPlaceEditId));
    editor_->SetFont(g_DrawResources->Font(1));
    const ui::ACCEL_ENTRY keys[] = {
        {ui::kAccelVirtualKey, 'A', place_edit_test::kLetterCommand},
        {ui::kAccelVirtualKey, ui::vk::kDelete, place_edit_test::kDeleteCommand},
        {ui::kAccelVirtualKey, ui::vk::kLeft, place_edit_test::kLeftCommand},
    };
    accelerators_ = ui::CreateAccelTable(keys);
    frame_.SetAccelerators(accelerators_);
    view_->SetFocus();
    ui::testing::RunUntilIdle();
    frame_.Clear();
  }
  void TearDown() override {
    ui::testing::ResetInput();
    editor_.reset();
    frame_.SetAccelerators({});
    ui::DestroyAccelTable(accelerators_);
    EditViewTest::TearDown();
  }

  // What the view does to edit a name: text field, owner value, place, the
  // control's text all selected, shown, focused, the mouse captured.
  void BeginEditing(const std::string& name) {
    editor_->text = name;
    editor_->ownerValue = view_->glyphIndex;
    editor_->MoveWindow(place_edit_test::kEditorPlace);
    editor_->SetText(name);
    editor_->SetSel(0, -1);
    editor_->Show(ui::sw::kShow);
    editor_->SetFocus();
    editor_->SetCapture();
    ui::testing::RunUntilIdle();
    frame_.Clear();
  }

  void Press(uint32_t key) {
    ui::testing::KeyPress(key);
    ui::testing::RunUntilIdle();
  }

  std::vector<ui::WPARAM> FrameCommands() const {
    std::vector<ui::WPARAM> out;
    for (const editorstest::SentMessage& m : frame_.Of(ui::msg::kCommand))
      out.push_back(ui::LowWord(m.wParam));
    return out;
  }

  bool Editing() const {
    return editor_->IsVisible() && ui::Window::GetFocus() == editor_.get() &&
           ui::Window::GetCapture() == editor_.get();
  }

  std::unique_ptr<place_edit_test::WatchedPlaceEdit> editor_;
  ui::AccelTable accelerators_;
};

// Keys act only through their characters: letters, digits and Backspace
// edit; Left, Home and Delete make none and leave text and caret alone (the
// caret stays at the end, so the next letter lands there). The text field
// equals the control's text after every key.
TEST_F(InPlaceEditTest, KeysReachTheEditorOnlyAsCharacters) {
  BeginEditing("top");
  struct Step {
    const char* name;
    uint32_t key;
    const char* text;
  };
  const Step steps[] = {
      {"a letter replaces the selected name", 'A', "a"},
      {"a second letter", 'B', "ab"},
      {"Left does not move the caret", ui::vk::kLeft, "ab"},
      {"so the next letter comes last", 'C', "abc"},
      {"Home does not move it either", ui::vk::kHome, "abc"},
      {"nor does Delete delete", ui::vk::kDelete, "abc"},
      {"a digit", '7', "abc7"},
      {"Backspace", ui::vk::kBack, "abc"},
  };
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(editor_->GetText(), s.text) << s.name;
    EXPECT_EQ(editor_->text, s.text) << s.name;
    EXPECT_TRUE(Editing()) << s.name;
  }
  EXPECT_TRUE(editor_->commits.empty());
  EXPECT_EQ(editor_->Send(ui::msg::kGetDlgCode), CPlaceEdit::kDialogCode);
}

TEST_F(InPlaceEditTest, NoAcceleratorFiresWhileTheEditorHasTheFocus) {
  // The table is live while the view has the focus ...
  Press('A');
  Press(ui::vk::kDelete);
  EXPECT_EQ(FrameCommands(), (std::vector<ui::WPARAM>{place_edit_test::kLetterCommand,
                                                      place_edit_test::kDeleteCommand}));
  frame_.Clear();
  // ... and silent while the editor has it.
  BeginEditing("top");
  for (uint32_t key : {uint32_t('A'), ui::vk::kDelete, ui::vk::kLeft})
    Press(key);
  EXPECT_TRUE(FrameCommands().empty());
  EXPECT_EQ(editor_->text, "a");
}

// Every way the editing ends: the editor hides and gives back its capture,
// the view's commit runs with the last text typed, and the focus goes back
// to the view unless another window took it. Escape and a click outside do
// not commit themselves: the focus loss that follows does.
TEST_F(InPlaceEditTest, EveryEndHidesReleasesAndCommitsTheLastText) {
  ui::Edit other;
  ASSERT_TRUE(other.Create(ui::control_class::kEdit, "", ui::ws::kChild | ui::ws::kVisible, 0,
                           ui::Rect{0, 0, 50, 20}, &frame_, 77));
  editview::RecordingWindow elsewhere;
  ASSERT_TRUE(elsewhere.Create("SxAppTestWindow", "Elsewhere", ui::ws::kPopup | ui::ws::kVisible, 0,
                               ui::Rect{600, 100, 700, 200}, nullptr, 0));
  struct Ending {
    const char* name;
    std::function<void()> end;
    ui::Window* focus;
  };
  const Ending endings[] = {
      {"Enter", [&] { Press(ui::vk::kReturn); }, view_},
      {"Escape", [&] { Press(ui::vk::kEscape); }, view_},
      {"a click outside",
       [&] {
         ui::testing::Click(view_, ui::Point{300, 250});
         ui::testing::RunUntilIdle();
       },
       view_},
      {"another control takes the focus",
       [&] {
         other.SetFocus();
         ui::testing::RunUntilIdle();
       },
       &other},
      {"another window is activated",
       [&] {
         elsewhere.SetActive();
         ui::testing::RunUntilIdle();
       },
       nullptr},
  };
  for (const Ending& e : endings) {
    frame_.SetActive();
    view_->SetFocus();
    BeginEditing("top");
    Press('X');
    editor_->commits.clear();
    e.end();
    EXPECT_FALSE(editor_->IsVisible()) << e.name;
    EXPECT_NE(ui::Window::GetCapture(), editor_.get()) << e.name;
    EXPECT_FALSE(editor_->commits.empty()) << e.name;
    for (const std::string& committed : editor_->commits)
      EXPECT_EQ(committed, "x") << e.name;
    if (e.focus != nullptr) {
      EXPECT_EQ(ui::Window::GetFocus(), e.focus) << e.name;
    } else {
      EXPECT_EQ(ui::Window::GetActive(), &elsewhere) << e.name;
      EXPECT_NE(ui::Window::GetFocus(), editor_.get()) << e.name;
    }
  }
  elsewhere.Destroy();
  other.Destroy();
}

// A click inside only places the caret: the editing goes on, with the
// capture, and the next letter lands at the caret.
TEST_F(InPlaceEditTest, ClickInsideOnlyMovesTheCaret) {
  BeginEditing("abc");
  ui::testing::Click(editor_.get(), ui::Point{1, 5});
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(Editing());
  EXPECT_TRUE(editor_->commits.empty());
  Press('Z');
  EXPECT_EQ(editor_->text, "zabc");
  EXPECT_TRUE(Editing());
}

// The view's commit is reached through the parent, whatever the view does
// with it; an editor whose parent is not a view commits to nobody.
TEST_F(InPlaceEditTest, AnEditorOutsideAViewEndsWithoutAnOwner) {
  CPlaceEdit loose;
  ASSERT_TRUE(loose.Create(ui::control_class::kEdit, "", ui::ws::kChild | ui::ws::kVisible, 0,
                           ui::Rect{0, 0, 80, 20}, &frame_, CEditWnd::kPlaceEditId));
  loose.SetFocus();
  loose.SetCapture();
  ui::testing::KeyPress('Q');
  ui::testing::KeyPress(ui::vk::kReturn);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(loose.text, "q");
  EXPECT_FALSE(loose.IsVisible());
  EXPECT_EQ(ui::Window::GetFocus(), &frame_);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
}

}  // namespace
