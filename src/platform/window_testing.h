// What tests use to drive the windows without a display or a clock: input
// injected as the host would deliver it, a manual timer clock, and a pump that
// runs until nothing is left to do.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace ui::testing {

enum class Button { kLeft, kRight, kMiddle };

// Switches the platform clock to a manual one starting at `start` ms; time
// then moves only through AdvanceClock.
void UseManualClock(uint32_t start = 1000);
// Moves the manual clock on and queues the timers that became due.
void AdvanceClock(uint32_t ms);

// Desktop values a test fixes, until ResetPlatform returns to the toolkit's.
// Each but the clock sends the settings-change message to every window, as
// SetSystemMetric does.
// The wall clock reads `seconds` now and runs on with the platform clock from
// here (on the manual clock, only through AdvanceClock).
void SetWallClock(int64_t seconds);
// nullopt: the desktop keeps no sub-menu delay.
void SetSubmenuShowDelay(std::optional<std::string> text);
void SetGradientCaptions(bool on);
// Screens in place of the toolkit's (an empty list gives them back); the
// primary one (else the first) gives GetWorkArea.
void SetScreens(std::vector<ScreenArea> screens);
void SetScreenCaps(const gfx::DisplayCaps& caps);

// Mouse input at a screen point, routed as real input is: to the capture
// window, else to the window under the point (our own hit test). Presses
// close enough in time and place give double clicks to classes that ask.
void MouseMove(Point screen);
void MouseDown(Button button, Point screen);
void MouseUp(Button button, Point screen);
void MouseWheel(int delta, Point screen);
// The same at a point in a window's client coordinates.
void MouseMove(Window* window, Point client);
void MouseDown(Window* window, Button button, Point client);
void MouseUp(Window* window, Button button, Point client);
void Click(Window* window, Point client);

// Key input to the focus window (or the active window when nothing has focus)
// as it is when the key is taken from the queue, so that a click queued
// before the key decides where it goes. The key state follows: Shift, Ctrl and
// Alt pressed with KeyDown stay down until KeyUp. With Alt down keys arrive as
// system keys. A side's key (vk::kLControl ...) comes as the host gives it
// when the display tells the sides apart: the message names the pair
// (vk::kControl) and the side, and both read down.
void KeyDown(uint32_t virtualKey, int repeat = 1);
void KeyUp(uint32_t virtualKey);
// Key down, its characters and key up.
void KeyPress(uint32_t virtualKey);
// Releases every key and button (between tests).
void ResetInput();

// Dispatches pending messages (timers due included) until the queue is empty,
// calling the idle hook as the main loop would; returns the number of
// messages dispatched. Stops after `limit` messages so a test cannot hang.
int RunUntilIdle(int limit = 100000);

// How many queue entries the pump has looked at so far: taking the message
// at the front of the queue looks at a few, however long the queue is.
uint64_t QueueEntriesVisited();

// What the host was last handed for a top-level window, after presenting
// what is pending: its windows composed, with what overlay contexts drew over
// them (OverlayContext). Null before the window was first composed.
std::unique_ptr<gfx::Bitmap> PresentedImage(Window* top);
// The input devices TabletPresent looks at instead of the toolkit's list, until
// ResetPlatform.
enum class InputDeviceKind { kMouse, kTouchPad, kStylus, kPuck };
void ListInputDevices(const std::vector<InputDeviceKind>& devices);

// Destroys every window left over and clears queues, timers, capture, focus,
// cursor state, colours and the desktop values tests fixed (between tests).
void ResetPlatform();

}  // namespace ui::testing
