// What tests use to reach the host toolkit's side of a shown top-level
// window: how many frames it has put on the display, a round trip to the
// display, and a desktop file drop delivered through the toolkit's own drag
// events. Implemented in qt_host.cpp.
#pragma once

#include <cstdint>
#include <span>

#include "platform/window.h"

namespace ui::testing {

// Frames the host has painted for a shown top-level window while it was
// exposed on the display; 0 when the window has no host window yet.
int FramesShown(const Window* window);

// Returns when the display has handled everything this process sent it (a
// round trip; nothing to do off-screen).
void SyncWithDisplay();

// Hands the host window of a shown top-level window a drop of "text/uri-list"
// bytes at a point in its client coordinates, as another program's drop
// arrives: drag enter, then the drop. True when the host accepted the drop.
// The file-drop message follows when the events are next handled.
bool DropUriListOnHost(Window* window, Point client, std::span<const uint8_t> uriList);

// A pen tablet's input as the toolkit delivers it: the pen pressed on the
// tablet, moved and lifted, each with a pressure from 0 to 1, to the host
// window of a shown top-level window at a point in its client coordinates;
// and the pen coming near the tablet and leaving it, told to the application.
// PenEventOnHost is true when the host accepted the event, which it never
// does, so that the toolkit makes the pen's mouse input from it as well.
enum class PenAction { kPress, kMove, kRelease, kNear, kAway };
bool PenEventOnHost(Window* window, PenAction action, Point client, double pressure);
void PenProximityToApplication(bool entering);

}  // namespace ui::testing
