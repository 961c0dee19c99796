// The owner-drawn button of the glyph window frame that shows whether a part
// is expanded or collapsed, pressed or not, by one of four icons.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls_basic.h"
#include "platform/graphics.h"

class CExpandButton : public ui::Button {
 public:
  static constexpr int32_t kExpandedIcon = 181;
  static constexpr int32_t kExpandedPressedIcon = 182;
  static constexpr int32_t kCollapsedIcon = 179;
  static constexpr int32_t kCollapsedPressedIcon = 180;

  CExpandButton();
  ~CExpandButton() override;

  // The owner sets it and redraws.
  int expanded = 1;

  // The icon the state draws.
  static int32_t IconFor(bool expandedState, bool pressed);

  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

 private:
  void DrawItem(const ui::DrawItemInfo& item);

  std::unique_ptr<gfx::Icon> icons_[4];
};
