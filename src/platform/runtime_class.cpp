/*
 * Keeps one process-wide map from names to class records and answers descent questions by walking
 * base pointers. Registration fills the map, and creation and descent by name both start from the
 * same lookup. The root record lives outside the map.
 */
#include "platform/runtime_class.h"

#include <map>
#include <memory>

namespace ui {

namespace {

std::map<std::string, std::unique_ptr<RuntimeClass>>& RegisteredClasses() {
  // Allocated once and never deleted, so records stay usable even while other statics are
  // destroyed at exit.
  static auto* registry = new std::map<std::string, std::unique_ptr<RuntimeClass>>;
  return *registry;
}

}  // namespace

bool RuntimeClass::DerivesFrom(const RuntimeClass* base) const {
  if (base == nullptr) return false;
  // Compares record addresses, not names, and starts at this class, so a class derives from
  // itself.
  for (const RuntimeClass* c = this; c; c = c->base)
    if (c == base) return true;
  return false;
}

const RuntimeClass* RuntimeObject::RootClass() {
  static const RuntimeClass root{"RuntimeObject", nullptr, 0xFFFF, nullptr};
  return &root;
}

const RuntimeClass* RuntimeObject::GetRuntimeClass() const {
  return RootClass();
}

bool RuntimeObject::IsKindOf(const RuntimeClass* cls) const {
  return GetRuntimeClass()->DerivesFrom(cls);
}

const RuntimeClass* RegisterRuntimeClass(const std::string& name, const RuntimeClass* base,
                                         uint32_t schema, std::function<RuntimeObject*()> factory) {
  if (name.empty()) return nullptr;
  auto& registry = RegisteredClasses();
  if (registry.count(name)) return nullptr;
  auto cls = std::make_unique<RuntimeClass>();
  cls->name = name;
  // Without a base the class hangs directly below the root, so IsKindOf(RootClass()) still holds
  // for it.
  cls->base = base ? base : RuntimeObject::RootClass();
  cls->schema = schema;
  cls->factory = std::move(factory);
  // Taken before the move, which leaves `cls` null; the record itself stays at the same address.
  const RuntimeClass* result = cls.get();
  registry.emplace(name, std::move(cls));
  return result;
}

const RuntimeClass* FindRuntimeClass(const std::string& name) {
  auto& registry = RegisteredClasses();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second.get();
}

RuntimeObject* CreateObjectByName(const std::string& name) {
  const RuntimeClass* cls = FindRuntimeClass(name);
  // Calling an empty std::function would throw, so a class without a factory gives null here.
  if (cls == nullptr || !cls->factory) return nullptr;
  return cls->factory();
}

bool ClassDerivesFrom(const std::string& name, const std::string& baseName) {
  const RuntimeClass* cls = FindRuntimeClass(name);
  const RuntimeClass* base = FindRuntimeClass(baseName);
  // The lookup cannot supply the built-in root, so its name is matched here.
  if (baseName == RuntimeObject::RootClass()->name) base = RuntimeObject::RootClass();
  return cls && base && cls->DerivesFrom(base);
}

}  // namespace ui
