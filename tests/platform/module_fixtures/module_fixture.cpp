// Libraries for the trusted load's tests, one source built several ways.
//
// MODULE_FIXTURE_MARKER: the library's initialiser appends its name to this
// file, so a test sees whether any code of the library ever ran.
// MODULE_FIXTURE_EXPORTS: 0 none, 1 only PRIM_BuildTable, 3 all three.
#include <cstdio>

#ifdef MODULE_FIXTURE_MARKER
namespace {
struct MarkWhenLoaded {
  MarkWhenLoaded() {
    if (std::FILE* f = std::fopen(MODULE_FIXTURE_MARKER, "a")) {
      std::fputs(MODULE_FIXTURE_NAME "\n", f);
      std::fclose(f);
    }
  }
} mark_when_loaded;
}  // namespace
#endif

#if MODULE_FIXTURE_EXPORTS >= 1
extern "C" int PRIM_BuildTable() { return 0; }
#endif
#if MODULE_FIXTURE_EXPORTS >= 3
extern "C" void* PRIM_GetPrimitive(int) { return nullptr; }
extern "C" int PRIM_AbiVersion() { return 0; }
#endif
// Something to export besides, so that a library without the entry points
// still has dynamic symbols.
extern "C" int module_fixture_other() { return 7; }
