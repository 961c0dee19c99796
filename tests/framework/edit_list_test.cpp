// The editable list in a dialog: its caption buttons and their tips, the
// keys and clicks that add, rename, delete and move entries, what the owner
// hears of each, and the operations before the list exists.
#include "framework/kiv_edit_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/kiv_button.h"
#include "framework/kiv_global_data.h"
#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "customize_input.h"

namespace edit_list_test {

namespace kel = kiv_edit_list;
namespace vk = ui::vk;
using ui::testing::Button;

// Drives a list control in a small dialog with simulated keys, clicks and direct calls, then
// compares its texts, selection and the owner's notifications with what is expected. The fixture
// binds the list to a dialog item, creates the dialog, adds the caption buttons and three entries,
// and empties the record of notifications, so that a test starts from alpha, beta, gamma and
// silence. Tests with a table of cases share one list, so they put its entries back between cases.
// The last test uses a list that has no window.
constexpr int kListItemId = 100;

// An owner that writes down what the list tells it.
class RecordingEditList : public CKIVEditList {
 public:
  std::vector<std::string> heard;
  // CanDeleteEntry gives this as its answer; false makes the Delete key leave the entry in place.
  bool allowDelete = true;

  // Selection changes are counted apart from heard. Adding or moving an entry also changes the
  // selection, and recording that in heard would upset the exact comparisons.
  void SelectionChanged() override { ++selectionChanges; }
  // The question is written down before the answer is given, so a refused deletion still leaves a
  // record such as "can-delete 1".
  bool CanDeleteEntry(int index) override {
    heard.push_back("can-delete " + std::to_string(index));
    return allowDelete;
  }
  void EntryAdded(int index) override { heard.push_back("added " + std::to_string(index)); }
  void EntryRenamed(int index) override { heard.push_back("renamed " + std::to_string(index)); }
  void EntryMovedUp(int index) override { heard.push_back("up " + std::to_string(index)); }
  void EntryMovedDown(int index) override { heard.push_back("down " + std::to_string(index)); }

  // Copies the texts in index order, so one comparison covers number, content and order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < EntryCount(); ++i)
      texts.push_back(EntryText(i));
    return texts;
  }
  // The check for a null list window comes first, so this can be asked before the list exists. An
  // open label editor is what counts as editing.
  bool Editing() const { return ListWindow() != nullptr && ListWindow()->GetEditControl(); }
  // One disabled button makes this false; with no buttons it is true. Inside this class Button is
  // the list's accessor, while in the tests below the plain name is the mouse button type.
  bool ButtonsEnabled() const {
    for (int i = 0; i < ButtonCount(); ++i)
      if (!Button(i)->IsEnabled()) return false;
    return true;
  }
  int selectionChanges = 0;
};

class EditListTest : public ::testing::Test {
 public:
  void SetUp() override {
    ui::testing::ResetPlatform();
    // Time moves only when a test advances it, so whether two clicks make a double-click does not
    // depend on how fast the test runs.
    ui::testing::UseManualClock();
    ui::testing::SetScreens({{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true}});
    // Horizontal dialog units are quarters of the base width and vertical ones eighths of the base
    // height, so with 4 by 8 a unit is one pixel and the 220 by 160 item has that size in pixels.
    ui::testing::SetDialogBaseUnits({4, 8});
    ui::DialogTemplate t;
    t.caption = "Tools";
    t.style = ui::ws::kPopup | ui::ws::kCaption | ui::ws::kVisible;
    t.units = {40, 40, 260, 200};
    t.items = {ui::dlgitem::Control(ui::control_class::kStatic, "&Menu contents:", kListItemId,
                                    {10, 10, 220, 160}, ui::ss::kLeft | ui::ws::kVisible)};
    // The binding has to be in place before the dialog is created, since creation is what attaches
    // the list to the item with this id.
    dialog.BindControl(kListItemId, &list);
    ASSERT_TRUE(dialog.CreateIndirect(t));
    // Buttons can be added only now that the list has its window; without one, adding a caption
    // button fails.
    ASSERT_TRUE(list.AddStandardButtons(kel::kAllButtons));
    for (const char* name : {"alpha", "beta", "gamma"})
      list.InsertEntry(name, 7);
    ui::testing::RunUntilIdle();
    // Drops whatever the set-up caused, so that tests compare only their own notifications.
    list.heard.clear();
  }
  void TearDown() override {
    // The windows go while the dialog and list objects both still exist. Left to the destructors,
    // the list would go first, being declared after the dialog.
    dialog.Destroy();
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }

