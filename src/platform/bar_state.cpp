// The saved bar layout: its sections in the settings store, and the checks
// that keep a damaged or hand-edited store from placing bars off the screen
// or naming bars twice.
#include "platform/bar_state.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "settings/settings_store.h"

namespace ui {

namespace {

// Values of the summary section.
constexpr const char* kBars = "Bars";
constexpr const char* kScreenCX = "ScreenCX";
constexpr const char* kScreenCY = "ScreenCY";
// Values of a bar's section.
constexpr const char* kBarId = "BarID";
constexpr const char* kVisible = "Visible";
constexpr const char* kFloating = "Floating";
constexpr const char* kDockBar = "DockBar";
constexpr const char* kLastDockBar = "LastDockBar";
constexpr const char* kRow = "Row";
constexpr const char* kOffset = "Offset";
constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kFloatX = "FloatX";
constexpr const char* kFloatY = "FloatY";

constexpr const char* kBarValues[] = {kBarId, kVisible, kFloating,   kDockBar, kLastDockBar,
                                      kRow,   kOffset,  kHorizontal, kFloatX,  kFloatY};

// A value that is absent reads as this, so that "missing" and "any number"
// can be told apart without a second lookup.
constexpr int32_t kAbsent = INT32_MIN;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
  return std::max(lo, std::min(v, hi));
}

}  // namespace

bool IsSideDockBarId(int id) {
  return id >= idw::kDockBarTop && id <= idw::kDockBarBottom;
}

std::vector<int> SavedBarLayout::BarIds() const {
  std::vector<int> ids;
  ids.reserve(bars.size());
  for (const BarPlacement& b : bars)
    ids.push_back(b.id);
  return ids;
}

const BarPlacement* SavedBarLayout::Find(int id) const {
  for (const BarPlacement& b : bars)
    if (b.id == id) return &b;
  return nullptr;
}

std::string BarLayoutSummarySection(std::string_view base) {
  return std::string(base) + "\\ControlBars-Summary";
}

std::string BarLayoutBarSection(std::string_view base, int index) {
  return std::string(base) + "\\ControlBars-Bar" + std::to_string(index);
}

bool SaveBarLayout(const SavedBarLayout& layout, std::string_view base, SettingsStore& store) {
  const int count = int(std::min<size_t>(layout.bars.size(), kMaxSavedBars));
  const std::string summary = BarLayoutSummarySection(base);
  // Entries of an earlier, longer layout would otherwise be read back as
  // bars of this one if the count were ever damaged.
  const int before = store.GetInt(summary, kBars, 0);
  for (int i = count; i < std::min(before, kMaxSavedBars); ++i)
    for (const char* key : kBarValues)
      store.Remove(BarLayoutBarSection(base, i), key);
  bool ok = true;
  ok &= store.WriteInt(summary, kBars, count);
  ok &= store.WriteInt(summary, kScreenCX, layout.screen.cx);
  ok &= store.WriteInt(summary, kScreenCY, layout.screen.cy);
  for (int i = 0; i < count; ++i) {
    const BarPlacement& b = layout.bars[size_t(i)];
    const std::string section = BarLayoutBarSection(base, i);
    ok &= store.WriteInt(section, kBarId, b.id);
    ok &= store.WriteInt(section, kVisible, b.visible ? 1 : 0);
    ok &= store.WriteInt(section, kFloating, b.floating ? 1 : 0);
    ok &= store.WriteInt(section, kDockBar, b.dockBarId);
    ok &= store.WriteInt(section, kLastDockBar, b.lastDockBarId);
    ok &= store.WriteInt(section, kRow, b.row);
    ok &= store.WriteInt(section, kOffset, b.offset);
    ok &= store.WriteInt(section, kHorizontal, b.horizontal ? 1 : 0);
    ok &= store.WriteInt(section, kFloatX, b.floatPoint.x);
    ok &= store.WriteInt(section, kFloatY, b.floatPoint.y);
  }
  return ok && size_t(count) == layout.bars.size();
}

BarLayoutResult LoadBarLayout(std::string_view base, const SettingsStore& store,
                              SavedBarLayout* out, Size screen) {
  *out = SavedBarLayout{};
  const std::string summary = BarLayoutSummarySection(base);
  const int32_t count = store.GetInt(summary, kBars, kAbsent);
  if (count == kAbsent) return BarLayoutResult::kMissing;
  if (count < 0 || count > kMaxSavedBars) return BarLayoutResult::kBadCount;
  if (screen.cx <= 0 || screen.cy <= 0) screen = GetScreenSize();
  SavedBarLayout layout;
  layout.screen = screen;
  layout.bars.reserve(size_t(count));
  std::set<int> seen;
  for (int i = 0; i < count; ++i) {
    const std::string section = BarLayoutBarSection(base, i);
    auto get = [&](const char* key, int32_t def) { return store.GetInt(section, key, def); };
    BarPlacement b;
    b.id = get(kBarId, kAbsent);
    // Control ids are 16-bit and 0 names no bar.
    if (b.id <= 0 || b.id > 0xFFFF) return BarLayoutResult::kBadBar;
    if (!seen.insert(b.id).second) return BarLayoutResult::kDuplicateBar;
    b.visible = get(kVisible, 1) != 0;
    b.floating = get(kFloating, 0) != 0;
    const int32_t dock = get(kDockBar, 0);
    const int32_t last = get(kLastDockBar, 0);
    b.lastDockBarId = IsSideDockBarId(last) ? last : 0;
    if (b.floating) {
      b.dockBarId = 0;
    } else if (IsSideDockBarId(dock)) {
      b.dockBarId = dock;
      if (b.lastDockBarId == 0) b.lastDockBarId = dock;
    } else {
      return BarLayoutResult::kBadDockBar;
    }
    const int32_t extent = std::max(screen.cx, screen.cy);
    b.row = Clamp(get(kRow, 0), 0, kMaxDockRows - 1);
    b.offset = Clamp(get(kOffset, 0), 0, std::max(0, extent - 1));
    b.horizontal = get(kHorizontal, 1) != 0;
    b.floatPoint.x = Clamp(get(kFloatX, 0), -std::max(0, screen.cx - 1),
                           std::max(0, screen.cx - kFloatKeepVisible));
    b.floatPoint.y = Clamp(get(kFloatY, 0), 0, std::max(0, screen.cy - kFloatKeepVisible));
    layout.bars.push_back(b);
  }
  *out = std::move(layout);
  return BarLayoutResult::kOk;
}

void DeleteBarLayout(std::string_view base, SettingsStore& store) {
  const std::string summary = BarLayoutSummarySection(base);
  // Every entry up to the limit, not only as many as the count says: a
  // damaged count could hide some.
  for (int i = 0; i < kMaxSavedBars; ++i) {
    const std::string section = BarLayoutBarSection(base, i);
    for (const std::string& key : store.Keys(section))
      store.Remove(section, key);
  }
  for (const std::string& key : store.Keys(summary))
    store.Remove(summary, key);
}

}  // namespace ui
