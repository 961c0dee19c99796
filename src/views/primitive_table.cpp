// Taking the shapes of the shape plug-ins into the program's list
// (primitive_table.h).
#include "views/primitive_table.h"

#include <algorithm>
#include <array>
#include <exception>

#include "platform/module_trust.h"
#include "platform/module_trust_testing.h"

std::vector<PRIMITIVE_ENTRY> g_Primitives;

namespace {

constexpr std::array<const char*, 3> kPrimitiveExports = {kPrimBuildTableName,
                                                          kPrimGetPrimitiveName,
                                                          kPrimAbiVersionName};

// Appends the shapes of one loaded library, or nothing when the library is
// stale, empty or throws while its table is taken. The shapes' dynamic types
// (and PRIM_BASE's own type information, whose key function each library
// compiles in) live in the libraries, where the program's checker of member
// calls cannot see them, so that check is left out here.
__attribute__((no_sanitize("vptr"))) void TakeLibraryShapes(const ui::TRUSTED_MODULE& module, std::vector<PRIMITIVE_ENTRY>* out) {
  auto* build = reinterpret_cast<PRIM_BuildTableFn*>(module.exports[0]);
  auto* get = reinterpret_cast<PRIM_GetPrimitiveFn*>(module.exports[1]);
  auto* abi = reinterpret_cast<PRIM_AbiVersionFn*>(module.exports[2]);
  std::vector<PRIMITIVE_ENTRY> shapes;
  try {
    if (abi() != kPrimAbiVersion) {
      ui::LogModuleRefusal(module.path, "built for another version of the shape interface");
      return;
    }
    const int32_t count = build();
    if (count < 1 || count > kPrimMaxShapes) {
      ui::LogModuleRefusal(module.path, "its table holds no shapes, or too many");
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      PRIM_BASE* shape = get(i);
      if (!shape) continue;
      char name[kPrimNameBufferSize] = {};
      shape->GetName(name, kPrimNameBufferSize);
      name[kPrimNameBufferSize - 1] = '\0';
      shapes.push_back({shape, name, module.name});
    }
  } catch (...) {
    ui::LogModuleRefusal(module.path, "a call into it threw an exception");
    return;
  }
  out->insert(out->end(), shapes.begin(), shapes.end());
}

}  // namespace

size_t LoadPrimitiveModules() {
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    std::vector<ui::TRUSTED_MODULE> modules;
    ui::LoadTrustedModules("primitives", kPrimitiveExports, &modules);
    for (const ui::TRUSTED_MODULE& module : modules)
      TakeLibraryShapes(module, &g_Primitives);
  }
  return g_Primitives.size();
}

bool CallPrimitive(PRIM_BASE* shape, const std::function<void(PRIM_BASE*)>& call) {
  try {
    call(shape);
    return true;
  } catch (...) {
    const auto entry = std::find_if(g_Primitives.begin(), g_Primitives.end(),
                                    [shape](const PRIMITIVE_ENTRY& e) { return e.shape == shape; });
    if (entry != g_Primitives.end()) {
      const std::string library = entry->library;
      std::erase_if(g_Primitives,
                    [&library](const PRIMITIVE_ENTRY& e) { return e.library == library; });
    }
    return false;
  }
}

namespace primitives_testing {

int LoadPrimitivesFrom(const std::string& folder, std::vector<PRIMITIVE_ENTRY>* out) {
  std::vector<ui::TRUSTED_MODULE> modules;
  const int code = ui::testing::LoadTrustedModulesFrom(folder, kPrimitiveExports, &modules);
  for (const ui::TRUSTED_MODULE& module : modules)
    TakeLibraryShapes(module, out);
  return code;
}

}  // namespace primitives_testing
