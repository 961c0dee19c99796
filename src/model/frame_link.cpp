/*
 * Holds one receiver for the whole program and calls it directly, so a send returns only once it
 * has answered.
 */
#include "model/frame_link.h"

namespace {
FRAME_RECEIVER g_frame_receiver = nullptr;
}  // namespace

FRAME_RECEIVER SetFrameReceiver(FRAME_RECEIVER receiver) {
  const FRAME_RECEIVER before = g_frame_receiver;
  g_frame_receiver = receiver;
  return before;
}

intptr_t SendFrameMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return g_frame_receiver != nullptr ? g_frame_receiver(message, wParam, lParam) : 0;
}
