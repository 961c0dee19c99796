// List boxes, check list boxes and combo boxes: what they tell their parent
// for simulated input, owner drawing, sorting, selection, layout and the
// answers to bad indexes.
#include "platform/controls_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::ComboBox;
using ui::ListBox;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace lb = ui::lb;
namespace lbs = ui::lbs;
namespace lbn = ui::lbn;
namespace cb = ui::cb;
namespace cbs = ui::cbs;
namespace cbn = ui::cbn;
namespace vk = ui::vk;
namespace t = ui::testing;

// One notification as the parent hears it. The tests compare whole vectors of these, so a missing,
// extra or swapped notification fails as surely as a wrong code.
struct Command {
  int id;
  int code;
  bool operator==(const Command& o) const { return id == o.id && code == o.code; }
};
// Lets gtest print the ids and codes when a comparison of command vectors fails, instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Command& c) {
  return os << "{" << c.id << ", " << c.code << "}";
}

// The parent: records what its controls tell it and answers owner-draw
// requests (items measure 20 pixels, variable items 10 + 5 x data). A test
// may give it something to do once, when a message it waits for comes (the
// function answers true when it acted), before it answers as usual.
class Host : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    // The acting flag stops the hook from being entered again. What it does, such as deleting an
    // item, can send further messages to this same window; those skip the hook and are recorded
    // and answered below as usual.
    if (once && !acting) {
      acting = true;
      // Calling a copy keeps the callable alive even if something it does assigns to once. A
      // function assigned during the call is cleared too when the answer is true.
      const auto act = once;
      const bool acted = act(message, wParam, lParam);
      acting = false;
      // An answer of false leaves the hook armed, so it can pass over unrelated messages until the
      // one it waits for arrives.
      if (acted) once = nullptr;
    }
    switch (message) {
      case msg::kCommand:
        // Commands with id 0 are not recorded. The high word goes through int16_t so that a
        // negative code keeps its sign: 0xFFFE is stored as -2, not 65534.
        if (ui::LowWord(wParam) != 0)
          commands.push_back({ui::LowWord(wParam), int(int16_t(ui::HighWord(wParam)))});
        break;
      case msg::kDrawItem:
        // The structure is copied because lParam points at the sender's data and the tests look at
        // it after the message has returned. The copy is shallow: its window pointer may outlive
        // the control and is fit only for comparing then.
        draws.push_back(*reinterpret_cast<ui::DrawItemInfo*>(lParam));
        return 1;
      case msg::kMeasureItem: {
        auto* info = reinterpret_cast<ui::MeasureItemInfo*>(lParam);
        // Recorded before the height is filled in, so the test sees the question as the control
        // put it, not the answer.
        measures.push_back(*info);
        // With variable heights the datum sets the size: data 1, 4 and 2 give 15, 30 and 20
        // pixels.
        info->itemHeight = variableHeights ? uint32_t(10 + 5 * info->itemData) : 20;
        return 1;
      }
      case msg::kDeleteItem:
        deletes.push_back(*reinterpret_cast<ui::DeleteItemInfo*>(lParam));
        return 1;
      case msg::kCompareItem: {
        auto* info = reinterpret_cast<ui::CompareItemInfo*>(lParam);
        compares.push_back(*info);
        // A three-way answer that sorts by ascending datum. Sorted lists without strings get their
        // order from here, so turning the signs round would reverse what the sorting tests expect.
        return info->itemData1 < info->itemData2 ? -1 : info->itemData1 > info->itemData2 ? 1 : 0;
      }
      case msg::kVKeyToItem:
      case msg::kCharToItem:
        // The low word carries the key or the character, the high word the caret's index at the
        // time of asking.
        keys.push_back({message, ui::LowWord(wParam), ui::HighWord(wParam)});
        return message == msg::kCharToItem ? charAnswer : keyAnswer;
      default:
        break;
    }
    return DefaultProc(message, wParam, lParam);
  }
  // One question put to the parent about a key. The message is kept with it because a key and the
  // character it produces are asked about separately.
  struct Key {
    uint32_t message;
    uint32_t key;
    uint32_t caret;
    bool operator==(const Key& o) const {
      return message == o.message && key == o.key && caret == o.caret;
    }
  };
  std::vector<Key> keys;
  // Gets the message's three parameters. Tests store lambdas here that hold references to their
  // locals, so it must have fired or been set to null before those locals go out of scope.
  std::function<bool(uint32_t, WPARAM, LPARAM)> once;
  bool acting = false;
  // What the parent replies to a key: -1 lets the list handle it, -2 says the parent has dealt
  // with it, and zero or more names the item to select.
  LRESULT keyAnswer = -1;
  LRESULT charAnswer = -1;
  // Forgets the recorded messages but leaves keys, once, the two answers and variableHeights as
  // they are. A test that looks at keys has to clear them itself.
  void Clear() {
    commands.clear();
    draws.clear();
    measures.clear();
    deletes.clear();
    compares.clear();
  }
  std::vector<Command> commands;
  std::vector<ui::DrawItemInfo> draws;
  std::vector<ui::MeasureItemInfo> measures;
  std::vector<ui::DeleteItemInfo> deletes;
  std::vector<ui::CompareItemInfo> compares;
  // Has to be set before the items are added, since a variable-height item is measured when it is
  // added.
  bool variableHeights = false;
};

// Gives each test a fresh platform, a 500 by 400 host window and helpers that make controls in it.
// The helpers return null on failure, and what they make lives as a child of host until it is
// destroyed.
class ListControlsTest : public ::testing::Test {
 public:
  void SetUp() override {
    control_host::StartPlatform("SxListsHost");
    t::ResetInput();
    ASSERT_TRUE(control_host::OpenHost(host, "SxListsHost", Rect{0, 0, 500, 400}));
  }
  // Runs before the fixture's members are destroyed, so host still exists while the input state
  // and the platform are reset.
  void TearDown() override {
    t::ResetInput();
    t::ResetPlatform();
  }

 public:
  // A list box of its own class, made by name as a dialog would.
  ListBox* MakeList(uint32_t style, const std::vector<std::string>& texts, int id = 7,
                    Rect rect = Rect{10, 10, 160, 130}) {
    // The texts go in one by one after creation, so a sorting style decides each place as it would
    // for a running program. The caller does not own the result: tests end it with Destroy and do
    // not delete it.
    auto* w = ui::CreateWindowOfClass(ui::control_class::kListBox, "",
                                      ws::kChild | ws::kVisible | style, 0, rect, &host, id);
    // Null covers both a failed creation and a window of another C++ type, so a single ASSERT_NE
    // in the test catches either.
    auto* list = dynamic_cast<ListBox*>(w);
    if (!list) return nullptr;
    for (const std::string& s : texts)
      list->AddString(s);
    return list;
  }
  // Id 8 keeps its notifications apart from those of a plain list, which has 7 by default, and of
  // a combo, which has 9.
  ui::CheckListBox* MakeCheckList(uint32_t style, const std::vector<std::string>& texts,
                                  int id = 8) {
    auto* w = ui::CreateWindowOfClass(ui::control_class::kCheckListBox, "",
                                      ws::kChild | ws::kVisible | style, 0, Rect{10, 10, 160, 130},
                                      &host, id);
    auto* list = dynamic_cast<ui::CheckListBox*>(w);
    if (!list) return nullptr;
    for (const std::string& s : texts)
      list->AddString(s);
    return list;
  }
  // For a drop-down the 150 pixels of height are mostly room for the list; the window itself keeps
  // just the height of its field.
  ComboBox* MakeCombo(uint32_t style, const std::vector<std::string>& texts, int id = 9) {
    auto* w = ui::CreateWindowOfClass(ui::control_class::kComboBox, "",
                                      ws::kChild | ws::kVisible | ws::kVScroll | style, 0,
                                      Rect{200, 10, 350, 160}, &host, id);
    auto* combo = dynamic_cast<ComboBox*>(w);
    if (!combo) return nullptr;
    for (const std::string& s : texts)
      combo->AddString(s);
    return combo;
  }

