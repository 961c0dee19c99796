// The modules SX and sx_cmd: their tables, what scripts see of them, and
// what a restart keeps and what it makes anew.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "appkit/scripting_calls.h"
#include "scripting/options_object.h"
#include "scripting/python_host.h"
#include "scripting/sx_modules.h"
#include "scripting_test_support.h"

namespace {

// The interpreter for these tests: started when it is not running yet.
void ModulesEnsureInterpreter() {
  if (!scripting::InterpreterRunning()) {
    ASSERT_EQ(scripting::StartInterpreter(), 1);
  }
}

// The error output of the last script run here.
std::string& ModulesErrorText() {
  static std::string text;
  return text;
}
void ModulesGatherError(const char* text) {
  ModulesErrorText() += text;
}

// Runs a script in the main module, its error output gathered; 1 when it ran
// to its end.
int ModulesRun(const char* text) {
  if (!scripting::InterpreterRunning() && scripting::StartInterpreter() != 1) return 0;
  ModulesErrorText().clear();
  SCRIPTING_RUN_HOOKS hooks;
  hooks.stdErr = &ModulesGatherError;
  return scripting::RunText(text, &hooks);
}

// A module as sys.modules holds it now (a new reference; null when absent).
PyObject* ModulesImported(const char* name) {
  PyObject* module = PyImport_ImportModule(name);
  if (module == nullptr) PyErr_Clear();
  return module;
}

// The value of an int attribute; nothing when it is absent or not an int.
std::optional<long> ModulesIntAttribute(PyObject* object, const char* name) {
  PyObject* value = PyObject_GetAttrString(object, name);
  std::optional<long> result;
  if (value != nullptr && PyLong_CheckExact(value)) result = PyLong_AsLong(value);
  Py_XDECREF(value);
  PyErr_Clear();
  return result;
}

bool ModulesHasAttribute(PyObject* object, const char* name) {
  const int found = PyObject_HasAttrString(object, name);
  PyErr_Clear();
  return found == 1;
}

// Every constant row with its value (the repeated SS_NOPREFIX has one value),
// OK and Cancel; the name with a blank at its end only through the dictionary.
void ModulesExpectSxConstants(PyObject* sx) {
  EXPECT_EQ(ModulesIntAttribute(sx, "OK"), 1);
  EXPECT_EQ(ModulesIntAttribute(sx, "Cancel"), 2);
  PyObject* dict = PyModule_GetDict(sx);  // borrowed
  ASSERT_NE(dict, nullptr);
  for (const scripting::NAMED_VALUE& row : scripting::SxConstants()) {
    SCOPED_TRACE(row.name);
    const std::string_view name = row.name;
    if (name.find(' ') == std::string_view::npos) {
      EXPECT_EQ(ModulesIntAttribute(sx, row.name), row.value);
      continue;
    }
    PyObject* value = PyDict_GetItemString(dict, row.name);  // borrowed
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(PyLong_AsLong(value), row.value);
    const std::string trimmed(name.substr(0, name.find_last_not_of(' ') + 1));
    EXPECT_FALSE(ModulesHasAttribute(sx, trimmed.c_str()));
  }
}

// sx_cmd holds each distinct name once, with the value of its last row.
void ModulesExpectSxCmdValues(PyObject* sxCmd) {
  std::map<std::string, int32_t> lastValues;
  for (const scripting::NAMED_VALUE& row : scripting::SxCommands())
    lastValues[row.name] = row.value;
  for (const auto& [name, value] : lastValues) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ModulesIntAttribute(sxCmd, name.c_str()), value);
  }
  // Nothing else but the module's own dunder names.
  PyObject* dict = PyModule_GetDict(sxCmd);  // borrowed
  ASSERT_NE(dict, nullptr);
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  Py_ssize_t position = 0;
  size_t ownNames = 0;
  while (PyDict_Next(dict, &position, &key, &value)) {
    const char* text = PyUnicode_AsUTF8(key);
    ASSERT_NE(text, nullptr);
    if (std::string_view(text).starts_with("__")) continue;
    EXPECT_EQ(lastValues.count(text), 1u) << text;
    ++ownNames;
  }
  EXPECT_EQ(ownNames, 285u);
}

