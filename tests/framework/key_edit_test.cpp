// The key field: its rules over the plain record, and the field in a
// dialog fed real key input (Tab into it, a plain Tab out of it, Ctrl+Tab
// kept, Escape clearing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kiv_customize_controls.h"
#include "framework/kiv_key_field.h"
#include "framework/kiv_keyboard.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace key_edit_test {

using In = KIVKeyFieldInput;

// One input for KIVKeyFieldStep. It carries no auto-repeat flag, because KeyFieldTextAfter passes
// false for each press.
struct Press {
  In input;
  uint32_t key;
};

// What the field would show after the presses, from a field the focus
// reached by a click (ready).
std::string KeyFieldTextAfter(const std::vector<Press>& presses, KIVKeyFieldState* state) {
  // The state is changed in place, so the caller can check `defined` and `key` after reading the
  // text.
  for (const Press& p : presses)
    KIVKeyFieldStep(state, p.input, p.key, false);
  ui::ACCEL_ENTRY shown = state->key;
  // Until a key completes the combination, only the modifier bits may be shown. After Ctrl alone
  // the entry becomes {Control, 0, 0}, which formats as "Ctrl+".
  if (!state->defined) shown = {uint8_t(shown.flags & ui::kAccelModifiers), 0, 0};
  std::string text;
  // With no modifier held and nothing completed, the text stays empty and nothing is formatted.
  if (shown.flags != 0 || state->defined) CKIVAccelText(shown).Format(&text);
  return text;
}

// Each case replays its presses on a state of its own. The text and `defined` are checked
// separately, because "Ctrl+" and "" both belong to an unfinished combination.
TEST(KeyFieldRules, ModifiersCollectAKeyCompletesAndTheNextKeyStartsOver) {
  const std::string ctrl = CKIVAccelText::KeyText(ui::vk::kControl);
  // The expected texts below spell out "Ctrl", so a different key name stops the test here instead
  // of failing case after case.
  ASSERT_EQ(ctrl, "Ctrl");
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::string text;
    bool defined;
  };
  // Releases matter only before completion: Shift down and up leaves "", while Ctrl+K keeps its
  // text after both keys are up. The L that follows gives "L" and not "Ctrl+L", because a
  // completed combination is replaced as a whole.
  const Case cases[] = {
      {"Ctrl", {{In::kKeyDown, ui::vk::kControl}}, "Ctrl+", false},
      {"Ctrl, Shift",
       {{In::kKeyDown, ui::vk::kControl}, {In::kKeyDown, ui::vk::kShift}},
       "Ctrl+Sh+",
       false},
      {"Ctrl, Shift, K",
       {{In::kKeyDown, ui::vk::kControl}, {In::kKeyDown, ui::vk::kShift}, {In::kKeyDown, 'K'}},
       "Ctrl+Sh+K",
       true},
      {"released keys leave the combination",
       {{In::kKeyDown, ui::vk::kControl},
        {In::kKeyDown, 'K'},
        {In::kKeyUp, 'K'},
        {In::kKeyUp, ui::vk::kControl}},
       "Ctrl+K",
       true},
      {"a further key starts over",
       {{In::kKeyDown, ui::vk::kControl},
        {In::kKeyDown, 'K'},
        {In::kKeyUp, 'K'},
        {In::kKeyUp, ui::vk::kControl},
        {In::kKeyDown, 'L'}},
       "L",
       true},
      {"a modifier released before a key",
       {{In::kKeyDown, ui::vk::kShift}, {In::kKeyUp, ui::vk::kShift}},
       "",
       false},
      {"Alt comes as a system key",
       {{In::kSysKeyDown, ui::vk::kMenu}, {In::kSysKeyDown, ui::vk::kF1 + 4}},
       "Alt+" + CKIVAccelText::KeyText(ui::vk::kF1 + 4),
       true},
      {"a plain Escape clears",
       {{In::kKeyDown, 'K'}, {In::kKeyUp, 'K'}, {In::kKeyDown, ui::vk::kEscape}},
       "",
       false},
      {"Ctrl+Tab is a combination",
       {{In::kKeyDown, ui::vk::kControl}, {In::kKeyDown, ui::vk::kTab}},
       ctrl + "+Tab",
       true},
  };
  for (const Case& c : cases) {
    KIVKeyFieldState state;
    // Stands for the click that would otherwise make the field ready, so the first press counts.
    state.ready = true;
    EXPECT_EQ(KeyFieldTextAfter(c.presses, &state), c.text) << c.name;
    EXPECT_EQ(state.defined, c.defined) << c.name;
    // The field collects flags and a key. The command stays 0 for whoever assigns the combination.
    EXPECT_EQ(state.key.command, 0) << c.name;
  }
}

