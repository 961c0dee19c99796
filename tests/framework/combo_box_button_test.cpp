// The toolbar's combo box button: its items and selection with and without
// its control, the combos of one command kept in step, the control hidden on
// vertical bars, the archive body against old and damaged saved states, and
// the Macro toolbar whose frame puts three combos in place of its buttons
// and gets them back, with their items and selections, in the next run.
#include "framework/kiv_combo_box_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"
#include "toolbar_fixture.h"

namespace combo_box_button_test {

using Bytes = std::vector<uint8_t>;

constexpr const char* kSection = "ComboBoxButtonTest";
constexpr int kMacroBarId = 0xE830;
constexpr int kOtherBarId = 0xE831;

// The Macro toolbar's resource and its three combos: command, width, list
// height.
constexpr uint32_t kMacroToolbar = 315;
constexpr uint32_t kToolCombo = 33357;
constexpr uint32_t kFolderCombo = 34189;
constexpr uint32_t kProgramCombo = 33359;

struct ComboItem {
  std::string text;
  uint32_t data;
};

// What the frame fills its combos with at a reset.
const std::vector<ComboItem> kTools = {{"Pen tool", 0}, {"Knife tool", 1}};
const std::vector<ComboItem> kFolders = {{"(top)", 0}, {"Kerning", 1}, {"Export", 2}};
const std::vector<ComboItem> kPrograms = {{"Auto space", 0}, {"Round all", 1}};

// A command posted or sent to the frame: its command, notification code and
// control.
struct FrameCommand {
  uint32_t command;
  uint16_t code;
  ui::LPARAM control;
  bool operator==(const FrameCommand&) const = default;
};

// The main frame as the Macro toolbar needs it: at the reset of the
// toolbar of resource 315 it puts combo box buttons in place of three of
// its buttons, each filled and with an item selected. It records the
// commands it gets.
class MacroFrame : public toolbar_test::HookFrame {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kCommand)
      commands.push_back({ui::LowWord(wParam), ui::HighWord(wParam), lParam});
    if (message == KIVToolbarMessageIds().resetToolbar) {
      if (wParam == kMacroToolbar) OnResetToolbar();
      return 0;
    }
    return toolbar_test::HookFrame::WindowProc(message, wParam, lParam);
  }

  void OnResetToolbar() {
    ++resets;
    if (macroBar == nullptr) return;
    PutCombo(kToolCombo, 80, 200, kTools, 0);
    PutCombo(kFolderCombo, 120, 240, kFolders, 0);
    PutCombo(kProgramCombo, 140, 240, kPrograms, -1);
  }

  CKIVToolBar* macroBar = nullptr;
  std::vector<FrameCommand> commands;
  int resets = 0;

 private:
  void PutCombo(uint32_t command, int32_t width, int32_t height,
                const std::vector<ComboItem>& items, int selected) {
    CKIVToolbarComboBoxButton combo(command, GetCmdImageOf(command, false),
                                    ui::cbs::kDropDownList, width);
    combo.SetDropDownHeight(height);
    for (const ComboItem& item : items) combo.AddItem(item.text, item.data);
    if (selected >= 0) combo.SelectItem(selected);
    macroBar->ReplaceButton(command, combo);
  }
};

CKIVToolbarComboBoxButton* ComboOf(const CKIVToolBar& bar, uint32_t command) {
  return dynamic_cast<CKIVToolbarComboBoxButton*>(bar.GetButton(bar.CommandToIndex(command)));
}

std::vector<std::string> ControlItems(ui::ComboBox& combo) {
  std::vector<std::string> texts;
  for (int i = 0; i < combo.GetCount(); ++i) texts.push_back(combo.GetLBText(i));
  return texts;
}

std::vector<std::string> TextsOf(const std::vector<ComboItem>& items) {
  std::vector<std::string> texts;
  for (const ComboItem& item : items) texts.push_back(item.text);
  return texts;
}

// A combo box button as a saved state holds it, written field by field so
// that a case can store what no button would write.
struct StoredCombo {
  uint32_t command = kToolCombo;
  int32_t width = 80;
  int32_t selection = 1;
  std::string text = "Knife tool";
  std::optional<int32_t> height = 240;  // nullopt: a state older than 4.72
  std::vector<ComboItem> items = kTools;
  // Damage: a count written instead of the items' own, a text length with
  // no text behind it in place of the last item, item data cut short.
  std::optional<uint32_t> count;
  std::optional<uint32_t> lastTextLength;
  bool dataCutShort = false;
};

