// The application's main window, as the shell's dialogs and functions reach
// it: the frame sets it when its window exists and clears it when it goes.
#pragma once

namespace ui {
class Window;
}

// Null when there is none (before the frame exists, in batch runs).
ui::Window* AppMainWindow();
// Returns the window set before.
ui::Window* SetAppMainWindow(ui::Window* window);
