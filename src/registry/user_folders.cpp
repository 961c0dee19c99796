/*
 * Creates the autosave folder if needed and returns its slash-ended path.
 */
#include "registry/user_folders.h"

std::string AutosaveFolder() {
  const std::string folder = UserDataFolder() + "/Autosave";
  return MakeFolders(folder) ? folder + "/" : std::string();
}