// The "Buttons" value of a bar holding the one combo.
Bytes BarValue(const StoredCombo& c) {
  ui::Archive a;
  a.WriteCount(1);
  a.WriteString("CKIVToolbarComboBoxButton");
  a.WriteU16(1);
  // The toolbar button's body: command, style, image, caption, user image,
  // from command list, show text, show image.
  a.WriteU32(c.command);
  a.WriteU32(0);
  a.WriteI32(-1);
  a.WriteString("");
  for (uint32_t flag : {0u, 0u, 0u, 1u}) a.WriteU32(flag);
  a.WriteI32(c.width);
  a.WriteU32(CKIVToolbarComboBoxButton::kDefaultComboStyle);
  a.WriteI32(c.selection);
  a.WriteString(c.text);
  if (c.height) a.WriteI32(*c.height);
  a.WriteCount(c.count.value_or(uint32_t(c.items.size())));
  for (size_t i = 0; i < c.items.size(); ++i) {
    if (c.lastTextLength && i + 1 == c.items.size()) {
      a.WriteU8(0xFF);
      a.WriteU16(0xFFFF);
      a.WriteU32(*c.lastTextLength);
    } else {
      a.WriteString(c.items[i].text);
    }
  }
  if (!c.lastTextLength) {
    const size_t data = c.dataCutShort ? c.items.size() - 1 : c.items.size();
    for (size_t i = 0; i < data; ++i) a.WriteU32(c.items[i].data);
  }
  a.WriteI32(0);  // text labels
  a.WriteString("Macro");
  return a.Bytes();
}

std::string BarKey(int barId = kMacroBarId) {
  return std::string(kSection) + "\\KIVToolBar-" + std::to_string(barId);
}

void PutStoredVersion(int32_t major, int32_t minor) {
  const std::string key = std::string(kSection) + "\\KIVControlBarVersion";
  ASSERT_TRUE(AppProfile().WriteInt(key, "Major", major));
  ASSERT_TRUE(AppProfile().WriteInt(key, "Minor", minor));
}

class ComboBoxButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ASSERT_FALSE(AppProfile().Path().empty()) << "set SERIVOX_CONFIG_DIR";
    ClearSettings();
  }
  void TearDown() override {
    CKIVToolBar::s_bCustomizeMode = false;
    CKIVToolBar::CleanUpImages();
    CKIVToolBar::SetSizes({23, 22}, {16, 15});
    CKIVToolbarButton::s_bUpdateImages = true;
    KIVCommandImages::Instance().ResetAll();
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
    ClearSettings();
  }
  static void ClearSettings() {
    AppProfile().RemoveSectionTree(kSection);
    ASSERT_TRUE(AppProfile().Flush());
  }

  // A bar docked at the top of the frame.
  static void MakeBar(ui::Window* frame, CKIVToolBar& bar, int id) {
    ASSERT_TRUE(bar.Create(frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, id));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(frame, &bar, ui::idw::kDockBarTop));
  }
  // The Macro toolbar of the frame, loaded from its resource: the frame
  // puts its combos in.
  static void MakeMacroBar(MacroFrame& frame, CKIVToolBar& bar) {
    frame.macroBar = &bar;
    MakeBar(&frame, bar, kMacroBarId);
    bar.SetText("Macro");
    ASSERT_TRUE(bar.LoadFromResource(kMacroToolbar));
    frame.RecalcLayout(true);
  }
  // A combo of the command with the items on the bar; null when refused.
  static CKIVToolbarComboBoxButton* AddCombo(CKIVToolBar& bar, uint32_t command,
                                             const std::vector<ComboItem>& items,
                                             uint32_t style = ui::cbs::kDropDownList,
                                             int selected = 0) {
    auto* combo = new CKIVToolbarComboBoxButton(command, -1, style, 100);
    for (const ComboItem& item : items) combo->AddItem(item.text, item.data);
    if (selected >= 0) combo->SelectItem(selected);
    if (bar.InsertButton(combo) < 0) {
      delete combo;
      return nullptr;
    }
    return combo;
  }

  // Toolbars keep their resource buttons, as in the program.
  CKIVWorkspace workspace{true};
};

