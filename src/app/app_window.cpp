/*
 * Forwards to the platform layer's main window and keeps no copy.
 */
#include "app/app_window.h"

#include "platform/application.h"

ui::Window* AppMainWindow() {
  return ui::MainWindow();
}

ui::Window* SetAppMainWindow(ui::Window* window) {
  return ui::SetMainWindow(window);
}
