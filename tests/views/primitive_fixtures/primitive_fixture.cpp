// Shape plug-ins for the tests of the program's shape list, one source built
// several ways (CMakeLists.txt beside it). Their shapes only have names: the
// base operations here do nothing, and what the base and node store need
// beyond them comes from the test program, which exports its symbols.
//
// PRIMITIVE_FIXTURE_COUNT     what PRIM_BuildTable returns (shapes made: at
//                             most 8 of them)
// PRIMITIVE_FIXTURE_NULL_AT   an index PRIM_GetPrimitive answers with null
// PRIMITIVE_FIXTURE_PREFIX    names are "<prefix> <index>"
// PRIMITIVE_FIXTURE_ABI       what PRIM_AbiVersion returns; when it is not
//                             the program's, PRIM_BuildTable aborts the
//                             process, so a test sees it is never called
// PRIMITIVE_FIXTURE_THROWS    GetName of shape 1 throws
// PRIMITIVE_FIXTURE_LONG_NAME GetName fills the whole buffer, no NUL
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "views/prim_base.h"

#ifndef PRIMITIVE_FIXTURE_NULL_AT
#define PRIMITIVE_FIXTURE_NULL_AT -1
#endif
#ifndef PRIMITIVE_FIXTURE_PREFIX
#define PRIMITIVE_FIXTURE_PREFIX "Shape"
#endif
#ifndef PRIMITIVE_FIXTURE_ABI
#define PRIMITIVE_FIXTURE_ABI kPrimAbiVersion
#endif

#define PRIMITIVE_FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

PRIM_BASE::PRIM_BASE(res::ModuleId m) : module(m) {}
PRIM_BASE::~PRIM_BASE() = default;
int32_t PRIM_BASE::GetHandleCount() { return 0; }
void PRIM_BASE::GetHandle(IPOINT* out, int32_t) { *out = IPOINT{}; }
void PRIM_BASE::SetMapping(const VIEWTRANSFORM*) {}
int32_t PRIM_BASE::HitHandle(IPOINT) { return -1; }
int32_t PRIM_BASE::CreateResources() { return 0; }
void PRIM_BASE::DrawHandles(gfx::DrawContext*) {}
void PRIM_BASE::DrawShape(gfx::DrawContext*) {}
void PRIM_BASE::ReleaseResources() {}
int32_t PRIM_BASE::GetContour(CONTOUR*) { return 0; }
void PRIM_BASE::GetBounds(gfx::Rect*) {}
int32_t PRIM_BASE::EditProperties(ui::Window*) { return 0; }
int32_t PRIM_BASE::HasProperties() { return 0; }

namespace {

class NamedShape : public PRIM_BASE {
 public:
  explicit NamedShape(int index) : PRIM_BASE(res::kNoModule), index_(index) {}
  void GetName(char* buffer, int32_t size) override {
#ifdef PRIMITIVE_FIXTURE_THROWS
    if (index_ == 1) throw std::runtime_error("no name");
#endif
#ifdef PRIMITIVE_FIXTURE_LONG_NAME
    (void)index_;
    std::memset(buffer, 'x', size_t(size));
#else
    const std::string name = PRIMITIVE_FIXTURE_PREFIX " " + std::to_string(index_);
    std::strncpy(buffer, name.c_str(), size_t(size - 1));
#endif
  }
  void Place(IPOINT) override {}
  void BuildContour() override {}
  void MoveHandle(int32_t, IPOINT, uint32_t) override {}

 private:
  int index_;
};

NamedShape* g_fixtureShapes[8] = {};
int g_fixtureMade = 0;

}  // namespace

constexpr int32_t kFixtureAbi = PRIMITIVE_FIXTURE_ABI;

PRIMITIVE_FIXTURE_EXPORT int32_t PRIM_AbiVersion() { return kFixtureAbi; }

PRIMITIVE_FIXTURE_EXPORT int32_t PRIM_BuildTable() {
  if constexpr (kFixtureAbi != kPrimAbiVersion) std::abort();
  if (g_fixtureMade == 0) {
    const int count = PRIMITIVE_FIXTURE_COUNT;
    g_fixtureMade = count < 0 ? 0 : count > 8 ? 8 : count;
    for (int i = 0; i < g_fixtureMade; ++i)
      g_fixtureShapes[i] = new NamedShape(i);
  }
  return PRIMITIVE_FIXTURE_COUNT;
}

PRIMITIVE_FIXTURE_EXPORT PRIM_BASE* PRIM_GetPrimitive(int32_t index) {
  if (index == PRIMITIVE_FIXTURE_NULL_AT || index < 0 || index >= g_fixtureMade) return nullptr;
  return g_fixtureShapes[index];
}
