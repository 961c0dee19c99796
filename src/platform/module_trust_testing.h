// Test entry of the trusted load: the same rules over a folder the test
// names. The program itself never names a folder; it has only
// ui::LoadTrustedModules, which takes its folder from the executable's path.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/module_trust.h"

namespace ui::testing {

// Loads from `folder` (an absolute path) as ui::LoadTrustedModules would from
// the program's folder.
int LoadTrustedModulesFrom(const std::string& folder, std::span<const char* const> exports,
                           std::vector<TRUSTED_MODULE>* modules);

// Whether `folder` and every folder above it pass the trust rule (for tests
// that must skip where their build tree lies in a folder others may write).
bool ModuleFolderTrusted(const std::string& folder);

}  // namespace ui::testing