// A text already stored is not stored again; with a control it still
// becomes the selection and takes the new data, in the control only.
TEST_F(ComboBoxButtonTest, AddingAStoredTextAgainSelectsItInTheControlWithTheNewData) {
  struct Case {
    const char* name;
    bool control;
    int selection;         // what GetItem(-1) names, -1 none
    uint32_t dataOfFirst;  // GetItemData(0)
  };
  const Case cases[] = {
      {"without control", false, -1, 1},
      {"with control", true, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MacroFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 600, 300}));
    CKIVToolBar bar;
    MakeBar(&frame, bar, kOtherBarId);
    CKIVToolbarComboBoxButton detached(40100, -1);
    CKIVToolbarComboBoxButton* combo =
        c.control ? AddCombo(bar, 40100, {}, ui::cbs::kDropDownList, -1) : &detached;
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetControlWindow() != nullptr, c.control);

    EXPECT_EQ(combo->AddItem("Pen", 1), 0);
    EXPECT_EQ(combo->AddItem("Knife", 2), 1);
    // Texts differing in case are different items, in the control too.
    EXPECT_EQ(combo->AddItem("pen", 3), 2);
    EXPECT_EQ(combo->AddItem("Pen", 9), 2);

    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->m_lstItems, (std::vector<std::string>{"Pen", "Knife", "pen"}));
    EXPECT_EQ(combo->m_lstItemData, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(combo->GetText(), "Pen");  // the first text added
    EXPECT_EQ(combo->GetItemData(0), c.dataOfFirst);
    EXPECT_EQ(combo->GetItemData(-1), c.selection < 0 ? 0u : c.dataOfFirst);
    if (c.control) {
      ui::ComboBox& control = *combo->GetComboBox();
      EXPECT_EQ(ControlItems(control), (std::vector<std::string>{"Pen", "Knife", "pen"}));
      EXPECT_EQ(control.GetCurSel(), c.selection);
    }
    const char* selected = combo->GetItem(-1);
    if (c.selection < 0) {
      EXPECT_EQ(selected, nullptr);
    } else {
      EXPECT_STREQ(selected, "Pen");
    }
  }
}

// GetItem and GetItemData of -1 name the selection: with none, null and 0,
// with or without a control; indexes outside the items likewise.
TEST_F(ComboBoxButtonTest, WithoutASelectionTheSelectedItemIsNullAndItsDataZero) {
  MacroFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 600, 300}));
  CKIVToolBar bar;
  MakeBar(&frame, bar, kOtherBarId);
  CKIVToolbarComboBoxButton detached(40100, -1);
  for (const ComboItem& item : kFolders) detached.AddItem(item.text, item.data + 10);
  CKIVToolbarComboBoxButton* attached = AddCombo(bar, 40101, kFolders, ui::cbs::kDropDownList, -1);
  ASSERT_NE(attached, nullptr);
  ASSERT_NE(attached->GetComboBox(), nullptr);
  attached->GetComboBox()->SetCurSel(-1);

  for (CKIVToolbarComboBoxButton* combo : {&detached, attached}) {
    SCOPED_TRACE(combo->m_nCommand);
    for (int index : {-1, 3, -2, 1000}) {
      SCOPED_TRACE(index);
      EXPECT_EQ(combo->GetItem(index), nullptr);
      EXPECT_EQ(combo->GetItemData(index), 0u);
    }
    EXPECT_STREQ(combo->GetItem(2), "Export");
  }
  EXPECT_EQ(detached.GetItemData(2), 12u);

  // Selecting: out of range refuses and changes nothing; texts match only
  // exactly.
  struct Select {
    const char* what;
    std::optional<int> index;
    const char* text;
    bool done;
    int selection;
  };
  const Select steps[] = {
      {"index 1", 1, nullptr, true, 1},
      {"index 3", 3, nullptr, false, 1},
      {"index -1", -1, nullptr, false, 1},
      {"text of another case", std::nullopt, "export", false, 1},
      {"text", std::nullopt, "Export", true, 2},
  };
  for (CKIVToolbarComboBoxButton* combo : {&detached, attached}) {
    for (const Select& s : steps) {
      SCOPED_TRACE(s.what);
      const bool done = s.index ? combo->SelectItem(*s.index) : combo->SelectItem(s.text);
      EXPECT_EQ(done, s.done);
      EXPECT_EQ(combo->GetCurSel(), s.selection);
      EXPECT_STREQ(combo->GetItem(-1), kFolders[size_t(s.selection)].text.c_str());
    }
  }
  EXPECT_EQ(attached->GetComboBox()->GetCurSel(), 2);
  EXPECT_EQ(attached->GetText(), "Export");
  EXPECT_EQ(attached->GetItemData(-1), 2u);

  // Emptied, nothing is selected any more.
  attached->RemoveAllItems();
  EXPECT_EQ(attached->GetCount(), 0);
  EXPECT_EQ(attached->GetComboBox()->GetCount(), 0);
  EXPECT_EQ(attached->GetItem(-1), nullptr);
  EXPECT_EQ(attached->GetText(), "");
  EXPECT_EQ(attached->AddItem("Other", 5), 0);
  EXPECT_EQ(attached->GetCurSel(), -1);
}

