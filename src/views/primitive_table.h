// The program's list of shapes from the shape plug-ins (g_Primitives): the
// libraries of lib/serivox4/primitives/ that pass the trusted load
// (platform/module_trust.h) and export PRIM_BuildTable, PRIM_GetPrimitive
// and PRIM_AbiVersion, taken once at start-up and kept for the life of the
// process (libraries are never unloaded, shapes never destroyed).
//
// A library built for another interface version is left out without calling
// anything else of it; a table of fewer than 1 or more than kPrimMaxShapes
// shapes adds nothing; a null shape is skipped. Names come from GetName into
// a zeroed buffer of kPrimNameBufferSize bytes whose last byte is made a NUL
// whatever the library wrote. A C++ exception out of a library's call
// disables that library: its shapes leave the list and the program goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "views/prim_base.h"

struct PRIMITIVE_ENTRY {
  PRIM_BASE* shape = nullptr;
  std::string name;     // GetName's text
  std::string library;  // the library's file name
};

// The shapes in list order: libraries by file name, each library's shapes by
// index.
extern std::vector<PRIMITIVE_ENTRY> g_Primitives;

// Fills g_Primitives from the program's primitives folder on the first call;
// later calls change nothing. Returns the number of shapes.
size_t LoadPrimitiveModules();

// Runs `call` on a listed shape. A C++ exception out of it disables the
// shape's library (its shapes leave g_Primitives) and gives false.
bool CallPrimitive(PRIM_BASE* shape, const std::function<void(PRIM_BASE*)>& call);

namespace primitives_testing {
// The shapes of the libraries in `folder`, loaded under the same rules into
// `out` (appended); returns the trusted load's code.
int LoadPrimitivesFrom(const std::string& folder, std::vector<PRIMITIVE_ENTRY>* out);
}  // namespace primitives_testing
