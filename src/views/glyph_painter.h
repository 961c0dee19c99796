// Drawing one glyph on a CANVAS: the editable outline with nodes, control
// points, selection, connection marks, directions and labels (the painter), and
// the filled and rasterised pictures (the renderer). Both are the same plain
// record: the glyph view keeps one and uses it for both. Every coordinate goes
// through a GEOMCONTEXT, which names the master or blend shown, the view mapping
// and the view flags.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/components.h"
#include "model/points.h"
#include "platform/graphics.h"

class CANVAS;
class GLYPH;
struct GEOMCONTEXT;

// View flags read by the painters (the glyph view's visible-layer word).
namespace viewflags {
constexpr uint32_t kNodes = 0x1;
constexpr uint32_t kControlVectors = 0x2;
constexpr uint32_t kConnections = 0x4;
constexpr uint32_t kOpenContours = 0x8;
constexpr uint32_t kSelection = 0x10;
constexpr uint32_t kDirections = 0x40;
constexpr uint32_t kBackground = 0x80;
constexpr uint32_t kPreview = 0x100;
constexpr uint32_t kComponentsOnly = 0x200;
constexpr uint32_t kNoComponents = 0x400;
constexpr uint32_t kNodePositions = 0x4000000;
}  // namespace viewflags

// The source x of a node kind's marker in the marker strip.
int32_t NodeMarkerCell(uint16_t kind);

struct GLYPHPAINTER {
  GLYPH* glyph = nullptr;  // not owned; null draws nothing
  int32_t masters = 1;
  uint16_t hiddenMetricLines = 0;
  int32_t currentCaret = -1;
  int32_t currentAnchor = -1;

  // ---- outline painter (glyph_painter.cpp) ----
  void DrawOutline(GEOMCONTEXT& context, CANVAS& canvas, const gfx::Pen* pen, const GLYPHTABLE* glyphs,
                   bool drawCurrent, double slant);
  void DrawDirections(GEOMCONTEXT& context, CANVAS& canvas, const gfx::Pen* pen);
  void DrawNodeRange(GEOMCONTEXT& context, CANVAS& canvas, int32_t first, int32_t last, int32_t dx,
                     int32_t dy, const gfx::Pen* pen);
  void DrawContourNumbers(GEOMCONTEXT& context, CANVAS& canvas, uint32_t flags);
  void DrawPointLabel(GEOMCONTEXT& context, CANVAS& canvas, SPOINT point, gfx::Color textColor,
                      int32_t nodeIndex);
  void DrawConnectionMark(GEOMCONTEXT& context, CANVAS& canvas, const SPOINT* points,
                          uint16_t previousHeader, uint16_t header);
  // ---- end outline painter ----

  // ---- filled and rasterised rendering (glyph_renderer.cpp) ----
  int FillOutline(GEOMCONTEXT& context, CANVAS& canvas, const gfx::Pen* pen, const gfx::Brush* brush,
                  const GLYPHTABLE* glyphs, double slant);
  void DrawFilled(GEOMCONTEXT& context, CANVAS& canvas, gfx::Color color, const GLYPHTABLE* glyphs,
                  double slant);
  // A 1-bit bitmap of the filled glyph (ink 0, rows padded to 16 bits, top
  // down); box is in and out. Returns the byte count.
  int32_t FillToBitmap(GEOMCONTEXT& context, std::vector<uint8_t>* bits, IRECT* box, bool useBox,
                       const GLYPHTABLE* glyphs, double slant);
  // The glyph fitted into width x height pixels for an em of unitsPerEm: rows of
  // ((width + 15) >> 3) & ~1 bytes, top down, ink 0. Empty when nothing renders.
  std::vector<uint8_t> RenderBitmap(int32_t width, int32_t height, const GLYPHTABLE* glyphs,
                                    int32_t unitsPerEm);
  void MakeCellImage(int32_t width, int32_t height, const GLYPHTABLE* glyphs, int32_t unitsPerEm,
                     bool smoothCells);
  std::unique_ptr<gfx::Bitmap> MakeGlyphIcon(const GLYPHTABLE* glyphs, int32_t unitsPerEm, bool selected,
                                             int32_t size);
  void MakeBackground(GEOMCONTEXT& context, int32_t pixels, const GLYPHTABLE* glyphs, int32_t unitsPerEm);
  // ---- end filled and rasterised rendering ----
};

using GLYPHRENDERER = GLYPHPAINTER;

// The scan converters' shared cell pool, made once at start-up.
void InitSmoothRasterizer();
void FreeSmoothRasterizer();
