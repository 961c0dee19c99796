// Test entry of the trusted load: the same rules over a folder the test
// names. The program itself never names a folder; it has only
// ui::LoadTrustedModules, which takes its folder from the executable's path.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/module_trust.h"

namespace ui::testing {

// Loads from `folder` (an absolute path) as ui::LoadTrustedModules would from
// the program's folder.
int LoadTrustedModulesFrom(const std::string& folder, std::span<const char* const> exports,
                           std::vector<TRUSTED_MODULE>* modules);

// Loads the one library `name` of `folder` as ui::LoadTrustedModule would
// from the program's folder.
int LoadTrustedModuleFrom(const std::string& folder, const std::string& name,
                          std::span<const char* const> exports, ModuleSymbols symbols,
                          TRUSTED_MODULE* module);

// How many library files this process has loaded through the trusted load.
size_t LoadedModuleFileCount();

// Whether `folder` and every folder above it pass the trust rule (for tests
// that must skip where their build tree lies in a folder others may write).
bool ModuleFolderTrusted(const std::string& folder);

}  // namespace ui::testing
