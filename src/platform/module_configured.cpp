// Libraries the user names in the settings.
#include "platform/module_trust.h"

namespace ui {

int LoadConfiguredModule(const std::string&, std::span<const char* const>, ModuleSymbols,
                         TRUSTED_MODULE*) {
  return kModuleOpenFailed;
}

void* ModuleExport(const TRUSTED_MODULE&, const char*) {
  return nullptr;
}

}  // namespace ui