// A combo that counts the notifications it is given.
class CountingCombo : public CKIVToolbarComboBoxButton {
 public:
  CountingCombo(uint32_t command, const std::vector<ComboItem>& items)
      : CKIVToolbarComboBoxButton(command, -1, ui::cbs::kDropDownList, 100) {
    for (const ComboItem& item : items) AddItem(item.text, item.data);
    SelectItem(0);
  }
  bool OnControlNotify(uint32_t code) override {
    notified.push_back(code);
    return CKIVToolbarComboBoxButton::OnControlNotify(code);
  }
  std::vector<uint32_t> notified;
};

// The user picks an item in one combo of a command: every other combo of
// that command, on any bar, selects the same index, and none of them is
// notified in turn; only the combo the user used reaches the frame.
TEST_F(ComboBoxButtonTest, ChoosingInOneComboSelectsTheSameIndexInEveryOtherComboOfItsCommand) {
  MacroFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 700, 300}));
  CKIVToolBar first, second;
  MakeBar(&frame, first, kMacroBarId);
  MakeBar(&frame, second, kOtherBarId);
  auto* chosen = new CountingCombo(40100, kFolders);
  auto* sameCommand = new CountingCombo(40100, kFolders);
  auto* otherCommand = new CountingCombo(40101, kFolders);
  ASSERT_GE(first.InsertButton(chosen), 0);
  ASSERT_GE(second.InsertButton(sameCommand), 0);
  ASSERT_GE(second.InsertButton(otherCommand), 0);
  frame.RecalcLayout(true);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(CKIVToolbarComboBoxButton::GetByCmd(40100), chosen);
  EXPECT_EQ(CKIVToolbarComboBoxButton::GetByCmd(40101), otherCommand);
  EXPECT_EQ(CKIVToolbarComboBoxButton::GetByCmd(40100, true), nullptr);

  ui::ComboBox* control = chosen->GetComboBox();
  control->SetFocus();
  EXPECT_EQ(CKIVToolbarComboBoxButton::GetByCmd(40100, true), chosen);
  frame.commands.clear();
  chosen->notified.clear();
  ui::testing::KeyPress(ui::vk::kDown);
  ui::testing::RunUntilIdle();

  EXPECT_EQ(control->GetCurSel(), 1);
  EXPECT_EQ(chosen->GetCurSel(), 1);
  EXPECT_EQ(chosen->GetText(), "Kerning");
  EXPECT_EQ(sameCommand->GetComboBox()->GetCurSel(), 1);
  EXPECT_EQ(sameCommand->GetCurSel(), 1);
  EXPECT_EQ(sameCommand->GetText(), "Kerning");
  EXPECT_EQ(otherCommand->GetComboBox()->GetCurSel(), 0);
  const auto from = ui::LPARAM(control);
  EXPECT_EQ(frame.commands, (std::vector<FrameCommand>{{40100, ui::cbn::kSelChange, from},
                                                       {40100, ui::cbn::kSelEndOk, from}}));
  EXPECT_EQ(chosen->notified, (std::vector<uint32_t>{ui::cbn::kSelChange, ui::cbn::kSelEndOk}));
  EXPECT_TRUE(sameCommand->notified.empty());
  EXPECT_TRUE(otherCommand->notified.empty());

  // Selecting by code with notification: the others follow, and nothing
  // reaches the frame.
  frame.commands.clear();
  EXPECT_TRUE(sameCommand->SelectItem(2));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(control->GetCurSel(), 2);
  EXPECT_EQ(chosen->GetText(), "Export");
  EXPECT_TRUE(frame.commands.empty());
  EXPECT_EQ(sameCommand->notified, (std::vector<uint32_t>{ui::cbn::kSelEndOk}));
  EXPECT_EQ(chosen->notified.size(), 2u);
  EXPECT_TRUE(otherCommand->notified.empty());
}

