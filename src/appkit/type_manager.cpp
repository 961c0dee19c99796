#include "appkit/type_manager.h"

TYPE_MANAGER_BINDING* g_TypeManager = nullptr;

TYPE_MANAGER_BINDING::~TYPE_MANAGER_BINDING() = default;

int TypeManagerAvailable() {
  return 0;
}
void TypeManagerRelease() {}
int TypeManagerStartup() {
  return 0;
}
int TypeManagerFinish() {
  return kTypeManagerNotStarted;
}
int TypeManagerAddFont(uint32_t, const char*, uint32_t, const char*, const char*) {
  return kTypeManagerNotStarted;
}
int TypeManagerRemoveFont(uint32_t, const char*, uint32_t) {
  return kTypeManagerNotStarted;
}
