// The platform's side of pen tablets, between the host (qt_host.cpp), which
// receives the toolkit's tablet events, and tablet.cpp, which turns them into
// our notices. Not for use outside src/platform.
#pragma once

#include "platform/host_testing.h"
#include "platform/window.h"

class QObject;

namespace ui {

// Posts the packet notice of pen input at a screen point, with the pressure
// the toolkit gives (0 to 1), to the window under the pen (the capture window
// while there is one); nothing when no window is there.
void PostTabletPacket(Point screen, double pressure);
// Starts listening for the toolkit's notices of the pen coming near the
// tablet or leaving it (once; later calls do nothing).
void WatchTabletProximity();
// Back to the toolkit's list of input devices (tests).
void ResetTabletState();
// Sends the toolkit's tablet event of a pen of the tests' own to a toolkit
// object (a host window, or the application for proximity), at a point local
// to it and on the screen; true when the receiver accepted it.
bool SendTestPenEvent(QObject* receiver, testing::PenAction action, Point local, Point screen,
                      double pressure);

}  // namespace ui