// Typing into an editable combo gives every other combo of the command the
// text, silently.
TEST_F(ComboBoxButtonTest, TypingInOneEditableComboGivesTheOthersOfItsCommandTheText) {
  MacroFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 700, 300}));
  CKIVToolBar first, second;
  MakeBar(&frame, first, kMacroBarId);
  MakeBar(&frame, second, kOtherBarId);
  CKIVToolbarComboBoxButton* typedIn = AddCombo(first, 40102, kPrograms, ui::cbs::kDropDown);
  CKIVToolbarComboBoxButton* follower = AddCombo(second, 40102, kPrograms, ui::cbs::kDropDown);
  ASSERT_TRUE(typedIn && follower);
  frame.RecalcLayout(true);
  ui::Window* edit = typedIn->GetComboBox()->edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(typedIn->OwnsWindow(edit));

  typedIn->GetComboBox()->SetFocus();
  ui::testing::RunUntilIdle();
  frame.commands.clear();
  ui::testing::KeyPress('R');
  ui::testing::RunUntilIdle();

  const std::string typed = typedIn->GetComboBox()->GetText();
  EXPECT_EQ(typed, "r");
  EXPECT_EQ(typedIn->GetText(), typed);
  EXPECT_EQ(follower->GetText(), typed);
  EXPECT_EQ(follower->GetComboBox()->GetText(), typed);
  // The frame hears of the typed combo's change alone.
  const auto from = ui::LPARAM(typedIn->GetComboBox());
  for (const FrameCommand& command : frame.commands) EXPECT_EQ(command.control, from);
  EXPECT_NE(std::find(frame.commands.begin(), frame.commands.end(),
                      FrameCommand{40102, ui::cbn::kEditChange, from}),
            frame.commands.end());
}

// On a vertical bar the control hides and the button is an ordinary one,
// measured and drawn as one; docked horizontally again the control is back.
TEST_F(ComboBoxButtonTest, OnAVerticalBarTheControlHidesAndTheButtonShowsPlain) {
  MacroFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 800, 500}));
  CKIVToolBar bar;
  MakeMacroBar(frame, bar);
  CKIVToolbarComboBoxButton* combo = ComboOf(bar, kFolderCombo);
  ASSERT_NE(combo, nullptr);
  const CKIVToolbarButton* plain = bar.GetButton(bar.CommandToIndex(437));
  ASSERT_NE(plain, nullptr);

  struct Dock {
    const char* side;
    int dockBar;
    bool horizontal;
  };
  const Dock docks[] = {{"top", ui::idw::kDockBarTop, true},
                        {"left", ui::idw::kDockBarLeft, false},
                        {"top again", ui::idw::kDockBarTop, true}};
  for (const Dock& d : docks) {
    SCOPED_TRACE(d.side);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, d.dockBar));
    frame.RecalcLayout(true);
    ui::testing::RunUntilIdle();
    ASSERT_EQ(bar.IsHorizontalBar(), d.horizontal);
    EXPECT_EQ(combo->IsControlVisible(), d.horizontal);
    EXPECT_EQ(combo->GetComboBox()->IsVisible(), d.horizontal);
    if (d.horizontal) {
      EXPECT_EQ(combo->m_rect.Width(), 120);
      EXPECT_EQ(combo->m_rectCombo.left, combo->m_rect.left + 3);
      EXPECT_EQ(combo->m_rectCombo.Width(), 114);
      EXPECT_EQ(combo->GetComboBox()->GetRectInParent().left, combo->m_rectCombo.left);
    } else {
      EXPECT_EQ(combo->m_rect.Width(), plain->m_rect.Width());
      EXPECT_EQ(combo->m_rect.Height(), plain->m_rect.Height());
    }
  }

  // Drawn on a vertical bar the combo is the ordinary button of its command
  // and image; drawn on a horizontal one it leaves the painting to its
  // control.
  CKIVToolbarButton ordinary(kFolderCombo, combo->GetImage());
  const gfx::Rect rect{0, 0, 23, 22};
  auto paint = [&](CKIVToolbarButton& button, bool horizontal) {
    toolbar_test::Canvas canvas(23, 22, gfx::Rgb(1, 2, 3));
    KIVDrawState state;
    const bool prepared = CKIVToolBar::s_Images.PrepareDrawImage(state, {16, 15});
    button.Draw(canvas.dc, rect, prepared ? &CKIVToolBar::s_Images : nullptr, horizontal);
    if (prepared) CKIVToolBar::s_Images.EndDrawImage(state);
    std::vector<gfx::Color> pixels;
    for (int32_t y = 0; y < 22; ++y)
      for (int32_t x = 0; x < 23; ++x) pixels.push_back(canvas.bitmap->GetPixel(x, y));
    return std::make_pair(pixels, canvas.Ink(rect));
  };
  const auto asCombo = paint(*combo, false);
  const auto asButton = paint(ordinary, false);
  EXPECT_GT(asButton.second, 0);
  EXPECT_EQ(asCombo.first, asButton.first);
  EXPECT_EQ(paint(*combo, true).second, 0);
}

