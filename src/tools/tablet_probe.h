// Whether a pen tablet answers, asked once at start-up by the main frame:
// the desktop's own pens (which reach the windows as tablet messages), or a
// tablet driver library the user named in the settings. The probe shows
// nothing in any case and loads no library unless the settings name one.
#pragma once

// 0: no tablet. Set by the main frame from ProbeTablet.
extern int g_TabletPresent;

// Non-zero when a tablet interface answers, else 0.
int ProbeTablet();
