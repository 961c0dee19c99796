// The shell's answers to the font registry's calls; the main frame installs
// them (SetRegistryFrame).
#pragma once

#include <string>

#include "registry/registry_frame.h"

class APP_REGISTRY_FRAME : public REGISTRY_FRAME {
 public:
  void SaveLastFolder(const std::string& path, const char* key) override;
};
