/*
 * Forwards each type manager call to the binding in g_TypeManager and answers a fixed failure
 * value while that pointer is null.
 */
#include "appkit/type_manager.h"

#include "model/program_options.h"

TYPE_MANAGER_BINDING* g_TypeManager = nullptr;

TYPE_MANAGER_BINDING::~TYPE_MANAGER_BINDING() = default;

int TypeManagerAvailable() {
  return TypeManagerStartup() != 0 ? 1 : 0;
}

void TypeManagerRelease() {
  // The preference decides here, not the result of an earlier start; null options skip the finish.
  if (g_Options != nullptr && g_Options->AtmPresent) TypeManagerFinish();
}

int TypeManagerStartup() {
  // Without a binding this is 0, a failed start, whereas 0 from the font calls means success.
  return g_TypeManager != nullptr ? g_TypeManager->Startup() : 0;
}

int TypeManagerFinish() {
  return g_TypeManager != nullptr ? g_TypeManager->Finish() : kTypeManagerNotStarted;
}

int TypeManagerAddFont(uint32_t first, const char* name, uint32_t flags, const char* metricsPath,
                       const char* fontPath) {
  if (g_TypeManager == nullptr) return kTypeManagerNotStarted;
  return g_TypeManager->AddFont(first, name, flags, metricsPath, fontPath);
}

int TypeManagerRemoveFont(uint32_t first, const char* name, uint32_t flags) {
  if (g_TypeManager == nullptr) return kTypeManagerNotStarted;
  return g_TypeManager->RemoveFont(first, name, flags);
}
