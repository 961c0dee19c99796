// What the platform's window and control tests share: a plain host window
// class, a fresh platform on the manual clock, a shown top-level host, and
// the leak checker told about fontconfig.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/window.h"
#include "platform/window_testing.h"

namespace control_host {

// Registers a plain class painted with a system colour (index + 1) under
// `name`, once per program: classes outlive ResetPlatform.
inline void RegisterPlainClass(const std::string& name,
                               int backgroundColor = ui::color::kButtonFace + 1,
                               uint32_t style = 0) {
  static std::set<std::string> registered;
  if (!registered.insert(name).second) return;
  ui::WindowClass plain;
  plain.name = name;
  plain.style = style;
  plain.backgroundColor = backgroundColor;
  ui::RegisterWindowClass(plain);
}

// A fresh platform on the manual clock, with the host class registered.
inline void StartPlatform(const std::string& hostClass,
                          int backgroundColor = ui::color::kButtonFace + 1) {
  ui::testing::ResetPlatform();
  ui::testing::UseManualClock();
  RegisterPlainClass(hostClass, backgroundColor);
}

// Creates `host` as a shown top-level window of `hostClass` and makes it
// active, as the parent the controls under test tell what they do.
inline bool OpenHost(ui::Window& host, const std::string& hostClass,
                     const ui::Rect& rect = ui::Rect{0, 0, 400, 300}) {
  if (!host.Create(hostClass, "host", ui::ws::kPopup | ui::ws::kVisible, 0, rect, nullptr, 0))
    return false;
  host.SetActive();
  return true;
}

}  // namespace control_host
