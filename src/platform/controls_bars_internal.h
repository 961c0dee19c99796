// What the tab control, the toolbar and the tooltip share: the tooltip a
// control uses (its own one or one set from outside), the tools it keeps on
// it, and the length their texts are cut to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/controls_bars.h"

namespace ui {

// A tab's, button's or tool's text is kept to a sane length; anything longer
// is not a label.
inline constexpr size_t kMaxTextBytes = 4096;

}  // namespace ui

namespace ui::detail {

class ToolTipLink {
 public:
  explicit ToolTipLink(Window* control) : control_(control) {}

  // A tool of `window` whose text is asked of it each time the tip shows.
  static ToolInfo AskingTool(Window* window, uintptr_t id, const Rect& rect) {
    ToolInfo tool;
    tool.window = window;
    tool.id = id;
    tool.rect = rect;
    tool.askOwner = true;
    return tool;
  }

  // The tooltip in use, or null once it is destroyed or deleted.
  ToolTip* Live();
  // Makes and uses the control's own tooltip (none when it cannot be made).
  void MakeOwn();
  // Destroys the own tooltip, which takes the control's tools with it.
  void DestroyOwn();
  bool HasOwn() const { return own_ != nullptr; }
  // Whether a notify record comes from the tooltip in use.
  bool IsFrom(const NotifyHeader* header) const { return header && tip_ && header->from == tip_; }
  // Hands a mouse message of the control to the tooltip. False when a pop
  // notice it caused destroyed the control (and so this object may be gone).
  bool Relay(uint32_t message, WPARAM wParam, LPARAM lParam);
  // Moves the tools to `tip` (an own tooltip other than it is destroyed).
  // False when the control was destroyed meanwhile.
  bool Set(ToolTip* tip);
  // On the control's destruction: a tooltip set from outside outlives the
  // control, so the tools leave it; the own one is destroyed.
  void Release();
  // Brings the tools in line with `wanted`, one per part by id. When the ids
  // are the same only the rectangles move, so that a tip on show stays.
  // Otherwise a tip on show for the control is popped first; its owner may
  // change the parts when it hears of it, so `wanted` is asked again after.
  void Sync(const std::function<std::vector<ToolInfo>()>& wanted);

 private:
  void Use(ToolTip* tip);
  // Takes the control's tools off the tooltip in use.
  void Drop();

  Window* control_;
  ToolTip* tip_ = nullptr;
  std::weak_ptr<const void> lifetime_;  // expires with the tooltip object
  std::unique_ptr<ToolTip> own_;
  std::vector<uintptr_t> ids_;  // the tools the control put on the tooltip
};

}  // namespace ui::detail
