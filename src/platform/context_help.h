// Context help: the user asks what a part of a window is for. The pointer
// turns into the help cursor; the next click asks the window under it, then
// its parents, which help topic the point stands for, and the first answer
// goes to the frame's help request. Esc or a click outside our windows ends
// the mode with no request; meanwhile no mouse or key input reaches any
// window (the mouse hooks still see the mouse first).
//
// No Qt type appears here.
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "platform/window.h"

namespace ui {

// The command that asks for context help; the frame's handler of it calls
// EnterContextHelpMode.
constexpr uint32_t kContextHelpCommand = 57669;

namespace msg {
// Which help topic a point of the window stands for: lParam the point in the
// window's client coordinates. Answer the topic, or 0 to leave the point to
// the parent; -1 says there is none here and that the user has been told (a
// beep), which ends the mode without a request.
constexpr uint32_t kHelpHitTest = 0x0366;
}  // namespace msg

// Runs the mode until a click, Esc, a click outside our windows, the frame's
// end or ExitContextHelpMode; the frame holds the mouse capture meanwhile and
// the mode ends if it loses it. Paint, timers and posted messages go on as
// usual. A topic found goes to the frame as the help request (msg::kHelp,
// helpinfo::kWindow, the answering window as item, the topic as contextId,
// the click as mousePos) once the click's button is released and the mode
// has ended. Returns the topic, 0 when there was none; 0 at once when the
// mode is already running or the frame is not a window.
uintptr_t EnterContextHelpMode(Window* frame);
bool InContextHelpMode();
// Ends the mode when its loop next looks, with no request unless the click
// was taken already.
void ExitContextHelpMode();

}  // namespace ui
