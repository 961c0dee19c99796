// The modules macros import: "SX" (the scripting classes' constructors, the
// application object `sx`, the options object `options`, OK, Cancel and the
// named constants) and "sx_cmd" (the menu command ids). Made anew at every
// interpreter start and put into sys.modules; the type objects are made once
// per process.
#pragma once

#include <cstdint>
#include <span>

struct _object;
using PyObjectPtr = _object*;

namespace scripting {

// A named integer of a module.
struct NAMED_VALUE {
  const char* name;
  int32_t value;
};

// The SX constants (133 rows) and the sx_cmd command ids (287 rows), in their
// order; a later row of the same name replaces an earlier one.
std::span<const NAMED_VALUE> SxConstants();
std::span<const NAMED_VALUE> SxCommands();

// Makes "SX" and "sx_cmd" and puts them into sys.modules (replacing any
// earlier ones). Needs a running interpreter; true when both were made.
bool InitScriptingModules();
// Drops the references the program keeps to the modules and to `sx` and
// `options` (before a restart and at the end).
void FreeScriptingModules();

// A scripting type's registration: makes the type and adds its constructor
// function to the SX function table. The registrations run once per process,
// in the table's order, at the first InitScriptingModules; every start after
// that makes SX from the same function table. The table of registrations
// tolerates types whose code has not landed yet.
struct SX_TYPE_REGISTRATION {
  const char* name;
  void (*registerType)();  // null: not built yet, skipped
};
std::span<const SX_TYPE_REGISTRATION> SxTypeRegistrations();

// A module function of SX taking positional arguments (a tuple).
using SxFunction = PyObjectPtr (*)(PyObjectPtr self, PyObjectPtr args);
// Adds a function to the SX function table; registrations call it. The
// help text becomes the function's __doc__ (null: none). A function added
// after a start reaches scripts at the next start.
void AddSxFunction(const char* name, SxFunction function, const char* help);

}  // namespace scripting
