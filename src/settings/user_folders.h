// The folders the program keeps its per-user and temporary files in, and the
// exclusive creation of files there. Plain C++ below the model and the
// windowing layer, so that every layer finds the same folders.
#pragma once

#include <string>

// The user's data folder for the program: $SERIVOX_DATA_DIR when set, else
// $XDG_DATA_HOME/serivox, else ~/.local/share/serivox. Not created here; no
// trailing separator.
std::string UserDataFolder();
// $TMPDIR when set and a folder, else "/tmp"; with a trailing separator.
// Shared with every other user: files go there only through
// PrivateTemporaryFolder, never under names of their own.
std::string TemporaryFolder();
// Makes every missing folder of `path` (user-only); true when it ends a folder.
bool MakeFolders(const std::string& path);

// Creates `path` exclusively (it must not exist, not even as a symbolic
// link), empty, with `mode` less the umask. True when this call made it.
bool CreateFileExclusively(const std::string& path, int mode);
// A new empty file in `folder` (with its trailing separator) named prefix +
// six random characters, user-only; its path, or empty when none could be
// made (also for a prefix holding a '/').
std::string CreateUniqueFile(const std::string& folder, const char* prefix);

// This process's private temporary folder, with its trailing separator: made
// on first use with a random name under TemporaryFolder(), mode 0700, and
// made again when it has gone meanwhile; empty when it cannot be made. A
// forked child that asks gets a folder of its own. The folder and everything
// in it are removed when the process that made it ends normally (exit, or a
// return from main), never by another process.
std::string PrivateTemporaryFolder();
// A new empty file in the private temporary folder, named as CreateUniqueFile
// names it; its path, or empty when none could be made.
std::string CreatePrivateTemporaryFile(const char* prefix);
