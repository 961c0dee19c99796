#include "app/app_window.h"

namespace {
ui::Window* g_MainWindow = nullptr;
}

ui::Window* AppMainWindow() {
  return g_MainWindow;
}

ui::Window* SetAppMainWindow(ui::Window* window) {
  ui::Window* before = g_MainWindow;
  g_MainWindow = window;
  return before;
}
