// The shape interface between the program and its shape plug-ins: the
// libraries in lib/serivox4/primitives/ that offer parametric shapes
// (rectangles, ellipses, stars, polygons) which the primitive tool places on
// a glyph, shapes through their handles or properties dialog, previews and
// turns into one closed contour.
//
// Only what this header fixes crosses between the program and a plug-in: the
// three exports, the order and meaning of PRIM_BASE's virtual operations, and
// the memory layouts of the view mapping (VIEWTRANSFORM, copied as 24 bytes)
// and of CONTOUR (the program's copy operation reads a plug-in's node store
// directly). A plug-in is built against this header and the same model
// headers; it compiles its own copies of CONTOUR::Init, Clear, AppendNode and
// the copy, and of the mapping, with hidden visibility, and takes everything
// else (drawing, windows, resources) from the program at load time.
//
// Whenever anything here changes in a way a built library would notice (a
// slot, a signature, a layout asserted below), kPrimAbiVersion goes up: the
// loader skips a library whose PRIM_AbiVersion differs rather than calling it
// through a table it was not built for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/contour.h"
#include "model/exarray.h"
#include "model/points.h"
#include "model/viewtransform.h"
#include "platform/graphics.h"
#include "resources/resources.h"

namespace ui {
class Window;
}

// ---- Exports of a plug-in library (C linkage, looked up by name) ----

// The interface version a library was built for.
constexpr int32_t kPrimAbiVersion = 1;

constexpr const char kPrimBuildTableName[] = "PRIM_BuildTable";
constexpr const char kPrimGetPrimitiveName[] = "PRIM_GetPrimitive";
constexpr const char kPrimAbiVersionName[] = "PRIM_AbiVersion";

class PRIM_BASE;

extern "C" {
// Makes the library's shapes on the first call and returns their number;
// later calls return the same number and make nothing.
using PRIM_BuildTableFn = int32_t();
// Shape `index` of the table, or null outside 0 .. count - 1 and before the
// table is built.
using PRIM_GetPrimitiveFn = PRIM_BASE*(int32_t index);
// kPrimAbiVersion as the library was built.
using PRIM_AbiVersionFn = int32_t();
}

// The loader accepts tables of 1 .. kPrimMaxShapes shapes.
constexpr int32_t kPrimMaxShapes = 256;
// The buffer the program hands GetName (zeroed; the text is cut to fit).
constexpr int32_t kPrimNameBufferSize = 128;

// Mouse key flags of MoveHandle.
constexpr uint32_t kPrimKeyShift = 0x4;
// Hit distance of HitHandle in pixels, on each axis.
constexpr int32_t kPrimHitDistance = 3;
// The empty rectangle the program presets before GetBounds.
constexpr int32_t kPrimEmptyLow = 2147483647;
constexpr int32_t kPrimEmptyHigh = -2147483647;

// ---- Layouts that cross the boundary ----

static_assert(sizeof(VIEWTRANSFORM) == 24);
static_assert(offsetof(VIEWTRANSFORM, xOffset) == 0 && offsetof(VIEWTRANSFORM, yOffset) == 4 &&
              offsetof(VIEWTRANSFORM, xScale) == 8 && offsetof(VIEWTRANSFORM, yScale) == 16);

// What the program's copy (CONTOUR::AssignOutline) reads of a plug-in's node
// store, at these offsets: the master count, the node count, the node data and
// the bytes used. CONTOUR names this record a friend so that the offsets are
// checked against the real fields.
struct PRIM_CONTOUR_LAYOUT {
  static constexpr size_t kMasters = 8;
  static constexpr size_t kNodeCount = 12;
  static constexpr size_t kData = 24;
  static constexpr size_t kUsed = 40;
  static constexpr size_t kSize = 80;

  // CONTOUR is polymorphic, so offsetof is conditionally supported; both
  // compilers the tree uses support it for a class without virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr bool Matches() {
    return offsetof(CONTOUR, masters_) == kMasters && offsetof(CONTOUR, nodeCount_) == kNodeCount &&
           offsetof(CONTOUR, data_) == kData && offsetof(CONTOUR, used_) == kUsed &&
           sizeof(CONTOUR) == kSize;
  }
