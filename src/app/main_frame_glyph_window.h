// The main frame's side of its glyph windows: the glyph window class is
// known to the run-time class registry by its name, and the frame makes its
// windows by that name, telling each its font index before its window is
// made. The edit tool, every glyph window's bottom tool, is in the table of
// tool makers from the frame's start (RegisterEditingTools).
#pragma once

#include <cstdint>

namespace ui {
class MDIChildWindow;
class MDIFrameWindow;
}  // namespace ui

namespace glyph_windows {

// The run-time class name the frame makes its glyph windows by, and the
// caption the window's title is built on ("Glyph").
inline constexpr const char* kClassName = "FGEDIT";
inline constexpr int32_t kTitleText = 59289;

// Makes the glyph window class known to the registry by its name (once;
// later calls change nothing).
void RegisterWindowClass();

// A new glyph window of the frame for the registry's font `index`,
// maximised when asked, made by its class name; null when the class is
// unknown, is no glyph window or its window could not be made. The frame
// then attaches it (WMX_SETFONT) and chooses the glyph (WMX_GOTOGLYPH). The
// window deletes itself when it is destroyed.
ui::MDIChildWindow* NewWindow(ui::MDIFrameWindow* frame, int32_t index, bool maximized);

}  // namespace glyph_windows
