// The modules SX and sx_cmd. The scripting types and the SX function table
// they fill are process-wide: the types are registered once, at the first
// start, and every start after that makes new module objects from the same
// table, with a new `sx` and a new `options`.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/sx_modules.h"

#include <deque>
#include <string>
#include <vector>

#include "scripting/options_object.h"

namespace scripting {
namespace {

// The values SX gives the two buttons of its dialogs.
constexpr int kSxDialogOk = 1;
constexpr int kSxDialogCancel = 2;

struct SX_FUNCTION_ROW {
  std::string name;
  SxFunction function;
  std::string help;
  bool hasHelp;
};

// A module definition made from the first `rowCount` rows of the function
// table. The interpreter's function objects point into `methods` for as long
// as they live, which may be longer than the module that made them, so a
// definition is never freed.
struct SX_MODULE_DEFINITION {
  size_t rowCount = 0;
  std::vector<PyMethodDef> methods;
  PyModuleDef def{};
};

// Never destroyed: function objects of the interpreter may still point into
// the rows and definitions when the process ends.
std::deque<SX_FUNCTION_ROW>& SxFunctionRows() {
  static auto& rows = *new std::deque<SX_FUNCTION_ROW>();
  return rows;
}
std::deque<SX_MODULE_DEFINITION>& SxModuleDefinitions() {
  static auto& definitions = *new std::deque<SX_MODULE_DEFINITION>();
  return definitions;
}

// The definition of SX for the function table as it is now: the last one
// made while no row has been added since, else a new one.
PyModuleDef* CurrentSxModuleDef() {
  std::deque<SX_FUNCTION_ROW>& rows = SxFunctionRows();
  std::deque<SX_MODULE_DEFINITION>& definitions = SxModuleDefinitions();
  if (!definitions.empty() && definitions.back().rowCount == rows.size())
    return &definitions.back().def;
  SX_MODULE_DEFINITION& made = definitions.emplace_back();
  made.rowCount = rows.size();
  made.methods.reserve(rows.size() + 1);
  for (const SX_FUNCTION_ROW& row : rows)
    made.methods.push_back(PyMethodDef{row.name.c_str(), row.function, METH_VARARGS,
                                       row.hasHelp ? row.help.c_str() : nullptr});
  made.methods.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
  made.def = PyModuleDef{PyModuleDef_HEAD_INIT,
                         "SX",
                         "Serivox's fonts, glyphs and program as scripting objects.",
                         0,
                         made.methods.data(),
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr};
  return &made.def;
}

PyModuleDef g_sxCmdModuleDef = {PyModuleDef_HEAD_INIT,
                                "sx_cmd",
                                "The menu command ids a script can send to the main frame.",
                                0,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr};

// The stand-in for the application object `sx` until that class lands: an
// object with nothing but its text form. The type is made once per process.
PyObject* SxApplicationStandInRepr(PyObject* /*self*/) {
  return PyUnicode_FromString("<Serivox application>");
}

void SxApplicationStandInDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

PyTypeObject* SxApplicationStandInType() {
  static PyTypeObject* type = [] {
    PyType_Slot slots[] = {
        {Py_tp_repr, reinterpret_cast<void*>(&SxApplicationStandInRepr)},
        {Py_tp_dealloc, reinterpret_cast<void*>(&SxApplicationStandInDealloc)},
        {0, nullptr},
    };
    PyType_Spec spec = {"SX.Serivox", static_cast<int>(sizeof(PyObject)), 0,
                        Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, slots};
    return reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&spec));
  }();
  return type;
}

PyObject* NewSxApplicationStandIn() {
  PyTypeObject* type = SxApplicationStandInType();
  if (type == nullptr) return nullptr;
  return PyObject_New(PyObject, type);
}

// The program's references, from a start to the following stop.
PyObject* g_sxModule = nullptr;
PyObject* g_sxCmdModule = nullptr;
PyObject* g_sxApplication = nullptr;
PyObject* g_sxOptions = nullptr;

bool g_sxTypesRegistered = false;

void RegisterSxTypesOnce() {
  if (g_sxTypesRegistered) return;
  g_sxTypesRegistered = true;
  for (const SX_TYPE_REGISTRATION& registration : SxTypeRegistrations())
    if (registration.registerType != nullptr) registration.registerType();
}

// Stores the rows in the module's dictionary in their order, so that a later
// row of a name replaces the earlier one. False when one could not be stored.
bool AddSxNamedValues(PyObject* module, std::span<const NAMED_VALUE> rows) {
  bool all = true;
  for (const NAMED_VALUE& row : rows) {
    if (PyModule_AddIntConstant(module, row.name, row.value) != 0) {
      PyErr_Clear();
      all = false;
    }
  }
  return all;
}

// Puts a module into sys.modules under its name, replacing an earlier one.
bool InstallSxModule(const char* name, PyObject* module) {
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  if (modules == nullptr || PyDict_SetItemString(modules, name, module) != 0) {
    PyErr_Clear();
    return false;
  }
  return true;
}

// Stores an object under `key` (the module takes its own reference); a null
// object leaves the key unset.
void AddSxObjectIfMade(PyObject* module, const char* key, PyObject* object) {
  if (object == nullptr) return;
  if (PyModule_AddObjectRef(module, key, object) != 0) PyErr_Clear();
}

