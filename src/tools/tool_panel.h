// The panel of the operation tools (transform, curve, set point, morph and
// the one-click tools): template 203 with "OK" (Apply) and "Cancel", which
// the glyph window frame floats over the view while one of them lives.
#pragma once

#include <cstdint>

inline constexpr int32_t kToolPanelTemplate = 203;
inline constexpr int kToolPanelOk = 40001;
inline constexpr int kToolPanelCancel = 40002;

// Registers the template with the program's resources; later calls do
// nothing.
void RegisterToolPanel();
