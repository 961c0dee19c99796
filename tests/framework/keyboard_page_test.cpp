// The Keyboard page: the table edits over plain entries, and the page on a
// frame with a menu bar and a table: what a typed combination is assigned
// to, assigning and removing through the keyboard manager, the manager
// refusing, and Reset All answered No.
#include "framework/kiv_keyboard_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kiv_toolbar_customize.h"
#include "key_customize_fixture.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/property_sheet.h"

namespace keyboard_page_test {

using keycust::kCtrl;
using keycust::kShift;
using keycust::kVirt;
using Entries = std::vector<ui::ACCEL_ENTRY>;
namespace kkp = kiv_keyboard_page;

// Flags and key must match except for the no-invert bit, 0x02, and the command is ignored. A
// search for Ctrl+N therefore finds entry 0, which carries that bit, and of the two Ctrl+Sh+N
// entries the first, index 1, is returned; -1 means free.
TEST(KeyTableEdits, FindAssignedComparesKeyAndFlagsButNotNoInvert) {
  constexpr uint8_t kNoInvert = 0x02;
  const Entries entries = {
      {uint8_t(kVirt | kCtrl | kNoInvert), 'N', 10},
      {uint8_t(kVirt | kCtrl | kShift), 'N', 11},
      {uint8_t(kCtrl), 'N', 12},  // a character entry, not a key
      {uint8_t(kVirt | kCtrl | kShift), 'N', 13},
  };
  struct Case {
    const char* name;
    ui::ACCEL_ENTRY typed;
    int found;
  };
  const Case cases[] = {
      {"Ctrl+N matches the entry with no-invert", {uint8_t(kVirt | kCtrl), 'N', 0}, 0},
      {"Ctrl+Sh+N: the first of two", {uint8_t(kVirt | kCtrl | kShift), 'N', 0}, 1},
      {"the virtual-key flag counts", {uint8_t(kCtrl), 'N', 0}, 2},
      {"Alt+N is free", {uint8_t(kVirt | ui::kAccelAlt), 'N', 0}, -1},
      {"another key is free", {uint8_t(kVirt | kCtrl), 'M', 0}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kiv_key_table::FindAssigned(entries, c.typed), c.found) << c.name;
}

TEST(KeyTableEdits, AssignAppendsAndRemoveTakesOneOut) {
  const Entries entries = {{kVirt, 'A', 1}, {kVirt, 'B', 2}, {kVirt, 'C', 1}};
  // The typed entry's own command, 99, is replaced by the 7 given separately. The result is a new
  // table with the entry at its end; the original is unchanged.
  const Entries assigned =
      kiv_key_table::WithAssigned(entries, {uint8_t(kVirt | kCtrl), 'D', 99}, 7);
  EXPECT_EQ(
      assigned,
      (Entries{
          {kVirt, 'A', 1}, {kVirt, 'B', 2}, {kVirt, 'C', 1}, {uint8_t(kVirt | kCtrl), 'D', 7}}));
  // Removing index 3, the entry just added, gives back the original table in its original order.
  EXPECT_EQ(kiv_key_table::WithoutEntry(assigned, 3), entries);
  EXPECT_EQ(kiv_key_table::WithoutEntry(entries, 1), (Entries{{kVirt, 'A', 1}, {kVirt, 'C', 1}}));
  // Index 5 is past the three entries, and the table comes back unchanged.
  EXPECT_EQ(kiv_key_table::WithoutEntry(entries, 5), entries);
  // Returns positions, not entries: command 1 sits at 0 and 2.
  EXPECT_EQ(kiv_key_table::EntriesOf(entries, 1), (std::vector<int>{0, 2}));
  EXPECT_TRUE(kiv_key_table::EntriesOf(entries, 3).empty());
}

// The page on the fixture frame, in a plain sheet, its categories from a
// Customize sheet made for the frame.
class KeyboardPageCase : public keycust::KeyCustomizeCase {
 protected:
  void SetUp() override {
    KeyCustomizeCase::SetUp();
    if (HasFatalFailure()) return;
    customize_ = std::make_unique<CKIVToolbarCustomize>(&frame_);
    page_ = std::make_unique<CKIVKeyboardPage>(&frame_, true);
    // The categories and the name of the group of all commands are given before the sheet creates
    // the page, so its lists are filled when the window appears.
    page_->SetAllCommandsName(customize_->AllCommandsName());
    page_->SetCategorySource(customize_.get());
    host_ = std::make_unique<ui::PropertySheet>("Customize", &frame_);
    // The sheet gets a plain pointer while page_ keeps the ownership, so the page has to outlive
    // the sheet.
    host_->AddPage(page_.get());
    ASSERT_TRUE(host_->Create(&frame_));
    ui::testing::RunUntilIdle();
    ASSERT_TRUE(ui::IsWindow(page_.get()));
  }
  void TearDown() override {
    ui::testing::ResetInput();
    // The window goes first, then the sheet, the page it points to and last the Customize sheet
    // the page takes its categories from.
    if (ui::IsWindow(host_.get())) host_->Destroy();
    host_.reset();
    page_.reset();
    customize_.reset();
    KeyCustomizeCase::TearDown();
  }

  // Null when the id is missing or belongs to another kind of control.
  template <class T>
  T* Item(int id) {
    return dynamic_cast<T*>(page_->GetDlgItem(id));
  }
  void Notify(int id, int code) {
    // The id is in the low 16 bits and the notification code in the high 16. Selections made from
    // code send nothing, so the page learns of them through this call.
    page_->Send(ui::msg::kCommand, ui::WPARAM(uint32_t(id) | (uint32_t(code) << 16)),
                reinterpret_cast<ui::LPARAM>(page_->GetDlgItem(id)));
    ui::testing::RunUntilIdle();
  }
  // Chooses the category and the command as the user would.
  void Choose(const std::string& category, const std::string& command) {
    auto* categories = Item<ui::ComboBox>(kkp::kCategory);
    ASSERT_NE(categories, nullptr);
    const int c = categories->FindStringExact(-1, category);
    ASSERT_GE(c, 0) << category;
    categories->SetCurSel(c);
    // The category has to be announced before a command is looked up, because the page refills the
    // command list in response.
    Notify(kkp::kCategory, ui::cbn::kSelChange);
    auto* commands = Item<ui::ListBox>(kkp::kCommands);
    const int i = commands->FindStringExact(-1, command);
    ASSERT_GE(i, 0) << command;
    commands->SetCurSel(i);
    Notify(kkp::kCommands, ui::lbn::kSelChange);
  }
  // Clicks into the key field and types the combination.
  void Type(std::initializer_list<uint32_t> keys) {
    // The click gives the field the focus and makes it ready, so the first key is recorded.
    ui::testing::Click(&page_->KeyField(), {4, 4});
    ui::testing::RunUntilIdle();
    // The keys all go down before any comes up, and are released in reverse: Ctrl, Shift, N is let
    // go as N, Shift, Ctrl. Released earlier, a modifier would be missing from the combination.
    for (uint32_t key : keys)
      ui::testing::KeyDown(key);
    ui::testing::RunUntilIdle();
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
      ui::testing::KeyUp(*key);
    ui::testing::RunUntilIdle();
  }
  std::vector<std::string> CurrentKeys() {
    std::vector<std::string> texts;
    auto* keys = Item<ui::ListBox>(kkp::kCurrentKeys);
    for (int i = 0; i < keys->GetCount(); ++i)
      texts.push_back(keys->GetItemText(i));
    return texts;
  }
  bool Enabled(int id) { return page_->GetDlgItem(id)->IsEnabled(); }
  // Reads the control's own visible flag, not whether it can be seen on the screen.
  bool Shown(int id) { return (page_->GetDlgItem(id)->style() & ui::ws::kVisible) != 0; }
  void Press(int id) { Notify(id, ui::bn::kClicked); }

  // Declared in the order of dependence: members are destroyed in reverse, so the sheet goes
  // before the page and the page before its category source.
  std::unique_ptr<CKIVToolbarCustomize> customize_;
  std::unique_ptr<CKIVKeyboardPage> page_;
  std::unique_ptr<ui::PropertySheet> host_;
};

TEST_F(KeyboardPageCase, CategoriesListRealCommandsAndTheCurrentKeysOfOne) {
  auto* categories = Item<ui::ComboBox>(kkp::kCategory);
  std::vector<std::string> names;
  for (int i = 0; i < categories->GetCount(); ++i)
    names.push_back(categories->GetLBText(i));
  // "New Menu" holds no real command and is not offered.
  EXPECT_EQ(names, (std::vector<std::string>{"File", "Edit", "Tools", "All Commands"}));
  EXPECT_EQ(page_->TableCopy(), keycust::KeyFrameEntries());

  Choose("Edit", "Copy");
  // The shortcuts appear in table order.
  EXPECT_EQ(CurrentKeys(), (std::vector<std::string>{"Ctrl+C", "Ctrl+Ins"}));
  EXPECT_EQ(page_->GetDlgItemText(kkp::kDescription), "Copies the selection");
  EXPECT_TRUE(Enabled(kkp::kNewKey));
  // A command alone is not enough for Remove; one of its current keys has to be selected first.
  EXPECT_FALSE(Enabled(kkp::kRemove));
}

TEST_F(KeyboardPageCase, ATypedCombinationShowsWhoOwnsIt) {
  Choose("Edit", "Paste");
  struct Case {
    const char* name;
    std::initializer_list<uint32_t> keys;
    std::string assignedTo;
    bool assignEnabled;
  };
  // The expected name is asked of the sheet that gives the page its categories. The check below
  // keeps an empty answer from passing as a match.
  const std::string newGlyph = customize_->FindCommandText(keycust::kNewGlyph).value_or("");
  ASSERT_FALSE(newGlyph.empty());
  const Case cases[] = {
      {"Ctrl+Sh+N belongs to New Glyph", {ui::vk::kControl, ui::vk::kShift, 'N'}, newGlyph, false},
      {"Ctrl+Sh+Z belongs to a command in no category",
       {ui::vk::kControl, ui::vk::kShift, 'Z'},
       "????",
       false},
      {"Ctrl+N is free", {ui::vk::kControl, 'N'}, "[Unassigned]", true},
  };
  for (const Case& c : cases) {
    Type(c.keys);
    EXPECT_EQ(page_->AssignedToText(), c.assignedTo) << c.name;
    EXPECT_EQ(page_->GetDlgItemText(kkp::kAssignedTo), c.assignedTo) << c.name;
    EXPECT_TRUE(Shown(kkp::kAssignedLabel)) << c.name;
    EXPECT_EQ(Enabled(kkp::kAssign), c.assignEnabled) << c.name;
  }
  // A lone modifier is no combination: the label goes again.
  Type({ui::vk::kControl});
  EXPECT_FALSE(Shown(kkp::kAssignedLabel));
  EXPECT_FALSE(Enabled(kkp::kAssign));
}

TEST_F(KeyboardPageCase, AssignThenRemoveLeavesTheStoredTableAsItWas) {
  // Kept as raw bytes, so the comparison after the removal covers order and flags as well as the
  // set of shortcuts.
  const std::vector<uint8_t> before = StoredAccelerators();
  ASSERT_EQ(before.size(), keycust::KeyFrameEntries().size() * ui::kAccelEntryBytes);

  Choose("Edit", "Paste");
  Type({ui::vk::kControl, ui::vk::kShift, 'V'});
  ASSERT_TRUE(Enabled(kkp::kAssign));
  Press(kkp::kAssign);
  EXPECT_EQ(CurrentKeys(), (std::vector<std::string>{"Ctrl+Sh+V"}));
  // Assigning clears the field, ready for the next combination.
  EXPECT_EQ(page_->KeyField().GetText(), "");
  Entries live = ui::AccelTableEntries(frame_.accelerators());
  ASSERT_EQ(live.size(), before.size() / ui::kAccelEntryBytes + 1);
  // The new entry stands last and carries the chosen command, where the typed one had 0.
  EXPECT_EQ(live.back(),
            (ui::ACCEL_ENTRY{uint8_t(kVirt | kCtrl | kShift), 'V', uint16_t(keycust::kPaste)}));
  // The page's copy has to follow the frame's table, since later searches and edits start from it.
  EXPECT_EQ(page_->TableCopy(), live);

  auto* keys = Item<ui::ListBox>(kkp::kCurrentKeys);
  keys->SetCurSel(0);
  Notify(kkp::kCurrentKeys, ui::lbn::kSelChange);
  ASSERT_TRUE(Enabled(kkp::kRemove));
  Press(kkp::kRemove);
  EXPECT_TRUE(CurrentKeys().empty());
  // Assigning appended the entry and removing took that same one out, so the stored table is equal
  // byte for byte.
  EXPECT_EQ(StoredAccelerators(), before);

  // Of a command with two shortcuts, removing one leaves the other.
  Choose("Edit", "Copy");
  keys->SetCurSel(keys->FindStringExact(-1, "Ctrl+C"));
  Notify(kkp::kCurrentKeys, ui::lbn::kSelChange);
  Press(kkp::kRemove);
  EXPECT_EQ(CurrentKeys(), (std::vector<std::string>{"Ctrl+Ins"}));
  EXPECT_EQ(keycust::KeyCustomizeCase::Beeps(), 0);
}

TEST_F(KeyboardPageCase, WhenTheManagerRefusesThePageShowsTheTableInEffectAndBeeps) {
  // Without a main window the manager has no frame to install a table in.
  ui::SetMainWindow(nullptr);
  const Entries before = ui::AccelTableEntries(frame_.accelerators());
  Choose("Edit", "Paste");
  Type({ui::vk::kControl, ui::vk::kShift, 'V'});
  Press(kkp::kAssign);
  // A refusal must leave both tables alike: the frame's is untouched, and the page drops its edit
  // and takes the table in effect again.
  EXPECT_EQ(ui::AccelTableEntries(frame_.accelerators()), before);
  EXPECT_EQ(page_->TableCopy(), before);
  EXPECT_TRUE(CurrentKeys().empty());
  EXPECT_EQ(Beeps(), 1);
  // The combination is still free, as the table in effect has it.
  Type({ui::vk::kControl, ui::vk::kShift, 'V'});
  // Had the refused entry stayed in the page's copy, the field would name Paste as its owner here.
  EXPECT_EQ(page_->AssignedToText(), "[Unassigned]");

  Choose("Edit", "Copy");
  auto* keys = Item<ui::ListBox>(kkp::kCurrentKeys);
  keys->SetCurSel(0);
  Notify(kkp::kCurrentKeys, ui::lbn::kSelChange);
  Press(kkp::kRemove);
  EXPECT_EQ(CurrentKeys(), (std::vector<std::string>{"Ctrl+C", "Ctrl+Ins"}));
  EXPECT_EQ(page_->TableCopy(), before);
  // The refused removal beeps once more, in addition to the refused assignment.
  EXPECT_EQ(Beeps(), 2);
}

TEST_F(KeyboardPageCase, ResetAllAnsweredNoChangesNothing) {
  Choose("Edit", "Paste");
  Type({ui::vk::kControl, ui::vk::kShift, 'V'});
  Press(kkp::kAssign);
  const Entries changed = ui::AccelTableEntries(frame_.accelerators());
  // Makes sure there is a change to lose; on an unchanged table a reset would go unnoticed.
  ASSERT_EQ(changed.size(), keycust::KeyFrameEntries().size() + 1);

  std::vector<std::string> asked;
  ui::testing::SetMessageBoxAnswerer(
      [&](const std::string& text, const std::string&, uint32_t flags) {
        asked.push_back(text);
        // The mask takes the button set out of the flags, so an icon or default button does not
        // affect the check.
        EXPECT_EQ(flags & ui::mb::kTypeMask, ui::mb::kYesNo);
        return int(ui::dlgid::kNo);
      });
  Press(kkp::kResetAll);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("reset the keyboard assignments"), std::string::npos);
  // After No, the frame's table, the page's copy and the list of current keys all have to keep the
  // added Ctrl+Sh+V.
  EXPECT_EQ(ui::AccelTableEntries(frame_.accelerators()), changed);
  EXPECT_EQ(page_->TableCopy(), changed);
  EXPECT_EQ(CurrentKeys(), (std::vector<std::string>{"Ctrl+Sh+V"}));
  // The answerer refers to the local `asked`, so it is taken out before that goes out of scope.
  ui::testing::SetMessageBoxAnswerer(nullptr);
}

}  // namespace keyboard_page_test
