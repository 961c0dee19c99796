/*
 * Defines the last-folder string and the screen font pointers, whose fonts the main frame owns.
 */
#include "app/last_folder.h"

// To be built.

std::string g_LastFolder;
gfx::Font* g_MonoFont = nullptr;
gfx::Font* g_NarrowFont = nullptr;

const char* LoadLastFolder(const char*) {
  return nullptr;
}
void SaveLastFolder(const std::string&, const char*) {}

// Without the leading :: the call would find this member and recurse endlessly.
void APP_REGISTRY_FRAME::SaveLastFolder(const std::string& path, const char* key) {
  ::SaveLastFolder(path, key);
}
