// The folder last used for each kind of file, so that every file dialog
// starts where the user last opened or saved a file of the same kind; kept
// as whole absolute folders ending in "/" in the settings section
// "Directories", one value per kind ("FontOpen", "FontSave", "MetricsOpen",
// ...). Also the two screen fonts of the panels.
#pragma once

#include <string>

namespace gfx {
class Font;
}

// The folder returned by the last LoadLastFolder.
extern std::string g_LastFolder;
// The monospaced and the narrow screen font, made by the main frame; null
// until then.
extern gfx::Font* g_MonoFont;
extern gfx::Font* g_NarrowFont;

// The folder stored for the kind, or null when none is stored, it is empty
// or there is no application object. Valid until the next call.
const char* LoadLastFolder(const char* kind);
// Stores the folder of `path` (made absolute against the current folder)
// under the kind, and flushes the settings file once.
void SaveLastFolder(const std::string& path, const char* kind);