TEST(ModulesTables, RowsCountsAndRepeatedNames) {
  const auto constants = scripting::SxConstants();
  const auto commands = scripting::SxCommands();
  ASSERT_EQ(constants.size(), 133u);
  ASSERT_EQ(commands.size(), 287u);

  // Ends and repeated rows of the constants, in their places.
  EXPECT_STREQ(constants.front().name, "EDITCONTROL");
  EXPECT_STREQ(constants.back().name, "STYLE_BUTTON");
  EXPECT_EQ(constants.back().value, 268435456);
  std::vector<size_t> noPrefixRows;
  std::vector<std::string> blankNames;
  for (size_t i = 0; i < constants.size(); ++i) {
    if (std::string_view(constants[i].name) == "SS_NOPREFIX") noPrefixRows.push_back(i);
    if (std::string_view(constants[i].name).find(' ') != std::string_view::npos)
      blankNames.push_back(constants[i].name);
  }
  EXPECT_EQ(noPrefixRows, (std::vector<size_t>{102, 115}));
  EXPECT_EQ(blankNames, std::vector<std::string>{"WS_TABSTOP "});

  // Commands: 285 distinct names; the repeated ones with their rows' values.
  std::set<std::string_view> names;
  std::multimap<std::string_view, int32_t> rows;
  for (const scripting::NAMED_VALUE& row : commands) {
    names.insert(row.name);
    rows.emplace(row.name, row.value);
  }
  EXPECT_EQ(names.size(), 285u);
  const auto kerning = rows.equal_range("MetricsEditKerning");
  ASSERT_EQ(std::distance(kerning.first, kerning.second), 2);
  EXPECT_EQ(kerning.first->second, 33125);
  EXPECT_EQ(std::next(kerning.first)->second, 32949);
  EXPECT_EQ(rows.count("ToolsMacro"), 2u);
  EXPECT_STREQ(commands.front().name, "FileNew");
  EXPECT_STREQ(commands.back().name, "WindowShowOutput");
  EXPECT_EQ(commands.back().value, 163);
}

TEST(ModulesTables, TypeRegistrationOrder) {
  const auto registrations = scripting::SxTypeRegistrations();
  ASSERT_EQ(registrations.size(), 58u);
  std::set<std::string_view> names;
  for (const scripting::SX_TYPE_REGISTRATION& r : registrations)
    names.insert(r.name);
  EXPECT_EQ(names.size(), 58u);
  // The sequence types come first, the classes after them.
  const struct {
    size_t index;
    const char* name;
  } kPlaces[] = {{0, "VSBByteArray"},    {8, "VExTTStemArray"}, {9, "VExGlyphArray"},
                 {19, "VExAnchorArray"}, {20, "VArray"},        {48, "Serivox"},
                 {52, "Canvas"},         {54, "Options"},       {57, "Image"}};
  for (const auto& place : kPlaces)
    EXPECT_STREQ(registrations[place.index].name, place.name);
  EXPECT_EQ(registrations[54].registerType, &scripting::RegisterOptionsType);
}

TEST(ModulesSx, EveryConstantAndTheButtons) {
  ModulesEnsureInterpreter();
  PyObject* sx = ModulesImported("SX");
  ASSERT_NE(sx, nullptr);
  ModulesExpectSxConstants(sx);
  Py_DECREF(sx);
}

TEST(ModulesSxCmd, LaterRowOfANameWins) {
  ModulesEnsureInterpreter();
  PyObject* sxCmd = ModulesImported("sx_cmd");
  ASSERT_NE(sxCmd, nullptr);
  EXPECT_EQ(ModulesIntAttribute(sxCmd, "MetricsEditKerning"), 32949);
  EXPECT_EQ(ModulesIntAttribute(sxCmd, "ToolsMacro"), 33221);
  EXPECT_EQ(ModulesIntAttribute(sxCmd, "ActionMaskMetricsToMaster"), -32378);
  ModulesExpectSxCmdValues(sxCmd);
  Py_DECREF(sxCmd);
}

TEST(ModulesSx, WhatAScriptSees) {
  const char* script =
      "import SX, sx_cmd\n"
      "assert SX.__name__ == 'SX' and sx_cmd.__name__ == 'sx_cmd'\n"
      "assert (SX.OK, SX.Cancel) == (1, 2)\n"
      "assert SX.__dict__['WS_TABSTOP '] == 65536 and not hasattr(SX, 'WS_TABSTOP')\n"
      "assert SX.WS_POPUP == -2147483648 and SX.aSAME == -106\n"
      "assert repr(SX.sx) == '<Serivox application>'\n"
      "try:\n"
      "    type(SX.sx)()\n"
      "    raise AssertionError('the application stand-in was made by a script')\n"
      "except TypeError:\n"
      "    pass\n"
      "assert sx_cmd.ToolsMacro == 33221 and sx_cmd.ActionMaskMetricsToMaster == -32378\n";
  EXPECT_EQ(ModulesRun(script), 1) << ModulesErrorText();
}