  ui::ListView* List() { return list.ListWindow(); }
  void FocusList() {
    List()->SetFocus();
    ui::testing::RunUntilIdle();
  }
  void Press(uint32_t key, std::vector<uint32_t> modifiers = {}) { CustomizePressKey(key, modifiers); }
  void Type(const std::string& text) { CustomizeTypeText(text); }
  // The middle of an entry's label in the list's client coordinates.
  ui::Point LabelPoint(int index) {
    // The point lies 5 pixels into the label at half its height: a label from (0, 0) with its
    // bottom at 16 gives (5, 8).
    ui::Rect r;
    List()->GetItemRect(index, &r, ui::lvir::kLabel);
    return {r.left + 5, (r.top + r.bottom) / 2};
  }

  ui::Dialog dialog;
  RecordingEditList list;
};

TEST_F(EditListTest, CaptionButtonsStandRightToLeftWithTheirKeysInTheTips) {
  ASSERT_EQ(list.ButtonCount(), 4);
  ASSERT_NE(List(), nullptr);
  const ui::Rect client = list.GetClientRect();
  const ui::Rect caption = list.CaptionRect();
  EXPECT_EQ(caption.top, 0);
  EXPECT_EQ(caption.right, client.right);
  // The list fills what the caption leaves.
  EXPECT_EQ(List()->GetRectInParent(), (ui::Rect{0, caption.bottom, client.right, client.bottom}));

  const std::vector<std::string> tips = {"New (Ins)", "Delete (Delete)", "Move Item Up (Alt+Up)",
                                         "Move Item Down (Alt+Down)"};
  // The first button ends one pixel inside the caption, and each next one must end where the
  // previous begins. With a caption 220 wide and buttons 16 wide, the right edges would be 219,
  // 203, 187 and 171.
  int32_t right = caption.right - 1;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    CKIVButton* button = list.Button(i);
    ASSERT_NE(button->GetToolTip(), nullptr);
    // The tip is looked up by the button's address as a ui::Window. The static_cast comes first
    // because a base class part may have another address than the whole object.
    const auto tool = reinterpret_cast<uintptr_t>(static_cast<ui::Window*>(button));
    EXPECT_EQ(button->GetToolTip()->GetText(&list, tool), tips[size_t(i)]);
    const ui::Rect r = button->GetRectInParent();
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.top, caption.top + 1);
    EXPECT_EQ(r.bottom, caption.bottom - 1);
    right = r.left;
  }
  // The caption bar is at least a line of the control's text high.
  EXPECT_GE(caption.Height(), list.Button(0)->GetRectInParent().Height());
  // The column fills the list less its edges and a scroll bar.
  EXPECT_EQ(List()->GetColumnWidth(0), List()->GetClientRect().Width() -
                                           2 * ui::GetSystemMetric(ui::sm::kCxEdge) -
                                           ui::GetSystemMetric(ui::sm::kCxVScroll));
}

