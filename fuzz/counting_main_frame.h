// The main frame of the fuzz targets that drive a glyph window: it counts
// the change brackets the window sends and answers the current font; every
// other private message is swallowed.
#pragma once

#include <cstdint>

#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "platform/mdi.h"
#include "platform/window.h"

class COUNTINGMAINFRAME : public ui::MDIFrameWindow {
 public:
  const FONT* font = nullptr;
  int before = 0;
  int changed = 0;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETCURRENTFONT) return reinterpret_cast<ui::LRESULT>(font);
    if (message == WMX_BEFOREGLYPHCHANGE) ++before;
    if (message == WMX_GLYPHCHANGED) ++changed;
    if (message >= 2000 && message < 0xC000) return 0;
    return MDIFrameWindow::WindowProc(message, wParam, lParam);
  }
};
