// The folders the registry keeps its own files in, and the exclusive
// creation of those files: autosave files in the user's data folder, swap
// files in the temporary folder.
#pragma once

#include <string>

// The user's data folder for the program: $SERIVOX_DATA_DIR when set, else
// $XDG_DATA_HOME/serivox, else ~/.local/share/serivox. Not created here; no
// trailing separator.
std::string UserDataFolder();
// UserDataFolder() + "/Autosave/", created (user-only) when missing; empty
// when it cannot be made.
std::string AutosaveFolder();
// $TMPDIR when set and a folder, else "/tmp"; with a trailing separator.
std::string TemporaryFolder();
// Makes every missing folder of `path` (user-only); true when it ends a folder.
bool MakeFolders(const std::string& path);

// Creates `path` exclusively (it must not exist), empty, with `mode` less the
// umask. True when this call made it.
bool CreateFileExclusively(const std::string& path, int mode);
// A new empty file in `folder` (with its trailing separator) named prefix +
// six random characters, user-only; its path, or empty when none could be
// made.
std::string CreateUniqueFile(const std::string& folder, const char* prefix);
