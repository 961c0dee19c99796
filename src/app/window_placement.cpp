#include "app/window_placement.h"

#include <algorithm>
#include <string>

#include "framework/kiv_registry.h"
#include "platform/application.h"
#include "settings/settings_store.h"

namespace {

bool Usable(ui::Window* window, const char* section, int parts) {
  return window != nullptr && section != nullptr && parts != 0 &&
         ui::Application::Current() != nullptr;
}

}  // namespace

void RestoreWindowPlacement(ui::Window* window, const char* section, const char* prefix,
                            int parts) {
  if (!Usable(window, section, parts)) return;
  const std::string name = prefix ? prefix : "";
  const SettingsStore& profile = AppProfile();

  ui::Rect rect;
  if (parts & placement_part::kPosition) {
    rect.left = rect.right = profile.GetInt(section, name + "X", -1);
    rect.top = rect.bottom = profile.GetInt(section, name + "Y", -1);
    // Nothing stored: the window stays where it is.
    if (rect.left == -1 && rect.top == -1) {
      parts &= ~placement_part::kPosition;
      rect = ui::Rect{};
    }
  }
  if (parts & placement_part::kSize) {
    rect.right += profile.GetInt(section, name + "Width", 0);
    rect.bottom += profile.GetInt(section, name + "Height", 0);
  }
  // Normalised: a negative size turns the rectangle the other way round.
  if (rect.right < rect.left) std::swap(rect.left, rect.right);
  if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
  const int state =
      (parts & placement_part::kMaximized) ? profile.GetInt(section, name + "State", 0) : 0;

  // An empty size asked for is a placement never stored: leave everything.
  if (rect.IsEmpty() && (parts & placement_part::kSize)) return;
  uint32_t flags = ui::swp::kNoZOrder;
  if (!(parts & placement_part::kPosition)) flags |= ui::swp::kNoMove;
  if (!(parts & placement_part::kSize)) flags |= ui::swp::kNoSize;
  window->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags);
  if ((parts & placement_part::kMaximized) && state != 0 && ui::IsWindow(window))
    window->Show(ui::sw::kShowMaximized);
}

void SaveWindowPlacement(ui::Window* window, const char* section, const char* prefix, int parts) {
  if (!Usable(window, section, parts)) return;
  const std::string name = prefix ? prefix : "";
  const ui::WindowPlacement placement = window->GetPlacement();
  const ui::Rect& normal = placement.normalPosition;
  KIVWriteBatch batch;
  SettingsStore& profile = AppProfile();
  if (parts & placement_part::kPosition) {
    profile.WriteInt(section, name + "X", normal.left);
    profile.WriteInt(section, name + "Y", normal.top);
  }
  if (parts & placement_part::kSize) {
    profile.WriteInt(section, name + "Width", normal.Width());
    profile.WriteInt(section, name + "Height", normal.Height());
  }
  if (parts & placement_part::kMaximized)
    profile.WriteInt(section, name + "State", placement.showCmd == ui::sw::kShowMaximized ? 1 : 0);
  batch.Commit();
}
