// The program's own window messages that the shell's windows exchange with
// the main window. Numbers are fixed: macros and plug-ins know them.
#pragma once

#include <cstdint>

// wParam 1 with lParam the progress dialog when a run of progress opens,
// wParam 0 with lParam 0 when one closes.
inline constexpr uint32_t WMX_PROGRESSSTATE = 2050;
