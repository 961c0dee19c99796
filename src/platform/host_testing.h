// What tests use to reach the host toolkit's side of a shown top-level
// window: how many frames it has put on the display, a round trip to the
// display, a desktop file drop delivered through the toolkit's own drag
// events, a move the desktop makes on its own, and keys and input method
// text through its key and input method events. Implemented in qt_host.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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

// Moves the toolkit's window of a shown top-level window to a screen point as
// the desktop does on its own, behind the window's back; the window hears of
// it when the events are next handled. False when it has no toolkit window.
bool MoveHostFromOutside(Window* window, Point topLeft);
// Where the toolkit's window of a shown top-level window is on the screen;
// empty when it has none.
Rect HostGeometry(const Window* window);
// The display's number for the toolkit's window of a shown top-level window
// (an X window id under xcb), for other programs that act on it; 0 when it
// has none.
uint64_t HostNativeId(const Window* window);
// Hands the host window of a shown top-level window an input method's event:
// text it is composing (pre-edit) and text it commits, both UTF-8. True when
// the host took it; the character messages follow when the queue is run.
bool InputMethodOnHost(Window* window, const std::string& preedit, const std::string& commit);

// Hands the host window a key press or release of a virtual key with the
// native key code the display gives it (an X key symbol, such as Control_L
// 0xFFE3), as the toolkit delivers real keys. False when the host has no
// such key.
bool KeyOnHost(Window* window, uint32_t virtualKey, uint32_t nativeKey, bool down);
// Hands the host window of a shown top-level window a left-button event at a
// client point as the toolkit delivers it: a press, a release, or the
// double-click event the toolkit sends after the second press of a double
// click. True when the host took it.
enum class HostButtonEvent { kPress, kRelease, kDoubleClick };
bool LeftButtonOnHost(Window* window, Point client, HostButtonEvent what);
// Hands the host window a wheel event at a client point with the toolkit's
// angle deltas (eighths of a degree per axis), as the display sends it, with
// or without Alt held. True when the host took it.
bool WheelOnHost(Window* window, Point client, int angleX, int angleY, bool alt);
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