// A combo whose control cannot be made is an ordinary button on every bar.
TEST_F(ComboBoxButtonTest, WithoutItsControlTheComboMeasuresAsAnOrdinaryButton) {
  class NoControlCombo : public CKIVToolbarComboBoxButton {
   public:
    using CKIVToolbarComboBoxButton::CKIVToolbarComboBoxButton;
    std::unique_ptr<ui::ComboBox> CreateCombo(ui::Window*, const gfx::Rect&) override {
      return nullptr;
    }
  };
  MacroFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 600, 300}));
  CKIVToolBar bar;
  MakeBar(&frame, bar, kOtherBarId);
  auto* combo = new NoControlCombo(40100, -1, ui::cbs::kDropDownList, 120);
  combo->AddItem("Pen", 1);
  ASSERT_GE(bar.InsertButton(combo), 0);
  auto* plain = new CKIVToolbarButton(40101, -1);
  ASSERT_GE(bar.InsertButton(plain), 0);
  frame.RecalcLayout(true);
  EXPECT_EQ(combo->GetControlWindow(), nullptr);
  EXPECT_FALSE(combo->IsControlVisible());
  EXPECT_FALSE(combo->OnClick(&bar));
  EXPECT_EQ(combo->m_rect.Height(), plain->m_rect.Height());
  EXPECT_LT(combo->m_rect.Width(), 120);
  EXPECT_FALSE(combo->OnControlNotify(ui::cbn::kSelEndOk));
}

// OwnsWindow answers for the control and what lies inside it, nothing else.
TEST_F(ComboBoxButtonTest, OwnsWindowIsTrueOnlyForTheControlAndItsChildren) {
  MacroFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 600, 300}));
  CKIVToolBar bar;
  MakeBar(&frame, bar, kOtherBarId);
  CKIVToolbarComboBoxButton* editable = AddCombo(bar, 40100, kTools, ui::cbs::kDropDown);
  CKIVToolbarComboBoxButton* list = AddCombo(bar, 40101, kTools);
  ASSERT_TRUE(editable && list);
  CKIVToolbarComboBoxButton detached(40102, -1);

  struct Case {
    const char* name;
    const ui::Window* window;
    bool owned;
  };
  const Case cases[] = {
      {"its control", editable->GetComboBox(), true},
      {"its control's edit", editable->GetComboBox()->edit(), true},
      {"another combo's control", list->GetComboBox(), false},
      {"the bar", &bar, false},
      {"the frame", &frame, false},
      {"the frame's view", &frame.view, false},
      {"no window", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(editable->OwnsWindow(c.window), c.owned);
    EXPECT_FALSE(detached.OwnsWindow(c.window));
  }
}

// The list height is stored from version 4.72 on: an older state holds
// none, and the combo keeps its default of 150 while the rest reads right.
TEST_F(ComboBoxButtonTest, AStateOlderThan472LoadsWithoutTheListHeight) {
  struct Case {
    int32_t major;
    int32_t minor;
    bool stored;
    int32_t height;
  };
  const Case cases[] = {
      {4, 71, false, 150}, {3, 99, false, 150}, {4, 72, true, 240}, {5, 0, true, 240},
      {5, 51, true, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    ClearSettings();
    MacroFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 800, 300}));
    CKIVToolBar bar;
    MakeBar(&frame, bar, kMacroBarId);
    ASSERT_TRUE(bar.InsertButton(new CKIVToolbarButton(40100, -1)) >= 0);
    StoredCombo stored;
    if (!c.stored) stored.height.reset();
    ASSERT_TRUE(AppProfile().WriteBytes(BarKey(), "Buttons", BarValue(stored)));
    PutStoredVersion(c.major, c.minor);

    CKIVFrameImpl impl(&frame);
    workspace.LoadState(kSection, &impl);
    CKIVToolbarComboBoxButton* combo = ComboOf(bar, kToolCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetDropDownHeight(), c.height);
    EXPECT_EQ(combo->m_lstItems, TextsOf(kTools));
    EXPECT_EQ(combo->m_lstItemData, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetWidth(), 80);
  }
}