#pragma GCC diagnostic pop
};
static_assert(PRIM_CONTOUR_LAYOUT::Matches(), "a change of CONTOUR's fields needs a new kPrimAbiVersion");

// Nodes a shape writes: a move starts its one closed contour, then lines, or
// curves with the fixed smooth connection (end point, first and second control).
constexpr uint16_t kPrimMoveNode = nMOVE;
constexpr uint16_t kPrimLineNode = nLINE;
constexpr uint16_t kPrimCurveNode = nCURVE | nFIXED;

// ---- The shape interface ----

// A shape. The program calls the virtual operations in this order of slots
// (destructor first, HasProperties last); a shape is made once by
// PRIM_BuildTable and lives, with its handles and sizes, until the process
// ends. Handles are font units (y up), RECTs and hit points pixels through
// the last mapping set. Drawing objects exist between CreateResources and
// ReleaseResources.
class PRIM_BASE {
 public:
  explicit PRIM_BASE(res::ModuleId module);
  PRIM_BASE(const PRIM_BASE&) = delete;
  PRIM_BASE& operator=(const PRIM_BASE&) = delete;

  // 1: releases the drawing objects, the handles and the contour.
  virtual ~PRIM_BASE();
  // 2: the shape's name, cut to size - 1 bytes and ended with a NUL.
  virtual void GetName(char* buffer, int32_t size) = 0;
  // 3
  virtual int32_t GetHandleCount();
  // 4: handle i; an index past the end grows the handles to i + 1 (new ones
  // (0, 0)); a negative index gives (0, 0).
  virtual void GetHandle(IPOINT* out, int32_t i);
  // 5: handle 0 at p, the others from the shape's sizes.
  virtual void Place(IPOINT p) = 0;
  // 6: copies the 24 bytes when given.
  virtual void SetMapping(const VIEWTRANSFORM* mapping);
  // 7: the first handle whose mapped position lies within 3 pixels of the
  // point on both axes, or -1.
  virtual int32_t HitHandle(IPOINT pixel);
  // 8: pen, handle bitmap and memory context; returns 0.
  virtual int32_t CreateResources();
  // 9: each handle's mark, mask with AND, then image with OR, centred on it.
  virtual void DrawHandles(gfx::DrawContext* dc);
  // 10: the outline preview (nothing in the base).
  virtual void DrawShape(gfx::DrawContext* dc);
  // 11
  virtual void ReleaseResources();
  // 12: clears `contour` and appends the shape's nodes.
  virtual void BuildContour() = 0;
  // 13: moves handle i to p (font units); keys holds kPrimKeyShift.
  virtual void MoveHandle(int32_t i, IPOINT p, uint32_t keys) = 0;
  // 14: BuildContour, then the destination's own copy operation replaces its
  // nodes with the shape's (the copy lives in the caller's memory); returns
  // the node count.
  virtual int32_t GetContour(CONTOUR* destination);
  // 15: widens r to the shape's screen rectangle (nothing in the base).
  virtual void GetBounds(gfx::Rect* r);
  // 16: the properties dialog: 1 after OK, 0 after Cancel (0 in the base).
  virtual int32_t EditProperties(ui::Window* parent);
  // 17: 1 when EditProperties has a dialog (0 in the base).
  virtual int32_t HasProperties();

  // The font-to-screen mapping through the shape's current mapping, each
  // coordinate held to 32 bits.
  gfx::Point ToScreen(int64_t x, int64_t y) const;

  res::ModuleId module;
  VIEWTRANSFORM mapping;
  CONTOUR contour;
  EXARRAY<IPOINT> handles;  // grows 8 entries at a time; new entries (0, 0)
  int32_t drawMasked = 1;
  std::unique_ptr<gfx::DrawContext> memDC;
  std::unique_ptr<gfx::Pen> pen;
  std::unique_ptr<gfx::Bitmap> bitmap;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t bitmapId = -1;

 protected:
  // Clears `contour` and appends nodes of one point each: a move, then
  // lines; every coordinate is held to the 16-bit range.
  void StartContour(int64_t x, int64_t y);
  void AddLineNode(int64_t x, int64_t y);
  // A curve node: end point, first control, second control.
  void AddCurveNode(const int64_t (&points)[6]);
};

// Bitmap id of the handle marks in every plug-in's resources.
constexpr int32_t kPrimHandleBitmapId = 129;
