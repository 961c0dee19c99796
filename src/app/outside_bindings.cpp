#include "app/outside_bindings.h"

#include "settings/settings_store.h"

std::string ConfiguredLibraryPath(const char* value) {
  return AppProfile().GetString(kLibrariesSection, value, "");
}

int BindAutotracer() {
  return 0;
}
void InstallTypeManagerBinding() {}
void InstallTabletBinding() {}
void RemoveOutsideBindings() {}