TEST(KeyFieldRules, TheKeyThatBroughtTheFocusIsDroppedAndAPlainTabPassesOn) {
  KIVKeyFieldState state;
  // Tab's key-up arriving after the focus moved here: dropped, nothing kept.
  KIVKeyFieldResult r = KIVKeyFieldStep(&state, In::kKeyUp, ui::vk::kTab, false);
  // `swallow` means the dialog does not get the key, and `showText` false means the field's text
  // is left as it is.
  EXPECT_TRUE(r.swallow);
  EXPECT_FALSE(r.showText);
  EXPECT_TRUE(state.ready);
  EXPECT_EQ(state.key, ui::ACCEL_ENTRY{});

  // A plain Tab now: the field is reset and the dialog gets the key.
  r = KIVKeyFieldStep(&state, In::kKeyDown, ui::vk::kTab, false);
  // Not swallowing the Tab is what lets the dialog move the focus on.
  EXPECT_FALSE(r.swallow);
  EXPECT_FALSE(state.defined);
  EXPECT_EQ(state.key, ui::ACCEL_ENTRY{});

  // Losing the focus makes the next arrival drop its first key again; a
  // click makes it ready at once.
  KIVKeyFieldStep(&state, In::kKillFocus, 0, false);
  EXPECT_FALSE(state.ready);
  KIVKeyFieldStep(&state, In::kMouseDown, 0, false);
  EXPECT_TRUE(state.ready);

  // An auto-repeat of the completing key does not start over.
  KIVKeyFieldStep(&state, In::kKeyDown, ui::vk::kControl, false);
  // The first K completes Ctrl+K and the second is marked as a repeat by the last argument. Taken
  // as a new key it would start the combination over, so the Control flag is checked afterwards.
  KIVKeyFieldStep(&state, In::kKeyDown, 'K', false);
  KIVKeyFieldStep(&state, In::kKeyDown, 'K', true);
  EXPECT_TRUE(state.defined);
  EXPECT_EQ(state.key.flags, ui::kAccelVirtualKey | ui::kAccelControl);
  EXPECT_EQ(state.key.key, 'K');
}

// A dialog of a button, the key field and another button.
constexpr int kKeyEditBefore = 101;
constexpr int kKeyEditField = 102;
// The template lists the items as 101, 102, 103, and Tab walks them in that order.
constexpr int kKeyEditAfter = 103;

// Hosts the key field between two buttons and records the field's text at each change
// notification, so the tests can see that the parent is told.
class KeyEditDialog : public ui::Dialog {
 public:
  // The binding is made before the window exists, so the template's edit box is served by `field`
  // and the focus can be compared with its address.
  KeyEditDialog() : ui::Dialog(MakeTemplate()) { BindControl(kKeyEditField, &field); }
  bool OnCommand(int commandId, int code, ui::Window* control) override {
    // The text is read while the notification is handled, so each entry holds what the field
    // showed at that moment. The base class still gets the command afterwards.
    if (commandId == kKeyEditField && code == ui::en::kChange) changes.push_back(field.GetText());
    return ui::Dialog::OnCommand(commandId, code, control);
  }
  // Static, because it runs as an argument to the base constructor, before the dialog object
  // exists.
  static ui::DialogTemplate MakeTemplate() {
    ui::DialogTemplate t;
    t.caption = "Keys";
    t.style = ui::ws::kPopup | ui::ws::kCaption | ui::ws::kVisible;
    t.units = {10, 10, 150, 60};
    t.items = {
        ui::dlgitem::PushButton("Before", kKeyEditBefore, {5, 5, 40, 14}),
        ui::dlgitem::EditBox(kKeyEditField, {5, 22, 100, 12}),
        ui::dlgitem::PushButton("After", kKeyEditAfter, {5, 40, 40, 14}),
    };
    return t;
  }
  CKIVKeyEdit field;
  std::vector<std::string> changes;
};

