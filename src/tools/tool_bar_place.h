// The toolbar a tool owns while it runs: made on the glyph window's frame
// from a toolbar resource, floated at a screen point or docked at a point of
// the frame's client area as four "General" profile values say, shown and
// hidden with the window, and its place written back when the tool ends.
// What tells one such bar from another (keys, title, ids, styles) is a
// TOOL_BAR_SPEC; the tools keep the place and the remembered dock bar.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"

class CKIVToolBar;
namespace ui {
class Window;
}

namespace tool_bar {

// The profile section of the four values.
inline constexpr const char* kSection = "General";
// The left dock bar, where a bar docks unless the profile says otherwise.
inline constexpr int32_t kLeftDock = 59420;

struct TOOL_BAR_SPEC {
  // The "General" keys of the position, the floating switch and the dock
  // bar id.
  const char* posX;
  const char* posY;
  const char* floats;
  const char* dock;
  // The bar's window text.
  const char* title;
  // The bar's window id and its toolbar resource.
  int32_t id;
  int32_t resource;
  // Window and bar style (ui::ws and ui::cbrs bits) and the alignment the
  // bar takes when floated.
  uint32_t style;
  uint32_t floatAlign;
};

// A start coordinate: a stored one beyond the screen's size (compared
// unsigned, so a negative one counts as too large) is held to it; without a
// stored one the fallback stays.
int32_t LimitBarCoordinate(bool stored, int32_t value, int32_t screenSize, int32_t fallback);

// Makes the bar on frame (flat buttons, borders 2, dockable on every side)
// and places it: pos gets the position read from the profile (default
// `origin`, the view's top-left corner on the screen), limited to the
// screen; *dock, when 0, the profile's dock bar id (default kLeftDock).
// Floating (the default): floated at pos on the screen. Docked: on *dock
// (or the first side it accepts) at pos in the frame's client area. Null
// when the frame is gone or the bar cannot be made from its resource.
std::unique_ptr<CKIVToolBar> CreatePlacedBar(const TOOL_BAR_SPEC& spec, ui::Window* frame,
                                             gfx::Point origin, int32_t pos[2], int32_t* dock);

// Shows or hides the bar (delay: the frame lays itself out later).
void ShowBar(ui::Window* frame, CKIVToolBar* bar, bool show, bool delay);

// Writes the bar's place: floating, 1 and the floating frame's screen
// rectangle; docked, 0, the dock bar it last used (kept in *dock; *dock
// itself when it has none) and its window rectangle in the frame's client
// area; then the rectangle's left and top as the position, also into pos.
void StoreBarPlace(const TOOL_BAR_SPEC& spec, ui::Window* frame, CKIVToolBar* bar, int32_t pos[2],
                   int32_t* dock);

// Destroys the bar's window and the bar.
void DestroyBar(std::unique_ptr<CKIVToolBar>& bar);

}  // namespace tool_bar
