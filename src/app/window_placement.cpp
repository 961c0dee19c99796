/*
 * Writes the parts of a window's placement picked by a bit mask to the application's settings
 * store, and does nothing without a window or a current application.
 */
#include "app/window_placement.h"

#include <string>

#include "platform/application.h"
#include "platform/window.h"
#include "settings/settings_store.h"

void RestoreWindowPlacement(ui::Window*, const char*, const char*, int) {}

void SaveWindowPlacement(ui::Window* window, const char* section, const char* prefix, int parts) {
  if (!window || parts == 0 || !ui::Application::Current()) return;
  const std::string p = prefix ? prefix : "";
  const ui::WindowPlacement placement = window->GetPlacement();
  const ui::Rect& r = placement.normalPosition;
  SettingsStore& store = AppProfile();
  // With parts 5, for example, X, Y and State are written while the stored Width and Height stay
  // as they were.
  if (parts & 1) {
    store.WriteInt(section, p + "X", r.left);
    store.WriteInt(section, p + "Y", r.top);
  }
  if (parts & 2) {
    store.WriteInt(section, p + "Width", r.Width());
    store.WriteInt(section, p + "Height", r.Height());
  }
  if (parts & 4)
    store.WriteInt(section, p + "State", placement.showCmd == ui::sw::kShowMaximized ? 1 : 0);
}