// Drives the dialog through simulated keys and clicks. Messages are run until idle after each
// input, so a check sees its full effect.
class KeyEditInDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    // Fixed units keep the layout independent of the font. A width of 100 units becomes 100 * 6 /
    // 4 = 150 pixels.
    ui::testing::SetDialogBaseUnits({6, 13});
    ASSERT_TRUE(dialog_.Create());
    dialog_.SetActive();
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }
  // Leaves the key down, so a modifier stays held for the keys that follow until Release is called
  // for it.
  static void Key(uint32_t key) {
    ui::testing::KeyDown(key);
    ui::testing::RunUntilIdle();
  }
  static void Release(uint32_t key) {
    ui::testing::KeyUp(key);
    ui::testing::RunUntilIdle();
  }
  KeyEditDialog dialog_;
};

TEST_F(KeyEditInDialog, TabIntoTheFieldRecordsNothingAndAPlainTabMovesOn) {
  dialog_.GotoDlgCtrl(dialog_.GetDlgItem(kKeyEditBefore));
  Key(ui::vk::kTab);
  ASSERT_EQ(ui::Window::GetFocus(), &dialog_.field);
  // The key went down on the first button and comes up in the field, which has to drop it.
  Release(ui::vk::kTab);
  EXPECT_EQ(dialog_.field.GetText(), "");
  EXPECT_FALSE(dialog_.field.IsKeyDefined());

  Key(ui::vk::kTab);
  Release(ui::vk::kTab);
  // The field passed this Tab on at key-down, so its release already goes to the second button.
  EXPECT_EQ(ui::Window::GetFocus(), dialog_.GetDlgItem(kKeyEditAfter));
  EXPECT_EQ(dialog_.field.GetText(), "");
  EXPECT_FALSE(dialog_.field.IsKeyDefined());
}

TEST_F(KeyEditInDialog, TypedCombinationsShowAsTheyGrowCtrlTabStaysAndEscapeClears) {
  // A click, unlike a Tab, makes the field ready at once, so the very first Ctrl counts.
  ui::testing::Click(&dialog_.field, {5, 5});
  ui::testing::RunUntilIdle();
  ASSERT_EQ(ui::Window::GetFocus(), &dialog_.field);

  Key(ui::vk::kControl);
  EXPECT_EQ(dialog_.field.GetText(), "Ctrl+");
  Key(ui::vk::kShift);
  EXPECT_EQ(dialog_.field.GetText(), "Ctrl+Sh+");
  Key('K');
  EXPECT_EQ(dialog_.field.GetText(), "Ctrl+Sh+K");
  Release('K');
  Release(ui::vk::kShift);
  // Letting go of K and Shift after completion must not shorten the combination.
  EXPECT_EQ(dialog_.field.GetText(), "Ctrl+Sh+K");
  EXPECT_TRUE(dialog_.field.IsKeyDefined());
  EXPECT_EQ(dialog_.field.Key(),
            (ui::ACCEL_ENTRY{ui::kAccelVirtualKey | ui::kAccelControl | ui::kAccelShift, 'K', 0}));

  // Ctrl has to come up first, so that the next Ctrl is a new press and not a key still held.
  Release(ui::vk::kControl);
  // A new Ctrl starts over; Tab with it is captured and the focus stays.
  Key(ui::vk::kControl);
  EXPECT_EQ(dialog_.field.GetText(), "Ctrl+");
  Key(ui::vk::kTab);
  Release(ui::vk::kTab);
  Release(ui::vk::kControl);
  EXPECT_EQ(dialog_.field.GetText(), "Ctrl+Tab");
  // The dialog would use a Tab it received to move the focus, so the unchanged focus shows that
  // the field kept the key.
  EXPECT_EQ(ui::Window::GetFocus(), &dialog_.field);

  Key(ui::vk::kEscape);
  Release(ui::vk::kEscape);
  EXPECT_EQ(dialog_.field.GetText(), "");
  EXPECT_FALSE(dialog_.field.IsKeyDefined());
  EXPECT_TRUE(ui::IsWindow(&dialog_));  // Escape never reached the dialog
  // Checks that the parent was notified at all, not how often.
  EXPECT_FALSE(dialog_.changes.empty());
}

}  // namespace key_edit_test
