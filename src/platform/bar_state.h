// The saved layout of a frame's control bars: for each bar (by control id)
// whether it is visible, docked or floating, on which dock bar, in which row
// and at which offset along it, the dock bar it last sat on, and where its
// floating frame stood. Kept in the settings store under two kinds of
// section below a base section the caller names:
//   "<base>\ControlBars-Summary"  Bars (the count), ScreenCX, ScreenCY
//   "<base>\ControlBars-Bar<n>"    one per bar, n from 0
// so that whoever deletes "<base>" and its subsections deletes the layout.
//
// A layout is read without being applied: the caller learns which bars it
// names and applies it only when the frame has all of them (docking.h).
//
// The store is outside input: every value read is checked. Counts and ids out
// of range, a bar named twice or a docked bar without a dock bar make the
// whole layout unusable; positions are clamped to the screen; values we do
// not know are ignored.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control_bar.h"
#include "platform/window.h"

class SettingsStore;

namespace ui {

// Whether an id names one of the four side dock bars (idw::kDockBarTop ..
// idw::kDockBarBottom).
bool IsSideDockBarId(int id);

// One bar's place.
struct BarPlacement {
  int id = 0;
  bool visible = true;
  bool floating = false;
  int dockBarId = 0;       // the side it is docked on (0 while floating)
  int lastDockBarId = 0;   // the side it goes back to when docked again (0: none yet)
  int row = 0;             // row on its dock bar, from the frame's edge inwards
  int offset = 0;          // pixels from the row's start
  bool horizontal = true;  // floating: laid out as on a top or bottom side
  Point floatPoint;        // floating: the floating frame's top-left, screen coordinates
};

struct SavedBarLayout {
  std::vector<BarPlacement> bars;
  Size screen;  // the screen the layout was saved on
  // The ids the layout names, in its order.
  std::vector<int> BarIds() const;
  const BarPlacement* Find(int id) const;
};

// The limits the reader holds the store to.
constexpr int kMaxSavedBars = 256;
constexpr int kMaxDockRows = 64;
// A floating frame keeps at least this much of its caption on the screen:
// its top within the screen, and this many pixels of it across.
constexpr int32_t kFloatKeepVisible = 32;

enum class BarLayoutResult {
  kOk,
  kMissing,       // no summary under the base section
  kBadCount,      // the bar count is negative or above kMaxSavedBars
  kBadBar,        // an entry lacks its id, or its id is not a control id
  kDuplicateBar,  // two entries name the same bar
  kBadDockBar,    // a docked entry names no side dock bar
};

// The section names for a base ("Settings" gives "Settings\ControlBars-...").
std::string BarLayoutSummarySection(std::string_view base);
std::string BarLayoutBarSection(std::string_view base, int index);

// Writes the layout, removing the entries of a longer layout saved before.
// False when a value could not be written.
bool SaveBarLayout(const SavedBarLayout& layout, std::string_view base, SettingsStore& store);
// Reads a layout. On kOk `out` holds it, positions clamped to `screen`
// (the current screen when empty); otherwise `out` is left empty. A
// floating point may lie left of the screen (the frame's width, which
// decides how far, is known only when it is applied) but not above it, nor
// closer than kFloatKeepVisible to its right or bottom edge.
BarLayoutResult LoadBarLayout(std::string_view base, const SettingsStore& store,
                              SavedBarLayout* out, Size screen = {});
// Deletes every value of the layout under the base.
void DeleteBarLayout(std::string_view base, SettingsStore& store);

}  // namespace ui
