// A top-level window's place kept as five plain integers of a settings
// section, named by a prefix followed by "X", "Y", "Width", "Height" and
// "State" (the main window: section "General", prefix "MainWnd"). X and Y are
// the left and top of the window's normal (not maximised) rectangle, Width
// and Height its size, State 1 when the window is maximised, else 0.
//
// `parts` says what is restored or saved: 1 the position, 2 the size, 4 the
// maximised state (7 all). Both do nothing without a window, a section, any
// part, or an application object; a null prefix is an empty one.
#pragma once

#include "platform/window.h"

namespace placement_part {
constexpr int kPosition = 1;
constexpr int kSize = 2;
constexpr int kMaximized = 4;
constexpr int kAll = 7;
}  // namespace placement_part

// Moves and sizes the window as stored. A position of -1, -1 (nothing
// stored) leaves the window where it is; an empty size asked for changes
// nothing at all, not even the state. A stored State other than 0 maximises
// the window.
void RestoreWindowPlacement(ui::Window* window, const char* section, const char* prefix,
                            int parts);  // parts: 1 position, 2 size, 4 maximised
// Writes the parts asked for and flushes the settings file.
void SaveWindowPlacement(ui::Window* window, const char* section, const char* prefix, int parts);
