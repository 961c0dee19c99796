// What the toolbar tests share: a frame that docks bars, answers the bars'
// frame hooks and records what the bars send it (commands, registered
// messages, status prompts).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/control_bar.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "support/dock_frame.h"

namespace toolbar_test {

struct SentMessage {
  uint32_t message;
  ui::WPARAM wParam;
  ui::LPARAM lParam;
};

class HookFrame : public dock_test::TestFrame, public KIVFrameHooks {
 public:
  bool Make(const ui::Rect& rect, const std::string& title = "Frame") {
    return dock_test::TestFrame::Make(rect, title, nullptr, /*docking=*/true);
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message >= 0xC000 && message <= 0xFFFF) registered.push_back({message, wParam, lParam});
    if (message == ui::msg::kSetMessageString) prompts.push_back(uint32_t(wParam));
    return dock_test::TestFrame::WindowProc(message, wParam, lParam);
  }
  bool OnGetToolbarButtonTooltip(CKIVToolbarButton*, std::string* text) override {
    if (!frameTooltip) return false;
    *text = tooltipText;
    return true;
  }
  // Registered messages, prompts (string ids) in the order they came.
  std::vector<SentMessage> registered;
  std::vector<uint32_t> prompts;
  bool frameTooltip = false;
  std::string tooltipText;
};

// A context over a fresh bitmap filled with paper, the regular font chosen.
struct Canvas {
  Canvas(int32_t width, int32_t height, gfx::Color paperColor)
      : paper(paperColor), bitmap(gfx::Bitmap::Create(width, height, 32)) {
    dc.SelectBitmap(bitmap.get());
    auto brush = gfx::Brush::Solid(paper);
    dc.FillRect({0, 0, width, height}, brush.get());
    dc.SelectFont(KIVGlobal().fontRegular.get());
  }
  ~Canvas() {
    dc.SelectFont(nullptr);
    dc.SelectBitmap(nullptr);
  }
  // Pixels of the colour inside the rectangle.
  int Count(gfx::Color color, gfx::Rect r) const {
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        n += bitmap->GetPixel(x, y) == color;
    return n;
  }
  // Pixels other than paper inside the rectangle.
  int Ink(gfx::Rect r) const {
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        n += bitmap->GetPixel(x, y) != paper;
    return n;
  }
  gfx::Color paper;
  std::unique_ptr<gfx::Bitmap> bitmap;
  gfx::DrawContext dc;
};

// An item of a menu being built: a command, a separator (id 0, no text) or a
// sub-menu (children).
struct MenuItem {
  uint32_t id = 0;
  std::string text;
  std::vector<MenuItem> children;
};

// The menu of the items: a menu bar, or a popup menu.
inline std::unique_ptr<ui::Menu> BuildMenu(const std::vector<MenuItem>& items, bool bar = false) {
  auto menu = bar ? ui::Menu::CreateBar() : ui::Menu::CreatePopup();
  for (const MenuItem& item : items) {
    if (!item.children.empty())
      menu->AppendSubMenu(ui::mf::kPopup, BuildMenu(item.children), item.text);
    else if (item.text.empty())
      menu->AppendSeparator();
    else
      menu->Append(ui::mf::kString, item.id, item.text);
  }
  return menu;
}

// The framework popup menus that are open.
inline std::vector<CKIVPopupMenu*> OpenPopups() {
  std::vector<CKIVPopupMenu*> out;
  for (ui::Window* w : ui::Window::TopLevelWindows())
    if (auto* popup = dynamic_cast<CKIVPopupMenu*>(w)) out.push_back(popup);
  return out;
}

// The items of a popup as "command:text" ("-" for a separator).
inline std::vector<std::string> PopupItemTexts(CKIVPopupMenu* popup) {
  std::vector<std::string> out;
  for (const CKIVToolbarButton* b : popup->GetMenuBar()->GetAllButtons())
    out.push_back(b->IsSeparator() ? "-" : std::to_string(b->m_nCommand) + ":" + b->m_strText);
  return out;
}

// Runs the action once a tracked system menu is up, then ends the menu if
// the action left it open, so that a failing check never hangs the test.
inline void WhileMenuIsUp(std::function<void()> action) {
  auto done = std::make_shared<bool>(false);
  ui::SetIdleHook([done, action](long) {
    if (ui::TrackingMenuWindows().empty()) return false;
    if (!*done) {
      *done = true;
      action();
      return true;
    }
    ui::EndMenu();
    return false;
  });
}

}  // namespace toolbar_test
