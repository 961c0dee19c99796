// What the screen cases of a whole glyph window share: the host frame on the
// display with DejaVu Sans open in the registry, a glyph window made by its
// class name on one glyph, and "General" profile values written for the case
// and put back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/glyph_window.h"
#include "model/font.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"
#include "support/screen_capture.h"

namespace editorstest {

class GlyphWindowScreenTest : public ChartScreenTest {
 protected:
  static constexpr const char* kGeneral = "General";

  void TearDown() override {
    if (!started_) return;
    CloseHostAndFonts(host_);
    // The profile as it was before the case.
    SettingsStore& profile = AppProfile();
    for (const auto& [key, value] : savedProfile_) {
      if (value)
        profile.WriteInt(kGeneral, key, *value);
      else
        profile.Remove(kGeneral, key);
    }
    ChartScreenTest::TearDown();
  }

  // Writes a "General" profile value for the case, keeping what was there.
  void Store(const std::string& key, int32_t value) {
    SettingsStore& profile = AppProfile();
    std::optional<int32_t> before;
    if (int32_t old = 0; profile.ReadInt(kGeneral, key, &old)) before = old;
    savedProfile_.emplace_back(key, before);
    profile.WriteInt(kGeneral, key, value);
  }

  // The host on the display at hostPlace (first, so that floating frames
  // made later stand above it) with DejaVu Sans open as the current font:
  // the font's registry index, and in *glyph the glyph named name; -1 when
  // something could not be made.
  int32_t ShowHostWithDejaVu(const ui::Rect& hostPlace, const char* name, int32_t* glyph) {
    if (!host_.CreateFrame("Glyph window", ui::ws::kOverlappedWindow | ui::ws::kVisible, hostPlace))
      return -1;
    ui::SetMainWindow(&host_);
    if (!screencap::ShowFrame(&host_)) return -1;
    int32_t index = -1;
    if (g_FontRegistry.OpenFont(kDejaVuSans, &index) != kOpenDone) return -1;
    index = g_FontRegistry.Count() - 1;
    g_FontRegistry.current = index;
    FONT* font = g_FontRegistry.GetFont(index);
    if (font == nullptr || font->FindGlyphByName(name, glyph, 0) == 0) return -1;
    return index;
  }

  // A glyph window made by its class name in the host, on registry font
  // index and its glyph, placed at place; null when it could not be made.
  FGEDIT* MakeGlyphWindow(int32_t index, int32_t glyph, const ui::Rect& place) {
    FGEDIT::Class();
    ui::MDIChildWindow* child = ui::MDIChildWindow::CreateByClassName(
        "FGEDIT", &host_, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kClipChildren,
        [index](ui::MDIChildWindow& made) {
          auto* window = dynamic_cast<FGEDIT*>(&made);
          if (window != nullptr) window->fontIndex = index;
          return window != nullptr;
        });
    auto* window = dynamic_cast<FGEDIT*>(child);
    if (window == nullptr) return nullptr;
    window->MoveWindow(place);
    window->Send(WMX_SETFONT, ui::WPARAM(index));
    window->Send(WMX_GOTOGLYPH, ui::WPARAM(glyph));
    return window;
  }

  // Both of the above: the host with DejaVu Sans and a glyph window on its
  // glyph named name at place, its first messages handled; null when
  // something could not be made.
  FGEDIT* ShowDejaVuGlyphWindow(const ui::Rect& hostPlace, const char* name,
                                const ui::Rect& place) {
    int32_t glyph = -1;
    const int32_t index = ShowHostWithDejaVu(hostPlace, name, &glyph);
    if (index < 0) return nullptr;
    FGEDIT* window = MakeGlyphWindow(index, glyph, place);
    if (window != nullptr) ui::testing::RunUntilIdle();
    return window;
  }

  RegistryFontsFrame host_;
  std::vector<std::pair<std::string, std::optional<int32_t>>> savedProfile_;
};

}  // namespace editorstest
