#include "app/main_frame_glyph_window.h"

#include "appkit/wmx_messages.h"
#include "editors/glyph_window.h"
#include "platform/mdi.h"
#include "platform/runtime_class.h"
#include "resources/resources.h"

namespace glyph_windows {

void RegisterWindowClass() {
  // The class registers itself the first time it is asked for.
  FGEDIT::Class();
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
