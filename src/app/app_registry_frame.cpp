#include "app/app_registry_frame.h"

#include "appkit/last_folder.h"

void APP_REGISTRY_FRAME::SaveLastFolder(const std::string& path, const char* key) {
  ::SaveLastFolder(path, key);
}
