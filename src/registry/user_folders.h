// The folders the registry keeps its own files in: autosave files in the
// user's data folder, swap files in the temporary folder. The folder rules
// and the exclusive creation of files are the settings layer's.
#pragma once

#include <string>

#include "settings/user_folders.h"

// UserDataFolder() + "/Autosave/", created (user-only) when missing; empty
// when it cannot be made.
std::string AutosaveFolder();
