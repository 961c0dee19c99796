// The stand-in main window behind a dialog that a screen test photographs:
// a hidden top-level window of a class of its own over the workspace colour,
// made the application's main window.
#pragma once

#include "platform/application.h"
#include "platform/window.h"

inline bool MakeScreenMainWindow(ui::Window& window, const char* className) {
  ui::WindowClass cls;
  cls.name = className;
  cls.backgroundColor = ui::color::kAppWorkspace + 1;
  ui::RegisterWindowClass(cls);
  if (!window.Create(className, "Serivox", ui::ws::kPopup, 0, ui::Rect{0, 0, 900, 700}, nullptr, 0))
    return false;
  ui::SetMainWindow(&window);
  return true;
}
