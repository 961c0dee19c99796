// A small framework frame for the keyboard page and the keyboard map: a
// menu bar over File, Edit and Tools, an accelerator table, prompts for the
// descriptions, and a keyboard manager. The platform is reset around each
// case and every stored value goes with its own section.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_frame_core.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_registry.h"
#include "platform/application.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/accelerators.h"
#include "settings/settings_store.h"

namespace keycust {

constexpr uint32_t kNewFont = 32801;
constexpr uint32_t kOpenFont = 32802;
constexpr uint32_t kNewGlyph = 32803;
constexpr uint32_t kCopy = 32811;
constexpr uint32_t kPaste = 32812;
constexpr uint32_t kFindNext = 32821;
// A command with a shortcut but in no menu.
constexpr uint32_t kHidden = 32899;

constexpr uint8_t kVirt = ui::kAccelVirtualKey;
constexpr uint8_t kCtrl = ui::kAccelControl;
constexpr uint8_t kShift = ui::kAccelShift;

// Ctrl+O open, Ctrl+C and Ctrl+Ins copy (two shortcuts), Ctrl+Sh+N new
// glyph, Ctrl+Sh+Z the hidden command; Ctrl+N is free.
inline std::vector<ui::ACCEL_ENTRY> KeyFrameEntries() {
  return {
      {uint8_t(kVirt | kCtrl), 'O', uint16_t(kOpenFont)},
      {uint8_t(kVirt | kCtrl), 'C', uint16_t(kCopy)},
      {uint8_t(kVirt | kCtrl | kShift), 'N', uint16_t(kNewGlyph)},
      {uint8_t(kVirt | kCtrl), ui::vk::kInsert, uint16_t(kCopy)},
      {uint8_t(kVirt | kCtrl | kShift), 'Z', uint16_t(kHidden)},
  };
}

inline std::unique_ptr<ui::Menu> KeyFrameMenu() {
  auto bar = ui::Menu::CreateBar();
  auto file = ui::Menu::CreatePopup();
  file->Append(ui::mf::kString, kNewFont, "&New Font");
  file->Append(ui::mf::kString, kOpenFont, "&Open...\tCtrl+O");
  file->Append(ui::mf::kString, kNewGlyph, "New &Glyph\tCtrl+Shift+N");
  bar->AppendSubMenu(ui::mf::kPopup, std::move(file), "&File");
  auto edit = ui::Menu::CreatePopup();
  edit->Append(ui::mf::kString, kCopy, "&Copy\tCtrl+C");
  edit->Append(ui::mf::kString, kPaste, "&Paste");
  bar->AppendSubMenu(ui::mf::kPopup, std::move(edit), "&Edit");
  auto tools = ui::Menu::CreatePopup();
  tools->Append(ui::mf::kString, kFindNext, "Find &Next");
  bar->AppendSubMenu(ui::mf::kPopup, std::move(tools), "&Tools");
  return bar;
}

// Descriptions come from the frame's prompts.
class KeyTestFrame : public CKIVMDIFrameWnd {
 public:
  std::string GetMessageString(uint32_t id) const override {
    const auto found = prompts.find(id);
    return found != prompts.end() ? found->second : std::string();
  }
  std::map<uint32_t, std::string> prompts = {
      {kNewFont, "Makes a new font"},
      {kOpenFont, "Opens a font"},
      {kNewGlyph, "Adds a glyph"},
      {kCopy, "Copies the selection"},
      {kPaste, "Pastes"},
      {kFindNext, "Finds the next one"},
  };
};

// The frame made and shown, with its menu bar and table, the main window;
// a keyboard manager in place.
class KeyCustomizeCase : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    ui::testing::SetDialogBaseUnits({6, 13});
    ui::testing::ClearEventSoundRequests();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ASSERT_TRUE(frame_.CreateFrame("Key Test", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                   ui::Rect{40, 30, 40 + 700, 30 + 500}));
    ui::SetMenu(&frame_, KeyFrameMenu());
    ASSERT_TRUE(ui::EnableDocking(&frame_, ui::cbrs::kAlignAny));
    ASSERT_TRUE(bar_.Create(&frame_));
    bar_.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame_, &bar_, ui::idw::kDockBarTop));
    frame_.core().AttachMenuBar(&bar_);
    frame_.SetAccelerators(ui::CreateAccelTable(KeyFrameEntries()));
    frame_.SetActive();
    previousMain_ = ui::SetMainWindow(&frame_);
    section_ = std::string("KeyCustomize-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    ui::SetMainWindow(previousMain_);
    ui::DestroyAccelTable(frame_.accelerators());
    frame_.SetAccelerators({});
    CKIVKeyboardManager::FreeCaches();
    AppProfile().RemoveSectionTree(section_);
    AppProfile().Flush();
    ui::testing::ResetPlatform();
  }

  // The frame's table as the manager stores it, in this case's section.
  std::vector<uint8_t> StoredAccelerators() {
    EXPECT_TRUE(manager_.SaveState(KIVRegistryRoot() + section_ + "\\", &frame_));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(AppProfile().ReadBytes(section_ + "\\KIVKeyboard-0", "Accelerators", &bytes));
    return bytes;
  }
  static int Beeps() {
    int beeps = 0;
    for (const std::string& request : ui::testing::EventSoundRequests())
      beeps += request == "beep";
    return beeps;
  }

  KeyTestFrame frame_;
  CKIVMenuBar bar_;
  CKIVKeyboardManager manager_;
  ui::Window* previousMain_ = nullptr;
  std::string section_;
};

}  // namespace keycust
