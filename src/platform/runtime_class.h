// Classes known by name at run time: each registered class has a name, a base
// class, a schema number and (when it can be made from its name) a factory.
// Archives and frames create objects through this registry and refuse any
// class that is not registered or does not derive from the one expected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

class RuntimeObject;

struct RuntimeClass {
  std::string name;
  const RuntimeClass* base = nullptr;
  uint32_t schema = 0xFFFF;
  std::function<RuntimeObject*()> factory;  // empty for abstract classes

  // Whether this class is `base` or derives from it.
  bool DerivesFrom(const RuntimeClass* base) const;
};

// The root of objects that know their run-time class.
class RuntimeObject {
 public:
  virtual ~RuntimeObject() = default;
  virtual const RuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const RuntimeClass* cls) const;
  static const RuntimeClass* RootClass();
};

// Registers a class (kept by the registry; the pointer stays valid for the
// life of the process). A second class of the same name is refused (null).
const RuntimeClass* RegisterRuntimeClass(const std::string& name, const RuntimeClass* base,
                                         uint32_t schema, std::function<RuntimeObject*()> factory);
// Null for an unknown name.
const RuntimeClass* FindRuntimeClass(const std::string& name);
// A new object of the named class; null for an unknown or abstract class.
RuntimeObject* CreateObjectByName(const std::string& name);
// Whether the named class derives from the named base (false when either is
// unknown).
bool ClassDerivesFrom(const std::string& name, const std::string& baseName);

}  // namespace ui