  // The centre of an item, in the list's client coordinates.
  static Point ItemCentre(ListBox* list, int index) {
    // The result of GetItemRect is not looked at, so the index must be one the list has. A rect of
    // {0, 40, 40, 60} gives the point {20, 50}.
    Rect r;
    list->GetItemRect(index, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A click that is never taken for the second half of a double click.
  static void ClickItem(ListBox* list, int index, int32_t x = -1) {
    // Two seconds on the test clock separate this click from the one before it. Without that,
    // repeated clicks on one item would arrive as a double click and change the notifications.
    t::AdvanceClock(2000);
    Point p = ItemCentre(list, index);
    // A given x moves the click sideways within the same row, which is how tests aim at a check
    // box. The default of -1 keeps the centre, over the text.
    if (x >= 0) p.x = x;
    t::Click(list, p);
    t::RunUntilIdle();
  }
  // Takes a key code, so letters are given in upper case; without Shift the character that arrives
  // is lower case. Running until idle lets the key, its character and their effects finish before
  // the test looks.
  static void Press(uint32_t key) {
    t::KeyPress(key);
    t::RunUntilIdle();
  }

  Host host;
};

// The texts are in alphabetical order and start with different letters, and tests rely on it: 'D'
// finds index 3 and 'E' index 4 without doubt. Reordering or adding texts changes the indexes
// expected throughout.
const std::vector<std::string> kFruit = {"apple", "banana", "cherry", "damson", "elder"};

// ---------------------------------------------------------------------------
// The notifications each control sends for simulated input.

TEST_F(ListControlsTest, NotificationsForSimulatedInput) {
  // One scenario: make creates the control, input drives it, and expected is the exact sequence of
  // commands that input alone may cause. The after check runs while the control still exists and
  // may be null.
  struct Row {
    const char* name;
    std::function<Window*(ListControlsTest*)> make;
    std::function<void(Window*)> input;
    std::vector<Command> expected;
    std::function<void(Window*)> after;
  };
  // Each of these three returns a factory rather than a window, so a control is created when its
  // row runs and not while the table is built. The style is captured by value because the outer
  // call has ended by then.
  auto list = [](uint32_t style) {
    return [style](ListControlsTest* f) { return f->MakeList(style, kFruit); };
  };
  auto checks = [](uint32_t style) {
    return [style](ListControlsTest* f) { return f->MakeCheckList(style, kFruit); };
  };
  auto combo = [](uint32_t style) {
    return [style](ListControlsTest* f) { return f->MakeCombo(style, kFruit); };
  };
  // The casts are unchecked; each row must pair them with the right factory. Reading a check list
  // as a ListBox is fine, because CheckListBox derives from it.
  auto asList = [](Window* w) { return static_cast<ListBox*>(w); };
  auto asCombo = [](Window* w) { return static_cast<ComboBox*>(w); };
  auto asChecks = [](Window* w) { return static_cast<ui::CheckListBox*>(w); };
  const int32_t checkX = 5;  // inside the check box of a check list item

  const std::vector<Row> rows = {
      {"click an item",
       list(lbs::kNotify),
       [&](Window* w) { ClickItem(asList(w), 2); },
       {{7, lbn::kSelChange}},
       [&](Window* w) { EXPECT_EQ(asList(w)->GetCurSel(), 2); }},
      {"click the selected item again",
       list(lbs::kNotify),
       [&](Window* w) {
         // Selecting from code is not reported, and the click then finds the item already
         // selected. Hence the empty list of expected commands.
         asList(w)->SetCurSel(2);
         ClickItem(asList(w), 2);
       },
       {},
       nullptr},
      {"click without the notify style",
       list(0),
       [&](Window* w) { ClickItem(asList(w), 2); },
       {},
       [&](Window* w) { EXPECT_EQ(asList(w)->GetCurSel(), 2); }},
      {"double click",
       list(lbs::kNotify),
       [&](Window* w) {
         // The clock moves once, before the pair, so the first click stands apart from earlier
         // input while the second falls within the double-click time. The first changes the
         // selection and the second reports just the double click.
         t::AdvanceClock(2000);
         t::Click(w, ItemCentre(asList(w), 3));
         t::Click(w, ItemCentre(asList(w), 3));
         t::RunUntilIdle();
       },
       {{7, lbn::kSelChange}, {7, lbn::kDblClk}},
       nullptr},
      {"arrow key",
       list(lbs::kNotify),
       [&](Window* w) {
         // Places the caret as well as the selection, so the arrow moves from 1 to 2.
         asList(w)->SetCurSel(1);
         Press(vk::kDown);
       },
       {{7, lbn::kSelChange}},
       [&](Window* w) { EXPECT_EQ(asList(w)->GetCurSel(), 2); }},
      {"type-ahead",
       list(lbs::kNotify),
       [&](Window*) {
         t::KeyPress('D');
         t::RunUntilIdle();
       },
       {{7, lbn::kSelChange}},
       [&](Window* w) { EXPECT_EQ(asList(w)->GetCurSel(), 3); }},
      {"focus leaves", list(0), [&](Window*) { host.SetFocus(); }, {{7, lbn::kKillFocus}}, nullptr},
      {"click a check box",
       checks(0),
       [&](Window* w) { ClickItem(asList(w), 1, checkX); },
       {{8, ui::clb::kCheckChange}},
       [&](Window* w) {
         // This list lacks the notify style, so the selection moves to item 1 in silence, while
         // the change of the check is told regardless.
         EXPECT_EQ(asChecks(w)->GetCheck(1), 1);
         EXPECT_EQ(asChecks(w)->GetCurSel(), 1);
       }},
      {"click a check box of a notifying list",
       checks(lbs::kNotify),
       [&](Window* w) { ClickItem(asList(w), 3, checkX); },
       {{8, lbn::kSelChange}, {8, ui::clb::kCheckChange}},
       [&](Window* w) {
         // With the notify style the selection is told before the check, so a parent hearing of
         // the check already finds the right row current.
         EXPECT_EQ(asChecks(w)->GetCheck(3), 1);
         EXPECT_EQ(asChecks(w)->GetCurSel(), 3);
       }},
      {"click the check box of the selected item",
       checks(lbs::kNotify),
       [&](Window* w) {
         // With the row selected beforehand, the click has no selection change to report and the
         // check change stands alone.
         asList(w)->SetCurSel(3);
         ClickItem(asList(w), 3, checkX);
       },
       {{8, ui::clb::kCheckChange}},
       [&](Window* w) { EXPECT_EQ(asChecks(w)->GetCheck(3), 1); }},
      {"space on the caret item",
       checks(0),
       [&](Window* w) {
         // Space acts on the caret item, and selecting item 3 puts the caret there.
         asList(w)->SetCurSel(3);
         Press(vk::kSpace);
       },
       {{8, ui::clb::kCheckChange}},
       [&](Window* w) { EXPECT_EQ(asChecks(w)->GetCheck(3), 1); }},
      {"click a check list's text",
       checks(lbs::kNotify),
       [&](Window* w) { ClickItem(asList(w), 1); },
       {{8, lbn::kSelChange}},
       [&](Window* w) {
         // The click lands at the centre of the row, well past the check box, so it selects the
         // item and leaves its check at 0.
         EXPECT_EQ(asChecks(w)->GetCheck(1), 0);
         EXPECT_EQ(asChecks(w)->GetCurSel(), 1);
       }},
      {"click the check of a disabled item",
       checks(0),
       [&](Window* w) {
         // Disabling applies to the one item, not to the list. Its check stays at 0 and the parent
         // is told nothing.
         asChecks(w)->Enable(1, false);
         ClickItem(asList(w), 1, checkX);
       },
       {},
       [&](Window* w) { EXPECT_EQ(asChecks(w)->GetCheck(1), 0); }},
      {"combo: F4 then click an item",
       combo(cbs::kDropDownList),
       [&](Window* w) {
         // The codes of the function keys are consecutive, so F1 plus three is F4, which opens and
         // closes a combo's list.
         Press(vk::kF1 + 3);
         // A failed ASSERT leaves only this lambda, which keeps the click away from a closed list.
         // The row's command comparison and after check still run.
         ASSERT_TRUE(asCombo(w)->GetDroppedState());
         ClickItem(asCombo(w)->list(), 2);
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelChange}, {9, cbn::kSelEndOk}, {9, cbn::kCloseUp}},
       [&](Window* w) {
         EXPECT_FALSE(asCombo(w)->GetDroppedState());
         EXPECT_EQ(asCombo(w)->GetCurSel(), 2);
         EXPECT_EQ(w->GetText(), "cherry");
       }},
      {"combo: F4 then Esc",
       combo(cbs::kDropDownList),
       [&](Window*) {
         Press(vk::kF1 + 3);
         Press(vk::kEscape);
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelEndCancel}, {9, cbn::kCloseUp}},
       [&](Window* w) { EXPECT_FALSE(asCombo(w)->GetDroppedState()); }},
      {"combo: arrow in the open list, then Esc",
       combo(cbs::kDropDownList),
       [&](Window* w) {
         // Set from code and so not reported; it gives Esc a selection to return to.
         asCombo(w)->SetCurSel(0);
         Press(vk::kF1 + 3);
         Press(vk::kDown);
         // In the open list the arrow changes the combo's selection at once, before anything is
         // confirmed. That is why Esc has something to undo.
         EXPECT_EQ(asCombo(w)->GetCurSel(), 1);
         Press(vk::kEscape);
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelChange}, {9, cbn::kSelEndCancel}, {9, cbn::kCloseUp}},
       // Cancelling goes back to the selection the list opened with.
       [&](Window* w) {
         EXPECT_EQ(asCombo(w)->GetCurSel(), 0);
         EXPECT_EQ(w->GetText(), "apple");
       }},
      {"combo: Alt+Down, Down, Return",
       combo(cbs::kDropDownList),
       [&](Window*) {
         // With Alt held, Down opens the list and leaves the selection alone. Alt is released and
         // the queue emptied before the second Down, which is then a plain arrow and moves the
         // selection from none to item 0.
         t::KeyDown(vk::kMenu);
         Press(vk::kDown);
         t::KeyUp(vk::kMenu);
         t::RunUntilIdle();
         Press(vk::kDown);
         Press(vk::kReturn);
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelChange}, {9, cbn::kSelEndOk}, {9, cbn::kCloseUp}},
       [&](Window* w) { EXPECT_EQ(asCombo(w)->GetCurSel(), 0); }},
      {"combo: arrow in a closed drop-down list",
       combo(cbs::kDropDownList),
       [&](Window* w) {
         // With the list closed there is no later confirmation to wait for, so the arrow's change
         // is followed at once by kSelEndOk.
         asCombo(w)->SetCurSel(1);
         Press(vk::kDown);
       },
       {{9, cbn::kSelChange}, {9, cbn::kSelEndOk}},
       [&](Window* w) {
         EXPECT_EQ(asCombo(w)->GetCurSel(), 2);
         EXPECT_FALSE(asCombo(w)->GetDroppedState());
       }},
      {"combo: type-ahead",
       combo(cbs::kDropDownList),
       [&](Window*) { Press('E'); },
       {{9, cbn::kSelChange}, {9, cbn::kSelEndOk}},
       [&](Window* w) { EXPECT_EQ(asCombo(w)->GetCurSel(), 4); }},
      {"combo: click opens, click outside cancels",
       combo(cbs::kDropDownList),
       [&](Window* w) {
         t::AdvanceClock(2000);
         // A point in the field, given in the combo's client coordinates; clicking there opens a
         // drop-down list.
         t::Click(w, Point{10, 5});
         t::RunUntilIdle();
         EXPECT_TRUE(asCombo(w)->GetDroppedState());
         t::AdvanceClock(2000);
         // Near the host's lower left corner, away from the combo and its open list. The click
         // cancels, so kSelEndCancel comes before kCloseUp.
         t::Click(&host, Point{5, 390});
         t::RunUntilIdle();
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelEndCancel}, {9, cbn::kCloseUp}},
       [&](Window* w) { EXPECT_FALSE(asCombo(w)->GetDroppedState()); }},
      {"combo: losing the focus closes the list",
       combo(cbs::kDropDownList),
       [&](Window*) {
         // The list must be open when the focus goes: the cancel and the closing are told first
         // and the loss of focus last.
         Press(vk::kF1 + 3);
         host.SetFocus();
         t::RunUntilIdle();
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelEndCancel}, {9, cbn::kCloseUp}, {9, cbn::kKillFocus}},
       [&](Window* w) { EXPECT_FALSE(asCombo(w)->GetDroppedState()); }},
      {"combo: typing in a drop-down's edit",
       combo(cbs::kDropDown),
       [&](Window*) {
         // Each character brings an update and then a change, so two keys make four notifications.
         // Typing selects no item, so the current selection stays at -1.
         Press('X');
         Press('Y');
       },
       {{9, cbn::kEditUpdate}, {9, cbn::kEditChange}, {9, cbn::kEditUpdate}, {9, cbn::kEditChange}},
       [&](Window* w) {
         EXPECT_EQ(w->GetText(), "xy");
         EXPECT_EQ(asCombo(w)->GetCurSel(), -1);
       }},
      {"combo: arrow in a closed drop-down's edit",
       combo(cbs::kDropDown),
       [&](Window*) { Press(vk::kDown); },
       {{9, cbn::kSelChange}, {9, cbn::kSelEndOk}},
       [&](Window* w) {
         // Nothing was selected, so Down goes to item 0. The edit's text and the combo's own text
         // must follow the selection together.
         EXPECT_EQ(asCombo(w)->GetCurSel(), 0);
         EXPECT_EQ(asCombo(w)->edit()->GetText(), "apple");
         EXPECT_EQ(w->GetText(), "apple");
       }},
      {"combo: F4 and Esc in a drop-down's edit",
       combo(cbs::kDropDown),
       [&](Window* w) {
         // The keys go to the edit, which has the focus, yet F4 and Esc still work the combo.
         // Afterwards the focus must still be in the edit.
         Press(vk::kF1 + 3);
         EXPECT_TRUE(asCombo(w)->GetDroppedState());
         Press(vk::kEscape);
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelEndCancel}, {9, cbn::kCloseUp}},
       [&](Window* w) { EXPECT_EQ(Window::GetFocus(), asCombo(w)->edit()); }},
      {"combo: the drop button, then an item",
       combo(cbs::kDropDown),
       [&](Window* w) {
         // Six pixels in from the right edge at half height hits the drop button; the edit takes
         // up the space to its left.
         const Rect c = w->GetClientRect();
         t::AdvanceClock(2000);
         t::Click(w, Point{c.right - 6, c.bottom / 2});
         t::RunUntilIdle();
         ClickItem(asCombo(w)->list(), 4);
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelChange}, {9, cbn::kSelEndOk}, {9, cbn::kCloseUp}},
       [&](Window* w) { EXPECT_EQ(asCombo(w)->edit()->GetText(), "elder"); }},
      {"combo: focus leaves a drop-down's edit",
       combo(cbs::kDropDown),
       [&](Window*) {
         // The focus sits in the edit inside the combo, but the parent hears of its loss once and
         // under the combo's id.
         host.SetFocus();
         t::RunUntilIdle();
       },
       {{9, cbn::kKillFocus}},
       nullptr},
      {"combo: typing in a simple combo",
       combo(cbs::kSimple),
       [&](Window*) { Press('Q'); },
       {{9, cbn::kEditUpdate}, {9, cbn::kEditChange}},
       [&](Window* w) { EXPECT_EQ(w->GetText(), "q"); }},
      {"combo: simple list click",
       combo(cbs::kSimple),
       [&](Window* w) { ClickItem(asCombo(w)->list(), 3); },
       {{9, cbn::kSelChange}, {9, cbn::kSelEndOk}},
       [&](Window* w) { EXPECT_EQ(asCombo(w)->GetCurSel(), 3); }},
      {"combo: simple list double click",
       combo(cbs::kSimple),
       [&](Window* w) {
         // A simple combo shows its list permanently, so opening and closing notices are absent
         // here. The first click selects and the second, within the double-click time, adds
         // kDblClk.
         t::AdvanceClock(2000);
         t::Click(asCombo(w)->list(), ItemCentre(asCombo(w)->list(), 1));
         t::Click(asCombo(w)->list(), ItemCentre(asCombo(w)->list(), 1));
         t::RunUntilIdle();
       },
       {{9, cbn::kSelChange}, {9, cbn::kSelEndOk}, {9, cbn::kDblClk}},
       nullptr},
      {"combo: Down opens with the extended interface",
       combo(cbs::kDropDownList),
       [&](Window* w) {
         // In this mode Down on a closed combo opens the list instead of moving the selection.
         // Return then confirms without a kSelChange, and the selection is still -1.
         asCombo(w)->SetExtendedUI(true);
         EXPECT_TRUE(asCombo(w)->GetExtendedUI());
         Press(vk::kDown);
         EXPECT_TRUE(asCombo(w)->GetDroppedState());
         Press(vk::kReturn);
       },
       {{9, cbn::kDropDown}, {9, cbn::kSelEndOk}, {9, cbn::kCloseUp}},
       [&](Window* w) { EXPECT_EQ(asCombo(w)->GetCurSel(), -1); }},
  };
  // Each control is given the focus and its messages are worked off before Clear, so the notice of
  // gaining focus is not counted as part of the row. Whatever destroying it reports is dropped by
  // the next row's Clear.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Window* w = row.make(this);
    // Unlike a failure inside a row's lambda, this one ends the whole test, and the remaining rows
    // do not run.
    ASSERT_NE(w, nullptr);
    w->SetFocus();
    t::RunUntilIdle();
    host.Clear();
    row.input(w);
    EXPECT_EQ(host.commands, row.expected);
    if (row.after) row.after(w);
    // Rows reuse the same ids and places, so the old control has to go before the next one is
    // made.
    w->Destroy();
    t::RunUntilIdle();
  }
}

