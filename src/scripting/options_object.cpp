// Filled in by its slice.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/options_object.h"

namespace scripting {

void RegisterOptionsType() {}
PyObject* NewOptionsObject() { return nullptr; }

}  // namespace scripting
