// The sketch of a glyph: strokes of corner, tangent and curve points with a
// smooth interpolating spline through the curve points. The class holds the
// point array and everything computed from it (links, tangents, the cubic of
// each segment), imports an outline, answers hit tests and draws itself. It
// owns no window: the mapping, the glyph and the view flags come in as
// arguments, so the sketch tool and the tests drive it alike.
#pragma once

#include <cstdint>
#include <vector>

#include "model/points.h"
#include "model/viewtransform.h"

class CANVAS;
class CONTOUR;
class GLYPH;
struct SKETCHRECORD;

namespace sketch {
// Kind bits of a point.
constexpr uint16_t kCurve = 1;
constexpr uint16_t kStart = 2;  // first point of a stroke
constexpr uint16_t kCorner = 4;
constexpr uint16_t kTangent = 8;
// Sketch positions are font coordinates times this.
constexpr int32_t kUnitsPerFontUnit = 16;
// Pick distance of points and segments, in pixels.
constexpr int32_t kHitPixels = 3;
// Squared chords (sketch units) that decide how many points an imported
// curve gives.
constexpr double kShortChord = 256000.0;
constexpr double kPlainChord = 2560000.0;
constexpr double kLongChord = 23040000.0;
// Sketch positions stay within +-kCoordinateLimit (a million font units
// each way, far beyond any outline): a stored or pasted position is held
// there, and so is every position a move, transform or drag computes, so
// that repeating them can never overflow.
constexpr int32_t kCoordinateLimit = 1 << 24;
int32_t ClampCoordinate(int64_t v);
// Rounded half up; 0 for a value that is not a number.
int32_t ClampCoordinate(double v);
// Colour of the direction marks.
constexpr uint8_t kMarkRed = 128, kMarkGreen = 64, kMarkBlue = 64;
}  // namespace sketch

// One point. Only x, y and kind are stored; the rest is derived by
// LinkStrokes and ComputeTangents.
struct SKETCHPOINT {
  int32_t x = 0;  // sketch units (1/16 font unit)
  int32_t y = 0;
  uint16_t kind = 0;
  double length = 0;  // chord to the next point of the stroke
  DPOINT direction;   // unit vector to the next point; zero when they coincide
  DPOINT tangent;     // leaving tangent (unit once solved)
  DPOINT arriving;    // tangent with which a curve run arrives here
  double factor = 0;  // elimination factor of the tangent solver
  int32_t selected = 0;
  int32_t previous = 0;
  int32_t next = 0;
};

// One vertex of a flattened run on the screen; index is the sketch point at
// the end of the segment the vertex belongs to.
struct SKETCHVERTEX {
  int32_t x = 0;
  int32_t y = 0;
  int32_t index = 0;
};

class SKETCH {
 public:
  // The view's mapping with both scales multiplied by 1/16, so that it maps
  // sketch units to pixels and back.
  static VIEWTRANSFORM SketchMapping(const VIEWTRANSFORM& view);

  // ---- the point array and the glyph's stored form ----
  int32_t Count() const { return int32_t(points.size()); }
  bool IsStrokeStart(int32_t i) const;
  // The last point of the stroke that holds i.
  int32_t StrokeEnd(int32_t i) const;
  // Replaces the points by the stored records (x, y, kind) and links them.
  void FromRecords(const std::vector<SKETCHRECORD>& records);
  void ToRecords(std::vector<SKETCHRECORD>* records) const;
  void LoadFromGlyph(const GLYPH& glyph);
  void StoreInGlyph(GLYPH& glyph) const;

  // ---- the spline ----
  // previous, next, length and direction of every point; each stroke a ring.
  void LinkStrokes();
  // Default tangents, then the solve of every curve run.
  void ComputeTangents();
  // Both of the above, in order: what every change of the points needs.
  void Update() {
    LinkStrokes();
    ComputeTangents();
  }
  void SolveRunTangents(int32_t first, int32_t last);
  // The cubic from point i to point j (j = next of i): in pixels through the
  // sketch mapping, in sketch units without one.
  void SegmentBezier(int32_t i, int32_t j, IPOINT out[4], const VIEWTRANSFORM* mapping) const;
  // Screen box of the segment arriving at point i.
  void SegmentBounds(IRECT* out, int32_t i, const VIEWTRANSFORM& mapping) const;

  // ---- import ----
  // The points of master m of the glyph's outline, taken from a one-master
  // copy (turned cubic when it has quadratic runs); the glyph stays as it is.
  void ImportOutline(const GLYPH& glyph, int32_t master);
  // Replaces the points by those of a one-master cubic outline and links them.
  void PointsFromOutline(const CONTOUR& contour);

  // ---- hit tests (x, y in pixels; mapping = the sketch mapping) ----
  // The point within 3 pixels on both axes, selected points first; -1.
  int32_t FindPoint(int32_t x, int32_t y, int32_t excluded, const VIEWTRANSFORM& mapping) const;
  // The end point of the segment passing within 3 pixels and the point hit on
  // it (sketch units); -1 when none. With selectedOnly only segments whose
  // ends are both selected count.
  int32_t FindSegment(int32_t x, int32_t y, IPOINT* out, bool selectedOnly,
                      const VIEWTRANSFORM& mapping) const;
  // The segments from first to last (a run), each as its screen cubic.
  int32_t HitRun(int32_t x, int32_t y, int32_t first, int32_t last, IPOINT* out, bool selectedOnly,
                 const VIEWTRANSFORM& mapping) const;
  // Fills the polyline work array with the run's screen polyline, its first
  // point included.
  void FlattenRun(int32_t first, int32_t last, const VIEWTRANSFORM& mapping);
  // Smallest squared distance from (x, y) to the run's screen polyline.
  double RunDistance(int32_t first, int32_t last, int32_t x, int32_t y,
                     const VIEWTRANSFORM& mapping);
  // Squared distance from p to the segment ab.
  static double SegmentDistance(const IPOINT& a, const IPOINT& b, const IPOINT& p);
  // A point of the stroke nearest to (x, y); 0 when every stroke is farther
  // than the start distance, -1 for an empty sketch.
  int32_t NearestStroke(int32_t x, int32_t y, const VIEWTRANSFORM& mapping);

  // ---- drawing (mapping = the sketch mapping) ----
  // contextFlags: the view's GEOMCONTEXT flags (0x1 shows the point markers);
  // showMarks draws the direction marks.
  void DrawSketch(CANVAS& canvas, const VIEWTRANSFORM& mapping, int32_t advanceWidth,
                  uint32_t contextFlags, bool showMarks);
  void DrawRun(CANVAS& canvas, int32_t first, int32_t last, const VIEWTRANSFORM& mapping);

  std::vector<SKETCHPOINT> points;
  // Screen polyline work array filled by FlattenRun.
  std::vector<SKETCHVERTEX> polyline;
  // A stroke is being placed: its closing segment is neither drawn nor hit,
  // and a tangent point ending it is not yet a fixed end.
  bool strokeInProgress = false;

 private:
  IPOINT Screen(int32_t i, const VIEWTRANSFORM& mapping) const;
  bool BothSelected(int32_t a, int32_t b) const;
  void DrawMarks(CANVAS& canvas, const VIEWTRANSFORM& mapping) const;
  void DrawMarkers(CANVAS& canvas, const VIEWTRANSFORM& mapping) const;
};
