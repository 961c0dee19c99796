#include "app/main_frame_glyph_window.h"

#include "appkit/wmx_messages.h"
#include "editors/glyph_window.h"
#include "editors/tool.h"
#include "platform/mdi.h"
#include "platform/runtime_class.h"
#include "resources/resources.h"

namespace main_frame_glyph_window_detail {

// The edit tool until it exists: a press drags a selection marquee, whose
// rectangle comes back as the view command that selects the nodes inside
// it (the frame's handling). As the edit tool does, it has its frame show
// the Edit bar for as long as it lives.
class EditToolStandIn final : public TOOL {
 public:
  EditToolStandIn(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {
    SendToViewFrame(view, WMX_SHOWEDITBAR, 1, 0);
  }
  ~EditToolStandIn() override { SendToViewFrame(view, WMX_SHOWEDITBAR, 0, 0); }
  void OnLButtonDown(uint32_t, int32_t x, int32_t y) override {
    const SPOINT corners[2] = {SPOINT::Wrap(x, y), SPOINT::Wrap(x, y)};
    TOOL_ARGS args;
    args.pressed = 1;
    args.corners = corners;
    PushTool(view, tool_class::kSelect, args);
  }
};

TOOL* MakeEditToolStandIn(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new EditToolStandIn(view, previous);
}

}  // namespace main_frame_glyph_window_detail

namespace glyph_windows {

void RegisterWindowClass() {
  // The class registers itself the first time it is asked for.
  FGEDIT::Class();
}

bool RegisterEditToolStandIn() {
  if (ToolMaker(tool_class::kEdit) != nullptr) return false;
  RegisterToolMaker(tool_class::kEdit, main_frame_glyph_window_detail::MakeEditToolStandIn);
  return true;
}

ui::MDIChildWindow* NewWindow(ui::MDIFrameWindow* frame, int32_t index, bool maximized) {
  RegisterWindowClass();
  const uint32_t style =
      ui::ws::kOverlappedWindow | ui::ws::kClipChildren | (maximized ? ui::ws::kMaximize : 0);
  // Only a glyph window is told a font index; any other class of the name
  // is refused.
  return ui::MDIChildWindow::CreateByClassName(kClassName, frame, res::LoadText(kTitleText), style,
                                               [index](ui::MDIChildWindow& child) {
                                                 auto* window = dynamic_cast<FGEDIT*>(&child);
                                                 if (window == nullptr) return false;
                                                 window->fontIndex = index;
                                                 return true;
                                               });
}

}  // namespace glyph_windows