TEST_F(EditListTest, InsertNamesANewEntryThatAnEmptyNameOrEscapeRemoves) {
  struct Case {
    const char* name;
    std::function<void(EditListTest*)> finish;
    std::vector<std::string> texts;
    std::vector<std::string> heard;
  };
  // The "\r" in typed text is the Return key that accepts the name. The two cases that give no
  // name expect silence, as the owner hears of an entry only once it is named.
  const std::vector<Case> cases = {
      {"Named",
       [](EditListTest* t) { t->Type("fonts\r"); },
       {"alpha", "beta", "gamma", "fonts"},
       {"added 3"}},
      {"EmptyName", [](EditListTest* t) { t->Press(vk::kReturn); }, {"alpha", "beta", "gamma"}, {}},
      {"Escape",
       [](EditListTest* t) {
         t->Type("x");
         t->Press(vk::kEscape);
       },
       {"alpha", "beta", "gamma"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FocusList();
    Press(vk::kInsert);
    // The entry is already in the list, selected and open for editing, before it has a name; that
    // is why giving up must remove it again.
    EXPECT_EQ(list.EntryCount(), 4);
    EXPECT_TRUE(list.IsNamingNewEntry());
    EXPECT_EQ(list.SelectedEntry(), 3);
    ASSERT_TRUE(list.Editing());
    EXPECT_FALSE(list.ButtonsEnabled());
    c.finish(this);
    EXPECT_FALSE(list.Editing());
    EXPECT_FALSE(list.IsNamingNewEntry());
    EXPECT_TRUE(list.ButtonsEnabled());
    EXPECT_EQ(list.Texts(), c.texts);
    EXPECT_EQ(list.heard, c.heard);
    // Back to the three entries for the next case.
    while (list.EntryCount() > 3)
      list.DeleteEntry(3);
    list.heard.clear();
  }
}

TEST_F(EditListTest, MovesTakeTheSelectedEntryOnePlaceAndStopAtTheEnds) {
  struct Case {
    const char* name;
    int selected;
    std::function<void(EditListTest*)> act;
    std::vector<std::string> texts;
    int selectedAfter;
    std::vector<std::string> heard;
  };
  // Makes an action that presses the key with Alt held. The inner lambda copies k because it runs
  // long after this call has returned.
  auto key = [](uint32_t k) { return [k](EditListTest* t) { t->Press(k, {vk::kMenu}); }; };
  // Positions follow the caption order checked above: 2 is the button for up, 3 the one for down.
  auto button = [](int position) {
    return [position](EditListTest* t) {
      ui::testing::Click(t->list.Button(position), {4, 4});
      ui::testing::RunUntilIdle();
    };
  };
  // The index heard is the entry's new place. In AltUp, gamma at 2 changes places with beta, so
  // the selection becomes 1 and the owner hears "up 1". A move past an end changes nothing and is
  // not reported.
  const std::vector<Case> cases = {
      {"AltUp", 2, key(vk::kUp), {"alpha", "gamma", "beta"}, 1, {"up 1"}},
      {"AltDown", 0, key(vk::kDown), {"beta", "alpha", "gamma"}, 1, {"down 1"}},
      {"UpButton", 1, button(2), {"beta", "alpha", "gamma"}, 0, {"up 0"}},
      {"DownButton", 1, button(3), {"alpha", "gamma", "beta"}, 2, {"down 2"}},
      {"UpOnTheFirst", 0, key(vk::kUp), {"alpha", "beta", "gamma"}, 0, {}},
      {"UpButtonOnTheFirst", 0, button(2), {"alpha", "beta", "gamma"}, 0, {}},
      {"DownOnTheLast", 2, key(vk::kDown), {"alpha", "beta", "gamma"}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other entries carry 7, so finding 42 at the new index shows that the data travelled with
    // the text.
    list.SetEntryData(c.selected, 42);
    list.SelectEntry(c.selected);
    FocusList();
    list.heard.clear();
    c.act(this);
    EXPECT_EQ(list.Texts(), c.texts);
    EXPECT_EQ(list.SelectedEntry(), c.selectedAfter);
    // The data moves with its text.
    EXPECT_EQ(list.EntryData(c.selectedAfter), 42u);
    EXPECT_EQ(list.heard, c.heard);
    // The list keeps the focus after a button click.
    EXPECT_EQ(ui::Window::GetFocus(), List());
    // Back to the first order.
    const std::vector<std::string> first = {"alpha", "beta", "gamma"};
    // Texts and data are written back in place rather than moved back, which also clears the 42
    // before the next case.
    for (int i = 0; i < 3; ++i) {
      list.SetEntryText(i, first[size_t(i)]);
      list.SetEntryData(i, 7);
    }
  }
}

TEST_F(EditListTest, DeleteAsksTheOwnerAndTheSelectionStaysInPlace) {
  struct Case {
    const char* name;
    bool allow;
    int selected;
    std::vector<std::string> texts;
    int selectedAfter;
  };
  const std::vector<Case> cases = {
      {"Refused", false, 1, {"alpha", "beta", "gamma"}, 1},
      {"Middle", true, 1, {"alpha", "gamma"}, 1},
      {"Last", true, 2, {"alpha", "beta"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.allowDelete = c.allow;
    list.SelectEntry(c.selected);
    FocusList();
    list.heard.clear();
    Press(vk::kDelete);
    // The question is all the owner hears: a deletion that goes through sends no further
    // notification.
    EXPECT_EQ(list.heard, std::vector<std::string>{"can-delete " + std::to_string(c.selected)});
    EXPECT_EQ(list.Texts(), c.texts);
    // The index stays where it was if an entry still stands there: deleting beta at 1 selects
    // gamma, now at 1. Deleting the last entry, at 2, falls back to 1.
    EXPECT_EQ(list.SelectedEntry(), c.selectedAfter);
    // This must empty the list even after the refused case, with allowDelete still false. It
    // relies on DeleteEntry removing entries without heeding the owner's answer; otherwise the
    // loop would not end.
    while (list.EntryCount() > 0)
      list.DeleteEntry(0);
    for (const char* name : {"alpha", "beta", "gamma"})
      list.InsertEntry(name, 7);
  }
  // Nothing selected: the owner is not asked.
  list.ListWindow()->SetItemState(-1, 0, ui::lvis::kSelected);
  ASSERT_EQ(list.SelectedEntry(), -1);
  list.heard.clear();
  Press(vk::kDelete);
  EXPECT_TRUE(list.heard.empty());
  EXPECT_EQ(list.EntryCount(), 3);
}

TEST_F(EditListTest, RenamingKeepsAnOldEntryUnlessANameIsGiven) {
  struct Case {
    const char* name;
    std::function<void(EditListTest*)> start;
    std::string typed;  // empty: the name is cleared
    std::string result;
    std::vector<std::string> heard;
  };
  auto press = [](uint32_t k) { return [k](EditListTest* t) { t->Press(k); }; };
  // Function key codes are consecutive, so kF1 + 1 is F2. F2Emptied differs from an emptied new
  // entry: the old entry stays and keeps "beta", and the owner hears nothing.
  const std::vector<Case> cases = {
      {"Space", press(vk::kSpace), "delta\r", "delta", {"renamed 1"}},
      {"F2", press(vk::kF1 + 1), "epsilon\r", "epsilon", {"renamed 1"}},
      {"F2Emptied", press(vk::kF1 + 1), "", "beta", {}},
      {"DoubleClickOnAnotherEntry",
       [](EditListTest* t) {
         // The first click selects; the second, a double-click, renames.
         t->list.SelectEntry(0);
         const ui::Point p = t->LabelPoint(1);
         // Both clicks fall on the same point with the clock standing still, so the second counts
         // as a double-click.
         ui::testing::Click(t->List(), p);
         ui::testing::Click(t->List(), p);
         ui::testing::RunUntilIdle();
       },
       "zeta\r",
       "zeta",
       {"renamed 1"}},
      {"HeldClickOnTheSelectedLabel",
       [](EditListTest* t) {
         // Entry 1 was selected before the case began, so a single click on its label is enough to
         // start renaming.
         ui::testing::Click(t->List(), t->LabelPoint(1));
         ui::testing::RunUntilIdle();
       },
       "eta\r",
       "eta",
       {"renamed 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.SetEntryText(1, "beta");
    list.SelectEntry(1);
    FocusList();
    // Past the double-click time, so that the clicks of one case stand alone.
    ui::testing::AdvanceClock(2000);
    list.heard.clear();
    c.start(this);
    ASSERT_TRUE(list.Editing());
    EXPECT_FALSE(list.IsNamingNewEntry());
    // The editor takes the control's width less 10 pixels.
    EXPECT_EQ(List()->GetEditControl()->GetWindowRect().Width(), list.GetClientRect().Width() - 10);
    if (c.typed.empty())
      List()->GetEditControl()->SetText("");
    else
      Type(c.typed);
    // Typed names end in Return and have closed the editor already. Only the emptied case still
    // needs the key; in the others it would go to the list itself.
    if (list.Editing()) Press(vk::kReturn);
    EXPECT_EQ(list.EntryText(1), c.result);
    EXPECT_EQ(list.EntryCount(), 3);
    EXPECT_EQ(list.heard, c.heard);
  }
}

TEST_F(EditListTest, ClicksThatDoNotRename) {
  // A press on the selected label dragged away before the release.
  list.SelectEntry(1);
  FocusList();
  const ui::Point p = LabelPoint(1);
  ui::testing::MouseDown(List(), Button::kLeft, p);
  // The pointer moves 30 pixels with the button down, so the release no longer completes a click
  // on the label.
  ui::testing::MouseMove(List(), {p.x + 30, p.y});
  ui::testing::MouseUp(List(), Button::kLeft, {p.x + 30, p.y});
  ui::testing::RunUntilIdle();
  // Gives a delayed rename the time to show itself before the check, and keeps the next click from
  // pairing with this press as a double-click.
  ui::testing::AdvanceClock(2000);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(list.Editing());

  // A click on an entry that was not selected only selects it.
  ui::testing::Click(List(), LabelPoint(2));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(list.SelectedEntry(), 2);
  EXPECT_FALSE(list.Editing());
  EXPECT_EQ(list.EntryCount(), 3);
}

TEST_F(EditListTest, DoubleClickWithoutASelectionStartsANewEntry) {
  // Index -1 stands for all items; state 0 under the selected mask clears the selection from each
  // of them.
  List()->SetItemState(-1, 0, ui::lvis::kSelected);
  FocusList();
  const ui::Rect client = List()->GetClientRect();
  // Five pixels above the bottom edge lies below the three entries, so the clicks hit none of
  // them.
  const ui::Point below = {client.Width() / 2, client.bottom - 5};
  ui::testing::Click(List(), below);
  ui::testing::Click(List(), below);
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(list.Editing());
  EXPECT_TRUE(list.IsNamingNewEntry());
  Type("theta\r");
  EXPECT_EQ(list.Texts(), (std::vector<std::string>{"alpha", "beta", "gamma", "theta"}));
  EXPECT_EQ(list.heard, std::vector<std::string>{"added 3"});
}

TEST_F(EditListTest, SelectionChangesReachTheOwner) {
  // The set-up has already caused changes of its own, so counting starts afresh.
  list.selectionChanges = 0;
  list.SelectEntry(2);
  // At least one, because a single move of the selection may be reported more than once, for the
  // entry losing it and the one gaining it.
  EXPECT_GE(list.selectionChanges, 1);
  const int before = list.selectionChanges;
  list.SelectEntry(2);  // no change
  EXPECT_EQ(list.selectionChanges, before);
}

// Uses no fixture, so the list is never bound to a dialog. Queries must return their empty values
// (-1, 0, "" or false), and the other calls must return without effect.
TEST(EditListWithoutWindowTest, EveryOperationIsHarmless) {
  RecordingEditList list;
  EXPECT_EQ(list.InsertEntry("a", 1), -1);
  EXPECT_FALSE(list.DeleteEntry(0));
  EXPECT_EQ(list.EntryCount(), 0);
  EXPECT_EQ(list.SelectedEntry(), -1);
  EXPECT_EQ(list.EntryText(0), "");
  EXPECT_EQ(list.EntryData(0), 0u);
  list.SelectEntry(0);
  list.SetEntryText(0, "b");
  list.SetEntryData(0, 2);
  list.RenameEntry(0);
  list.StartNewEntry();
  list.ButtonClicked(0);
  EXPECT_FALSE(list.AddCaptionButton(kel::kNewBitmap, "New"));
  EXPECT_EQ(list.ListWindow(), nullptr);
  // Neither the attempted deletion nor the attempted renaming may reach the owner, so not even
  // "can-delete" is recorded.
  EXPECT_TRUE(list.heard.empty());
}

}  // namespace edit_list_test
