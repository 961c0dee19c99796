// A top-level window's position, size and maximised state as integer values
// of a settings section: prefix + "X", "Y", "Width", "Height", "State".
#pragma once

namespace ui {
class Window;
}

// parts: 1 position, 2 size, 4 maximised state.
void RestoreWindowPlacement(ui::Window* window, const char* section, const char* prefix, int parts);
void SaveWindowPlacement(ui::Window* window, const char* section, const char* prefix, int parts);