TEST_F(ListControlsTest, FocusNotificationsDoNotNeedTheNotifyStyle) {
  ListBox* list = MakeList(0, kFruit);
  ComboBox* combo = MakeCombo(cbs::kDropDownList, kFruit);
  // The focus goes to the list, the combo and back. At each move the control losing it reports
  // before the one gaining it, which gives five notices for three calls.
  list->SetFocus();
  combo->SetFocus();
  list->SetFocus();
  t::RunUntilIdle();
  EXPECT_EQ(host.commands, (std::vector<Command>{{7, lbn::kSetFocus},
                                                 {7, lbn::kKillFocus},
                                                 {9, cbn::kSetFocus},
                                                 {9, cbn::kKillFocus},
                                                 {7, lbn::kSetFocus}}));
}

// ---------------------------------------------------------------------------
// Owner drawing.

TEST_F(ListControlsTest, FixedOwnerDrawMeasuresOnceAndDrawsEachItemWithItsState) {
  ListBox* list = MakeList(lbs::kOwnerDrawFixed, {});
  ASSERT_NE(list, nullptr);
  // With a fixed height the parent is asked while the list is being created, before there is an
  // item. The answer of 20 then serves the items added below, so the count stays at one.
  ASSERT_EQ(host.measures.size(), 1u);
  EXPECT_EQ(host.measures[0].controlType, ui::odt::kListBox);
  EXPECT_EQ(host.measures[0].controlId, 7u);
  for (uintptr_t data : {100u, 200u, 300u})
    list->AddItem(data);
  EXPECT_EQ(host.measures.size(), 1u);
  EXPECT_EQ(list->GetItemHeight(0), 20);
  list->SetCurSel(1);
  list->SetFocus();
  // Drops whatever was drawn for the selection and the focus, so the counts below concern the full
  // repaint alone.
  host.Clear();
  list->Invalidate();
  t::RunUntilIdle();
  ASSERT_EQ(host.draws.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ui::DrawItemInfo& d = host.draws[i];
    EXPECT_EQ(d.controlType, ui::odt::kListBox);
    EXPECT_EQ(d.controlId, 7u);
    EXPECT_EQ(d.itemId, i);
    EXPECT_EQ(d.itemAction, ui::oda::kDrawEntire);
    EXPECT_EQ(d.item, list);
    EXPECT_EQ(d.itemData, 100u * (i + 1));
    // Selection and focus both rest on item 1, so it carries both flags together; the other two
    // must carry none.
    EXPECT_EQ(d.itemState, i == 1 ? ui::ods::kSelected | ui::ods::kFocus : 0u);
    Rect r;
    ASSERT_TRUE(list->GetItemRect(int(i), &r));
    EXPECT_EQ(d.rect.top, r.top);
    EXPECT_EQ(d.rect.bottom, r.bottom);
    EXPECT_EQ(r.top, int32_t(i) * 20);
  }
}

TEST_F(ListControlsTest, VariableOwnerDrawMeasuresEachItem) {
  // Set before the list exists, so that the first item is already measured by its datum.
  host.variableHeights = true;
  ListBox* list = MakeList(lbs::kOwnerDrawVariable, {});
  ASSERT_NE(list, nullptr);
  // Forgets any question asked while the list was created. The three counted below are one for
  // each item added.
  host.Clear();
  for (uintptr_t data : {1u, 4u, 2u})
    list->AddItem(data);
  ASSERT_EQ(host.measures.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(host.measures[i].itemId, i);
    EXPECT_EQ(host.measures[i].controlType, ui::odt::kListBox);
  }
  EXPECT_EQ(host.measures[1].itemData, 4u);
  // Heights 15, 30 and 20 stack.
  const int32_t tops[] = {0, 15, 45};
  for (int i = 0; i < 3; ++i) {
    Rect r;
    ASSERT_TRUE(list->GetItemRect(i, &r));
    EXPECT_EQ(r.top, tops[i]) << i;
  }
  EXPECT_EQ(list->GetItemHeight(1), 30);
  // Starts out true so that the check after the call proves the list wrote false. Item 1 covers y
  // from 15 to 44, so 44 still belongs to it and 46 lies in item 2.
  bool outside = true;
  EXPECT_EQ(list->ItemFromPoint(Point{5, 44}, &outside), 1);
  EXPECT_FALSE(outside);
  EXPECT_EQ(list->ItemFromPoint(Point{5, 46}, &outside), 2);
}

TEST_F(ListControlsTest, OwnerDrawComboDrawsItsFieldAndListInTheComboName) {
  auto* combo = MakeCombo(cbs::kDropDownList | cbs::kOwnerDrawFixed, {});
  ASSERT_NE(combo, nullptr);
  // The field (-1) and the list's items are measured.
  ASSERT_GE(host.measures.size(), 2u);
  // The field is asked about first, under the item id -1, which tells it apart from the items of
  // the list.
  EXPECT_EQ(host.measures[0].itemId, uint32_t(-1));
  // The list inside the combo is a window of its own, but the parent must see the combo's type and
  // id, since that is the control it knows.
  for (const ui::MeasureItemInfo& m : host.measures) {
    EXPECT_EQ(m.controlType, ui::odt::kComboBox);
    EXPECT_EQ(m.controlId, 9u);
  }
  // Without the strings style the last parameter is the item's datum itself and not a pointer to
  // text.
  combo->Send(cb::kAddString, 0, 11);
  combo->Send(cb::kAddString, 0, 22);
  combo->SetCurSel(1);
  host.Clear();
  combo->Invalidate();
  t::RunUntilIdle();
  // While closed, only the field is drawn. It stands for the selected item, so it carries id 1 and
  // datum 22, marked with the kComboBoxEdit state.
  ASSERT_EQ(host.draws.size(), 1u);
  EXPECT_EQ(host.draws[0].controlType, ui::odt::kComboBox);
  EXPECT_EQ(host.draws[0].itemId, 1u);
  EXPECT_EQ(host.draws[0].itemData, 22u);
  EXPECT_TRUE(host.draws[0].itemState & ui::ods::kComboBoxEdit);
  EXPECT_EQ(host.draws[0].item, combo);
  host.Clear();
  combo->ShowDropDown(true);
  t::RunUntilIdle();
  ASSERT_EQ(host.draws.size(), 3u);  // the field again, and two items
  bool sawItem = false;
  for (const ui::DrawItemInfo& d : host.draws) {
    EXPECT_EQ(d.item, combo);
    // The state flag separates the field from the list's items, which can have the same id and
    // datum as the field.
    if (!(d.itemState & ui::ods::kComboBoxEdit)) {
      sawItem = true;
      EXPECT_EQ(d.controlType, ui::odt::kComboBox);
      EXPECT_EQ(d.itemData, d.itemId == 0 ? 11u : 22u);
    }
  }
  EXPECT_TRUE(sawItem);
  combo->ShowDropDown(false);
}

