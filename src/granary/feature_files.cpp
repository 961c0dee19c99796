#include "granary/feature_files.h"

#include "model/textfiles.h"

std::string g_DefaultFeaturePath;

std::string FeatureIncludeFolder() {
  return ProgramPath("features/");
}

std::string FeatureFolderOf(const char* path) {
  (void)path;
  return "./";
}

std::string FindFeatureFile(const std::string& feature_folder, const std::string& include_folder,
                            const char* name) {
  (void)feature_folder;
  (void)include_folder;
  (void)name;
  return {};
}

DEFAULT_FEATURE_FILE::~DEFAULT_FEATURE_FILE() {
  Remove();
}

bool DEFAULT_FEATURE_FILE::Create(const std::string& text, std::string* error) {
  (void)text;
  if (error != nullptr) *error = "not yet";
  return false;
}

void DEFAULT_FEATURE_FILE::Remove() {
  path_.clear();
}
