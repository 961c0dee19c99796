// The three exports of a shape plug-in library. Nothing runs when the library
// is loaded: the resources are registered and the shapes made by the first
// PRIM_BuildTable, after the program has checked the library and its exports.
#include "plugins/prim_module.h"

#define PRIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

PRIM_BASE* g_primShapes[kPrimMaxShapes] = {};
// -1 until the table is built; then the number of shapes, for good.
int32_t g_primShapeCount = -1;

}  // namespace

PRIM_EXPORT int32_t PRIM_AbiVersion() { return kPrimAbiVersion; }

PRIM_EXPORT int32_t PRIM_BuildTable() {
  // A second call returns the table it built: the shapes are made once and
  // live as long as the process, so nothing leaks and nothing is replaced.
  if (g_primShapeCount >= 0) return g_primShapeCount;
  g_primShapeCount = 0;
  const PRIM_LIBRARY& library = PrimLibrary();
  static const res::BITMAP_RESOURCE bitmaps[] = {PrimHandleBitmap()};
  static res::MODULE_RESOURCES tables;
  tables.name = library.name;
  tables.texts = library.texts;
  tables.bitmaps = bitmaps;
  res::ModuleId module = res::RegisterModule(&tables);
  if (module == res::kNoModule) return 0;
  library.registerDialogs(module);
  int32_t count = library.makeShapes(module, g_primShapes);
  g_primShapeCount = count < 0 ? 0 : count > kPrimMaxShapes ? kPrimMaxShapes : count;
  return g_primShapeCount;
}

PRIM_EXPORT PRIM_BASE* PRIM_GetPrimitive(int32_t index) {
  if (index < 0 || index >= g_primShapeCount) return nullptr;
  return g_primShapes[index];
}