// Combo items come from the settings file: a count or a text length beyond
// the value's bytes, data cut short or a width or list height no bar can
// lay out refuse the whole value, and the bar falls back to its resource,
// whose reset gives it its frame's combos again.
TEST_F(ComboBoxButtonTest, DamagedItemsRefuseTheValueAndTheBarFallsBackToItsResource) {
  struct Case {
    const char* name;
    StoredCombo stored;
  };
  auto damaged = [](auto change) {
    StoredCombo c;
    change(c);
    return c;
  };
  const Case cases[] = {
      {"count beyond the bytes", damaged([](StoredCombo& c) { c.count = 0x10000000; })},
      {"count of texts that fit, their data not",
       damaged([](StoredCombo& c) {
         c.items = {{"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}};
         c.count = 12;
       })},
      {"text length beyond the bytes",
       damaged([](StoredCombo& c) { c.lastTextLength = 0x7FFFFFF0; })},
      {"data cut short", damaged([](StoredCombo& c) { c.dataCutShort = true; })},
      {"huge width", damaged([](StoredCombo& c) { c.width = 0x7FFFFFFF; })},
      {"negative width", damaged([](StoredCombo& c) { c.width = -5; })},
      {"huge list height", damaged([](StoredCombo& c) { c.height = 0x7FFFFFFF; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MacroFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 800, 300}));
    CKIVToolBar bar;
    MakeMacroBar(frame, bar);
    ASSERT_EQ(frame.resets, 1);
    // The user's state would have had the combo alone.
    ASSERT_TRUE(AppProfile().WriteBytes(BarKey(), "Buttons", BarValue(c.stored)));

    EXPECT_FALSE(bar.LoadState(MakeKIVRegistryPath(kSection), -1));
    EXPECT_EQ(frame.resets, 2);
    EXPECT_EQ(bar.GetCount(), 13);
    CKIVToolbarComboBoxButton* tools = ComboOf(bar, kToolCombo);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->m_lstItems, TextsOf(kTools));
    EXPECT_EQ(tools->GetWidth(), 80);
    EXPECT_EQ(tools->GetComboBox()->GetCurSel(), 0);
    EXPECT_NE(ComboOf(bar, kFolderCombo), nullptr);
    EXPECT_NE(ComboOf(bar, kProgramCombo), nullptr);
  }

  // The same value undamaged loads.
  MacroFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 800, 300}));
  CKIVToolBar bar;
  MakeMacroBar(frame, bar);
  ASSERT_TRUE(AppProfile().WriteBytes(BarKey(), "Buttons", BarValue(StoredCombo{})));
  EXPECT_TRUE(bar.LoadState(MakeKIVRegistryPath(kSection), -1));
  EXPECT_EQ(frame.resets, 1);
  ASSERT_EQ(bar.GetCount(), 1);
  EXPECT_EQ(ComboOf(bar, kToolCombo)->GetComboBox()->GetCurSel(), 1);
}

// A stored selection outside the items selects nothing; inside it selects
// that item in the control the loaded button gets.
TEST_F(ComboBoxButtonTest, AStoredSelectionOutsideTheItemsSelectsNothing) {
  struct Case {
    int32_t stored;
    int selected;
  };
  const Case cases[] = {{2, -1}, {1000, -1}, {-2, -1}, {-1, -1}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    MacroFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 800, 300}));
    CKIVToolBar bar;
    MakeBar(&frame, bar, kMacroBarId);
    StoredCombo stored;
    stored.selection = c.stored;
    ASSERT_TRUE(AppProfile().WriteBytes(BarKey(), "Buttons", BarValue(stored)));

    EXPECT_TRUE(bar.LoadState(MakeKIVRegistryPath(kSection), -1));
    CKIVToolbarComboBoxButton* combo = ComboOf(bar, kToolCombo);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->GetComboBox(), nullptr);
    EXPECT_EQ(combo->GetCurSel(), c.selected);
    EXPECT_EQ(combo->GetComboBox()->GetCurSel(), c.selected);
    EXPECT_EQ(combo->GetItemData(-1), c.selected < 0 ? 0u : kTools[size_t(c.selected)].data);
    if (c.selected < 0) {
      EXPECT_EQ(combo->GetItem(-1), nullptr);
    } else {
      EXPECT_STREQ(combo->GetItem(-1), kTools[size_t(c.selected)].text.c_str());
    }
  }
}