// A module made but not complete (a value that could not be stored) is
// still put into sys.modules: scripts see what could be made. `complete`
// turns false on any failure.
PyObject* MakeSxModule(bool& complete) {
  PyObject* module = PyModule_Create(CurrentSxModuleDef());
  if (module == nullptr) {
    PyErr_Clear();
    complete = false;
    return nullptr;
  }
  g_sxApplication = NewSxApplicationStandIn();
  g_sxOptions = NewOptionsObject();
  if (g_sxApplication == nullptr || g_sxOptions == nullptr) PyErr_Clear();
  if (g_sxApplication == nullptr) complete = false;
  AddSxObjectIfMade(module, "sx", g_sxApplication);
  AddSxObjectIfMade(module, "options", g_sxOptions);
  if (PyModule_AddIntConstant(module, "OK", kSxDialogOk) != 0 ||
      PyModule_AddIntConstant(module, "Cancel", kSxDialogCancel) != 0) {
    PyErr_Clear();
    complete = false;
  }
  if (!AddSxNamedValues(module, SxConstants())) complete = false;
  if (!InstallSxModule("SX", module)) complete = false;
  return module;
}

PyObject* MakeSxCmdModule(bool& complete) {
  PyObject* module = PyModule_Create(&g_sxCmdModuleDef);
  if (module == nullptr) {
    PyErr_Clear();
    complete = false;
    return nullptr;
  }
  if (!AddSxNamedValues(module, SxCommands())) complete = false;
  if (!InstallSxModule("sx_cmd", module)) complete = false;
  return module;
}

// The scripting types in the order they register: the sequence types, then
// the classes. A type whose code has not landed has no routine yet.
constexpr SX_TYPE_REGISTRATION kSxTypeRegistrationRows[] = {
    // Sequences of numbers and of records held by value.
    {"VSBByteArray", nullptr},
    {"VSSByteArray", nullptr},
    {"VSICharArray", nullptr},
    {"VSSWordArray", nullptr},
    {"VSSTTPointArray", nullptr},
    {"VSITTGaspArray", nullptr},
    {"VSITTVdmxArray", nullptr},
    {"VExIntArray", nullptr},
    {"VExTTStemArray", nullptr},
    // Sequences of objects held through pointers.
    {"VExGlyphArray", nullptr},
    {"VExHintArray", nullptr},
    {"VExGuideArray", nullptr},
    {"VExLinkArray", nullptr},
    {"VExSeacArray", nullptr},
    {"VExReplaceArray", nullptr},
    {"VExTTHPointArray", nullptr},
    {"VExTTHCommandArray", nullptr},
    {"VExOTFeatures", nullptr},
    {"VExTTTables", nullptr},
    {"VExAnchorArray", nullptr},
    // The classes.
    {"VArray", nullptr},
    {"Point", nullptr},
    {"Rect", nullptr},
    {"Matrix", nullptr},
    {"Node", nullptr},
    {"KerningPair", nullptr},
    {"KerningArray", nullptr},
    {"Hint", nullptr},
    {"Guide", nullptr},
    {"Link", nullptr},
    {"GlyphAudit", nullptr},
    {"AuditRecord", nullptr},
    {"Component", nullptr},
    {"Replace", nullptr},
    {"Glyph", nullptr},
    {"EncodingRecord", nullptr},
    {"Encoding", nullptr},
    {"Font", nullptr},
    {"TTH", nullptr},
    {"TTHPoint", nullptr},
    {"TTHCommand", nullptr},
    {"TTHProblem", nullptr},
    {"TTPoint", nullptr},
    {"WeightVector", nullptr},
    {"TTInfo", nullptr},
    {"TTStem", nullptr},
    {"TTGasp", nullptr},
    {"TTVdmx", nullptr},
    {"Serivox", nullptr},
    {"Feature", nullptr},
    {"TrueTypeTable", nullptr},
    {"Uni", nullptr},
    {"Canvas", nullptr},  // also adds "RGB" right after "Canvas"
    {"Dialog", nullptr},
    {"Options", &RegisterOptionsType},
    {"Anchor", nullptr},
    {"NameRecord", nullptr},
    {"Image", nullptr},
};

}  // namespace

std::span<const SX_TYPE_REGISTRATION> SxTypeRegistrations() {
  return kSxTypeRegistrationRows;
}

void AddSxFunction(const char* name, SxFunction function, const char* help) {
  if (name == nullptr || function == nullptr) return;
  SxFunctionRows().push_back(
      SX_FUNCTION_ROW{name, function, help != nullptr ? help : "", help != nullptr});
}

bool InitScriptingModules() {
  FreeScriptingModules();
  RegisterSxTypesOnce();
  bool complete = true;
  g_sxModule = MakeSxModule(complete);
  g_sxCmdModule = MakeSxCmdModule(complete);
  return complete;
}

void FreeScriptingModules() {
  Py_CLEAR(g_sxModule);
  Py_CLEAR(g_sxCmdModule);
  Py_CLEAR(g_sxApplication);
  Py_CLEAR(g_sxOptions);
}

}  // namespace scripting
