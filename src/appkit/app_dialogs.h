// The dialog templates of the shell, as data in the source, registered under
// the program's module by their numbers, and the attention icon their
// messages show.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace app_dialog {
constexpr int32_t kProgress = 202;
constexpr int32_t kMessage = 555;
constexpr int32_t kMessageWithCheck = 27298;
constexpr int32_t kExportTerminal = 27280;
// The Output panel (a borderless child) and its one control, the text.
constexpr int32_t kOutputPanel = 563;
constexpr int kOutputText = 1734;
}  // namespace app_dialog

// The window class of the attention icon (a yellow triangle with an
// exclamation mark) that the templates place where an icon stands.
inline constexpr const char* kAttentionIconClass = "SxAttentionIcon";

// Moves a window so that it is centred on the mouse cursor, yet whole on the
// screen (its top-left corner kept on it when the window is larger).
void PlaceOnCursor(ui::Window& window);

// Registers the templates and the icon's class; later calls do nothing.
void RegisterAppDialogs();
// The template of a number; null for one that is not the shell's.
const ui::DialogTemplate* AppDialogTemplate(int32_t templateId);
