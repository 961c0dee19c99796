// The splash window: the program's picture while it starts, and the About box.
#pragma once

#include "platform/window.h"

class CSplashWnd : public ui::Window {
 public:
  static void SetEnabled(bool enabled);
  static void ShowSplash(ui::Window* parent, bool timer);
  static bool InterceptMessage(const ui::Message& message);
  static void CloseSplash();
  static CSplashWnd* Current();  // the one splash window, or null
};
