#include "appkit/image_storage.h"

IMAGE_STORAGE* g_StorageManager = nullptr;

IMAGE_STORAGE::~IMAGE_STORAGE() = default;

std::string StorageFilterToDialogFilter(const std::string&) {
  return {};
}
