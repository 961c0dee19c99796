// What the shape plug-in tests share: a library from the build tree's
// primitives folder, opened once per process as the program opens it (never
// closed, its table built once), the shapes' contours read back as plain
// nodes, and a driver that takes a shape through the editor's ten steps of a
// use of the primitive tool.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "model/contour.h"
#include "platform/graphics.h"
#include "views/prim_base.h"

namespace shape_driver {

struct Library {
  void* handle = nullptr;
  PRIM_BuildTableFn* buildTable = nullptr;
  PRIM_GetPrimitiveFn* getPrimitive = nullptr;
  PRIM_AbiVersionFn* abiVersion = nullptr;
  int32_t count = 0;
  std::string error;

  PRIM_BASE* Shape(int32_t i) const { return getPrimitive ? getPrimitive(i) : nullptr; }
};

// The library "<name>.so" of the primitives folder, opened on first use.
inline const Library& OpenLibrary(const std::string& name) {
  static std::map<std::string, Library> libraries;
  auto found = libraries.find(name);
  if (found != libraries.end()) return found->second;
  Library& library = libraries[name];
  const std::string path = std::string(SERIVOX_PRIMITIVES_DIR) + name + ".so";
  library.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library.handle) {
    library.error = dlerror();
    return library;
  }
  library.buildTable = reinterpret_cast<PRIM_BuildTableFn*>(dlsym(library.handle, kPrimBuildTableName));
  library.getPrimitive =
      reinterpret_cast<PRIM_GetPrimitiveFn*>(dlsym(library.handle, kPrimGetPrimitiveName));
  library.abiVersion = reinterpret_cast<PRIM_AbiVersionFn*>(dlsym(library.handle, kPrimAbiVersionName));
  if (library.buildTable) library.count = library.buildTable();
  return library;
}

// One node as the tests compare it: header and its points.
struct Node {
  uint16_t header = 0;
  std::vector<IPOINT> points;
  bool operator==(const Node&) const = default;
};

inline void PrintTo(const Node& n, std::ostream* os) {
  *os << (n.header == kPrimMoveNode ? "move" : n.header == kPrimLineNode ? "line" : "curve");
  for (const IPOINT& p : n.points) *os << " (" << p.x << ", " << p.y << ")";
}

inline Node Move(int32_t x, int32_t y) { return Node{kPrimMoveNode, {{x, y}}}; }
inline Node Line(int32_t x, int32_t y) { return Node{kPrimLineNode, {{x, y}}}; }
inline Node Curve(IPOINT end, IPOINT first, IPOINT second) {
  return Node{kPrimCurveNode, {end, first, second}};
}

inline std::vector<Node> NodesOf(const CONTOUR& c) {
  std::vector<Node> nodes;
  for (int32_t i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    Node node{n->header, {}};
    for (int k = 0; k < n->PointCount(); ++k) {
      const SPOINT& p = n->Point(k, 0, c.Masters());
      node.points.push_back(IPOINT{p.x, p.y});
    }
    nodes.push_back(node);
  }
  return nodes;
}

// The contour a shape hands over through GetContour, into the test's CONTOUR.
inline std::vector<Node> ContourOf(PRIM_BASE* shape) {
  CONTOUR c(1);
  shape->GetContour(&c);
  return NodesOf(c);
}

inline std::vector<IPOINT> HandlesOf(PRIM_BASE* shape) {
  std::vector<IPOINT> handles;
  for (int32_t i = 0; i < shape->GetHandleCount(); ++i) {
    IPOINT p;
    shape->GetHandle(&p, i);
    handles.push_back(p);
  }
  return handles;
}

inline gfx::Rect EmptyBounds() {
  return gfx::Rect{kPrimEmptyLow, kPrimEmptyLow, kPrimEmptyHigh, kPrimEmptyHigh};
}

// What the ten steps saw.
struct ToolRun {
  std::string name;
  gfx::Rect placedBounds = EmptyBounds();
  int32_t hitHandle = -2;
  gfx::Rect boundsBeforeDrag = EmptyBounds();
  gfx::Rect boundsAfterDrag = EmptyBounds();
  int32_t hasProperties = 0;
  int32_t nodeCount = -1;
  CONTOUR contour;  // what GetContour handed over
  bool paintedSomething = false;
};

// A use of the primitive tool as the editor makes it on a window of
// `width` x `height` pixels with the given mapping: the name as the panel
// asks for it, the start (mapping, placing at the window's centre,
// resources, bounds), a paint, a press on handle `grab`, a drag of it to
// `dragTo` (font units), the release, the properties question, the contour
// handed over and the end.
inline void RunTool(PRIM_BASE* shape, const VIEWTRANSFORM& mapping, int32_t width, int32_t height,
                    int32_t grab, IPOINT dragTo, ToolRun* run) {
  // 2. The panel lists the name.
  char name[kPrimNameBufferSize];
  std::memset(name, 0, sizeof name);
  shape->GetName(name, sizeof name);
  name[sizeof name - 1] = '\0';
  run->name = name;
  // 3. The tool starts at the centre of the window.
  shape->SetMapping(&mapping);
  IPOINT centre;
  mapping.ToFont(&centre, width / 2, height / 2);
  shape->Place(centre);
  shape->CreateResources();
  shape->GetBounds(&run->placedBounds);
  // 4. A paint.
  auto image = gfx::Bitmap::Create(width, height, 32);
  gfx::DrawContext dc;
  dc.SelectBitmap(image.get());
  dc.FillRect(gfx::Rect{0, 0, width, height}, gfx::DrawContext::StockWhiteBrush());
  shape->SetMapping(&mapping);
  shape->DrawShape(&dc);
  shape->DrawHandles(&dc);
  for (int32_t y = 0; y < height && !run->paintedSomething; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (image->GetPixel(x, y) != gfx::Rgb(255, 255, 255)) {
        run->paintedSomething = true;
        break;
      }
  // 5. The press on a handle.
  IPOINT handle;
  shape->GetHandle(&handle, grab);
  IPOINT pixel;
  mapping.ToScreen(&pixel, handle.x, handle.y);
  run->hitHandle = shape->HitHandle(pixel);
  // 6. One step of the drag, 7. the release.
  if (run->hitHandle >= 0) {
    shape->GetBounds(&run->boundsBeforeDrag);
    shape->MoveHandle(run->hitHandle, dragTo, 0);
    shape->GetBounds(&run->boundsAfterDrag);
  }
  // 8. The properties button's state.
  run->hasProperties = shape->HasProperties();
  // 9. OK: the contour into a fresh one-master outline.
  run->contour.Init(1);
  run->nodeCount = shape->GetContour(&run->contour);
  // 10. The end.
  shape->ReleaseResources();
  dc.SelectBitmap(nullptr);
}

}  // namespace shape_driver