TEST(ModulesRestart, KeepsTypesAndConstantsAndMakesNewModules) {
  ModulesEnsureInterpreter();
  PyObject* firstSx = ModulesImported("SX");
  PyObject* firstSxCmd = ModulesImported("sx_cmd");
  ASSERT_NE(firstSx, nullptr);
  ASSERT_NE(firstSxCmd, nullptr);
  PyObject* firstApplication = PyObject_GetAttrString(firstSx, "sx");
  ASSERT_NE(firstApplication, nullptr);
  PyObject* applicationType = reinterpret_cast<PyObject*>(Py_TYPE(firstApplication));
  Py_INCREF(applicationType);

  ASSERT_EQ(scripting::RestartInterpreter(), 1);
  PyObject* secondSx = ModulesImported("SX");
  ASSERT_EQ(scripting::RestartInterpreter(), 1);
  PyObject* thirdSx = ModulesImported("SX");
  PyObject* thirdSxCmd = ModulesImported("sx_cmd");
  ASSERT_NE(secondSx, nullptr);
  ASSERT_NE(thirdSx, nullptr);
  ASSERT_NE(thirdSxCmd, nullptr);

  // New module objects at each start, the old ones still alive here.
  EXPECT_NE(secondSx, firstSx);
  EXPECT_NE(thirdSx, secondSx);
  EXPECT_NE(thirdSxCmd, firstSxCmd);
  PyObject* thirdApplication = PyObject_GetAttrString(thirdSx, "sx");
  ASSERT_NE(thirdApplication, nullptr);
  EXPECT_NE(thirdApplication, firstApplication);
  // One type for both.
  EXPECT_EQ(reinterpret_cast<PyObject*>(Py_TYPE(thirdApplication)), applicationType);

  ModulesExpectSxConstants(thirdSx);
  ModulesExpectSxCmdValues(thirdSxCmd);
  EXPECT_EQ(ModulesRun("import SX\nassert SX.OK == 1 and SX.cRGB_LTGRAY == 12632256\n"), 1)
      << ModulesErrorText();

  for (PyObject* held : {firstSx, firstSxCmd, firstApplication, applicationType, secondSx, thirdSx,
                         thirdSxCmd, thirdApplication})
    Py_DECREF(held);
}

// A function of the table: gives back its positional arguments.
PyObject* ModulesEchoArguments(PyObject* /*self*/, PyObject* args) {
  return Py_NewRef(args);
}

TEST(ModulesFunctionTable, AddedFunctionsReachScriptsAtTheNextStart) {
  ModulesEnsureInterpreter();
  scripting::AddSxFunction("ModulesTestEcho", &ModulesEchoArguments, "ModulesTestEcho(any...)");
  ASSERT_EQ(scripting::RestartInterpreter(), 1);
  EXPECT_EQ(ModulesRun("import SX\n"
                       "assert SX.ModulesTestEcho(1, 'a') == (1, 'a')\n"
                       "assert SX.ModulesTestEcho.__doc__ == 'ModulesTestEcho(any...)'\n"
                       "assert SX.ModulesTestEcho.__module__ == 'SX'\n"),
            1)
      << ModulesErrorText();

  // A function object of an earlier start outlives the table's growth and
  // the restart that follows it.
  PyObject* sx = ModulesImported("SX");
  ASSERT_NE(sx, nullptr);
  PyObject* heldEcho = PyObject_GetAttrString(sx, "ModulesTestEcho");
  Py_DECREF(sx);
  ASSERT_NE(heldEcho, nullptr);
  scripting::AddSxFunction("ModulesTestBare", &ModulesEchoArguments, nullptr);
  ASSERT_EQ(scripting::RestartInterpreter(), 1);
  // The interpreter's library is not instrumented: read the function's row
  // here, where the address checker sees a freed one.
  ASSERT_TRUE(PyCFunction_Check(heldEcho));
  EXPECT_STREQ(reinterpret_cast<PyCFunctionObject*>(heldEcho)->m_ml->ml_name, "ModulesTestEcho");
  PyObject* answer = PyObject_CallObject(heldEcho, nullptr);
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(PyTuple_CheckExact(answer) && PyTuple_GET_SIZE(answer) == 0);
  Py_DECREF(answer);
  Py_DECREF(heldEcho);

  EXPECT_EQ(ModulesRun("import SX\n"
                       "assert SX.ModulesTestBare.__doc__ is None\n"
                       "assert SX.ModulesTestEcho(2) == (2,)\n"),
            1)
      << ModulesErrorText();
}

TEST(ModulesSx, OptionsObjectWhenItsTypeHasLanded) {
  ModulesEnsureInterpreter();
  PyObject* probe = scripting::NewOptionsObject();
  if (probe == nullptr) {
    PyErr_Clear();
    GTEST_SKIP() << "the options object is not built yet";
  }
  Py_DECREF(probe);
  EXPECT_EQ(ModulesRun("import SX\n"
                       "assert type(SX.options).__name__ == 'Options'\n"
                       "assert SX.__dict__['options'] is SX.options\n"),
            1)
      << ModulesErrorText();
}

}  // namespace
