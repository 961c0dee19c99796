// Reads arbitrary bytes as a settings file holding a saved bar layout.
// Nothing may crash; a layout that is read names each bar once, holds its
// places to the screen and the row limit, and comes back the same after
// being written and read again.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/bar_state.h"
#include "settings/settings_store.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr ui::Size kScreen{800, 600};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SettingsStore store =
      SettingsStore::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
  ui::SavedBarLayout layout;
  if (ui::LoadBarLayout("Settings", store, &layout, kScreen) != ui::BarLayoutResult::kOk) {
    Require(layout.bars.empty());
    return 0;
  }
  Require(layout.bars.size() <= size_t(ui::kMaxSavedBars));
  std::set<int> ids;
  for (const ui::BarPlacement& b : layout.bars) {
    Require(ids.insert(b.id).second);
    Require(b.id > 0 && b.id <= 0xFFFF);
    Require(b.floating ? b.dockBarId == 0 : ui::IsSideDockBarId(b.dockBarId));
    Require(b.lastDockBarId == 0 || ui::IsSideDockBarId(b.lastDockBarId));
    Require(b.row >= 0 && b.row < ui::kMaxDockRows);
    Require(b.offset >= 0 && b.offset < 800);
    // A floating point may lie left of the screen, never above it, and keeps
    // a piece of the caption inside the right and bottom edges.
    Require(b.floatPoint.x > -kScreen.cx && b.floatPoint.x <= kScreen.cx - ui::kFloatKeepVisible);
    Require(b.floatPoint.y >= 0 && b.floatPoint.y <= kScreen.cy - ui::kFloatKeepVisible);
  }

  SettingsStore again = SettingsStore::FromText("");
  Require(ui::SaveBarLayout(layout, "Settings", again));
  ui::SavedBarLayout back;
  Require(ui::LoadBarLayout("Settings", again, &back, kScreen) == ui::BarLayoutResult::kOk);
  Require(back.bars.size() == layout.bars.size());
  for (size_t i = 0; i < back.bars.size(); ++i) {
    const ui::BarPlacement& a = layout.bars[i];
    const ui::BarPlacement& b = back.bars[i];
    Require(a.id == b.id && a.visible == b.visible && a.floating == b.floating &&
            a.dockBarId == b.dockBarId && a.lastDockBarId == b.lastDockBarId && a.row == b.row &&
            a.offset == b.offset && a.horizontal == b.horizontal &&
            a.floatPoint.x == b.floatPoint.x && a.floatPoint.y == b.floatPoint.y);
  }
  return 0;
}