// ---------------------------------------------------------------------------
// Items.

TEST_F(ListControlsTest, SortedInsertionOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      {"case is ignored and equal texts keep their order",
       {"pear", "Apple", "banana", "apple"},
       {"Apple", "apple", "banana", "pear"}},
      {"prefixes come first", {"abc", "ab", "a", "b"}, {"a", "ab", "abc", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each text finds its place as it is added: Apple goes before pear, banana between them, and
    // the later apple after the equal Apple.
    ListBox* list = MakeList(lbs::kSort, c.in);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> got;
    for (int i = 0; i < list->GetCount(); ++i)
      got.push_back(list->GetItemText(i));
    EXPECT_EQ(got, c.out);
    // Inserting at a place is not sorted.
    EXPECT_EQ(list->InsertString(0, "zz"), 0);
    list->Destroy();
  }
  ComboBox* combo = MakeCombo(cbs::kDropDownList | cbs::kSort, {"c", "a", "b"});
  EXPECT_EQ(combo->GetLBText(0), "a");
  EXPECT_EQ(combo->GetLBText(2), "c");
}

TEST_F(ListControlsTest, OwnerDrawWithoutStringsSortsByTheParentsComparison) {
  ListBox* list = MakeList(lbs::kOwnerDrawFixed | lbs::kSort, {});
  ASSERT_NE(list, nullptr);
  for (uintptr_t data : {30u, 10u, 20u, 40u})
    EXPECT_GE(list->AddItem(data), 0);
  // Proves that the order came from the parent's answers, not from the order of adding or from the
  // list's own comparison of texts.
  ASSERT_FALSE(host.compares.empty());
  for (const ui::CompareItemInfo& c : host.compares) {
    EXPECT_EQ(c.controlType, ui::odt::kListBox);
    EXPECT_EQ(c.item, list);
    EXPECT_EQ(c.itemId1, uint32_t(-1));  // the newcomer
  }
  std::vector<uintptr_t> order;
  for (int i = 0; i < list->GetCount(); ++i)
    order.push_back(list->GetItemData(i));
  EXPECT_EQ(order, (std::vector<uintptr_t>{10, 20, 30, 40}));
  // Without strings an item is found by its datum.
  EXPECT_EQ(list->Send(lb::kFindString, WPARAM(-1), 30), 2);
}

TEST_F(ListControlsTest, FindString) {
  ListBox* list = MakeList(0, {"Alpha", "beta", "alphabet", "Beta", "gamma"});
  // The search begins with the item after start and goes round to the beginning. From 2, "alp"
  // passes items 3 and 4 and finds 0; from 0 it finds 2. A start past the end, 99, searches from
  // the top, and an empty prefix matches the first item tried.
  struct Case {
    int start;
    const char* text;
    bool exact;
    int expected;
  };
  const Case cases[] = {
      {-1, "alp", false, 0},   {0, "alp", false, 2},  {2, "alp", false, 0},  // wraps
      {-1, "BETA", true, 1},   {1, "beta", true, 3},  {-1, "alph", true, -1},
      {-1, "zeta", false, -1}, {99, "gam", false, 4}, {-1, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
    EXPECT_EQ(c.exact ? list->FindStringExact(c.start, c.text) : list->FindString(c.start, c.text),
              c.expected);
  }
  // Selects what it finds. When nothing matches it answers -1 and leaves the selection where it
  // was.
  EXPECT_EQ(list->SelectString(-1, "gam"), 4);
  EXPECT_EQ(list->GetCurSel(), 4);
  EXPECT_EQ(list->SelectString(-1, "zeta"), -1);
  EXPECT_EQ(list->GetCurSel(), 4);
}

TEST_F(ListControlsTest, BadIndexesAnswerTheErrorValue) {
  // All three controls hold two items, so 0 and 1 are the good indexes and 2 is the first bad one.
  // Inserting is tried at 3, because 2 would be just past the last item.
  ListBox* single = MakeList(0, {"a", "b"});
  ListBox* multi = MakeList(lbs::kMultipleSel, {"a", "b"}, 8, Rect{10, 150, 160, 250});
  ComboBox* combo = MakeCombo(cbs::kDropDownList, {"a", "b"});
  std::string text;
  Rect rect;
  struct Case {
    const char* name;
    Window* w;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // For kSetSel the flag comes first and the index second, so {1, 2} asks to select item 2. Some
  // rows fail by the kind of control instead of the index, such as setting one current item in a
  // multiple-selection list.
  const Case cases[] = {
      {"get text", single, lb::kGetText, 2, reinterpret_cast<LPARAM>(&text)},
      {"get text, negative", single, lb::kGetText, WPARAM(-1), reinterpret_cast<LPARAM>(&text)},
      {"text length", single, lb::kGetTextLen, 5, 0},
      {"delete", single, lb::kDeleteString, 2, 0},
      {"insert past the end", single, lb::kInsertString, 3, reinterpret_cast<LPARAM>("x")},
      {"get data", single, lb::kGetItemData, 9, 0},
      {"set data", single, lb::kSetItemData, 2, 5},
      {"set current", single, lb::kSetCurSel, 2, 0},
      {"item rect", single, lb::kGetItemRect, 2, reinterpret_cast<LPARAM>(&rect)},
      {"get sel", single, lb::kGetSel, 2, 0},
      {"set sel of a single-selection list", single, lb::kSetSel, 1, 0},
      {"sel count of a single-selection list", single, lb::kGetSelCount, 0, 0},
      {"set caret", single, lb::kSetCaretIndex, 7, 0},
      {"set top", single, lb::kSetTopIndex, 5, 0},
      {"item height too tall", single, lb::kSetItemHeight, 0, 256},
      {"set sel", multi, lb::kSetSel, 1, 2},
      {"set current of a multiple-selection list", multi, lb::kSetCurSel, 0, 0},
      {"combo text", combo, cb::kGetLBText, 2, reinterpret_cast<LPARAM>(&text)},
      {"combo text length", combo, cb::kGetLBTextLen, WPARAM(-3), 0},
      {"combo delete", combo, cb::kDeleteString, 2, 0},
      {"combo data", combo, cb::kGetItemData, 2, 0},
      {"combo set current", combo, cb::kSetCurSel, 2, 0},
      {"combo edit selection of a drop-down list", combo, cb::kGetEditSel, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The combo's answers are compared with the list's error value too, so this relies on both
    // controls using the same number.
    EXPECT_EQ(c.w->Send(c.message, c.wParam, c.lParam), lb::kErr);
  }
  // A refused request must also leave the contents alone.
  EXPECT_EQ(single->GetCount(), 2);
  EXPECT_EQ(combo->GetCount(), 2);
}

TEST_F(ListControlsTest, OwnerDrawnItemsAreHandedBackOnDeleteAndReset) {
  ListBox* list = MakeList(lbs::kOwnerDrawFixed, {});
  for (uintptr_t data : {5u, 6u, 7u})
    list->AddItem(data);
  // The answer is the number of items left, not the index that was deleted.
  EXPECT_EQ(list->DeleteString(1), 2);
  ASSERT_EQ(host.deletes.size(), 1u);
  EXPECT_EQ(host.deletes[0].itemId, 1u);
  EXPECT_EQ(host.deletes[0].itemData, 6u);
  EXPECT_EQ(host.deletes[0].controlType, ui::odt::kListBox);
  EXPECT_EQ(host.deletes[0].item, list);
  host.Clear();
  list->ResetContent();
  ASSERT_EQ(host.deletes.size(), 2u);
  // The sum, 5 + 7, shows that both items came back without fixing the order in which a reset
  // hands them over.
  EXPECT_EQ(host.deletes[0].itemData + host.deletes[1].itemData, 12u);
  EXPECT_EQ(list->GetCount(), 0);
  // And when the list goes.
  list->AddItem(8);
  host.Clear();
  // Destroying a list with items in it must hand them back just as a reset does, or an owner would
  // lose track of data it attached to them.
  list->Destroy();
  ASSERT_EQ(host.deletes.size(), 1u);
  EXPECT_EQ(host.deletes[0].itemData, 8u);
  // Plain lists own their texts: nothing is handed back.
  host.Clear();
  ListBox* plain = MakeList(0, {"a", "b"}, 8);
  plain->DeleteString(0);
  plain->ResetContent();
  EXPECT_TRUE(host.deletes.empty());
  // Nor are the items of a combo handed back in the list's name.
  host.Clear();
  // The items live in the combo's inner list, but the owner must get them back under the combo's
  // type and window.
  ComboBox* combo = MakeCombo(cbs::kDropDownList | cbs::kOwnerDrawFixed, {});
  combo->Send(cb::kAddString, 0, 42);
  combo->ResetContent();
  ASSERT_EQ(host.deletes.size(), 1u);
  EXPECT_EQ(host.deletes[0].controlType, ui::odt::kComboBox);
  EXPECT_EQ(host.deletes[0].item, combo);
  EXPECT_EQ(host.deletes[0].itemData, 42u);
}

// The parent asked about a new item (to compare it, to measure it) may
// empty the list, take items out of it or destroy it. The item then goes
// where it belongs in what is left, or the insertion gives up; nothing freed
// is touched (the sanitizers watch).
TEST_F(ListControlsTest, AParentChangingTheListWhileAskedAboutANewItem) {
  // What the parent does when asked: empty the list, delete from the front until one item is left,
  // or destroy the list.
  enum class Act { kEmpty, kKeepLast, kDestroy };
  struct Case {
    const char* name;
    uint32_t style;
    uint32_t asked;  // the request during which the parent acts
    Act act;
    std::vector<uintptr_t> before;
    uintptr_t added;
    // The index the new item finally gets. Adding 45 to 10 to 50 would normally answer 4, but when
    // the parent keeps only the 50 meanwhile, the new item belongs at 0. An index worked out
    // before the parent acted would be past the end.
    int placed;  // what adding answers
    std::vector<uintptr_t> after;
  };
  const uint32_t variable = lbs::kOwnerDrawVariable;
  const uint32_t sortedFixed = lbs::kOwnerDrawFixed | lbs::kSort;
  // clang-format off
  const Case cases[] = {
      {"emptied while measuring", variable, msg::kMeasureItem, Act::kEmpty, {10, 20, 30}, 40,
       0, {40}},
      {"sorted, items taken out while measuring", variable | lbs::kSort, msg::kMeasureItem,
       Act::kKeepLast, {10, 20, 30, 40}, 25, 0, {25, 40}},
      {"destroyed while measuring", variable, msg::kMeasureItem, Act::kDestroy, {10, 20}, 30,
       lb::kErr, {}},
      {"emptied while comparing", sortedFixed, msg::kCompareItem, Act::kEmpty,
       {10, 20, 30, 40, 50}, 35, 0, {35}},
      {"items taken out while comparing", sortedFixed, msg::kCompareItem, Act::kKeepLast,
       {10, 20, 30, 40, 50}, 45, 0, {45, 50}},
      {"destroyed while comparing", sortedFixed, msg::kCompareItem, Act::kDestroy,
       {10, 20, 30, 40, 50}, 35, lb::kErr, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListBox* list = MakeList(c.style, {});
    ASSERT_NE(list, nullptr);
    for (uintptr_t data : c.before)
      list->AddItem(data);
    // Armed after the starting items are in, because adding those measures or compares as well and
    // the parent would act too early. The references it holds stay good, as the add below happens
    // in the same pass of the loop.
    host.once = [&](uint32_t message, WPARAM, LPARAM) {
      if (message != c.asked) return false;
      if (c.act == Act::kEmpty) list->ResetContent();
      // Empties from the front, so the item that stays is the one with the greatest datum in the
      // sorted lists.
      while (c.act == Act::kKeepLast && list->GetCount() > 1)
        list->DeleteString(0);
      if (c.act == Act::kDestroy) list->Destroy();
      return true;
    };
    EXPECT_EQ(list->AddItem(c.added), c.placed);
    EXPECT_TRUE(host.once == nullptr);  // the parent did act
    // If the parent was not asked, the hook is still armed here and refers to this pass's list; it
    // must not reach the next case.
    host.once = nullptr;
    if (c.act == Act::kDestroy) {
      // The object is gone, so its address may be looked up but nothing may be called through it.
      // The continue also skips the Destroy at the end.
      EXPECT_FALSE(ui::IsWindow(list));
      continue;
    }
    std::vector<uintptr_t> got;
    for (int i = 0; i < list->GetCount(); ++i)
      got.push_back(list->GetItemData(i));
    EXPECT_EQ(got, c.after);
    list->Destroy();
  }

  // A combo's list asks the combo's parent: the combo may go meanwhile.
  ComboBox* combo = MakeCombo(cbs::kDropDownList | cbs::kOwnerDrawVariable, {});
  ASSERT_NE(combo, nullptr);
  host.once = [&](uint32_t message, WPARAM, LPARAM) {
    if (message != msg::kMeasureItem) return false;
    combo->Destroy();
    return true;
  };
  // Two windows are in the middle of a call when the parent destroys the combo, the combo and its
  // inner list. The insertion has to give up and answer the error value.
  EXPECT_EQ(combo->Send(cb::kAddString, 0, 7), cb::kErr);
  EXPECT_FALSE(ui::IsWindow(combo));
}

// An owner told of a deleted item may delete others: each item that leaves
// is handed back once, and the one asked for is the one that goes.
TEST_F(ListControlsTest, AParentDeletingItemsWhenToldOfADeletion) {
  ListBox* list = MakeList(lbs::kOwnerDrawFixed, {});
  ASSERT_NE(list, nullptr);
  for (uintptr_t data : {10u, 20u, 30u, 40u, 50u})
    list->AddItem(data);
  host.Clear();
  // Deleting index 3 means the 40. While told of it the parent removes index 0, the 10, which
  // moves the 40 to index 2. A list that went on with the old index would take out the 50 instead.
  host.once = [&](uint32_t message, WPARAM, LPARAM) {
    if (message != msg::kDeleteItem) return false;
    list->DeleteString(0);
    return true;
  };
  EXPECT_EQ(list->DeleteString(3), 3);
  std::vector<uintptr_t> handedBack;
  for (const ui::DeleteItemInfo& d : host.deletes)
    handedBack.push_back(d.itemData);
  // The nested deletion is recorded first, because the hook runs before the host stores the outer
  // one. Sorting keeps that order out of what the test demands.
  std::sort(handedBack.begin(), handedBack.end());
  EXPECT_EQ(handedBack, (std::vector<uintptr_t>{10, 40}));
  std::vector<uintptr_t> left;
  for (int i = 0; i < list->GetCount(); ++i)
    left.push_back(list->GetItemData(i));
  EXPECT_EQ(left, (std::vector<uintptr_t>{20, 30, 50}));
}

// A list destroyed by its parent while it asks for its colours, and a parent
// that takes items out when offered a key, leave nothing dangling.
TEST_F(ListControlsTest, AParentChangingTheListWhilePaintingOrOfferedAKey) {
  ListBox* painted = MakeList(0, kFruit);
  ASSERT_NE(painted, nullptr);
  // Lets the first paint finish before the hook is armed, so the destruction comes from the
  // repaint asked for below.
  t::RunUntilIdle();
  host.once = [&](uint32_t message, WPARAM, LPARAM) {
    // A list asks its parent for colours in the middle of painting, so after this call it must not
    // touch its own window again.
    if (message != msg::kCtlColorListBox) return false;
    painted->Destroy();
    return true;
  };
  painted->Invalidate();
  t::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(painted));

  // The caret stays on an item after the parent shortened the list.
  ListBox* list = MakeList(lbs::kMultipleSel | lbs::kWantKeyboardInput, kFruit, 8);
  ASSERT_NE(list, nullptr);
  list->SetFocus();
  // The caret starts on the last item, one of those the parent is about to take away.
  list->SetCaretIndex(4);
  host.once = [&](uint32_t message, WPARAM, LPARAM) {
    if (message != msg::kVKeyToItem) return false;
    // The parent shortens the list but its answer stays -1, so the list goes on to handle End
    // itself. It must use the new count, which puts the caret on index 1 and not on 4.
    while (list->GetCount() > 2)
      list->DeleteString(2);
    return true;
  };
  Press(vk::kEnd);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetCaretIndex(), 1);
}

// ---------------------------------------------------------------------------
// Selection.

TEST_F(ListControlsTest, MultipleAndExtendedSelection) {
  struct Step {
    int item;
    uint32_t modifier;  // 0, vk::kShift or vk::kControl held during the click
  };
  // The clicks are made in order on a fresh list. Expected indexes are given in ascending order,
  // whatever the order of the clicks.
  struct Case {
    const char* name;
    uint32_t style;
    std::vector<Step> clicks;
    std::vector<int> selected;
  };
  const Case cases[] = {
      {"multiple: clicks toggle", lbs::kMultipleSel, {{1, 0}, {3, 0}, {1, 0}}, {3}},
      {"extended: a plain click selects one", lbs::kExtendedSel, {{1, 0}, {3, 0}}, {3}},
      {"extended: Shift selects from the anchor",
       lbs::kExtendedSel,
       {{1, 0}, {3, vk::kShift}},
       {1, 2, 3}},
      {"extended: Ctrl adds one", lbs::kExtendedSel, {{1, 0}, {4, vk::kControl}}, {1, 4}},
      {"extended: Ctrl toggles off",
       lbs::kExtendedSel,
       {{1, 0}, {4, vk::kControl}, {1, vk::kControl}},
       {4}},
      {"extended: Shift back above the anchor",
       lbs::kExtendedSel,
       {{3, 0}, {0, vk::kShift}},
       {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListBox* list = MakeList(c.style | lbs::kNotify, kFruit);
    for (const Step& s : c.clicks) {
      // The queue is worked off after the modifier goes down and again after it comes up, so the
      // click between them is seen with the key held and the next one without it.
      if (s.modifier) t::KeyDown(s.modifier);
      t::RunUntilIdle();
      ClickItem(list, s.item);
      if (s.modifier) t::KeyUp(s.modifier);
      t::RunUntilIdle();
    }
    EXPECT_EQ(list->GetSelItems(), c.selected);
    EXPECT_EQ(list->GetSelCount(), int(c.selected.size()));
    // The caret follows the last click even when that click switched its item off, as in the row
    // where Ctrl on item 1 leaves only 4 selected.
    EXPECT_EQ(list->GetCaretIndex(), c.clicks.back().item);
    list->Destroy();
  }
}

TEST_F(ListControlsTest, ExtendedSelectionByKeysAndMessages) {
  ListBox* list = MakeList(lbs::kExtendedSel | lbs::kNotify, kFruit);
  list->SetFocus();
  // The plain click sets the anchor at 1. Shift with two Downs then stretches the selection from
  // it to 3.
  ClickItem(list, 1);
  t::KeyDown(vk::kShift);
  Press(vk::kDown);
  Press(vk::kDown);
  t::KeyUp(vk::kShift);
  t::RunUntilIdle();
  EXPECT_EQ(list->GetSelItems(), (std::vector<int>{1, 2, 3}));
  // Messages: a range, one item, all.
  EXPECT_EQ(list->SelItemRange(false, 2, 3), lb::kOkay);
  EXPECT_EQ(list->GetSelItems(), (std::vector<int>{1}));
  EXPECT_EQ(list->SetSel(4, true), lb::kOkay);
  EXPECT_EQ(list->GetSel(4), 1);
  // An index of -1 stands for the whole list, hence five selected items.
  EXPECT_EQ(list->SetSel(-1, true), lb::kOkay);
  EXPECT_EQ(list->GetSelCount(), 5);
  // The first index is greater than the last, so items 1 to 3 are deselected and 0 and 4 remain
  // from the selection of all five.
  EXPECT_EQ(list->Send(lb::kSelItemRangeEx, 3, 1), lb::kOkay);  // backwards: deselects
  EXPECT_EQ(list->GetSelItems(), (std::vector<int>{0, 4}));
  // A single-selection list has no multiple-selection answers.
  ListBox* single = MakeList(0, kFruit, 8);
  EXPECT_EQ(single->GetSelCount(), lb::kErr);
}

TEST_F(ListControlsTest, KeysOfferedToTheParentFirst) {
  // The parent's answer decides what becomes of the key. From item 1, Down goes to 2 when the
  // answer is -1, stays at 1 for -2, and goes straight to 4 when the answer is 4.
  struct Case {
    const char* name;
    uint32_t style;
    uint32_t key;
    LRESULT answer;
    Host::Key asked;
    int selected;
  };
  const uint32_t want = lbs::kWantKeyboardInput | lbs::kNotify;
  const Case cases[] = {
      {"the list handles it", want, vk::kDown, -1, {msg::kVKeyToItem, vk::kDown, 1}, 2},
      {"the parent handled it", want, vk::kDown, -2, {msg::kVKeyToItem, vk::kDown, 1}, 1},
      {"the parent names an item", want, vk::kDown, 4, {msg::kVKeyToItem, vk::kDown, 1}, 4},
      {"a character of an owner-drawn list without strings",
       lbs::kOwnerDrawFixed | lbs::kWantKeyboardInput | lbs::kNotify,
       'C',
       3,
       {msg::kCharToItem, 'c', 1},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool strings = !(c.style & lbs::kOwnerDrawFixed);
    ListBox* list = MakeList(c.style, strings ? kFruit : std::vector<std::string>{});
    // Fills the list only when it has no strings. The five data just give it as many items as the
    // other rows have.
    for (uintptr_t i = 0; !strings && i < 5; ++i)
      list->AddItem(i + 1);
    list->SetCurSel(1);
    list->SetFocus();
    // Clear does not touch the recorded keys, so the questions of the previous row are dropped
    // here.
    host.keys.clear();
    // The parent answers for keys, or for characters in the last row.
    const bool character = c.asked.message == msg::kCharToItem;
    // For the character row the key itself is answered with -1. Any other answer would settle the
    // matter before the character was offered.
    host.keyAnswer = character ? -1 : c.answer;
    host.charAnswer = character ? c.answer : -1;
    Press(c.key);
    ASSERT_FALSE(host.keys.empty());
    // The last question: a character comes after its key.
    EXPECT_EQ(host.keys.back(), c.asked);
    EXPECT_EQ(list->GetCurSel(), c.selected);
    list->Destroy();
  }
}

TEST_F(ListControlsTest, TypeAhead) {
  struct Case {
    const char* name;
    // The pause is applied before its key. Two keys 100 milliseconds apart build the prefix "co"
    // and find coconut; after 1500 the 'O' stands alone and finds orange. Repeating 'C' steps
    // through cherry, coconut and currant, ending at 4.
    std::vector<std::pair<uint32_t, uint32_t>> keys;  // key, milliseconds before it
    int selected;
  };
  const Case cases[] = {
      {"one character", {{'C', 0}}, 2},
      {"a quick prefix", {{'C', 0}, {'O', 100}}, 3},
      {"a slow second key starts again", {{'C', 0}, {'O', 1500}}, 5},
      {"the same character cycles", {{'C', 0}, {'C', 100}, {'C', 100}}, 4},
      {"no match keeps the selection", {{'C', 0}, {'X', 100}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListBox* list =
        MakeList(lbs::kNotify, {"apple", "banana", "cherry", "coconut", "currant", "orange"});
    list->SetFocus();
    // Puts the first key far from any typing of the row before, so that it starts a new prefix.
    t::AdvanceClock(5000);
    for (const auto& [key, wait] : c.keys) {
      t::AdvanceClock(wait);
      Press(key);
    }
    EXPECT_EQ(list->GetCurSel(), c.selected);
    list->Destroy();
  }
}

// ---------------------------------------------------------------------------
// Layout.

TEST_F(ListControlsTest, FixedHeightListsShowWholeItemsUnlessToldOtherwise) {
  for (uint32_t style : {0u, lbs::kNoIntegralHeight}) {
    ListBox* list = MakeList(style, kFruit, 7, Rect{10, 10, 160, 10 + 107});
    // The rows become 20 pixels high after the list has already been sized, so it is moved to the
    // same place below to be laid out with the new height. Of 107 pixels it then keeps 100, five
    // whole rows, unless the style says otherwise.
    ASSERT_EQ(list->SetItemHeight(0, 20), lb::kOkay);
    list->MoveWindow(Rect{10, 10, 160, 10 + 107});
    EXPECT_EQ(list->GetClientRect().Height(), style ? 107 : 100) << style;
    list->Destroy();
  }
}

TEST_F(ListControlsTest, MultiColumnLayout) {
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i)
    items.push_back("item " + std::to_string(i));
  // 60 pixels of client height hold three 20-pixel rows.
  ListBox* list = MakeList(lbs::kMultiColumn | lbs::kNoIntegralHeight | ws::kHScroll, {}, 7,
                           Rect{10, 10, 130, 10 + 60 + ui::GetSystemMetric(ui::sm::kCyHScroll)});
  ASSERT_NE(list, nullptr);
  // With 40-pixel columns the 120 pixels of width show three columns at once, nine of the twenty
  // items.
  list->SetColumnWidth(40);
  EXPECT_EQ(list->SetItemHeight(0, 20), lb::kOkay);
  for (const std::string& s : items)
    list->AddString(s);
  ASSERT_EQ(list->GetClientRect().Height(), 60);
  struct Case {
    int index;
    Rect rect;
  };
  // Items run down a column before the next one starts. Index 7 is column 7 / 3 = 2 and row 7 % 3
  // = 1, so its left is 80 and its top 20.
  const Case cases[] = {
      {0, {0, 0, 40, 20}}, {2, {0, 40, 40, 60}}, {3, {40, 0, 80, 20}}, {7, {80, 20, 120, 40}}};
  for (const Case& c : cases) {
    Rect r;
    ASSERT_TRUE(list->GetItemRect(c.index, &r));
    EXPECT_EQ(r.left, c.rect.left) << c.index;
    EXPECT_EQ(r.top, c.rect.top) << c.index;
    EXPECT_EQ(r.right, c.rect.right) << c.index;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.index;
  }
  bool outside = true;
  // Column 85 / 40 = 2 and row 45 / 20 = 2 give 2 * 3 + 2 = 8.
  EXPECT_EQ(list->ItemFromPoint(Point{85, 45}, &outside), 8);
  EXPECT_FALSE(outside);
  // The message packs its answer: the low word is the index and the high word is nonzero when the
  // point is outside. Here the point is in column 1, row 0, which is item 3.
  const LRESULT packed = list->Send(lb::kItemFromPoint, 0, ui::PointToLParam(Point{45, 5}));
  EXPECT_EQ(ui::LowWord(uintptr_t(packed)), 3);
  EXPECT_EQ(ui::HighWord(uintptr_t(packed)), 0);
  // Scrolling moves whole columns; the scroll bar follows.
  EXPECT_EQ(list->SetTopIndex(4), lb::kOkay);
  EXPECT_EQ(list->GetTopIndex(), 3);
  Rect r;
  list->GetItemRect(4, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(list->GetScrollPos(ui::sb::kHorz), 1);
  // Right moves the caret a column on.
  list->SetFocus();
  list->SetCurSel(4);
  // One column on is three items further, from 4 to 7 in the same row.
  Press(vk::kRight);
  EXPECT_EQ(list->GetCurSel(), 7);
}

// Without a column width of their own, columns are wide enough for a few
// words, side by side.
TEST_F(ListControlsTest, MultiColumnListsHaveADefaultColumnWidth) {
  ListBox* list = MakeList(lbs::kMultiColumn | lbs::kNoIntegralHeight | ws::kHScroll, {}, 7,
                           Rect{10, 10, 490, 10 + 60 + ui::GetSystemMetric(ui::sm::kCyHScroll)});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SetItemHeight(0, 20), lb::kOkay);
  for (int i = 0; i < 20; ++i)
    list->AddString("item " + std::to_string(i));
  gfx::DrawContext measure;
  // Measures with the font the list itself uses; another font would make the comparison of widths
  // meaningless.
  measure.SelectFont(&ui::ControlFont(list));
  Rect first, fourth;
  ASSERT_TRUE(list->GetItemRect(0, &first));
  // With three rows, index 3 is the first item of the second column, so it must begin exactly
  // where the first column ends.
  ASSERT_TRUE(list->GetItemRect(3, &fourth));
  EXPECT_GE(first.Width(), measure.GetTextExtent("item 19").cx + 4);
  EXPECT_EQ(fourth.left, first.right);
  EXPECT_EQ(fourth.top, first.top);
  bool outside = true;
  EXPECT_EQ(list->ItemFromPoint(Point{first.right + 2, 5}, &outside), 3);
  EXPECT_FALSE(outside);
}

TEST_F(ListControlsTest, TheVerticalScrollBarFollowsTheTopIndex) {
  std::vector<std::string> items;
  for (int i = 0; i < 30; ++i)
    items.push_back("line " + std::to_string(i));
  ListBox* list = MakeList(ws::kVScroll | lbs::kNotify, items);
  const int height = list->GetItemHeight(0);
  ASSERT_GT(height, 0);
  // Whole rows only. The page size and the last top index below both follow from it.
  const int visible = list->GetClientRect().Height() / height;
  ui::ScrollInfo info;
  ASSERT_TRUE(list->GetScrollInfo(ui::sb::kVert, &info));
  // The range runs from the first to the last index, so thirty items give a maximum of 29.
  EXPECT_EQ(info.max, 29);
  EXPECT_EQ(int(info.page), visible);
  list->SetFocus();
  list->SetCurSel(0);
  Press(vk::kEnd);
  EXPECT_EQ(list->GetCurSel(), 29);
  // Going to the last item scrolls just far enough to show it in the bottom row, so the top is the
  // count less the visible rows.
  EXPECT_EQ(list->GetTopIndex(), 30 - visible);
  EXPECT_EQ(list->GetScrollPos(ui::sb::kVert), 30 - visible);
  list->Send(msg::kVScroll, ui::sb::kTop, 0);
  EXPECT_EQ(list->GetTopIndex(), 0);
  // The selected item drawn highlighted once it is in view again.
  list->SetCurSel(1);
  t::RunUntilIdle();
  Rect r;
  list->GetItemRect(1, &r);
  // The point lies near the row's right edge, clear of the short text, so it shows the background.
  // The mask drops the top byte and compares the colour alone.
  EXPECT_EQ(list->image()->GetPixel(r.right - 3, r.top + 2) & 0xFFFFFF,
            ui::GetSysColor(ui::color::kHighlight) & 0xFFFFFF);
}

TEST_F(ListControlsTest, HorizontalExtentScrollsASingleColumn) {
  ListBox* list = MakeList(ws::kHScroll, kFruit);
  const int32_t width = list->GetClientRect().Width();
  list->SetHorizontalExtent(400);
  EXPECT_EQ(list->GetHorizontalExtent(), 400);
  ui::ScrollInfo info;
  ASSERT_TRUE(list->GetScrollInfo(ui::sb::kHorz, &info));
  // Columns are counted from 0, so an extent of 400 gives a maximum of 399, with the client width
  // as the page.
  EXPECT_EQ(info.max, 399);
  EXPECT_EQ(int32_t(info.page), width);
  list->Send(msg::kHScroll, ui::sb::kPageDown, 0);
  Rect r;
  list->GetItemRect(0, &r);
  // A page is one client width. If that is 150, the item now runs from -150 to 250, its full 400
  // pixels moved left.
  EXPECT_EQ(r.left, -width);
  EXPECT_EQ(r.right, 400 - width);
  // Never past the extent.
  list->Send(msg::kHScroll, ui::sb::kBottom, 0);
  list->GetItemRect(0, &r);
  // The furthest position leaves the extent's right end at the client's right edge: for a width of
  // 150 the left is 150 - 400 = -250.
  EXPECT_EQ(r.left, width - 400);
  // Without an extent there is nothing to scroll, so the list must also return to its left edge.
  list->SetHorizontalExtent(0);
  list->GetItemRect(0, &r);
  EXPECT_EQ(r.left, 0);
}

// The first column of the last run of ink in an item's row: where the text
// after the last tab begins (the runs before it end well short of the stop).
int32_t LastInkRunStart(ListBox* list, int index) {
  // Reads the pixels already in the list's image, so the list must have been painted since its
  // last change and the item must be in view. A row without ink gives its left edge.
  Rect r;
  list->GetItemRect(index, &r);
  // The window's image holds its border too.
  const Point client = list->ClientToScreen(Point{0, 0});
  const Rect window = list->GetWindowRect();
  r = Rect{r.left + client.x - window.left, r.top + client.y - window.top,
           r.right + client.x - window.left, r.bottom + client.y - window.top};
  const gfx::Color paper = ui::GetSysColor(ui::color::kWindow) & 0xFFFFFF;
  // Inside the item's edges, where a focus frame would lie.
  auto inked = [&](int32_t x) {
    for (int32_t y = r.top + 1; y < r.bottom - 1; ++y)
      if ((list->image()->GetPixel(x, y) & 0xFFFFFF) != paper) return true;
    return false;
  };
  // Goes left from the right edge over the blank part, then on through the ink until a blank
  // column comes before it. A last character with a blank column inside it would end the walk too
  // early.
  int32_t x = r.right - 2;
  while (x > r.left && !inked(x))
    --x;
  while (x > r.left + 1 && inked(x - 1))
    --x;
  return x;
}

// Stops are dialog units of the dialog the list lies in: 6 pixels to 4 units
// here, whatever the font (a large one, whose average character is wider);
// one stop repeats, several stand each (and every 32
// units after the last), none means every 32 units.
TEST_F(ListControlsTest, TabStopsPlaceTheTextAfterATab) {
  t::SetDialogBaseUnits({6, 13});
  ui::DialogTemplate page;
  page.style = ws::kPopup | ws::kVisible;
  page.pointSize = 14;
  page.units = {0, 0, 200, 100};
  page.items.push_back(
      ui::dlgitem::ListBox(5, {4, 4, 190, 90}, lbs::kUseTabStops | lbs::kNoIntegralHeight));
  ui::Dialog dialog(page, &host);
  ASSERT_TRUE(dialog.Create(&host));
  ASSERT_EQ(dialog.baseUnits().cx, 6);
  // Measuring the font again from here on: only the dialog still says 6.
  t::SetDialogBaseUnits({0, 0});
  auto* list = dynamic_cast<ListBox*>(dialog.GetDlgItem(5));
  ASSERT_NE(list, nullptr);
  // The index of each text is also its number of tabs, which the loop below relies on. Every text
  // ends in the same letter, so the starts of that letter can be compared.
  const std::vector<std::string> texts = {"W", "i\tW", "i\ti\tW", "i\ti\ti\tW", "i\ti\ti\ti\tW"};
  for (const std::string& text : texts)
    list->AddString(text);
  struct Case {
    const char* name;
    std::vector<int32_t> stops;
    std::vector<int32_t> pixels;  // where the "W" after 1, 2, 3 and 4 tabs begins
  };
  // Four units make 6 pixels, so a stop at 20 lies at 20 * 6 / 4 = 30. With stops at 16, 32 and 48
  // the fourth tab is past the last one and goes to the next multiple of 32 units, 64, which is 96
  // pixels.
  const Case cases[] = {
      {"OneStopOfTwentyRepeats", {20}, {30, 60, 90, 120}},
      {"EachOfSeveralStops", {16, 32, 48}, {24, 48, 72, 96}},
      {"SeveralStopsInAnyOrder", {48, 16, 32}, {24, 48, 72, 96}},
      {"NoStopsMeanEveryThirtyTwoUnits", {}, {48, 96, 144, 192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(list->SetTabStops(c.stops));
    t::RunUntilIdle();
    // The same letter without a tab. Subtracting its start removes the row's margin and the blank
    // space in front of the letter, leaving the distance of the stop.
    const int32_t plain = LastInkRunStart(list, 0);
    for (int tabs = 1; tabs <= 4; ++tabs)
      EXPECT_EQ(LastInkRunStart(list, tabs) - plain, c.pixels[size_t(tabs - 1)]) << tabs << " tabs";
  }
  // A list outside any dialog converts with the units a dialog of its font
  // would get.
  t::SetDialogBaseUnits({8, 16});
  ListBox* loose = MakeList(lbs::kUseTabStops | lbs::kNoIntegralHeight, {"W", "i\tW"});
  ASSERT_TRUE(loose->SetTabStops({20}));
  t::RunUntilIdle();
  // Twenty units at a base of 8 are 20 * 8 / 4 = 40 pixels.
  EXPECT_EQ(LastInkRunStart(loose, 1) - LastInkRunStart(loose, 0), 40);
}

// ---------------------------------------------------------------------------
// Check lists.

TEST_F(ListControlsTest, ThreeStateCheckListCyclesAndKeepsItemsEnabledFlags) {
  ui::CheckListBox* list = MakeCheckList(0, {"one", "two", "three"});
  ASSERT_NE(list, nullptr);
  EXPECT_GE(list->GetItemHeight(0), ui::CheckListBox::CheckSize());
  // Two states: the third is refused.
  EXPECT_FALSE(list->SetCheck(0, 2));
  ASSERT_TRUE(list->SetCheckStyle(ui::clbs::kAuto3State));
  EXPECT_TRUE(list->SetCheck(0, 2));
  EXPECT_EQ(list->GetCheck(0), 2);
  list->SetCheck(0, 0);
  list->SetFocus();
  host.Clear();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    // The automatic style steps through unchecked, checked and the third state: from 0, four
    // clicks give 1, 2, 0 and 1. Item 1 is thus left checked for the tests further down.
    ClickItem(list, 1, 5);
    seen.push_back(list->GetCheck(1));
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  // One notice for each click. The list has no notify style, so the first click's change of
  // selection is not among them.
  EXPECT_EQ(host.commands, std::vector<Command>(4, Command{8, ui::clb::kCheckChange}));
  // A two-state box the owner changes: the click is told but changes nothing.
  ASSERT_TRUE(list->SetCheckStyle(ui::clbs::kCheckBox));
  host.Clear();
  ClickItem(list, 2, 5);
  EXPECT_EQ(list->GetCheck(2), 0);
  EXPECT_EQ(host.commands, (std::vector<Command>{{8, ui::clb::kCheckChange}}));
  // Item flags and checks move with insertions and deletions.
  list->Enable(2, false);
  list->InsertString(0, "zero");
  EXPECT_FALSE(list->IsEnabled(3));
  EXPECT_TRUE(list->IsEnabled(0));
  EXPECT_EQ(list->GetCheck(2), 1);
  list->DeleteString(0);
  EXPECT_EQ(list->GetCheck(1), 1);
  EXPECT_EQ(list->GetCheck(7), lb::kErr);
}

// The parent acts on the selected item when it hears a check changed: the
// click on a check box selects its row first, whatever the selection style,
// and a second click keeps the row selected.
TEST_F(ListControlsTest, ClickingACheckBoxSelectsItsRowBeforeTellingTheCheck) {
  const struct {
    const char* name;
    uint32_t style;
  } cases[] = {{"single", 0}, {"extended", lbs::kExtendedSel}, {"multiple", lbs::kMultipleSel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::CheckListBox* list = MakeCheckList(c.style | lbs::kNotify, kFruit);
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    t::RunUntilIdle();
    struct Seen {
      int selected;
      int caret;
      int check;
    };
    std::vector<Seen> seen;
    // The hook disarms after one check change, so it is set again before the second click.
    auto watch = [&] {
      host.once = [&](uint32_t message, WPARAM wParam, LPARAM) {
        if (message != msg::kCommand || ui::HighWord(wParam) != ui::clb::kCheckChange) return false;
        // The state is read while the message is being delivered. Looking after the click would
        // not show whether the selection came before the notice.
        seen.push_back({list->GetSel(2), list->GetCaretIndex(), list->GetCheck(2)});
        return true;
      };
    };
    host.Clear();
    watch();
    ClickItem(list, 2, 5);
    watch();
    ClickItem(list, 2, 5);
    ASSERT_EQ(seen.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      // A second click changes the check back to 0 but leaves the row selected, even in the
      // multiple style, where a click on the text would switch the selection off.
      EXPECT_EQ(seen[size_t(i)].selected, 1) << i;
      EXPECT_EQ(seen[size_t(i)].caret, 2) << i;
      EXPECT_EQ(seen[size_t(i)].check, i == 0 ? 1 : 0) << i;
    }
    EXPECT_EQ(host.commands,
              (std::vector<Command>{
                  {8, lbn::kSelChange}, {8, ui::clb::kCheckChange}, {8, ui::clb::kCheckChange}}));
    // The hook refers to this pass's list and vector, so it must not outlive them.
    host.once = nullptr;
    list->Destroy();
  }
}

// A check list as the program makes one: a C++ object over an owner-drawn
// list box without strings, whose owner draws what follows the check box,
// and which refuses changes to the checks it locks.
class LockingCheckList : public ui::CheckListBox {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    // Looks at the click before the base class does. Returning here keeps the whole click from the
    // list, so neither check nor parent hears of it; clicks on the locked row's text still pass
    // on.
    if (message == msg::kLButtonDown) {
      const int index = ItemFromPoint(ui::LParamToPoint(lParam), nullptr);
      if (index == locked && ui::LParamToPoint(lParam).x < CheckSize()) {
        ++refused;
        return 0;
      }
    }
    return CheckListBox::WindowProc(message, wParam, lParam);
  }
  // The index of the one row whose check cannot be clicked; -1 until the test sets it.
  int locked = -1;
  int refused = 0;
};

TEST_F(ListControlsTest, CheckListOverAnOwnerDrawnListWithoutStrings) {
  // An object on the stack, unlike the controls made by name. It goes at the end of the test,
  // while the host, a member of the fixture, still exists.
  LockingCheckList list;
  ASSERT_TRUE(list.Create(ui::control_class::kListBox, "",
                          ws::kChild | ws::kVisible | lbs::kOwnerDrawFixed, 0,
                          Rect{10, 10, 160, 130}, &host, 12));
  ASSERT_EQ(host.measures.size(), 1u);
  EXPECT_EQ(list.GetItemHeight(0), 20);
  list.AddItem(0xA0);
  list.AddItem(0xB0);
  list.locked = 1;
  list.SetCheck(0, 1);
  list.SetFocus();
  host.Clear();
  list.Invalidate();
  t::RunUntilIdle();
  ASSERT_EQ(host.draws.size(), 2u);
  for (const ui::DrawItemInfo& d : host.draws) {
    // The owner is given only the space to the right of the check box and a gap of 3 pixels, so
    // its drawing does not cover the box.
    EXPECT_EQ(d.rect.left, ui::CheckListBox::CheckSize() + 3);
    EXPECT_EQ(d.itemData, d.itemId == 0 ? 0xA0u : 0xB0u);
    EXPECT_EQ(d.item, &list);
  }
  // The check box itself is the list's own drawing: a tick in item 0 only.
  auto dark = [&](int index) {
    Rect r;
    list.GetItemRect(index, &r);
    // Counts the pixels in the window text colour within the width of the check box. A tick gives
    // more than 5; an empty box must give none.
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = 2; x < ui::CheckListBox::CheckSize(); ++x)
        n += (list.image()->GetPixel(x, y) & 0xFFFFFF) ==
             (ui::GetSysColor(ui::color::kWindowText) & 0xFFFFFF);
    return n;
  };
  EXPECT_GT(dark(0), 5);
  EXPECT_EQ(dark(1), 0);
  host.Clear();
  ClickItem(&list, 1, 5);
  // The locked row's click was counted by the override and changed nothing. The one notice
  // expected below comes from item 0, whose check goes from 1 back to 0.
  EXPECT_EQ(list.refused, 1);
  EXPECT_EQ(list.GetCheck(1), 0);
  ClickItem(&list, 0, 5);
  EXPECT_EQ(list.GetCheck(0), 0);
  EXPECT_EQ(host.commands, (std::vector<Command>{{12, ui::clb::kCheckChange}}));
}

// ---------------------------------------------------------------------------
// Combo boxes.

TEST_F(ListControlsTest, DropDownComboGeometryAndMessages) {
  ComboBox* combo = MakeCombo(cbs::kDropDownList, kFruit);
  ASSERT_NE(combo, nullptr);
  // The window keeps the field's height; the rest was the list's room.
  const Rect wr = combo->GetWindowRect();
  EXPECT_LT(wr.Height(), 40);
  EXPECT_EQ(combo->GetDroppedWidth(), 150);
  EXPECT_EQ(combo->SetDroppedWidth(250), 250);
  EXPECT_EQ(combo->SetCurSel(3), 3);
  EXPECT_EQ(combo->GetText(), "damson");
  // Clearing the selection answers the error value although it works: the field's text is empty
  // afterwards.
  EXPECT_EQ(combo->SetCurSel(-1), cb::kErr);
  EXPECT_EQ(combo->GetText(), "");
  EXPECT_EQ(combo->SelectString(-1, "ban"), 1);
  EXPECT_EQ(combo->GetText(), "banana");
  combo->SetItemData(1, 77);
  EXPECT_EQ(combo->GetItemData(1), 77u);
  EXPECT_TRUE(host.commands.empty());  // none of that was the user's doing

  combo->ShowDropDown(true);
  t::RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedState());
  Window* list = combo->list();
  EXPECT_TRUE(list->IsVisible());
  // Both rects are in screen coordinates, so they compare directly. The list hangs from the
  // field's lower left corner and has the width set above, not the combo's 150.
  const Rect lr = list->GetWindowRect();
  EXPECT_EQ(lr.left, wr.left);
  EXPECT_EQ(lr.top, wr.bottom);
  EXPECT_EQ(lr.Width(), 250);
  // The open combo holds the mouse itself, not its list, which lets it notice clicks elsewhere;
  // closing has to give the mouse up again.
  EXPECT_EQ(Window::GetCapture(), combo);
  combo->ShowDropDown(false);
  EXPECT_FALSE(list->IsVisible());
  EXPECT_EQ(Window::GetCapture(), nullptr);

  // A focused drop-down list shows its selection highlighted in the field.
  combo->SetFocus();
  t::RunUntilIdle();
  const gfx::Color highlight = ui::GetSysColor(ui::color::kHighlight) & 0xFFFFFF;
  // A point between the text and the drop button.
  const Point blank{wr.Width() - 30, wr.Height() / 2};
  EXPECT_EQ(combo->image()->GetPixel(blank.x, blank.y) & 0xFFFFFF, highlight);
  host.SetFocus();
  t::RunUntilIdle();
  EXPECT_EQ(combo->image()->GetPixel(blank.x, blank.y) & 0xFFFFFF,
            ui::GetSysColor(ui::color::kWindow) & 0xFFFFFF);

  combo->ResetContent();
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_EQ(combo->GetCurSel(), -1);
  EXPECT_EQ(combo->GetText(), "");
}

TEST_F(ListControlsTest, EditableComboPassesEditMessagesOn) {
  ComboBox* combo = MakeCombo(cbs::kDropDown | cbs::kAutoHScroll, kFruit);
  ASSERT_NE(combo->edit(), nullptr);
  EXPECT_EQ(combo->edit()->className(), ui::control_class::kEdit);
  // The combo's own scrolling style has to be turned into the matching style of the edit it
  // creates.
  EXPECT_TRUE(combo->edit()->style() & ui::es::kAutoHScroll);
  combo->SetFocus();
  t::RunUntilIdle();
  // Focus given to the combo moves on to its edit. The parent still hears of it once, under the
  // combo's id.
  EXPECT_EQ(Window::GetFocus(), combo->edit());
  EXPECT_EQ(host.commands, (std::vector<Command>{{9, cbn::kSetFocus}}));
  combo->SetText("banana split");
  EXPECT_EQ(combo->edit()->GetText(), "banana split");
  EXPECT_EQ(combo->GetText(), "banana split");
  EXPECT_TRUE(combo->SetEditSel(2, 5));
  uint32_t start = 0, end = 0;
  // Both ends come back through the two pointers; the message's own answer is not looked at.
  combo->Send(cb::kGetEditSel, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 5u);
  // The limit holds for typing, so the fourth key adds nothing. Text put in by choosing an item is
  // not cut: "cherry" comes through whole below.
  combo->LimitText(3);
  combo->SetText("");
  for (uint32_t key : {'A', 'B', 'C', 'D'})
    Press(key);
  EXPECT_EQ(combo->GetText(), "abc");
  // Choosing an item shows its text in the edit, the message way too.
  EXPECT_EQ(combo->SetCurSel(2), 2);
  EXPECT_EQ(combo->edit()->GetText(), "cherry");
  EXPECT_EQ(combo->GetText(), "cherry");
}

TEST_F(ListControlsTest, ComboBoxCreatedByNameDeletesItsList) {
  ComboBox* combo = MakeCombo(cbs::kDropDownList, kFruit);
  combo->ShowDropDown(true);
  t::RunUntilIdle();
  // Destroyed while open: the capture and the pop-up go with it (the
  // sanitizer reports a leak or a use after free otherwise).
  combo->Destroy();
  t::RunUntilIdle();
  EXPECT_EQ(Window::GetCapture(), nullptr);
  host.Destroy();
}

// A combo opening its list takes the focus, which its parent hears of; the
// parent may close the list or destroy the combo there, and the combo then
// does not take the mouse.
TEST_F(ListControlsTest, AParentActingOnTheFocusNoticeOfAnOpeningCombo) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    ComboBox* combo = MakeCombo(cbs::kDropDownList, kFruit);
    ASSERT_NE(combo, nullptr);
    // The focus must start outside the combo, or opening the list would bring no focus notice and
    // the hook would not run.
    host.SetFocus();
    t::RunUntilIdle();
    host.Clear();
    host.once = [&](uint32_t message, WPARAM wParam, LPARAM) {
      if (message != msg::kCommand || ui::HighWord(wParam) != cbn::kSetFocus) return false;
      if (destroy)
        combo->Destroy();
      else
        combo->ShowDropDown(false);
      return true;
    };
    // The parent acts while this call is still running. The combo has to look again at whether it
    // exists and is still open before it captures the mouse.
    combo->ShowDropDown(true);
    t::RunUntilIdle();
    EXPECT_TRUE(host.once == nullptr);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    if (destroy) {
      EXPECT_FALSE(ui::IsWindow(combo));
      // The combo is gone, so the checks on its list and the second Destroy must be skipped.
      continue;
    }
    EXPECT_FALSE(combo->GetDroppedState());
    EXPECT_FALSE(combo->list()->IsVisible());
    combo->Destroy();
  }
}

// The field of a drop-down list shows the selected item's text; items
// without strings have none to show (their owner draws them).
TEST_F(ListControlsTest, TheComboFieldShowsTextOnlyForItemsWithStrings) {
  const uint32_t ownerDraw = cbs::kDropDownList | cbs::kOwnerDrawFixed;
  ComboBox* data = MakeCombo(ownerDraw, {}, 9);
  ComboBox* texts = MakeCombo(ownerDraw | cbs::kHasStrings, {"plum"}, 10);
  ASSERT_NE(data, nullptr);
  ASSERT_NE(texts, nullptr);
  // For this combo the value is a datum. Treating it as a pointer to text to fill the field would
  // read from an address that means nothing.
  data->Send(cb::kAddString, 0, LPARAM(0x41424344));
  EXPECT_EQ(data->SetCurSel(0), 0);
  EXPECT_EQ(data->GetText(), "");
  EXPECT_EQ(texts->SetCurSel(0), 0);
  EXPECT_EQ(texts->GetText(), "plum");
}

// A click in the open list's room below its last item does nothing: the
// list stays open where it was.
TEST_F(ListControlsTest, AClickBelowTheLastItemOfAnOpenComboListDoesNothing) {
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i)
    items.push_back("item " + std::to_string(i));
  // The style asks for each item's height, and the host answers 20 for them all, since
  // variableHeights is off here.
  ComboBox* combo =
      MakeCombo(cbs::kDropDownList | cbs::kOwnerDrawVariable | cbs::kHasStrings, items);
  ASSERT_NE(combo, nullptr);
  combo->SetFocus();
  combo->ShowDropDown(true);
  t::RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedState());
  ListBox* list = combo->list();
  // The last item at the top leaves room below it.
  ASSERT_EQ(list->SetTopIndex(19), lb::kOkay);
  Rect last;
  ASSERT_TRUE(list->GetItemRect(19, &last));
  // Makes sure the click below falls inside the list window. Outside it, the click would cancel
  // the list and test something else.
  ASSERT_LT(last.bottom + 10, list->GetClientRect().bottom);
  host.Clear();
  t::AdvanceClock(2000);
  t::Click(list, Point{10, last.bottom + 10});
  t::RunUntilIdle();
  EXPECT_TRUE(combo->GetDroppedState());
  // Still 19: the click must not scroll the list back to fill the empty room, nor pick the nearest
  // item.
  EXPECT_EQ(list->GetTopIndex(), 19);
  EXPECT_EQ(combo->GetCurSel(), -1);
  EXPECT_TRUE(host.commands.empty());
  combo->ShowDropDown(false);
}

}  // namespace
