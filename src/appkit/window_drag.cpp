/*
 * Carries a drag from window to window by messages, remembering both the window last asked and the
 * one that accepted. MoveTo sets these two, and Leave or Drop clears them. A window can vanish
 * while it handles a message, so it is checked again before the next send.
 */
#include "appkit/window_drag.h"

#include "appkit/wmx_messages.h"

WINDOW_DRAG::~WINDOW_DRAG() {
  if (target_) Leave({});
}

bool WINDOW_DRAG::MoveTo(ui::Window* target, ui::Point point) {
  if (target && !ui::IsWindow(target)) target = nullptr;
  if (target != asked_) {
    // A window asked once is not asked again while the cursor stays on it.
    if (target_) Leave(point);
    // Set after Leave, which clears asked_, and before the answer is known, so a refusal is
    // remembered too.
    asked_ = target;
    if (target &&
        target->Send(WMX_DRAGQUERY, ui::WPARAM(kind_), reinterpret_cast<ui::LPARAM>(source_)) ==
            kAccepted &&
        ui::IsWindow(target)) {
      target_ = target;
      target->Send(WMX_DRAGENTER, ui::WPARAM(kind_), reinterpret_cast<ui::LPARAM>(source_));
    }
  }
  if (!target_ || !ui::IsWindow(target_)) {
    target_ = nullptr;
    return false;
  }
  ui::Point at = point;
  target_->Send(WMX_DRAGOVER, 0, reinterpret_cast<ui::LPARAM>(&at));
  return true;
}

void WINDOW_DRAG::Hover() {
  if (target_ && ui::IsWindow(target_)) target_->Send(WMX_DRAGHOVER);
}

void WINDOW_DRAG::Leave(ui::Point point) {
  ui::Window* target = target_;
  // Cleared before the send, so a handler that calls back into this drag finds no target to leave
  // twice.
  target_ = nullptr;
  asked_ = nullptr;
  ui::Point at = point;
  if (target && ui::IsWindow(target)) target->Send(WMX_DRAGLEAVE, 0, reinterpret_cast<ui::LPARAM>(&at));
}

bool WINDOW_DRAG::Drop() {
  return Drop(reinterpret_cast<ui::LPARAM>(source_));
}

bool WINDOW_DRAG::Drop(ui::LPARAM value) {
  ui::Window* target = target_;
  target_ = nullptr;
  asked_ = nullptr;
  if (!target || !ui::IsWindow(target)) return false;
  target->Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(source_));
  // The result stays true even if the target vanished on the source message and gets no drop.
  if (ui::IsWindow(target)) target->Send(WMX_DROP, ui::WPARAM(kind_), value);
  return true;
}
