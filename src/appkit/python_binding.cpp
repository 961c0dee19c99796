// The scripting module's binding: one trusted load per process, the entry
// and its table checked, and the table kept for the life of the process.
#include "appkit/python_binding.h"

#include <array>
#include <cstdlib>

#include "platform/module_trust.h"
#include "platform/module_trust_testing.h"

int g_PythonAvailable = 0;

namespace {

// What the process knows of the module: whether the program's own bind was
// made, and the table of the one module that passed (never unloaded, so the
// table stays valid).
struct SCRIPTING_BINDING {
  bool attempted = false;
  const SCRIPTING_CALLS* calls = nullptr;
  bool shutDown = false;
};

SCRIPTING_BINDING& ScriptingBinding() {
  static SCRIPTING_BINDING binding;
  return binding;
}

constexpr std::array<const char*, 1> kScriptingExports = {kScriptingEntryName};

// The module's table when its entry answers one this program can use: the
// same version, at least as long as ours, and every call present.
const SCRIPTING_CALLS* UsableScriptingTable(const ui::TRUSTED_MODULE& module) {
  if (module.exports.size() != 1 || module.exports[0] == nullptr) return nullptr;
  const auto entry = reinterpret_cast<ScriptingEntry>(module.exports[0]);
  const SCRIPTING_CALLS* calls = entry();
  if (calls == nullptr || calls->version != kScriptingCallsVersion ||
      calls->size < sizeof(SCRIPTING_CALLS))
    return nullptr;
  if (calls->Start == nullptr || calls->Stop == nullptr || calls->Restart == nullptr ||
      calls->RunText == nullptr || calls->RunSystemMacro == nullptr || calls->Shutdown == nullptr ||
      calls->ImportModule == nullptr || calls->RunCaption == nullptr ||
      calls->ListLayoutPrograms == nullptr || calls->RunLayout == nullptr)
    return nullptr;
  return calls;
}

// The loaded module's table, or null after any refusal.
const SCRIPTING_CALLS* TableOfLoad(int code, const ui::TRUSTED_MODULE& module) {
  if (code != ui::kModuleOk) return nullptr;
  return UsableScriptingTable(module);
}

}  // namespace

namespace python_binding_testing {

std::string ScriptingModuleFileName() {
  const char* chosen = secure_getenv(kScriptingModuleVariable);
  if (chosen == nullptr) return kScriptingModuleFile;
  // A file of the scripting folder only: anything else counts as missing.
  const std::string name = chosen;
  if (name.size() < 4 || name.compare(name.size() - 3, 3, ".so") != 0) return {};
  for (size_t i = 0; i + 3 < name.size(); ++i) {
    const char c = name[i];
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return {};
  }
  return name;
}

int BindFrom(const std::string& folder, const std::string& file) {
  SCRIPTING_BINDING& binding = ScriptingBinding();
  binding.attempted = true;
  // A bound module is bound for good: nothing is loaded again.
  if (binding.calls != nullptr) return 1;
  ui::TRUSTED_MODULE module;
  const int code = ui::testing::LoadTrustedModuleFrom(folder, file, kScriptingExports,
                                                      ui::ModuleSymbols::kGlobal, &module);
  binding.calls = TableOfLoad(code, module);
  return binding.calls != nullptr ? 1 : 0;
}

const SCRIPTING_CALLS* InstallCalls(const SCRIPTING_CALLS* calls) {
  SCRIPTING_BINDING& binding = ScriptingBinding();
  const SCRIPTING_CALLS* before = binding.calls;
  binding.calls = calls;
  binding.attempted = true;
  binding.shutDown = false;
  return before;
}

}  // namespace python_binding_testing

int BindPythonRuntime() {
  SCRIPTING_BINDING& binding = ScriptingBinding();
  if (binding.attempted) return binding.calls != nullptr ? 1 : 0;
  binding.attempted = true;
  const std::string file = python_binding_testing::ScriptingModuleFileName();
  if (file.empty()) return 0;
  ui::TRUSTED_MODULE module;
  const int code = ui::LoadTrustedModule("scripting", file, kScriptingExports,
                                         ui::ModuleSymbols::kGlobal, &module);
  binding.calls = TableOfLoad(code, module);
  return binding.calls != nullptr ? 1 : 0;
}

const SCRIPTING_CALLS* ScriptingCalls() {
  return ScriptingBinding().calls;
}

void ShutdownPythonRuntime() {
  SCRIPTING_BINDING& binding = ScriptingBinding();
  if (binding.calls == nullptr || binding.shutDown) return;
  binding.shutDown = true;
  binding.calls->Shutdown();
}
