// The scripting type "Options" on PyCXX's extension base: no state of its
// own, every attribute goes to the program's one preferences record through
// options_access.h. Compiled as C++17, as PyCXX's headers need.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <CXX/Extensions.hxx>

#include <new>

#include "scripting/options_access.h"

namespace scripting {

class SX_Options : public Py::PythonExtension<SX_Options> {
 public:
  SX_Options() = default;

  // The type's behaviours and methods, made once per process: the type
  // object outlives every interpreter run.
  static bool InitType();

  Py::Object repr() override { return Py::String("<Serivox Options>"); }

  Py::Object getattr(const char* name) override {
    switch (OptionsAttributeKind(name)) {
      case kOptionsPreference: {
        PyObject* value = OptionsGetAttr(name);
        if (value == nullptr) throw Py::BaseException();
        return Py::asObject(value);
      }
      case kOptionsMethod:
        return getattr_methods(name);
      default:
        break;
    }
    // Everything else as any object finds it (its type, its doc, ...), with
    // the interpreter's own AttributeError for a name that is nowhere.
    PyObject* key = PyUnicode_FromString(name);
    if (key == nullptr) throw Py::BaseException();
    PyObject* found = PyObject_GenericGetAttr(selfPtr(), key);
    Py_DECREF(key);
    if (found == nullptr) throw Py::BaseException();
    return Py::asObject(found);
  }

  int setattr(const char* name, const Py::Object& value) override {
    if (OptionsSetAttr(name, value.ptr()) != 0) throw Py::BaseException();
    return 0;
  }

  Py::Object Init(const Py::Tuple& /*args*/) { return Done(OptionsInit()); }
  Py::Object Load(const Py::Tuple& /*args*/) { return Done(OptionsLoad()); }
  Py::Object Save(const Py::Tuple& /*args*/) { return Done(OptionsSave()); }

 private:
  static Py::Object Done(int result) {
    if (result != 0) throw Py::BaseException();
    return Py::None();
  }
};

bool SX_Options::InitType() {
  static bool behavioursSet = false;
  static bool ready = false;
  if (ready) return true;
  if (!behavioursSet) {
    behavioursSet = true;
    behaviors().name("Options");
    behaviors().doc("Options interface");
    behaviors().supportRepr();
    behaviors().supportGetattr();
    behaviors().supportSetattr();
    add_varargs_method("Init", &SX_Options::Init, "");
    add_varargs_method("Load", &SX_Options::Load, "");
    add_varargs_method("Save", &SX_Options::Save, "");
  }
  ready = behaviors().readyType();
  return ready;
}

bool MakeOptionsType() { return SX_Options::InitType(); }

PyObject* NewOptionsInstance() {
  try {
    // The base makes the object with one reference, which the caller takes.
    return (new SX_Options())->selfPtr();
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
}

}  // namespace scripting