// The Macro toolbar: its frame puts the tool, folder and program combos in
// place of their buttons when the bar is reset from resource 315; what the
// user chose, and the items added since, come back in the next run through
// the workspace.
TEST_F(ComboBoxButtonTest, MacroToolbarBuiltByItsFrameKeepsItemsAndSelectionsAcrossRuns) {
  struct Expected {
    uint32_t command;
    int32_t width;
    int32_t height;
    std::vector<std::string> items;
    int selection;
  };
  auto check = [](const CKIVToolBar& bar, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.command);
      CKIVToolbarComboBoxButton* combo = ComboOf(bar, e.command);
      ASSERT_NE(combo, nullptr);
      EXPECT_EQ(combo->GetWidth(), e.width);
      EXPECT_EQ(combo->m_rect.Width(), e.width);
      EXPECT_EQ(combo->GetDropDownHeight(), e.height);
      EXPECT_EQ(combo->m_lstItems, e.items);
      EXPECT_EQ(combo->GetCurSel(), e.selection);
      EXPECT_EQ(combo->GetImage(), GetCmdImageOf(e.command, false));
      ui::ComboBox* control = combo->GetComboBox();
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(combo->IsControlVisible());
      EXPECT_EQ(ControlItems(*control), e.items);
      EXPECT_EQ(control->GetCurSel(), e.selection);
      EXPECT_EQ(control->GetFont(), KIVGlobal().fontSmall.get());
      EXPECT_EQ(CKIVToolbarComboBoxButton::GetByCmd(e.command), combo);
    }
  };
  const std::vector<std::string> programsThen = {"Auto space", "Round all", "Kern pairs"};

  {
    MacroFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 900, 300}));
    CKIVToolBar bar;
    MakeMacroBar(frame, bar);
    EXPECT_EQ(frame.resets, 1);
    // The resource's order, with the combos where their buttons were.
    std::vector<uint32_t> commands;
    for (int i = 0; i < bar.GetCount(); ++i) commands.push_back(bar.GetItemID(i));
    EXPECT_EQ(commands, (std::vector<uint32_t>{33235, 33357, 0, 437, 34189, 33359, 33190, 33191,
                                               0, 33192, 0, 33193, 34206}));
    check(bar, {{kToolCombo, 80, 200, TextsOf(kTools), 0},
                {kFolderCombo, 120, 240, TextsOf(kFolders), 0},
                {kProgramCombo, 140, 240, TextsOf(kPrograms), -1}});

    // The user picks the folder "Export"; a program is added and chosen.
    ui::ComboBox* folders = ComboOf(bar, kFolderCombo)->GetComboBox();
    folders->SetFocus();
    ui::testing::KeyPress(ui::vk::kEnd);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(folders->GetCurSel(), 2);
    CKIVToolbarComboBoxButton* programs = ComboOf(bar, kProgramCombo);
    programs->AddItem("Kern pairs", 7);
    EXPECT_TRUE(programs->SelectItem("Kern pairs"));

    CKIVFrameImpl impl(&frame);
    ASSERT_TRUE(workspace.SaveState(kSection, &impl));
  }

  // The next run: the frame builds its combos anew, and the saved state
  // replaces them.
  MacroFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 900, 300}));
  CKIVToolBar bar;
  MakeMacroBar(frame, bar);
  CKIVFrameImpl impl(&frame);
  workspace.LoadState(kSection, &impl);
  frame.RecalcLayout(true);
  EXPECT_EQ(frame.resets, 1);
  EXPECT_EQ(bar.GetCount(), 13);
  check(bar, {{kToolCombo, 80, 200, TextsOf(kTools), 0},
              {kFolderCombo, 120, 240, TextsOf(kFolders), 2},
              {kProgramCombo, 140, 240, programsThen, 2}});
  CKIVToolbarComboBoxButton* programs = ComboOf(bar, kProgramCombo);
  EXPECT_EQ(programs->GetItemData(-1), 7u);
  EXPECT_EQ(programs->GetText(), "Kern pairs");
  EXPECT_EQ(ComboOf(bar, kFolderCombo)->GetText(), "Export");
}

// The entry of the customise dialog's command list: the name, then a
// picture of the control over the rest of the row.
TEST_F(ComboBoxButtonTest, TheCommandListShowsAPictureOfTheControlAfterTheName) {
  CKIVToolbarComboBoxButton combo(40100, -1);
  combo.m_strText = "Folders";
  toolbar_test::Canvas canvas(200, 24, gfx::Rgb(1, 2, 3));
  const gfx::Rect row{0, 0, 200, 24};
  EXPECT_EQ(combo.DrawInCommandList(canvas.dc, row, false), 200);
  // The field is the window colour; the drop button at its right end the
  // face colour.
  const gfx::Color window = ui::GetSysColor(ui::color::kWindow);
  const gfx::Color face = KIVGlobal().clrBtnFace;
  EXPECT_GT(canvas.Count(window, {120, 6, 170, 18}), 0);
  EXPECT_GT(canvas.Count(face, {182, 6, 196, 18}), 0);
  EXPECT_EQ(canvas.Count(face, {120, 6, 170, 18}), 0);
}

}  // namespace combo_box_button_test
