// The link from the libraries below the windows to the program's main frame:
// the frame installs its receiver at start-up, and code that reports to the
// user (the export's compiler messages, for one) sends it the frame's private
// messages through here. Without a frame nothing is sent.
#pragma once

#include <cstdint>

// wParam 0: show the output panel and append the text given as lParam (a
// terminated 8-bit text); wParam 1: clear the panel.
inline constexpr uint32_t WMX_OUTPUTTEXT = 2090;

using FRAME_RECEIVER = intptr_t (*)(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Installs the main frame's receiver (null: no frame). Returns the one before.
FRAME_RECEIVER SetFrameReceiver(FRAME_RECEIVER receiver);
// Sends a message synchronously and gives the frame's answer; 0 when there is
// no frame.
intptr_t SendFrameMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
