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
#include "model/hint_values.h"
#include "model/points.h"
#include "platform/graphics.h"

class CANVAS;
class CONTOUR;
class GLYPH;
struct GEOMCONTEXT;
class GUIDESET;
class HINTSET;
struct SPACINGPARAMS;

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
constexpr uint32_t kHiddenMetricLines = 0x800;
constexpr uint32_t kDimensionLines = 0x1000;
constexpr uint32_t kFontTemplate = 0x2000;
constexpr uint32_t kHints = 0x10000;
constexpr uint32_t kGuides = 0x40000;
constexpr uint32_t kGrid = 0x80000;
constexpr uint32_t kMask = 0x100000;
constexpr uint32_t kAlignmentZones = 0x200000;
constexpr uint32_t kAuditMarks = 0x400000;
constexpr uint32_t kAnchorsAndCarets = 0x800000;
constexpr uint32_t kHideLinks = 0x2000000;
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

  // ---- edit view layers (layer_painter.cpp) ----
  // The guide and the hint that a tool is dragging: their layer leaves them
  // out and the tool draws them itself. Each names the set it belongs to (a
  // glyph's guides or the font's) and an index per direction, [0] horizontal
  // and [1] vertical; -1 none. The indexes apply to the named set only.
  const GUIDESET* editedGuideSet = nullptr;
  int32_t editedGuide[2] = {-1, -1};
  const HINTSET* editedHintSet = nullptr;
  int32_t editedHint[2] = {-1, -1};

  // The colour of a master colour index: entry index of the 20 colours of the
  // default palette, an index past them wrapping round (index modulo 20), so
  // that masters whose indexes differ below 20 always differ in colour.
  static gfx::Color MasterColor(uint32_t colorIndex);

  // Each layer draws only when its view flag is set in the context (the grid
  // also needs a view mapping; the metric lines are skipped when their
  // hiding flag is set) and draws nothing without a glyph or the part it reads.
  void DrawBackgroundImage(GEOMCONTEXT& context, CANVAS& canvas);
  void DrawGrid(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect);
  void DrawMetricLines(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect);
  // The layers of a printed glyph (glyph_print_layers.cpp), drawn with lines,
  // squares, circles and text since a printer has no marker bitmaps: the
  // metric lines and hints across the print frame (its edges in device
  // units), and the nodes, their coordinates and the control vectors scaled
  // by `size` device units. The glyph table places components.
  void DrawPrintMetrics(GEOMCONTEXT& context, CANVAS& canvas, int32_t left, int32_t top,
                        int32_t right, int32_t bottom);
  void DrawPrintNodes(GEOMCONTEXT& context, CANVAS& canvas, int32_t size, const GLYPHTABLE* glyphs);
  void DrawGuides(GEOMCONTEXT& context, CANVAS& canvas, const GUIDESET* guides, const gfx::Pen* pen,
                  const IRECT& rect);
  void DrawFontMask(GEOMCONTEXT& context, CANVAS& canvas, const CONTOUR* templateOutline);
  void DrawMask(GEOMCONTEXT& context, CANVAS& canvas, bool allNodes);
  void DrawHints(GEOMCONTEXT& context, CANVAS& canvas, const HINTSET* hints, const gfx::Pen* pen,
                 const IRECT& rect);
  // The glyph's drag snapshot (its viewOutline, kept by the edit tool during
  // a drag), the other shown masters, each in the colour of its index in
  // masterColors (one per master; null: the master's own number), then the
  // outline with nodes.
  void DrawMasters(GEOMCONTEXT& context, CANVAS& canvas, const uint8_t* masterColors,
                   const GLYPHTABLE* glyphs, double slant);
  void DrawAuditMarks(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect);
  void DrawCarets(GEOMCONTEXT& context, CANVAS& canvas, const gfx::Pen* pen, const IRECT& rect);
  void DrawAnchors(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect);
  // ---- end edit view layers ----

  // ---- links and highlights (link_painter.cpp) ----
  // The horizontal and vertical link that a tool is editing (it draws that
  // one itself): the link layers leave it out. -1 none.
  int32_t editedHLink = -1;
  int32_t editedVLink = -1;

  // Direction 1 is horizontal (links, hints and guides of y values), 2 vertical.
  void DrawLinks(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect);
  void DrawLink(GEOMCONTEXT& context, CANVAS& canvas, const HLINK& link, int direction, const IRECT& rect);
  // The edge lines and labels of one hint value; edges 0 draws only the first
  // edge, 1 only the second, anything else both.
  void DrawLinkHint(GEOMCONTEXT& context, CANVAS& canvas, SHINT value, int direction, const IRECT& rect,
                    bool ghost, int edges, uint32_t rop);
  void DrawLinkArc(GEOMCONTEXT& context, CANVAS& canvas, IPOINT p1, IPOINT p2, int direction);
  // Links drawn from an array of font points indexed by node number (one per
  // node of the glyph), as a tool shows them while it drags nodes; erasable
  // by drawing again.
  void DrawLinksAt(GEOMCONTEXT& context, CANVAS& canvas, const SPOINT* nodePoints, const IRECT& rect);
  void DrawLinkAt(GEOMCONTEXT& context, CANVAS& canvas, const HLINK& link, const SPOINT* nodePoints,
                  int direction, const IRECT& rect);
  void DrawHintBand(GEOMCONTEXT& context, CANVAS& canvas, int direction, int32_t edge1, int32_t edge2,
                    const IRECT& rect);
  void MarkNode(GEOMCONTEXT& context, CANVAS& canvas, int32_t index);
  void MarkHint(GEOMCONTEXT& context, CANVAS& canvas, int32_t index, int direction, const IRECT& rect);
  void MarkGuide(GEOMCONTEXT& context, CANVAS& canvas, int32_t index, int direction, const IRECT& rect);
  void MarkLink(GEOMCONTEXT& context, CANVAS& canvas, int32_t index, int direction, const IRECT& rect);
  void MarkAnchor(GEOMCONTEXT& context, CANVAS& canvas, int32_t index);
  // The XOR highlight of the glyph's selected element (GLYPH::selectedKind,
  // selectedElement, selectedPart); drawing it twice restores the picture.
  void DrawCurrentElement(GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect);
  // ---- end links and highlights ----

  // ---- automatic spacing (auto_spacing.cpp) ----
  // 1 when the glyph was changed or has no outline, 0 when nothing changed.
  int AutoSpace(const SPACINGPARAMS& params, int32_t master, const GLYPHTABLE* glyphs);
  // ---- end automatic spacing ----
};

using GLYPHRENDERER = GLYPHPAINTER;

// The advance width and height a context shows: its master's, or the blend
// of every master's by the weights (width by the x weights, height by the y
// weights), or master 0's for the blend without weights. False for a master
// the glyph lacks. The metric lines of the view and of a printout use it.
bool ShownAdvances(const GEOMCONTEXT& context, const GLYPH& glyph, int32_t* width, int32_t* height);

// The note mark of a glyph with a note, top-left on point, kept 10 pixels
// inside rect's right and bottom edges when a rectangle is given (the glyph
// view, the glyph strip and the font window's cells draw it).
void DrawGlyphNoteMark(CANVAS& canvas, const GLYPH* glyph, const IRECT* rect, IPOINT point);

// The scan converters' shared cell pool, made once at start-up.
void InitSmoothRasterizer();
void FreeSmoothRasterizer();
